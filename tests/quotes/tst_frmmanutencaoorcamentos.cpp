// The quote maintenance screen as the salesperson works it: the fortnight listed with its profit,
// the filters, a new quote typed, "Alterar" and "Finalizar" with the stock and its slip, Ctrl+I
// reprinting a booked quote and refusing an open one, the questions answered No, a sold quote
// refused, the manager refusing, and the items window: a line added and typed, an empty line gone
// on close, the totals after it, and a booked quote read-only.

#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "quotes/uFrmManutencaoOrcamentos.h"
#include "quotes/uFrmManutencaoOrcamentos2.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QDate kHoje(2026, 12, 18);
void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    TeclaNoFoco(k, m);
    QApplication::processEvents();
}
} // namespace

class TstFrmManutencaoOrcamentos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    QPointer<TFrmManutencaoOrcamentos> w;
    qint64 cliente = 0, vendedor = 0;
    std::unique_ptr<PaperFile> paper; // the station's raw slip printer
    db::Connection& c() { return tdb->conn(); }

    TFrmManutencaoOrcamentos& abre() {
        w = new TFrmManutencaoOrcamentos(c(), 1, S("ANA"));
        MostraAtiva(*w);
        w->GridOrcamentos1->setFocus();
        QApplication::processEvents();
        return *w;
    }
    qint64 orcamento(const QDate& emissao, const char* lancado, const char* venda,
                     const QVariant& reservado = {}) {
        const qint64 n = InsereLinha(c(), S("orcamentos1"),
                                     {{S("emissao"), emissao},
                                      {S("lancado"), S(lancado)},
                                      {S("venda"), S(venda)},
                                      {S("codigo_cliente"), cliente},
                                      {S("nome_cliente"), S("MARIA")},
                                      {S("codigo_vendedor"), vendedor},
                                      {S("nome_vendedor"), S("CARLA")},
                                      {S("estoque_reservado"), reservado},
                                      {S("total_vista"), 20},
                                      {S("total_prazo"), 24}},
                                     S("numero"));
        InsereLinha(c(), S("orcamentos2"),
                    {{S("numero"), n},
                     {S("codigo_produto"), 1},
                     {S("nome_produto"), S("CANECA")},
                     {S("qtd"), 2},
                     {S("custo_un"), 8},
                     {S("valor_un_vista"), 10},
                     {S("valor_total_vista"), 20},
                     {S("valor_un_prazo"), 12},
                     {S("valor_total_prazo"), 24}});
        return n;
    }
    QString celula(int linha, const char* campo) {
        const int col = w->Orcamentos1->fieldIndex(QLatin1String(campo));
        for (int k = 0; k < w->GridOrcamentos1->model()->columnCount(); ++k)
            if (w->Orcamentos1->columns()[k].field == QLatin1String(campo))
                return w->GridOrcamentos1->model()->index(linha, k).data().toString();
        return w->Orcamentos1->text(linha, col);
    }
    QList<qint64> listados() {
        QList<qint64> l;
        for (int r = 0; r < w->Orcamentos1->loadedRows(); ++r)
            l << *w->Orcamentos1->integer(r, w->Orcamentos1->fieldIndex(S("numero")));
        return l;
    }
    QString estoque() { return ColunaProduto(c(), 1, S("estoque")); }
    QString estado(qint64 n) {
        return c()
            .exec(S("select lancado || venda from orcamentos1 where numero = :n"), {{S("n"), n}})
            .text(0, 0);
    }
    void foca(qint64 n) {
        const auto l = listados();
        w->GridOrcamentos1->setCurrentIndex(w->GridOrcamentos1->model()->index(int(l.indexOf(n)), 0));
        w->GridOrcamentos1->setFocus();
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        cliente = InsereCliente(c(), S("MARIA"), {{S("pessoa"), S("F")}});
        vendedor = InsereVendedor(c(), S("CARLA"));
    }
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        for (const char* t : {"orcamentos2_kit", "orcamentos1", "parametros_orcamento", "produtos"})
            c().exec(S("delete from ") + QLatin1String(t));
        c().exec(
            S("insert into parametros_orcamento (estacao, retirar_estoque, qtd_dias_validade_precos, "
              "permite_alterar_preco_un, exibir_ml, impressora, outra_impressora, numero_vias) values (1, "
              "true, 7, 'S', true, '04 - Generico', 'Cupom', 2)"));
        paper = std::make_unique<PaperFile>(S("Cupom"));
        InsereProdutoVenda(c(), 1, S("CANECA"), {{S("custo"), 8}});
    }
    void cleanup() {
        if (w)
            w->close();
        delete w;
        Clock::release();
    }

    // The last fortnight, "Todos" with the sold quote; each quote's profit and state.
    void listaEFiltros() {
        const qint64 antigo = orcamento(kHoje.addDays(-16), "N", "N");
        const qint64 aberto = orcamento(kHoje.addDays(-15), "N", "N");
        const qint64 vendido = orcamento(kHoje, "S", "S");
        Q_UNUSED(antigo);
        TFrmManutencaoOrcamentos& f = abre();
        QCOMPARE(f.windowTitle(), S("Manutenção de Orçamentos"));
        // The reprint is the screen's own; mailing needs the main window's mail window, which
        // nothing installed here: its button does not pretend to work.
        QVERIFY(f.Imprimir->isEnabled());
        QVERIFY(!f.enviar_email->isEnabled());
        QCOMPARE(listados(), (QList<qint64>{aberto, vendido}));
        QCOMPARE(celula(0, "porcentagem_lucro"), S(" 25,00%"));
        QCOMPARE(celula(1, "lancado"), S("Sim"));
        QCOMPARE(f.total_vista->text(), S("20,00")); // the last quote in focus
        QTest::mouseClick(f.filtroFinalizados, Qt::LeftButton);
        QCOMPARE(listados(), QList<qint64>{vendido});
        QTest::mouseClick(f.filtroEmAberto, Qt::LeftButton);
        QCOMPARE(listados(), QList<qint64>{aberto});
    }

    // F2: a new quote with its number, the customer code typed into its cell.
    void novoOrcamento() {
        TFrmManutencaoOrcamentos& f = abre();
        Tecla(Qt::Key_F2);
        QCOMPARE(listados().size(), 1);
        QTRY_VERIFY(f.GridOrcamentos1->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(f.StatusBar0->text(), S("Tecle [F6] Para Pesquisar"));
        DigitaNoFoco(QString::number(cliente));
        Tecla(Qt::Key_Return);
        QTRY_COMPARE(celula(0, "nome_cliente"), S("MARIA"));
        const auto r =
            c().exec(S("select codigo_cliente, nome_usuario, qtd_dias_validade_precos, lancado from "
                       "orcamentos1"));
        QCOMPARE(r.text(0, 0) + u'|' + r.text(0, 1) + u'|' + r.text(0, 2) + u'|' + r.text(0, 3),
                 QString::number(cliente) + S("|ANA|7|N"));
    }

    // "Alterar" on a booked quote gives its stock back once; "Finalizar" takes it again.
    void alterarEFinalizar() {
        const qint64 n = orcamento(kHoje, "S", "N", true);
        TFrmManutencaoOrcamentos& f = abre();
        foca(n);
        {
            ScriptedPrompts s;
            s.expect(S("Deseja Alterar o Orçamento?"), PromptAnswer::Yes);
            QTest::mouseClick(f.cxButton1, Qt::LeftButton);
            CONFERE(s);
        }
        QCOMPARE(estoque(), S("12.000"));
        QCOMPARE(estado(n), S("NN"));
        Tecla(Qt::Key_Escape); // the customer cell opened for editing
        foca(n);
        {
            ScriptedPrompts s;
            s.expect(S("Deseja Alterar o Orçamento?"), PromptAnswer::Yes);
            QTest::mouseClick(f.cxButton1, Qt::LeftButton);
            CONFERE(s);
        }
        QCOMPARE(estoque(), S("12.000"));
        Tecla(Qt::Key_Escape);
        foca(n);
        {
            // Booked again, then its slip: the print question answered Yes, one copy.
            ScriptedPrompts s;
            s.expect(S("Confima O Orçamento ?"), PromptAnswer::Yes)
                .expect(S("Imprimir O Orçamento ?"), PromptAnswer::Yes)
                .expect(S("Orçamento Finalizado Com Sucesso!"));
            Tecla(Qt::Key_F, Qt::AltModifier);
            CONFERE(s);
        }
        QCOMPARE(estoque(), S("10.000"));
        QCOMPARE(estado(n), S("SN"));
        QCOMPARE(
            int(paper->bytes().count(QByteArray(QByteArray("ORCAMENTO: ") + QByteArray::number(n) + ' '))),
            1);
        {
            ScriptedPrompts s;
            s.expect(S("Orçamento Já Foi Finalizado!"));
            Tecla(Qt::Key_F, Qt::AltModifier);
            CONFERE(s);
        }
        QCOMPARE(estoque(), S("10.000"));
    }

    // Ctrl+I on the list: a booked quote is reprinted after the print question, whatever it answers
    // staying booked; an open one is refused.
    void reimpressaoPorTeclas() {
        const qint64 aberto = orcamento(kHoje, "N", "N");
        const qint64 lancado = orcamento(kHoje, "S", "N", true);
        abre();
        foca(lancado);
        {
            ScriptedPrompts s;
            s.expect(S("Imprimir O Orçamento ?"), PromptAnswer::Yes)
                .expect(S("Imprimir O Orçamento ?"), PromptAnswer::No);
            Tecla(Qt::Key_I, Qt::ControlModifier);
            Tecla(Qt::Key_I, Qt::ControlModifier);
            CONFERE(s);
        }
        const QByteArray b = paper->bytes();
        QCOMPARE(int(b.count("\x1B@")), 1);
        QVERIFY2(b.contains(QByteArray(QByteArray("ORCAMENTO: ") + QByteArray::number(lancado) + ' ')),
                 b.constData());
        QVERIFY(b.contains("CANECA"));
        QCOMPARE(estado(lancado), S("SN"));
        foca(aberto);
        {
            ScriptedPrompts s;
            s.expect(S("Impossível Imprimir Orçamento! Não Foi Finalizado!"));
            Tecla(Qt::Key_I, Qt::ControlModifier);
            CONFERE(s);
        }
        QCOMPARE(estado(aberto), S("NN"));
        QCOMPARE(paper->bytes(), b);
    }

    // No to the confirmation leads to the deletion's question; No there keeps the quote.
    void naoENao() {
        const qint64 n = orcamento(kHoje, "N", "N");
        abre();
        foca(n);
        ScriptedPrompts s;
        s.expect(S("Confima O Orçamento ?"), PromptAnswer::No)
            .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No);
        Tecla(Qt::Key_F, Qt::AltModifier);
        CONFERE(s);
        QCOMPARE(estado(n), S("NN"));
        QCOMPARE(estoque(), S("10.000"));
    }

    // A sold quote is refused by "Alterar" and "Excluir"; F3 deletes an open one.
    void vendidoEExclusao() {
        const qint64 vendido = orcamento(kHoje, "S", "S");
        const qint64 aberto = orcamento(kHoje, "N", "N");
        TFrmManutencaoOrcamentos& f = abre();
        foca(vendido);
        {
            ScriptedPrompts s;
            s.expect(S("Impossivel alterar, Venda já realizada!"))
                .expect(S("Impossivel Excluir, Orçamento lançado!"));
            QTest::mouseClick(f.cxButton1, Qt::LeftButton);
            Tecla(Qt::Key_F3);
            CONFERE(s);
        }
        foca(aberto);
        {
            ScriptedPrompts s;
            s.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            Tecla(Qt::Key_F3);
            CONFERE(s);
        }
        QCOMPARE(listados(), QList<qint64>{vendido});
    }

    // With the manager's authorisation asked, a refusal changes nothing.
    void gerenteRecusa() {
        c().exec(S("update parametros_orcamento set senha_manutencao_orcamento = true where estacao = 1"));
        const qint64 n = orcamento(kHoje, "S", "N", true);
        TFrmManutencaoOrcamentos& f = abre();
        int pedidos = 0;
        f.AutorizacaoGerente = [&] {
            ++pedidos;
            return false;
        };
        foca(n);
        ScriptedPrompts s;
        QTest::mouseClick(f.cxButton1, Qt::LeftButton);
        CONFERE(s);
        QCOMPARE(pedidos, 1);
        QCOMPARE(estado(n), S("SN"));
        QCOMPARE(estoque(), S("10.000"));
    }

    // F9 on an open quote: the items window with the customer in its caption; closing it totals
    // the header.
    void produtosEDepoisTotais() {
        const qint64 n = orcamento(kHoje, "N", "N");
        c().exec(S("update orcamentos1 set total_vista = 0, total_prazo = 0 where numero = :n"),
                 {{S("n"), n}});
        TFrmManutencaoOrcamentos& f = abre();
        foca(n);
        QString titulo;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrmManutencaoOrcamentos2*>(QApplication::activeModalWidget());
            if (d) {
                titulo = d->windowTitle();
                QTest::keyClick(d->GridOrcamentos2, Qt::Key_Escape);
            }
        });
        Tecla(Qt::Key_F9);
        QCOMPARE(titulo, S("Manutenção De Orçamentos - Produtos - Cliente: MARIA"));
        QCOMPARE(f.total_vista->text(), S("20,00"));
        QCOMPARE(f.total_prazo->text(), S("24,00"));
    }

    // The items window worked by keys: F2 adds a line, a code and a quantity typed; an added line
    // left empty is gone on close.
    void itensDigitados() {
        const qint64 n = orcamento(kHoje, "N", "N");
        TParametrosManutencaoTeste p;
        TFrmManutencaoOrcamentos2 d(c(), {n, false, S("MARIA")}, p.p);
        MostraAtiva(d);
        d.GridOrcamentos2->setFocus();
        Tecla(Qt::Key_F2);
        QTRY_VERIFY(d.GridOrcamentos2->isAncestorOf(QApplication::focusWidget()) &&
                    QApplication::focusWidget() != d.GridOrcamentos2);
        DigitaNoFoco(S("1"));
        Tecla(Qt::Key_Return);
        QTRY_COMPARE(d.GridOrcamentos2->currentIndex().column(), d.ColunaDoCampo(S("qtd")));
        DigitaNoFoco(S("3"));
        Tecla(Qt::Key_Return);
        QTRY_COMPARE(c().exec(S("select qtd::text || '|' || valor_total_vista::text from orcamentos2 where "
                                "numero = :n order by pk desc limit 1"),
                              {{S("n"), n}})
                         .text(0, 0),
                     S("3.00|30.00"));
        Tecla(Qt::Key_F2);
        QTRY_COMPARE(d.Orcamentos2->loadedRows(), 3);
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Escape);
        QTRY_VERIFY(!d.isVisible());
        QCOMPARE(
            c().exec(S("select count(*) from orcamentos2 where numero = :n"), {{S("n"), n}}).integer(0, 0),
            std::optional<qint64>(2));
    }

    // A booked quote's items are shown only: no button, no cell opens.
    void itensSomenteLeitura() {
        const qint64 n = orcamento(kHoje, "S", "N");
        TParametrosManutencaoTeste p;
        TFrmManutencaoOrcamentos2 d(c(), {n, true, S("MARIA")}, p.p);
        MostraAtiva(d);
        QVERIFY(!d.incluir->isEnabled());
        QVERIFY(!d.excluir->isEnabled());
        d.GridOrcamentos2->setFocus();
        d.GridOrcamentos2->setCurrentIndex(d.GridOrcamentos2->model()->index(0, d.ColunaDoCampo(S("qtd"))));
        DigitaNoFoco(S("5"));
        Tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d.GridOrcamentos2);
        QCOMPARE(c().exec(S("select qtd::text from orcamentos2 where numero = :n"), {{S("n"), n}}).text(0, 0),
                 S("2.00"));
    }

private:
    struct TParametrosManutencaoTeste {
        quotes::TParametrosManutencao p;
        TParametrosManutencaoTeste() {
            p.ModoArredondar = QStringLiteral("A");
            p.permiteAlterarPrecoUn = true;
        }
    };
};

QTEST_MAIN(TstFrmManutencaoOrcamentos)
#include "tst_frmmanutencaoorcamentos.moc"
