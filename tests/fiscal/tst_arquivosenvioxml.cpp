// The fiscal XML mailing's files without the window: the period and archive names, where each
// document's XML goes, the list each status selects and the archive read back.

#include "fiscal/ArquivosEnvioXml.h"
#include "fiscal/MembrosEnvioXml.h"
#include "tests/support/EnvioXmlTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZipLido.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {

// Decodes as UTF-8 so that statuses such as "Rejeição: 999" and the accented XML reach the code as
// the characters intended.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A whole month. listsByStatusAndCustomer places a CT-e on 31/10 and a sale on 01/12, one day
// outside at either end, to show that both limits hold.
const QDate kDe(2018, 11, 1), kAte(2018, 11, 30);
// Written out by hand and not computed, so that TextoPeriodoXml can be checked against it. The
// same text names the archives and the folders of the SAT, NFC-e and CT-e files.
const QString kPeriodo = S("01112018ate_30112018");

// Turns each file into one comparable line. A content that is set but empty gives "name = ", while
// one that is not set gives "(no disco)". The two must stay apart: the first writes an empty file,
// the second counts on a file already in the folder.
QStringList Relativos(const QList<TArquivoDocumentoXml>& l) {
    QStringList r;
    for (const auto& a : l)
        r << a.relativo + (a.conteudo ? S(" = ") + QString::fromUtf8(*a.conteudo) : S(" (no disco)"));
    return r;
}

} // namespace

// lista and coleta follow the same path: ListaEnvioXml selects the documents and ChavesListaXml
// turns them into keys. lista stops there and shows the numbers, while coleta hands the keys to
// ColetaXmls, which writes the XML files and packs them. init and cleanup renew the database and
// the folder around each case.
class TstArquivosEnvioXml : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, not owned. It points to nothing valid between cleanup and the next init.
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;

    // A cliente of 0 means every customer. The numbers keep the order of the list, so a comparison
    // checks the sorting as well as the selection.
    QStringList lista(TTipoEnvioXml t, TStatusEnvioXml st, qint64 cliente = 0, bool porLancado = false) {
        TFiltroEnvioXml f{kDe, kAte, st, cliente, porLancado, 0};
        const auto r = ListaEnvioXml(*c, MembroEnvioXml(t), f);
        QStringList l;
        for (const TChaveXml& k : ChavesListaXml(MembroEnvioXml(t), r))
            l << QString::number(k.numero);
        return l;
    }
    // raiz is where the XML files are written or looked for, while the archive goes to the
    // temporary folder itself. The archive's name depends only on the kind and the period, so two
    // runs for one kind in the same test aim at the same archive.
    TColetaXml coleta(TTipoEnvioXml t, TStatusEnvioXml st, const QString& raiz, bool caixaSemBranco = false) {
        const TMembroEnvioXml& m = MembroEnvioXml(t);
        const auto r = ListaEnvioXml(*c, m, TFiltroEnvioXml{kDe, kAte, st, 0, false, 0});
        return ColetaXmls(*c, m, ChavesListaXml(m, r), kPeriodo, raiz,
                          QDir(pasta->path()).filePath(NomeArquivoZipXml(m, kPeriodo)), caixaSemBranco, {});
    }

