// The DACTE from the manager over the real database: the PDF's text of a CT-e only generated
// (marked "SEM VALOR FISCAL"), authorised in production, and cancelled; the preview of the
// generated one; the buttons refusing a CT-e without its document, the PDF's file name.

#include "fiscal/GeracaoCte.h"
#include "fiscal/SaidasCte.h"
#include "fiscal/uFrmGerenciarCte.h"
#include "platform/report/Render.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/CteTeste.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {

// Decodes UTF-8, so literals with accents compare equal to the text read from the PDF and the
// prompts.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The authority's protocol around the signed document, as an authorisation stores it.
QString CteProc(const QString& cte, const QString& chave) {
    // The document is placed inside unchanged. The protocol number and time written here are the
    // ones textoDoPdf_data() looks for on the page: 2026-12-18T10:15:00 is printed as 18/12/2026
    // 10:15:00.
    return S("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">") + cte +
           S("<protCTe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP-CTe</verAplic><chCTe>") + chave +
           S("</chCTe><dhRecbto>2026-12-18T10:15:00-03:00</dhRecbto><nProt>135260000012345</nProt>"
             "<digVal>x</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo></infProt>"
             "</protCTe></cteProc>");
}

} // namespace

// Certificate and QR code addresses are prepared once, the database anew for each test. A test
// calls Gerado() and, when it needs an authorised document, Autoriza() on the number and key it
// got back; no authority is contacted, since the protocol is written straight into the table.
class TstDacteCte : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    QTemporaryDir certificados_;
    QTemporaryDir instalacao_;
    test::A1Teste a1_;

    // A generated CT-e of the base freight, in production (`producao`) or homologation.
    qint64 Gerado(bool producao, QString* chave = nullptr) {
        test::CenarioCte s;
        if (producao)
            s.parametros[S("cte_ambiente")] = 0;
        const qint64 n = test::GravaCte(db_->conn(), s);
        // Read from the table after GravaCte has been given the scenario's values, so the
        // generation works with what is stored.
        TParametros p;
        p.setSQL(S("SELECT * FROM parametros_nota WHERE estacao = :pEst"), {{S("pEst"), 1}});
        p.open(db_->conn());
        cte::TAmbienteGeracaoCte a;
        // A local copy is captured by value, so the callback does not depend on this object.
        const test::A1Teste a1 = a1_;
        a.certificado = [a1] { return test::AbreA1Teste(a1); };
        a.pastaInstalacao = instalacao_.path();
        // A fixed offset of three hours behind UTC keeps the generated times independent of the
        // machine's zone.
        a.fuso = QTimeZone(-3 * 3600);
        const cte::TCteGerado g = cte::GerarCte(db_->conn(), n, p, a);
        if (chave)
            *chave = g.chave;
        return n;
    }
    // Wraps the document in arquivo_gerado, so Gerado() must have run for this number. Status and
    // transmitted file are set together, as the page depends on both: a cancelled CT-e keeps its
    // protocol and differs in the status.
    void Autoriza(qint64 n, const QString& chave, const QString& status) {
        db_->conn().exec(
            S("update cte set status = :s, arquivo_transmitido = :x where numero = :n"),
            {{S("s"), status},
             {S("x"),
              CteProc(test::ValorColuna(db_->conn(), S("cte"), S("arquivo_gerado"), S("numero"), n), chave)},
             {S("n"), n}});
    }
    // The PDF's text; `sobrepostas` gets the words drawn over one another.
    QString Pdf(qint64 n, QStringList& sobrepostas) {
        // The folder is deleted on return, so words, picture and text are all taken from the PDF
        // before that.
        QTemporaryDir pasta;
        const QString arquivo = cte::SalvaPdfDacteCte(db_->conn(), n, pasta.path());
        sobrepostas = test::overlappingWords(test::pdfWords(arquivo));
        // With TULVAR_DACTE_PNG set, the first page is saved as a picture under that path for
        // looking at; each further call overwrites it.
        if (!qEnvironmentVariableIsEmpty("TULVAR_DACTE_PNG"))
            test::pdfPageImage(arquivo, 0, 100).save(qEnvironmentVariable("TULVAR_DACTE_PNG"));
        // Pages are joined with a form feed, so a text is searched for over the whole document.
        return test::pdfPages(arquivo).join(u'\f');
    }

