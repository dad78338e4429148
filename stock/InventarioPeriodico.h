#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// The stock snapshots of `inventario_periodico`: every product's stock, cost and cash price
// frozen on a day, and the spreadsheet the accountant gets of one of them.
namespace tulvar::estoque {

// The saved dates, newest first.
QList<QDate> DatasInventario(db::Connection& c);
bool InventarioExiste(db::Connection& c, const QDate& data);

// Told after each batch: the products saved so far and how many there are.
using AvancoInventario = std::function<void(int feitos, int total)>;

// Products written per statement while saving.
constexpr int kLoteInventario = 2000;

// Saves the snapshot of `data` in one transaction, under a transaction-level advisory lock on the
// snapshot (a second station saving at the same time waits for the first and then replaces its
// rows): the day's rows are deleted and one row per product inserted, in code order and in
// batches of `kLoteInventario`. `QTD`, `CUSTO` and `PRECO_VISTA` are the product's stock (0 when
// empty), cost and cash price rounded to 2 decimals; `TOTAL` is stock times cost rounded to 4 and
// then to 2; every rounding takes an exact half to the even neighbour. Before anything is written
// a product whose values do not fit the columns stops the save with a Failure naming it. Any
// failure rolls everything back: the day's earlier snapshot stays as it was.
void SalvaInventario(db::Connection& c, const QDate& data, const AvancoInventario& avanca = {});

// The first product (by code) whose snapshot values would not fit the columns: "code - name".
std::optional<QString> ProdutoForaInventario(db::Connection& c);

// The rows of `data` with their products' current `ncm`, in product code order: `codigo_produto`,
// `ncm`, `nome`, `un`, `custo`, `qtd`, `total`.
db::Result LeInventario(db::Connection& c, const QDate& data);

// "Inventario.xlsx" in the user's documents folder.
QString ArquivoInventario();

// The sheet "Inventário de Produtos": the seven headings of row 1 (bold, centred, bordered, with
// their widths), then one row per snapshot row; code, cost, quantity and total as numbers, the
// NCM, name and unit as texts. `avanca` is told after each row. The file is written whole under a
// temporary name and replaces the earlier one only then. Throws sheet::SheetError.
void GravaPlanilhaInventario(const db::Result& tabela, const QString& arquivo,
                             const std::function<void(int feitas)>& avanca = {});

} // namespace tulvar::estoque
