#include "cash/EntradaCaixaVenda.h"
#include "platform/db/Pipeline.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The down payment of a credit order in the booking's pipeline: the header and the cash session
// are read with the installments' answer, the movement's rows go without waiting for theirs. A
// statement that fails among them, the session's row held by a closing past the lock wait, a
// connection lost on the way still leave the sale booked whole or not at all.

using namespace tulvar;
using namespace tulvar::pos;
using test::S;

Q_DECLARE_METATYPE(tulvar::pos::TEtapaLancamento)

class TstEntradaEmSequencia : public test::BaseLancamento {
    Q_OBJECT

    QString antes;
    qint64 cliente = 0;
    qint64 conta = 0;
    QTemporaryDir programa;

    QString retrato() {
        return test::RetratoTabelas(c(), test::TabelasDoLancamento() +
                                             QStringList{S("caimov1"), S("caimov2"), S("caimov4")});
    }
    qint64 quantos(const char* sql) { return c().exec(S(sql)).integer(0, 0).value_or(0); }

    // A credit order of 300.00 in three installments, the first paid in cash at the counter, the
    // other two boletos.
    void prepara() {
        test::VendaBoletoAPrazo(c(), *t, tela, cliente, conta, test::kDiaLancamento, true, {},
                                programa.path());
        antes = retrato();
    }

    // Booked whole, once: the movement in the open session settles the first installment.
    void confereInteira(const test::BancadaLancamento& bancada) {
        QCOMPARE(quantos("SELECT count(*) FROM vendas1 WHERE lancado = 'S' AND numero_protocolo IS NOT NULL"),
                 Q_INT64_C(1));
        QCOMPARE(
            linhas(S("SELECT m.numero = cx.numero, m.operacao, m.total, m.dinheiro, m.codigo_cliente FROM "
                     "caimov1 m JOIN caixa cx ON cx.estacao = m.estacao AND cx.fechado = 'N'")),
            (QStringList{S("t|") + S("R|100.00|100.00|") + QString::number(cliente)}));
        QCOMPARE(
            linhas(S("SELECT p.lancamento = m.lancamento, p.documento = v.numero, p.abc, p.valor, "
                     "p.lanc_receber = r.lancamento FROM caimov2 p JOIN caimov1 m ON true JOIN vendas1 v ON "
                     "true JOIN receber r ON r.abc = '1/3'")),
            QStringList{S("t|t|1/3|100.00|t")});
        QCOMPARE(linhas(S("SELECT abc, recebido, gerar_boleto FROM receber ORDER BY lancamento")),
                 (QStringList{S("1/3|S|N"), S("2/3|N|S"), S("3/3|N|S")}));
        QCOMPARE(bancada.titulos.ListadeBoletos.size(), std::size_t(2));
    }

private Q_SLOTS:
    void init() {
        abre(QTime(9, 0));
        InstalaEntradaCaixaVenda();
        test::InsereProdutoVenda(c(), 1, S("PRODUTO 1"));
        cliente = test::InsereSacadoBoleto(c(), S("ANA"));
        conta = test::InsereContaBoleto(c());
        test::insereCaixa(c(), 1, test::kDiaLancamento, 1, false);
    }
    void cleanup() {
        InstalaCaixaVenda(nullptr);
        fecha();
    }

    // With the down payment the order still waits for few answers: its checks with the cash
    // session's, the header, the installments with the header and session reads and the movement's
    // key, the protocol with the boleto counter, and the commit.
    void entradaEmPoucasEsperas() {
        prepara();
        QVERIFY(LancarVenda(c(), *t, tela, b->servicos).concluida);
        // A second sale on the session: its columns are known.
        prepara();
        const db::Traffic de = db::traffic(c());
        const TResultadoLancamento r = LancarVenda(c(), *t, tela, b->servicos);
        const db::Traffic ate = db::traffic(c());
        QVERIFY(r.concluida);
        QVERIFY2(ate.roundTrips - de.roundTrips <= 5,
                 qPrintable(QStringLiteral("%1 statements, %2 answers waited for")
                                .arg(ate.statements - de.statements)
                                .arg(ate.roundTrips - de.roundTrips)));
        QCOMPARE(linhas(S("SELECT count(*), count(DISTINCT numero) FROM caimov2 WHERE documento = :n"),
                        {{S("n"), r.numero}}),
                 QStringList{S("1|1")});
        QVERIFY(b->avisos.textos().isEmpty());
    }

    // A foreign key broken on purpose on a row of the movement that went without waiting: the
    // booking's own message, nothing stored.
    void chaveQuebradaNoMeio_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::newRow("caimov2") << S("caimov2") << S("documento");
        QTest::newRow("caimov1") << S("caimov1") << S("numero");
    }
    void chaveQuebradaNoMeio() {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        prepara();
        FalhaNaChave(
            tabela, coluna, [this] { return retrato(); }, [this] { confereInteira(*b); });
    }

    // The cash session's row held by a closing past the lock wait: the session's read, sent with
    // the installments, gives up; the booking runs again once the row is free, and books once.
    void sessaoTravadaRodaUmaVez() {
        prepara();
        RodaUmaVezComTrava(S("SELECT 1 FROM caixa FOR UPDATE"), {}, [this] { confereInteira(*b); });
    }

    // The session ended at each step of the down payment's sale: nothing or the whole sale.
    void conexaoCortadaNoMeio_data() {
        QTest::addColumn<TEtapaLancamento>("etapa");
        using E = TEtapaLancamento;
        QTest::newRow("Boletos") << E::Boletos;
        QTest::newRow("ReceberCaixa") << E::ReceberCaixa;
        QTest::newRow("ClienteCredito") << E::ClienteCredito;
        QTest::newRow("NossoNumero") << E::NossoNumero;
        QTest::newRow("Confirmacao") << E::Confirmacao;
    }
    void conexaoCortadaNoMeio() {
        QFETCH(TEtapaLancamento, etapa);
        prepara();
        CortaNaEtapa(
            etapa, antes, [this] { return retrato(); },
            [this](const test::BancadaLancamento& bancada) { confereInteira(bancada); });
    }
};

QTEST_GUILESS_MAIN(TstEntradaEmSequencia)
#include "tst_entradaemsequencia.moc"
