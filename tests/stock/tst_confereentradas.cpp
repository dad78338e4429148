/*
 * Takes a store's share of the head office's entries into the local inbox table confereentradas,
 * then confirms the rows into produtos or archives them; the uploaded days and the BD.ini login
 * are tested beside that. Before each test or data row, init builds a new store database and a new
 * head office holding stores 1 and 2. Tests put entries into matriz, call toma() and compare three
 * things: the returned counts, the inbox rows and the store's taken mark at the head office.
 * Confirming and archiving work on rows that a take has already put in the inbox.
 */
#include "platform/core/IniFile.h"
#include "platform/core/Segredo.h"
#include "shell/AcessoMatriz.h"
#include "stock/ConfereEntradas.h"
#include "tests/support/Literais.h"
#include "tests/support/MatrizTeste.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;
using test::LinhasConsulta;

namespace {
// init registers this number as store 1 and contexto() presents it, so a take resolves to store 1
// unless a test changes one side.
const char* const kCnpjLoja1 = "11222333000181";
const QDate kEmissao(2026, 3, 2);
// Later than kEmissao on purpose: the expected ultima_entrada of 2026-03-05 proves that the
// confirmation day is stored, not the entry's issue date.
const QDate kHoje(2026, 3, 5);
} // namespace

class TstConfereEntradas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<test::MatrizTeste> matriz;
    // Borrowed from tdb and set again by each init; it dangles once cleanup has reset tdb.
    db::Connection* c = nullptr;
    // A member, so a second toma() in the same test gets the same connection object as the first.
    // It outlives matriz unless cleanup closes it.
    db::Connection remota;
    // Lives as long as the test object, so the key file path set in initTestCase stays valid
    // through every test.
    QTemporaryDir pasta;

    // A context in which a take succeeds: an empty hostLocal counts as the server's own
    // workstation. The login is handed over as a callable holding its own copy, so changing
    // another TAcessoMatriz later has no effect until x.acesso is replaced too.
    TContextoMatriz contexto(const QString& hostLocal = QString()) {
        TContextoMatriz x;
        x.hostLocal = hostLocal;
        x.servidor = matriz->host();
        x.cnpjEmitente = S(kCnpjLoja1);
        x.cgcEmpresa = S(kCnpjLoja1);
        const TAcessoMatriz a = matriz->acesso();
        x.acesso = [a] { return std::optional<TAcessoMatriz>(a); };
        return x;
    }
    TTomada toma(const TContextoMatriz& x) { return TomaItensMatriz(*c, remota, x); }
    TTomada toma() { return toma(contexto()); }
    // One text per inbox row, columns joined by '|', in the order the rows were inserted. The head
    // office key is reduced to whether it is set, which keeps generated values out of the expected
    // texts.
    QStringList caixa() {
        return LinhasConsulta(*c, S("select numero_entrada, codigo_produto, nome_produto, qtd, custo, ml, "
                                    "preco_vista, total_vista, preco_prazo, pk_matriz is not null from "
                                    "confereentradas order by pk"));
    }
    int linhasCaixa() { return int(caixa().size()); }
    // The fixture's usual entry: item 100 split 3 to this store and 2 to the other; its key.
    qint64 entradaUsual() {
        // The entry comes first because the item hangs on its number. The figures agree with each
        // other: 3 x 12.5 = 37.5 and 2 x 12.5 = 25 for the shares, and 12.5 plus 60% gives the
        // price of 20.
        matriz->entrada(1, kEmissao);
        return matriz->item(1, 100, S("CAMISETA AZUL"), S("12.5"), S("60"), S("20"),
                            {{1, S("3"), S("37.5")}, {2, S("2"), S("25")}});
    }

