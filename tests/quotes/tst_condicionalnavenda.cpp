// A consignment booked at its entry screen and then bought: the sale pulls what is still out,
// the sale's booking closes the consignment's lines and takes no stock again, so the stock stays
// as the consignment's booking left it.

#include "pos/PuxaCondicionalVenda.h"
#include "quotes/LancamentoCondicional.h"
#include "quotes/TabelasCondicional.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

using namespace tulvar;
using test::D;
using test::S;

// Takes one consignment through its whole life on a single connection: typed into the work tables,
// booked, pulled into the sale's work tables, then closed by the sale's booking. Each stage reads
// what the one before left in the database, so the order of the calls matters.
class TstCondicionalNaVenda : public test::BaseLancamento {
    Q_OBJECT

    quotes::TTabelasCondicional tc{S("1")};
    // Set by init(); condicional() writes it into the header, so it must exist first.
    qint64 cliente = 0;

    // The consignment typed at station 1 and booked: (product, quantity, unit price) per line.
    qint64 condicional(const QList<std::tuple<qint64, const char*, const char*>>& linhas) {
        // Clears the work tables so that lines typed by an earlier call are not booked again.
        quotes::EsvaziaTabelasCondicional(c(), tc);
        // The header is typed with numero 0; the number to use afterwards is the one the booking
        // returns.
        c().exec(S("insert into ") + tc.sql(quotes::TabelaCondicional::Condicional1) +
                     S(" (numero, emissao, codigo_cliente, nome_cliente, total, lancado, nome_usuario) "
                       "values (0, :e, :c, 'MARIA', 0, 'S', 'ANA')"),
                 {{S("e"), test::kDiaLancamento}, {S("c"), cliente}});
        // Quantity and price are bound as text, hence the casts, and SQL computes the line total:
        // 3 x 10 = 30.
        for (const auto& [produto, qtd, preco] : linhas)
            c().exec(S("insert into ") + tc.sql(quotes::TabelaCondicional::Condicional2) +
                         S(" (codigo_produto, nome_produto, un, valor_un, qtd, valor_total, custo_un, "
                           "aliquota) values (:p, 'PECA', 'UN', :v::numeric, :q::numeric, :v::numeric * "
                           ":q::numeric, 5, 'T1')"),
                     {{S("p"), produto}, {S("q"), S(qtd)}, {S("v"), S(preco)}});
        // The slip callback does nothing, so the booking runs without printing.
        return quotes::LancaCondicional(c(), tc, S(" ANA"), [](const quotes::TSlipCondicional&) {});
    }
    QString estoque(qint64 p) { return test::ColunaProduto(c(), p, S("estoque")); }

private Q_SLOTS:
    void init() {
        abre(QTime(11, 0));
        quotes::CriaTabelasCondicional(c(), tc);
        tela.usuario = S(" MARIA Caixa: 1 Turno: 1");
        cliente = test::InsereCliente(c(), S("MARIA"));
        // The fiscal profile goes in before the products that refer to it by code 1.
        test::InserePerfilFiscal(c(), 1, S("5102"), 18);
        for (qint64 p : {11, 12})
            test::InsereProdutoVenda(c(), p, S("PRODUTO ") + QString::number(p),
                                     {{S("codigo_perfil_fiscal"), 1}});
    }
    void cleanup() { fecha(); }

    void puxadoELancadoNaVenda() {
        // Product 11 appears on two lines on purpose: a pull or a closing that merged lines by
        // product would show up in the row checks below.
        const qint64 n = condicional({{11, "3", "10"}, {12, "1", "25"}, {11, "2", "10"}});
        // Both lines of product 11 count, 3 + 2 = 5 pieces out, against 1 of product 12.
        QCOMPARE(estoque(11), S("5.000"));
        QCOMPARE(estoque(12), S("9.000"));
        // Leaves out the history rows the sale writes under its own reason, so the same query can
        // be compared before and after the sale. Sorting makes the comparison independent of the
        // order in which rows are read.
        const QString mudancas = S("select lancamento || '|' || qtd_antiga || '|' || qtd_nova from "
                                   "produtos_estoque where motivo <> 'Venda De Produtos' order by 1");
        const QStringList historicoAntes = linhas(mudancas);
        QCOMPARE(historicoAntes.size(), 3);

        // The sale's header for the customer, then "[F4] - P. CO" without the lookup.
        test::CabecalhoTrabalho cab;
        cab.codigo_cliente = cliente;
        // The sum of the consignment's lines: 30 + 25 + 20.
        cab.sub_total = D("75.00");
        // Written with no items, so the rows found after the pull can only come from the
        // consignment.
        test::EscreveVendaTrabalho(c(), *t, cab, {});
        pos::TVendaPuxada v;
        v.codigoCliente = cliente;
        v.np = S("P");
        v.tipo = S("V");
        v.ModoArredondar = S("A");
        v.hoje = test::kDiaLancamento;
        pos::TDialogosPuxada d;
        QStringList mensagens;
        // Every dialog feeds the same list, so an unexpected notice or warning breaks the exact
        // comparison after the pull. Questions are recorded too and answered yes, which lets the
        // pull go ahead.
        d.informacao = d.alerta = [&](const QString& m) { mensagens << m; };
        d.pergunta = [&](const QString& m) {
            mensagens << m;
            return true;
        };
        d.estoque.informacao = d.estoque.aviso = d.informacao;
        d.estoque.pergunta = d.pergunta;
        QVERIFY(pos::PuxaCondicional(
                    c(), *t, v, false, [] { return std::nullopt; }, d)
                    .puxou);
        QCOMPARE(mensagens, QStringList{S(pos::kPerguntaCondicional)});
        // One sale row per consignment line, in the typed order and each flagged as pulled from a
        // consignment.
        QCOMPARE(linhas(S("select codigo_produto || '|' || qtd::numeric(10,2) || '|' || puxou_condicional "
                          "from tmpvendas2_1 order by pk")),
                 (QStringList{S("11|3.00|true"), S("12|1.00|true"), S("11|2.00|true")}));

        // The same value the pull was given in v.np.
        tela.np = S("P");
        const pos::TResultadoLancamento r = pos::LancarVenda(c(), *t, tela, b->servicos);
        // On failure the message shows the notices collected during the booking.
        QVERIFY2(r.numero > 0, qPrintable(b->avisos.textos().join(u'\n')));
        // Every line of the consignment closed by the sale, whole, today.
        QCOMPARE(linhas(S("select devolvido || '|' || (qtd_devolvida = qtd) || '|' || data_devolucao "
                          "from condicional2 where numero = :n order by pk"),
                        {{S("n"), n}}),
                 QStringList(3, S("S|true|2026-12-14")));
        // Nothing is left for another pull, so the same pieces cannot be sold twice.
        QCOMPARE(pos::LinhasCondicional(c(), cliente, std::nullopt).rows(), 0);
        // The stock as the consignment left it; the sale's own history rows aside, the log as it was.
        QCOMPARE(estoque(11), S("5.000"));
        QCOMPARE(estoque(12), S("9.000"));
        QCOMPARE(linhas(mudancas), historicoAntes);
        // The booked sale keeps three separate lines, with the two of product 11 still apart.
        QCOMPARE(linhas(S("select count(*) from vendas2 where numero = :n"), {{S("n"), r.numero}}),
                 QStringList{S("3")});
    }
};

// Runs without a GUI application, which is enough because the dialogs are plain callbacks.
QTEST_GUILESS_MAIN(TstCondicionalNaVenda)
#include "tst_condicionalnavenda.moc"
