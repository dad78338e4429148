/*
 * Holds a list of unit conversions in memory and lets each cell be edited through a matching
 * editor. The delegate picks a drop-down or a line by column, reads the current value through the
 * EditRole and hands the chosen text back to the model's setData, which parses quantities and
 * refuses bad ones. Nothing is written to a database here; the edited rows are read back through
 * linhas().
 */
#include "stock/ModeloConversoesEntrada.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"

#include <QComboBox>

using namespace tulvar;

namespace {

// The order is that of the captions in headerData; Colunas, coming last, is the number of columns
// (5) and no column itself.
enum Coluna { UnCompra, QtdCompra, UnVenda, QtdVenda, Operacao, Colunas };

// True for the text columns, the operation included. The model uses it to skip number parsing and
// to align left, the delegate to choose the drop-down.
bool ehUnidade(int coluna) {
    return coluna == UnCompra || coluna == UnVenda || coluna == Operacao;
}

} // namespace

void TModeloConversoes::define(QList<TConversaoUn> l) {
    beginResetModel();
    linhas_ = std::move(l);
    endResetModel();
}

void TModeloConversoes::acrescenta(const TConversaoUn& c) {
    // First and last new row are the same position, the current size: with 3 rows, the new one is
    // row 3. The announcement must come before the list grows.
    beginInsertRows({}, int(linhas_.size()), int(linhas_.size()));
    linhas_ << c;
    endInsertRows();
}

int TModeloConversoes::rowCount(const QModelIndex& p) const {
    return p.isValid() ? 0 : int(linhas_.size());
}

int TModeloConversoes::columnCount(const QModelIndex& p) const {
    return p.isValid() ? 0 : Colunas;
}

QVariant TModeloConversoes::headerData(int s, Qt::Orientation o, int papel) const {
    static const char* const legendas[] = {"UN COMPRA", "QTD", "UN VENDA", "QTD", "OPERAÇÃO"};
    if (o == Qt::Horizontal && papel == Qt::DisplayRole && s >= 0 && s < Colunas)
        return QString::fromUtf8(legendas[s]);
    return QAbstractTableModel::headerData(s, o, papel);
}

QVariant TModeloConversoes::data(const QModelIndex& i, int papel) const {
    if (!i.isValid() || i.row() >= linhas_.size())
        return {};
    const TConversaoUn& c = linhas_[i.row()];
    if (papel == Qt::TextAlignmentRole)
        return int((ehUnidade(i.column()) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return {};
    // A missing quantity is shown as an empty cell, distinct from a zero.
    const auto qtd = [](const std::optional<Decimal>& d) {
        return d ? formatDecimal(*d, 2, Rounding::HalfEven) : QString();
    };
    switch (i.column()) {
    case UnCompra:
        return c.un_entrada;
    case QtdCompra:
        return qtd(c.qtd_entrada);
    case UnVenda:
        return c.un;
    case QtdVenda:
        return qtd(c.qtd);
    default:
        return c.operacao;
    }
}

Qt::ItemFlags TModeloConversoes::flags(const QModelIndex& i) const {
    return QAbstractTableModel::flags(i) | (i.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool TModeloConversoes::setData(const QModelIndex& i, const QVariant& valor, int papel) {
    if (!i.isValid() || i.row() >= linhas_.size() || papel != Qt::EditRole)
        return false;
    TConversaoUn& c = linhas_[i.row()];
    const QString texto = valor.toString().trimmed();
    std::optional<Decimal> qtd;
    // An empty quantity skips the parsing and leaves `qtd` unset, so clearing the cell clears the
    // field. Text that cannot be parsed returns before anything is assigned.
    if (!ehUnidade(i.column()) && !texto.isEmpty()) {
        qtd = parseScreenDecimal(texto);
        if (!qtd)
            return false;
        // Rounded to the two decimals that data shows, so the stored value and the displayed one
        // agree.
        qtd = qtd->rounded(2, Rounding::HalfEven);
    }
    switch (i.column()) {
    case UnCompra:
        c.un_entrada = texto;
        break;
    case QtdCompra:
        c.qtd_entrada = qtd;
        break;
    case UnVenda:
        c.un = texto;
        break;
    case QtdVenda:
        c.qtd = qtd;
        break;
    default:
        c.operacao = texto;
    }
    Q_EMIT dataChanged(i, i);
    return true;
}

QWidget* TDelegadoConversoes::createEditor(QWidget* pai, const QStyleOptionViewItem& o,
                                           const QModelIndex& i) const {
    if (!ehUnidade(i.column()))
        return QStyledItemDelegate::createEditor(pai, o, i);
    auto* cb = new QComboBox(pai);
    // The empty entry lets a unit or operation be cleared, and matches a cell that has none yet.
    cb->addItem(QString());
    cb->addItems(i.column() == Operacao ? QStringList{QStringLiteral("*"), QStringLiteral("/")} : unidades_);
    return cb;
}

void TDelegadoConversoes::setEditorData(QWidget* editor, const QModelIndex& i) const {
    if (auto* cb = qobject_cast<QComboBox*>(editor)) {
        const QString atual = i.data(Qt::EditRole).toString();
        // Without the added entry, a value missing from the list would leave the box on another
        // choice, and closing the editor would overwrite the cell with it.
        int n = cb->findText(atual);
        if (n < 0) {
            cb->addItem(atual); // a unit kept that the register no longer lists
            n = cb->count() - 1;
        }
        cb->setCurrentIndex(n);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, i);
}

void TDelegadoConversoes::setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const {
    if (auto* cb = qobject_cast<QComboBox*>(editor)) {
        // The text is passed on, not the position in the list, because setData stores the text
        // itself.
        m->setData(i, cb->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, m, i);
}
