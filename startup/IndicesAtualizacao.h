#pragma once

#include "platform/db/Connection.h"

namespace tulvar::startup {

// The indexes the product searches rely on (name, bar code, the four references), made when
// missing. Part of the schema upgrade's key step, after the columns they index were added: no
// screen creates them when it opens.
void GaranteIndicesProdutos(db::Connection& conexao);

// The indexes the customer register's searches and the credit calculator stand on: the name,
// CPF and CNPJ of `clientes` (prefix and equal searches) and the customer's receipts. Made when
// missing, in the same step.
void GaranteIndicesClientes(db::Connection& conexao);

// The indexes the cash session totals and the card settlement forecasts read by: movements by
// station and date and by session, sales by station and emission date, returned items by station
// and return date, card installments and cheques by due date. Made when missing, in the same step.
void GaranteIndicesCaixa(db::Connection& conexao);

// The index the sale booking's protocol of the day is found by (`vendas1.numero_protocolo`): the
// largest of the day is read twice a booking, and a scan of every sale would grow with the years.
void GaranteIndicesVendas(db::Connection& conexao);

// The indexes the stock screens read by: a product's stock history by day, the history of a
// period, an entry's items and the entries of a product, the entries of a period, the NF-e of a
// period and their items (these two unless an index already starts with their column).
void GaranteIndicesEstoque(db::Connection& conexao);

// The indexes the bills window and the payables grid read by: open installments to pay and to
// receive by due date, the cash sessions of a day, and a supplier's installments; the payables
// report's payments of a period and what each settled.
void GaranteIndicesPagar(db::Connection& conexao);

// The index the list of NF-e issued to the company finds a key by (unless an index already
// starts with the column). Made when missing, in the same step.
void GaranteIndicesFiscal(db::Connection& conexao);

// Room on each page of the tables every sale rewrites rows of (the products' stock and last sale,
// the customer's last purchase and points, the size/colour and lot stock): none of those columns is
// indexed, so the new version of a row stays on its page and no index of the table changes, where
// a full page moves the row and adds an entry to every index. Pages filled from now on keep the
// room; a table whose fill factor the installation set keeps it. Set where missing, in the same step.
inline constexpr int kOcupacaoPaginasVenda = 90;
void GaranteEspacoAtualizacoesVenda(db::Connection& conexao);

// The statistics target of the columns the lookups search by prefix and show in order (names,
// codes and documents of products, customers and suppliers): a sample large enough that a
// prefix matching thousands of rows is estimated as such. Set where it differs, in the same step.
inline constexpr int kAlvoEstatisticasPesquisa = 500;
void GaranteEstatisticasPesquisa(db::Connection& conexao);

} // namespace tulvar::startup
