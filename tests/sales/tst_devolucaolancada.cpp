#include "sales/DevolucaoItens.h"
#include "sales/EstornoDevolucaoItens.h"
#include "tests/pos/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

using namespace tulvar;
using test::CabecalhoTrabalho;
using test::D;
using test::LinhaTrabalho;
using test::S;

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
};

QTEST_GUILESS_MAIN(TstDevolucaoLancada)
#include "tst_devolucaolancada.moc"
