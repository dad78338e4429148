#pragma once

// The state consumer-receipt programme file (Nota Fiscal Paulista): the NF-e of a period, of
// every store, as included, altered or cancelled documents, in records 10 (header), 20 (one per
// note), 30 (one per item), 40 (totals), 50 (transport), 60 (additional information) and 90
// (counts), UTF-8 after the byte-order mark. A note whose customer has the company's own CNPJ
// or no state is reported and left out.

#include "fiscal/ArquivoTextoFiscal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

namespace textofiscal {

// "Opções", in the order of the list.
enum class TOpcaoNFP { Incluidas, Alteradas, Excluidas };

struct TOpcoesNFP {
    TOpcaoNFP opcao = TOpcaoNFP::Incluidas;
    QDate dataIni, dataFim;
    QString pasta;       // ending with its separator
    QString cnpjEmpresa; // the station's fiscal settings' `emitente_cnpj`
};

// The folder, "ArquivoNFP_", both dates as yyyymmdd joined by "_", and "INC.txt", "ALT.txt" or
// "CANC.txt".
QString NomeArquivoNFP(const TOpcoesNFP& o);

struct TResultadoNFP {
    QString arquivo;
    int notasEscritas = 0;
    TProblemasArquivo problemas;
};

// Writes the file. An item without an ICMS situation is written "041"; the stored items are not
// changed. Throws a Failure (no file left) on a company CNPJ that is not 14 digits, a database or
// a file error, or an error of `progresso`.
TResultadoNFP GeraArquivoNFP(tulvar::db::Connection& c, const TOpcoesNFP& o,
                             const TProgressoArquivo& progresso = {});

} // namespace textofiscal