private Q_SLOTS:
    void initTestCase() { qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta.filePath(S("chave")))); }
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        // Must follow the new TestDatabase, since the previous connection went away with the old
        // one.
        c = &tdb->conn();
        matriz = std::make_unique<test::MatrizTeste>();
        matriz->loja(1, S(kCnpjLoja1));
        matriz->loja(2, S("99888777000166"));
    }
    // remota goes first because it is a session on the head office's database, and PostgreSQL
    // refuses to drop a database while a session is open on it.
    void cleanup() {
        remota.close();
        matriz.reset();
        tdb.reset();
    }

    // Only the workstation that hosts the database takes; the others are told and nothing moves.
    void estacaoServidor_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("toma");
        QTest::newRow("empty host") << QString() << true;
        QTest::newRow("localhost") << S("localhost") << true;
        QTest::newRow("LOCALHOST, blanks") << S(" LOCALHOST ") << true;
        QTest::newRow("an address") << S("192.168.0.10") << false;
        QTest::newRow("a name") << S("servidor") << false;
    }
    void estacaoServidor() {
        QFETCH(QString, host);
        QFETCH(bool, toma);
        // An entry is waiting in every row, so an empty inbox can only come from the refusal and
        // not from having nothing to take.
        const qint64 pk = entradaUsual();
        // The fetched bool toma hides the method of that name, hence this->.
        const TTomada t = this->toma(contexto(host));
        QCOMPARE(t.resultado, toma ? TResultadoTomada::Feito : TResultadoTomada::NaoServidor);
        QCOMPARE(linhasCaixa(), toma ? 1 : 0);
        QCOMPARE(matriz->tomado(pk, 1), toma);
        if (!toma)
            QCOMPARE(MensagemTomada(t),
                     S("Faça a transmissão dos Arquivos apenas pelo Servidor! caso já tenha "
                       "efetuado não precisa fazer novamente"));
    }

    // What is offered: entries online only, items with a share for this store, not yet taken; each
    // once, with the store's quantity and value.
    void oferecidos() {
        const qint64 a = entradaUsual();
        // Store 1 has a share of 0 here, which counts as no share: the item must be neither taken
        // nor marked.
        const qint64 soOutra = matriz->item(1, 101, S("CAMISETA VERDE"), S("10"), S("50"), S("15"),
                                            {{1, S("0"), S("0")}, {2, S("5"), S("50")}});
        // The false puts entry 2 offline, so its item stays behind although store 1 has 4 pieces
        // in it.
        matriz->entrada(2, kEmissao, false);
        const qint64 foraDoAr =
            matriz->item(2, 102, S("BONE"), S("8"), S("50"), S("12"), {{1, S("4"), S("32")}});
        matriz->entrada(3, kEmissao.addDays(1));
        const qint64 outroDia =
            matriz->item(3, 103, S("MEIA"), S("2.345"), S("100"), S("4.69"), {{1, S("10"), S("23.45")}});
        const TTomada t = toma();
        QCOMPARE(t.resultado, TResultadoTomada::Feito);
        QCOMPARE(t.loja, 1);
        // Two separate counts: tomados for rows new in the inbox, marcados for items marked at the
        // head office. They agree when both steps succeed and part when one fails, as the two
        // failure tests below show.
        QCOMPARE(t.tomados, 2);
        QCOMPARE(t.marcados, 2);
        // The total is the share's own value, not quantity times the stored cost: 10 x 2.34 would
        // give 23.40, but the row keeps 23.45. The credit price starts equal to the cash price.
        QCOMPARE(caixa(), (QStringList{S("1|100|CAMISETA AZUL|3|12.50|60.00|20.00|37.50|20.00|t"),
                                       S("3|103|MEIA|10|2.34|100.00|4.69|23.45|4.69|t")}));
        QVERIFY(matriz->tomado(a, 1));
        // The mark belongs to one store: store 2's share of the same item is still open for store
        // 2.
        QVERIFY(!matriz->tomado(a, 2));
        QVERIFY(matriz->tomado(outroDia, 1));
        QVERIFY(!matriz->tomado(soOutra, 1));
        QVERIFY(!matriz->tomado(foraDoAr, 1));
        // a second run finds nothing new
        const TTomada segunda = toma();
        QCOMPARE(segunda.tomados, 0);
        QCOMPARE(segunda.marcados, 0);
        QCOMPARE(linhasCaixa(), 2);
    }

    // The head office refuses the mark after the inbox row was committed: the item is in the inbox
    // once, and the next run only marks it.
    void falhaNaMatrizDepoisDaCaixa() {
        const qint64 pk = entradaUsual();
        matriz->c().exec(
            S("create function recusa() returns trigger language plpgsql as $$ begin raise exception "
              "'fora do ar'; end $$"));
        // Only updates of entrad2 fail, so the items can still be read and offered while the mark
        // is refused.
        matriz->c().exec(
            S("create trigger recusa before update on entrad2 for each row execute function recusa()"));
        TTomada t = toma();
        // The inbox row is written before the mark, and this order matters: a row without a mark
        // is put right by the next run, while a mark without a row would never be offered again
        // and the goods would be lost to the store.
        QCOMPARE(t.tomados, 1);
        QCOMPARE(t.marcados, 0);
        QCOMPARE(linhasCaixa(), 1);
        QVERIFY(!matriz->tomado(pk, 1));
        matriz->c().exec(S("drop trigger recusa on entrad2"));
        t = toma();
        // The item is offered again because it is unmarked, but the row already in the inbox is
        // recognised, so 0 are taken and 1 is marked.
        QCOMPARE(t.tomados, 0);
        QCOMPARE(t.marcados, 1);
        QCOMPARE(linhasCaixa(), 1);
        QVERIFY(matriz->tomado(pk, 1));
    }

    // The inbox refuses the row: nothing is taken at the head office either.
    void falhaNaCaixa() {
        const qint64 pk = entradaUsual();
        c->exec(S("create function recusa() returns trigger language plpgsql as $$ begin raise exception "
                  "'disco cheio'; end $$"));
        // This trigger sits in the store's database, the mirror of the previous test: the insert
        // fails and the head office would accept the mark.
        c->exec(S(
            "create trigger recusa before insert on confereentradas for each row execute function recusa()"));
        const TTomada t = toma();
        // A refused row does not change the overall result; the caller learns of it from the
        // counts, here 0 and 0.
        QCOMPARE(t.resultado, TResultadoTomada::Feito);
        QCOMPARE(t.tomados, 0);
        QCOMPARE(t.marcados, 0);
        QCOMPARE(linhasCaixa(), 0);
        QVERIFY(!matriz->tomado(pk, 1));
    }

    // Why nothing is taken, and what the clerk reads.
    void semTomada_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("mensagem");
        // Three different causes share this text, so the clerk cannot tell a missing server
        // setting from a closed port or a wrong database name.
        const QString semConexao = S("Impossivel Conectar ao Servidor remoto! tente novamente mais tarde!");
        QTest::newRow("no login") << S("acesso") << int(TResultadoTomada::SemAcesso)
                                  << S("Acesso ao banco de dados da matriz não configurado!");
        QTest::newRow("no server set") << S("servidor") << int(TResultadoTomada::SemConexao) << semConexao;
        QTest::newRow("nothing listens") << S("porta") << int(TResultadoTomada::SemConexao) << semConexao;
        QTest::newRow("no such database") << S("banco") << int(TResultadoTomada::SemConexao) << semConexao;
        QTest::newRow("store unknown")
            << S("cnpj") << int(TResultadoTomada::LojaNaoEncontrada) << S("Loja não encontrada no Servidor!");
        QTest::newRow("store without columns") << S("colunas") << int(TResultadoTomada::LojaSemColunas)
                                               << S("Loja 3 não configurada nas entradas da matriz!");
    }
    void semTomada() {
        QFETCH(QString, caso);
        QFETCH(int, resultado);
        QFETCH(QString, mensagem);
        const qint64 pk = entradaUsual();
        TContextoMatriz x = contexto();
        // A second copy of the login: the port and database cases change it, and it reaches the
        // context only through the new callable set below.
        TAcessoMatriz a = matriz->acesso();
        if (caso == u"acesso")
            x.acesso = [] { return std::optional<TAcessoMatriz>(); };
        if (caso == u"servidor")
            x.servidor.clear();
        if (caso == u"porta")
            a.porta = 1;
        if (caso == u"banco")
            a.banco = S("nao_existe_matriz");
        if (caso == u"porta" || caso == u"banco")
            x.acesso = [a] { return std::optional<TAcessoMatriz>(a); };
        // cgcEmpresa still holds store 1's number, so this case also shows that the store is
        // looked up by cnpjEmitente with no fallback to the other field.
        if (caso == u"cnpj")
            x.cnpjEmitente = S("00000000000000");
        if (caso == u"colunas") {
            // Registers store 3 without giving entrad2 any columns for it, so the store is found
            // but has nowhere to read a share from. The message must name the number 3.
            matriz->loja(3, S("33333333000133"));
            x.cnpjEmitente = S("33333333000133");
        }
        const TTomada t = toma(x);
        QCOMPARE(int(t.resultado), resultado);
        QCOMPARE(MensagemTomada(t), mensagem);
        // The failure text must not carry the login's password, whatever the cause.
        QVERIFY(!MensagemTomada(t).contains(a.senha));
        QCOMPARE(linhasCaixa(), 0);
        QVERIFY(!matriz->tomado(pk, 1));
    }

    // The store number is taken only as a whole number and the column names built from its digits:
    // anything else finds no store, and the head office's tables stay as they were.
    void numeroDaLojaSoInteiro_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("encontrada");
        QTest::newRow("12") << S("12") << true;
        QTest::newRow("blanks") << S(" 12 ") << true;
        // The next three begin with digits, so a parser that stopped at the first other character
        // would accept them. The last two are whole numbers but not above zero.
        QTest::newRow("an expression") << S("12 or true") << false;
        QTest::newRow("a statement") << S("1; drop table entrad2") << false;
        QTest::newRow("a column") << S("1 as qtd, e2.pk") << false;
        QTest::newRow("zero") << S("0") << false;
        QTest::newRow("negative") << S("-1") << false;
    }
    void numeroDaLojaSoInteiro() {
        QFETCH(QString, codigo);
        QFETCH(bool, encontrada);
        // a head office keeping the store number as text, with a store 12
        matriz->c().exec(S("alter table loja alter column codigo type varchar(40)"));
        // The three columns a store needs in entrad2: quantity, value and taken mark, each ending
        // in the store number. They must exist before item() writes the share of store 12.
        matriz->c().exec(S("alter table entrad2 add column loja12 integer default 0, add column valor_loja12 "
                           "numeric(14,2) default 0, add column atualizou12 boolean default false"));
        // Removes stores 1 and 2, so the CNPJ matches just the one row whose codigo is under test.
        matriz->c().exec(S("delete from loja"));
        matriz->c().exec(S("insert into loja (codigo, cnpj) values (:c, :n)"),
                         {{S("c"), codigo}, {S("n"), S(kCnpjLoja1)}});
        matriz->entrada(1, kEmissao);
        // The shares differ so that a number cut short shows: reading 12 as 1 would bring 9 pieces
        // worth 112.5 instead of 4 worth 50.
        const qint64 pk = matriz->item(1, 100, S("CAMISETA AZUL"), S("12.5"), S("60"), S("20"),
                                       {{1, S("9"), S("112.5")}, {12, S("4"), S("50")}});
        const TTomada t = toma();
        QCOMPARE(t.resultado, encontrada ? TResultadoTomada::Feito : TResultadoTomada::LojaNaoEncontrada);
        QCOMPARE(caixa(), encontrada ? QStringList{S("1|100|CAMISETA AZUL|4|12.50|60.00|20.00|50.00|20.00|t")}
                                     : QStringList());
        QCOMPARE(matriz->tomado(pk, 12), encontrada);
        QVERIFY(!matriz->tomado(pk, 1));
        QCOMPARE(LinhasConsulta(matriz->c(), S("select count(*) from entrad2")), QStringList{S("1")});
    }

    // Confirming a row: an unknown product is created with the defaults; a known one takes the
    // row's name, cost, margin, cash price and last entry, its stock and reorder point rise, and
    // its unit, NCM, fiscal profiles and credit price stay.
    void confirmacao_data() {
        QTest::addColumn<bool>("conhecido");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("unknown product")
            << false << S("CAMISETA AZUL|UN|3.000|3.000|12.500|60.00|20.000|61091000|1|1|2026-03-05|");
        // Stock 4.5 + 3 = 7.5 and reorder point 2 + 3 = 5, so both rise by the quantity received.
        // A new product starts both at 3.
        QTest::newRow("known product")
            << true << S("CAMISETA AZUL|KG|7.500|5.000|12.500|60.00|20.000|12345678|2|2|2026-03-05|33.000");
    }
    void confirmacao() {
        QFETCH(bool, conhecido);
        QFETCH(QString, esperado);
        if (conhecido) {
            // Profile 2 is created before the product that refers to it. The product's values
            // differ from both the inbox row and the defaults, so a field wrongly overwritten or
            // wrongly kept shows in the comparison.
            test::InserePerfilFiscal(*c, 2, S("5102"), V("18"));
            test::InsereProduto(*c, 100, S("CAMISA ANTIGA"),
                                {{S("un"), S("KG")},
                                 {S("estoque"), V("4.5")},
                                 {S("ponto_pedido"), V("2")},
                                 {S("custo"), V("9")},
                                 {S("preco_prazo"), V("33")},
                                 {S("ncm"), S("12345678")},
                                 {S("codigo_perfil_fiscal"), 2},
                                 {S("codigo_perfil_fiscal_sat"), 2}});
        }
        entradaUsual();
        toma();
        const QList<TLinhaConfere> novas = LeNovasEntradas(*c);
        QCOMPARE(novas.size(), 1);
        QVERIFY(ConfirmaEntrada(*c, novas.at(0).pk, kHoje));
        QCOMPARE(LinhasConsulta(
                     *c, S("select nome, un, estoque, ponto_pedido, custo, ml, preco_vista, ncm, "
                           "codigo_perfil_fiscal, codigo_perfil_fiscal_sat, ultima_entrada, preco_prazo "
                           "from produtos where codigo = 100")),
                 QStringList{esperado});
        QVERIFY(LeNovasEntradas(*c).isEmpty());
        // confirmed once: a second confirmation of the same row enters nothing
        QVERIFY(!ConfirmaEntrada(*c, novas.at(0).pk, kHoje));
        // Section 2, counted from 0, is the expected stock, such as 7.500; a second entry of the
        // same row would have made it 10.500.
        QCOMPARE(test::ColunaProduto(*c, 100, S("estoque")), esperado.section(u'|', 2, 2));
    }

    // Archived rows stay apart and never reach stock.
    void arquivados() {
        entradaUsual();
        // Added after the usual item, so it is the second of the new rows and novas.at(1) below
        // means the BERMUDA.
        matriz->item(1, 104, S("BERMUDA"), S("30"), S("50"), S("45"), {{1, S("1"), S("30")}});
        toma();
        QList<TLinhaConfere> novas = LeNovasEntradas(*c);
        QCOMPARE(novas.size(), 2);
        // Archiving works once and is final for the row: a second archiving and a later
        // confirmation both return false, and product 104 is never created.
        QVERIFY(ArquivaItem(*c, novas.at(1).pk));
        QVERIFY(!ArquivaItem(*c, novas.at(1).pk));
        QVERIFY(!ConfirmaEntrada(*c, novas.at(1).pk, kHoje));
        QVERIFY(LinhasConsulta(*c, S("select 1 from produtos where codigo = 104")).isEmpty());
        QCOMPARE(LeNovasEntradas(*c).size(), 1);
        const QList<TLinhaConfere> arq = LeItensArquivados(*c);
        QCOMPARE(arq.size(), 1);
        QCOMPARE(arq.at(0).codigoProduto, 104);
        // The note is stored in capitals, and the call returns the text as stored, so the screen
        // can show it without reading the row again.
        QCOMPARE(GravaHistorico(*c, arq.at(0).pk, S("veio rasgada")), S("VEIO RASGADA"));
        QCOMPARE(LeItensArquivados(*c).at(0).historico, S("VEIO RASGADA"));
    }

    // The upload check lists each day once, for this store's CNPJ, inside the period.
    void datasTransferidas() {
        // Three records on one day must come out as a single date.
        for (qint64 p : {1, 2, 3})
            matriz->retrato(S(kCnpjLoja1), QDate(2026, 3, 2), p);
        matriz->retrato(S(kCnpjLoja1), QDate(2026, 3, 4), 1);
        matriz->retrato(S(kCnpjLoja1), QDate(2026, 3, 9), 1);
        matriz->retrato(S("99888777000166"), QDate(2026, 3, 3), 1);
        // No take runs in this test, so the connection has to be opened by hand.
        AbreConexaoMatriz(remota, matriz->host(), matriz->acesso());
        // The blanks around the CNPJ are ignored and the first day of the period is included. The
        // 9th falls outside, and the 3rd belongs to the other store.
        QCOMPARE(DatasTransferidas(remota, S(" 11222333000181 "), QDate(2026, 3, 2), QDate(2026, 3, 8)),
                 (QList<QDate>{QDate(2026, 3, 2), QDate(2026, 3, 4)}));
        QVERIFY(DatasTransferidas(remota, S(kCnpjLoja1), QDate(2026, 3, 5), QDate(2026, 3, 8)).isEmpty());
    }

    // The login from the installation's BD.ini: missing parts mean not configured (there is no
    // built-in password); a password written in clear is kept protected from then on.
    void acessoDoIni_data() {
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<bool>("configurado");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<int>("porta");
        // A password in another section does not count: only [Matriz] is read for this login.
        QTest::newRow("no section") << S("[BancoDados]\nSenha=abc\n") << false << QString() << 0;
        QTest::newRow("no password") << S("[Matriz]\nNome Banco Dados=matriz\n") << false << QString() << 0;
        QTest::newRow("no database") << S("[Matriz]\nSenha=abc\n") << false << QString() << 0;
        QTest::newRow("defaults") << S("[Matriz]\nNome Banco Dados=matriz\nSenha=abc\n") << true
                                  << S("postgres") << 5432;
        QTest::newRow("all given")
            << S("[Matriz]\nNome Banco Dados=matriz\nUsuario=loja\nSenha=abc\nPorta=5433\n") << true
            << S("loja") << 5433;
    }
    void acessoDoIni() {
        QFETCH(QString, conteudo);
        QFETCH(bool, configurado);
        QFETCH(QString, usuario);
        QFETCH(int, porta);
        const QString caminho = pasta.filePath(S("BD.ini"));
        QFile f(caminho);
        // Each row writes the same BD.ini, so Truncate is needed to drop what an earlier row, or
        // the rewriting of its password, left there.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo.toLatin1());
        f.close();
        const auto a = LeAcessoMatrizIni(caminho);
        QCOMPARE(a.has_value(), configurado);
        // Without a login there is no value behind the optional, and the checks below would
        // dereference an empty one.
        if (!configurado)
            return;
        QCOMPARE(a->banco, S("matriz"));
        QCOMPARE(a->usuario, usuario);
        QCOMPARE(a->porta, porta);
        QCOMPARE(a->senha, S("abc"));
        // Read afresh from disk, because the first reading of the login is what replaced the clear
        // password in the file. The last check then shows that the protected form still yields
        // abc.
        IniFile ini(caminho);
        ini.load();
        QVERIFY(EhSegredoProtegido(ini.value(S("Matriz"), S("Senha"))));
        QCOMPARE(LeAcessoMatrizIni(caminho)->senha, S("abc"));
    }
    void acessoDoIniPortaInvalida() {
        const QString caminho = pasta.filePath(S("BD.ini"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Matriz]\nNome Banco Dados=matriz\nSenha=abc\nPorta=54x\n");
        f.close();
        // A port that is present but not a number is an error, not a reason to use 5432. A file
        // that does not exist gives an empty result without throwing.
        QVERIFY_THROWS_EXCEPTION(Failure, LeAcessoMatrizIni(caminho));
        QVERIFY(!LeAcessoMatrizIni(pasta.filePath(S("outro.ini"))));
    }
};

QTEST_MAIN(TstConfereEntradas)
#include "tst_confereentradas.moc"
