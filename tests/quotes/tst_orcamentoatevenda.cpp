// A quote from its booking to the sale that pulls it: the goods leave the stock once, whichever
// station took them. The booking station and the selling station keep their own `retirar_estoque`;
// the quote's record of its booking decides, and a quote without the record (booked before it
// existed) follows the selling station.

#include "pos/PuxaOrcamentoVenda.h"
#include "quotes/LancamentoOrcamento.h"
#include "tests/support/ConstrutoresOrcamento.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::quotes;
using test::D;
using test::S;

class TstOrcamentoAteVenda : public test::BaseLancamento {
    Q_OBJECT

    // The quote is typed at station 2; station 1 sells.
    void retirarEstoque(int estacao, bool sim) {
        c().exec(S("INSERT INTO parametros_orcamento (estacao, retirar_estoque) VALUES (:e, :r) "
                   "ON CONFLICT (estacao) DO UPDATE SET retirar_estoque = :r"),
                 {{S("e"), estacao}, {S("r"), sim}});
    }
    QString estoque(qint64 produto) { return test::ColunaProduto(c(), produto, S("estoque")); }

private Q_SLOTS:
    void init() { abre(QTime(9, 15)); }
    void cleanup() { fecha(); }

    void reservaAteAVenda_data() {
        QTest::addColumn<bool>("reservaNoOrcamento");
        QTest::addColumn<bool>("reservaNaVenda");
        QTest::addColumn<bool>("semRegistro"); // the record cleared, as on a quote of before
        QTest::addColumn<QString>("aposOrcamento");
        QTest::addColumn<QString>("aposVenda");
        QTest::newRow("orçamento tira, venda não") << true << false << false << S("8.000") << S("8.000");
        QTest::newRow("orçamento tira, venda também") << true << true << false << S("8.000") << S("8.000");
        QTest::newRow("orçamento não tira, venda tira")
            << false << true << false << S("10.000") << S("8.000");
        QTest::newRow("nenhum tira") << false << false << false << S("10.000") << S("8.000");
        QTest::newRow("sem registro, venda tira") << true << true << true << S("8.000") << S("8.000");
        QTest::newRow("sem registro, venda não") << true << false << true << S("8.000") << S("6.000");
    }
    void reservaAteAVenda() {
        QFETCH(bool, reservaNoOrcamento);
        QFETCH(bool, reservaNaVenda);
        QFETCH(bool, semRegistro);
        QFETCH(QString, aposOrcamento);
        QFETCH(QString, aposVenda);
        test::InsereProdutoVenda(c(), 7, S("CANECA"));
        const qint64 cliente = test::InsereCliente(c(), S("ANA"));
        const qint64 vendedor = test::InsereVendedor(c(), S("CARLA"));
        retirarEstoque(2, reservaNoOrcamento);
        retirarEstoque(1, reservaNaVenda);

        TTabelasOrcamento orc(S("2"));
        CriaTabelasOrcamento(c(), orc);
        auto h = test::CabecalhoOrcamentoPronto(cliente, S("ANA"), vendedor, S("CARLA"));
        h.emissao = test::kDiaLancamento;
        h.total_vista = D("40");
        h.total_prazo = D("44");
        test::LinhaOrcamentoPronta(c(), orc, 7, S("CANECA"), D("2"), D("20"), D("22"));
        GravaCabecalhoTrabalho(c(), orc, h);
        TImpressaoOrcamento semSlip;
        qint64 numero = 0;
        QVERIFY(LancarOrcamento(c(), orc, LeParametrosLancamento(c(), 2), semSlip,
                                {[](const QString&) {}, [](const QString&) {}}, &numero));
        QCOMPARE(estoque(7), aposOrcamento);
        if (semRegistro)
            c().exec(S("update orcamentos1 set estoque_reservado = null where numero = :n"),
                     {{S("n"), numero}});

        test::CabecalhoTrabalho cab;
        cab.codigo_cliente = cliente;
        test::EscreveVendaTrabalho(c(), *t, cab, {});
        pos::TVendaPuxada v;
        v.codigoCliente = cliente;
        v.np = cab.np;
        v.tipo = cab.tipo;
        v.ModoArredondar = S("A");
        v.estoque.PERMITIR_PRODUTO_SEM_ESTOQUE = S("S");
        v.hoje = test::kDiaLancamento;
        pos::TDialogosPuxada d;
        d.informacao = d.alerta = [](const QString& m) { QFAIL(qPrintable(m)); };
        d.pergunta = [](const QString&) { return true; };
        d.estoque.informacao = d.estoque.aviso = d.alerta;
        d.estoque.pergunta = d.pergunta;
        const auto r = pos::PuxaOrcamento(
            c(), *t, v, [] { return true; }, [numero] { return int(numero); }, d);
        QVERIFY(r.puxou);
        tela.np = cab.np;
        tela.numeroorcamento = r.numeroorcamento;
        const auto venda = pos::LancarVenda(c(), *t, tela, b->servicos);
        QVERIFY(venda.numero > 0);
        QCOMPARE(estoque(7), aposVenda);
        QCOMPARE(
            c().exec(S("select venda from orcamentos1 where numero = :n"), {{S("n"), numero}}).text(0, 0),
            S("S"));
    }
};

QTEST_GUILESS_MAIN(TstOrcamentoAteVenda)
#include "tst_orcamentoatevenda.moc"
