/*
 * Opens the real main window on a test database and checks what its constructor, its timers, its
 * store selector and its closing do. init() brings the schema to the shape the window reads,
 * empties the settings tables and fixes station, folder and clock; a test then inserts its rows,
 * scripts the prompts and opens the window. That order matters, because the constructor reads
 * rows, environment and clock, and may already show a box. Later steps work on the open window,
 * often calling its handlers directly instead of waiting for real timers. A few tests need no
 * window and call the station copy or the static helpers on their own.
 */
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_sql.h"
#include "shell/uFrmMenu.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
// The tables and columns the main window reads, as the schema gives them.
const char* const kEsquema = R"(
create table parametros_venda (estacao integer primary key, incluir_mecanico char(1) default 'N',
  mensagem3 varchar(48), valor_juros numeric(14,2));
create table parametros_produtos (estacao integer primary key, ajustar_margem_valor varchar(1));
create table parametros_condicional (estacao integer primary key, dias integer);
create table parametros_nota (estacao integer not null, certificado_caminho varchar(200),
  emitente_nomefantasia varchar(60), emitente_cnpj varchar(20), emitente_ie varchar(20),
  emitente_logradouro varchar(60), emitente_numero varchar(10), emitente_bairro varchar(40),
  emitente_cidade varchar(40), emitente_uf varchar(2), emitente_telefone varchar(20),
  geral_logomarca varchar(200), imagem_marcadagua varchar(200), exportadados_servidor varchar(100),
  autologin boolean, autologin_userlogin varchar(30), autologin_usersenha varchar(200), permissao_menu varchar(1),
  geral_pathsalvar varchar(200), geral_pathnfe varchar(200), geral_pathschema varchar(200),
  email_host varchar(60), email_ssl integer, loja integer default 1, primary key (estacao, loja));
create table parametros_orcamento (estacao integer primary key, validade integer);
create table parametros_os (estacao integer primary key, observacao varchar(100));
create table parametros_agenda (estacao integer primary key, minutos integer);
create table parametros_backup (estacao integer primary key, caminho_papel_de_parede varchar(200));
create table parametros_balanca (estacao integer primary key, porta varchar(10));
create table parametros_boleto (estacao integer primary key, banco varchar(10));
create table parametros_caixa (estacao integer primary key, tipo_rec_parc integer, juros_mensal numeric(14,2));
create table parametros_cartao (estacao integer primary key, taxa numeric(6,2));
create table parametros_gerais_movimento (estacao integer primary key, modo_arredondamento varchar(1));
create table parametros_sms (estacao integer primary key, usuario varchar(30));
create table parametros_spc (estacao integer primary key, senha varchar(30));
create table caixa (numero serial primary key, data date, estacao integer not null default 1,
  turno integer not null default 1, fechado char(1));
create table configmodulos (loja integer default 1 primary key, tipo integer default 1);
create table cores (codigo integer primary key, descricao varchar(30));
create table tamanhos (codigo integer primary key, descricao varchar(30));
)";

// Brings the test's database to the shape above: a missing table is created, a missing column is
// added, and the fiscal settings are keyed by station and store. On a database the upgrade brought
// fully up to date this changes nothing.
void CompletaEsquema(db::Connection& c) {
    // The reference tables go into a scratch schema, so that the catalogue can compare them with
    // the real ones in public. search_path belongs to the connection: left on forma, the
    // unqualified table names in the tests would refer to the scratch tables.
    ExecuteSQL(QStringLiteral("create schema forma; set search_path = forma;\n") +
                   QString::fromUtf8(kEsquema) + QStringLiteral("\nset search_path = public;"),
               c);
    // Lists each column that forma has and public lacks. tipo is ready to paste into DDL:
    // format_type keeps the length, so varchar(48) comes back as character varying(48), and a
    // default is appended when there is one. The ordering adds the columns of a table in their
    // declared order.
    const auto faltam = c.exec(QStringLiteral(
        "select f.table_name::text, f.column_name::text, "
        "       format_type(a.atttypid, a.atttypmod) || coalesce(' default ' || f.column_default, '') as "
        "tipo, "
        "       exists (select 1 from information_schema.tables t where t.table_schema = 'public' "
        "               and t.table_name = f.table_name) as tabela_existe "
        "from information_schema.columns f "
        "join pg_attribute a on a.attrelid = ('forma.' || f.table_name)::regclass and a.attname = "
        "f.column_name "
        "where f.table_schema = 'forma' and not exists (select 1 from information_schema.columns p "
        "      where p.table_schema = 'public' and p.table_name = f.table_name and p.column_name = "
        "f.column_name) "
        "order by f.table_name, f.ordinal_position"));
    for (int i = 0; i < faltam.rows(); ++i) {
        const QString tabela = faltam.text(i, 0);
        if (faltam.flag(i, 3).value_or(false))
            c.exec(QStringLiteral("alter table %1 add column %2 %3")
                       .arg(db::identifier(tabela), db::identifier(faltam.text(i, 1)), faltam.text(i, 2)));
        else
            c.exec(
                QStringLiteral("create table %1 (like forma.%1 including all)").arg(db::identifier(tabela)));
    }
    // conkey holds the key's columns, so its length tells a key on estacao alone (1) from one on
    // estacao and loja (2).
    const auto chave = c.exec(
        QStringLiteral("select con.conname::text, array_length(con.conkey, 1) from pg_constraint con "
                       "where con.conrelid = 'public.parametros_nota'::regclass and con.contype = 'p'"));
    // A key on the station alone would reject the second store that
    // variasLojasMostramOSeletorETrocamALoja inserts for station 1. Dropping and adding in one
    // statement leaves no moment without a key; a key that already has two columns is left as it
    // is.
    if (!chave.isEmpty() && chave.integer(0, 1) == 1)
        c.exec(
            QStringLiteral("alter table parametros_nota drop constraint %1, add primary key (estacao, loja)")
                .arg(db::identifier(chave.text(0, 0))));
    // Removed so that a later run on the same database can create the schema again.
    c.exec(QStringLiteral("drop schema forma cascade"));
}

