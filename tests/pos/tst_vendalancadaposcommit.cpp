#include "pos/CarimboVenda.h"
#include "pos/InicioVenda.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/ProxyBanco.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

// A station that dies at any point after its booking committed (the success box, the printing, the
// commission warning, the drawer) leaves its work tables stamped with the booked sale: the next
// opening of the sale screen on the station discards them with a word, and nothing is booked a
// second time. The booking runs in a child process that ends itself there with _Exit, as a killed
// or crashed program would: no destructor, no clean-up.

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::D;
using test::S;

namespace {

// The exit code of a child that reached its point.
constexpr int kMorreuNoPonto = 7;

class ImpressaoQueMorre : public test::ImpressaoFalsa {
public:
    using ImpressaoFalsa::ImpressaoFalsa;
    bool ImprimirVenda(db::Connection&, const TVendaImpressao&) override { std::_Exit(kMorreuNoPonto); }
};

} // namespace

class TstVendaLancadaPosCommit : public test::BaseLancamento {
    Q_OBJECT

    qint64 cliente = 0;

    qint64 conta(const char* sql) { return c().exec(S(sql)).integerOr(0, S("count"), -1); }
    // What a second booking would change: the sales, their lines, the receivables, the stock, the
    // cash book.
    QStringList efeitos() {
        return {QString::number(conta("SELECT count(*) FROM vendas1")),
                QString::number(conta("SELECT count(*) FROM vendas2")),
                QString::number(conta("SELECT count(*) FROM receber")),
                QString::number(conta("SELECT count(*) FROM caimov1")),
                estoque(1),
                estoque(2)};
    }
    QString estoque(int produto) {
        return c()
            .exec(S("SELECT estoque FROM produtos WHERE codigo = :p"), {{S("p"), produto}})
            .decimalOr(0, S("estoque"))
            .normalized()
            .toString();
    }
    qint64 linhasTrabalho() {
        return conta(
            "SELECT (SELECT count(*) FROM tmpvendas1_1) + (SELECT count(*) FROM tmpvendas2_1) AS count");
    }

    // The child: a program of its own on a connection of its own, that books the sale in the work
    // tables and ends at `ponto`.
    [[noreturn]] void Filho(const QString& ponto) {
        try {
            std::unique_ptr<db::Connection> conexao = tdb->connect();
            test::BancadaLancamento bancada(*conexao);
            ImpressaoQueMorre impressao(*conexao);
            TVendaTela venda = tela;
            venda.avisar_venda_lancada = true;
            bancada.servicos.avisar = [ponto](const TAvisoLancamento& a) {
                if ((ponto == u"caixa" && a.texto == S(kVendaLancada)) ||
                    (ponto == u"comissao" && a.texto.startsWith(S("Produtos com Tabela de preço"))))
                    std::_Exit(kMorreuNoPonto);
            };
            if (ponto == u"impressao")
                bancada.servicos.impressao = &impressao;
            const TResultadoLancamento r = LancarVenda(*conexao, *t, venda, bancada.servicos);
            // The screen opens the drawer of the cash sale right after the booking answers.
            if (ponto == u"gaveta" && r.concluida)
                std::_Exit(kMorreuNoPonto);
        } catch (...) {
            std::_Exit(2);
        }
        std::_Exit(1);
    }

private Q_SLOTS:
    void init() {
        abre(QTime(10, 0));
        test::InsereProdutoVenda(c(), 1, S("CAFE"), {{S("estoque"), 100}});
        test::InsereProdutoVenda(c(), 2, S("CHA"), {{S("estoque"), 100}, {S("usa_tabela_preco"), S("S")}});
        cliente = test::InsereCliente(c(), S("ANA"));
        tela.np = S("P");
    }
    void cleanup() { fecha(); }

    void morteAposOCommit_data() {
        QTest::addColumn<QString>("ponto");
        QTest::newRow("caixa de venda lançada") << S("caixa");
        QTest::newRow("impressão") << S("impressao");
        QTest::newRow("aviso de comissão") << S("comissao");
        QTest::newRow("gaveta") << S("gaveta");
    }
    void morteAposOCommit() {
        QFETCH(QString, ponto);
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cliente;
        cab.outras = {{S("nome_cliente"), S("ANA")}, {S("dinheiro"), 20}};
        // The commission warning comes for a price-list item booked without its commission.
        const bool tabela = ponto == u"comissao";
        test::LinhaTrabalho linha{tabela ? 2 : 1, D("2"), D("20.00")};
        if (tabela)
            linha.outras = {{S("comissao_tabela_preco"), 0}};
        test::EscreveVendaTrabalho(c(), *t, cab, {linha});
        const QStringList antes = efeitos();

        const pid_t filho = fork();
        if (filho == 0)
            Filho(ponto);
        QVERIFY(filho > 0);
        int estado = 0;
        QCOMPARE(waitpid(filho, &estado, 0), filho);
        QVERIFY(WIFEXITED(estado));
        QCOMPARE(WEXITSTATUS(estado), kMorreuNoPonto);

        // Booked once, and the work tables still hold it, stamped.
        const QStringList lancada = efeitos();
        QCOMPARE(lancada.mid(0, 3), (QStringList{S("1"), S("1"), S("1")}));
        QCOMPARE(lancada.mid(4),
                 tabela ? (QStringList{S("100"), S("98")}) : (QStringList{S("98"), S("100")}));
        const qint64 numero = c().exec(S("SELECT numero FROM vendas1")).integerOr(0, S("numero"), 0);
        QCOMPARE(VendaLancadaNoTrabalho(c(), *t), std::optional<qint64>(numero));
        QVERIFY(antes != lancada);

        // Paid again before the screen reopens: the booking refuses the stamped tables.
        const TResultadoLancamento r = LancarVenda(c(), *t, tela, b->servicos);
        QVERIFY(!r.concluida);
        QCOMPARE(b->avisos.textos(), QStringList{S("A venda %1 já foi lançada.").arg(numero)});
        QCOMPARE(efeitos(), lancada);

        // The next opening of the sale screen on the station.
        QStringList avisos;
        TContextoInicio k;
        k.usuario = S("CAIXA");
        const TResultadoInicio inicio = IniciaVenda(
            c(), *t, TParametros(S("parametros_venda")), k,
            [](const QString& p) {
                qWarning("pergunta inesperada: %s", qPrintable(p));
                return true;
            },
            [&avisos](const QString& m) { avisos << m; });
        QVERIFY(!inicio.VENDA_RECUPERADA);
        QCOMPARE(avisos,
                 QStringList{S("A venda %1 já foi lançada; os itens não foram recuperados.").arg(numero)});
        // A new, empty sale: its header and no line.
        QCOMPARE(linhasTrabalho(), Q_INT64_C(1));
        QCOMPARE(VendaLancadaNoTrabalho(c(), *t), std::nullopt);
        QCOMPARE(efeitos(), lancada);
    }

