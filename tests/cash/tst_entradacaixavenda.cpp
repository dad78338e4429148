#include "cash/EntradaCaixaVenda.h"
#include "pos/EfeitosLancamento.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

// The down payment of a credit sale in the station's open cash session: the movement with the
// amounts of each means, the installment it settled, its card installments, and the sale's header
// freed of what the movement took.

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::D;
using test::S;

class TstEntradaCaixaVenda : public test::BaseLancamento {
    Q_OBJECT

    qint64 cliente = 0;
    int sessao = 0;

    // A credit sale of 100.00: 50.00 due today and 50.00 in thirty days.
    void vendaComEntrada(const QVariantMap& outras = {}) {
        CabecalhoTrabalho cab;
        cab.tipo = S("P");
        cab.codigo_cliente = cliente;
        cab.outras = {{S("nome_cliente"), S("ANA")}, {S("descricao_outros"), S("PIX")}};
        for (auto it = outras.cbegin(); it != outras.cend(); ++it)
            cab.outras.insert(it.key(), it.value());
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("1"), D("100.00")}});
        test::InsereParcelaVenda(c(), test::kDiaLancamento, S("50.00"), 1);
        test::InsereParcelaVenda(c(), test::kDiaLancamento.addDays(30), S("50.00"), 2);
        tela.np = S("P");
    }

