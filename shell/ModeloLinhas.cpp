/*
 * Puts a window's callbacks between a result model and the grid that shows it. Reading, painting,
 * the right to edit and the writing of an edit each go to the matching function of `passos_`, and
 * what those functions leave unanswered comes from the source model. The proxy keeps the source's
 * row and column numbers, so an index's row is passed to the callbacks as it is and only the
 * column is turned into a field name. The two free functions serve the cell editors of such a
 * grid.
 */
#include "shell/ModeloLinhas.h"

#include "platform/ui/Guard.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QTableView>

TModeloLinhas::TModeloLinhas(tulvar::ui::ResultModel* fonte, Passos passos, QObject* pai)
    : QIdentityProxyModel(pai), fonte_(fonte), passos_(std::move(passos)) {
    setSourceModel(fonte);
}

// The match is exact, case included; the first column wins if two carry the same field, and -1
// means there is none.
int TModeloLinhas::coluna(const QString& c) const {
    const auto& cols = fonte_->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].field == c)
            return i;
    return -1;
}

QVariant TModeloLinhas::data(const QModelIndex& index, int role) const {
    // The steps are the window's: once it is going they are asked nothing more.
    if (!index.isValid() || index.row() >= fonte_->rowCount() || tulvar::ui::closing(this))
        return QIdentityProxyModel::data(index, role);
    // This comes first, so an answer for the edit role itself wins over the displayed text used
    // below.
    if (passos_.apresenta)
        if (auto v = passos_.apresenta(index.row(), campo(index.column()), role))
            return *v;
    // An editor opens on the text the cell shows.
    if (role == Qt::EditRole)
        return data(index, Qt::DisplayRole);
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole || role == Qt::FontRole) &&
        passos_.pintura) {
        const auto p = passos_.pintura(index.row());
        if (p) {
            if (role == Qt::BackgroundRole)
                return p->fundo;
            if (role == Qt::ForegroundRole)
                return p->texto;
            QFont f;
            f.setBold(p->negrito);
            return f;
        }
    }
    return QIdentityProxyModel::data(index, role);
}

// The source's own editable flag is removed first: without an `editavel` that says yes, a cell
// stays read-only.
Qt::ItemFlags TModeloLinhas::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QIdentityProxyModel::flags(index) & ~Qt::ItemIsEditable;
    if (index.isValid() && index.row() < fonte_->rowCount() && passos_.editavel &&
        !tulvar::ui::closing(this) && passos_.editavel(index.row(), campo(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TModeloLinhas::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable) || !passos_.grava ||
        tulvar::ui::closing(this))
        return false;
    // The true below says only that the edit was handed to the window, not that the cell now shows
    // it.
    passos_.grava(index.row(), campo(index.column()), value);
    return true;
}

bool GravaTextoMudado(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) {
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e)
        return false;
    if (e->text() != i.data(Qt::EditRole).toString())
        m->setData(i, e->text());
    return true;
}

void AbandonaEdicao(QTableView* grade) {
    QWidget* foco = QApplication::focusWidget();
    if (foco && foco != grade && grade->isAncestorOf(foco)) {
        // The focus may be in a widget inside the editor, so this climbs to the direct child of
        // the viewport, which is the widget closeEditor expects.
        QWidget* editor = foco;
        while (editor->parentWidget() && editor->parentWidget() != grade->viewport())
            editor = editor->parentWidget();
        if (QAbstractItemDelegate* d = grade->itemDelegateForIndex(grade->currentIndex()))
            Q_EMIT d->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    grade->setFocus();
}
