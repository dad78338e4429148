/*
 * Checks, against a database, how a product is validated, given a code, saved and deleted, plus
 * the station parameters and the search indexes. ChecaGravacaoProduto and GravaProduto both take a
 * map of column values and a context holding what the row held before the edit: the first returns
 * a failure or nothing, the second writes the product together with its stock and price logs.
 * Deletion is also in two steps, a refusal text first and the delete itself after it. The tests
 * share the connection and the fixed clock that init sets up, and mostly compare rows as text
 * joined with bars.
 */
#include "catalogue/KitProduto.h"
#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Clock.h"
#include "platform/ui/Prompt.h"
#include "startup/IndicesAtualizacao.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using tulvar::startup::GaranteIndicesProdutos;

using namespace tulvar;

namespace {
// The stamp keeps what follows the first label, leading blank included, which is why expected user
// names below start with a blank. Its 26 characters stay under the stamp's limit of 30.
const QString kPainel = QStringLiteral("Usuário: gerente Caixa: 1 Turno: 1");
} // namespace

// QTest runs init and cleanup around each test function and each data row, so codes such as 8, 9
// and 40 can be used again in another test without clashing.
class TstProdutoCadastro : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, which owns the connection; usable only from init until cleanup destroys
    // the database.
    db::Connection* c = nullptr;

    // The defaults serve the tests where a product only has to exist; tests that look at a stock
    // or price change pass the old values explicitly.
    void produto(qint64 codigo, const char* nome = "PRODUTO", const char* estoque = "10",
                 const char* vista = "10") {
        test::InsereProdutoVenda(*c, codigo, S(nome),
                                 {{S("preco_vista"), V(vista)}, {S("estoque"), V(estoque)}});
    }
    qint64 conta(const QString& sql, const db::Params& p = {}) { return Conta(*c, sql, p); }
    QString linha(const QString& sql, const db::Params& p = {}) { return Linhas(*c, sql, p); }
    // A row as the screen hands it over for an add.
    static TValoresProduto novo(const char* codigo, const char* nome, const char* custo) {
        // Leaves out prices, NCM and fiscal profile. Tests add those with insert, which also
        // replaces a value already in the map, such as the stock of 0.
        return {{S("codigo"), S(codigo)},
                {S("nome"), S(nome)},
                {S("un"), S("UN")},
                {S("custo"), V(custo)},
                {S("estoque"), V("0")}};
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The logs are compared with the literal 2026-03-14, so the application's clock has to
        // stand still. The server's current_date does not follow it, and the tests that insert
        // current_date do not compare that date.
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    }
    void cleanup() {
        // The fixed time is set through a static call and does not belong to the test database, so
        // it has to be released separately.
        Clock::release();
        tdb.reset();
    }

    void carimboEFormato() {
        QCOMPARE(CarimboUsuario(kPainel), S(" gerente Caixa: 1 Turno: 1"));
        // The blank and the 36 characters of the login make 37, which the stamp cuts to 30.
        QCOMPARE(CarimboUsuario(S("Usuário: um_login_de_trinta_e_dois_caracteres")).size(), 30);
        // Trailing zeros of the fraction go, and the comma with them when nothing is left: 12.500
        // gives 12,5 and 10.000 gives 10, with the zero of the whole part kept. There is no
        // thousands separator.
        QCOMPARE(FormatoGeral(D("12.500")), S("12,5"));
        QCOMPARE(FormatoGeral(D("10.000")), S("10"));
        QCOMPARE(FormatoGeral(D("-3.250")), S("-3,25"));
        QCOMPARE(FormatoGeral(D("0.000")), S("0"));
        QCOMPARE(FormatoGeral(D("1234567.5")), S("1234567,5"));
        // The reason text uses the same number format, so it reads 12,5 while the log's quantity
        // columns come back with two decimals.
        QCOMPARE(MotivoAlteracaoEstoque(D("10"), D("12.5")), S("Alterado - Tinha 10 alterou para 12,5"));
    }

    void propostaDeCodigo() {
        // The proposal relies on the numeros table, so 1 to 99999 must be there first. Numbers
        // already present are skipped, which lets this run on a partly filled table.
        if (conta(S("select count(*) as n from numeros")) < 99999)
            c->exec(S("insert into numeros (numero) select g from generate_series(1, 99999) g "
                      "where not exists (select 1 from numeros where numero = g)"));
        QCOMPARE(GeraCodigoProduto(*c), S("1"));
        for (qint64 k : {1, 2, 4})
            produto(k);
        // The lowest gap wins, not the highest code plus one: with 1, 2 and 4 taken the answer is
        // 3.
        QCOMPARE(GeraCodigoProduto(*c), S("3"));
        // Codes typed by hand above the table's range do not count.
        produto(3);
        produto(123456);
        QCOMPARE(GeraCodigoProduto(*c), S("5"));
        // Together with 1 to 4 this takes every code up to 99998. The proposal is then an empty
        // string although 99999 is unused, so a caller has to cope with getting no code.
        c->exec(S("insert into produtos (codigo, nome) select g, 'P' from generate_series(5, 99998) g"));
        QCOMPARE(GeraCodigoProduto(*c), QString());
    }

    // Rows with two mistakes fix the order of the checks. A used code and a zero cost are both
    // reported before a missing name, and the fiscal checks come before the name and the cost.
    void checagens_data() {
        QTest::addColumn<bool>("alterando");
        QTest::addColumn<bool>("validaFiscal");
        QTest::addColumn<QString>("mudancas"); // coluna=valor, blank-separated; "coluna=" empties
        QTest::addColumn<QString>("esperado"); // caixa|mensagem|pagina|controle, or "ok"
        // The base row that checagens builds passes everything, so each other row fails only
        // through the columns it changes.
        QTest::newRow("tudo certo") << false << false << ""
                                    << "ok";
        QTest::newRow("sem nome") << false << false
                                  << "nome=" << S("aviso|O Campo Nome é De Preenchimento Obrigatório!||nome");
        QTest::newRow("sem codigo") << false << false
                                    << "codigo=" << S("aviso|Código Não Informado !||codigo");
        // Code 7 is taken because checagens inserts that product before it checks.
        QTest::newRow("sem nome com codigo usado")
            << false << false << "nome= codigo=7" << S("aviso|Código Já Cadastrado !||codigo");
        QTest::newRow("sem nome com custo zero")
            << false << false << "nome= custo=0"
            << S("aviso|Custo do produto NÃO pode ser 0 (Zero) !|Geral|custo");
        // An empty cost reaches the check as a null value, not as 0, and must give the same
        // message.
        QTest::newRow("custo vazio conta zero")
            << false << false << "custo=" << S("aviso|Custo do produto NÃO pode ser 0 (Zero) !|Geral|custo");
        // This failure names a page but no control, hence the bar at the end of the expected text.
        QTest::newRow("fiscal sem un antes do nome")
            << false << true
            << "nome= un=" << S("alerta|Unidade de Medida Não informada!, Favor verifique|Geral|");
        QTest::newRow("fiscal sem ncm")
            << false << true << "ncm=" << S("alerta|Código NCM não Informado!, Favor verifique|Fiscal|NCM");
        QTest::newRow("fiscal sem perfil sat")
            << false << true << "codigo_perfil_fiscal_sat="
            << S("alerta|Perfil Fiscal não Informado!, Favor verifique|Fiscal|codigo_perfil_fiscal_sat");
        QTest::newRow("fiscal para antes do custo")
            << false << true << "ncm= custo=0"
            << S("alerta|Código NCM não Informado!, Favor verifique|Fiscal|NCM");
        // An edit skips the fiscal, name and code checks: all three columns are wrong here, 7 even
        // being another product's code, and the save may still go on.
        QTest::newRow("alterando sem ncm nem nome") << true << true << "ncm= nome= codigo=7"
                                                    << "ok";
        // The cost check is the one in this table that holds for an edit as well as for an add.
        QTest::newRow("alterando custo zero")
            << true << false << "custo=0" << S("aviso|Custo do produto NÃO pode ser 0 (Zero) !|Geral|custo");
    }
    void checagens() {
        QFETCH(bool, alterando);
        QFETCH(bool, validaFiscal);
        QFETCH(QString, mudancas);
        QFETCH(QString, esperado);
        produto(7);
        TValoresProduto v = novo("8", "NOVO", "2.50");
        v.insert(S("ncm"), S("12345678"));
        v.insert(S("codigo_perfil_fiscal_sat"), S("1"));
        // Changes go over a complete row one at a time: "nome= codigo=7" first empties the name,
        // then sets the code to 7. Since blanks separate them, a value cannot contain one.
        for (const QString& m : mudancas.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString col = m.section(QLatin1Char('='), 0, 0), val = m.section(QLatin1Char('='), 1);
            // The cost has to be a Decimal like the one novo puts in, or a null variant when
            // empty; the other columns are plain text.
            if (col == QLatin1String("custo"))
                v.insert(col, val.isEmpty() ? QVariant() : QVariant::fromValue(Decimal::fromString(val)));
            else
                v.insert(col, val);
        }
        TParametrosProdutos p;
        p.valida_fiscal = validaFiscal;
        TContextoGravacao ctx;
        ctx.alterando = alterando;
        // An edit names its own product, code 8, while an add has no code in the context yet.
        ctx.CodProd = alterando ? S("8") : QString();
        const auto f = ChecaGravacaoProduto(*c, v, p, ctx, {});
        // Joins the four parts into one text so that a single comparison covers them all. A
        // failure without a page leaves two bars together, as in "aviso|...||nome".
        const QString r =
            !f ? S("ok")
               : QStringList{f->caixa == TFalhaGravacao::Caixa::Aviso ? S("aviso") : S("alerta"), f->mensagem,
                             f->pagina, f->controle}
                     .join(QLatin1Char('|'));
        QCOMPARE(r, esperado);
    }

    // Follows one context through a series of attempts, because the text typed in one attempt must
    // survive into the next.
    void justificativa() {
        TParametrosProdutos p;
        p.informar_justificativa_produto = true;
        TContextoGravacao ctx;
        ctx.alterando = true;
        ctx.CodProd = S("8");
        // The stock before the edit. The question depends on comparing it with the map's stock,
        // here 10 against 12.
        ctx.Estoque_ant = D("10");
        TValoresProduto v = novo("8", "NOVO", "2.50");
        v.insert(S("estoque"), V("12"));
        QStringList oferecidos;
        QString resposta = S("curta");
        // Stands in for the dialog: it records the text it is offered and answers with resposta,
        // or with nullopt when the user cancels.
        const TPedeJustificativa pede = [&](const QString& atual) -> std::optional<QString> {
            oferecidos << atual;
            if (resposta == QLatin1String("<cancela>"))
                return std::nullopt;
            return resposta;
        };
        auto f = ChecaGravacaoProduto(*c, v, p, ctx, pede);
        QVERIFY(f);
        QCOMPARE(f->mensagem, S("Justificativa muito curta, impossível continuar!"));
        // The rejected text is kept in the context, which is how the next question can offer it
        // again.
        QCOMPARE(ctx.Justificativa, S("curta"));
        resposta = S("<cancela>");
        f = ChecaGravacaoProduto(*c, v, p, ctx, pede);
        // Cancelling is still a failure, so the save must stop, but its message is empty because
        // there is nothing to tell the user.
        QVERIFY(f && f->mensagem.isEmpty());
        // Ten characters, counting the blank, are enough where the five of "curta" were not.
        resposta = S("dez letras");
        QVERIFY(!ChecaGravacaoProduto(*c, v, p, ctx, pede));
        // The text typed last is offered again.
        QCOMPARE(oferecidos, (QStringList{QString(), S("curta"), S("curta")}));
        // Same stock, or an add: no question.
        v.insert(S("estoque"), V("10.000"));
        // 10.000 equals the old stock of 10 by value, so a difference in the number of decimals
        // does not count as a change.
        QVERIFY(!ChecaGravacaoProduto(*c, v, p, ctx, pede));
        ctx.alterando = false;
        ctx.CodProd.clear();
        v.insert(S("estoque"), V("12"));
        QVERIFY(!ChecaGravacaoProduto(*c, v, p, ctx, pede));
        // Still the three questions from before: neither the unchanged stock nor the add called
        // the callback.
        QCOMPARE(oferecidos.size(), 3);
    }

    void gravacaoEscreveOsRegistros() {
        produto(8, "ANTIGO", "10", "10");
        TParametrosProdutos p;
        TContextoGravacao ctx;
        ctx.alterando = true;
        ctx.Estoque_ant = D("10");
        // The cash price before the edit. The price log takes its old price from here, and no row
        // is written while the new price equals it.
        ctx.altera_valor = D("10");
        ctx.Justificativa = S("contagem do balanco");
        const QString usuario = CarimboUsuario(kPainel);
        // Only the name: no log row.
        GravaProduto(
            *c, {{S("nome"), S("SO O NOME")}, {S("estoque"), V("10.000")}, {S("preco_vista"), V("10.00")}},
            false, 8, p, ctx, usuario);
        // 10.000 and 10.00 are compared as numbers with the old values of 10, so sending unchanged
        // columns along leaves both logs empty.
        QCOMPARE(conta(S("select count(*) as n from produtos_estoque")), 0);
        QCOMPARE(conta(S("select count(*) as n from alteracao_preco")), 0);
        // Stock 10 -> 12.
        p.altera_ultima_entrada = true;
        // The map holds only the stock, yet the result has the name saved by the previous call:
        // what comes back is the whole product, not just the columns sent.
        const TValoresProduto g = GravaProduto(*c, {{S("estoque"), V("12")}}, false, 8, p, ctx, usuario);
        QCOMPARE(g.value(S("nome")).toString(), S("SO O NOME"));
        // Name and unit in the log belong to the stored product, since the map did not carry them;
        // the reason and the user's justification are separate columns.
        QCOMPARE(
            linha(S(
                "select codigo_produto, nome_produto, un, data, qtd_antiga, qtd_nova, motivo, nome_usuario, "
                "justificativa from produtos_estoque")),
            S("8|SO O NOME|UN|2026-03-14|10.00|12.00|Alterado - Tinha 10 alterou para 12| gerente Caixa: 1 "
              "Turno: 1|"
              "contagem do balanco"));
        // With altera_ultima_entrada switched on, the stock change also dates the product's last
        // entry with the clock's day.
        QCOMPARE(linha(S("select ultima_entrada from produtos where codigo = 8")), S("2026-03-14"));
        // Cash price 10.00 -> 12.00.
        ctx.Estoque_ant = D("12");
        GravaProduto(*c, {{S("preco_vista"), V("12.00")}}, false, 8, p, ctx, usuario);
        QCOMPARE(
            linha(
                S("select codigo_produto, data, preco_anterior, preco_atual, usuario from alteracao_preco")),
            S("8|2026-03-14|10.00|12.00| gerente Caixa: 1 Turno: 1"));
        // The price change adds no stock row; the one counted is from the save before it.
        QCOMPARE(conta(S("select count(*) as n from produtos_estoque")), 1);
    }

    void novoProdutoComEstoqueEPreco() {
        TContextoGravacao ctx;
        TValoresProduto v = novo("9", "NOVO", "2");
        v.insert(S("estoque"), V("5"));
        v.insert(S("preco_vista"), V("3.50"));
        // An add has no code to pass separately, so that argument is null and the code comes from
        // the map.
        GravaProduto(*c, v, true, QVariant(), {}, ctx, CarimboUsuario(kPainel));
        // On an add the old stock counts as 0, so an opening stock of 5 is logged as a change from
        // 0 to 5. The bar at the end is the empty justification.
        QCOMPARE(linha(S("select qtd_antiga, qtd_nova, motivo, justificativa from produtos_estoque where "
                         "codigo_produto = 9")),
                 S("0.00|5.00|Alterado - Tinha 0 alterou para 5|"));
        QCOMPARE(linha(S("select preco_anterior, preco_atual from alteracao_preco where codigo_produto = 9")),
                 S("0.00|3.50"));
    }

    // Makes the save fail at two different points and checks each time that no product row is left
    // behind.
    void gravacaoQueFalhaNaoDeixaNada() {
        TContextoGravacao ctx;
        TValoresProduto v = novo("9", "NOVO", "2");
        v.insert(S("estoque"), V("5"));
        v.insert(S("un"), S("LONGA")); // wider than the column
        QVERIFY_THROWS_EXCEPTION(db::Error, GravaProduto(*c, v, true, QVariant(), {}, ctx, S("x")));
        QCOMPARE(conta(S("select count(*) as n from produtos")), 0);
        QCOMPARE(conta(S("select count(*) as n from produtos_estoque")), 0);
        // The kit prices run inside the same transaction: their failure takes the save back.
        const TAtualizaPrecoKits regraDosKits = AtualizaPrecoKits();
        // AtualizaPrecoKits() gives access to a replaceable function, so assigning to it changes
        // what later saves call.
        AtualizaPrecoKits() = [](db::Connection&, qint64, const TContextoGravacao&) {
            throw db::Error(S("kit"), QString());
        };
        // Puts the unit right again, so that the replaced kit function is the only thing left that
        // can fail.
        v.insert(S("un"), S("UN"));
        QVERIFY_THROWS_EXCEPTION(db::Error, GravaProduto(*c, v, true, QVariant(), {}, ctx, S("x")));
        // The replacement outlives this test, and the kit test that follows needs the real rule.
        AtualizaPrecoKits() = regraDosKits;
        QCOMPARE(conta(S("select count(*) as n from produtos")), 0);
    }

    // The kits question waits for the user before the save takes the product's row, so another
    // station can still write it meanwhile; the answer is applied inside the save.
    void perguntaDosKitsSemTravar() {
        produto(40, "COMPONENTE", "10", "5");
        produto(41, "KIT", "0", "0");
        c->exec(S("update produtos set tipo = 'K' where codigo = 41"));
        // Kit 41 contains two units of product 40 at 5 each. Raising product 40 to 6 must give
        // 6.00 per unit and 2 x 6 = 12.00 in total.
        c->exec(S("insert into produtos_kit (codigo_produto, codigo_produto_kit, nome_produto_kit, qtd, "
                  "custo, preco_vista, "
                  "preco_prazo) values (41, 40, 'COMPONENTE', 2, 5, 5, 5)"));
        const auto outra = tdb->connect();
        // The prompt handler runs inside the save, on the same thread. Without a limit, an update
        // waiting for a lock held by the save would never return; with it, the update fails after
        // two seconds.
        outra->exec(S("set lock_timeout = '2s'"));
        QStringList perguntas;
        bool escreveu = false;
        const ui::PromptHandler anterior = ui::setPromptHandler([&](const ui::PromptRequest& r) {
            perguntas << r.text;
            try {
                outra->exec(S("update produtos set localizacao = 'B2' where codigo = 40"));
                // Reached only when the other station's update went through. A lock error is
                // swallowed, leaving the flag false for the check after the save.
                escreveu = true;
            } catch (const db::Error&) {
            }
            return ui::PromptAnswer::Yes;
        });
        TContextoGravacao ctx;
        ctx.alterando = true;
        // The old cash price of 5 against the new 6 is the change that brings up the kits
        // question.
        ctx.altera_valor = D("5");
        ctx.altera_valor3 = D("5");
        TValoresProduto v{{S("nome"), S("COMPONENTE")}, {S("custo"), V("5")}, {S("preco_vista"), V("6")}};
        GravaProduto(*c, v, false, QVariant(qint64(40)), {}, ctx, S("x"));
        // Put back before the comparisons, because a failed one leaves the function at once and
        // the handler refers to its local variables.
        ui::setPromptHandler(anterior);
        QCOMPARE(perguntas, QStringList{PerguntaAtualizaKits()});
        QVERIFY(escreveu);
        QCOMPARE(
            linha(S("select preco_vista, preco_vista_total from produtos_kit where codigo_produto = 41")),
            S("6.00|12.00"));
        // Both writes must survive: the new price from the save and the location written by the
        // other station while the question was open.
        QCOMPARE(linha(S("select preco_vista, localizacao from produtos where codigo = 40")), S("6.000|B2"));
    }

    // Each step adds one more kind of reference, and the newest must take over the message. The
    // resulting order is grade entries, grade sales, entries, sales.
    void exclusaoRecusada() {
        produto(30);
        c->exec(S("insert into vendas1 (numero) values (15), (20)"));
        // Two items in sale 15 make its number appear twice in the message, since it lists one
        // number per item row.
        c->exec(S("insert into vendas2 (numero, codigo_produto) values (15, 30), (15, 30), (20, 30)"));
        // The database's order: the order of the rows as they lie.
        QCOMPARE(
            RecusaExclusaoProduto(*c, 30),
            S("Existe venda(s) deste produto, impossivel excluir!\rPara continuar estorne e exclua a venda! "
              "Nº Venda(s) .: 15, 15, 20"));
        c->exec(S("insert into entrad1 (numero) values (7)"));
        c->exec(S("insert into entrad2 (numero, codigo_produto) values (7, 30)"));
        QCOMPARE(RecusaExclusaoProduto(*c, 30), S("Existe entrada(s) deste produto, impossivel "
                                                  "excluir!\rPara continuar estorne e exclua a entrada! "
                                                  "Nº Entrada(s) .: 7"));
        // A grade row bought in an entry comes first.
        c->exec(S("insert into cores (codigo, nome) values (5, 'AZUL') on conflict do nothing"));
        c->exec(S("insert into tamanhos (codigo, nome) values (6, 'G') on conflict do nothing"));
        c->exec(S("insert into produto_grade (codigo_produto, codigo_cor, codigo_tamanho, qtd) values (30, "
                  "5, 6, 1)"));
        c->exec(S("insert into vendas_grade (numero, codigo_produto, codigo_cor, codigo_tamanho, qtd) values "
                  "(20, 30, 5, 6, 1)"));
        QCOMPARE(
            RecusaExclusaoProduto(*c, 30),
            S("Existe venda(s) desta grade, impossivel excluir!\rPara continuar estorne e exclua a venda! "
              "Nº Venda(s) .: 20"));
        c->exec(S("insert into entrad_grade (numero, codigo_produto, codigo_cor, codigo_tamanho, qtd) values "
                  "(7, 30, 5, 6, 1)"));
        QCOMPARE(RecusaExclusaoProduto(*c, 30), S("Existe entrada(s) desta grade, impossivel excluir!\rPara "
                                                  "continuar estorne e exclua a entrada! "
                                                  "Nº Entrada(s) .: 7"));
        // Nothing refers to product 31; an empty text means there is no objection to deleting.
        QCOMPARE(RecusaExclusaoProduto(*c, 31), QString());
    }

    void exclusao() {
        produto(40);
        c->exec(
            S("insert into produtos_estoque (codigo_produto, data, motivo) values (40, current_date, 'X')"));
        // The nameless colour and size the main window keeps.
        c->exec(S("insert into cores (codigo) values (0) on conflict do nothing"));
        c->exec(S("insert into tamanhos (codigo) values (0) on conflict do nothing"));
        c->exec(S("insert into produto_grade (codigo_produto, codigo_cor, codigo_tamanho, qtd) values (40, "
                  "0, 0, 1)"));
        // The upgrade takes the price log's key to the product away, so that history does not
        // hold a product back; a template made before that step still has it.
        c->exec(
            S("alter table alteracao_preco drop constraint if exists alteracao_preco_codigo_produto_fkey"));
        c->exec(S("insert into alteracao_preco (codigo_produto, data) values (40, current_date)"));
        // A price-table row still references it: nothing at all is deleted.
        c->exec(S("insert into nome_tabela_preco (nome) values ('ATACADO')"));
        c->exec(
            S("insert into tabela_preco_produtos (codigo_produto, tabela, preco) values (40, 'ATACADO', 9)"));
        // Here the database's reference stops the delete. The two counts that follow show that the
        // stock log and the grade rows are still there, so the deletion works as a whole or not at
        // all.
        QVERIFY_THROWS_EXCEPTION(db::Error, ExcluiProduto(*c, 40));
        QCOMPARE(conta(S("select count(*) as n from produtos_estoque where codigo_produto = 40")), 1);
        QCOMPARE(conta(S("select count(*) as n from produto_grade where codigo_produto = 40")), 1);
        // Removes the one reference that held the product, after which the same call succeeds.
        c->exec(S("delete from tabela_preco_produtos"));
        ExcluiProduto(*c, 40);
        QCOMPARE(conta(S("select count(*) as n from produtos where codigo = 40")), 0);
        QCOMPARE(conta(S("select count(*) as n from produtos_estoque where codigo_produto = 40")), 0);
        QCOMPARE(conta(S("select count(*) as n from produto_grade where codigo_produto = 40")), 0);
        // The price log is history and stays.
        QCOMPARE(conta(S("select count(*) as n from alteracao_preco where codigo_produto = 40")), 1);
    }

    void parametros() {
        // Only the station number is given, so the values read next come from the column defaults.
        c->exec(S("insert into parametros_produtos (estacao) values (3) on conflict do nothing"));
        TParametrosProdutos p = TParametrosProdutos::Le(*c, 3);
        QCOMPARE(p.casas_decimais, 2);
        QVERIFY(p.calcular_ml);
        QVERIFY(!p.pedir_gerente_alterar_estoque);
        c->exec(S(
            "update parametros_produtos set casas_decimais = 3, desabilita_excluir = true, "
            "pedir_gerente_alterar_estoque = 'S', calcular_ml = false, informar_justificativa_produto = true "
            "where estacao = 3"));
        p = TParametrosProdutos::Le(*c, 3);
        QCOMPARE(p.casas_decimais, 3);
        // The manager flag is stored as the text 'S' and the others as booleans; Le turns both
        // kinds into bool.
        QVERIFY(p.desabilita_excluir && p.pedir_gerente_alterar_estoque && !p.calcular_ml &&
                p.informar_justificativa_produto);
        // A station without a row keeps the defaults.
        p = TParametrosProdutos::Le(*c, 99);
        // Station 3 has the opposite values, so this also shows that nothing of its row carries
        // over to station 99.
        QVERIFY(p.calcular_ml && !p.desabilita_excluir);
    }

    void indices() {
        GaranteIndicesProdutos(*c);
        // The second call finds the indexes in place and must neither fail nor add more: the count
        // stays at six.
        GaranteIndicesProdutos(*c);
        QCOMPARE(
            conta(S("select count(*) as n from pg_indexes where tablename = 'produtos' and indexname like "
                    "'produtos_%_pesquisa'")),
            6);
    }
};

// No widgets are needed, as the one question asked in these tests is answered by a handler.
QTEST_GUILESS_MAIN(TstProdutoCadastro)
#include "tst_produtocadastro.moc"
