/*
 * Pulls consignments, quotes, service orders and optical orders into the work tables of station 5
 * and compares the rows and messages that result. The database and its registers are made once for
 * the class; init empties the documents and work tables and resets the request v before each test.
 * A test inserts its documents, calls a pull with the callbacks of dialogos(), then reads the
 * tables back as text through itens, servicos and cabecalho. The callbacks write to mensagens and
 * draw on respostas, so the order of messages and answers is part of what is checked.
 */
#include "pos/ItemVenda.h"
#include "pos/PuxaCondicionalVenda.h"
#include "pos/PuxaOSVenda.h"
#include "pos/PuxaOrcamentoVenda.h"
#include "pos/RepreciaVenda.h"
#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/ConstrutoresPuxadas.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TextoDecimal.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

namespace {
// Reads the literal as UTF-8, which the accented messages compared below need.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The pulls of earlier documents into a sale as plain rules over a station's work tables: what
// each reads, the lines and header values it writes, its questions and its refusals.
class TstPuxadasVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // Built for station "5"; the raw SQL in init names the same tables with the suffix _5, so the
    // two must change together.
    std::unique_ptr<TTabelasVenda> t;
    // The sale that receives the pull. Tests change its fields after init and before the call.
    TVendaPuxada v;
    QStringList mensagens; // every message and question, in order
    QList<bool> respostas; // answers to the questions in order; Yes when none is left
    int entradas = 0;      // lines through the item entry
    const QDate hoje{2026, 12, 17};
    // Inserted once in initTestCase; init does not delete customers, so the code holds for the
    // whole class.
    qint64 cliente = 0;

