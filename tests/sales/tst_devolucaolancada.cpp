#include "sales/DevolucaoItens.h"
#include "sales/EstornoDevolucaoItens.h"
#include "sales/EstornoVenda.h"
#include "tests/sales/ManutencaoTeste.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaTrabalho.h"

#include <QSet>
#include <QTest>

using namespace tulvar;
using test::CabecalhoTrabalho;
using test::D;
using test::LinhaTrabalho;
using test::S;

namespace {

// The sales list's fixture, driven from outside: stored sales, booked and reversed from the list.
class Lista : public test::BaseManutencao {
public:
    using BaseManutencao::abre;
    using BaseManutencao::avisos;
    using BaseManutencao::c;
    using BaseManutencao::cliente;
    using BaseManutencao::fecha;
    using BaseManutencao::perguntas;
    using BaseManutencao::prazo;
    using BaseManutencao::servicos;
};

// Every table of the database, its rows as JSON in order, without the columns `fora` names by
// table.
using Retrato = QMap<QString, QStringList>;
Retrato TodasAsTabelas(db::Connection& c, const QMap<QString, QStringList>& fora = {}) {
    const db::Result r =
        c.exec(S("SELECT table_name::text FROM information_schema.tables WHERE table_schema = "
                 "current_schema() AND table_type = 'BASE TABLE' ORDER BY 1"));
    Retrato retrato;
    for (int i = 0; i < r.rows(); ++i) {
        const QString t = r.text(i, 0);
        const db::Result x =
            c.exec(S("SELECT j::text FROM (SELECT to_jsonb(x) - string_to_array(:pFora, ',') AS j "
                     "FROM ") +
                       db::identifier(t) + S(" x) y ORDER BY 1"),
                   {{S("pFora"), fora.value(t).join(u',')}});
        QStringList linhas;
        for (int k = 0; k < x.rows(); ++k)
            linhas << x.text(k, 0);
        retrato.insert(t, linhas);
    }
    return retrato;
}

// The sale's lines by product: units, value, and whether any is still returned.
QString LinhasDaVenda(db::Connection& c, qint64 numero) {
    return c
        .exec(
            S("select string_agg(x, ';' order by x) from (select codigo_produto || ':' || "
              "sum(qtd)::numeric(12, "
              "2) || ':' || sum(qtd * valor_un)::numeric(12, 2) || ':' || bool_or(devolvido = 'S') as x from "
              "vendas2 where numero = :n group by codigo_produto) y"),
            {{S("n"), numero}})
        .text(0, 0);
}

// The rows only one of the two has, table by table ("-" before, "+" after).
QStringList Diferencas(const Retrato& antes, const Retrato& depois) {
    // Looked up in sets: a list's own lookup made the comparison of the seeded tables' thousands of
    // rows take most of the test's time.
    QStringList d;
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        const QStringList agora = depois.value(it.key());
        const QSet<QString> tinha(it.value().cbegin(), it.value().cend());
        const QSet<QString> tem(agora.cbegin(), agora.cend());
        for (const QString& l : it.value())
            if (!tem.contains(l))
                d << it.key() + S(" - ") + l;
        for (const QString& l : agora)
            if (!tinha.contains(l))
                d << it.key() + S(" + ") + l;
    }
    return d;
}

} // namespace

// A sale booked by the point-of-sale booking, partly returned as purchase credit, and the return
// reversed: stock, size/colour and lot stock, the customer and the receivables are row by row as
// the booking left them.
class TstDevolucaoLancada : public test::BaseLancamento {
    Q_OBJECT

    QString retrato() {
        return test::RetratoTabelas(c(), {S("produtos"), S("produto_grade"), S("produto_lote"), S("clientes"),
                                          S("receber"), S("credito_pdv")});
    }

private Q_SLOTS:
    void init() { abre(QTime(10, 30)); }
    void cleanup() { fecha(); }

