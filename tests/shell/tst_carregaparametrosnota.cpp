/*
 * Exercises CarregaParametrosNota by storing a row of parametros_nota, opening it as the station's
 * settings and comparing the identity and component structures the load fills. Before each test or
 * data row, init builds a database and a program folder and empties both target structures, so a
 * test presets a component field or inserts its row first and calls the load afterwards. The query
 * object lives as long as the test object and is reopened by each load, and cleanup closes it
 * before its database goes.
 */
#include "platform/core/Segredo.h"
#include "shell/ConfigSistema.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {
// The store is fixed at 1, and only the station is bound. Rows written by insere carry store 1 as
// well, so they are found as long as the load asks for station 1.
const QString kSelecao = QStringLiteral("select * from parametros_nota where estacao = :pEst and loja = 1");
}

// The load of a store's fiscal settings into the company identity and the component settings, on
// a temporary program folder.
class TstCarregaParametrosNota : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> db_;
    // QTemporaryDir deletes its folder when destroyed, so what a load creates on disk stays until
    // the next init replaces the pointer or the test object ends.
    std::unique_ptr<QTemporaryDir> pasta_;
    TParametros linha_{QStringLiteral("ParametrosNFE")};
    TConfigSistema identidade_;
    TComponentesFiscais componentes_;

    // Builds an absolute path under the temporary program folder. cleanPath gives it forward
    // slashes and no redundant parts, which matters because the tests compare paths as plain
    // strings.
    QString em(const char* relativa) const {
        return QDir::cleanPath(pasta_->filePath(QLatin1String(relativa)));
    }
    // Opens the row on the test connection. A station that has no row yet still opens, as an empty
    // result, and that is the state linhaNovaRecebeAsPastasPadrao hands to the load.
    void abreLinha(int estacao = 1) {
        linha_.setSQL(kSelecao, {{QStringLiteral("pEst"), estacao}});
        linha_.open(db_->conn());
    }
    // Writes the row of station 1, store 1, with just the columns a test cares about; the others
    // keep what the table gives them. The two-argument arg call fills both places in one pass, so
    // a percent sign inside the values is not taken for a place marker. Values that come from data
    // rows go through p as bound parameters.
    void insere(const QString& colunas, const QString& valores, const db::Params& p = {}) {
        db_->conn().exec(QStringLiteral("insert into parametros_nota (estacao, loja, %1) values (1, 1, %2)")
                             .arg(colunas, valores),
                         p);
    }
    // The row must be open before the load, which receives it along with the connection. The
    // station is passed twice, as the number bound in the query and as text to the load, and both
    // come from the same argument so they cannot disagree.
    void carrega(int estacao = 1) {
        abreLinha(estacao);
        CarregaParametrosNota(db_->conn(), linha_, QString::number(estacao), pasta_->path(), identidade_,
                              componentes_);
    }