private Q_SLOTS:
    void init() {
        abre(QTime(9, 0));
        InstalaEntradaCaixaVenda();
        test::InsereProdutoVenda(c(), 1, S("PRODUTO 1"));
        cliente = test::InsereCliente(c(), S("ANA"));
        // A closed session of the same day and an open one of another station are not this one's.
        test::insereCaixa(c(), 1, test::kDiaLancamento, 2, true);
        test::insereCaixa(c(), 2, test::kDiaLancamento, 1, false);
        sessao = test::insereCaixa(c(), 1, test::kDiaLancamento, 1, false);
    }
    void cleanup() {
        InstalaCaixaVenda(nullptr);
        fecha();
    }

    void entradaEmDinheiro() {
        vendaComEntrada();
        tela.entrada.dinheiro = D("50.00");
        const auto r = LancarVenda(c(), *t, tela, b->servicos);
        QVERIFY(r.concluida);
        const auto receber = linhas(S("SELECT lancamento, abc, recebido, valor_recebido FROM receber "
                                      "WHERE documento = :n ORDER BY lancamento"),
                                    {{S("n"), r.numero}});
        QCOMPARE(receber.size(), 2);
        const QString primeiro = receber[0].section(u'|', 0, 0);
        QCOMPARE(receber[0].section(u'|', 1), S("1/2|S|50.00"));
        QCOMPARE(receber[1].section(u'|', 1), S("2/2|N|"));
        QCOMPARE(
            linhas(S("SELECT numero, estacao, data, operacao, codigo_cliente, nome_cliente, total, juros, "
                     "desconto, dinheiro, cartao, cheque_bom, cheque_pre, ticket, outros, troco, "
                     "descricao_outros FROM caimov1")),
            QStringList{QString::number(sessao) + S("|1|") + test::kDiaLancamento.toString(Qt::ISODate) +
                        S("|R|") + QString::number(cliente) +
                        S("|ANA|50.00|0.00|0.00|50.00|0.00|0.00|0.00|0.00|0.00|0.00|PIX")});
        QCOMPARE(
            linhas(
                S("SELECT m2.numero, m2.operacao, m2.documento, m2.abc, m2.valor, m2.lanc_receber, m2.flag, "
                  "m2.tmp_valor, m2.lancamento = m1.lancamento FROM caimov2 m2, caimov1 m1")),
            QStringList{QString::number(sessao) + S("|R|") + QString::number(r.numero) + S("|1/2|50.00|") +
                        primeiro + S("|1|0.00|t")});
        QCOMPARE(linhas(S("SELECT count(*) FROM caimov4")), QStringList{S("0")});
        QCOMPARE(linhas(S("SELECT vale_compra, credito_compra_gerado, troco, descricao_outros FROM vendas1 "
                          "WHERE numero = :n"),
                        {{S("n"), r.numero}}),
                 QStringList{S("0.00|0.00|0.00|")});
    }

    // By card: the card installments go under the movement, not the sale; the card's columns are
    // taken from the header work row and cleared there.
    void entradaNoCartao() {
        vendaComEntrada(
            {{S("tipo_cartao"), S("C")}, {S("bandeira"), S("1")}, {S("descricao_cartao"), S("VISA")}});
        c().exec(S("INSERT INTO tmpvendas4_1 (vencimento, valor) VALUES (:a, 25), (:b, 25)"),
                 {{S("a"), test::kDiaLancamento.addDays(30)}, {S("b"), test::kDiaLancamento.addDays(60)}});
        tela.entrada.cartao = D("50.00");
        const auto r = LancarVenda(c(), *t, tela, b->servicos);
        QVERIFY(r.concluida);
        QCOMPARE(linhas(S("SELECT cartao, tipo_cartao, bandeira, descricao_cartao FROM caimov1")),
                 QStringList{S("50.00|C|1|VISA")});
        QCOMPARE(linhas(S("SELECT m4.valor FROM caimov4 m4 JOIN caimov1 m1 ON m1.lancamento = m4.lancamento "
                          "ORDER BY m4.pk")),
                 (QStringList{S("25.00"), S("25.00")}));
        QCOMPARE(linhas(S("SELECT count(*) FROM vendas4")), QStringList{S("0")});
        QCOMPARE(
            linhas(S("SELECT COALESCE(tipo_cartao, '-'), COALESCE(descricao_cartao, '-') FROM tmpvendas1_1")),
            QStringList{S("-|-")});
    }

    // The store credit the down payment counted goes into the movement; the change turned into new
    // credit leaves no change in the drawer.
    void entradaComCreditoDeCompra() {
        c().exec(S("UPDATE clientes SET credito_compra = 30 WHERE codigo = :c"), {{S("c"), cliente}});
        vendaComEntrada({{S("vale_compra"), S("30.00")}});
        tela.Usar_vale_compra = true;
        tela.Credito_compra = D("30.00");
        tela.entrada.dinheiro = D("25.00");
        tela.entrada.troco = D("5.00");
        bool comTransacao = false;
        b->servicos.perguntar = [&](const QString&) {
            comTransacao = c().inTransaction();
            return true;
        };
        const auto r = LancarVenda(c(), *t, tela, b->servicos);
        QVERIFY(r.concluida);
        QVERIFY(!comTransacao);
        QCOMPARE(linhas(S("SELECT credito_compra, credito_compra_gerado, troco FROM caimov1")),
                 QStringList{S("25.00|5.00|0.00")});
        QCOMPARE(linhas(S("SELECT credito_compra FROM clientes WHERE codigo = :c"), {{S("c"), cliente}}),
                 QStringList{S("5.00")});
    }

    // Before the transaction, the down payment's shift (the header's) must have an open session of
    // the station's day, found with the booking's other checks in one round trip: a closed one,
    // another shift's or another station's does not take it; the booking then writes nothing.
    void sessaoDoTurno_data() {
        QTest::addColumn<int>("turno");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<bool>("lanca");
        QTest::newRow("turno aberto") << 1 << QString() << true;
        QTest::newRow("outro turno aberto") << 2 << QString() << false;
        QTest::newRow("turno fechado antes")
            << 1 << S("UPDATE caixa SET fechado = 'S' WHERE turno = 1") << false;
        QTest::newRow("segundo turno aberto")
            << 2 << S("UPDATE caixa SET fechado = 'N' WHERE estacao = 1 AND turno = 2") << true;
    }
    void sessaoDoTurno() {
        QFETCH(int, turno);
        QFETCH(QString, antes);
        QFETCH(bool, lanca);
        vendaComEntrada({{S("turno"), turno}});
        tela.entrada.dinheiro = D("50.00");
        if (!antes.isEmpty())
            c().exec(antes);
        const QString retrato = test::RetratoTabelas(c(), test::TabelasDoLancamento());
        const db::Traffic de = db::traffic(c());
        const auto r = LancarVenda(c(), *t, tela, b->servicos);
        const quint64 esperas = db::traffic(c()).roundTrips - de.roundTrips;
        QCOMPARE(r.concluida, lanca);
        if (!lanca) {
            QCOMPARE(b->avisos.textos(), QStringList{S(kCaixaNaoAberto)});
            QVERIFY(!b->avisos.comTransacao());
            QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), retrato);
            // The checks' one round trip: the booking refused before it began.
            QCOMPARE(esperas, quint64(1));
            return;
        }
        QCOMPARE(linhas(S("SELECT c.turno FROM caimov1 m JOIN caixa c ON c.numero = m.numero")),
                 QStringList{QString::number(turno)});
    }

    // The session closed after the payment was taken: the booking refuses in its transaction and
    // writes nothing.
    void sessaoFechadaNoMeio() {
        vendaComEntrada();
        tela.entrada.dinheiro = D("50.00");
        b->servicos.aposEtapa = [&](TEtapaLancamento e) {
            if (e == TEtapaLancamento::Cabecalho) {
                auto outra = tdb->connect();
                outra->exec(S("UPDATE caixa SET fechado = 'S' WHERE numero = :n"), {{S("n"), sessao}});
            }
        };
        const QString antes = test::RetratoTabelas(c(), test::TabelasDoLancamento());
        const auto r = LancarVenda(c(), *t, tela, b->servicos);
        QVERIFY(!r.concluida);
        QCOMPARE(b->avisos.textos(), QStringList{S(kCaixaNaoAberto)});
        QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), antes);
    }
};

QTEST_GUILESS_MAIN(TstEntradaCaixaVenda)
#include "tst_entradacaixavenda.moc"
