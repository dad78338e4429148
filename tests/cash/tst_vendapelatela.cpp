#include "cash/EntradaCaixaVenda.h"
#include "platform/core/Clock.h"
#include "pos/EfeitosLancamento.h"
#include "pos/GanchoCaixaVenda.h"
#include "pos/GanchoImpressaoVenda.h"
#include "pos/LancamentoVenda.h"
#include "pos/PaginasVenda.h"
#include "shell/BarraFerramentas.h"
#include "shell/RegistroTelas.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/pos/PagamentoTeste.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/EspiaoPrompts.h"
#include "tests/support/LancamentoFalso.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaTrabalho.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <future>
#include <thread>

// A counter sale from end to end on the screen, as the clerk makes it: the salesperson, the
// customer and the items typed, Alt+P, the payment dialog, the booking with its stock, receivables
// and cash entry, and the next sale on an empty screen.

using namespace tulvar;
using namespace tulvar::pos;
using test::OperadorPagamento;
using test::ScriptedPrompts;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

class TstVendaPelaTela : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;
    test::ImpressaoFalsa* impressao = nullptr;
    qint64 cliente = 0, vendedor = 0;
    int sessao = 0;
    int gavetas = 0;

    db::Connection& c() { return a->c(); }
    QStringList linhas(const QString& sql, const db::Params& p = {}) {
        return test::LinhasConsulta(c(), sql, p);
    }

    // Types into a header field and leaves it with Enter.
    static void digita(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Types into the grid's open editor and leaves it with Enter; the handling runs once the
    // editor has closed.
    static void digitaNaGrade(TFrmInclusaoVendas& f, const char* coluna, const QString& texto) {
        f.Produtos->EditaColuna(QLatin1String(coluna));
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && f.Produtos->Grid()->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        QTest::qWait(50);
    }
    // An item by its code, with a quantity, on a new line (F2).
    static void item(TFrmInclusaoVendas& f, qint64 codigo, const QString& qtd) {
        QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key_F2);
        digitaNaGrade(f, "GridTmpVendas2_codigo_produto", QString::number(codigo));
        digitaNaGrade(f, "GridTmpVendas2_qtd", qtd);
    }
    void cabecalho(TFrmInclusaoVendas& f) {
        digita(f.Cabecalho->codigo_vendedor, QString::number(vendedor));
        digita(f.Cabecalho->codigo_cliente, QString::number(cliente));
    }
    // Alt+P, the booking, back on the screen.
    void paga(TFrmInclusaoVendas& f) {
        QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key_P, Qt::AltModifier);
        QApplication::processEvents();
        // The desktop gives the screen back its place in front once the dialog has gone.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
    }
    // The screen after a booked sale: the work tables hold only the new sale's header.
    void confereNovaVenda(TFrmInclusaoVendas& f) {
        for (const char* t : {"tmpvendas2_1", "tmpvendas3_1", "tmpvendas4_1", "tmpvendas5_1", "tmpvendas6_1"})
            QCOMPARE(test::LinhasTrabalho(c(), QLatin1String(t)), 0);
        QCOMPARE(test::LinhasTrabalho(c(), S("tmpvendas1_1")), 1);
        QCOMPARE(test::ColunaCabecalhoVenda(c(), S("sub_total")), S("0.00"));
        QCOMPARE(f.Produtos->Modelo()->rowCount(), 0);
        QCOMPARE(f.Barra->sub_total->text(), S("0,00"));
        QCOMPARE(f.Cabecalho->codigo_cliente->text(), QString());
        QVERIFY(f.Barra->Pagtos->isEnabled());
    }

