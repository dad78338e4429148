#pragma once

#include "platform/db/Connection.h"

#include <optional>

// The drop-down lookups of the product register, each a named query over the register's
// connection. Each result has the column the list shows and the one it keeps.

// Groups, subgroups, brands, departments, product kinds ("nome" shown, "codigo" kept).
tulvar::db::Result ListaGrupos(tulvar::db::Connection& conexao);
tulvar::db::Result ListaSubgrupos(tulvar::db::Connection& conexao);
tulvar::db::Result ListaMarcas(tulvar::db::Connection& conexao);
tulvar::db::Result ListaDepartamentos(tulvar::db::Connection& conexao);
tulvar::db::Result ListaGeneros(tulvar::db::Connection& conexao);
// Containers: "nome" is the code beside the name ("3 - Garrafa").
tulvar::db::Result ListaVasilhames(tulvar::db::Connection& conexao);
// Units ("un" shown and kept).
tulvar::db::Result ListaUnidades(tulvar::db::Connection& conexao);
// The grade's sizes and colours (every column; the colours carry their picture).
tulvar::db::Result ListaTamanhos(tulvar::db::Connection& conexao);
tulvar::db::Result ListaCores(tulvar::db::Connection& conexao);

// The product's child rows its pages list (none without a product): the suppliers' codes and the
// price-table rows in their key's order, the unit conversions in theirs.
tulvar::db::Result LinhasFornecedores(tulvar::db::Connection& conexao, std::optional<qint64> produto);
tulvar::db::Result LinhasConversoes(tulvar::db::Connection& conexao, std::optional<qint64> produto);
tulvar::db::Result LinhasTabelaPreco(tulvar::db::Connection& conexao, std::optional<qint64> produto);
// The lots; the grade rows with their colour's name and picture, in their key's order.
tulvar::db::Result LinhasLotes(tulvar::db::Connection& conexao, std::optional<qint64> produto);
tulvar::db::Result LinhasGrade(tulvar::db::Connection& conexao, std::optional<qint64> produto);
// The components of a kit, in their key's order.
tulvar::db::Result LinhasKit(tulvar::db::Connection& conexao, std::optional<qint64> produto);