    db::Connection& c() { return tdb->conn(); }
    // Each call builds new callbacks, but all of them capture this test object, so several pulls
    // in one test add to the same log and use up the same answers. The prefix tells the kind: "i:"
    // information, "a:" alert, "p:" question.
    TDialogosPuxada dialogos() {
        TDialogosPuxada d;
        d.informacao = [this](const QString& s) { mensagens << S("i:") + s; };
        d.alerta = [this](const QString& s) { mensagens << S("a:") + s; };
        d.pergunta = [this](const QString& s) {
            mensagens << S("p:") + s;
            // The question is logged before it is answered, so a No still leaves its text in
            // mensagens.
            return respostas.isEmpty() ? true : respostas.takeFirst();
        };
        // Runs the real item entry on the line pk instead of a stub, so prices and totals of such
        // lines come from the register code. It reads v when it is called, not when dialogos() is
        // built.
        d.entraCodigo = [this](qint64 pk, const QString& codigo) {
            ++entradas;
            TParametrosItem p;
            p.controlarKits = true;
            p.ModoArredondar = S("A");
            // Fixed here and independent of v.estoque: a test that forbids sales without stock in
            // v does not change the item entry.
            p.estoque.PERMITIR_PRODUTO_SEM_ESTOQUE = S("S");
            TDialogosItem di;
            di.alerta = [this](const QString& m) { mensagens << S("a:") + m; };
            // Questions of the item entry get a Yes without being logged and take nothing from
            // respostas, so the answers a test lists belong to the pull alone.
            di.pergunta = [](const QString&) { return true; };
            // Stock information is logged as an alert too, with "a:", unlike the pull's own stock
            // information below.
            di.estoque.informacao = di.alerta;
            di.estoque.aviso = di.alerta;
            di.estoque.pergunta = di.pergunta;
            EntraCodigoItem(c(), *t, pk, codigo, p, TVendaItem{v.np, v.tipo, hoje}, di);
        };
        // These are copies of the callbacks above, so they must be assigned after them. Stock
        // questions of the pull therefore use up respostas as well.
        d.estoque.informacao = d.informacao;
        d.estoque.aviso = d.alerta;
        d.estoque.pergunta = d.pergunta;
        return d;
    }
    // The item lines, each as the columns asked joined by "|".
    QStringList itens(const QByteArray& colunas) {
        // The columns go into the select as written, so a test can ask for an expression.
        // "pk_orcamentos2 = 12" reads back as "t" or "f", which keeps generated keys out of the
        // expected text. Ordering by pk makes the sequence of the lines comparable.
        return test::DuasCasasLinhas(
            test::LinhasConsulta(c(), S("select ") + QString::fromUtf8(colunas) + S(" from ") +
                                          t->sql(TabelaVenda::Vendas2) + S(" order by pk")));
    }
    QStringList servicos(const QByteArray& colunas) {
        return test::DuasCasasLinhas(
            test::LinhasConsulta(c(), S("select ") + QString::fromUtf8(colunas) + S(" from ") +
                                          t->sql(TabelaVenda::Vendas6) + S(" order by pk")));
    }
    QString cabecalho(const QByteArray& colunas) {
        // Takes the first row with no ordering, which works because init leaves a single header
        // row. Without a row the result is an empty string, the same as for one empty column.
        return test::DuasCasasLinha(test::LinhasConsulta(c(), S("select ") + QString::fromUtf8(colunas) +
                                                                  S(" from ") + t->sql(TabelaVenda::Vendas1))
                                        .value(0));
    }
    // Makes a picker that gives the same answer each time; nullopt stands for a lookup closed
    // without a choice. The counter is held by pointer and must outlive the picker. Quotes use
    // lambdas of their own, since their picker returns an int with 0 for no choice.
    std::function<std::optional<qint64>()> escolhe(std::optional<qint64> n, int* vezes = nullptr) {
        return [n, vezes] {
            if (vezes)
                ++*vezes;
            return n;
        };
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        // The work tables must exist before the first init, which deletes from them.
        t = std::make_unique<TTabelasVenda>(S("5"));
        CriaTabelasVenda(c(), *t);
        // orcamentoRecusas switches a flag of this row with an update, which would change nothing
        // if the row were missing.
        c().exec(S("insert into parametros_orcamento (estacao) values (5) on conflict do nothing"));
        cliente = test::InsereCliente(c(), S("MARIA"));
        // The consumer of the counter, whose quotes carry the name the buyer gave.
        c().exec(S("insert into clientes (codigo, nome) values (0, 'CONSUMIDOR') on conflict do nothing"));
        // Two profiles that differ in code, CFOP and CST, both attached to product 11, so
        // condicionalPerfilFiscal can tell from the line which one was taken.
        test::InserePerfilFiscal(c(), 1, S("5102"), 18);
        test::InserePerfilFiscal(c(), 2, S("5405"), 0, {{S("cst_icms"), S("500")}});
        test::InsereProdutoVenda(
            c(), 11, S("CAMISA"),
            {{S("codigo_perfil_fiscal"), 1}, {S("codigo_perfil_fiscal_sat"), 2}, {S("ml"), 40}});
        // Stock for the checks: 12 has none and 13 has half a unit, so a line of 1 exceeds both.
        // Product 14 costs 300 in the register, against the 200 of the optical order, and kit 20
        // costs 30 against the 99 of its quote line.
        test::InsereProdutoVenda(c(), 12, S("CALCA"), {{S("estoque"), 0}});
        test::InsereProdutoVenda(c(), 13, S("MEIA"), {{S("estoque"), S("0.5")}});
        test::InsereProdutoVenda(c(), 14, S("LENTE"), {{S("preco_vista"), 300}});
        test::InsereKit(c(), 20, S("KIT PRAIA"), {{11, S("CAMISA"), 1, 30, 30, 5}}, {{S("preco_vista"), 30}});
    }
    void init() {
        // Lines go before their headers. The work header is put back as one row because cabecalho
        // reads the values of the pull from it. Customers, products and station parameters stay,
        // so a test that changes those must undo it.
        c().execBatch(
            S("delete from condicional2; delete from condicional1; delete from orcamentos3; "
              "delete from orcamentos2; delete from orcamentos1; delete from os3; delete from os2; "
              "delete from os1; delete from os; delete from tmpvendas2_5; delete from tmpvendas6_5; "
              "delete from tmpvendas1_5; insert into tmpvendas1_5 (numero) values (0)"));
        v = TVendaPuxada();
        v.codigoCliente = cliente;
        v.np = S("P");
        // The letter P has two meanings here: in np it is the plain order, as against S for SAT,
        // while in tipo it is the credit sale, as against V for cash.
        v.tipo = S("V");
        v.ModoArredondar = S("A");
        v.estoque.PERMITIR_PRODUTO_SEM_ESTOQUE = S("S");
        v.hoje = hoje;
        mensagens.clear();
        respostas.clear();
        entradas = 0;
    }