private Q_SLOTS:
    // c must be taken again for each case, because each case has a new TestDatabase.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        pasta = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        pasta.reset();
        tdb.reset();
    }

    void periodAndArchiveNames_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("arquivo");
        // The capitals differ from kind to kind ("Nfe" but "NFCe"), so the archive name cannot be
        // built from the kind's label.
        QTest::newRow("NF-e") << int(TTipoEnvioXml::NFe) << S("ArquivosNfe_De_01112018ate_30112018.zip");
        QTest::newRow("SAT") << int(TTipoEnvioXml::SAT) << S("ArquivosSAT_De_01112018ate_30112018.zip");
        QTest::newRow("NFC-e") << int(TTipoEnvioXml::NFCe) << S("ArquivosNFCe_De_01112018ate_30112018.zip");
        QTest::newRow("CT-e") << int(TTipoEnvioXml::CTe) << S("ArquivosCTe_De_01112018ate_30112018.zip");
    }
    void periodAndArchiveNames() {
        QFETCH(int, tipo);
        QFETCH(QString, arquivo);
        QCOMPARE(TextoPeriodoXml(kDe, kAte), kPeriodo);
        QCOMPARE(NomeArquivoZipXml(MembroEnvioXml(TTipoEnvioXml(tipo)), kPeriodo), arquivo);
        // Day and month keep their leading zeros: 3/2/2027 becomes 03022027, so each date takes
        // eight digits.
        QCOMPARE(TextoPeriodoXml(QDate(2027, 2, 3), QDate(2027, 12, 9)), S("03022027ate_09122027"));
        QCOMPARE(NomeRelatorioVendasXml(kPeriodo), S("RelatorioVendas_De_01112018ate_30112018.pdf"));
    }

    void filesPerDocument_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QVariantMap>("doc");
        QTest::addColumn<bool>("caixaSemBranco");
        QTest::addColumn<QStringList>("arquivos");
        // Builds the sale for the SAT and NFC-e rows. The sale is number 77 and the usual CF-e
        // number is 123, so a file name shows which of the two was used. An optional without a
        // value becomes a null QVariant, which filesPerDocument leaves unset in the document.
        const auto sat = [](std::optional<qint64> cfe, const char* lancado, std::optional<QString> canc) {
            return QVariantMap{{S("numero"), 77},
                               {S("numero_cfe"), cfe ? QVariant(*cfe) : QVariant()},
                               {S("estacao"), S("2")},
                               {S("lancado"), S(lancado)},
                               {S("cancelado"), canc ? QVariant(*canc) : QVariant()}};
        };
        // The test column is declared as int, so the enum values are converted once here.
        const int SAT = int(TTipoEnvioXml::SAT), NFCe = int(TTipoEnvioXml::NFCe),
                  CTe = int(TTipoEnvioXml::CTe), NFe = int(TTipoEnvioXml::NFe);
        // The blank between "Caixa" and the station appears only in this combination: a CF-e
        // number present and caixaSemBranco false. The rows that fall back to the sale's number
        // have no blank even with the same flag.
        QTest::newRow("SAT with a CF-e number: the button's blank")
            << SAT << sat(123, "S", std::nullopt) << false
            << QStringList{S("Transmitidas/01112018ate_30112018/Caixa 2CFe-123.xml = <cfe/>")};
        QTest::newRow("SAT unattended: no blank")
            << SAT << sat(123, "S", std::nullopt) << true
            << QStringList{S("Transmitidas/01112018ate_30112018/Caixa2CFe-123.xml = <cfe/>")};
        QTest::newRow("SAT without a CF-e number: the sale's")
            << SAT << sat(std::nullopt, "S", std::nullopt) << false
            << QStringList{S("Transmitidas/01112018ate_30112018/Caixa2CFe-77.xml = <cfe/>")};
        // A stored 0 counts as no CF-e number, exactly like null; otherwise the name would end in
        // "CFe-0".
        QTest::newRow("SAT CF-e number 0: the sale's")
            << SAT << sat(0, "S", std::nullopt) << false
            << QStringList{S("Transmitidas/01112018ate_30112018/Caixa2CFe-77.xml = <cfe/>")};
        // A cancelled SAT sale keeps its transmitted file and gains a second one. The
        // cancellation's name has no blank even here, where the first file's has one, and the
        // blanks around the stored text are trimmed.
        QTest::newRow("SAT cancelled: two files")
            << SAT << sat(123, "N", S(" <canc/> ")) << false
            << QStringList{S("Transmitidas/01112018ate_30112018/Caixa 2CFe-123.xml = <cfe/>"),
                           S("Canceladas/01112018ate_30112018/Caixa2CFeCancelado-123.xml = <canc/>")};
        // The "N" alone does not make a SAT sale cancelled; without a cancellation text there is
        // no second file.
        QTest::newRow("SAT not booked, not cancelled: one")
            << SAT << sat(123, "N", std::nullopt) << false
            << QStringList{S("Transmitidas/01112018ate_30112018/Caixa 2CFe-123.xml = <cfe/>")};
        // The NFC-e name takes the sale's number, 77, although a CF-e number of 123 is present,
        // and it leaves the station out.
        QTest::newRow("NFC-e booked")
            << NFCe << sat(123, "S", std::nullopt) << false
            << QStringList{S("Transmitidas/01112018ate_30112018/CFe-77.xml = <cfe/>")};
        // Unlike the SAT, a cancelled NFC-e gives up its transmitted file, and here the "N" alone
        // decides, as the next row shows.
        QTest::newRow("NFC-e cancelled: only its cancellation")
            << NFCe << sat(123, "N", S("<canc/>")) << false
            << QStringList{S("Canceladas/01112018ate_30112018/CFeCancelado-77.xml = <canc/>")};
        QTest::newRow("NFC-e cancelled with an empty text: an empty file")
            << NFCe << sat(123, "N", std::nullopt) << false
            << QStringList{S("Canceladas/01112018ate_30112018/CFeCancelado-77.xml = ")};
        // The flag has to be "S" or "N" for an NFC-e to yield a file; "X" falls in neither case
        // and the list stays empty.
        QTest::newRow("NFC-e of another state: nothing")
            << NFCe << sat(123, "X", std::nullopt) << false << QStringList{};
        // The CT-e folders are "Transmitidos" and "Cancelados", unlike the "Transmitidas" and
        // "Canceladas" of the other kinds.
        QTest::newRow("CT-e authorised")
            << CTe << QVariantMap{{S("numero"), 9}, {S("status"), S("Autorizado o uso do CT-e")}} << false
            << QStringList{S("Transmitidos/01112018ate_30112018/CTe-9.xml = <cfe/>")};
        QTest::newRow("CT-e cancelled")
            << CTe
            << QVariantMap{{S("numero"), 9}, {S("status"), S("CTe - Cancelado")}, {S("cancelado"), S("<c/>")}}
            << false << QStringList{S("Cancelados/01112018ate_30112018/CTeCancelado-9.xml = <c/>")};
        // The status text decides for the CT-e: one that is neither the authorised nor the
        // cancelled text gives no file, even though a transmitted text is there.
        QTest::newRow("CT-e of another status: nothing")
            << CTe << QVariantMap{{S("numero"), 9}, {S("status"), S("Rejeição: 999")}} << false
            << QStringList{};
        // The NF-e folder is the month of emission, 201811 for 05/11/2018, and not the period; the
        // file keeps the name stored with the note.
        QTest::newRow("NF-e authorised: its month")
            << NFe << QVariantMap{{S("cancela"), S("N")}, {S("nome"), S("3518-nfe.xml")}} << false
            << QStringList{S("Transmitidas/201811/3518-nfe.xml = <cfe/>")};
        QTest::newRow("NF-e cancelled: the cancellation's text")
            << NFe
            << QVariantMap{{S("cancela"), S("S")},
                           {S("nome"), S("3518-nfe.xml")},
                           {S("cancelado"), S("<c/>")}}
            << false << QStringList{S("Canceladas/201811/3518-nfe.xml = <c/>")};
        // The single blank trims to nothing, which for an NF-e means that no text is stored: the
        // file is expected on disk. For a SAT sale or an NFC-e an empty text yields an empty file
        // instead.
        QTest::newRow("NF-e without its text: the file on disk")
            << NFe
            << QVariantMap{{S("cancela"), S("N")}, {S("nome"), S("3518-nfe.xml")}, {S("transmitido"), S(" ")}}
            << false << QStringList{S("Transmitidas/201811/3518-nfe.xml (no disco)")};
        // The stored name may bring a path with it. Keeping only its last part holds the file
        // inside the month's folder.
        QTest::newRow("NF-e name with folders: only its file name")
            << NFe << QVariantMap{{S("cancela"), S("N")}, {S("nome"), S("..\\..\\windows\\3518-nfe.xml")}}
            << false << QStringList{S("Transmitidas/201811/3518-nfe.xml = <cfe/>")};
    }
    void filesPerDocument() {
        QFETCH(int, tipo);
        QFETCH(QVariantMap, doc);
        QFETCH(bool, caixaSemBranco);
        QFETCH(QStringList, arquivos);
        TDocumentoXml d;
        d.numero = doc.value(S("numero"), 1).toLongLong();
        d.emissao = QDate(2018, 11, 5);
        d.cancela = doc.value(S("cancela")).toString();
        d.nomeArquivo = doc.value(S("nome")).toString();
        d.status = doc.value(S("status")).toString();
        // Left unset when null, so that a document without a CF-e number and one with the number 0
        // are both put to the test.
        if (!doc.value(S("numero_cfe")).isNull())
            d.numeroCfe = doc.value(S("numero_cfe")).toLongLong();
        d.estacao = doc.value(S("estacao")).toString();
        d.lancado = doc.value(S("lancado")).toString();
        // Rows that give no text of their own get one with a line break and a blank around it. The
        // expected "<cfe/>" thus also shows that stored texts are trimmed.
        d.transmitido = doc.value(S("transmitido"), S("\n<cfe/> ")).toString();
        // Unset and empty differ for a SAT sale: unset means there is no cancellation file.
        if (!doc.value(S("cancelado")).isNull())
            d.cancelado = doc.value(S("cancelado")).toString();
        QCOMPARE(
            Relativos(ArquivosDocumentoXml(MembroEnvioXml(TTipoEnvioXml(tipo)), d, kPeriodo, caixaSemBranco)),
            arquivos);
    }

    void plainFileNames_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("simples");
        // Blanks around the name go, and both "\\" and "/" count as separators whatever the
        // platform. A name with nothing usable after the last separator, or just "..", comes back
        // empty.
        QTest::newRow("plain") << S(" a-nfe.xml ") << S("a-nfe.xml");
        QTest::newRow("windows folders") << S("C:\\NFe\\a.xml") << S("a.xml");
        QTest::newRow("climbing") << S("../../etc/passwd") << S("passwd");
        QTest::newRow("only climbing") << S("..") << QString();
        QTest::newRow("a folder") << S("pasta/") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void plainFileNames() {
        QFETCH(QString, nome);
        QFETCH(QString, simples);
        QCOMPARE(NomeArquivoSimples(nome), simples);
    }

    // What each status lists: the period always, the customer when chosen, the SAT's booked-flag
    // variant after a change of customer, the CT-e's two statuses under "Todas".
    void listsByStatusAndCustomer() {
        // The first letter after the date is "S" for a sale that the SAT lists take and "N" for an
        // NFC-e; the second is the booked flag. s3 is the telling case: not booked, yet without a
        // cancellation text.
        const qint64 s1 = test::VendaXmlTeste(*c, QDate(2018, 11, 2), S("S"), S("S"), 1, 1, S("<a/>"));
        const qint64 s2 =
            test::VendaXmlTeste(*c, QDate(2018, 11, 3), S("S"), S("N"), 2, 1, S("<b/>"), S("<bc/>"));
        const qint64 s3 = test::VendaXmlTeste(*c, QDate(2018, 11, 4), S("S"), S("N"), 3, 1, S("<c/>"),
                                              std::nullopt, {{S("codigo_cliente"), 5}});
        const qint64 s4 = test::VendaXmlTeste(*c, QDate(2018, 11, 5), S("S"), S("N"), 4, 1, S("<d/>"),
                                              S("<dc/>"), {{S("codigo_cliente"), 5}});
        test::VendaXmlTeste(*c, QDate(2018, 12, 1), S("S"), S("S"), 5, 1, S("<fora/>"));
        const qint64 n1 = test::VendaXmlTeste(*c, QDate(2018, 11, 6), S("N"), S("S"), 6, 1, S("<n/>"));
        const qint64 n2 =
            test::VendaXmlTeste(*c, QDate(2018, 11, 7), S("N"), S("N"), 7, 1, S("<n/>"), S("<nc/>"));
        const auto N = [](std::initializer_list<qint64> l) {
            QStringList r;
            for (qint64 x : l)
                r << QString::number(x);
            return r;
        };
        using T = TTipoEnvioXml;
        using St = TStatusEnvioXml;
        // s3 counts as transmitted here because it has no cancellation text. With porLancado, two
        // comparisons further down, the booked flag decides instead, so s3 moves to the cancelled
        // ones and s1 alone remains transmitted.
        QCOMPARE(lista(T::SAT, St::Transmitidas), N({s1, s3}));
        QCOMPARE(lista(T::SAT, St::Canceladas), N({s2, s4}));
        QCOMPARE(lista(T::SAT, St::Todas), N({s1, s2, s3, s4}));
        QCOMPARE(lista(T::SAT, St::Canceladas, 5), N({s4}));
        QCOMPARE(lista(T::SAT, St::Canceladas, 5, true), N({s3, s4})); // by the booked flag
        QCOMPARE(lista(T::SAT, St::Transmitidas, 0, true), N({s1}));
        QCOMPARE(lista(T::NFCe, St::Transmitidas), N({n1}));
        QCOMPARE(lista(T::NFCe, St::Canceladas), N({n2}));
        QCOMPARE(lista(T::NFCe, St::Todas), N({n1, n2}));

        const qint64 c1 =
            test::CteXmlTeste(*c, QDate(2018, 11, 10), S("Autorizado o uso do CT-e"), S("<t/>"));
        const qint64 c2 =
            test::CteXmlTeste(*c, QDate(2018, 11, 11), S("CTe - Cancelado"), S("<t/>"), S("<tc/>"), 8);
        // One day before the period, so it is left out although its status would be accepted. The
        // next CT-e is inside the period but has a status that even "Todas" does not take.
        test::CteXmlTeste(*c, QDate(2018, 10, 31), S("CTe - Cancelado"), S("<t/>"), S("<tc/>"));
        test::CteXmlTeste(*c, QDate(2018, 11, 12), S("Rejeição: 999"), S("<t/>"));
        QCOMPARE(lista(T::CTe, St::Todas), N({c1, c2}));
        QCOMPARE(lista(T::CTe, St::Canceladas, 8), N({c2}));
        QCOMPARE(lista(T::CTe, St::Transmitidas, 8), N({}));

        // Note 30 is both the first inserted and the earliest by date, so an order by insertion or
        // by date would put it first and fail the comparison with 10, 20, 30.
        test::NotaXmlTeste(*c, 30, QDate(2018, 11, 20), true, S("c.xml"), S("<t/>"), S("<c/>"));
        test::NotaXmlTeste(*c, 10, QDate(2018, 11, 21), false, S("a.xml"), S("<a/>"));
        test::NotaXmlTeste(*c, 20, QDate(2018, 11, 22), false, S("b.xml"), S("<b/>"), {},
                           {{S("codigo_cliente"), 5}});
        test::NotaXmlTeste(*c, 40, QDate(2018, 11, 23), false, S("d.xml"), S("<d/>"), {},
                           {{S("status"), S("Rejeição: 204")}});
        // Note 40 is not cancelled, but its rejected status keeps it out of "Todas".
        QCOMPARE(lista(T::NFe, St::Todas), N({10, 20, 30})); // status, then number
        QCOMPARE(lista(T::NFe, St::Transmitidas, 5), N({20}));
        QCOMPARE(lista(T::NFe, St::Canceladas), N({30}));
    }

    // The archive holds exactly the files written, with the stored texts as their bytes; an
    // empty text an empty file; a second run only its own files.
    void archiveReadBack() {
        const QDir raiz(QDir(pasta->path()).filePath(S("satlog")));
        QVERIFY(QDir().mkpath(raiz.path()));
        // The accented letters take two bytes each in UTF-8, so the comparison with toUtf8 below
        // would expose a text stored in another encoding.
        const QString xml = S("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe>Ótica Ção</CFe>");
        const qint64 a =
            test::VendaXmlTeste(*c, QDate(2018, 11, 2), S("S"), S("S"), 501, 3, S("  ") + xml + S("\n"));
        // This sale has no CF-e number, an empty transmitted text and a cancellation. It yields
        // two files, which with the single file of a makes the three expected below.
        const qint64 b = test::VendaXmlTeste(*c, QDate(2018, 11, 3), S("S"), S("N"), std::nullopt, 3,
                                             QString(), S("<canc/>"));
        const TColetaXml r = coleta(TTipoEnvioXml::SAT, TStatusEnvioXml::Todas, raiz.path());
        QVERIFY2(r.compactado, qPrintable(r.erroZip));
        QCOMPARE(r.arquivos, 3);
        const auto e = test::EntradasZip(r.arquivoZip);
        const QString p = S("01112018ate_30112018/");
        // The expected paths are in key order: "Caixa 3" comes before "Caixa3" because a blank
        // sorts ahead of a digit. The names built on b carry the sale's number, since there is no
        // CF-e number to use.
        QCOMPARE(e.keys(), (QStringList{S("Canceladas/") + p + S("Caixa3CFeCancelado-%1.xml").arg(b),
                                        S("Transmitidas/") + p + S("Caixa 3CFe-501.xml"),
                                        S("Transmitidas/") + p + S("Caixa3CFe-%1.xml").arg(b)}));
        QCOMPARE(e.value(S("Transmitidas/") + p + S("Caixa 3CFe-501.xml")), xml.toUtf8());
        QCOMPARE(e.value(S("Transmitidas/") + p + S("Caixa3CFe-%1.xml").arg(b)), QByteArray());
        QCOMPARE(e.value(S("Canceladas/") + p + S("Caixa3CFeCancelado-%1.xml").arg(b)),
                 QByteArray("<canc/>"));
        // The files stay on disk where they were written.
        QFile f(raiz.filePath(S("Transmitidas/") + p + S("Caixa 3CFe-501.xml")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), xml.toUtf8());
        Q_UNUSED(a);

        // With 'X' in np the sale no longer belongs to the SAT list, but its two files from the
        // first run are still under raiz. The second archive must hold the selected sale alone, so
        // it cannot be made by packing the folder, nor by adding to the earlier archive of the
        // same name.
        c->exec(S("update vendas1 set np = 'X' where numero = :n"), {{S("n"), b}});
        const TColetaXml r2 = coleta(TTipoEnvioXml::SAT, TStatusEnvioXml::Todas, raiz.path());
        QVERIFY(r2.compactado);
        QCOMPARE(test::EntradasZip(r2.arquivoZip).keys(),
                 QStringList{S("Transmitidas/") + p + S("Caixa 3CFe-501.xml")});
    }

    // NF-e: a stored text is written, a note without one takes the file already in its folder,
    // and a note with neither is listed in the message under the heading of the first kind missing.
    void nfeMissingFiles() {
        const QDir raiz(QDir(pasta->path()).filePath(S("nfe")));
        // Note 1 has its text, note 2 finds its file on disk and note 3 has neither. Note 5 has a
        // text but no file name. Note 4 is cancelled and lacks the first of its two texts; it is
        // expected among the notes not found although the cancellation text is there.
        test::NotaXmlTeste(*c, 1, QDate(2018, 11, 5), false, S("1-nfe.xml"), S("<nfe1/>"));
        test::NotaXmlTeste(*c, 2, QDate(2018, 11, 6), false, S("2-nfe.xml"), QString());
        test::NotaXmlTeste(*c, 3, QDate(2018, 11, 7), false, S("3-nfe.xml"), QString());
        test::NotaXmlTeste(*c, 4, QDate(2018, 11, 8), true, S("4-nfe.xml"), QString(), S("<c4/>"));
        test::NotaXmlTeste(*c, 5, QDate(2018, 11, 9), false, QString(), S("<nfe5/>"));
        // Only the authorised notes' folder is prepared, with the file of note 2 in it; mkpath
        // creates raiz along the way.
        QVERIFY(QDir().mkpath(raiz.filePath(S("Transmitidas/201811"))));
        QFile no2(raiz.filePath(S("Transmitidas/201811/2-nfe.xml")));
        QVERIFY(no2.open(QIODevice::WriteOnly));
        no2.write("<nfe2 do disco/>");
        // Closing flushes the text to disk, so that coleta reads the whole file and not an empty
        // one.
        no2.close();
        const TColetaXml r = coleta(TTipoEnvioXml::NFe, TStatusEnvioXml::Todas, raiz.path());
        QVERIFY(r.compactado);
        const auto e = test::EntradasZip(r.arquivoZip);
        QCOMPARE(e.keys(),
                 (QStringList{S("Transmitidas/201811/1-nfe.xml"), S("Transmitidas/201811/2-nfe.xml")}));
        QCOMPARE(e.value(S("Transmitidas/201811/2-nfe.xml")), QByteArray("<nfe2 do disco/>"));
        // The message shows full folders with the platform's separators, so the expected text is
        // built from raiz in the same way.
        const QString t = QDir::toNativeSeparators(raiz.filePath(S("Transmitidas/201811/")));
        const QString cc = QDir::toNativeSeparators(raiz.filePath(S("Canceladas/201811/")));
        // "order by status": the authorised notes first, the cancelled one after them
        QCOMPARE(r.mensagemFaltando, S("Arquivos Não Encontrados no destino, Favor Verificar\r") + t +
                                         S("3-nfe.xml\r") + t + S("\r") + cc + S("4-nfe.xml\r"));
    }

    void nfeEmptyPeriodMakesNoArchive() {
        // With no notes in the period there is nothing to pack and nothing to look for: no archive
        // is made, and the message about files not found stays empty too.
        const TColetaXml r = coleta(TTipoEnvioXml::NFe, TStatusEnvioXml::Todas, pasta->path());
        QVERIFY(!r.compactado);
        QVERIFY(!QFile::exists(r.arquivoZip));
        QVERIFY(r.mensagemFaltando.isEmpty());
    }
};

// As no window is involved, the main without a GUI application is enough; the .moc include below
// goes with the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TstArquivosEnvioXml)
#include "tst_arquivosenvioxml.moc"
