/*
 * Supplies the two grids of the boleto list: a filter over the receivables query that hides picked
 * rows, and an in-memory table of the picked ones. The link between them is a set of `lancamento`
 * keys, which lancamentos produces and defineEscolhidas accepts; neither class calls the other, so
 * the caller must pass the set on after each change. Both sums run over the rows currently held or
 * shown.
 */
#include "payables/ModelosListaBoletos.h"

#include "platform/core/Format.h"
#include "platform/ui/ResultModel.h"

namespace tulvar::payables {

namespace {

// The order is that of the cases in data and of the right-aligned columns there, so a title moved
// here must be moved there too.
const char* const kTitulos[] = {"Nº Lançamento", "Cod. Cliente", "Cliente",   "Emissão",
                                "Nº Parc.",      "Vencimento",   "Documento", "Valor"};
constexpr int kColunas = int(std::size(kTitulos));
constexpr int kValor = 7;

QString Data(const QDate& d) {
    return d.isValid() ? formatDate(d) : QString();
}

} // namespace

// The query model is kept by pointer and not owned, so it must live as long as the filter is used.
TFiltroEscolhidas::TFiltroEscolhidas(ui::ResultModel* receber, QObject* parent)
    : QSortFilterProxyModel(parent), receber_(receber) {
    setSourceModel(receber);
}

void TFiltroEscolhidas::defineEscolhidas(QSet<qint64> lancamentos) {
    escolhidas_ = std::move(lancamentos);
    // The filter runs again only on this call, so the new set must already be in place.
    invalidateFilter();
}

// Goes through the proxy's mapping, since hidden rows shift the numbers: with query row 0 hidden,
// grid row 0 is query row 1. A line outside the grid gives -1.
int TFiltroEscolhidas::linhaReceber(int linhaGrade) const {
    return mapToSource(index(linhaGrade, 0)).row();
}

// `linha` is a row of the query, not of the grid. If the query has no `lancamento` column, every
// row is shown.
bool TFiltroEscolhidas::filterAcceptsRow(int linha, const QModelIndex&) const {
    const int campo = receber_->fieldIndex(QStringLiteral("lancamento"));
    return campo < 0 || !escolhidas_.contains(receber_->integer(linha, campo).value_or(0));
}

Decimal TFiltroEscolhidas::soma() const {
    const int campo = receber_->fieldIndex(QStringLiteral("valor"));
    Decimal s;
    if (campo < 0)
        return s;
    // Counts the proxy's rows, so picked receivables are left out; a null value adds zero.
    for (int i = 0; i < rowCount(); ++i)
        s += receber_->decimal(linhaReceber(i), campo).value_or(Decimal());
    return s;
}

void TModeloListaBoletos::inclui(const TLinhaListaBoleto& l) {
    const int n = int(linhas_.size());
    beginInsertRows({}, n, n);
    linhas_.push_back(l);
    endInsertRows();
}

void TModeloListaBoletos::exclui(int linha) {
    // A line out of range, such as -1 for no selection, is ignored.
    if (linha < 0 || linha >= int(linhas_.size()))
        return;
    beginRemoveRows({}, linha, linha);
    linhas_.erase(linhas_.begin() + linha);
    endRemoveRows();
}

void TModeloListaBoletos::limpa() {
    beginResetModel();
    linhas_.clear();
    endResetModel();
}

QSet<qint64> TModeloListaBoletos::lancamentos() const {
    QSet<qint64> s;
    for (const TLinhaListaBoleto& l : linhas_)
        s.insert(l.lancamento);
    return s;
}

Decimal TModeloListaBoletos::soma() const {
    Decimal s;
    for (const TLinhaListaBoleto& l : linhas_)
        s += l.valor;
    return s;
}

int TModeloListaBoletos::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(linhas_.size());
}

int TModeloListaBoletos::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColunas;
}

QVariant TModeloListaBoletos::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(linhas_.size()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(
            (index.column() == 0 || index.column() == 1 || index.column() == 6 || index.column() == kValor
                 ? Qt::AlignRight
                 : Qt::AlignLeft) |
            Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const TLinhaListaBoleto& l = linhas_[std::size_t(index.row())];
    switch (index.column()) {
    case 0:
        return QString::number(l.lancamento);
    case 1:
        return QString::number(l.codigoCliente);
    case 2:
        return l.nomeCliente;
    case 3:
        return Data(l.emissao);
    case 4:
        return l.abc;
    case 5:
        return Data(l.vencimento);
    case 6:
        return QString::number(l.documento);
    case kValor:
        // Ties round to the even digit: 2.125 shows as 2.12 and 2.135 as 2.14. The sum adds the
        // unrounded values.
        return formatDecimal(l.valor, 2, Rounding::HalfEven);
    default:
        return {};
    }
}

QVariant TModeloListaBoletos::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColunas)
        return {};
    return QString::fromUtf8(kTitulos[section]);
}

} // namespace tulvar::payables
