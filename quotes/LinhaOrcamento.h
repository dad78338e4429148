#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "quotes/TabelasOrcamento.h"

#include <QString>

#include <optional>

// One product line and one service line of the quote as the line rules work on them: read from
// the station's work table by its key, changed in memory, written back in one statement.

namespace tulvar::quotes {

struct TLinhaOrcamento {
    qint64 pk = 0;
    std::optional<qint64> codigo_produto;
    QString nome_produto, un, aliquota, tipo, nome_tabela_preco;
    std::optional<Decimal> custo_un, qtd, valor_un_vista, valor_total_vista, valor_un_prazo,
        valor_total_prazo;
    std::optional<Decimal> icms, comissao_tabela_preco, ml, desconto;

    // The line without product: code, name and unit gone, both unit prices 0, no cost, tax code,
    // ICMS rate or totals.
    void Esvazia();
};

std::optional<TLinhaOrcamento> LeLinhaOrcamento(db::Connection& c, const TTabelasOrcamento& t, qint64 pk);
// Writes every field of the line to its row (a line without a key is appended and gets one).
void GravaLinhaOrcamento(db::Connection& c, const TTabelasOrcamento& t, TLinhaOrcamento& l);

struct TServicoOrcamento {
    qint64 pk = 0;
    std::optional<qint64> codigo_servico;
    QString nome_servico, aliquota;
    std::optional<Decimal> custo_un, qtd, valor_un, valor_total;
};

std::optional<TServicoOrcamento> LeServicoOrcamento(db::Connection& c, const TTabelasOrcamento& t, qint64 pk);
void GravaServicoOrcamento(db::Connection& c, const TTabelasOrcamento& t, const TServicoOrcamento& s);

} // namespace tulvar::quotes
