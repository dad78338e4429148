#pragma once

// The IBPT tax-burden table (the approximate tax of each NCM or service code) and how the `ncm`
// table is replaced by a new edition: the file's reader, the download for the issuer's state and
// the reload.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace nfe {

// One row of the published layout: code;ex;tipo;descricao;nacionalfederal;importadosfederal;
// estadual;municipal;vigenciainicio;vigenciafim;chave;versao;fonte.
struct TLinhaIBPT {
    QString codigo;
    std::optional<int> ex; // none when the row has no exception
    QString tipo, descricao;
    tulvar::Decimal nacionalFederal, importadosFederal, estadual, municipal;
    QString vigenciaInicio, vigenciaFim, chave, versao, fonte;
};

struct TTabelaIBPT {
    QList<TLinhaIBPT> itens;
    QString versao; // the edition, as the file writes it ("24.2.B")
};

// A state file is a few megabytes; past this the file is not read at all.
inline constexpr qint64 kLimiteTabelaIBPT = 32 * 1024 * 1024;

// The table in `bytes` (UTF-8, or the single-byte code page the IBPT publishes in), or none when
// it is not the layout: an empty file, a spreadsheet, a header that is not the layout's, a row
// with too few fields or a rate that is not a number.
std::optional<TTabelaIBPT> LeTabelaIBPT(const QByteArray& bytes);
// The same from a file; none as well when it is missing or larger than kLimiteTabelaIBPT.
std::optional<TTabelaIBPT> LeArquivoTabelaIBPT(const QString& caminho);

// The states whose file the download server keeps (every state but AP).
bool UFComTabelaNCM(const QString& uf);
// The state's file below the base address: <base>/Arquivos_Sistemas/NCM/<UF>.csv.
QString EnderecoTabelaNCM(const QString& base, const QString& uf);

// Downloads the state's file into `destino`, replacing it only once the whole file is in. False
// when the base address is not https, the server cannot be reached, answers anything but 200 or
// sends more than kLimiteTabelaIBPT; `destino` is then not there. `raizes`: the trusted roots
// (a PEM file), empty for the system's store.
bool BaixaTabelaNCM(const QString& base, const QString& uf, const QString& destino,
                    const QString& raizes = {});

// Replaces every row of `ncm` by the table's, in one transaction: the version without its dots,
// the code, the exception, the description cut to 254 characters and the four rates. `progresso`
// gets the number of rows stored so far. A failed insert throws the database's error and leaves
// the table as it was.
void CarregaTabelaNCM(tulvar::db::Connection& c, const TTabelaIBPT& t,
                      const std::function<void(int)>& progresso);

} // namespace nfe
