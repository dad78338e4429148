/*
 * Table model behind the lists of entry items to be checked. The list kind given to the
 * constructor fixes the columns in campos_, and data, setData, flags and headerData all go through
 * campo() to learn what a column means. Rows arrive whole through carrega; check marks live apart
 * from them in marcados_, keyed by pk, so they survive a reload. Editing the history goes through
 * the gravaHistorico callback when one is set.
 */
#include "stock/ModeloConfereEntradas.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"

using namespace tulvar;
using tulvar::estoque::TLinhaConfere;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
QString Dinheiro(const Decimal& d) {
    return formatDecimal(d, 2, Rounding::HalfEven);
}
} // namespace

TModeloConfereEntradas::TModeloConfereEntradas(TLista lista, QObject* parent)
    : QAbstractTableModel(parent), lista_(lista) {
    // The order here is the order on screen. Only the Novas list has the Conferido column, so
    // marks can be set by the user only there.
    if (lista == TLista::Novas)
        campos_ = {TCampo::Conferido, TCampo::Emissao, TCampo::Numero,   TCampo::Codigo,
                   TCampo::Produto,   TCampo::Custo,   TCampo::Qtd,      TCampo::Total,
                   TCampo::Ml,        TCampo::Vista,   TCampo::Historico};
    else
        campos_ = {TCampo::Numero, TCampo::Emissao, TCampo::Codigo, TCampo::Produto, TCampo::Custo,
                   TCampo::Qtd,    TCampo::Total,   TCampo::Ml,     TCampo::Vista,   TCampo::Historico};
}

// Uses at(), so the column must lie within campos_; callers pass a valid index or check the
// section first.
TModeloConfereEntradas::TCampo TModeloConfereEntradas::campo(int coluna) const {
    return campos_.at(coluna);
}

void TModeloConfereEntradas::carrega(QList<TLinhaConfere> linhas) {
    beginResetModel();
    linhas_ = std::move(linhas);
    QSet<qint64> listados;
    for (const TLinhaConfere& l : linhas_)
        listados.insert(l.pk);
    // Drops marks of rows no longer listed, so no hidden row stays marked. With marks 3 and 7 and
    // new rows 7 and 9, only 7 stays. It is done inside the reset, so views see rows and marks
    // change together.
    marcados_.intersect(listados);
    endResetModel();
}

void TModeloConfereEntradas::avisaMudanca(int linha, int coluna) {
    const QModelIndex i = index(linha, coluna);
    Q_EMIT dataChanged(i, i);
}

// Removes the mark even when the pk is not listed or the list has no Conferido column; then there
// is just no cell to refresh.
void TModeloConfereEntradas::desmarca(qint64 pk) {
    marcados_.remove(pk);
    for (int r = 0; r < linhas_.size(); ++r)
        if (linhas_.at(r).pk == pk && colunaConferido() >= 0)
            avisaMudanca(r, colunaConferido());
}

void TModeloConfereEntradas::desmarcaTodos() {
    // Works on a copy, because desmarca removes from marcados_ while the loop runs.
    const QSet<qint64> eram = marcados_;
    for (qint64 pk : eram)
        desmarca(pk);
}

// Walks the rows and not the set, since QSet has no defined order; the result follows the order
// shown.
QList<qint64> TModeloConfereEntradas::marcadosEmOrdem() const {
    QList<qint64> l;
    for (const TLinhaConfere& x : linhas_)
        if (marcados_.contains(x.pk))
            l << x.pk;
    return l;
}

int TModeloConfereEntradas::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent reports none, as Qt's model contract
    // asks.
    return parent.isValid() ? 0 : int(linhas_.size());
}

int TModeloConfereEntradas::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(campos_.size());
}

