// The quote maintenance's rules against a database: the list's filters and periods with the
// profit of each quote, a new header, "Alterar" and "Finalizar" with the stock they give back and
// take (kits included), paired across stations by the quote's record, two stations re-opening one
// quote, a failure between the state and the stock, the deletion and its refusals, and the totals.

#include "quotes/ManutencaoOrcamentos.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <latch>
#include <memory>
#include <thread>

using namespace tulvar;
using namespace tulvar::quotes;
using namespace tulvar::test;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
Decimal D(const char* t) {
    return Decimal::fromString(QLatin1String(t));
}
} // namespace

class TstManutencaoOrcamentos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    qint64 cliente = 0, vendedor = 0;
    db::Connection& c() { return tdb->conn(); }

    qint64 orcamento(const QDate& emissao, const char* lancado, const char* venda,
                     const QVariant& reservado = {}) {
        return InsereLinha(c(), S("orcamentos1"),
                           {{S("emissao"), emissao},
                            {S("lancado"), S(lancado)},
                            {S("venda"), S(venda)},
                            {S("estoque_reservado"), reservado},
                            {S("total_vista"), 40}},
                           S("numero"));
    }
    void item(qint64 numero, qint64 produto, const char* qtd, const char* custo = "0",
              const char* total = "0", const char* desconto = "0", const char* tipo = "P") {
        InsereLinha(c(), S("orcamentos2"),
                    {{S("numero"), numero},
                     {S("codigo_produto"), produto},
                     {S("qtd"), QVariant::fromValue(D(qtd))},
                     {S("custo_un"), QVariant::fromValue(D(custo))},
                     {S("valor_total_vista"), QVariant::fromValue(D(total))},
                     {S("valor_total_prazo"), QVariant::fromValue(D(total))},
                     {S("desconto"), QVariant::fromValue(D(desconto))},
                     {S("tipo"), S(tipo)}});
    }
    QString estoque(qint64 p) { return ColunaProduto(c(), p, S("estoque")); }
    QString estado(qint64 n) {
        return c()
            .exec(S("select lancado || venda || coalesce(estoque_reservado::text, '-') from orcamentos1 "
                    "where numero = :n"),
                  {{S("n"), n}})
            .text(0, 0);
    }
    QList<qint64> lista(FiltroOrcamentos f, const QDate& de, const QDate& ate) {
        const auto q = ConsultaOrcamentos(f, de, ate);
        const auto r = c().exec(q.sql + S(" order by ") + q.ordem, q.params);
        QList<qint64> l;
        for (int i = 0; i < r.rows(); ++i)
            l << *r.integer(i, S("numero"));
        return l;
    }
    TParametrosManutencao estacao(bool retira, bool kits = false) {
        TParametrosManutencao p;
        p.retirarEstoque = retira;
        p.controlarKits = kits;
        return p;
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        cliente = InsereCliente(c(), S("ANA"));
        vendedor = InsereVendedor(c(), S("CARLA"));
    }
    void init() {
        for (const char* t : {"orcamentos2_kit", "orcamentos1", "produtos_kit", "produtos"})
            c().exec(S("delete from ") + QLatin1String(t));
        for (qint64 p = 1; p <= 3; ++p)
            InsereProdutoVenda(c(), p, S("PRODUTO ") + QString::number(p));
    }

    // "Todos" lists sold quotes too; the period holds only with both dates.
    void filtros_data() {
        QTest::addColumn<int>("filtro");
        QTest::addColumn<bool>("periodo");
        QTest::addColumn<QList<int>>("esperados"); // 0 old open, 1 open, 2 booked, 3 sold
        QTest::newRow("todos no período") << 0 << true << QList<int>{1, 2, 3};
        QTest::newRow("finalizados no período") << 1 << true << QList<int>{3};
        QTest::newRow("em aberto no período") << 2 << true << QList<int>{1, 2};
        QTest::newRow("todos sem período") << 0 << false << QList<int>{0, 1, 2, 3};
        QTest::newRow("finalizados sem período") << 1 << false << QList<int>{3};
        QTest::newRow("em aberto sem período") << 2 << false << QList<int>{0, 1, 2};
    }
    void filtros() {
        QFETCH(int, filtro);
        QFETCH(bool, periodo);
        QFETCH(QList<int>, esperados);
        const QDate hoje(2026, 12, 18);
        const QList<qint64> n = {orcamento(hoje.addDays(-20), "N", "N"),
                                 orcamento(hoje.addDays(-15), "N", "N"), orcamento(hoje, "S", "N"),
                                 orcamento(hoje, "S", "S")};
        QList<qint64> e;
        for (int i : esperados)
            e << n[i];
        QCOMPARE(lista(FiltroOrcamentos(filtro), periodo ? hoje.addDays(-15) : QDate(), hoje), e);
    }

    // The profit over the cost of the items: (V − C) / C × 100, 0 without cost.
    void lucro_data() {
        QTest::addColumn<QString>("custo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("custo 10 vendido a 30 menos 5") << "10"
                                                       << "25.00";
        QTest::newRow("base de custo 0") << "0"
                                         << "0.00";
    }
    void lucro() {
        QFETCH(QString, custo);
        QFETCH(QString, esperado);
        const qint64 n = orcamento(QDate(2026, 12, 18), "N", "N");
        item(n, 1, "2", qPrintable(custo), "30", "5");
        const auto q = ConsultaOrcamentos(FiltroOrcamentos::Todos, {}, {});
        const auto r = c().exec(q.sql + S(" order by ") + q.ordem, q.params);
        QCOMPARE(r.decimalOr(0, S("porcentagem_lucro")).rounded(2, Rounding::HalfUp).toString(), esperado);
    }

    void incluir() {
        const qint64 n = IncluiOrcamento(c(), S("MARIA"), QDate(2026, 12, 18), 7);
        QVERIFY(n > 0);
        const auto r =
            c().exec(S("select emissao, lancado, venda, nome_usuario, qtd_dias_validade_precos from "
                       "orcamentos1 where numero = :n"),
                     {{S("n"), n}});
        QCOMPARE(*r.date(0, 0), QDate(2026, 12, 18));
        QCOMPARE(r.text(0, 1) + r.text(0, 2) + r.text(0, 3) + r.text(0, 4), S("NNMARIA7"));
    }

    // "Alterar" gives back once, then nothing; "Finalizar" takes and records it; a second
    // "Finalizar" is refused and takes nothing.
    void alterarEFinalizar() {
        const qint64 n = orcamento(QDate(2026, 12, 18), "S", "N", true);
        item(n, 1, "2");
        item(n, 2, "1.5");
        item(n, 1, "1");
        QCOMPARE(AlteraOrcamento(c(), n, S("S"), estacao(true)), TMudancaOrcamento::Feita);
        QCOMPARE(estoque(1), S("13.000"));
        QCOMPARE(estoque(2), S("11.500"));
        QCOMPARE(estado(n), S("NN-"));
        QCOMPARE(AlteraOrcamento(c(), n, S("N"), estacao(true)), TMudancaOrcamento::Feita);
        QCOMPARE(estoque(1), S("13.000"));
        QCOMPARE(FinalizaOrcamentoManutencao(c(), n, estacao(true)), TMudancaOrcamento::Feita);
        QCOMPARE(estoque(1), S("10.000"));
        QCOMPARE(estado(n), S("SNtrue"));
        c().exec(S("update orcamentos1 set codigo_cliente = :c, codigo_vendedor = :v where numero = :n"),
                 {{S("c"), cliente}, {S("v"), vendedor}, {S("n"), n}});
        QCOMPARE(VerificaFinalizacaoManutencao(c(), n)->mensagem, S("Orçamento Já Foi Finalizado!"));
        QCOMPARE(FinalizaOrcamentoManutencao(c(), n, estacao(true)), TMudancaOrcamento::JaFinalizado);
        QCOMPARE(estoque(1), S("10.000"));
    }

    // The quote's record pairs the steps across stations; a quote without one follows the station.
    void pareamento_data() {
        QTest::addColumn<QVariant>("reservado");
        QTest::addColumn<bool>("estacaoRetira");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("não tirou, estação tira") << QVariant(false) << true << "10.000";
        QTest::newRow("tirou, estação não tira") << QVariant(true) << false << "12.000";
        QTest::newRow("sem registro, estação tira") << QVariant() << true << "12.000";
        QTest::newRow("sem registro, estação não tira") << QVariant() << false << "10.000";
    }
    void pareamento() {
        QFETCH(QVariant, reservado);
        QFETCH(bool, estacaoRetira);
        QFETCH(QString, esperado);
        const qint64 n = orcamento(QDate(2026, 12, 18), "S", "N", reservado);
        item(n, 1, "2");
        QCOMPARE(AlteraOrcamento(c(), n, S("S"), estacao(estacaoRetira)), TMudancaOrcamento::Feita);
        QCOMPARE(estoque(1), esperado);
    }

    // With CONTROLAR_KITS the kit rows of the quote (keyed by its number) move too, once each.
    void kits_data() {
        QTest::addColumn<bool>("kits");
        QTest::addColumn<QString>("componente");
        QTest::newRow("controla kits") << true << "4.000";
        QTest::newRow("não controla") << false << "10.000";
    }
    void kits() {
        QFETCH(bool, kits);
        QFETCH(QString, componente);
        const qint64 n = orcamento(QDate(2026, 12, 18), "N", "N");
        item(n, 1, "2", "0", "0", "0", "K");
        for (const char* q : {"2", "4"})
            InsereLinha(
                c(), S("orcamentos2_kit"),
                {{S("orcamentos2_pk"), n}, {S("codigo_produto"), 3}, {S("qtd"), QVariant::fromValue(D(q))}});
        QCOMPARE(FinalizaOrcamentoManutencao(c(), n, estacao(true, kits)), TMudancaOrcamento::Feita);
        QCOMPARE(estoque(1), S("8.000"));
        QCOMPARE(estoque(3), componente);
        QCOMPARE(AlteraOrcamento(c(), n, S("S"), estacao(true, kits)), TMudancaOrcamento::Feita);
        QCOMPARE(estoque(1), S("10.000"));
        QCOMPARE(estoque(3), S("10.000"));
    }

    // A sold quote is refused by every step, whatever its `lancado`; a quote changed by another
    // station since the list was read is left alone.
    void recusas() {
        const qint64 vendido = orcamento(QDate(2026, 12, 18), "S", "S", true);
        const qint64 vendidoAberto = orcamento(QDate(2026, 12, 18), "N", "S");
        item(vendido, 1, "2");
        for (qint64 n : {vendido, vendidoAberto}) {
            QCOMPARE(AlteraOrcamento(c(), n, S("S"), estacao(true)), TMudancaOrcamento::Vendido);
            QCOMPARE(FinalizaOrcamentoManutencao(c(), n, estacao(true)), TMudancaOrcamento::Vendido);
        }
        QCOMPARE(ExcluiOrcamento(c(), vendidoAberto), TMudancaOrcamento::Vendido);
        QCOMPARE(MensagemMudanca(TMudancaOrcamento::Vendido), S("Impossivel alterar, Venda já realizada!"));
        QCOMPARE(MensagemMudanca(TMudancaOrcamento::Vendido, true),
                 S("Impossivel excluir, Venda já realizada!"));
        QCOMPARE(ExcluiOrcamento(c(), vendido), TMudancaOrcamento::Lancado);
        QCOMPARE(estoque(1), S("10.000"));
        const qint64 aberto = orcamento(QDate(2026, 12, 18), "N", "N");
        QCOMPARE(AlteraOrcamento(c(), aberto, S("S"), estacao(true)), TMudancaOrcamento::Mudou);
    }

    // Two stations press "Alterar" on one booked quote at once: the stock comes back once.
    void duasEstacoes() {
        const qint64 n = orcamento(QDate(2026, 12, 18), "S", "N", true);
        item(n, 1, "2");
        auto a = tdb->connect();
        auto b = tdb->connect();
        std::latch partida(2);
        TMudancaOrcamento ra{}, rb{};
        std::thread ta([&] {
            partida.arrive_and_wait();
            ra = AlteraOrcamento(*a, n, S("S"), estacao(true));
        });
        std::thread tb([&] {
            partida.arrive_and_wait();
            rb = AlteraOrcamento(*b, n, S("S"), estacao(true));
        });
        ta.join();
        tb.join();
        QCOMPARE(QSet<int>({int(ra), int(rb)}),
                 QSet<int>({int(TMudancaOrcamento::Feita), int(TMudancaOrcamento::Mudou)}));
        QCOMPARE(estoque(1), S("12.000"));
    }

    // A failure of the stock statements leaves the state and the stock as they were.
    void falhaNoEstoque() {
        const qint64 reservado = orcamento(QDate(2026, 12, 18), "S", "N", true);
        const qint64 aberto = orcamento(QDate(2026, 12, 18), "N", "N");
        item(reservado, 1, "2");
        item(aberto, 1, "2");
        c().execBatch(S("create or replace function falha_estoque() returns trigger language plpgsql as "
                        "$$ begin raise exception 'estoque indisponível'; end $$; "
                        "create trigger falha_estoque before update on produtos for each row execute "
                        "function falha_estoque()"));
        bool alterou = true, finalizou = true;
        try {
            AlteraOrcamento(c(), reservado, S("S"), estacao(true));
        } catch (const std::exception&) {
            alterou = false;
        }
        try {
            FinalizaOrcamentoManutencao(c(), aberto, estacao(true));
        } catch (const std::exception&) {
            finalizou = false;
        }
        c().execBatch(S("drop trigger falha_estoque on produtos; drop function falha_estoque()"));
        QVERIFY(!alterou);
        QVERIFY(!finalizou);
        QCOMPARE(estado(reservado), S("SNtrue"));
        QCOMPARE(estado(aberto), S("NN-"));
        QCOMPARE(estoque(1), S("10.000"));
    }

    // "Excluir" takes the quote's kit rows with it.
    void excluir() {
        const qint64 n = orcamento(QDate(2026, 12, 18), "N", "N");
        item(n, 1, "2");
        InsereLinha(c(), S("orcamentos2_kit"),
                    {{S("orcamentos2_pk"), n}, {S("codigo_produto"), 3}, {S("qtd"), 1}});
        QCOMPARE(ExcluiOrcamento(c(), n), TMudancaOrcamento::Feita);
        for (const char* t : {"orcamentos1", "orcamentos2", "orcamentos2_kit"})
            QCOMPARE(c().exec(S("select count(*) from ") + QLatin1String(t)).integer(0, 0),
                     std::optional<qint64>(0));
    }

    // The checks of "Finalizar" in their order.
    void verificacoes() {
        const qint64 n = orcamento(QDate(2026, 12, 18), "N", "N");
        QCOMPARE(VerificaFinalizacaoManutencao(c(), n)->mensagem, S("Código Do Cliente Não Informado !"));
        c().exec(S("update orcamentos1 set codigo_cliente = :c where numero = :n"),
                 {{S("c"), cliente}, {S("n"), n}});
        QCOMPARE(VerificaFinalizacaoManutencao(c(), n)->mensagem, S("Código Do Vendedor Não Informado !"));
        c().exec(S("update orcamentos1 set codigo_vendedor = :v where numero = :n"),
                 {{S("v"), vendedor}, {S("n"), n}});
        QCOMPARE(VerificaFinalizacaoManutencao(c(), n)->mensagem, S("Orçamento Sem Produtos !"));
        item(n, 1, "1");
        c().exec(S("update orcamentos1 set total_vista = 0.004 where numero = :n"), {{S("n"), n}});
        QCOMPARE(VerificaFinalizacaoManutencao(c(), n)->mensagem, S("Orçamento Sem Valor !"));
        c().exec(S("update orcamentos1 set total_vista = 1 where numero = :n"), {{S("n"), n}});
        QVERIFY(!VerificaFinalizacaoManutencao(c(), n));
    }

    // The header totals are the items' and the stored services'; a booked quote keeps its own.
    void totais() {
        const qint64 n = orcamento(QDate(2026, 12, 18), "N", "N");
        item(n, 1, "1", "0", "12.5");
        item(n, 2, "1", "0", "7.5");
        InsereLinha(c(), S("orcamentos3"), {{S("numero"), n}, {S("valor_total"), 30}});
        TotalizaOrcamento(c(), n);
        QCOMPARE(c().exec(S("select total_vista::text || '|' || total_prazo::text from orcamentos1 where "
                            "numero = :n"),
                          {{S("n"), n}})
                     .text(0, 0),
                 S("50.00|50.00"));
        const qint64 b = orcamento(QDate(2026, 12, 18), "S", "N");
        TotalizaOrcamento(c(), b);
        QCOMPARE(c().exec(S("select total_vista::text from orcamentos1 where numero = :n"), {{S("n"), b}})
                     .text(0, 0),
                 S("40.00"));
    }
};

QTEST_GUILESS_MAIN(TstManutencaoOrcamentos)
#include "tst_manutencaoorcamentos.moc"
