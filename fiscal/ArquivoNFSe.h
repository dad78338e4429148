#pragma once

// The municipality's RPS text file: a range of service notes, by number or by emission date,
// written as records 10 (header), 20 (one per note), 30 (five per note, one per federal tax) and
// 90 (trailer). A note the municipality would refuse (no service line, the company's own CNPJ as
// taker, no state, no CEP) is reported and left out; the notes written are marked "Gerada" once
// the file is in place.

#include "fiscal/ArquivoTextoFiscal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace textofiscal {

// The only municipality that takes its service notes as this file.
inline constexpr const char* kMunicipioArquivoNFSe = "3506102";

// "Tipo de Tributação do Prestador", in the order of the list.
const QStringList& TiposTributacaoNFSe();

struct TSelecaoNFSe {
    bool porNumero = true;
    std::optional<qint64> numeroIni, numeroFim; // nothing: the field is blank
    std::optional<QDate> dataIni, dataFim;      // nothing: blank or not a date
};

// The selection, then the folder, in that order; nothing when the run may go on.
std::optional<TFalhaArquivo> ChecaGeracaoNFSe(const TSelecaoNFSe& s, const QString& pasta);

struct TOpcoesNFSe {
    TSelecaoNFSe selecao;
    QString pasta;          // the output folder, ending with its separator
    QString tipoTributacao; // one of TiposTributacaoNFSe()
    QDate adesaoSimples;    // written only for "4 - Simples Nacional"
    int estacao = 0;        // whose ISS rate the header carries
    QString cnpjEmpresa;    // the company identity's, as typed
};

// The folder, "ArquivoNFSe_", the first and last number (or date as yyyymmdd) and ".txt".
QString NomeArquivoNFSe(const TOpcoesNFSe& o);

struct TResultadoNFSe {
    QString arquivo;       // its full path
    bool semNotas = false; // the selection held no note: the file has its header alone
    int notasEscritas = 0;
    TProblemasArquivo problemas;
};

// Writes the file and marks the notes written. Throws a Failure (nothing written, nothing marked)
// on a company CNPJ that is not 14 digits, a database or a file error, or an error of `progresso`.
TResultadoNFSe GeraArquivoNFSe(tulvar::db::Connection& c, const TOpcoesNFSe& o,
                               const TProgressoArquivo& progresso = {});

} // namespace textofiscal