    void lancadaDevolvidaEstornada() {
        for (qint64 p = 1; p <= 2; ++p)
            test::InsereProdutoVenda(c(), p, S("PRODUTO ") + QString::number(p));
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cli;
        const auto r = [&] {
            test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("3"), D("30.00")}, {2, D("1"), D("15.00")}});
            tela.np = cab.np;
            return pos::LancarVenda(c(), *t, tela, b->servicos);
        }();
        QVERIFY(r.numero > 0);
        const QString lancada = retrato();
        c().exec(S("update vendas2 set qtd_devolvida = case when codigo_produto = 1 then 2 else 1 end where "
                   "numero = :n"),
                 {{S("n"), r.numero}});
        sales::TContextoDevolucao k;
        k.hoje = test::kDiaLancamento;
        k.usuario = S("MARIA");
        k.carimbo = S("MARIA");
        k.controlarCreditoPdv = true;
        test::ScriptedPrompts p;
        p.expect(S("Deseja realmente efetuar a devolução desse produto ?"), ui::PromptAnswer::Yes);
        p.expect(S("Deseja gerar Crédito de Compra?"), ui::PromptAnswer::Yes);
        p.expect(S("Deseja gerar Crédito de compra para outro cliente?"), ui::PromptAnswer::No);
        p.expect(S("Devolução efetuada com sucesso!"));
        QCOMPARE(sales::DevolveItens(c(), r.numero, k, {}).resultado, sales::TResultadoDevolucao::Efetuada);
        QCOMPARE(test::ColunaProduto(c(), 1, S("estoque")).toDouble(), 9.0);
        QCOMPARE(test::ColunaProduto(c(), 2, S("estoque")).toDouble(), 10.0);
        QCOMPARE(c().exec(S("select credito_compra::text from clientes where codigo = :c"), {{S("c"), cli}})
                     .text(0, 0),
                 S("35.00"));
        const qint64 devolvida =
            c().exec(S("select min(pk) from vendas2 where numero = :n and devolvido = 'S'"),
                     {{S("n"), r.numero}})
                .integer(0, 0)
                .value_or(0);
        p.expect(S("Deseja estornar esta devolução?"), ui::PromptAnswer::Yes);
        QCOMPARE(sales::EstornaDevolucao(c(), r.numero, devolvida, k),
                 sales::TResultadoEstornoDevolucao::Estornada);
        CONFERE(p);
        // The voucher stays, reversed; everything else is as booked.
        c().exec(S("update vendas2 set codigo_credito_pdv = null where numero = :n"), {{S("n"), r.numero}});
        c().exec(S("delete from credito_pdv where estornado"));
        QCOMPARE(retrato(), lancada);
        QCOMPARE(c().exec(S("select count(*) from vendas2 where numero = :n and estornado = 'S'"),
                          {{S("n"), r.numero}})
                     .text(0, 0),
                 S("2"));
    }

    // A stored credit sale booked from the list, one of its two units of product 1 returned
    // against its installments, the return reversed and then the sale reversed: every table is
    // row by row as the sale stood stored, but for what stays on purpose. Kept are the histories
    // (the operations log and the stock history), the split of the returned line, and what the
    // booking records and its reversal leaves: the customer's and the products' last sale, the
    // sale's time, commission and the zeros written over its empty amounts, and the installment
    // plan's link to its receivables.
    void gravadaLancadaDevolvidaEstornadas() {
        fecha();
        Lista l;
        l.abre();
        test::VendaGravada v = l.prazo(false);
        v.cabecalho.insert(S("boleto"), S("N"));
        v.contaBoleto = 0;
        const qint64 n = test::GravaVendaTeste(l.c(), v);
        const QMap<QString, QStringList> mantidas = {
            {S("clientes"), {S("codigo_vendedor"), S("nome_vendedor"), S("ultima_compra")}},
            {S("produtos"), {S("ultima_saida")}},
            {S("vendas1"),
             {S("hora"), S("comissao_prazo"), S("valor_comissao_prazo"), S("vale_compra"),
              S("credito_compra_gerado")}},
            {S("vendas2"),
             {S("pk"), S("qtd"), S("qtd_devolvida"), S("valor_total"), S("desconto"), S("estornado"),
              S("data_estornado"), S("codigo_cliente_credito_gerado")}},
            {S("vendas3"), {S("receber")}}};
        Retrato gravada = TodasAsTabelas(l.c(), mantidas);
        const QString linhasGravadas = LinhasDaVenda(l.c(), n);
        QVERIFY(sales::LancarVenda(l.c(), n, {}, l.servicos()));
        QCOMPARE(test::ColunaProduto(l.c(), 1, S("estoque")).toDouble(), 8.0);
        const qint64 linha =
            l.c()
                .exec(S("select pk from vendas2 where numero = :n and codigo_produto = 1"), {{S("n"), n}})
                .integer(0, 0)
                .value_or(0);
        l.c().exec(S("update vendas2 set qtd_devolvida = 1 where pk = :p"), {{S("p"), linha}});
        sales::TContextoDevolucao k;
        k.hoje = test::kHojeManutencao;
        k.usuario = S("MARIA");
        k.carimbo = S("MARIA");
        test::ScriptedPrompts p;
        p.expect(S("Deseja realmente efetuar a devolução desse produto ?"), ui::PromptAnswer::Yes);
        p.expect(S("Deseja Gerar Crédito com o VALOR TOTAL do produto?"), ui::PromptAnswer::No);
        p.expect(S("Devolução efetuada com sucesso!"));
        QCOMPARE(sales::DevolveItens(l.c(), n, k, {}).resultado, sales::TResultadoDevolucao::Efetuada);
        QCOMPARE(test::ColunaProduto(l.c(), 1, S("estoque")).toDouble(), 9.0);
        QCOMPARE(l.c()
                     .exec(S("select string_agg(valor::text, ';' order by vencimento) from receber where "
                             "documento = :n"),
                           {{S("n"), n}})
                     .text(0, 0),
                 S("10.00;10.00"));
        const qint64 devolvida =
            l.c()
                .exec(S("select pk from vendas2 where numero = :n and devolvido = 'S'"), {{S("n"), n}})
                .integer(0, 0)
                .value_or(0);
        p.expect(S("Deseja estornar esta devolução?"), ui::PromptAnswer::Yes);
        QCOMPARE(sales::EstornaDevolucao(l.c(), n, devolvida, k),
                 sales::TResultadoEstornoDevolucao::Estornada);
        CONFERE(p);
        QCOMPARE(test::ColunaProduto(l.c(), 1, S("estoque")).toDouble(), 8.0);
        l.avisos.clear();
        QVERIFY(sales::EstornarClick(l.c(), n, l.servicos(), sales::TFiscalEstorno{}));
        QCOMPARE(l.avisos, QStringList{S(sales::kVendaEstornada)});
        // The return lowered the sale's total by the installment it deleted, on the day the sale
        // was issued; its reversal re-creates the installment and raises the total again.
        QCOMPARE(test::ColunaVenda(l.c(), n, S("total")), S("30.00"));
        Retrato estornada = TodasAsTabelas(l.c(), mantidas);
        QCOMPARE(estornada[S("vendas1")].size(), 1);
        // The histories only grow; they are checked below.
        for (const char* t : {"log", "produtos_estoque"}) {
            QVERIFY(gravada.value(S(t)).isEmpty());
            gravada.remove(S(t));
            estornada.remove(S(t));
        }
        const QStringList d = Diferencas(gravada, estornada);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(u'\n')));
        // The split line and its returned part hold the units and the value the line held, none
        // of them returned; the histories net out.
        QCOMPARE(LinhasDaVenda(l.c(), n), linhasGravadas);
        QCOMPARE(l.c().exec(S("select count(*) from log where numero_venda = :n"), {{S("n"), n}}).text(0, 0),
                 S("2"));
        QCOMPARE(
            l.c()
                .exec(S("select string_agg(codigo_produto || ':' || soma, ';' order by codigo_produto) from "
                        "(select codigo_produto, sum(qtd_nova - qtd_antiga)::numeric(12, 2) as soma from "
                        "produtos_estoque group by codigo_produto) x"))
                .text(0, 0),
            S("1:0.00;2:0.00"));
        l.fecha();
    }
};

QTEST_GUILESS_MAIN(TstDevolucaoLancada)
#include "tst_devolucaolancada.moc"
