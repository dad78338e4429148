/*
 * Builds the page that splits a sale line over batches, and supplies the delete cell that this
 * grid shares with the one for sizes and colours. ListaLotes feeds the drop-down table of the
 * batch list, while TmpTabelaLote holds the rows already split. The list's current index is also a
 * row number in ListaLotes, which is how the chosen batch's key is found.
 */
#include "pos/PaginaLoteVenda.h"

#include "platform/core/Format.h"
#include "platform/ui/ResultModel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tulvar::pos {

namespace {

// The split's grid: the delete cell first.
class TModeloLote : public ui::ResultModel {
public:
    using ui::ResultModel::ResultModel;
    // The delete cell is asked first and the base model last, so a cell or role not treated here
    // keeps its usual value. Column 2 is the quantity's place in the constructor's setColumns
    // call.
    QVariant data(const QModelIndex& index, int role) const override {
        if (const auto v = CelulaExclusao(index, role))
            return *v;
        if (index.isValid() && index.column() == 2 && role == Qt::DisplayRole) {
            // Three decimals, rounded half to even: 1.0005 becomes 1.000 and 1.0015 becomes 1.002.
            // A missing quantity gives empty text.
            const auto q = decimal(index.row(), fieldIndex(QStringLiteral("qtd")));
            return q ? formatDecimal(*q, 3, Rounding::HalfEven) : QString();
        }
        return ui::ResultModel::data(index, role);
    }
};

} // namespace

// An empty optional means that the cell or role is not handled here and the caller must go on to
// its own rules; a filled one is the final answer. Even in column 0, roles other than text and
// alignment are passed on this way.
std::optional<QVariant> CelulaExclusao(const QModelIndex& index, int role) {
    if (!index.isValid() || index.column() != 0)
        return std::nullopt;
    if (role == Qt::DisplayRole)
        return QVariant(QStringLiteral("Excluir"));
    if (role == Qt::TextAlignmentRole)
        return QVariant(int(Qt::AlignCenter));
    return std::nullopt;
}

TPaginaLoteVenda::TPaginaLoteVenda(QWidget* parent) : QWidget(parent) {
    auto* v = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    auto* f = new QFormLayout;
    ListaLotes = new ui::ResultModel(this);
    ListaLotes->setObjectName(QStringLiteral("ListaLotes"));
    // The key `pk` is not among the columns shown, yet LoteEscolhido looks it up by name, so the
    // query that fills this model has to return it.
    ListaLotes->setColumns({{QStringLiteral("lote"), QStringLiteral("Lote")},
                            {QStringLiteral("validade"), QStringLiteral("Validade")},
                            {QStringLiteral("qtd"), QStringLiteral("Estoque")}});
    lote = new QComboBox(this);
    lote->setObjectName(QStringLiteral("lote"));
    // A table replaces the plain drop-down so that expiry and stock appear beside each batch. Its
    // minimum width of 360 lets it open wider than the box, whose own minimum is 200.
    auto* vista = new QTableView(lote);
    vista->verticalHeader()->hide();
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->setMinimumWidth(360);
    lote->setView(vista);
    lote->setModel(ListaLotes);
    // The closed box, and with it currentText(), shows the first column, the batch name.
    lote->setModelColumn(0);
    lote->setMinimumWidth(200);
    qtd_lote = new QLineEdit(this);
    qtd_lote->setObjectName(QStringLiteral("qtd_lote"));
    f->addRow(QStringLiteral("Lote"), lote);
    f->addRow(QStringLiteral("QTD"), qtd_lote);
    linha->addLayout(f);
    incluir_lote = new QPushButton(QStringLiteral("Incluir"), this);
    incluir_lote->setObjectName(QStringLiteral("incluir_lote"));
    incluir_lote->setToolTip(QStringLiteral("Incluir Lote!"));
    linha->addWidget(incluir_lote, 0, Qt::AlignBottom);
    linha->addStretch(1);
    v->addLayout(linha);
    TmpTabelaLote = new TModeloLote(this);
    TmpTabelaLote->setObjectName(QStringLiteral("TmpTabelaLote"));
    TmpTabelaLote->setColumns({{QStringLiteral("pk"), QStringLiteral(" ")},
                               {QStringLiteral("lote"), QStringLiteral("Lote")},
                               {QStringLiteral("qtd"), QStringLiteral("QTD")}});
    cxGridDBTableView1 = new QTableView(this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setModel(TmpTabelaLote);
    cxGridDBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridDBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridDBTableView1->verticalHeader()->hide();
    v->addWidget(cxGridDBTableView1, 1);
    LimpaEscolha();
}

// No choice, a result without `pk`, or an index past the last loaded row all give none. The last
// test guards against an index that no longer matches the rows in the model.
std::optional<qint64> TPaginaLoteVenda::LoteEscolhido() const {
    const int i = lote->currentIndex();
    const int f = ListaLotes->fieldIndex(QStringLiteral("pk"));
    if (i < 0 || f < 0 || i >= ListaLotes->rowCount())
        return std::nullopt;
    return ListaLotes->integer(i, f);
}

QString TPaginaLoteVenda::NomeLoteEscolhido() const {
    return lote->currentIndex() >= 0 ? lote->currentText() : QString();
}

// Leaves no batch selected, unlike the size and colour page, which returns to its first entry.
// LoteEscolhido then gives none and NomeLoteEscolhido an empty string.
void TPaginaLoteVenda::LimpaEscolha() {
    lote->setCurrentIndex(-1);
    qtd_lote->setText(QStringLiteral("1"));
}

} // namespace tulvar::pos
