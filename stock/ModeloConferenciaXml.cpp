/*
 * Feeds the matching grid from a list of TItemXml rows that the model holds itself. The static
 * table kColunas fixes the columns, and Campo turns a position into its field name, by which data,
 * flags and setData make their choices. An edit is never stored here: setData queues a call to
 * `editado`, and the new value shows once the row has been changed through itens() and announced
 * with linhaMudou.
 */
#include "stock/ModeloConferenciaXml.h"

#include "platform/core/Format.h"

#include <QMetaObject>

using namespace tulvar;
using tulvar::estoque::TItemXml;

namespace {

struct ColunaConferencia {
    const char* campo;
    const char* titulo;
};
// The position in this table is the model's column number. A new entry also needs its own branch
// in data, or it would fall through to the final return and show CUSTO_TOTAL.
constexpr ColunaConferencia kColunas[] = {
    {"codigo", "Seu Código"},
    {"nome", "Sua Descrição"},
    {"cod_prod_fornecedor", "Código do Fornecedor"},
    {"nome_prod_fornecedor", "Descrição do Fornecedor"},
    {"UN", "UN"},
    {"CUSTO", "CUSTO"},
    {"QTD", "QTD"},
    {"CUSTO_TOTAL", "CUSTO_TOTAL"},
};
constexpr int kNumeroColunas = int(std::size(kColunas));

// Two decimals at least, the cost's and the quantity's own up to four.
QString Numero(const Decimal& d) {
    // For example 1.5 has a scale of 1 and is shown with two decimals, while 2.12345 has five and
    // is rounded half-even to 2.1234.
    const Decimal n = d.normalized();
    return formatDecimal(d, std::clamp(n.scale(), 2, 4), Rounding::HalfEven);
}

} // namespace

TModeloConferenciaXml::TModeloConferenciaXml(QList<TItemXml> itens, QObject* pai)
    : QAbstractTableModel(pai), itens_(std::move(itens)) {}

QString TModeloConferenciaXml::Campo(int coluna) {
    return coluna >= 0 && coluna < kNumeroColunas ? QString::fromLatin1(kColunas[coluna].campo) : QString();
}

// Gives -1 for an unknown name; the comparison is case-sensitive, so "qtd" does not find "QTD".
int TModeloConferenciaXml::Coluna(const QString& campo) {
    for (int i = 0; i < kNumeroColunas; ++i)
        if (campo == QLatin1String(kColunas[i].campo))
            return i;
    return -1;
}

// Needed after any change made through itens(), which raises no signal; it covers the whole row,
// so one call serves however many fields changed.
void TModeloConferenciaXml::linhaMudou(int linha) {
    Q_EMIT dataChanged(index(linha, 0), index(linha, kNumeroColunas - 1));
}

Decimal TModeloConferenciaXml::SomaCustoTotal() const {
    Decimal s;
    for (const TItemXml& i : itens_)
        s += i.CUSTO_TOTAL;
    return s;
}

int TModeloConferenciaXml::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(itens_.size());
}

int TModeloConferenciaXml::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : kNumeroColunas;
}

QVariant TModeloConferenciaXml::data(const QModelIndex& i, int papel) const {
    if (!i.isValid() || i.row() >= itens_.size())
        return {};
    const TItemXml& l = itens_[i.row()];
    const QString c = Campo(i.column());
    if (papel == Qt::TextAlignmentRole)
        return c == u"CUSTO" || c == u"QTD" || c == u"CUSTO_TOTAL"
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return {};
    if (c == u"codigo")
        return l.codigo;
    if (c == u"nome")
        return l.nome;
    if (c == u"cod_prod_fornecedor")
        return l.cod_prod_fornecedor;
    if (c == u"nome_prod_fornecedor")
        return l.nome_prod_fornecedor;
    if (c == u"UN")
        return l.UN;
    if (c == u"CUSTO")
        return Numero(l.CUSTO);
    if (c == u"QTD")
        return Numero(l.QTD);
    return formatDecimal(l.CUSTO_TOTAL, 2, Rounding::HalfEven);
}

QVariant TModeloConferenciaXml::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o == Qt::Horizontal && papel == Qt::DisplayRole && secao >= 0 && secao < kNumeroColunas)
        return QString::fromUtf8(kColunas[secao].titulo);
    return QAbstractTableModel::headerData(secao, o, papel);
}

Qt::ItemFlags TModeloConferenciaXml::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    const QString c = Campo(i.column());
    // setData tests these same flags, so this condition governs both the opening of an editor and
    // the acceptance of a value.
    if (editavel && (c == u"codigo" || c == u"CUSTO"))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TModeloConferenciaXml::setData(const QModelIndex& i, const QVariant& valor, int papel) {
    if (!i.isValid() || papel != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable))
        return false;
    // The rule may ask or warn: it runs once the editor has closed, never inside its commit.
    const int linha = i.row();
    const QString campo = Campo(i.column());
    // Row, field and value are captured by copy because the index may no longer hold when the
    // event loop runs the call. With `this` as its context, the call is dropped if the model is
    // destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, linha, campo, valor] {
            if (editado)
                editado(linha, campo, valor);
        },
        Qt::QueuedConnection);
    // True only means that the edit was taken on; the cell still returns its old value at this
    // point.
    return true;
}