private Q_SLOTS:
    void initTestCase() {
        a = std::make_unique<test::ApoioVenda>();
        RegistraComando(S("MnuAbrirGaveta"), [this](TFrmMenu&, QAction&) { ++gavetas; });
        AplicaMenusAposLogin(a->menu());
        InstalaEntradaCaixaVenda();
    }
    void cleanupTestCase() {
        RemoveRegistro(S("MnuAbrirGaveta"));
        InstalaCaixaVenda(nullptr);
        a.reset();
    }
    void init() {
        test::PreparaPagamento(*a);
        a->venda(S("bloquear_cliente = null, dias_carencia = 0, pesquisa_simples_cliente = false, "
                   "permitir_produto_sem_estoque = 'S', incluir_produto_automaticamente = 'N'"));
        c().execBatch(
            S("insert into parametros_orcamento (estacao) values (1) on conflict do nothing; "
              "update parametros_gerais_movimento set modo_arredondamento = 'A' where estacao = 1; "
              "delete from caimov2; delete from caimov1; delete from caixa; delete from tmpvendas1_1"));
        test::InsereProdutoVenda(c(), 10, S("CAFE"));
        test::InsereProdutoVenda(c(), 11, S("ACUCAR"), {{S("preco_vista"), 4}});
        cliente = test::InsereCliente(c(), S("ANA"),
                                      {{S("credito"), S("S")}, {S("spc"), S("N")}, {S("pessoa"), S("F")}});
        vendedor = test::InsereVendedor(c(), S("BIA"));
        sessao = test::insereCaixa(c(), 1, Clock::today(), 1, false);
        auto p = std::make_unique<test::ImpressaoFalsa>(c());
        impressao = p.get();
        InstalaImpressaoVenda(std::move(p));
        gavetas = 0;
    }
    void cleanup() {
        QApplication::processEvents();
        a->fecha();
        InstalaImpressaoVenda(nullptr);
        impressao = nullptr;
    }

    // A cash sale paid in money: the sale and its lines, the stock with its history, the settled
    // receivable, the drawer opened; then a credit sale with a down payment in the same session.
    void vistaDepoisPrazoComEntrada() {
        TFrmInclusaoVendas& f = a->abre();
        ScriptedPrompts p;
        cabecalho(f);
        item(f, 10, S("3"));
        item(f, 11, S("2"));
        QTRY_COMPARE(f.Barra->sub_total->text(), S("38,00"));
        OperadorPagamento vista([](TFrmInclusaoVendas2& d) {
            OperadorPagamento::digita(d.Vista->dinheiro, S("50"));
            d.Cabecalho->Confirmar->click();
        });
        paga(f);
        CONFERE(p);
        QCOMPARE(vista.aberturas, 1);
        QCOMPARE(vista.problema, QString());
        const QStringList venda =
            linhas(S("SELECT numero, tipo, codigo_cliente, codigo_vendedor, total, dinheiro, "
                     "troco, receber IS NOT NULL FROM vendas1"));
        QCOMPARE(venda.size(), 1);
        const QString numero = venda[0].section(u'|', 0, 0);
        QCOMPARE(venda[0].section(u'|', 1), S("V|%1|%2|38.00|50.00|12.00|t").arg(cliente).arg(vendedor));
        QCOMPARE(linhas(S("SELECT codigo_produto, qtd::numeric(12,2), valor_total FROM vendas2 ORDER BY "
                          "codigo_produto")),
                 (QStringList{S("10|3.00|30.00"), S("11|2.00|8.00")}));
        QCOMPARE(linhas(S("SELECT codigo, estoque::numeric(12,2) FROM produtos ORDER BY codigo")),
                 (QStringList{S("10|7.00"), S("11|8.00")}));
        QCOMPARE(linhas(S("SELECT codigo_produto, qtd_antiga, qtd_nova, cupom FROM produtos_estoque "
                          "ORDER BY codigo_produto")),
                 (QStringList{S("10|10.00|7.00|") + numero, S("11|10.00|8.00|") + numero}));
        QCOMPARE(linhas(S("SELECT documento, abc, valor, recebido, codigo_cliente FROM receber")),
                 QStringList{numero + S("|1/1|38.00|S|") + QString::number(cliente)});
        QCOMPARE(gavetas, 1);
        QCOMPARE(impressao->chamadas.size(), 1);
        confereNovaVenda(f);

        // The credit sale: 40.00, half paid now in money, half in thirty days.
        cabecalho(f);
        item(f, 10, S("4"));
        QTRY_COMPARE(f.Barra->sub_total->text(), S("40,00"));
        f.Cabecalho->tipo->button(1)->click();
        test::InsereParcelaVenda(c(), Clock::today(), S("20"), 0);
        test::InsereParcelaVenda(c(), Clock::today().addDays(30), S("20"), 1);
        OperadorPagamento prazo([](TFrmInclusaoVendas2& d) {
            d.Prazo->entrada->show();
            OperadorPagamento::digita(d.Prazo->EDinheiro, S("20"));
            d.Cabecalho->Confirmar->click();
        });
        paga(f);
        CONFERE(p);
        QCOMPARE(prazo.problema, QString());
        const QString segundo = c().exec(S("SELECT max(numero)::text FROM vendas1")).text(0, 0);
        QCOMPARE(linhas(S("SELECT tipo, total FROM vendas1 WHERE numero = :n"), {{S("n"), segundo}}),
                 QStringList{S("P|40.00")});
        QCOMPARE(linhas(S("SELECT abc, valor, recebido FROM receber WHERE documento = :n ORDER BY abc"),
                        {{S("n"), segundo}}),
                 (QStringList{S("1/2|20.00|S"), S("2/2|20.00|N")}));
        QCOMPARE(linhas(S("SELECT numero, operacao, codigo_cliente, dinheiro FROM caimov1")),
                 QStringList{S("%1|R|%2|20.00").arg(sessao).arg(cliente)});
        QCOMPARE(Decimal::fromString(test::ColunaProduto(c(), 10, S("estoque"))), Decimal::fromInt(3));
        QCOMPARE(gavetas, 1);
        confereNovaVenda(f);
    }

    // Two stations sell the same product to the walk-in customer at the same moment: this screen's
    // booking waits for the other station's lock on the product and both commit; the stock falls by
    // both quantities and its history chains without a gap.
    void duasEstacoesMesmoProduto() {
        const qint64 consumidor =
            test::InsereCliente(c(), S("CONSUMIDOR"), {{S("credito"), S("S")}, {S("spc"), S("N")}});
        auto outra = std::make_unique<db::Connection>();
        outra->open(c().settings());
        TTabelasVenda t2(S("2"));
        CriaTabelasVenda(*outra, t2);
        test::CabecalhoTrabalho cab;
        cab.codigo_cliente = consumidor;
        cab.codigo_vendedor = vendedor;
        test::EscreveVendaTrabalho(*outra, t2, cab,
                                   {{10, Decimal::fromInt(2), Decimal::fromString(S("20.00"))}});
        test::BancadaLancamento bancada(*outra);
        std::promise<void> segurando;
        bool sinalizado = false;
        // The other station holds its product lock for a while before it commits.
        bancada.servicos.aposEtapa = [&](TEtapaLancamento e) {
            if (e != TEtapaLancamento::Estoque || sinalizado)
                return;
            sinalizado = true;
            segurando.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        };
        TVendaTela tela2;
        tela2.np = S("P");
        TResultadoLancamento r2;
        QString erro2;

        TFrmInclusaoVendas& f = a->abre();
        ScriptedPrompts p;
        digita(f.Cabecalho->codigo_vendedor, QString::number(vendedor));
        digita(f.Cabecalho->codigo_cliente, QString::number(consumidor));
        item(f, 10, S("3"));
        QTRY_COMPARE(f.Barra->sub_total->text(), S("30,00"));
        std::thread fio([&] {
            try {
                r2 = LancarVenda(*outra, t2, tela2, bancada.servicos);
            } catch (const std::exception& ex) {
                erro2 = QString::fromUtf8(ex.what());
            }
        });
        QVERIFY(segurando.get_future().wait_for(std::chrono::seconds(20)) == std::future_status::ready);
        OperadorPagamento op([](TFrmInclusaoVendas2& d) {
            OperadorPagamento::digita(d.Vista->dinheiro, d.Cabecalho->total->text());
            d.Cabecalho->Confirmar->click();
        });
        paga(f);
        fio.join();
        CONFERE(p);
        QCOMPARE(erro2, QString());
        QVERIFY(r2.concluida);
        QCOMPARE(op.problema, QString());
        QCOMPARE(c().exec(S("SELECT count(*) FROM vendas1")).integerOr(0, S("count"), 0), 2);
        QCOMPARE(Decimal::fromString(test::ColunaProduto(c(), 10, S("estoque"))), Decimal::fromInt(5));
        const auto h =
            c().exec(S("SELECT qtd_antiga, qtd_nova FROM produtos_estoque WHERE codigo_produto = 10 "
                       "ORDER BY lancamento"));
        QCOMPARE(h.rows(), 2);
        // Each row starts where the one before it ended; the other station's sale came first, as
        // it held the product.
        QCOMPARE(h.decimalOr(0, S("qtd_antiga")), Decimal::fromInt(10));
        QCOMPARE(h.decimalOr(0, S("qtd_nova")), Decimal::fromInt(8));
        QCOMPARE(h.decimalOr(1, S("qtd_antiga")), Decimal::fromInt(8));
        QCOMPARE(h.decimalOr(1, S("qtd_nova")), Decimal::fromInt(5));
        confereNovaVenda(f);
        outra.reset();
    }
};

QTEST_MAIN(TstVendaPelaTela)
#include "tst_vendapelatela.moc"
