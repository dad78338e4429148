/*
 * Gives a grid cell's line editor a search button and makes F6 run the same search. The key is
 * handled by the filter passed in, or by the delegate itself when there is none.
 */
#include "shell/PesquisaDadosDelegado.h"

#include "platform/ui/Guard.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

TDelegadoPesquisa::TDelegadoPesquisa(std::function<void()> pesquisa, QObject* teclas, QObject* pai)
    : QStyledItemDelegate(pai), pesquisa_(std::move(pesquisa)), teclas_(teclas) {}

QWidget* TDelegadoPesquisa::createEditor(QWidget* pai, const QStyleOptionViewItem& o,
                                         const QModelIndex& i) const {
    QWidget* w = QStyledItemDelegate::createEditor(pai, o, i);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QAction* botao = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                      QLineEdit::TrailingPosition);
        botao->setToolTip(QStringLiteral("Tecle [F6] Para Pesquisar"));
        // The callback is copied into the connection, so the button does not reach back into the
        // delegate.
        tulvar::ui::connectGuarded(botao, &QAction::triggered, e, [p = pesquisa_] { p(); });
        if (teclas_)
            e->installEventFilter(teclas_);
    }
    return w;
}

bool TDelegadoPesquisa::eventFilter(QObject* o, QEvent* e) {
    // With `teclas_` set, F6 is left to that filter; handling it here too could search twice for
    // one key press.
    if (!teclas_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F6 && k->modifiers() == Qt::NoModifier) {
            tulvar::ui::guarded([this] { pesquisa_(); });
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(o, e);
}
