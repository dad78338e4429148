/*
 * Shows a list of installments as a read-only Qt table. The list is replaced whole through
 * `setParcelas`, or changed in place by the owner, who then reports the row so that
 * `linhaAlterada` makes the views repaint it. `data` formats each cell from the stored row on
 * every request and keeps no text, so a change that isn't reported stays unseen until something
 * else repaints the row. The row searches share one linear scan and return a position that holds
 * until the list is next replaced.
 */
#include "receivables/ModeloReceber.h"

#include "platform/core/Format.h"

namespace tulvar::receivables {

namespace {

// The order here is the order on screen and also the index into `kTitulos`, so a new column needs
// its title at the same position. `kColunas` must stay last, because it serves as the column
// count.
enum Coluna {
    cVencimento,
    cDocumento,
    cProtocolo,
    cParcela,
    cValor,
    cDebitoAc,
    cAtraso,
    cValorAtual,
    cDebitoAcAtual,
    cTipoBaixa,
    cEmissao,
    cLancamento,
    kColunas
};

const char* const kTitulos[kColunas] = {
    "Vencimento", "Documento",   "Nº Protocolo",     "Parcela",       "Valor",   "Débito Ac.",
    "Atraso",     "Valor Atual", "Débito Ac. Atual", "Tipo De Baixa", "Emissão", "Nº Lanc."};

QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}
QString Data(const std::optional<QDate>& d) {
    return d ? formatDate(*d) : QString();
}
QString Inteiro(const std::optional<qint64>& v) {
    return v ? QString::number(*v) : QString();
}

} // namespace

TModeloReceber::TModeloReceber(QObject* parent) : QAbstractTableModel(parent) {}

// The reset pair has to enclose the assignment: views drop their indexes and selection and ask for
// the row count again, so a selection doesn't survive this call.
void TModeloReceber::setParcelas(QList<TParcelaReceber> parcelas) {
    beginResetModel();
    parcelas_ = std::move(parcelas);
    endResetModel();
}

// A row outside the list is ignored, so a caller may pass a stale number. The signal spans the
// whole row because a settlement can change several computed columns at once.
void TModeloReceber::linhaAlterada(int linha) {
    if (linha >= 0 && linha < parcelas_.size())
        Q_EMIT dataChanged(index(linha, 0), index(linha, kColunas - 1));
}

void TModeloReceber::linhasAlteradas(const QList<int>& linhas) {
    for (int l : linhas)
        linhaAlterada(l);
}

// Stops at the first match in list order; an empty list or no match gives nullopt, not -1.
std::optional<int> TModeloReceber::primeira(const std::function<bool(const TParcelaReceber&)>& e) const {
    for (int i = 0; i < parcelas_.size(); ++i)
        if (e(parcelas_[i]))
            return i;
    return std::nullopt;
}

std::optional<int> TModeloReceber::linhaDoLancamento(qint64 lancamento) const {
    return primeira([&](const TParcelaReceber& p) { return p.lancamento == lancamento; });
}

// Compares `documento`, while the grid's document column shows `documento_vendas`: the number seen
// on screen isn't the key searched here.
std::optional<int> TModeloReceber::linhaDoDocumento(qint64 documento) const {
    return primeira([&](const TParcelaReceber& p) { return p.documento == documento; });
}

std::optional<int> TModeloReceber::linhaDoProtocolo(qint64 protocolo) const {
    return primeira([&](const TParcelaReceber& p) { return p.numero_protocolo == protocolo; });
}

int TModeloReceber::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so Qt expects 0 under a valid parent.
    return parent.isValid() ? 0 : int(parcelas_.size());
}

int TModeloReceber::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColunas;
}

QVariant TModeloReceber::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= parcelas_.size())
        return {};
    const int col = index.column();
    if (role == Qt::TextAlignmentRole) {
        // Numbers align right so their digits line up; `cParcela` is text and stays left with the
        // dates.
        const bool numero = col == cValor || col == cDebitoAc || col == cAtraso || col == cValorAtual ||
                            col == cDebitoAcAtual || col == cLancamento || col == cDocumento ||
                            col == cProtocolo;
        return QVariant::fromValue(
            Qt::Alignment((numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole)
        return {};
    const TParcelaReceber& p = parcelas_[index.row()];
    switch (col) {
    case cVencimento:
        return Data(p.vencimento);
    case cDocumento:
        return Inteiro(p.documento_vendas);
    case cProtocolo:
        return Inteiro(p.numero_protocolo);
    case cParcela:
        return p.abc;
    case cValor:
        return Dinheiro(p.valor);
    case cDebitoAc:
        return Dinheiro(p.tmp_debito_acumulado);
    case cAtraso:
        return QString::number(p.tmp_dias);
    case cValorAtual:
        return Dinheiro(p.tmp_valor);
    case cDebitoAcAtual:
        return Dinheiro(p.tmp_debito_acumulado_juros);
    case cTipoBaixa:
        return p.tmp_tiporec;
    case cEmissao:
        return Data(p.emissao);
    case cLancamento:
        return QString::number(p.lancamento);
    default:
        return {};
    }
}

QVariant TModeloReceber::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColunas)
        return QString::fromUtf8(kTitulos[section]);
    // Row headers and the other roles fall back to Qt's defaults, which number the rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace tulvar::receivables
