#include "pos/LinhasLancamento.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QSet>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

// Stations booking at the same moment, each on a connection of its own: every booking commits, no
// number or protocol is handed out twice, and a slow SAT device holds nobody else's sale.

using namespace tulvar;
using namespace tulvar::pos;
using test::D;
using test::S;

class TstLancamentoConcorrencia : public test::BaseLancamento {
    Q_OBJECT

    qint64 cliente = 0;

    // Station `n`'s work tables with the same sale: the same customer and products as every other.
    std::unique_ptr<TTabelasVenda> estacao(int n, const QString& np) {
        auto tn = std::make_unique<TTabelasVenda>(QString::number(n));
        CriaTabelasVenda(c(), *tn);
        test::CabecalhoTrabalho cab;
        cab.np = np;
        cab.codigo_cliente = cliente;
        test::EscreveVendaTrabalho(c(), *tn, cab, {{1, D("1"), D("10.00")}, {2, D("3"), D("4.50")}});
        return tn;
    }
    QStringList protocolos() {
        const auto r = c().exec(S("SELECT numero_protocolo FROM vendas1 ORDER BY numero_protocolo"));
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.text(i, 0);
        return l;
    }

private Q_SLOTS:
    void init() {
        abre(QTime(15, 0));
        test::InsereProdutoVenda(c(), 1, S("CAMISA"));
        test::InsereProdutoVenda(c(), 2, S("MEIA"));
        cliente = test::InsereCliente(c(), S("CONSUMIDOR"));
    }
    void cleanup() { fecha(); }

    void estacoesAoMesmoTempo_data() {
        QTest::addColumn<int>("estacoes");
        QTest::newRow("duas") << 2;
        QTest::newRow("oito") << 8;
    }
    void estacoesAoMesmoTempo() {
        QFETCH(int, estacoes);
        std::vector<test::EstacaoSimultanea> e(estacoes);
        for (int i = 0; i < estacoes; ++i) {
            // Orders and CF-e alternate: the device's stations take their protocol after the device.
            const QString np = i % 2 == 0 ? S("P") : S("S");
            e[i].tabelas = estacao(i + 1, np);
            e[i].conexao = tdb->connect();
            e[i].bancada = std::make_unique<test::BancadaLancamento>(*e[i].conexao);
            e[i].tela.np = np;
            e[i].tela.bSAT = true;
        }
        test::LancaAoMesmoTempo(e);
        QSet<qint64> numeros, protocolosVistos;
        for (const test::EstacaoSimultanea& x : e) {
            QCOMPARE(x.erro, QString());
            QVERIFY(x.resultado.concluida);
            QCOMPARE(x.bancada->avisos.textos(), QStringList());
            numeros.insert(x.resultado.numero);
            protocolosVistos.insert(x.resultado.protocolo);
        }
        QCOMPARE(numeros.size(), estacoes);
        QCOMPARE(protocolosVistos.size(), estacoes);
        QStringList esperados;
        for (int i = 1; i <= estacoes; ++i)
            esperados << QString::number(MontaProtocolo(test::kDiaLancamento, i));
        QCOMPARE(protocolos(), esperados);
        QCOMPARE(c().exec(S("SELECT count(*) FROM vendas2")).integerOr(0, S("count"), 0),
                 Q_INT64_C(2) * estacoes);
        // The stock fell by every sale, and each product's history chains without a gap: every row
        // starts where the one before it ended.
        QCOMPARE(Decimal::fromString(test::ColunaProduto(c(), 1, S("estoque"))),
                 Decimal::fromInt(10 - estacoes));
        QCOMPARE(Decimal::fromString(test::ColunaProduto(c(), 2, S("estoque"))),
                 Decimal::fromInt(10 - 3 * estacoes));
        for (const auto& [produto, qtd] : {std::pair{1, 1}, std::pair{2, 3}}) {
            const auto h =
                c().exec(S("SELECT qtd_antiga, qtd_nova FROM produtos_estoque WHERE codigo_produto = :p "
                           "ORDER BY lancamento"),
                         {{S("p"), produto}});
            QCOMPARE(h.rows(), estacoes);
            Decimal anterior = Decimal::fromInt(10);
            for (int i = 0; i < h.rows(); ++i) {
                QCOMPARE(h.decimalOr(i, S("qtd_antiga")), anterior);
                QCOMPARE(h.decimalOr(i, S("qtd_nova")), anterior - Decimal::fromInt(qtd));
                anterior = h.decimalOr(i, S("qtd_nova"));
            }
        }
        for (test::EstacaoSimultanea& x : e)
            x.conexao.reset();
    }

    // Station 1's SAT device keeps it inside the sending; station 2 sells to the same customer the
    // same products meanwhile, and waits for no lock of station 1's.
    void satLentoNaoSeguraOutraEstacao() {
        auto t1 = estacao(1, S("S"));
        auto t2 = estacao(2, S("P"));
        auto c1 = tdb->connect();
        db::ConnectionSettings curta = tdb->settings();
        curta.lockTimeoutMs = 2000;
        db::Connection c2;
        c2.open(curta);
        test::BancadaLancamento b1(*c1), b2(c2);
        std::promise<void> dentro, libera;
        auto liberada = libera.get_future().share();
        b1.sat.duranteEnvio = [&] {
            dentro.set_value();
            liberada.wait_for(std::chrono::seconds(30));
        };
        std::atomic<bool> saiu = false;
        TVendaTela tela1, tela2;
        tela1.np = S("S");
        tela1.bSAT = true;
        tela2.np = S("P");
        TResultadoLancamento r1;
        QString erro1;
        std::thread fio([&] {
            try {
                r1 = LancarVenda(*c1, *t1, tela1, b1.servicos);
            } catch (const std::exception& ex) {
                erro1 = QString::fromUtf8(ex.what());
            }
            saiu = true;
        });
        const bool chegou =
            dentro.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        TResultadoLancamento r2;
        QString erro2;
        if (chegou) {
            try {
                r2 = LancarVenda(c2, *t2, tela2, b2.servicos);
            } catch (const std::exception& ex) {
                erro2 = QString::fromUtf8(ex.what());
            }
        }
        const bool aindaDentro = !saiu;
        libera.set_value();
        fio.join();
        QVERIFY(chegou);
        QCOMPARE(erro2, QString());
        QVERIFY(r2.concluida);
        QVERIFY(aindaDentro);
        QCOMPARE(erro1, QString());
        QVERIFY(r1.concluida);
        // Station 2 committed first, so it holds the day's first protocol.
        QCOMPARE(r2.protocolo, MontaProtocolo(test::kDiaLancamento, 1));
        QCOMPARE(r1.protocolo, MontaProtocolo(test::kDiaLancamento, 2));
        QVERIFY(r1.numero < r2.numero);
        QCOMPARE(b1.avisos.textos() + b2.avisos.textos(), QStringList());
        c1.reset();
    }
};

QTEST_GUILESS_MAIN(TstLancamentoConcorrencia)
#include "tst_lancamentoconcorrencia.moc"
