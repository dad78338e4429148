#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// The manual stock movements (`produtos_extra`): one product, a quantity and value, entry or exit
// and a reason. A recorded movement changes nothing; posting it moves the product's stock through
// the shared stock rule with one log row, undoing it moves the stock back with a second one. Both
// run serializable with `produtos` and then `produtos_estoque` locked, and read the movement
// again under the locks, so two stations never apply one movement twice. Recording and editing
// commit each statement on its own.

namespace tulvar::estoque {

inline const QString kSemProdutoExtra = QStringLiteral("Código Do Produto Não Infomado !");
inline const QString kSemTipoExtra = QStringLiteral("Informe o Tipo da Movimentação (Entrada ou Saída)!");

// A new recorded movement: an exit dated `data` (the workstation's day) by `usuario`; its number.
qint64 IncluiMovimentoExtra(db::Connection& c, const QDate& data, const QString& usuario);

// What the movement copies of a product when it is chosen.
struct TProdutoExtra {
    qint64 codigo = 0;
    QString nome, un;
    std::optional<Decimal> custo;
};
std::optional<TProdutoExtra> LeProdutoExtra(db::Connection& c, qint64 codigo);

// The product chosen: code, name, unit, `valor_un` its cost and `qtd` 1 (the value stays); none:
// code, name and unit cleared.
void EscolheProdutoExtra(db::Connection& c, qint64 lancamento, const std::optional<TProdutoExtra>& p);
// The quantity typed: saved, then `valor_total` = `valor_un` × `qtd`.
void GravaQtdExtra(db::Connection& c, qint64 lancamento, const Decimal& qtd);
// `valor_un`, `valor_total`, `saida_entrada` or `motivo` (kept in upper case) as typed.
void GravaCampoExtra(db::Connection& c, qint64 lancamento, const QString& campo, const QVariant& valor);

enum class ResultadoExtra {
    Feito,      // posted or undone (also when it already was)
    SemProduto, // nothing written
    SemTipo,    // nothing written
};

// Posts the movement: the log row "Movimentação Extra de Estoque Nº " + its number, dated by the
// server, with the product record's name and unit; the stock moved; `lancado` "S". `carimbo` is
// the log's stamp. A database failure is rolled back and reaches the caller as it came.
ResultadoExtra LancaMovimentoExtra(db::Connection& c, qint64 lancamento, const QString& carimbo);
// Undoes a posted movement the opposite way, with "ESTORNO de Mov. Extra de Estoque Nº ".
ResultadoExtra EstornaMovimentoExtra(db::Connection& c, qint64 lancamento, const QString& carimbo);
// Deletes the movement, undoing it first when posted, in one transaction.
ResultadoExtra ExcluiMovimentoExtra(db::Connection& c, qint64 lancamento, const QString& carimbo);

} // namespace tulvar::estoque
