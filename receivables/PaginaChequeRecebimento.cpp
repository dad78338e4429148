/*
 * Shows the post-dated cheques of a settlement in a grid where the due date and the value can be
 * edited. An edit doesn't change the model's rows: `setData` checks the text and hands the row's
 * key and new value to a callback once control is back in the event loop. The grid shows the
 * result when `Recarrega` reads the working table again, and the page finds the user's row by key,
 * since positions may shift. The callbacks must be set before editing, or each edit is refused.
 */
#include "receivables/PaginaChequeRecebimento.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "pos/ControlesPagamento.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tulvar::receivables {

namespace {
// Used both to show a date and to parse the edited one, so an unchanged text reads back as the
// same date.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
} // namespace

TModeloChequesRecebimento::TModeloChequesRecebimento(QObject* parent) : QAbstractTableModel(parent) {}

// Views lose their current cell and selection on the reset; `Recarrega` puts them back.
void TModeloChequesRecebimento::setLinhas(const QList<pos::TLinhaTrabalho>& linhas) {
    beginResetModel();
    linhas_ = linhas;
    endResetModel();
}

std::optional<int> TModeloChequesRecebimento::linhaDe(qint64 pk) const {
    for (int i = 0; i < linhas_.size(); ++i)
        if (linhas_[i].pk == pk)
            return i;
    return std::nullopt;
}

int TModeloChequesRecebimento::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(linhas_.size());
}

int TModeloChequesRecebimento::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : NColunas;
}

QVariant TModeloChequesRecebimento::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= linhas_.size())
        return {};
    const pos::TLinhaTrabalho& l = linhas_[index.row()];
    if (role == Qt::TextAlignmentRole && index.column() == Valor)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // The editor gets the same text as the cell, so the user starts from the value as shown, with
    // two decimals, and not from a raw number.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Vencimento:
        return l.vencimento.toString(kFormatoData);
    case Valor:
        return formatDecimal(l.valor, 2, Rounding::HalfEven);
    default:
        // The holder column shows "..." as a button to click; it has no text to edit.
        return role == Qt::DisplayRole ? QStringLiteral("...") : QVariant();
    }
}

QVariant TModeloChequesRecebimento::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Vencimento:
        return QStringLiteral("Vencimento");
    case Valor:
        return QStringLiteral("Valor da Parcela a Receber");
    default:
        return QString();
    }
}

Qt::ItemFlags TModeloChequesRecebimento::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Keeps a double click or a key press from opening an editor on the holder column, where a
    // click has its own meaning.
    if (index.isValid() && index.column() != Titular)
        f |= Qt::ItemIsEditable;
    return f;
}

// Returning true means the text was accepted, not that it was written: the callback runs later.
// False leaves the row as it was and calls nothing.
bool TModeloChequesRecebimento::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= linhas_.size())
        return false;
    // The key is kept, not the row number, because the list may be replaced before the delayed
    // call runs.
    const qint64 pk = linhas_[index.row()].pk;
    const QString texto = value.toString().trimmed();
    // The rows are written and listed again after the grid has closed its editor.
    if (index.column() == Vencimento) {
        const QDate d = QDate::fromString(texto, kFormatoData);
        if (!d.isValid() || !aoMudarVencimento)
            return false;
        // With `this` as the context object, Qt drops the call if the model is destroyed first.
        // `pk` and `d` are captured by value because this function has returned by then.
        QTimer::singleShot(0, this, [this, pk, d] { ui::guarded([&] { aoMudarVencimento(pk, d); }); });
        return true;
    }
    if (index.column() == Valor) {
        const std::optional<Decimal> v = parseScreenDecimal(texto);
        // Text that isn't a number and negative values are refused; zero is accepted.
        if (!v || v->isNegative() || !aoMudarValor)
            return false;
        // Rounded before it is handed on, so the callback receives whole centavos: 10.125 becomes
        // 10.12.
        const Decimal novo = v->rounded(2, Rounding::HalfEven);
        QTimer::singleShot(0, this, [this, pk, novo] { ui::guarded([&] { aoMudarValor(pk, novo); }); });
        return true;
    }
    return false;
}

// Builds the page: the installment count choice above the grid, both inside one group box. Qt's
// parent links own the widgets and the model, so nothing is deleted by hand.
TPaginaChequeRecebimento::TPaginaChequeRecebimento(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PagChequePre"));
    auto* v = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Opções Cheque Pré"), this);
    auto* gv = new QVBoxLayout(grupo);
    auto* escolha = new QHBoxLayout;
    ListaParcelasCheque = pos::ListaFixa("ListaParcelasCheque", 1, 12, grupo);
    escolha->addWidget(pos::Rotulo(QStringLiteral("Parcelamento"), grupo));
    escolha->addWidget(ListaParcelasCheque);
    escolha->addStretch();
    gv->addLayout(escolha);
    Modelo = new TModeloChequesRecebimento(this);
    GridCheques = new QTableView(grupo);
    GridCheques->setObjectName(QStringLiteral("GridTmpCaimov5"));
    GridCheques->setModel(Modelo);
    GridCheques->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridCheques->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing over a cell opens its editor at once, as well as a double click or the edit key; the
    // model's `flags` decide which columns respond.
    GridCheques->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    GridCheques->verticalHeader()->hide();
    GridCheques->horizontalHeader()->setSectionResizeMode(TModeloChequesRecebimento::Valor,
                                                          QHeaderView::Stretch);
    gv->addWidget(GridCheques);
    v->addWidget(grupo);
    // A click in the holder column emits the signal with the row's key, so the receiver doesn't
    // depend on grid positions. Clicks in the other columns just select.
    ui::connectGuarded(GridCheques, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == TModeloChequesRecebimento::Titular && i.row() < Modelo->rowCount())
            Q_EMIT Titular(Modelo->linhas().at(i.row()).pk);
    });
}

// The current key has to be read before `setLinhas`, because the reset clears the current cell. If
// that row is gone from the table, nothing is selected afterwards.
void TPaginaChequeRecebimento::Recarrega(db::Connection& c, const QString& tabela) {
    const std::optional<qint64> atual = ChaveAtual();
    Modelo->setLinhas(pos::LeLinhas(c, tabela));
    if (atual)
        VaiPara(*atual);
}

// An unknown key leaves the selection as it is. The due date becomes the current cell whichever
// column was current before, so after a reload the user is back at the first field of the row.
void TPaginaChequeRecebimento::VaiPara(qint64 pk) {
    if (const std::optional<int> l = Modelo->linhaDe(pk)) {
        GridCheques->selectRow(*l);
        GridCheques->setCurrentIndex(Modelo->index(*l, TModeloChequesRecebimento::Vencimento));
    }
}

// Gives nullopt when no cell is current, as on an empty grid, so callers must handle having no
// cheque chosen.
std::optional<qint64> TPaginaChequeRecebimento::ChaveAtual() const {
    const QModelIndex i = GridCheques->currentIndex();
    if (!i.isValid() || i.row() >= Modelo->rowCount())
        return std::nullopt;
    return Modelo->linhas().at(i.row()).pk;
}

} // namespace tulvar::receivables
