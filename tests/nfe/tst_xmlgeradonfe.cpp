/*
 * Checks which copy of a note's XML is handed back: the text stored with the note, a file under
 * Gerados or one under a Transmitidas month folder. Each data row says which copies exist; origem
 * builds them in a new database and a temporary folder, calls XmlGeradoNFe and compares the
 * content, or the failure message when there is no copy. Each copy carries its own word inside the
 * NFe element, so the result shows where it came from.
 */
#include "nfe/XmlGeradoNFe.h"
#include "platform/core/Failure.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

void Grava(const QString& caminho, const QByteArray& xml) {
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    // On failure QVERIFY leaves only this helper; the calling test is marked failed but goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
}
} // namespace

// Where a note's signed document is read from, in the order the actions need it.
class TstXmlGeradoNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;

private Q_SLOTS:
    void init() { db_ = std::make_unique<test::TestDatabase>(); }
    void cleanup() { db_.reset(); }

    void origem_data() {
        QTest::addColumn<QString>("texto");    // arquivo_gerado
        QTest::addColumn<bool>("gerado");      // the file under Gerados exists
        QTest::addColumn<bool>("transmitido"); // the file under Transmitidas/202612 exists
        QTest::addColumn<QString>("esperado"); // which one is read; empty: the alert
        QTest::newRow("texto guardado primeiro") << S("<NFe>texto</NFe>") << true << true << S("texto");
        // Whitespace alone counts as no stored text, so the search moves on to the file.
        QTest::newRow("texto em branco: arquivo gerado") << S("  \n ") << true << true << S("gerado");
        QTest::newRow("sem texto nem gerado: transmitido") << QString() << false << true << S("transmitido");
        QTest::newRow("nenhum: o aviso") << QString() << false << false << QString();
    }
    void origem() {
        QFETCH(QString, texto);
        QFETCH(bool, gerado);
        QFETCH(bool, transmitido);
        QFETCH(QString, esperado);
        QTemporaryDir pasta;
        auto& c = db_->conn();
        test::CenarioNFe55 s;
        // The search folder comes from a parameter, so it is pointed at the temporary directory,
        // which is removed when the function ends.
        s.parametros[S("geral_pathnfe")] = pasta.path();
        s.nota[S("nome_arquivo")] = S("35261211222333000181550010000000011000000019-nfe.xml");
        s.nota[S("arquivo_gerado")] = texto;
        const qint64 n = test::GravaNotaNFe55(c, s);
        // The same number in another store, whose document must never be taken for it.
        test::CenarioNFe55 outra = s;
        outra.loja = 2;
        outra.numero = n;
        outra.nota[S("arquivo_gerado")] = S("<NFe>outra loja</NFe>");
        test::GravaNotaNFe55(c, outra);
        const QString nome = s.nota[S("nome_arquivo")].toString();
        if (gerado)
            Grava(QDir(pasta.filePath(S("Gerados"))).filePath(nome), "<NFe>gerado</NFe>");
        if (transmitido)
            Grava(QDir(pasta.filePath(S("Transmitidas/202612"))).filePath(nome), "<NFe>transmitido</NFe>");
        try {
            const nfe::TXmlGeradoNFe x = nfe::XmlGeradoNFe(c, n, 1, 1);
            // Returning at all is an error in the row that expects the alert.
            QVERIFY2(!esperado.isEmpty(), "o documento deveria faltar");
            QCOMPARE(x.xml, S("<NFe>%1</NFe>").arg(esperado).toUtf8());
            QCOMPARE(x.nomeArquivo, nome);
            // arquivo is empty exactly when the text came from the database.
            QCOMPARE(x.arquivo.isEmpty(), esperado == S("texto"));
        } catch (const Failure& f) {
            // A Failure in a row that expects a document fails here and shows its message.
            QVERIFY2(esperado.isEmpty(), qPrintable(f.message()));
            QCOMPARE(f.message(),
                     S("Arquivo XML não encontrado, Favor Verificar se o mesmo foi gerado corretamente"));
        }
    }
};

QTEST_GUILESS_MAIN(TstXmlGeradoNFe)
#include "tst_xmlgeradonfe.moc"
