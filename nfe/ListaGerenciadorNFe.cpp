/*
 * Serves the list of notes to a grid straight from a query result, and gives it a header that
 * remembers its size. `Preenche` takes over the result and finds each column's position once; the
 * other readers go through those positions and convert a cell only when it is asked for. The
 * header keeps its last size hint together with the section count it belongs to, and a count of -1
 * marks the measure as void.
 */
#include "nfe/ListaGerenciadorNFe.h"

#include <QBrush>
#include <QEvent>

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// The names stand in the order of the enum `Coluna`, which is what indexes `col_`: a column added
// to one must be added at the same place in the other. The result is replaced between the two
// reset calls, so attached views drop their old indexes.
void TModeloListaNFe::Preenche(tulvar::db::Result r, const QFont& fonte) {
    beginResetModel();
    fonte_ = fonte;
    r_ = std::move(r);
    const char* const nomes[] = {"numero",         "loja",         "emissao",    "natureza",
                                 "codigo_cliente", "nome_cliente", "valor_nota", "status",
                                 "cstat",          "cancela",      "inutilizado"};
    for (size_t c = 0; c < col_.size(); ++c)
        col_[c] = r_.column(S(nomes[c]));
    endResetModel();
}

TEstadoNotaNFe TModeloListaNFe::Estado(int i) const {
    return {r_.text(i, col_[Status]), int(r_.integer(i, col_[Cstat]).value_or(0)), r_.text(i, col_[Cancela]),
            r_.text(i, col_[Inutilizado])};
}

// The row number is not checked here. A null `loja` reads as store 1, a null number as 0 and a
// null date as an invalid `QDate`.
TLinhaListaNFe TModeloListaNFe::Linha(int i) const {
    TLinhaListaNFe l;
    l.numero = r_.integer(i, col_[Numero]).value_or(0);
    l.loja = int(r_.integer(i, col_[Loja]).value_or(1));
    l.emissao = r_.date(i, col_[Emissao]).value_or(QDate());
    l.natureza = r_.text(i, col_[Natureza]);
    l.codigoCliente = r_.text(i, col_[Codigo]);
    l.nomeCliente = r_.text(i, col_[Nome]);
    l.valorNota = r_.text(i, col_[Valor]);
    l.estado = Estado(i);
    return l;
}

// A linear scan that returns the first match; a null number equals no searched value.
int TModeloListaNFe::Procura(qint64 numero) const {
    for (int i = 0; i < r_.rows(); ++i)
        if (r_.integer(i, col_[Numero]) == numero)
            return i;
    return -1;
}

int TModeloListaNFe::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : r_.rows();
}

int TModeloListaNFe::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : 8;
}

QVariant TModeloListaNFe::data(const QModelIndex& i, int papel) const {
    if (!i.isValid() || i.row() >= r_.rows())
        return {};
    const int l = i.row();
    switch (papel) {
    case Qt::DisplayRole:
        // Grid columns are not the enum's: the store has no column, "Situação" (5) comes before
        // "Total" (6), and the actions column (7) has no text.
        switch (i.column()) {
        case 0:
            return r_.text(l, col_[Numero]);
        case 1:
            return r_.date(l, col_[Emissao]).value_or(QDate()).toString(S("dd/MM/yyyy"));
        case 2:
            return r_.text(l, col_[Natureza]);
        case 3:
            return r_.text(l, col_[Codigo]);
        case 4:
            return r_.text(l, col_[Nome]);
        case 5:
            return r_.text(l, col_[Status]);
        case 6:
            return r_.text(l, col_[Valor]);
        default:
            return {};
        }
    case Qt::BackgroundRole:
        return QBrush(CoresNFe(Estado(l)).fundo);
    case Qt::ForegroundRole:
        return QBrush(CoresNFe(Estado(l)).texto);
    case Qt::FontRole:
        return fonte_;
    default:
        return {};
    }
}

QVariant TModeloListaNFe::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, o, papel);
    static const char* const kTitulos[] = {"Número",  "Emissão",  "Natureza", "Código",
                                           "Cliente", "Situação", "Total",    "Ações"};
    return secao >= 0 && secao < 8 ? S(kTitulos[secao]) : QVariant();
}

TCabecalhoListaNFe::TCabecalhoListaNFe(QWidget* pai) : QHeaderView(Qt::Horizontal, pai) {
    // As the grid's own header: the titles of the selected rows' columns are highlighted.
    setHighlightSections(true);
    connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { secoes_ = -1; });
}

void TCabecalhoListaNFe::setModel(QAbstractItemModel* m) {
    // This has to precede the base call, while `model()` still returns the old model.
    if (model())
        disconnect(model(), &QAbstractItemModel::headerDataChanged, this, nullptr);
    QHeaderView::setModel(m);
    secoes_ = -1;
    if (m)
        connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { secoes_ = -1; });
}

QSize TCabecalhoListaNFe::sizeHint() const {
    // A void mark of -1 never equals a real count, so the next call measures again; a refill with
    // the same eight sections reuses the size.
    if (secoes_ != count()) {
        medida_ = QHeaderView::sizeHint();
        secoes_ = count();
    }
    return medida_;
}

void TCabecalhoListaNFe::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        secoes_ = -1;
    QHeaderView::changeEvent(e);
}

} // namespace nfe