private Q_SLOTS:
    void initTestCase() {
        const auto ca = test::CertificadosTeste::cria(certificados_.path(), S("127.0.0.1"));
        // Issued by the authority created just above, which therefore has to come first.
        a1_ = test::CriaA1Teste(ca, certificados_.filePath(S("a1.pfx")));
        QFile f(instalacao_.filePath(S("cte-qrcode-urls.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Both environments are listed because Gerado() is used with production and with
        // homologation.
        f.write("uf,environment,qrcode_url\n"
                "SP,1,https://nfe.fazenda.sp.gov.br/CTeConsulta/qrCode\n"
                "SP,2,https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode\n");
    }
    void init() { db_ = std::make_unique<test::TestDatabase>(); }
    void cleanup() {
        // The handler set by naoAutorizado() refers to locals of that test. It is removed here,
        // which also runs after a failed check, so a later preview cannot reach variables that are
        // gone.
        report::setPreviewHandler({});
        db_.reset();
    }

    // The fields of the document on the page, and the marks by the CT-e's state.
    void textoDoPdf_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QStringList>("tem");
        QTest::addColumn<QStringList>("naoTem");
        // The cancelled row asks for its mark and the protocol number; this one also rules out
        // both marks.
        QTest::newRow("autorizado") << S("Autorizado o uso do CT-e")
                                    << QStringList{S("135260000012345 - 18/12/2026 10:15:00")}
                                    << QStringList{S("SEM VALOR FISCAL"), S("CANCELADO")};
        QTest::newRow("cancelado") << S("CTe - Cancelado")
                                   << QStringList{S("CT-e CANCELADO"), S("135260000012345")}
                                   << QStringList{S("SEM VALOR FISCAL")};
    }
    void textoDoPdf() {
        QFETCH(QString, estado);
        QFETCH(QStringList, tem);
        QFETCH(QStringList, naoTem);
        QString chave;
        const qint64 n = Gerado(true, &chave);
        Autoriza(n, chave, estado);
        QStringList sobrepostas;
        const QString t = Pdf(n, sobrepostas);
        // Checked before the contents, as words printed over one another could still be found in
        // the text and pass the search.
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(u',')));
        // The row's own texts are joined with the fields both states must show, among them the
        // CT-e's key and the key of the carried NF-e in their printed form.
        for (const QString& s :
             tem + QStringList{S("DACTE"), S("EMPRESA TESTE LTDA"), S("REMETENTE"), S("DESTINATARIO"),
                               S("FRETE PESO"), S("800,00"), S("850,00"), S("102,00"), S("PESO BRUTO"),
                               S("1.500,0000"), S("12345678"), S("20/12/2026"), cte::ChaveDacte(chave),
                               S("NF-e ") + cte::ChaveDacte(test::ChaveNFeCarregada(1))})
            QVERIFY2(test::containsAsWords(t, s), qPrintable(s + S(" em ") + t));
        for (const QString& s : naoTem)
            QVERIFY2(!t.contains(s), qPrintable(s));
    }

    // Only generated: the preview of "Pré Visualizar" draws it marked; the PDF and the printing
    // need the authorised document.
    void naoAutorizado() {
        const qint64 n = Gerado(false);
        QString texto;
        // Takes the place of the preview window: the report is written to a temporary PDF and its
        // text kept in texto, since the file is gone when the handler ends.
        report::setPreviewHandler([&](report::Report& r, QWidget*) {
            QTemporaryDir pasta;
            const QString arquivo = pasta.filePath(S("p.pdf"));
            report::writePdf(r, arquivo);
            texto = test::pdfPages(arquivo).join(u'\f');
        });
        TAmbienteGerenciadorCte a;
        // The manager's date is fixed, so what the window shows does not change with the day of
        // the run.
        a.hoje = [] { return QDate(2026, 12, 18); };
        QStringList pastas;
        // Notes each request for a folder and answers with none; the list must still be empty
        // after the preview.
        a.escolhePasta = [&](const QString& titulo) {
            pastas << titulo;
            return QString();
        };
        TFrmGerenciarCte w(db_->conn(), std::move(a));
        test::MostraAtiva(w);
        QCOMPARE(w.grade->rowCount(), 1);
        QVERIFY(w.PreVisualizar->isEnabled());
        QVERIFY(!w.SalvarPdf->isEnabled());
        QVERIFY(!w.ImprimirDacte->isEnabled());
        QTest::mouseClick(w.PreVisualizar, Qt::LeftButton);
        QVERIFY(test::containsAsWords(texto, S("SEM VALOR FISCAL")));
        QVERIFY(test::containsAsWords(texto, S("CT-E NÃO AUTORIZADO PELA SEFAZ")));
        QVERIFY(test::containsAsWords(texto, S("PESO BRUTO")));
        QCOMPARE(pastas, QStringList());
        // The disabled buttons are one barrier; this confirms that the data itself is refused too
        // when there is no authorised document. QFAIL is reached if nothing was thrown.
        try {
            (void)cte::DadosDacteCte(db_->conn(), n, false);
            QFAIL("sem documento autorizado");
        } catch (const Failure& f) {
            QCOMPARE(f.message(),
                     S("Arquivo XML não encontrado, Favor Verificar se o mesmo foi gerado corretamente"));
        }
    }

    // "Salvar PDF" asks for the folder and writes <chave>-cte.pdf there; without a folder it says
    // so and writes nothing.
    void salvaPdf() {
        QString chave;
        const qint64 n = Gerado(true, &chave);
        Autoriza(n, chave, S("Autorizado o uso do CT-e"));
        QTemporaryDir pasta;
        // Captured by reference, so one window is given two answers: empty at first, as if the
        // choice had been cancelled, then a real folder. It is declared before the window and so
        // outlives it.
        QString resposta;
        TAmbienteGerenciadorCte a;
        a.hoje = [] { return QDate(2026, 12, 18); };
        a.escolhePasta = [&](const QString&) { return resposta; };
        TFrmGerenciarCte w(db_->conn(), std::move(a));
        test::MostraAtiva(w);
        QVERIFY(w.SalvarPdf->isEnabled());
        {
            // The block ends this script before the next one is created for the second click.
            test::ScriptedPrompts prompts;
            prompts.expect(S("Favor selecione o local onde deseja salvar o PDF"));
            QTest::mouseClick(w.SalvarPdf, Qt::LeftButton);
            CONFERE(prompts);
        }
        resposta = pasta.path();
        // No prompt is expected this time: a successful save says nothing.
        test::ScriptedPrompts prompts;
        QTest::mouseClick(w.SalvarPdf, Qt::LeftButton);
        CONFERE(prompts);
        // The whole listing is compared, so a stray or temporary file next to the PDF would fail
        // as well.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{chave + S("-cte.pdf")});
        QCOMPARE(test::pdfPages(pasta.filePath(chave + S("-cte.pdf"))).size(), 1);
    }
};

// Supplies main() with a QApplication, which the window tests need. The generated .moc is included
// after it because the Q_OBJECT class lives in this source and not in a header.
QTEST_MAIN(TstDacteCte)
#include "tst_dactecte.moc"
