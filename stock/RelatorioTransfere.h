#pragma once

#include "platform/report/Report.h"
#include "stock/TransfereProdutos.h"

#include <memory>

// The printouts of the store transfer: a list about to be sent or received, and the history of
// one direction by period.
namespace tulvar::estoque {

// One line of a printed list: the code and name shown (the product sent, or the own product of a
// received line) with the line's values.
struct TLinhaLista {
    qint64 codigo = 0;
    QString nome;
    Decimal custo, qtd, precoVista;
};

// "TRANSFERÊCIA DE PRODUTOS": one line per row with its total cost, and the sums.
std::unique_ptr<report::Report> RelatorioListaTransfere(const QList<TLinhaLista>& linhas);
// "TRANSFERÊCIA DE PRODUTOS POR PERIODO".
std::unique_ptr<report::Report> RelatorioHistoricoTransfere(const QList<TLinhaHistorico>& linhas);

} // namespace tulvar::estoque