QVariant TModeloConfereEntradas::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= linhas_.size())
        return {};
    const TLinhaConfere& l = linhas_.at(index.row());
    const TCampo c = campo(index.column());
    // The check column answers the check state alone; for other roles it returns nothing, so no
    // text appears beside the box.
    if (c == TCampo::Conferido)
        return role == Qt::CheckStateRole ? QVariant(marcados_.contains(l.pk) ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    if (role == Qt::TextAlignmentRole)
        return (c == TCampo::Produto || c == TCampo::Historico) ? QVariant()
                                                                : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // The edit role gets the same text as the display role, so the history editor opens with the
    // current text.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (c) {
    case TCampo::Conferido:
        return {};
    case TCampo::Emissao:
        return l.emissao.isValid() ? formatDate(l.emissao) : QString();
    case TCampo::Numero:
        return l.numeroEntrada ? QString::number(*l.numeroEntrada) : QString();
    case TCampo::Codigo:
        return QString::number(l.codigoProduto);
    case TCampo::Produto:
        return l.nomeProduto;
    case TCampo::Custo:
        return Dinheiro(l.custo);
    case TCampo::Qtd:
        return QString::number(l.qtd);
    case TCampo::Total:
        return Dinheiro(l.totalVista);
    case TCampo::Ml:
        return Dinheiro(l.ml);
    case TCampo::Vista:
        return Dinheiro(l.precoVista);
    case TCampo::Historico:
        return l.historico;
    }
    return {};
}

bool TModeloConfereEntradas::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= linhas_.size() || !(flags(index) & Qt::ItemIsEnabled))
        return false;
    TLinhaConfere& l = linhas_[index.row()];
    const TCampo c = campo(index.column());
    if (c == TCampo::Conferido && role == Qt::CheckStateRole) {
        // Only the fully checked state marks the row; any other value, a partial check included,
        // removes the mark.
        if (value.toInt() == Qt::Checked)
            marcados_.insert(l.pk);
        else
            marcados_.remove(l.pk);
        avisaMudanca(index.row(), index.column());
        return true;
    }
    if (c == TCampo::Historico && role == Qt::EditRole && (flags(index) & Qt::ItemIsEditable)) {
        const QString texto = value.toString();
        // Unchanged text ends here, so closing the editor without an edit does not call
        // gravaHistorico.
        if (texto == l.historico)
            return false;
        bool gravou = false;
        // Called by the view's editor as it closes: a failure is told once the event loop is back.
        try {
            // The row keeps what the callback returns, which may differ from the typed text. If it
            // throws, the assignment does not happen and the old text stays. The callback must not
            // replace the rows, since l refers to one of them.
            l.historico = gravaHistorico ? gravaHistorico(l.pk, texto) : texto;
            gravou = true;
        } catch (const std::exception& e) {
            ui::reportFailureLater(e, this);
        }
        // Sent after a failure too, so the view draws the stored text again in place of the typed
        // one.
        avisaMudanca(index.row(), index.column());
        return gravou;
    }
    return false;
}

Qt::ItemFlags TModeloConfereEntradas::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Outside the Novas list no cell can be checked or edited. setData consults these flags as
    // well, so the rule also holds for calls that do not come from a view.
    if (lista_ == TLista::Novas) {
        if (campo(index.column()) == TCampo::Conferido)
            f |= Qt::ItemIsUserCheckable;
        else if (campo(index.column()) == TCampo::Historico)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

QVariant TModeloConfereEntradas::headerData(int section, Qt::Orientation orientation, int role) const {
    // The section is checked before campo() is called; vertical headers, other roles and sections
    // out of range go to the Qt default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= campos_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (campo(section)) {
    case TCampo::Conferido:
        return S("Conferido");
    case TCampo::Emissao:
        return S("Emissão");
    case TCampo::Numero:
        return lista_ == TLista::Novas ? S("Nº Entrada") : S("Nº da Entrada");
    case TCampo::Codigo:
        return S("Código");
    case TCampo::Produto:
        return S("Produto");
    case TCampo::Custo:
        return S("Custo");
    case TCampo::Qtd:
        return S("QTD");
    case TCampo::Total:
        return S("Valor Total Custo");
    case TCampo::Ml:
        return S("% ML");
    case TCampo::Vista:
        return S("Valor Un. à Vista");
    case TCampo::Historico:
        return S("Histórico");
    }
    return {};
}
