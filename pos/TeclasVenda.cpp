/*
 * Turns key presses in the sale screen into its actions through an event filter on the whole
 * application. eventFilter keeps only presses aimed at the screen or a widget inside it, offers
 * them to FormKeyDown for the shortcuts and, when that declines, to FormKeyPress for Enter and
 * typed characters. True from either swallows the key; false lets it reach the control.
 */
#include "pos/TeclasVenda.h"

#include "platform/ui/Guard.h"
#include "pos/BarraAcoesVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/uFrmInclusaoVendas.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace tulvar::pos {

namespace {
// The callers return true whatever happens here, so the key of a disabled button is swallowed
// without effect.
void Pressiona(QPushButton* b) {
    if (b->isEnabled())
        b->click();
}
} // namespace

TTeclasVenda::TTeclasVenda(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    qApp->installEventFilter(this);
}

TTeclasVenda::~TTeclasVenda() {
    qApp->removeEventFilter(this);
}

bool TTeclasVenda::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    auto* alvo = qobject_cast<QWidget*>(o);
    // The filter sees the events of the entire program, so other targets are let through.
    // isAncestorOf holds only within one window, which leaves the keys of a dialog opened over the
    // screen alone.
    if (!alvo || (alvo != &tela_ && !tela_.isAncestorOf(alvo)))
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (e->type() == QEvent::ShortcutOverride)
        return false;
    bool tratada = false;
    ui::guarded([&] { tratada = FormKeyDown(k, alvo) || FormKeyPress(k, alvo); });
    return tratada;
}

void TTeclasVenda::Esc() {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    // A customer code, a seller code or a product line means a sale has begun, and Esc then leads
    // to the payments button. Otherwise it closes the screen; a code of blanks counts as empty.
    if (!c->codigo_cliente->text().trimmed().isEmpty() || !c->codigo_vendedor->text().trimmed().isEmpty() ||
        tela_.Produtos->Modelo()->rowCount() > 0) {
        Pressiona(tela_.Barra->Pagtos);
        return;
    }
    // Inside an MDI area the surrounding subwindow is what has to close, or its frame would stay
    // behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(tela_.parentWidget()))
        sub->close();
    else
        tela_.close();
}

bool TTeclasVenda::FormKeyDown(QKeyEvent* e, QWidget* alvo) {
    TBarraAcoesVenda* b = tela_.Barra;
    QTabWidget* pg = tela_.pgProdutoseServicos;
    const bool semModificador = !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    // Tested before the modifier check below, which turns away every Alt combination.
    if (e->key() == Qt::Key_P && (e->modifiers() & Qt::AltModifier)) {
        Pressiona(b->Pagtos);
        return true;
    }
    if (!semModificador)
        return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        // While a cell is edited Esc only leaves it.
        if (tela_.Produtos->Editando())
            return false;
        Esc();
        return true;
    case Qt::Key_F2:
        Pressiona(b->Incluir);
        return true;
    case Qt::Key_F3:
        Pressiona(b->Excluir);
        return true;
    case Qt::Key_F4:
        // isHidden tells whether the button itself was hidden, regardless of whether its parents
        // are on screen, so F4 picks its button by that choice alone.
        if (!b->solicitafp->isHidden())
            Pressiona(b->solicitafp);
        else
            Pressiona(b->PuxarCondicional);
        return true;
    case Qt::Key_F5:
        Pressiona(b->PuxarOrcamento);
        return true;
    case Qt::Key_F7:
        Pressiona(b->puxaros);
        return true;
    case Qt::Key_F8:
        // With the page hidden the key is still swallowed. The page numbers here and below depend
        // on the tab order.
        if (pg->isTabVisible(0)) {
            pg->setCurrentIndex(0);
            tela_.Produtos->EditaColuna(QStringLiteral("GridTmpVendas2_codigo_produto"));
        }
        return true;
    case Qt::Key_F9:
        if (pg->isTabVisible(1)) {
            pg->setCurrentIndex(1);
            tela_.Servicos->EditaColuna(QStringLiteral("GridTmpVendas6_codigo_servico"));
        }
        return true;
    case Qt::Key_F10:
        if (pg->isTabVisible(2)) {
            pg->setCurrentIndex(2);
            tela_.Lote->lote->setFocus();
        }
        return true;
    case Qt::Key_W:
        // The quantity cell's button: the weight of the checkout scale.
        if (!tela_.Produtos->isAncestorOf(alvo) ||
            tela_.Produtos->ColunaAtual() != QLatin1String("GridTmpVendas2_qtd"))
            return false;
        tela_.GridTmpVendas2_qtdPropertiesButtonClick();
        return true;
    case Qt::Key_F11:
        if (pg->isTabVisible(3)) {
            pg->setCurrentIndex(3);
            tela_.GradeTamanho->codigo_tamanho->setFocus();
        }
        return true;
    default:
        return false;
    }
}

bool TTeclasVenda::FormKeyPress(QKeyEvent* e, QWidget* alvo) {
    const bool naGrade = tela_.Produtos->isAncestorOf(alvo) || tela_.Servicos->isAncestorOf(alvo);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The grids move to their next cell themselves.
        if (naGrade)
            return false;
        tela_.ProximoControle();
        return true;
    }
    const QString t = e->text();
    if (t.isEmpty() || !t.at(0).isPrint() || e->key() == Qt::Key_Backspace)
        return false;
    // This is the grid's current column, not the focus, so the digit rule also reaches fields
    // outside the grid.
    if (tela_.Produtos->ColunaAtual() != QLatin1String("GridTmpVendas2_codigo_produto"))
        return false;
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    if (alvo == c->nome_cliente || alvo == c->complemento || alvo == c->PLACA)
        return false;
    // "7" yields false and is typed; "A" yields true and is dropped.
    return !t.at(0).isDigit();
}

} // namespace tulvar::pos
