#include "platform/db/Pipeline.h"
#include "pos/CarimboVenda.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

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

const QString kPerdidaNaTransacao =
    S("A conexão com o banco de dados foi perdida durante a gravação. Nada foi gravado; tente novamente.");
const QString kPerdidaIncerta =
    S("A conexão com o banco de dados foi perdida durante a operação, que pode ter "
      "sido concluída ou não. Confira os dados antes de repeti-la.");

} // namespace

Q_DECLARE_METATYPE(tulvar::pos::TEtapaLancamento)

class TstLancamentoEmSequencia : public test::BaseLancamento {
    Q_OBJECT

    QString antes;
    qint64 cliente = 0;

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
        c().execBatch(S("CREATE TABLE ninguem AS SELECT cupom AS k FROM produtos_estoque WHERE false;"
                        "ALTER TABLE ninguem ADD PRIMARY KEY (k);"
                        "ALTER TABLE produtos_estoque ADD CONSTRAINT quebrada_de_proposito FOREIGN KEY "
                        "(cupom) REFERENCES ninguem (k)"));
        antes = retrato();
        QString mensagem;
        try {
            LancarVenda(c(), *t, tela, b->servicos);
            QFAIL("the broken foreign key must fail the booking");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), S("23503"));
            QVERIFY2(e.details().contains(S("quebrada_de_proposito")), qPrintable(e.details()));
            mensagem = e.message();
        }
        QVERIFY(!c().inTransaction());
        QVERIFY(!db::pipelined(c()));
        QCOMPARE(retrato(), antes);
        QCOMPARE(b->avisos.textos(), QStringList{QString::fromUtf8(kErroInesperado) + mensagem});
        QVERIFY(!b->avisos.comTransacao());
        // Mended, the same work tables book whole.
        c().exec(S("ALTER TABLE produtos_estoque DROP CONSTRAINT quebrada_de_proposito"));
        QVERIFY(LancarVenda(c(), *t, tela, b->servicos).concluida);
        confereInteira();
    }

    // The customer's row held by another station past the lock wait: the update queued behind
    // the others gives up, the booking runs again once the row is free, and books once.
    void travaEsgotadaRodaUmaVez() {
        prepara();
        c().exec(S("SET lock_timeout = '300ms'"));
        auto outra = tdb->connect();
        outra->exec(S("BEGIN"));
        outra->exec(S("SELECT 1 FROM clientes WHERE codigo = :c FOR NO KEY UPDATE"), {{S("c"), cliente}});
        int cabecalhos = 0;
        b->servicos.aposEtapa = [&](TEtapaLancamento e) {
            if (e == TEtapaLancamento::Cabecalho && ++cabecalhos == 2)
                outra->exec(S("ROLLBACK"));
        };
        QVERIFY(LancarVenda(c(), *t, tela, b->servicos).concluida);
        QCOMPARE(cabecalhos, 2);
        QVERIFY(b->avisos.textos().isEmpty());
        confereInteira();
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
        std::unique_ptr<db::Connection> conexao = tdb->connect();
        test::BancadaLancamento bancada(*conexao);
        const qint64 pid = test::backendPid(*conexao);
        bancada.servicos.aposEtapa = [pid, etapa](TEtapaLancamento e) {
            if (e == etapa)
                test::terminateBackend(pid);
        };
        try {
            const bool concluida = LancarVenda(*conexao, *t, tela, bancada.servicos).concluida;
            QVERIFY(concluida);
            confereInteira();
            return;
        } catch (const db::Error& e) {
            QVERIFY2(e.isConnectionFailure(), qPrintable(e.message()));
            // Cut once the commit went out with the last statements, the program cannot tell
            // whether it arrived: it says so, and the stamp of the work tables tells later.
            QVERIFY2(e.message() == kPerdidaNaTransacao || e.message() == kPerdidaIncerta,
                     qPrintable(e.message()));
            QCOMPARE(bancada.avisos.textos(), QStringList{QString::fromUtf8(kErroInesperado) + e.message()});
        }
        QCOMPARE(retrato(), antes);
        QCOMPARE(VendaLancadaNoTrabalho(*conexao, *t), std::nullopt);
        bancada.servicos.aposEtapa = nullptr;
        QVERIFY(LancarVenda(*conexao, *t, tela, bancada.servicos).concluida);
        confereInteira();
    }
};

QTEST_GUILESS_MAIN(TstLancamentoEmSequencia)
#include "tst_lancamentoemsequencia.moc"
