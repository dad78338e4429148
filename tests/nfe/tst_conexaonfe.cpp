/*
 * Tests how a row of parametros_nota, a component configuration and a certificate folder are
 * turned into a model-55 connection. A certificate authority, two A1 certificates and a local fake
 * authority are created once and shared by all cases, while each case gets a fresh database. Cases
 * that need a certificate first write their settings row through linha(), which leaves linha_ open
 * for the code under test. One case goes on to a real status request against the fake server; the
 * others stop at the configuration or at opening the certificate.
 */
#include "nfe/ConexaoNFe.h"
#include "platform/core/Segredo.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

// The store's model-55 connection, built from the loaded settings, reaches the authority with the
// store's certificate.
class TstConexaoNFe : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    test::CertificadosTeste ca_;
    // Both files sit in the same folder and share one password, so only the serial or the path can
    // tell them apart.
    test::A1Teste a1_, outro_;
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<test::FakeSefaz> sefaz_;
    TParametros linha_{QStringLiteral("ParametrosNFE")};

    QString pastaCert() const { return dir_.filePath(QStringLiteral("cert")); }
    // Replaces the whole table content with one row for station 1, store 1, then opens linha_ on
    // it. The password is stored exactly as given, so the caller decides whether it is protected.
    void linha(const QString& serie, const QString& caminho, const QString& senhaGuardada, int salvar = 1) {
        db_->conn().exec(QStringLiteral("delete from parametros_nota"));
        db_->conn().exec(
            QStringLiteral("insert into parametros_nota (estacao, loja, webservice_uf, webservice_ambiente, "
                           "certificado_numserie, certificado_caminho, certificado_senha, geral_salvar, "
                           "geral_pathsalvar) values (1, 1, 'SP', 1, :s, :c, :p, :g, :l)"),
            {{QStringLiteral("s"), serie},
             {QStringLiteral("c"), caminho},
             {QStringLiteral("p"), senhaGuardada},
             {QStringLiteral("g"), salvar},
             {QStringLiteral("l"), dir_.filePath(QStringLiteral("logs"))}});
        linha_.setSQL(QStringLiteral("select * from parametros_nota where estacao = 1 and loja = 1"));
        linha_.open(db_->conn());
    }
    TConfigNFe componente(bool salvar) const {
        TConfigNFe n;
        n.UF = QStringLiteral("SP");
        n.Ambiente = TAmbienteFiscal::Homologacao;
        n.SalvarArquivos = salvar;
        n.PathLogs = dir_.filePath(QStringLiteral("logs"));
        n.PathNFe = dir_.filePath(QStringLiteral("Arquivos/Transmitidas"));
        return n;
    }
    // Full paths of the exchange files, empty when the folder does not exist. Directory order is
    // not guaranteed, hence the sort: for a shared prefix, "-env.xml" comes before "-ret.xml".
    QStringList trocas() const {
        QStringList r;
        QDirIterator it(dir_.filePath(QStringLiteral("logs")), QDir::Files);
        while (it.hasNext())
            r << it.next();
        r.sort();
        return r;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Set before any case calls ProtegeSegredo, and pointing into the temporary folder.
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(dir_.filePath(QStringLiteral("chave"))));
        ca_ = test::CertificadosTeste::cria(dir_.path(), QStringLiteral("127.0.0.1"));
        // The folder must exist before the two .pfx files are written into it.
        QDir(dir_.path()).mkpath(QStringLiteral("cert"));
        a1_ = test::CriaA1Teste(ca_, dir_.filePath(QStringLiteral("cert/loja.pfx")));
        outro_ = test::CriaA1Teste(ca_, dir_.filePath(QStringLiteral("cert/outra.pfx")), a1_.senha,
                                   QStringLiteral("44555666000199"), 0x77AA, QStringLiteral("OUTRA LTDA"));
        sefaz_ = std::make_unique<test::FakeSefaz>(ca_);
    }
    void cleanupTestCase() { sefaz_.reset(); }
    void init() { db_ = std::make_unique<test::TestDatabase>(); }
    // The dataset was opened on this database's connection, so it is closed before the database
    // goes.
    void cleanup() {
        linha_.close();
        db_.reset();
    }

    void configuracaoDoModelo55() {
        TConfigNFe n = componente(false);
        // With the state left blank, the configuration is still expected to say SP.
        n.UF.clear();
        n.Ambiente = TAmbienteFiscal::Producao;
        const fiscal::ConfiguracaoNFe c = nfe::ConfiguracaoNFe55(n, dir_.path());
        QCOMPARE(c.modelo, 55);
        QCOMPARE(c.uf, QStringLiteral("SP"));
        QCOMPARE(c.tpAmb, 1);
        QCOMPARE(c.pastaTransmitidas, n.PathNFe);
        // Saving is off here, so the exchange folder must be empty even though PathLogs is filled;
        // the last check turns saving on and expects that path.
        QVERIFY(c.pastaArquivosTroca.isEmpty());
        QVERIFY(c.enderecos.url(QStringLiteral("MG"), 55, 1, fiscal::ServicoNFe::StatusServico)
                    .startsWith(QStringLiteral("https://")));
        QCOMPARE(nfe::ConfiguracaoNFe55(componente(true), dir_.path()).pastaArquivosTroca,
                 dir_.filePath(QStringLiteral("logs")));
    }

    // The status query reaches the authority with the certificate of the stored serial, opened
    // with the protected password; the exchange files appear only with the switch on, and carry
    // no password.
    void statusComOCertificadoDaSerie_data() {
        QTest::addColumn<bool>("salvar");
        QTest::newRow("sem arquivos de troca") << false;
        QTest::newRow("com arquivos de troca") << true;
    }
    void statusComOCertificadoDaSerie() {
        QFETCH(bool, salvar);
        // The temporary folder outlives each data row, so files from an earlier run would spoil
        // the count below.
        QDir(dir_.filePath(QStringLiteral("logs"))).removeRecursively();
        const QString protegida = ProtegeSegredo(a1_.senha);
        // The path is empty, so the certificate has to be found by serial among the two in the
        // folder. The row's geral_salvar stays 1 in both data rows; only the component's switch
        // varies, and it alone must decide whether files appear.
        linha(a1_.serie, QString(), protegida);
        TComponentesFiscais comp;
        comp.ACBrNFe1 = componente(salvar);
        nfe::TConexaoNFe con = nfe::ConexaoNFe55(linha_, comp, dir_.path(), pastaCert());
        QCOMPARE(con.certificado.serie(), a1_.serie);
        QCOMPARE(con.certificado.cnpj(), a1_.cnpj);
        // Address and trusted roots are replaced before cliente() is called, so the request goes
        // to the local server and its test certificate is accepted. The 2 matches the Homologacao
        // environment set by componente().
        con.configuracao.enderecos.defineBase(QStringLiteral("SP"), 2, sefaz_->base());
        con.configuracao.arquivoRaizesConfiaveis = ca_.ca;
        QVERIFY(con.cliente().statusServico().emOperacao());
        // The server is shared between rows and its list keeps growing, so only the last entry
        // belongs to this request.
        QCOMPARE(sefaz_->servicos().value(sefaz_->servicos().size() - 1),
                 QStringLiteral("NFeStatusServico4"));
        const QStringList arquivos = trocas();
        if (!salvar) {
            QVERIFY(arquivos.isEmpty());
            return;
        }
        QCOMPARE(arquivos.size(), 2);
        QVERIFY(arquivos[0].endsWith(QStringLiteral("-NFeStatusServico4-env.xml")));
        QVERIFY(arquivos[1].endsWith(QStringLiteral("-NFeStatusServico4-ret.xml")));
        for (const QString& a : arquivos) {
            QFile f(a);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray conteudo = f.readAll();
            // One condition serves both files: the request holds consStatServ, the answer cStat.
            QVERIFY(conteudo.contains("<cStat>") || conteudo.contains("consStatServ"));
            QVERIFY(!conteudo.contains(a1_.senha.toUtf8()));
            QVERIFY(!conteudo.contains(protegida.toUtf8()));
            QVERIFY(!conteudo.contains("PRIVATE KEY"));
        }
    }

    // With no serial the file the settings name is opened; with neither, with a password that
    // does not open here or a wrong one, the reason is told and nothing is sent.
    void certificadoDaLoja_data() {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("senha"); // "*": the protected right password
        QTest::addColumn<QString>("cnpj");  // empty: refused with a message containing `erro`
        QTest::addColumn<QString>("erro");
        // The serial is stored as hexadecimal text: 0x77AA given at creation is looked up as
        // "77AA".
        QTest::newRow("serie da outra") << QStringLiteral("77AA") << QString() << QStringLiteral("*")
                                        << QStringLiteral("44555666000199") << QString();
        QTest::newRow("so o caminho") << QString() << QStringLiteral("outra.pfx") << QStringLiteral("*")
                                      << QStringLiteral("44555666000199") << QString();
        QTest::newRow("nenhum") << QString() << QString() << QStringLiteral("*") << QString()
                                << QStringLiteral("Nenhum certificado digital foi escolhido");
        QTest::newRow("outra chave") << QStringLiteral("1A2B3C") << QString()
                                     << QStringLiteral("tvs1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")
                                     << QString() << QStringLiteral("não pôde ser lida nesta instalação");
        // The password is stored unprotected, and with no expected text any Failure message is
        // accepted.
        QTest::newRow("senha errada")
            << QStringLiteral("1A2B3C") << QString() << QStringLiteral("errada") << QString() << QString();
    }
    void certificadoDaLoja() {
        QFETCH(QString, serie);
        QFETCH(QString, caminho);
        QFETCH(QString, senha);
        QFETCH(QString, cnpj);
        QFETCH(QString, erro);
        if (!caminho.isEmpty())
            caminho = dir_.filePath(QStringLiteral("cert/") + caminho);
        linha(serie, caminho, senha == QLatin1String("*") ? ProtegeSegredo(a1_.senha) : senha);
        const QString vazia = dir_.filePath(QStringLiteral("vazia"));
        // When a path is given, the folder passed is one this test never creates, so the
        // certificate can only come from the path.
        const QString pasta = caminho.isEmpty() ? pastaCert() : vazia;
        if (!cnpj.isEmpty()) {
            QCOMPARE(nfe::CertificadoLoja(linha_, pasta).cnpj(), cnpj);
            return;
        }
        try {
            nfe::CertificadoLoja(linha_, pasta);
            // Reached only if the certificate opened; QFAIL records the failure and leaves the
            // method.
            QFAIL("o certificado não devia abrir");
        } catch (const Failure& f) {
            QVERIFY2(f.message().contains(erro), qPrintable(f.message()));
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include follows because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstConexaoNFe)
#include "tst_conexaonfe.moc"
