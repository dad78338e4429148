// The customer's address on the map: the register's "MAPA", the map window handing our page
// beside the program to the desktop's browser, and the page's own reading of the address.

#include "parties/MapaCliente.h"
#include "parties/uFrmGoogleMaps.h"
#include "shell/ContatoSuporte.h"
#include "tests/parties/ApoioClientes.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrlQuery>

using namespace tulvar;
using namespace tulvar::test::clientes;

namespace {
// Undoes the URL's own encoding, in which a literal "%" travels as "%25", so the cases can compare
// the text as it was before encoding.
QString Valor(const QUrl& u) {
    return QUrlQuery(u).queryItemValue(QStringLiteral("Address"), QUrl::FullyDecoded);
}
} // namespace

// Each case has its own database and starts with no map window. A case inserts a customer, opens
// the register on it and clicks cxButton2; the URL that would go to the browser lands in abertas,
// where its file and its Address value are checked. The last case leaves the windows aside and
// runs the page's script on a URL built by UrlMapa.
class TstFrmGoogleMaps : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb, so it is valid only from init() to cleanup().
    db::Connection* c = nullptr;
    QList<QUrl> abertas;
    // The answer given back by the URL opener; false plays a desktop that cannot open the page.
    bool abre = true;

    // Inserts ANA and returns the key that AbreClientes needs. An empty city or state is stored as
    // NULL, not as an empty text.
    qint64 Cliente(const QString& cidade, const QString& uf, const QString& rua = S("RUA DAS FLORES"),
                   const QString& numero = S("12")) {
        return test::InsereCliente(*c, S("ANA"),
                                   {{S("nome_cidade"), cidade.isEmpty() ? QVariant() : QVariant(cidade)},
                                    {S("nome_estado"), uf.isEmpty() ? QVariant() : QVariant(uf)},
                                    {S("endereco"), rua},
                                    {S("numero"), numero}});
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        abertas.clear();
        abre = true;
        // Installed before any click, so no real browser starts. The flag is read at the time of
        // the call, which lets a case change it after init().
        SetUrlOpener([this](const QUrl& u) {
            abertas << u;
            return abre;
        });
    }
    void cleanup() {
        // The map window outlives the register that opened it, so it has to be deleted here or the
        // next case would find it still open.
        delete frmGoogleMaps;
        SetUrlOpener(nullptr);
        tdb.reset();
    }

    void exemploAbreNossaPagina() {
        auto w = AbreClientes(
            *c, [] { return true; }, Cliente(S("SANTA LUZIA"), S("MG")));
        QVERIFY(w->cxButton2->isEnabled());
        // An empty script: with city and state present, the click is expected to ask nothing.
        test::ScriptedPrompts p;
        w->cxButton2->click();
        CONFERE(p);
        QVERIFY(frmGoogleMaps);
        QVERIFY(frmGoogleMaps->isMaximized());
        QCOMPARE(frmGoogleMaps->windowTitle(), S("Pesquisa De Mapas"));
        QCOMPARE(frmGoogleMaps->EditCidade->text(), S("SANTA LUZIA"));
        QCOMPARE(frmGoogleMaps->EditUF->text(), S("MG"));
        // Street and number share one box, joined by a comma without a blank.
        QCOMPARE(frmGoogleMaps->EditRua->text(), S("RUA DAS FLORES,12"));
        QCOMPARE(abertas.size(), qsizetype(1));
        const QUrl u = abertas[0];
        QCOMPARE(u.toLocalFile(),
                 QDir(QCoreApplication::applicationDirPath()).filePath(S("GoogleMaps.html")));
        QVERIFY(QFile::exists(u.toLocalFile()));
        // City, state and street are joined by commas and each blank becomes "%", so "RUA DAS
        // FLORES,12" turns into "RUA%DAS%FLORES,12".
        QCOMPARE(Valor(u), S("SANTA%LUZIA,MG,RUA%DAS%FLORES,12"));
        QCOMPARE(frmGoogleMaps->Painel0->text(), S("Pesquisa De Mapas"));
        QCOMPARE(frmGoogleMaps->Painel1->text(), S("Concluido"));
        QVERIFY(!frmGoogleMaps->btnSalvar->isEnabled());

        // The boxes edited: "Localizar Endereço" opens the page for what they hold.
        frmGoogleMaps->EditRua->setText(S("AV BRASIL,1 & 2"));
        frmGoogleMaps->btnLocalizar->click();
        QCOMPARE(abertas.size(), qsizetype(2));
        // The "&" would end the value if it were not encoded, and "1 & 2" has to arrive whole as
        // "1%&%2". The customer's record is unchanged, so the text can only come from the boxes.
        QCOMPARE(Valor(abertas[1]), S("SANTA%LUZIA,MG,AV%BRASIL,1%&%2"));

        // Another customer while the window is open: it comes forward and keeps its address.
        TfrmGoogleMaps* antes = frmGoogleMaps;
        // The register goes away while the map window stays, which is how a second customer can
        // meet the old window.
        w.reset();
        auto outro = AbreClientes(
            *c, [] { return true; }, Cliente(S("BELO HORIZONTE"), S("MG")));
        outro->cxButton2->click();
        QCOMPARE(frmGoogleMaps, antes);
        QCOMPARE(frmGoogleMaps->EditCidade->text(), S("SANTA LUZIA"));
        // Still two: bringing the window forward must not open the page again.
        QCOMPARE(abertas.size(), qsizetype(2));

        // Esc closes it, and the next click opens a new one.
        QTest::keyClick(frmGoogleMaps->EditCidade, Qt::Key_Escape);
        // The pointer clears only after the event loop has dealt with the closing, so this waits
        // for it.
        QTRY_VERIFY(!frmGoogleMaps);
        outro->cxButton2->click();
        QVERIFY(frmGoogleMaps);
        QCOMPARE(frmGoogleMaps->EditCidade->text(), S("BELO HORIZONTE"));
    }

    void semEstadoOuCidade_data() {
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("uf");
        // The message speaks of the state even when only the city is missing, and the focus goes
        // to the state list in all three rows.
        QTest::newRow("sem cidade") << ""
                                    << "MG";
        QTest::newRow("sem estado") << "SANTA LUZIA"
                                    << "";
        QTest::newRow("nada") << ""
                              << "";
    }
    void semEstadoOuCidade() {
        QFETCH(QString, cidade);
        QFETCH(QString, uf);
        auto w = AbreClientes(
            *c, [] { return true; }, Cliente(cidade, uf));
        // Altering, so that the state list can take the focus.
        w->alterarClick();
        test::ScriptedPrompts p;
        p.expect(S("É Necessario Selecionar Um Estado"));
        w->cxButton2->click();
        CONFERE(p);
        QVERIFY(!frmGoogleMaps);
        QVERIFY(abertas.isEmpty());
        QCOMPARE(Foco(), S("codigo_estado"));
    }

    void navegadorQueNaoAbre() {
        abre = false;
        auto w = AbreClientes(
            *c, [] { return true; }, Cliente(S("SANTA LUZIA"), S("MG")));
        w->cxButton2->click();
        // The attempt is recorded although it failed; the map window stays open and reports the
        // failure in its panel.
        QCOMPARE(abertas.size(), qsizetype(1));
        QCOMPARE(frmGoogleMaps->Painel1->text(), S("Não foi possível abrir o navegador"));
    }

    // The page decodes its value and turns our "%" back into blanks; run where node is at hand.
    void paginaLeOEndereco_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("endereco");
        QTest::newRow("exemplo") << "SANTA%LUZIA,MG,RUA%DAS%FLORES,12"
                                 << "SANTA LUZIA,MG,RUA DAS FLORES,12";
        // Each sign has a meaning of its own in a URL: "&" and "=" divide the query, "#" starts
        // the fragment and "+" is often read as a blank. All must come through unchanged, and only
        // "%" becomes a blank.
        QTest::newRow("sinais") << "A&B=1,MG,RUA%#5+1,1"
                                << "A&B=1,MG,RUA #5+1,1";
        QTest::newRow("acentos") << "SÃO%JOSÉ,SC"
                                 << "SÃO JOSÉ,SC";
        QTest::newRow("vazio") << ""
                               << "";
    }
    void paginaLeOEndereco() {
        QFETCH(QString, texto);
        QFETCH(QString, endereco);
        const QString node = QStandardPaths::findExecutable(S("node"));
        if (node.isEmpty())
            QSKIP("node is not installed");
        QFile f(QDir(QCoreApplication::applicationDirPath()).filePath(S("GoogleMaps.html")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString pagina = QString::fromUtf8(f.readAll());
        // The match is greedy and crosses line ends, so it runs from the first <script> to the
        // last </script>; a second such block in the page would bring markup into the code.
        const QRegularExpressionMatch m =
            QRegularExpression(S("<script>(.*)</script>"), QRegularExpression::DotMatchesEverythingOption)
                .match(pagina);
        QVERIFY(m.hasMatch());
        // The folder need not exist, since only the query part of the URL is used.
        const QUrl u = UrlMapa(S("/opt/tulvar"), S("GoogleMaps.html?Address=") + texto);
        QProcess p;
        // With -e there is no script file, so process.argv[1] is the first argument after the
        // code. query() returns its text without the "?", which is put back to give the form a
        // page sees in location.search.
        p.start(node,
                {S("-e"), m.captured(1) + S("\nprocess.stdout.write(enderecoDaPagina(process.argv[1]));"),
                 u.query(QUrl::FullyEncoded).prepend(u'?')});
        QVERIFY(p.waitForFinished(10000));
        // An error thrown in the page's script ends node with another code, which is caught before
        // the texts are compared.
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), endereco);
    }
};

QTEST_MAIN(TstFrmGoogleMaps)
#include "tst_frmgooglemaps.moc"
