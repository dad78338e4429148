/*
 * Feeds two in-memory lists, installments and bank postings, to table views. The views ask for
 * counts, titles and cell values, and shared helpers turn amounts, dates and optional numbers into
 * text. Each change to a list is announced to the views with the exact rows it touches, or they
 * would fall out of step. The title arrays set the column count and order, which the switches in
 * data repeat by number.
 */
#include "payables/ModelosPagamento.h"

#include "platform/core/Format.h"

namespace tulvar::payables {

namespace {

const char* const kTitulosParcelas[] = {"Vencimento",    "Documento", "ABC",     "Valor",    "Emissão",
                                        "Tipo De Baixa", "Nº Lanc.",  "Despesa", "Historico"};
const char* const kTitulosPostagens[] = {"",          "Cod. Conta", "Conta",   "Data Cheque",
                                         "Nº Cheque", "Valor",      "Baixar?", "Histórico"};
constexpr int kColunasParcelas = int(std::size(kTitulosParcelas));
constexpr int kColunasPostagens = int(std::size(kTitulosPostagens));
// Zero-based places of "Valor" in the two arrays above; they and the cases in data must move with
// the titles.
constexpr int kValorParcela = 3, kValorPostagem = 5;

// A tie goes to the even digit: 0.125 shows as 0.12 and 0.135 as 0.14.
QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}
QString Data(const std::optional<QDate>& d) {
    return d ? formatDate(*d) : QString();
}
QString Inteiro(const std::optional<qint64>& v) {
    return v ? QString::number(*v) : QString();
}

// Only column titles are answered. The vertical header gets an empty value, so the row numbers Qt
// shows by default do not appear.
QVariant Titulo(const char* const* titulos, int n, int secao, Qt::Orientation o, int role) {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || secao < 0 || secao >= n)
        return {};
    return QString::fromUtf8(titulos[secao]);
}

} // namespace

void TModeloParcelasPagar::setParcelas(QList<TParcelaPagar> parcelas) {
    beginResetModel();
    parcelas_ = std::move(parcelas);
    endResetModel();
}

// Needed after a row is changed through parcela, which signals nothing itself; a row outside the
// list is ignored.
void TModeloParcelasPagar::linhaAlterada(int linha) {
    if (linha >= 0 && linha < parcelas_.size())
        Q_EMIT dataChanged(index(linha, 0), index(linha, kColunasParcelas - 1));
}

int TModeloParcelasPagar::rowCount(const QModelIndex& parent) const {
    // The table is flat: a cell has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(parcelas_.size());
}
int TModeloParcelasPagar::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColunasParcelas;
}

QVariant TModeloParcelasPagar::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= parcelas_.size())
        return {};
    // Answered before the display check below, which returns nothing for every other role.
    if (role == Qt::TextAlignmentRole && index.column() == kValorParcela)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const TParcelaPagar& p = parcelas_[index.row()];
    switch (index.column()) {
    case 0:
        return Data(p.vencimento);
    case 1:
        return Inteiro(p.documento);
    case 2:
        return p.abc;
    case 3:
        return Dinheiro(p.valor);
    case 4:
        return Data(p.emissao);
    case 5:
        return p.tmp_tiporec;
    case 6:
        return QString::number(p.lancamento);
    case 7:
        return p.nome_despesa;
    case 8:
        return p.historico;
    default:
        return {};
    }
}

QVariant TModeloParcelasPagar::headerData(int section, Qt::Orientation orientation, int role) const {
    return Titulo(kTitulosParcelas, kColunasParcelas, section, orientation, role);
}

void TModeloPostagens::limpa() {
    beginResetModel();
    postagens_.clear();
    endResetModel();
}

void TModeloPostagens::inclui(const pagamentos::TMovimentoBanco& m) {
    // The new row goes last, so both bounds are the old size: with 3 postings, row 3 is inserted.
    beginInsertRows({}, int(postagens_.size()), int(postagens_.size()));
    postagens_ << m;
    endInsertRows();
}

// The row must exist, since the list is indexed directly.
void TModeloPostagens::altera(int linha, const pagamentos::TMovimentoBanco& m) {
    postagens_[linha] = m;
    Q_EMIT dataChanged(index(linha, 0), index(linha, kColunasPostagens - 1));
}

void TModeloPostagens::exclui(int linha) {
    beginRemoveRows({}, linha, linha);
    postagens_.removeAt(linha);
    endRemoveRows();
}

// Adds the stored amounts, not the rounded cell text: two postings of 0.125 show as 0.12 each but
// sum to 0.25.
Decimal TModeloPostagens::soma() const {
    Decimal s;
    for (const pagamentos::TMovimentoBanco& m : postagens_)
        s = s + m.valor;
    return s;
}

int TModeloPostagens::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(postagens_.size());
}
int TModeloPostagens::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColunasPostagens;
}

QVariant TModeloPostagens::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= postagens_.size())
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == kValorPostagem)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const pagamentos::TMovimentoBanco& m = postagens_[index.row()];
    switch (index.column()) {
    case 1:
        return QString::number(m.codigo_conta);
    case 2:
        return m.nome_conta;
    case 3:
        return Data(m.data_cheque);
    case 4:
        return Inteiro(m.cheque);
    case 5:
        return Dinheiro(m.valor);
    case 6:
        return m.baixa;
    case 7:
        return m.historico;
    // Column 0 ends here: it has no text, just as its title is empty.
    default:
        return {};
    }
}

QVariant TModeloPostagens::headerData(int section, Qt::Orientation orientation, int role) const {
    return Titulo(kTitulosPostagens, kColunasPostagens, section, orientation, role);
}

} // namespace tulvar::payables