private Q_SLOTS:
    // Qt Test runs all tests on one object, so members would carry over from one data row to the
    // next. Emptying the two target structures keeps a value left by an earlier load from
    // satisfying a later comparison.
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pasta_ = std::make_unique<QTemporaryDir>();
        // The key file path is set for the whole process, so it has to be renewed with each new
        // folder; otherwise it would point into a folder already deleted.
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta_->filePath(QStringLiteral("chave"))));
        identidade_ = {};
        componentes_ = {};
    }
    void cleanup() {
        // The query belongs to the database's connection, so it is closed while that connection
        // still exists.
        linha_.close();
        db_.reset();
    }

    // A station without a row gets one and the warning; the fresh row ends with its folders
    // beside the program, and the NF-e folder tree exists.
    void linhaNovaRecebeAsPastasPadrao() {
        // Station 3 is used because insere writes station 1 only. The expected warning is scripted
        // before the load, since the load is what raises it.
        ScriptedPrompts prompts;
        prompts.expect(MensagemSemParametrosNota());
        carrega(3);
        CONFERE(prompts);
        // The same query object that was opened without a row must now hold the new one, so the
        // load has to refresh the caller's row and not just insert into the table.
        QCOMPARE(linha_.rows(), 1);
        // Logs and schemas go under "arquivos" in lower case, the NF-e tree under "Arquivos". The
        // comparisons respect case, and on a case-sensitive file system these are two separate
        // folders.
        QCOMPARE(linha_.text(QStringLiteral("geral_pathsalvar")), em("arquivos/logs"));
        QCOMPARE(linha_.text(QStringLiteral("geral_pathschema")), em("arquivos/schemas"));
        QCOMPARE(linha_.text(QStringLiteral("geral_pathnfe")), em("Arquivos"));
        // Passing the subfolder name as the message tells which one is absent when the check
        // fails.
        for (const char* sub : {"Transmitidas", "Canceladas", "Inutilizados", "CartaCorrecao", "Dpec", "PDF"})
            QVERIFY2(QDir(em("Arquivos")).exists(QLatin1String(sub)), sub);
        const TConfigNFe& n = componentes_.ACBrNFe1;
        // The component's PathSalvar comes from the NF-e folder plus "Gerados", not from the
        // column geral_pathsalvar. That column ends up in PathLogs, as checked below.
        QCOMPARE(n.PathSalvar, em("Arquivos") + QStringLiteral("/Gerados"));
        QCOMPARE(n.PathNFe, em("Arquivos/Transmitidas"));
        QCOMPARE(n.PathEvento, em("Arquivos/Canceladas"));
        QCOMPARE(n.PathInu, em("Arquivos/Inutilizados"));
        QCOMPARE(n.PathPDF, em("Arquivos/PDF"));
        QCOMPARE(n.PathLogs, em("arquivos/logs"));
        QCOMPARE(n.PathSchemas, em("arquivos/schemas"));
        QVERIFY(n.ArquivosSalvar && n.EmissaoPathNFe && n.SepararPorMes && !n.AdicionarLiteral);
        QVERIFY(QDir(em("CTe/SchemasCTe")).exists());
        QCOMPARE(componentes_.ACBrCTe1.PathSchemas, em("CTe/SchemasCTe"));
    }

    // An existing NF-e folder is kept; its generated-documents folder is "Gerados" inside it.
    void pastaExistenteFica() {
        // The folder has to exist before the load, because the case under test is a stored path
        // that is already on disk.
        QDir().mkpath(em("nfe-loja"));
        insere(QStringLiteral("geral_pathnfe, geral_pathsalvar, geral_pathschema"),
               QStringLiteral(":a, :b, :c"),
               {{QStringLiteral("a"), em("nfe-loja")},
                {QStringLiteral("b"), em("trocas")},
                {QStringLiteral("c"), em("esquemas")}});
        carrega();
        QCOMPARE(componentes_.ACBrNFe1.PathSalvar, em("nfe-loja") + QStringLiteral("/Gerados"));
        QCOMPARE(componentes_.ACBrNFe1.PathNFe, em("nfe-loja/Transmitidas"));
        QVERIFY(QDir(em("nfe-loja/PDF")).exists());
        // The default tree must not appear beside the program when the row names a folder of its
        // own.
        QVERIFY(!QDir(em("Arquivos")).exists());
    }

    void identidadeDaEmpresa() {
        insere(
            QStringLiteral("emitente_nomefantasia, emitente_logradouro, emitente_numero, emitente_bairro, "
                           "emitente_cnpj, emitente_ie, emitente_cidade, emitente_uf, emitente_telefone"),
            QStringLiteral("'Mercado Sol', 'Rua A', '10', 'Centro', '11.222.333/0001-81', '123', 'Lavras', "
                           "'MG', '3532221111'"));
        carrega();
        QCOMPARE(identidade_.NomeEmpresa, QStringLiteral("Mercado Sol"));
        const auto& d = identidade_.DadosAdicionais;
        // Street and number are joined by a comma without a space: 'Rua A' and '10' give "Rua
        // A,10".
        QCOMPARE(d.EndEmpresa, QStringLiteral("Rua A,10"));
        QCOMPARE(d.CgcEmpresa, QStringLiteral("11.222.333/0001-81"));
        QCOMPARE(d.IeEmpresa, QStringLiteral("123"));
        QCOMPARE(d.BairroEmpresa, QStringLiteral("Centro"));
        QCOMPARE(d.CidadeEmpresa, QStringLiteral("Lavras"));
        QCOMPARE(d.EstadoEmpresa, QStringLiteral("MG"));
        QCOMPARE(d.TelefoneEmpresa, QStringLiteral("3532221111"));
        // No postal code was inserted, so the field must come out empty and not hold text from
        // another column.
        QVERIFY(d.CepEmpresa.isEmpty());
        // The trade name serves twice, as the company name and as the sender name of the mailer.
        QCOMPARE(componentes_.ACBrMail1.FromName, QStringLiteral("Mercado Sol"));
    }

    // A blank state keeps the one the component had.
    void estadoEmBrancoMantemOAnterior_data() {
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("vazio") << QString() << QStringLiteral("SP");
        QTest::newRow("brancos") << QStringLiteral("  ") << QStringLiteral("SP");
        QTest::newRow("MG") << QStringLiteral("MG") << QStringLiteral("MG");
    }
    void estadoEmBrancoMantemOAnterior() {
        QFETCH(QString, uf);
        QFETCH(QString, esperado);
        // The previous state is set before the load. The blank rows must leave "SP" in place,
        // while the "MG" row shows that a filled column does replace it.
        componentes_.ACBrNFe1.UF = QStringLiteral("SP");
        insere(QStringLiteral("webservice_uf"), QStringLiteral(":u"), {{QStringLiteral("u"), uf}});
        carrega();
        QCOMPARE(componentes_.ACBrNFe1.UF, esperado);
    }

    // Every stored layout version, the retired ones included, builds on 4.00 with TLS 1.2.
    void todaVersaoDaLayout400_data() {
        QTest::addColumn<QString>("versao");
        // The empty version gets the row name "vazia", so that a failure in it can be told from
        // the others. "9.99" stands for a version no branch would expect.
        for (const char* v : {"2.00", "3.00", "3.10", "4.00", "", "9.99"})
            QTest::newRow(*v ? v : "vazia") << QString::fromLatin1(v);
    }
    void todaVersaoDaLayout400() {
        QFETCH(QString, versao);
        insere(QStringLiteral("webservice_versao"), QStringLiteral(":v"), {{QStringLiteral("v"), versao}});
        // Both fields start at values the test does not accept, so it passes only if the load
        // itself writes 4.00 and turns TLS 1.2 on.
        componentes_.ACBrNFe1.VersaoLayout = QStringLiteral("3.10");
        componentes_.ACBrNFe1.Tls12 = false;
        carrega();
        QCOMPARE(componentes_.ACBrNFe1.VersaoLayout, QStringLiteral("4.00"));
        QVERIFY(componentes_.ACBrNFe1.Tls12);
    }

    // The box "Salvar Arquivos de Envio e Resposta" ticked stores 0; environments are
    // homologation when not 0.
    void chavesDaLinha_data() {
        QTest::addColumn<QString>("salvar");
        QTest::addColumn<QString>("ambiente");
        QTest::addColumn<bool>("salva");
        QTest::addColumn<bool>("homologacao");
        QTest::newRow("marcado, producao") << QStringLiteral("0") << QStringLiteral("0") << true << false;
        QTest::newRow("desmarcado, homologacao")
            << QStringLiteral("1") << QStringLiteral("1") << false << true;
        // A null box counts as not ticked, since only a stored 0 saves the files. Environment 2
        // shows that homologation is decided by "not 0" and not by "equal to 1".
        QTest::newRow("nulo") << QString() << QStringLiteral("2") << false << true;
    }
    void chavesDaLinha() {
        QFETCH(QString, salvar);
        QFETCH(QString, ambiente);
        QFETCH(bool, salva);
        QFETCH(bool, homologacao);
        // The data rows carry text, so the statement casts it to integer, and nullif turns the
        // empty text into a real NULL. The same :a feeds both environment columns, which is why
        // NF-e and CT-e are expected to agree.
        insere(QStringLiteral("geral_salvar, webservice_ambiente, cte_ambiente"),
               QStringLiteral("cast(nullif(:s, '') as integer), cast(:a as integer), cast(:a as integer)"),
               {{QStringLiteral("s"), salvar}, {QStringLiteral("a"), ambiente}});
        carrega();
        QCOMPARE(componentes_.ACBrNFe1.SalvarArquivos, salva);
        const auto esperado = homologacao ? TAmbienteFiscal::Homologacao : TAmbienteFiscal::Producao;
        QVERIFY(componentes_.ACBrNFe1.Ambiente == esperado);
        QVERIFY(componentes_.ACBrCTe1.Ambiente == esperado);
    }

    void danfe() {
        insere(QStringLiteral("danfe_tamanho_fonte, danfe_mostrar_preview, danfe_impressora_padrao"),
               QStringLiteral("8, 'S', 'Laser'"));
        carrega();
        const auto& d = componentes_.ACBrNFeDANFeRL1;
        // One stored font size feeds both the company name and the remaining fields.
        QCOMPARE(d.TamanhoFonteRazaoSocial, QStringLiteral("8"));
        QCOMPARE(d.TamanhoFonteDemaisCampos, QStringLiteral("8"));
        QVERIFY(d.MostrarPreview);
        QCOMPARE(d.Impressora, QStringLiteral("Laser"));
    }

    // The mailer gets the password itself: a protected value opened with this installation's
    // key, a value an older installation kept in clear as it is, and nothing for a value that
    // does not open here.
    void senhaDoEmail_data() {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("esperada");
        // "PROTEGE" is a marker that the test replaces with a protected value. Qt Test calls the
        // data function before init, and init is what sets the key file path for each row, so the
        // protection has to wait for the test body.
        QTest::newRow("protegida") << QStringLiteral("PROTEGE") << QStringLiteral("s3nh@ do mail");
        QTest::newRow("em claro") << QStringLiteral("antiga123") << QStringLiteral("antiga123");
        QTest::newRow("de outra chave")
            << QStringLiteral("tvs1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA") << QString();
    }
    void senhaDoEmail() {
        QFETCH(QString, guardada);
        QFETCH(QString, esperada);
        if (guardada == QLatin1String("PROTEGE"))
            guardada = ProtegeSegredo(esperada);
        insere(QStringLiteral("email_host, email_port, email_user, email_pass, email_ssl"),
               QStringLiteral("'smtp.loja', '587', 'nfe@loja', :p, 0"), {{QStringLiteral("p"), guardada}});
        carrega();
        const auto& m = componentes_.ACBrMail1;
        QCOMPARE(m.Password, esperada);
        QCOMPARE(m.Host, QStringLiteral("smtp.loja"));
        QCOMPARE(m.Port, QStringLiteral("587"));
        QCOMPARE(m.Username, QStringLiteral("nfe@loja"));
        // The sender address is the mail user; no separate column is filled for it.
        QCOMPARE(m.From, QStringLiteral("nfe@loja"));
        // A stored 0 in email_ssl turns on both SSL and TLS, the same inverted meaning that
        // geral_salvar has.
        QVERIFY(m.SetSSL && m.SetTLS && !m.ReadingConfirmation && !m.UseThread);
    }
};

// Runs on a core application without windows, so the load's warning has to be answered by
// ScriptedPrompts.
QTEST_GUILESS_MAIN(TstCarregaParametrosNota)
#include "tst_carregaparametrosnota.moc"
