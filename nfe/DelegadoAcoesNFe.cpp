/*
 * Lays four push buttons side by side in a table cell, paints them and turns a left press on one
 * into a callback with the row and the button's index. Painting, size hint and hit test take their
 * geometry from the same caption widths, so a press matches what was drawn as long as the option
 * carries the same font. The index ties a caption to its rectangle, its enabled test and its
 * action.
 */
#include "nfe/DelegadoAcoesNFe.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace nfe {

namespace {
// Has to equal the number of captions in Textos(), which is indexed up to this bound with no check
// of its own.
constexpr int kBotoes = 4;
constexpr int kMargem = 12; // the text's room inside a button, both sides together
} // namespace

TDelegadoAcoesNFe::TDelegadoAcoesNFe(std::function<void(int, int)> aciona, std::function<bool(int)> ativo,
                                     QObject* pai)
    : QStyledItemDelegate(pai), aciona_(std::move(aciona)), ativo_(std::move(ativo)) {}

const QStringList& TDelegadoAcoesNFe::Textos() {
    static const QStringList t{QString::fromUtf8("Editar Nota"), QString::fromUtf8("Duplicar Nota"),
                               QString::fromUtf8("Enviar Por Email"), QString::fromUtf8("Duplicata")};
    return t;
}

int TDelegadoAcoesNFe::LarguraBotao(const QFontMetrics& fm, int botao) {
    return fm.horizontalAdvance(Textos()[botao]) + kMargem;
}

// The buttons touch: with widths 70 and 80 in a cell whose left is 100, button 2 starts at 100 +
// 70 + 80 = 250.
QRect TDelegadoAcoesNFe::AreaBotao(const QRect& celula, const QFontMetrics& fm, int botao) {
    int x = celula.left();
    for (int b = 0; b < botao; ++b)
        x += LarguraBotao(fm, b);
    return {x, celula.top(), LarguraBotao(fm, botao), celula.height()};
}

void TDelegadoAcoesNFe::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    QStyledItemDelegate::paint(p, o, i);
    // An option without a widget falls back to the application's style.
    QStyle* estilo = o.widget ? o.widget->style() : QApplication::style();
    for (int b = 0; b < kBotoes; ++b) {
        QStyleOptionButton bo;
        bo.rect = AreaBotao(o.rect, o.fontMetrics, b);
        bo.text = Textos()[b];
        bo.state = QStyle::State_Raised;
        if (ativo_(b))
            bo.state |= QStyle::State_Enabled;
        bo.fontMetrics = o.fontMetrics;
        bo.palette = o.palette;
        estilo->drawControl(QStyle::CE_PushButton, &bo, p, o.widget);
    }
}

QSize TDelegadoAcoesNFe::sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const {
    int w = 0;
    for (int b = 0; b < kBotoes; ++b)
        w += LarguraBotao(o.fontMetrics, b);
    return {w, o.fontMetrics.height() + 8};
}

bool TDelegadoAcoesNFe::editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o,
                                    const QModelIndex& i) {
    // On the press: once the row is current its real buttons cover the cell.
    if (e->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton)
            for (int b = 0; b < kBotoes; ++b)
                if (ativo_(b) && AreaBotao(o.rect, o.fontMetrics, b).contains(me->position().toPoint())) {
                    aciona_(i.row(), b);
                    return true;
                }
    }
    // A press that hits no active button, like other events, keeps the base class's handling.
    return QStyledItemDelegate::editorEvent(e, m, o, i);
}

} // namespace nfe