    // The quantity still out of a line comes in, its total not rounded here; the header takes the
    // consignment's notes; the line is marked for the booking with its consignment.
    void condicionalQuantidadeRestante() {
        const qint64 n = test::InsereCondicional(c(), cliente);
        // obs2 is not set, which gives the empty field between the two bars in the expected
        // header.
        c().exec(S("update condicional1 set obs1 = 'PROVAR', obs4 = 'DEVOLVER SEXTA' where numero = :n"),
                 {{S("n"), n}});
        const qint64 l = test::InsereItemCondicional(c(), n, 11, S("5"));
        // 5 went out and 2 came back, so 3 are left and 3 x 10.50 gives 31.50. Name, cost and rate
        // are set on the consignment line so that the work line can be compared with them.
        c().exec(S("update condicional2 set qtd_devolvida = 2, valor_un = 10.50, nome_produto = 'CAMISA', "
                   "un = 'UN', custo_un = 4, aliquota = 'T1' where pk = :p"),
                 {{S("p"), l}});
        // With false the picker is not a condition: its nullopt does not cancel the pull, while
        // the same answer with true does, as condicionalRecusas shows.
        const auto r = PuxaCondicional(c(), *t, v, false, escolhe(std::nullopt), dialogos());
        QVERIFY(r.puxou);
        QCOMPARE(mensagens, QStringList{S("p:") + S(kPerguntaCondicional)});
        QCOMPARE(itens("codigo_produto, nome_produto, qtd, valor_un, valor_total, custo_un, aliquota, "
                       "puxou_condicional, numero_condicional = " +
                       QByteArray::number(n)),
                 QStringList{S("11|CAMISA|3.00|10.50|31.50|4.00|T1|t|t")});
        QCOMPARE(cabecalho("obs1, obs2, obs4"), S("PROVAR||DEVOLVER SEXTA"));
    }

    // Without the lookup every booked consignment of the customer comes in, in order, with the
    // first one's notes; with it, only the one chosen. Returned lines, unbooked consignments and
    // other customers' stay out.
    void condicionalUmOuTodos() {
        const qint64 a = test::InsereCondicional(c(), cliente);
        const qint64 b = test::InsereCondicional(c(), cliente);
        const qint64 naoLancado = test::InsereCondicional(c(), cliente, S("N"));
        const qint64 outro = test::InsereCondicional(c(), test::InsereCliente(c(), S("JOANA")));
        // Each consignment carries its own number as its note, so the header shows whose notes
        // were taken.
        c().exec(S("update condicional1 set obs1 = numero::text"));
        test::InsereItemCondicional(c(), a, 11, S("1"));
        // Each line to be left out has a product the good ones lack, 12 for the returned one and
        // 14 for the unbooked consignment and the other customer's, so a wrong line would show by
        // its code.
        const qint64 devolvida = test::InsereItemCondicional(c(), a, 12, S("2"));
        c().exec(S("update condicional2 set devolvido = 'S', qtd_devolvida = 2 where pk = :p"),
                 {{S("p"), devolvida}});
        test::InsereItemCondicional(c(), b, 13, S("4"));
        test::InsereItemCondicional(c(), naoLancado, 14, S("1"));
        test::InsereItemCondicional(c(), outro, 14, S("1"));

        QVERIFY(PuxaCondicional(c(), *t, v, false, escolhe(std::nullopt), dialogos()).puxou);
        QCOMPARE(itens("codigo_produto, qtd"), (QStringList{S("11|1.00"), S("13|4.00")}));
        QCOMPARE(cabecalho("obs1"), QString::number(a));

        // Only the lines are cleared. The header still holds the note of a, so the second pull
        // must overwrite it with that of b.
        c().exec(S("delete from tmpvendas2_5"));
        int vezes = 0;
        const auto r = PuxaCondicional(c(), *t, v, true, escolhe(b, &vezes), dialogos());
        QCOMPARE(vezes, 1);
        QCOMPARE(r.NUMERO_CO, std::optional<qint64>(b));
        QCOMPARE(itens("codigo_produto, qtd"), QStringList{S("13|4.00")});
        QCOMPARE(cabecalho("obs1"), QString::number(b));
    }

