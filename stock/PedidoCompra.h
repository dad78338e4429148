#pragma once

#include "platform/db/Connection.h"
#include "platform/report/DataSource.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

// The buyer's reports: the reorder suggestion of the products sold in a period, grouped by
// supplier, brand or group, and the purchase entry items of a period by supplier. Nothing is
// written; each report reads its lists in one read-only snapshot.
namespace tulvar::estoque {

enum class TAgrupamentoPedido { Fornecedor, Marca, Grupo };

// A code is set only when the screen holds one; the group is required for the group grouping.
struct TFiltroPedidoCompra {
    TAgrupamentoPedido agrupamento = TAgrupamentoPedido::Fornecedor;
    std::optional<qint64> fornecedor, marca, grupo, subgrupo;
    QDate de, ate;
};

// The views of the reports: `mestre` (codigo, nome) the grouping's rows; `linhas` the report's
// lines, each with `codigo_mestre`, the code of its master row; `naoVendidos` the products of
// the supplier or brand that did not sell (codigo, nome, estoque, codigo_mestre).
extern const QString kViewMestre;      // "mestre"
extern const QString kViewLinhas;      // "linhas"
extern const QString kViewNaoVendidos; // "naoVendidos"

struct TDadosPedidoCompra {
    std::shared_ptr<report::TableSource> mestre;
    db::Result linhas;
    db::Result naoVendidos;
};

// The reorder report. Lines: the active products with a sale item dated in the period (every
// sale, whatever its type or state), with `qtd_vendida`, `estoque` (empty as 0) and
// `qtd_compra` = sold − stock, 0 when negative; restricted to the supplier, else the brand, else
// the group and subgroup; ordered by name. The master rows are the registered suppliers (brands,
// groups) of those lines, by code. The not-sold list only for a supplier or brand given: its
// active products sold before but not in the period, by name.
TDadosPedidoCompra LePedidoCompra(db::Connection& c, const TFiltroPedidoCompra& f);

// The purchases report: the suppliers with an entry dated in the period (the one given, or
// all), and the items of active products of those entries, whatever their posting state, in the
// order of entry and item.
TDadosPedidoCompra LeCompraProdutos(db::Connection& c, std::optional<qint64> fornecedor, const QDate& de,
                                    const QDate& ate);

// The grouping's text after the period in `pObs`.
QString TextoAgrupamento(TAgrupamentoPedido a, const QString& codigo, const QString& nome,
                         const QString& grupo = {}, const QString& subgrupo = {});

// The page reports: the reorder report of a grouping (`pCabecalho`, `pEmpresa`, `pObs`, and
// `pNaoVendidos` on the brand layout) and the purchases report.
report::Report RelatorioPedidoCompra(TAgrupamentoPedido a);
report::Report RelatorioCompraProdutos();

// Binds the views of `d` (which must outlive the run) to a report of this file.
void LigaDados(report::Report& r, const TDadosPedidoCompra& d);

} // namespace tulvar::estoque