// Reads the first cell as a number. A null gives -1, which cannot be mistaken for a count of 0.
int contar(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    return int(c.exec(sql, p).integer(0, 0).value_or(-1));
}
} // namespace

// Each test starts from empty settings tables and adds just the rows its case needs, mostly
// through loja(). A test that installs a backup hook in TFrmMenu::Extensoes() has to clear it
// again, since the hooks are static and outlive the window.
class TstFrmMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb and replaced in init(); the windows work on this same connection.
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;

    // Inserts one store of one station. Address, state registration and phone are constants that
    // umaLojaEscondeOSeletor compares, so change them together. The certificate is filled in so
    // that a copy for a new station can be seen to leave it out; postal code and e-mail host are
    // not set.
    void loja(int estacao, int loja, const QString& nome, const QString& cnpj) {
        c->exec(QStringLiteral(
                    "insert into parametros_nota (estacao, loja, emitente_nomefantasia, emitente_cnpj, "
                    "emitente_ie, emitente_logradouro, emitente_numero, emitente_bairro, emitente_cidade, "
                    "emitente_uf, emitente_telefone, certificado_caminho) values (:e, :l, :n, :c, '123', "
                    "'Rua das Flores', '10', 'Centro', 'Lavras', 'MG', '3532221111', 'cert.pfx')"),
                {{QStringLiteral("e"), estacao},
                 {QStringLiteral("l"), loja},
                 {QStringLiteral("n"), nome},
                 {QStringLiteral("c"), cnpj}});
    }
    // The constructor loads the settings and shows the window by itself, so rows, ESTACAO and
    // clock must be ready before this call. Deleting on close is switched off because the
    // unique_ptr owns the window and tests go on using it after close().
    std::unique_ptr<TFrmMenu> abre() {
        auto f = std::make_unique<TFrmMenu>(*c, TFrmMenu::Opcoes{pasta->path(), {QStringLiteral("tulvar")}});
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        return f;
    }

