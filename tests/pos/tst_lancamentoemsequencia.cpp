#include "platform/db/Pipeline.h"
#include "pos/CarimboVenda.h"
#include "pos/LinhasLancamento.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// An order's booking sends the statements whose answers it does not read without waiting for
// each: a statement that fails among them, a lock given up on while they wait, a connection lost
// while they are on their way still leave the sale booked whole or not at all, as when every
// statement waited for its answer.

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::LinhaTrabalho;

namespace {

using test::D;
using test::S;

} // namespace

Q_DECLARE_METATYPE(tulvar::pos::TEtapaLancamento)

class TstLancamentoEmSequencia : public test::BaseLancamento {
    Q_OBJECT

    QString antes;
    qint64 cliente = 0;
    QTemporaryDir programa;

    QString retrato() { return test::RetratoTabelas(c(), test::TabelasDoLancamento()); }
    qint64 conta(const char* sql) { return c().exec(S(sql)).integerOr(0, S("count"), 0); }

    // A cash order of three lines, one of them a kit, for a customer.
    void prepara() {
        cliente = test::InsereCliente(c(), S("JOAO"));
        test::InsereProdutoVenda(c(), 1, S("CAMISA"));
        test::InsereProdutoVenda(c(), 2, S("KIT"));
        test::InsereProdutoVenda(c(), 3, S("PARTE"));
        test::InsereLinha(
            c(), S("produtos_kit"),
            {{S("codigo_produto"), 2}, {S("codigo_produto_kit"), 3}, {S("qtd"), 2}, {S("custo"), 1}});
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cliente;
        LinhaTrabalho kit{2, D("1"), D("9.00")};
        kit.tipo = S("K");
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("2"), D("20.00")}, kit, {3, D("1"), D("5.00")}});
        tela.np = S("P");
        antes = retrato();
    }

    // The sale booked whole, once.
    void confereInteira() {
        QCOMPARE(conta("SELECT count(*) FROM vendas1 WHERE lancado = 'S'"), Q_INT64_C(1));
        QCOMPARE(conta("SELECT count(*) FROM vendas2"), Q_INT64_C(3));
        QCOMPARE(conta("SELECT count(*) FROM vendas2_kit"), Q_INT64_C(1));
        QCOMPARE(conta("SELECT count(*) FROM receber"), Q_INT64_C(1));
        QCOMPARE(conta("SELECT count(*) FROM produtos_estoque"), Q_INT64_C(4));
        QCOMPARE(conta("SELECT count(*) FROM vendas1 WHERE numero_protocolo IS NOT NULL"), Q_INT64_C(1));
        QCOMPARE(c().exec(S("SELECT ultima_compra FROM clientes WHERE codigo = :c"), {{S("c"), cliente}})
                     .date(0, 0),
                 std::optional<QDate>(test::kDiaLancamento));
    }

    // A credit order of 300.00 in three installments, each a boleto of the account, nothing paid
    // at the counter; the account's counter stands at 1000.
    void preparaPrazo() {
        cliente = test::InsereSacadoBoleto(c(), S("ANA"));
        test::InsereProdutoVenda(c(), 1, S("PRODUTO 1"));
        const qint64 contaBoleto = test::InsereContaBoleto(c());
        c().exec(S("INSERT INTO nosso_numero (numero_conta, digito_conta, numero_agencia, digito_agencia, "
                   "carteira, nosso_numero_seq) VALUES ('67890', '1', '1234', '5', '09', 1000)"));
        test::VendaBoletoAPrazo(c(), *t, tela, cliente, contaBoleto, test::kDiaLancamento, false, {},
                                programa.path());
        antes = retrato();
    }

    // The credit order booked whole, once: three receivables, each a boleto with the counter's next
    // number, and their titles in the component.
    void confereInteiraPrazo(const test::BancadaLancamento& bancada) {
        QCOMPARE(conta("SELECT count(*) FROM vendas1 WHERE lancado = 'S' AND numero_protocolo IS NOT NULL"),
                 Q_INT64_C(1));
        QCOMPARE(conta("SELECT count(*) FROM vendas2"), Q_INT64_C(1));
        QCOMPARE(conta("SELECT count(*) FROM vendas3"), Q_INT64_C(3));
        QCOMPARE(conta("SELECT count(*) FROM boletos"), Q_INT64_C(1));
        QCOMPARE(
            linhas(S("SELECT r.abc, r.gerar_boleto, r.nosso_numero, r.boleto_referencia = b.lancamento, "
                     "r.numero_protocolo = v.numero_protocolo FROM receber r JOIN vendas1 v ON v.numero = "
                     "r.documento LEFT JOIN boletos b ON b.numero_venda = r.documento ORDER BY "
                     "r.lancamento")),
            (QStringList{S("1/3|S|1001|t|t"), S("2/3|S|1002|t|t"), S("3/3|S|1003|t|t")}));
        QCOMPARE(linhas(S("SELECT nosso_numero_seq FROM nosso_numero")), QStringList{S("1003")});
        QCOMPARE(conta("SELECT count(*) FROM produtos_estoque"), Q_INT64_C(1));
        QCOMPARE(bancada.titulos.ListadeBoletos.size(), std::size_t(3));
    }

