#pragma once

// The rules of a stored sale's item lines: the line total, which cells open, which buttons a
// line allows, the kit hints, the product of a typed code, the writes that need the sale not
// booked, and the returned quantity summed from the size/colour and lot breakdowns.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace tulvar::sales {

// `valor` cut (not rounded) to `casas` decimals.
Decimal Trunca(int casas, const Decimal& valor);
// The line total by the station's rounding mode: "A" rounds to cents (halves to even), "T" cuts;
// any other mode leaves the total as it was (nothing).
std::optional<Decimal> TotalLinhaItem(const Decimal& valorUn, const Decimal& qtd,
                                      const QString& modoArredondar);

// Whether a cell of the items grid opens for editing.
struct TEstadoLinhaItem {
    QString lancado;   // of the sale
    QString devolvido; // of the line
    bool bloqVU = false;
};
bool ColunaItemEditavel(const QString& campo, const TEstadoLinhaItem& e);

// The buttons a focused line allows.
struct TBotoesItem {
    bool devolucao = false, estorna = false, imprime = false, lote = false, grade = false;
};
TBotoesItem BotoesItem(const QString& lancado, const QString& devolvido, const QString& lote,
                       const QString& grade);

// The hints of the sale's kit lines, by line key: one entry per component ("code - name - qtd"),
// CR between them, "Nenhum produto vinculado ao kit." for a kit without components.
QHash<qint64, QString> DicasKit(db::Connection& c, qint64 numero);

// The product of a typed code, as the line takes it.
struct TProdutoItem {
    QString nome, un, aliquota;
    std::optional<Decimal> custo, preco_vista, preco_prazo;
    bool usaTabelaPreco = false;
};
std::optional<TProdutoItem> LeProdutoItem(db::Connection& c, const QString& codigo);
// The unit price of the sale's type: cash or credit price; nothing for another type.
std::optional<Decimal> PrecoPorTipo(const TProdutoItem& p, const QString& tipoVenda);

// The edits of a sale not booked; each false (nothing written) once the sale, as stored, is
// booked. The values are those of `vendas2` columns (null: an invalid QVariant).
std::optional<qint64> IncluiLinhaItem(db::Connection& c, qint64 numero);
bool GravaLinhaItem(db::Connection& c, qint64 pk, const QVariantMap& valores);
// The line with its kit, size/colour and lot rows, in one transaction.
bool ExcluiLinhaItem(db::Connection& c, qint64 pk);
// The lines left without a product (with their breakdown rows).
void ExcluiItensSemProduto(db::Connection& c, qint64 numero);
// The returned quantity typed on a line not returned yet, booked sale or not.
bool GravaQtdDevolvida(db::Connection& c, qint64 pk, const std::optional<Decimal>& qtd);

// `verifica_qtd_devolvidas`: the returned quantities of the line's size/colour and lot rows,
// summed; the line's new returned quantity, or the warning that keeps it.
struct TSomasDevolvidas {
    Decimal grade, lote;
};
TSomasDevolvidas SomaQtdDevolvidas(db::Connection& c, qint64 numero, qint64 pk, bool grade, bool lote);
struct TDecisaoDevolvida {
    std::optional<Decimal> qtd; // the line's new returned quantity
    std::optional<QString> aviso;
    bool muda() const { return qtd.has_value(); }
};
TDecisaoDevolvida DecideQtdDevolvida(const TSomasDevolvidas& s, bool grade, bool lote);
// Sums and writes; the warning when the sums disagree.
TDecisaoDevolvida verifica_qtd_devolvidas(db::Connection& c, qint64 numero, qint64 pk, bool grade, bool lote);

} // namespace tulvar::sales