private Q_SLOTS:
    // Runs before every test and data row. The settings tables are emptied so that the rows the
    // window creates by itself can be counted, and ESTACAO returns to 1 because some tests set it
    // to " 4 " or "2a".
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        CompletaEsquema(*c);
        // The list comes from the code under test, so a settings table added there is emptied here
        // as well.
        for (const QString& t : TabelasParametrosEstacao())
            c->exec(QStringLiteral("delete from ") + db::identifier(t));
        // These four are not station settings, but the window or the cash register check reads
        // them.
        for (const char* t : {"caixa", "configmodulos", "cores", "tamanhos"})
            c->exec(QStringLiteral("delete from ") + db::identifier(QLatin1String(t)));
        pasta = std::make_unique<QTemporaryDir>();
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(pasta->filePath(QStringLiteral("environment"))));
        qputenv("ESTACAO", "1");
        // A Thursday: the update check stays quiet.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0)));
    }
    // The test's windows are locals and already gone, so the connection they used can be closed
    // last.
    void cleanup() {
        Clock::release();
        pasta.reset();
        tdb.reset();
    }

    // With a single store the selector stays hidden and the store's row fills the company data.
    // The second half opens a window again on the same database to show that rows created at
    // opening are not created twice.
    void umaLojaEscondeOSeletor() {
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("11222333000181"));
        ScriptedPrompts prompts;
        auto f = abre();
        CONFERE(prompts);
        QVERIFY(f->ErroCriacao().isEmpty());
        QVERIFY(f->isVisible());
        QVERIFY(f->windowTitle().startsWith(QStringLiteral("Tulvar - Versão: ")));
        // isVisibleTo asks whether the selector would show inside its window, whatever the state
        // of the window on the screen.
        QVERIFY(!f->seleciona_empresa()->isVisibleTo(f.get()));
        QCOMPARE(f->RetornaEmpresaSelecionada(), 1);
        QCOMPARE(f->nParametrosEstacao, QStringLiteral("1"));
        QCOMPARE(f->ConfigSistema.NomeEmpresa, QStringLiteral("Mercado Sol"));
        const auto& d = f->ConfigSistema.DadosAdicionais;
        // Street and number are joined by a comma without a space.
        QCOMPARE(d.EndEmpresa, QStringLiteral("Rua das Flores,10"));
        QCOMPARE(d.CgcEmpresa, QStringLiteral("11222333000181"));
        QCOMPARE(d.IeEmpresa, QStringLiteral("123"));
        QCOMPARE(d.BairroEmpresa, QStringLiteral("Centro"));
        QCOMPARE(d.CidadeEmpresa, QStringLiteral("Lavras"));
        QCOMPARE(d.EstadoEmpresa, QStringLiteral("MG"));
        QCOMPARE(d.TelefoneEmpresa, QStringLiteral("3532221111"));
        // loja() sets no postal code, and a missing value must come out as an empty text.
        QVERIFY(d.CepEmpresa.isEmpty());
        // the business type row of the store appears once, the colour and size rows with code 0 once
        QCOMPARE(f->ConfiguracoesSistema.integer(QStringLiteral("tipo")), std::optional<qint64>(1));
        QCOMPARE(f->ParametrosVenda.isOpen(), true);
        QCOMPARE(f->parametros_backup.isOpen(), true);
        // The first window is destroyed before the second is created, so the two do not overlap.
        f.reset();
        auto g = abre();
        QVERIFY(g->ErroCriacao().isEmpty());
        // init() emptied these tables, so the single row was inserted by the first window and
        // found by the second.
        QCOMPARE(contar(*c, QStringLiteral("select count(*) from configmodulos")), 1);
        QCOMPARE(contar(*c, QStringLiteral("select count(*) from cores where codigo = 0")), 1);
        QCOMPARE(contar(*c, QStringLiteral("select count(*) from tamanhos where codigo = 0")), 1);
        // the default folders were written into the row and created
        QVERIFY(QDir(pasta->filePath(QStringLiteral("Arquivos/Transmitidas"))).exists());
        // The log folder is expected in lower case and the folder for sent notes with a capital A;
        // on a file system that tells case apart, these are two different folders.
        QCOMPARE(g->ParametrosNFE.text(QStringLiteral("geral_pathsalvar")),
                 pasta->filePath(QStringLiteral("arquivos/logs")));
        QCOMPARE(g->Componentes.ACBrNFe1.PathNFe, pasta->filePath(QStringLiteral("Arquivos/Transmitidas")));
    }

    // Station 4 has no rows at first, while station 1 has stores 1 and 2. Opening must copy what
    // the station lacks, show the selector, and let a change of store reload the company data.
    void variasLojasMostramOSeletorETrocamALoja() {
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("11222333000181"));
        loja(1, 2, QStringLiteral("Mercado Lua"), QStringLiteral("44555666000199"));
        // The spaces are on purpose: the value is trimmed to "4" before it is used as a station.
        qputenv("ESTACAO", " 4 ");
        ScriptedPrompts prompts;
        auto f = abre();
        CONFERE(prompts);
        QVERIFY(f->ErroCriacao().isEmpty());
        QCOMPARE(f->nParametrosEstacao, QStringLiteral("4"));
        QVERIFY(f->seleciona_empresa()->isVisibleTo(f.get()));
        // The selector takes the place of the panel with the company name, so the panel must be
        // hidden while the selector shows.
        QVERIFY(!f->Painel(0)->isVisibleTo(f.get()));
        QCOMPARE(f->seleciona_empresa()->count(), 2);
        QCOMPARE(f->RetornaEmpresaSelecionada(), 1);
        QCOMPARE(f->ConfigSistema.NomeEmpresa, QStringLiteral("Mercado Sol"));
        // the new station's row of store 1 was copied, its certificate left out
        const auto r =
            c->exec(QStringLiteral("select emitente_nomefantasia, certificado_caminho from parametros_nota "
                                   "where estacao = 4 and loja = 1"));
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, 0), QStringLiteral("Mercado Sol"));
        // Station 1 has 'cert.pfx' in this column, so the null proves that the copy cleared it.
        QVERIFY(r.isNull(0, 1));

        // An open child window stands for work on the old store; changing the store must close it.
        // The QPointer turns null once it is really deleted.
        auto* filha = f->AreaMDI()->addSubWindow(new QLabel(QStringLiteral("filha")));
        filha->setAttribute(Qt::WA_DeleteOnClose);
        filha->show();
        QPointer<QMdiSubWindow> vigia(filha);
        // Setting the index from code does not emit activated(), which Qt reserves for a choice
        // made by the user, so the signal is emitted by hand.
        f->seleciona_empresa()->setCurrentIndex(1);
        Q_EMIT f->seleciona_empresa()->activated(1);
        // Closing only schedules the deletion, and no event loop runs here, so the pending
        // deletion is delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(vigia.isNull());
        QCOMPARE(f->RetornaEmpresaSelecionada(), 2);
        QCOMPARE(f->ConfigSistema.NomeEmpresa, QStringLiteral("Mercado Lua"));
        QCOMPARE(f->ConfigSistema.DadosAdicionais.CgcEmpresa, QStringLiteral("44555666000199"));
        // The settings now belong to station 4 and store 2, although the test inserted store 2 for
        // station 1 alone.
        QCOMPARE(f->ParametrosNFE.integer(QStringLiteral("loja")), std::optional<qint64>(2));
        QCOMPARE(f->ParametrosNFE.integer(QStringLiteral("estacao")), std::optional<qint64>(4));
        // the business type stays on the store chosen at creation
        QCOMPARE(f->ConfiguracoesSistema.integer(QStringLiteral("loja")), std::optional<qint64>(1));
        QVERIFY(prompts.verify());
    }

    // Both rows use store number 1 and the same CNPJ on two stations. Only the trade name differs
    // between the cases, and that is enough to count as a second company.
    void lojasContadasPorEmitente_data() {
        QTest::addColumn<QString>("nome2");
        QTest::addColumn<bool>("seletor");
        QTest::newRow("mesmo emitente em duas estacoes") << QStringLiteral("Mercado Sol") << false;
        QTest::newRow("nome fantasia diferente") << QStringLiteral("Mercado Sol Filial") << true;
    }
    void lojasContadasPorEmitente() {
        QFETCH(QString, nome2);
        QFETCH(bool, seletor);
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("11222333000181"));
        loja(2, 1, nome2, QStringLiteral("11222333000181"));
        ScriptedPrompts prompts;
        auto f = abre();
        QCOMPARE(f->seleciona_empresa()->isVisibleTo(f.get()), seletor);
        // Two rows with the same issuer collapse into one entry; with "Mercado Sol Filial" there
        // are two, and the selector appears.
        QCOMPARE(f->Empresas().size(), seletor ? 2 : 1);
        QCOMPARE(f->RetornaEmpresaSelecionada(), 1);
        // The settings opened are those of the window's own station, not the row of station 2.
        QCOMPARE(f->ParametrosNFE.integer(QStringLiteral("estacao")), std::optional<qint64>(1));
        QVERIFY(prompts.verify());
    }

    void semParametrosNotaMostraOSeletorComLoja1() {
        ScriptedPrompts prompts;
        auto f = abre();
        CONFERE(prompts);
        // the first listing found no store, chose store 1 and gave the station a row of it; the
        // second listing then finds that one store and hides the selector
        QVERIFY(!f->seleciona_empresa()->isVisibleTo(f.get()));
        QCOMPARE(f->RetornaEmpresaSelecionada(), 1);
        QCOMPARE(f->ParametrosNFE.rows(), 1);
        QCOMPARE(
            contar(*c, QStringLiteral("select count(*) from parametros_nota where estacao = 1 and loja = 1")),
            1);
        // The row was created without a source to copy from, so it has no company name.
        QVERIFY(f->ConfigSistema.NomeEmpresa.isEmpty());
    }

    // Calls the copy directly, without a window. It checks three rules: a row that station 4
    // already has is kept, a missing row is copied from station 1 with all its columns, and a
    // table without a row for station 1 still gets one.
    void replicaParametrosCopiaDaEstacao1() {
        // station 1 has a row in every table but parametros_spc; station 4 already has its sale settings
        const struct {
            const char* tabela;
            const char* coluna;
            // Written as the database prints it, because it is compared as text: numeric(14,2)
            // gives "2.50", so "2.5" here would fail.
            const char* valor;
        } linhas[] = {{"parametros_venda", "mensagem3", "Volte sempre"},
                      {"parametros_produtos", "ajustar_margem_valor", "2"},
                      {"parametros_condicional", "dias", "7"},
                      {"parametros_nota", "emitente_nomefantasia", "Mercado Sol"},
                      {"parametros_orcamento", "validade", "15"},
                      {"parametros_os", "observacao", "Garantia 90 dias"},
                      {"parametros_agenda", "minutos", "30"},
                      {"parametros_backup", "caminho_papel_de_parede", "/img/fundo.png"},
                      {"parametros_balanca", "porta", "COM2"},
                      {"parametros_boleto", "banco", "001"},
                      {"parametros_caixa", "juros_mensal", "2.50"},
                      {"parametros_cartao", "taxa", "3.99"},
                      {"parametros_gerais_movimento", "modo_arredondamento", "A"},
                      {"parametros_sms", "usuario", "loja1"}};
        for (const auto& l : linhas)
            c->exec(
                QStringLiteral("insert into %1 (estacao, %2) values (1, :v)")
                    .arg(db::identifier(QLatin1String(l.tabela)), db::identifier(QLatin1String(l.coluna))),
                {{QStringLiteral("v"), QString::fromUtf8(l.valor)}});
        // Its text differs from station 1's "Volte sempre", so an overwritten row would be
        // noticed.
        c->exec(
            QStringLiteral("insert into parametros_venda (estacao, mensagem3) values (4, 'Da estacao 4')"));
        ReplicaParametrosEstacao(*c, QStringLiteral("4"));
        for (const auto& l : linhas) {
            const auto r = c->exec(
                QStringLiteral("select %2::text from %1 where estacao = 4")
                    .arg(db::identifier(QLatin1String(l.tabela)), db::identifier(QLatin1String(l.coluna))));
            QCOMPARE(r.rows(), 1);
            // For parametros_venda the station's own text is expected; for the other tables, the
            // value of station 1.
            const QString esperado = QLatin1String(l.tabela) == QLatin1String("parametros_venda")
                                         ? QStringLiteral("Da estacao 4")
                                         : QString::fromUtf8(l.valor);
            QCOMPARE(r.text(0, 0), esperado);
        }
        // every column came over, not only the one set here
        for (const auto& l : linhas) {
            // This row was not copied, so comparing it with station 1 would fail by design.
            if (QLatin1String(l.tabela) == QLatin1String("parametros_venda"))
                continue;
            // Turning both rows into JSON without estacao compares all remaining columns at once,
            // including those added later. parametros_nota passes too, because station 1 has no
            // certificate in this test and there is nothing for the copy to leave out.
            const auto igual =
                c->exec(QStringLiteral("select (to_jsonb(a) - 'estacao') = (to_jsonb(b) - 'estacao') "
                                       "from %1 a, %1 b where a.estacao = 4 and b.estacao = 1")
                            .arg(db::identifier(QLatin1String(l.tabela))));
            QVERIFY2(igual.flag(0, 0).value_or(false), l.tabela);
        }
        // Station 1 has no row here, so the new one holds just the station and the column
        // defaults.
        const auto spc = c->exec(QStringLiteral("select * from parametros_spc where estacao = 4"));
        QCOMPARE(spc.rows(), 1);
        QVERIFY(spc.isNull(0, QStringLiteral("senha")));
        // the copy never touches the rows that were there
        QCOMPARE(contar(*c, QStringLiteral("select count(*) from parametros_nota")), 2);
        QCOMPARE(
            c->exec(QStringLiteral("select mensagem3 from parametros_venda where estacao = 1")).text(0, 0),
            QStringLiteral("Volte sempre"));
        // a second run finds every row present
        ReplicaParametrosEstacao(*c, QStringLiteral("4"));
        // Exactly one row per table: a second call must neither insert a duplicate nor fail on the
        // key.
        for (const QString& t : TabelasParametrosEstacao())
            QCOMPARE(
                contar(*c,
                       QStringLiteral("select count(*) from %1 where estacao = 4").arg(db::identifier(t))),
                1);
    }

    // Checks the status bar's texts before and after login, and the shift number read at opening.
    void painelUsuarioETextosDaBarra() {
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("11222333000181"));
        // For station 1 on 5 March there are shifts 1 and 2, closed, and 3, open, so the shift is
        // 3. Shift 5 belongs to station 2 and shift 7 to the day before; taking either would show
        // a missing filter.
        c->exec(QStringLiteral(
            "insert into caixa (data, estacao, turno, fechado) values ('2026-03-05', 1, 1, 'S'), "
            "('2026-03-05', 1, 2, 'S'), ('2026-03-05', 2, 5, 'S'), ('2026-03-05', 1, 3, 'N'), "
            "('2026-03-04', 1, 7, 'S')"));
        ScriptedPrompts prompts;
        auto f = abre();
        QCOMPARE(f->turno, 3);
        // Before a login the panels show their plain captions, while date and time already follow
        // the fixed clock.
        QCOMPARE(f->Painel(0)->text(), QStringLiteral("Nome Da Empresa"));
        QCOMPARE(f->Painel(1)->text(), QStringLiteral("Usuário"));
        QCOMPARE(f->Painel(4)->text(), QStringLiteral("Modo"));
        QCOMPARE(f->Painel(2)->text(), QStringLiteral("5 de Março de 2026"));
        QCOMPARE(f->Painel(3)->text(), QStringLiteral("10:00:00"));
        f->UserControlLoginSucess(QStringLiteral("MARIA"));
        // "Caixa" is the station number and "Turno" the shift found above.
        QCOMPARE(f->Painel(1)->text(), QStringLiteral("Usuário: MARIA Caixa: 1 Turno: 3"));
        // Pairs each mode with its exact panel text; a new mode needs a pair here to be covered.
        const QList<QPair<TModoFiscal, QString>> modos = {
            {TModoFiscal::NFCe, QStringLiteral("Modo: NFCe")},
            {TModoFiscal::SAT, QStringLiteral("Modo: SAT")},
            {TModoFiscal::SATSemComunicacao, QStringLiteral("Modo: SAT SEM COMUNICAÇÃO")},
            {TModoFiscal::ECF, QStringLiteral("Modo: ECF")},
            {TModoFiscal::ECFIndefinido, QStringLiteral("Modo: ? ECF ?")},
            {TModoFiscal::Normal, QStringLiteral("Modo: Normal")}};
        for (const auto& m : modos) {
            f->EscreveModo(m.first);
            QCOMPARE(f->Painel(4)->text(), m.second);
        }
        QVERIFY(prompts.verify());
    }

    // The product check must start at the first tick past noon, once a day, and only while
    // conferirProdutos is set.
    void conferenciaDoMeioDiaUmaVezPorDia() {
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("1"));
        ScriptedPrompts prompts;
        auto f = abre();
        f->conferirProdutos = true;
        const QDate dia(2026, 3, 5);
        // Moves the fixed clock and calls the timer's handler directly, so the test does not
        // depend on real seconds passing.
        auto tick = [&](QTime t) {
            Clock::setFixed(QDateTime(dia, t));
            f->TimerDataHoraTimer();
        };
        tick(QTime(11, 59, 59));
        QVERIFY(!f->TimerConfereProdutos()->isActive());
        tick(QTime(12, 0, 1)); // the tick skipped 12:00:00 itself
        QVERIFY(f->TimerConfereProdutos()->isActive());
        // Stopped by hand so that the next tick shows whether the handler would start it a second
        // time on the same day.
        f->TimerConfereProdutos()->stop();
        tick(QTime(12, 0, 2));
        QVERIFY(!f->TimerConfereProdutos()->isActive());
        f->conferirProdutos = false;
        // A morning tick on the next day comes first, so that the following one passes noon again;
        // what keeps the check from starting is then the cleared flag and not the one run per day.
        Clock::setFixed(QDateTime(dia.addDays(1), QTime(11, 0, 0)));
        f->TimerDataHoraTimer();
        Clock::setFixed(QDateTime(dia.addDays(1), QTime(12, 0, 0)));
        f->TimerDataHoraTimer();
        QVERIFY(!f->TimerConfereProdutos()->isActive()); // not armed
    }

    // A failing step in the constructor must be reported in a box and end the remaining steps,
    // while the window still opens with what was loaded before.
    void passoQueFalhaMostraOErroEAJanelaAbre() {
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("1"));
        c->exec(QStringLiteral("drop table cores cascade"));
        ScriptedPrompts prompts;
        // Just the table's name is required, since the rest of the text comes from the database
        // server.
        prompts.expectContaining(QStringLiteral("cores"));
        auto f = abre();
        CONFERE(prompts);
        QCOMPARE(prompts.shown().at(0).caption, QStringLiteral("Erro"));
        QVERIFY(f->isVisible());
        QCOMPARE(f->ConfigSistema.NomeEmpresa, QStringLiteral("Mercado Sol")); // steps before it ran
        QVERIFY(!f->parametros_backup.isOpen());                               // the ones after it did not
        QVERIFY(!f->ParametrosVenda.isOpen());
    }

    // "2a" must be rejected as a whole and not read as 2. The error comes before any row is
    // created for a station, so parametros_venda stays empty.
    void estacaoQueNaoEhNumero() {
        qputenv("ESTACAO", "2a");
        ScriptedPrompts prompts;
        prompts.expectContaining(QStringLiteral("não é um número inteiro"));
        auto f = abre();
        CONFERE(prompts);
        QVERIFY(f->isVisible());
        QVERIFY(!f->ParametrosNFE.isOpen());
        QCOMPARE(contar(*c, QStringLiteral("select count(*) from parametros_venda")), 0);
        // the window that opened this way still closes
        prompts.expect(QStringLiteral("Deseja Efetuar o Backup do Sistema Agora?"), PromptAnswer::No);
        QVERIFY(f->close());
        QVERIFY(prompts.verify());
    }

    // Closing with No must skip the backup, close the child windows, delete the converted logo and
    // clear the global window pointer.
    void fechamentoPerguntaOBackupEApagaOLogo() {
        const QString jpg = pasta->filePath(QStringLiteral("logo.jpg"));
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(jpg, "JPG"));
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("1"));
        // The logo exists, but the watermark points to a missing file. That must leave
        // Imagem_MarcaDagua empty without a box, because the script expects none.
        c->exec(QStringLiteral(
                    "update parametros_nota set geral_logomarca = :p, imagem_marcadagua = '/nao/existe.jpg'"),
                {{QStringLiteral("p"), jpg}});
        bool backup = false;
        // The hook is static and this lambda refers to a local variable, so it must be cleared
        // before the test ends.
        TFrmMenu::Extensoes().EfetuarBackup = [&backup](TFrmMenu&) { backup = true; };
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Deseja Efetuar o Backup do Sistema Agora?"), PromptAnswer::No);
        // Created without abre() so that the window keeps its habit of deleting itself on close.
        // The QPointer observes that; a unique_ptr would delete it a second time.
        QPointer<TFrmMenu> f = new TFrmMenu(*c, TFrmMenu::Opcoes{pasta->path(), {}});
        // The JPG was converted to a BMP in the window's folder; the width of 8 below confirms
        // that it is the same picture.
        QCOMPARE(f->Imagem, pasta->filePath(QStringLiteral("logo_pedido.bmp")));
        QVERIFY(QImage(f->Imagem, "BMP").width() == 8);
        QVERIFY(f->Imagem_MarcaDagua.isEmpty());
        // Copied now, because the window is gone when the file is looked for.
        const QString logo = f->Imagem;
        auto* filha = f->AreaMDI()->addSubWindow(new QLabel(QStringLiteral("filha")));
        QPointer<QMdiSubWindow> vigia(filha);
        filha->show();
        QVERIFY(f->close());
        // Window and child are deleted through deferred events, which have to be delivered here
        // before the pointers can turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(f.isNull());
        QVERIFY(vigia.isNull());
        QVERIFY(!QFile::exists(logo));
        QVERIFY(!backup);
        // The box must preselect No, so that pressing Enter by reflex starts no backup.
        QCOMPARE(prompts.shown().at(0).defaultButton, ui::PromptButton::No);
        CONFERE(prompts);
        QVERIFY(FrmMenu == nullptr);
        TFrmMenu::Extensoes().EfetuarBackup = nullptr;
    }

    // With exportadados_servidor filled in, closing makes the backup without a question; an
    // unexpected box would fail verify().
    void fechamentoComServidorCentralFazOBackupSemPerguntar() {
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("1"));
        c->exec(QStringLiteral("update parametros_nota set exportadados_servidor = '10.0.0.9'"));
        int backups = 0;
        TFrmMenu::Extensoes().EfetuarBackup = [&backups](TFrmMenu&) { ++backups; };
        ScriptedPrompts prompts;
        auto f = abre();
        QVERIFY(f->close());
        QCOMPARE(backups, 1);
        QVERIFY(prompts.verify());
        // after a restore the window closes without any step
        auto g = abre();
        g->PermiteFecharSemPerguntar = true;
        // A file stands in for the converted logo. It has to survive, which shows that the flag
        // skips the deletion of the logo as well as the question and the backup.
        QFile marca(pasta->filePath(QStringLiteral("logo_pedido.bmp")));
        QVERIFY(marca.open(QIODevice::WriteOnly));
        marca.close();
        g->Imagem = marca.fileName();
        QVERIFY(g->close());
        // Still 1 from the first window: the second one made no backup.
        QCOMPARE(backups, 1);
        QVERIFY(QFile::exists(marca.fileName()));
        TFrmMenu::Extensoes().EfetuarBackup = nullptr;
    }

    // An exception from the backup must not leave the close handler. Its text is shown behind a
    // fixed prefix, and close() returns false, so the user can try again.
    void falhaDoBackupMantemAJanelaAberta() {
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("1"));
        TFrmMenu::Extensoes().EfetuarBackup = [](TFrmMenu&) { throw std::runtime_error("disco cheio"); };
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Deseja Efetuar o Backup do Sistema Agora?"), PromptAnswer::Yes)
            .expect(QStringLiteral("Ocorreu um erro inesperado: disco cheio"));
        auto f = abre();
        QVERIFY(!f->close());
        QVERIFY(f->isVisible());
        QVERIFY(prompts.verify());
        TFrmMenu::Extensoes().EfetuarBackup = nullptr;
        // With this flag a later close asks nothing, and the script has no answer left for the
        // backup question.
        f->PermiteFecharSemPerguntar = true;
    }

    // The Wednesday replaces the Thursday of init() and has to be set before abre(), since the
    // check runs while the window is being opened. Without an address the check ends in this
    // message, and the window opens all the same.
    void verificacaoDeAtualizacaoNaQuartaSemEndereco() {
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("1"));
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(9, 0, 0))); // a Wednesday
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("URL do arquivo não informada nas propriedades do Componente"));
        auto f = abre();
        CONFERE(prompts);
        QVERIFY(QFile::exists(pasta->filePath(QStringLiteral("atualizacoes.ini"))));
        // once updated today, it does not check again
        IniFile ini(pasta->filePath(QStringLiteral("atualizacoes.ini")));
        // Loaded first so that the values the window wrote are kept when the file is saved.
        ini.load();
        // The date is written as day/month/year and equals the fixed clock's 4 March.
        ini.setValue(QStringLiteral("Atualizacao"), QStringLiteral("Data"), QStringLiteral("04/03/2026"));
        ini.save();
        TAtualizador a;
        // With false, a check already done today is skipped and gives false. With true, the stored
        // date is passed over and the result is true.
        QVERIFY(!a.Execute(false, pasta->path()));
        QVERIFY(a.Execute(true, pasta->path()));
    }

    // The first argument says what is wanted: true needs a register that is not open yet, false
    // needs an open one. With no row the first passes and the second shows its box; with an open
    // row it is the other way round.
    void caixaDaEstacao() {
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("1"));
        ScriptedPrompts prompts;
        auto f = abre();
        QVERIFY(StatusCaixaOk(true, false, f->turno));
        prompts.expect(QStringLiteral("Caixa Não Esta Aberto!"));
        QVERIFY(!StatusCaixaOk(false, false, f->turno));
        c->exec(QStringLiteral(
            "insert into caixa (data, estacao, turno, fechado) values (current_date, 1, 1, 'N')"));
        // The row was dated with the server's current_date, so the fixed clock has to move from
        // March 2026 to the real day for the row to count as today's.
        Clock::setFixed(QDateTime(QDate::currentDate(), QTime(10, 0)));
        QVERIFY(StatusCaixaOk(false, true, 1));
        prompts.expect(QStringLiteral("Caixa Já Esta Aberto!"));
        QVERIFY(!StatusCaixaOk(true, false, 1));
        QVERIFY(prompts.verify());
    }

    void mecanicoPermissaoEAutoLogin_data() {
        QTest::addColumn<QVariant>("incluirMecanico");
        QTest::addColumn<bool>("mostra");
        QTest::addColumn<QVariant>("permissao");
        QTest::addColumn<bool>("oculta");
        QTest::addColumn<bool>("autologin");
        QTest::newRow("N esconde, I oculta")
            << QVariant(QStringLiteral("N")) << false << QVariant(QStringLiteral("I")) << true << true;
        QTest::newRow("S mostra") << QVariant(QStringLiteral("S")) << true << QVariant(QStringLiteral("D"))
                                  << false << false;
        QTest::newRow("nulo mostra") << QVariant() << true << QVariant() << false << false;
    }
    void mecanicoPermissaoEAutoLogin() {
        QFETCH(QVariant, incluirMecanico);
        QFETCH(bool, mostra);
        QFETCH(QVariant, permissao);
        QFETCH(bool, oculta);
        QFETCH(bool, autologin);
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("1"));
        // The login name is stored in every case, so an empty AutoLoginUsuario shows that it is
        // taken over just when autologin is true.
        c->exec(QStringLiteral("update parametros_nota set permissao_menu = :p, autologin = :a, "
                               "autologin_userlogin = 'CAIXA1', autologin_usersenha = 'guardada'"),
                {{QStringLiteral("p"), permissao}, {QStringLiteral("a"), autologin}});
        // A null is inserted explicitly. Leaving the column out would store its default 'N', and
        // the null case would turn into the hidden one.
        c->exec(QStringLiteral("insert into parametros_venda (estacao, incluir_mecanico) values (1, :m)"),
                {{QStringLiteral("m"), incluirMecanico}});
        // the two items of the menu tree follow the sale settings
        ScriptedPrompts prompts;
        auto f = abre();
        QVERIFY(f->ErroCriacao().isEmpty());
        // The actions are looked up by object name, so these spellings must match the names in the
        // menu tree.
        for (const char* nome : {"Mecanico1", "RelatrioVendaMecnico"})
            QCOMPARE(f->findChild<QAction*>(QLatin1String(nome))->isVisible(), mostra);
        QCOMPARE(f->OcultarItensSemPermissao, oculta);
        QCOMPARE(f->AutoLogin, autologin);
        QCOMPARE(f->AutoLoginUsuario, autologin ? QStringLiteral("CAIXA1") : QString());
    }

    // A left click on the background hides the phone balloon and opens no menu; the right button
    // opens the menu. The balloon is a plain label that the window recognises by its object name.
    void planoDeFundoClickEMenu() {
        loja(1, 1, QStringLiteral("Mercado Sol"), QStringLiteral("1"));
        ScriptedPrompts prompts;
        auto f = abre();
        f->PopupMenu1()->addAction(QStringLiteral("Alterar Plano de Fundo"));
        auto* balao = new QLabel(f.get());
        balao->setObjectName(QStringLiteral("balao_telefone"));
        balao->show();
        QTest::mouseClick(f->PlanoFundo(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!balao->isVisible());
        QVERIFY(!f->PopupMenu1()->isVisible());
        // A press without a release is enough: the menu opens as soon as the button goes down.
        QTest::mousePress(f->PlanoFundo(), Qt::RightButton, {}, QPoint(20, 20));
        QVERIFY(f->PopupMenu1()->isVisible());
        // A popup left open would keep grabbing the mouse.
        f->PopupMenu1()->hide();
        // The background has to fill the area behind the child windows exactly, or clicks near its
        // edge would miss it.
        QCOMPARE(f->PlanoFundo()->geometry(), f->AreaMDI()->viewport()->rect());
        // the check labels turn red under the mouse and black again when it leaves
        auto* rotulo = f->findChild<QLabel*>(QStringLiteral("cxLabel1"));
        QCOMPARE(rotulo->text(), QStringLiteral("Verificar Transferência"));
        // Sent straight to the label, so the result does not depend on where the real pointer is.
        QEvent entra(QEvent::Enter), sai(QEvent::Leave);
        QCoreApplication::sendEvent(rotulo, &entra);
        QVERIFY(rotulo->styleSheet().contains(QStringLiteral("red")));
        QCoreApplication::sendEvent(rotulo, &sai);
        QVERIFY(rotulo->styleSheet().contains(QStringLiteral("black")));
    }

    // ExtractInteger keeps the digits and drops the rest, so a formatted CNPJ becomes 14 digits,
    // leading zeros would survive as text, and a value without digits gives an empty string.
    void extractIntegerEPerguntaNao() {
        QCOMPARE(TFrmMenu::ExtractInteger(QStringLiteral("11.222.333/0001-81")),
                 QStringLiteral("11222333000181"));
        QCOMPARE(TFrmMenu::ExtractInteger(QStringLiteral("abc-./")), QString());
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Continuar?"), PromptAnswer::Yes)
            .expect(QStringLiteral("Continuar?"), PromptAnswer::No)
            .expect(QStringLiteral("Continuar?"), PromptAnswer::Escape);
        // Only No gives false. Escape gives true just like Yes, so a caller must not take true as
        // an explicit Yes.
        QVERIFY(TFrmMenu::perguntaNao(QStringLiteral("Continuar?")));
        QVERIFY(!TFrmMenu::perguntaNao(QStringLiteral("Continuar?")));
        QVERIFY(TFrmMenu::perguntaNao(QStringLiteral("Continuar?")));
        QCOMPARE(prompts.shown().at(0).caption, QStringLiteral("Pergunta"));
        QVERIFY(prompts.verify());
    }

    // The call must refuse names other than the program's own and return false, even for a process
    // that may well be running, such as a shell.
    void matarProcessoSoOProprio() {
        // another name: nothing is ended
        QVERIFY(!TFrmMenu::MatarProcesso(QStringLiteral("Tulvar.exe")));
        QVERIFY(!TFrmMenu::MatarProcesso(QStringLiteral("bash")));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file follows because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstFrmMenu)
#include "tst_frmmenu.moc"