private Q_SLOTS:
    void init() { abre(QTime(12, 0)); }
    void cleanup() { fecha(); }

    // The order goes whole, and waits for fewer answers than the statements it sends.
    void pedidoInteiroComMenosEsperas() {
        prepara();
        const db::Traffic de = db::traffic(c());
        QVERIFY(LancarVenda(c(), *t, tela, b->servicos).concluida);
        const db::Traffic ate = db::traffic(c());
        QVERIFY2(ate.roundTrips - de.roundTrips + 8 <= ate.statements - de.statements,
                 qPrintable(QStringLiteral("%1 statements, %2 answers waited for")
                                .arg(ate.statements - de.statements)
                                .arg(ate.roundTrips - de.roundTrips)));
        QVERIFY(!db::pipelined(c()));
        confereInteira();
    }

    // A foreign key broken on purpose fails the stock history's insert, which went without
    // waiting: the booking's own message, the statements after it never applied, nothing stored.
    void chaveQuebradaNoMeio() {
        prepara();
        FalhaNaChave(
            S("produtos_estoque"), S("cupom"), [this] { return retrato(); }, [this] { confereInteira(); });
    }

    // The customer's row held by another station past the lock wait: the update queued behind
    // the others gives up, the booking runs again once the row is free, and books once.
    void travaEsgotadaRodaUmaVez() {
        prepara();
        RodaUmaVezComTrava(S("SELECT 1 FROM clientes WHERE codigo = :c FOR NO KEY UPDATE"),
                           {{S("c"), cliente}}, [this] { confereInteira(); });
    }

    // The session ended at each step while statements were on their way: nothing of the sale
    // stays, the operator reads that nothing was saved, and paid again it books whole once.
    void conexaoCortadaNoMeio_data() {
        QTest::addColumn<TEtapaLancamento>("etapa");
        using E = TEtapaLancamento;
        QTest::newRow("Cabecalho") << E::Cabecalho;
        QTest::newRow("Linhas") << E::Linhas;
        QTest::newRow("DescontoCabecalho") << E::DescontoCabecalho;
        QTest::newRow("ReceberCaixa") << E::ReceberCaixa;
        QTest::newRow("ClienteCredito") << E::ClienteCredito;
        QTest::newRow("Estoque") << E::Estoque;
        QTest::newRow("Protocolo") << E::Protocolo;
        QTest::newRow("Confirmacao") << E::Confirmacao;
    }
    void conexaoCortadaNoMeio() {
        QFETCH(TEtapaLancamento, etapa);
        prepara();
        CortaNaEtapa(
            etapa, antes, [this] { return retrato(); },
            [this](const test::BancadaLancamento&) { confereInteira(); });
    }

    // A credit order with boletos waits for few answers, its boleto row, installments and boleto
    // numbers included, on a session that books its first sale (the work tables' columns are read):
    // its checks, the columns, the header, the installments, and the commit, which the protocol and
    // the boletos' numbers go with.
    void pedidoAPrazoEmPoucasEsperas() {
        preparaPrazo();
        std::unique_ptr<db::Connection> conexao = tdb->connect();
        test::BancadaLancamento bancada(*conexao);
        const db::Traffic de = db::traffic(*conexao);
        QVERIFY(LancarVenda(*conexao, *t, tela, bancada.servicos).concluida);
        const db::Traffic ate = db::traffic(*conexao);
        QVERIFY2(ate.roundTrips - de.roundTrips <= 5,
                 qPrintable(QStringLiteral("%1 statements, %2 answers waited for")
                                .arg(ate.statements - de.statements)
                                .arg(ate.roundTrips - de.roundTrips)));
        QVERIFY(!db::pipelined(*conexao));
        confereInteiraPrazo(bancada);
    }

    // A foreign key broken on purpose fails a statement that went ahead of the answer waited for
    // (the boleto row, the installments' receivables, the lines with the keys they draw): the
    // booking's own message, nothing stored, no title left in the component.
    void chaveQuebradaNoMeioAPrazo_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::newRow("boletos") << S("boletos") << S("numero_venda");
        QTest::newRow("receber") << S("receber") << S("documento");
        QTest::newRow("vendas2") << S("vendas2") << S("numero");
        QTest::newRow("receber do boleto") << S("receber") << S("nosso_numero");
        QTest::newRow("protocolo da venda") << S("vendas1") << S("numero_protocolo");
        QTest::newRow("protocolo do receber") << S("receber") << S("numero_protocolo");
    }
    void chaveQuebradaNoMeioAPrazo() {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        preparaPrazo();
        FalhaNaChave(
            tabela, coluna, [this] { return retrato(); }, [this] { confereInteiraPrazo(*b); });
    }

    // The boleto counter held by another station past the lock wait: its increment, asked for
    // under the protocol's lock with the counter's read, gives up; the booking runs again once the
    // row is free and books once, with the numbers after the counter's.
    void contadorTravadoRodaUmaVez() {
        preparaPrazo();
        RodaUmaVezComTrava(S("SELECT 1 FROM nosso_numero FOR UPDATE"), {},
                           [this] { confereInteiraPrazo(*b); });
    }

    // The day's protocol lock held by another station past the lock wait: the statements of the
    // commit's round trip give up with it, the booking runs again once the lock is free, and books
    // once with the day's first protocol.
    void protocoloTravadoRodaUmaVez() {
        preparaPrazo();
        RodaUmaVezComTrava(S("SELECT pg_advisory_xact_lock(hashtext('ProtocoloVenda'), :d)"),
                           {{S("d"), test::kDiaLancamento.toString(S("yyyyMMdd")).toInt()}}, [this] {
                               confereInteiraPrazo(*b);
                               QCOMPARE(
                                   linhas(S("SELECT numero_protocolo FROM vendas1")),
                                   QStringList{QString::number(MontaProtocolo(test::kDiaLancamento, 1))});
                           });
    }

    // The day's last protocol taken by another station while the order was being booked (its
    // checks saw one left): the statement that builds the protocol, in the commit's round trip,
    // refuses; the booking's refusal alone is shown, with no transaction open, nothing is stored
    // (the boleto counter as it was) and no title is left.
    void protocolosEsgotadosNoLancamento() {
        preparaPrazo();
        c().exec(S("INSERT INTO vendas1 (emissao, lancado, np, numero_protocolo) VALUES (:d, 'S', 'P', :p)"),
                 {{S("d"), test::kDiaLancamento}, {S("p"), MontaProtocolo(test::kDiaLancamento, 9998)}});
        antes = retrato();
        int cabecalhos = 0;
        b->servicos.aposEtapa = [this, &cabecalhos](TEtapaLancamento e) {
            if (e == TEtapaLancamento::Cabecalho && ++cabecalhos == 1)
                tdb->connect()->exec(
                    S("INSERT INTO vendas1 (emissao, lancado, np, numero_protocolo) VALUES (:d, 'S', 'P', "
                      ":p)"),
                    {{S("d"), test::kDiaLancamento}, {S("p"), MontaProtocolo(test::kDiaLancamento, 9999)}});
        };
        QVERIFY(!LancarVenda(c(), *t, tela, b->servicos).concluida);
        QCOMPARE(b->avisos.textos(), QStringList{QString::fromUtf8(kLimiteProtocolo)});
        QVERIFY(!b->avisos.comTransacao());
        QVERIFY(!c().inTransaction());
        QVERIFY(!db::pipelined(c()));
        QVERIFY(b->titulos.ListadeBoletos.empty());
        // Refused, not run again as a conflict.
        QCOMPARE(cabecalhos, 1);
        b->servicos.aposEtapa = nullptr;
        c().exec(S("DELETE FROM vendas1 WHERE numero_protocolo = :p"),
                 {{S("p"), MontaProtocolo(test::kDiaLancamento, 9999)}});
        QCOMPARE(retrato(), antes);
        QCOMPARE(linhas(S("SELECT nosso_numero_seq FROM nosso_numero")), QStringList{S("1000")});
    }

    // The session of a credit order ended at each step: nothing or the whole sale.
    void conexaoCortadaNoMeioAPrazo_data() {
        QTest::addColumn<TEtapaLancamento>("etapa");
        using E = TEtapaLancamento;
        QTest::newRow("Cabecalho") << E::Cabecalho;
        QTest::newRow("Boletos") << E::Boletos;
        QTest::newRow("Linhas") << E::Linhas;
        QTest::newRow("ReceberCaixa") << E::ReceberCaixa;
        QTest::newRow("Estoque") << E::Estoque;
        QTest::newRow("Protocolo") << E::Protocolo;
        QTest::newRow("NossoNumero") << E::NossoNumero;
        QTest::newRow("Confirmacao") << E::Confirmacao;
    }
    void conexaoCortadaNoMeioAPrazo() {
        QFETCH(TEtapaLancamento, etapa);
        preparaPrazo();
        CortaNaEtapa(
            etapa, antes, [this] { return retrato(); },
            [this](const test::BancadaLancamento& bancada) { confereInteiraPrazo(bancada); });
    }
};

QTEST_GUILESS_MAIN(TstLancamentoEmSequencia)
#include "tst_lancamentoemsequencia.moc"
