#pragma once

// The price-change report: the log `alteracao_preco` of a period, for every product or one, one
// master line per product followed by its changes in the log's order.

#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

#include <optional>

struct ConsultasAlteracaoPreco {
    tulvar::db::Result log;      // view "log"
    tulvar::db::Result produtos; // view "produtos"
};

// The two queries; `produto` empty: every product.
ConsultasAlteracaoPreco ConsultaAlteracaoPreco(tulvar::db::Connection& conexao, const QDate& de,
                                               const QDate& ate, const std::optional<qint64>& produto);

// The landscape report over the views "produtos" (master) and "log" (detail), its parameters set.
tulvar::report::Report RelatorioAlteracaoPrecoProdutos(const QString& nomeEmpresa, const QDate& de,
                                                       const QDate& ate);