    // A booking that does not commit leaves no stamp: the sale is still to be booked.
    void semCommitSemCarimbo() {
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cliente;
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("1"), D("10.00")}});
        b->servicos.aposEtapa = [](TEtapaLancamento e) {
            if (e == TEtapaLancamento::Confirmacao)
                throw Failure(S("falha injetada"));
        };
        QVERIFY_THROWS_EXCEPTION(Failure, LancarVenda(c(), *t, tela, b->servicos));
        QCOMPARE(VendaLancadaNoTrabalho(c(), *t), std::nullopt);
        QCOMPARE(conta("SELECT count(*) FROM vendas1"), Q_INT64_C(0));
        QStringList avisos;
        bool perguntou = false;
        QVERIFY(RecuperarVenda(
            c(), *t, true,
            [&perguntou](const QString&) {
                perguntou = true;
                return true;
            },
            [&avisos](const QString& m) { avisos << m; }));
        QVERIFY(perguntou);
        QVERIFY(avisos.isEmpty());
    }

    // The connection drops after the server committed and before its answer reached the station
    // ("pode ter sido concluída ou não"): the stamp, read on the connection opened anew, says the
    // sale is booked, and paying it again books nothing.
    void conexaoPerdidaNoCommit() {
        test::ProxyBanco proxy;
        db::Connection conexao;
        conexao.open(proxy.settings(tdb->settings()));
        test::BancadaLancamento bancada(conexao);
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cliente;
        cab.outras = {{S("dinheiro"), 20}};
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("2"), D("20.00")}});
        bancada.servicos.aposEtapa = [&proxy](TEtapaLancamento e) {
            if (e == TEtapaLancamento::Confirmacao)
                proxy.cortaAposCommit();
        };
        try {
            LancarVenda(conexao, *t, tela, bancada.servicos);
            QFAIL("the booking heard its commit");
        } catch (const db::Error& e) {
            QVERIFY2(e.isConnectionFailure(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(S("pode ter sido concluída ou não")), qPrintable(e.message()));
        }
        QVERIFY(proxy.cortou());
        const QStringList lancada = efeitos();
        QCOMPARE(lancada.mid(0, 3), (QStringList{S("1"), S("1"), S("1")}));
        const qint64 numero = c().exec(S("SELECT numero FROM vendas1")).integerOr(0, S("numero"), 0);
        QCOMPARE(VendaLancadaNoTrabalho(conexao, *t), std::optional<qint64>(numero));
        bancada.servicos.aposEtapa = nullptr;
        QVERIFY(!LancarVenda(conexao, *t, tela, bancada.servicos).concluida);
        QCOMPARE(efeitos(), lancada);
    }

    // Lost before the commit reached the server: nothing is booked and no stamp is left; the sale
    // is booked once when paid again.
    void conexaoPerdidaAntesDoCommit() {
        std::unique_ptr<db::Connection> conexao = tdb->connect();
        test::BancadaLancamento bancada(*conexao);
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cliente;
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("2"), D("20.00")}});
        const qint64 pid = test::backendPid(*conexao);
        bancada.servicos.aposEtapa = [pid](TEtapaLancamento e) {
            if (e == TEtapaLancamento::Confirmacao)
                test::terminateBackend(pid);
        };
        QVERIFY_THROWS_EXCEPTION(db::Error, LancarVenda(*conexao, *t, tela, bancada.servicos));
        QCOMPARE(conta("SELECT count(*) FROM vendas1"), Q_INT64_C(0));
        QCOMPARE(VendaLancadaNoTrabalho(*conexao, *t), std::nullopt);
        bancada.servicos.aposEtapa = nullptr;
        QVERIFY(LancarVenda(*conexao, *t, tela, bancada.servicos).concluida);
        QCOMPARE(efeitos().mid(0, 3), (QStringList{S("1"), S("1"), S("1")}));
    }
};

QTEST_GUILESS_MAIN(TstVendaLancadaPosCommit)
#include "tst_vendalancadaposcommit.moc"