    // The fiscal profile follows the document type: the SAT one for a CF-e.
    void condicionalPerfilFiscal_data() {
        QTest::addColumn<QString>("np");
        QTest::addColumn<QString>("esperado");
        // The first P is the type of the line, not the document, so it stays P in the SAT row. The
        // 40 is the product's own ml and does not follow the profile either.
        QTest::newRow("pedido") << S("P") << S("P|40.00|1|5102|000");
        QTest::newRow("SAT") << S("S") << S("P|40.00|2|5405|500");
    }
    void condicionalPerfilFiscal() {
        QFETCH(QString, np);
        QFETCH(QString, esperado);
        const qint64 n = test::InsereCondicional(c(), cliente);
        test::InsereItemCondicional(c(), n, 11, S("1"));
        v.np = np;
        QVERIFY(PuxaCondicional(c(), *t, v, false, escolhe(std::nullopt), dialogos()).puxou);
        QCOMPARE(itens("tipo, ml, codigo_cfop, cfop, cst_icms"), QStringList{esperado});
    }

    // Each refusal with its message, and nothing written.
    void condicionalRecusas() {
        // A good consignment is there from the start, so the refusals of this customer cannot come
        // from having nothing to pull.
        const qint64 n = test::InsereCondicional(c(), cliente);
        test::InsereItemCondicional(c(), n, 11, S("1"));
        v.codigoCliente.reset();
        QVERIFY(PuxaCondicional(c(), *t, v, false, escolhe(std::nullopt), dialogos()).semCliente);
        v.codigoCliente = test::InsereCliente(c(), S("SEM CONDICIONAL"));
        PuxaCondicional(c(), *t, v, false, escolhe(std::nullopt), dialogos());
        v.codigoCliente = cliente;
        PuxaCondicional(c(), *t, v, true, escolhe(std::nullopt), dialogos());
        // Set right before the last call, the one that gets as far as the question. The three
        // earlier refusals stop before it, as the log shows by its single "p:".
        respostas = {false};
        QVERIFY(!PuxaCondicional(c(), *t, v, false, escolhe(std::nullopt), dialogos()).puxou);
        QCOMPARE(mensagens,
                 (QStringList{S("i:") + S(kClienteNaoInformado), S("i:") + S(kSemCondicional),
                              S("a:") + S(kOperacaoCancelada), S("p:") + S(kPerguntaCondicional)}));
        QCOMPARE(itens("pk"), QStringList());
    }

    // A quote is offered while the price validity lasts: issued ten days ago with 10 days it is
    // still pulled today, with 9 it is not offered at all.
    void orcamentoValidade_data() {
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("oferecido");
        // Issued on 7 December: 10 days end on the 17th, which is hoje, and 9 days end on the
        // 16th.
        QTest::newRow("10 dias") << 10 << true;
        QTest::newRow("9 dias") << 9 << false;
    }
    void orcamentoValidade() {
        QFETCH(int, dias);
        QFETCH(bool, oferecido);
        const qint64 n = test::InsereOrcamento(c(), cliente, hoje.addDays(-10), dias);
        test::InsereItemOrcamento(c(), n, 11, {{S("qtd"), 1}, {S("valor_un_vista"), 10}});
        int vezes = 0;
        // The first callback is the manager's approval, the second the picker that returns the
        // quote number.
        const auto r = PuxaOrcamento(
            c(), *t, v, [] { return true; },
            [&] {
                ++vezes;
                return int(n);
            },
            dialogos());
        // With no valid quote the picker is not even opened, and the message takes its place.
        QCOMPARE(vezes, oferecido ? 1 : 0);
        QCOMPARE(r.puxou, oferecido);
        QCOMPARE(itens("codigo_produto").size(), oferecido ? 1 : 0);
        if (!oferecido)
            QCOMPARE(mensagens, QStringList{S("i:") + S(kSemOrcamento)});
    }

    // The sale type picks the quote's cash or credit price; the total is quantity times price;
    // the line remembers its quote line, price list and commission; the header takes the notes
    // and discount, and the quote's customer name for the consumer (code 0).
    void orcamentoPrecos_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado");
        // 3 x 2.50 is 7.50 in cash and 3 x 2.75 is 8.25 on credit. The first t is puxou_orcamento,
        // the second the comparison of the quote line's key.
        QTest::newRow("vista") << S("V") << S("11|CAMISA|2.50|3.00|7.50|t|t|1.50|ATACADO");
        QTest::newRow("prazo") << S("P") << S("11|CAMISA|2.75|3.00|8.25|t|t|1.50|ATACADO");
    }
    void orcamentoPrecos() {
        QFETCH(QString, tipo);
        QFETCH(QString, esperado);
        // The name differs from the CONSUMIDOR of the register, so the header shows which one was
        // used. The two discounts do not follow from each other, as 5% of 7.50 is not 1.25, so
        // both have to be copied.
        const qint64 n = test::InsereOrcamento(c(), 0, hoje, 5,
                                               {{S("obs2"), S("ENTREGAR")},
                                                {S("nome_cliente"), S("BALCAO JOSE")},
                                                {S("desconto"), S("1.25")},
                                                {S("desconto_porc"), S("5")}});
        const qint64 pk = test::InsereItemOrcamento(c(), n, 11,
                                                    {{S("nome_produto"), S("CAMISA")},
                                                     {S("qtd"), 3},
                                                     {S("valor_un_vista"), S("2.50")},
                                                     {S("valor_un_prazo"), S("2.75")},
                                                     {S("comissao_tabela_preco"), S("1.50")},
                                                     {S("nome_tabela_preco"), S("ATACADO")}});
        // Code 0 is a real customer here. A missing one is an empty optional, which ends in
        // semCliente.
        v.codigoCliente = 0;
        v.tipo = tipo;
        const auto r = PuxaOrcamento(
            c(), *t, v, [] { return true; }, [n] { return int(n); }, dialogos());
        QVERIFY(r.puxou);
        QCOMPARE(r.numeroorcamento, int(n));
        QCOMPARE(itens("codigo_produto, nome_produto, valor_un, qtd, valor_total, puxou_orcamento, "
                       "pk_orcamentos2 = " +
                       QByteArray::number(pk) + ", comissao_tabela_preco, nome_tabela_preco"),
                 QStringList{esperado});
        QCOMPARE(cabecalho("obs2, nome_cliente, desconto, desconto_porc"),
                 S("ENTREGAR|BALCAO JOSE|1.25|5.00"));
        // The quote has no services, so there is no second question.
        QCOMPARE(mensagens, QStringList{S("p:Deseja Realmente Puxar Os Produtos Do Orçamento nº:") +
                                        QString::number(n) + S(" ?")});
    }

    // A cash sale's quote line still carries the quote's cash price: switching the sale to credit
    // moves it to the quote's credit price.
    void orcamentoTrocaTipo() {
        const qint64 n = test::InsereOrcamento(c(), cliente, hoje, 5);
        test::InsereItemOrcamento(c(), n, 11,
                                  {{S("qtd"), 2}, {S("valor_un_vista"), 10}, {S("valor_un_prazo"), 12}});
        QVERIFY(PuxaOrcamento(
                    c(), *t, v, [] { return true; }, [n] { return int(n); }, dialogos())
                    .puxou);
        TParametrosRepreco p;
        p.ModoArredondar = S("A");
        // The pull wrote 10, the cash price, as v.tipo is V. Changing to P finds the 12 of the
        // quote line, and 2 x 12 gives the total of 24.
        RepreciaVenda(c(), *t, S("P"), p, hoje);
        QCOMPARE(itens("valor_un, valor_total"), QStringList{S("12.00|24.00")});
    }

    // A kit line is priced from the register by the item entry, then takes the quote's quantity and
    // the key of its quote line.
    void orcamentoKit() {
        const qint64 n = test::InsereOrcamento(c(), cliente, hoje, 5);
        // The 99 is there to be ignored: the line comes out at the register's 30, and 2 x 30 is
        // 60.
        const qint64 pk = test::InsereItemOrcamento(
            c(), n, 20, {{S("tipo"), S("K")}, {S("qtd"), 2}, {S("valor_un_vista"), 99}});
        QVERIFY(PuxaOrcamento(
                    c(), *t, v, [] { return true; }, [n] { return int(n); }, dialogos())
                    .puxou);
        QCOMPARE(entradas, 1);
        QCOMPARE(itens("codigo_produto, nome_produto, tipo, valor_un, qtd, valor_total, puxou_orcamento"),
                 QStringList{S("20|KIT PRAIA|K|30.00|2.00|60.00|t")});
        // The quote line it came from, whose quote tells the sale whether the kit's stock is out.
        QCOMPARE(itens("pk_orcamentos2"), QStringList{QString::number(pk)});
        // The subtotal has to count both kits, not the single one at 30.
        QCOMPARE(cabecalho("sub_total"), S("60.00"));
    }

    // No to the products still offers the services; the services come in as rows of their own.
    void orcamentoServicosAposNao() {
        const qint64 n = test::InsereOrcamento(c(), cliente, hoje, 5);
        test::InsereItemOrcamento(c(), n, 11, {{S("qtd"), 1}, {S("valor_un_vista"), 10}});
        const qint64 servico = test::InsereServico(c(), S("AJUSTE"));
        test::InsereServicoOrcamento(
            c(), n, servico,
            {{S("nome_servico"), S("AJUSTE")}, {S("valor_un"), 15}, {S("qtd"), 2}, {S("valor_total"), 30}});
        // Used up in order: No to the products, Yes to the services. The pull still reports puxou,
        // since the services came in.
        respostas = {false, true};
        QVERIFY(PuxaOrcamento(
                    c(), *t, v, [] { return true; }, [n] { return int(n); }, dialogos())
                    .puxou);
        const QString num = QString::number(n);
        // The wording is compared exactly: the products' text has a colon after "nº", the
        // services' has none.
        QCOMPARE(mensagens,
                 (QStringList{S("p:Deseja Realmente Puxar Os Produtos Do Orçamento nº:") + num + S(" ?"),
                              S("p:Deseja Realmente Puxar Os Serviços Do Orçamento nº") + num + S(" ?")}));
        QCOMPARE(itens("pk"), QStringList());
        QCOMPARE(servicos("codigo_servico = " + QByteArray::number(servico) +
                          ", servico, valor, qtd, valor_total"),
                 QStringList{S("t|AJUSTE|15.00|2.00|30.00")});
    }

    // A pulled line over the stock gets the stock check like a typed one.
    void orcamentoVerificaEstoque() {
        const qint64 n = test::InsereOrcamento(c(), cliente, hoje, 5);
        test::InsereItemOrcamento(c(), n, 12, {{S("qtd"), 1}, {S("valor_un_vista"), 10}});
        // Product 12 has no stock, so a quantity of 1 is already over. The alert does not undo the
        // pull: puxou stays true and the message comes second, after the question about the
        // products.
        v.estoque.PERMITIR_PRODUTO_SEM_ESTOQUE = S("N");
        QVERIFY(PuxaOrcamento(
                    c(), *t, v, [] { return true; }, [n] { return int(n); }, dialogos())
                    .puxou);
        QCOMPARE(mensagens.size(), 2);
        QCOMPARE(mensagens.at(1), S("a:") + S(kSemEstoque));
    }

    // The manager's refusal and a picker closed without a quote stop the pull.
    void orcamentoRecusas() {
        const qint64 n = test::InsereOrcamento(c(), cliente, hoje, 5);
        test::InsereItemOrcamento(c(), n, 11, {{S("qtd"), 1}, {S("valor_un_vista"), 10}});
        // Turns on the manager's check for station 5. The refusal then stops the pull before the
        // picker, which the count of 0 proves.
        c().exec(S("update parametros_orcamento set senha_manutencao_orcamento = true where estacao = 5"));
        int escolhas = 0;
        auto picker = [&] {
            ++escolhas;
            return 0;
        };
        QVERIFY(!PuxaOrcamento(
                     c(), *t, v, [] { return false; }, picker, dialogos())
                     .puxou);
        QCOMPARE(escolhas, 0);
        const auto r = PuxaOrcamento(
            c(), *t, v, [] { return true; }, picker, dialogos());
        // init does not reset the station parameters, and a failed check leaves the test at once.
        // The flag is therefore switched off before the checks that follow, or later tests would
        // find it on.
        c().exec(S("update parametros_orcamento set senha_manutencao_orcamento = false where estacao = 5"));
        QVERIFY(r.semEscolha);
        QCOMPARE(escolhas, 1);
        v.codigoCliente.reset();
        QVERIFY(PuxaOrcamento(
                    c(), *t, v, [] { return true; }, picker, dialogos())
                    .semCliente);
        // The missing customer is the one case that speaks; the manager's refusal and the closed
        // picker leave no message.
        QCOMPARE(mensagens, QStringList{S("i:") + S(kClienteNaoInformado)});
        QCOMPARE(itens("pk"), QStringList());
    }

    // What the customer paid on the order becomes the advance; its parts and services come in,
    // a service line without a code is left out but still marks the order as pulled.
    void ordemServico() {
        // Cash and card add up to the advance: 100 + 50 = 150.
        const qint64 n = test::InsereOrdemServico(c(), cliente, {{S("dinheiro"), 100}, {S("cartao"), 50}});
        test::InserePecaOS(c(), n, 11,
                           {{S("nome_produto"), S("CAMISA")},
                            {S("un"), S("UN")},
                            {S("qtd"), 2},
                            {S("valor_un_vista"), S("12.00")},
                            {S("valor_total_vista"), S("24.00")},
                            {S("custo_un"), 5}});
        test::InsereServicoOS(c(), n, 7, S("TROCA DE TELA"), 80);
        test::InsereServicoOS(c(), n, 0, S("CORTESIA"), 0);
        int vezes = 0;
        // The flag is not the lookup switch of PuxaCondicional, as the picker is called here
        // although it is false. Passing true goes with the stock questions, as in
        // ordemServicoSemEstoque.
        const auto r = PuxaOrdemServico(c(), *t, v, false, escolhe(n, &vezes), dialogos());
        QCOMPARE(vezes, 1);
        QVERIFY(r.puxou);
        QVERIFY(r.OS_ATIVA);
        QCOMPARE(r.NUMERO_OS, int(n));
        QCOMPARE(mensagens, QStringList{S("p:") + S(kPerguntaOS)});
        QCOMPARE(cabecalho("adiantamento"), S("150.00"));
        QCOMPARE(itens("codigo_produto, nome_produto, qtd, valor_un, valor_total, custo_un"),
                 QStringList{S("11|CAMISA|2.00|12.00|24.00|5.00")});
        QCOMPARE(servicos("codigo_servico, servico, valor, qtd, valor_total"),
                 QStringList{S("7|TROCA DE TELA|80.00|1.00|80.00")});
    }

    // Without sales of products out of stock, each line without stock is asked about; the row
    // deleted does not hide the one after it.
    void ordemServicoSemEstoque() {
        const qint64 n = test::InsereOrdemServico(c(), cliente);
        // The two products short of stock stand next to each other. Once 12 is refused and
        // deleted, 13 takes its place and must still be asked about; 11 has stock and raises no
        // question.
        for (qint64 p : {12, 13, 11})
            test::InserePecaOS(c(), n, p,
                               {{S("qtd"), 1}, {S("valor_un_vista"), 10}, {S("valor_total_vista"), 10}});
        // The question quotes the product name, so the lines take theirs from the register first.
        c().exec(
            S("update os2 set nome_produto = (select nome from produtos where codigo = os2.codigo_produto)"));
        // Yes to the pull, No to product 12, Yes to product 13. Two lines of 10 remain, hence the
        // subtotal of 20.
        respostas = {true, false, true};
        QVERIFY(PuxaOrdemServico(c(), *t, v, true, escolhe(n), dialogos()).puxou);
        QCOMPARE(mensagens, (QStringList{S("p:") + S(kPerguntaOS),
                                         S("p:Produto 12 - CALCA está sem estoque! Permitir Produto? "),
                                         S("p:Produto 13 - MEIA está sem estoque! Permitir Produto? ")}));
        QCOMPARE(itens("codigo_produto"), (QStringList{S("13"), S("11")}));
        QCOMPARE(cabecalho("sub_total"), S("20.00"));
    }

    // Each refusal with its message, and nothing written.
    void ordemServicoRecusas() {
        // One order still open and one finished, so that a refusal can be told from a missing
        // order.
        const qint64 aberta = test::InsereOrdemServico(c(), cliente, {{S("lancado"), S("N")}});
        const qint64 pronta = test::InsereOrdemServico(c(), cliente);
        test::InserePecaOS(c(), pronta, 11, {{S("qtd"), 1}});
        v.codigoCliente.reset();
        QVERIFY(PuxaOrdemServico(c(), *t, v, false, escolhe(pronta), dialogos()).semCliente);
        v.codigoCliente = cliente;
        PuxaOrdemServico(c(), *t, v, false, escolhe(std::nullopt), dialogos());
        PuxaOrdemServico(c(), *t, v, false, escolhe(pronta + 1000), dialogos());
        PuxaOrdemServico(c(), *t, v, false, escolhe(aberta), dialogos());
        respostas = {false};
        const auto r = PuxaOrdemServico(c(), *t, v, false, escolhe(pronta), dialogos());
        QVERIFY(!r.puxou);
        QVERIFY(!r.OS_ATIVA);
        // Six messages from five calls: at least one refusal logs more than one, so do not expect
        // a message for each call.
        QCOMPARE(mensagens, (QStringList{S("i:") + S(kClienteNaoInformado), S("a:") + S(kOperacaoCancelada),
                                         S("i:") + S(kSemOS), S("i:") + S(kSemOSConcluida),
                                         S("a:") + S(kOSNaoConcluida), S("p:") + S(kPerguntaOS)}));
        QCOMPARE(itens("pk"), QStringList());
        // Empty and not 0.00: a refused order leaves the advance unset.
        QCOMPARE(cabecalho("adiantamento"), QString());
    }

    // The optical order's customer and seller, and its slots with a product name: slot 3 empty
    // is skipped, a slot total of 0 gives price times quantity, the order's prices win over the
    // register's.
    void osOtica() {
        const qint64 vendedor = test::InsereVendedor(c(), S("ANA"));
        // The first slot has no number in its product, code and cost columns, but has one in qtd1
        // and valor1. Slot 3 holds a code and no name, which shows that the name decides whether a
        // slot counts. The names LENTE and ESTOJO do not both match the register, where 13 is
        // MEIA.
        const qint64 os = test::InsereOSOtica(c(), {{S("codigo_cliente"), cliente},
                                                    {S("nome_cliente"), S("MARIA")},
                                                    {S("codigo_vendedor"), vendedor},
                                                    {S("nome_vendedor"), S("ANA")},
                                                    {S("produtos"), S("ARMACAO")},
                                                    {S("codigo_produtos"), 11},
                                                    {S("custo"), 150},
                                                    {S("qtd1"), 1},
                                                    {S("valor1"), 150},
                                                    {S("produtos2"), S("LENTE")},
                                                    {S("codigo_produtos2"), 14},
                                                    {S("custo2"), 200},
                                                    {S("qtd2"), 2},
                                                    {S("valor2"), 380},
                                                    {S("codigo_produtos3"), 11},
                                                    {S("produtos4"), S("ESTOJO")},
                                                    {S("codigo_produtos4"), 13},
                                                    {S("custo4"), 15},
                                                    {S("qtd4"), 2},
                                                    {S("valor4"), 0}});
        QVERIFY(CarregaProdutosOSOtica(c(), *t, os, dialogos()));
        // Slots 1, 2 and 4 each go through the item entry. It allows sales without stock, so 2
        // units of product 13 with 0.5 in stock raise no message.
        QCOMPARE(entradas, 3);
        QCOMPARE(mensagens, QStringList());
        QCOMPARE(cabecalho("codigo_cliente = " + QByteArray::number(cliente) +
                           ", nome_cliente, codigo_vendedor = " + QByteArray::number(vendedor) +
                           ", nome_vendedor"),
                 S("t|MARIA|t|ANA"));
        // Slot 2 keeps its own total of 380 although 2 x 200 is 400, and the difference is not
        // booked as a discount. Slot 4 has a total of 0, so 2 x 15 gives 30; its line bears the
        // register's name MEIA, not ESTOJO.
        QCOMPARE(itens("codigo_produto, nome_produto, valor_un, qtd, valor_total, desconto"),
                 (QStringList{S("11|CAMISA|150.00|1.00|150.00|0.00"), S("14|LENTE|200.00|2.00|380.00|0.00"),
                              S("13|MEIA|15.00|2.00|30.00|0.00")}));
    }

    // Both numbers give false but there is one message, so a caller cannot count on a message with
    // each false result.
    void osOticaNaoEncontrada() {
        QVERIFY(!CarregaProdutosOSOtica(c(), *t, 0, dialogos()));
        QVERIFY(!CarregaProdutosOSOtica(c(), *t, 999, dialogos()));
        QCOMPARE(mensagens, QStringList{S("a:") + S(kOSOticaNaoEncontrada)});
        QCOMPARE(cabecalho("codigo_cliente"), QString());
    }
};

// The dialogs are plain callbacks here, so no widget application is needed.
QTEST_GUILESS_MAIN(TstPuxadasVenda)
#include "tst_puxadasvenda.moc"
