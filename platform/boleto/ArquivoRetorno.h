#pragma once

#include "platform/boleto/Boleto.h"
#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// The bank's CNAB 400 return file of one account, read into its titles: the header checked as the
// chosen account's file (record type, "RETORNO", the bank's code, the account), every detail with
// its occurrence, nosso número, document number and amounts, the trailer last. A file that is not
// all of that settles nothing: it is refused whole, before any title is used.

namespace tulvar::boleto {

extern const char* const kArquivoRetornoInvalido;
// Bigger than any return a bank writes (5,000 titles make 2 MB); a larger file is refused unread.
constexpr qint64 kTamanhoMaximoRetorno = 32 * 1024 * 1024;

struct TituloRetorno {
    int linha = 0;            // in the file, from 1
    QString ocorrencia;       // the bank's two-digit occurrence code
    QDate dataOcorrencia;     // the day the bank settled or registered the title; invalid when blank
    QString nossoNumeroBanco; // as the bank wrote it, check digit included
    // The number drawn for the title (as `receber.nosso_numero` holds it); none when the bank's
    // number belongs to another agreement than the account's.
    std::optional<qint64> nossoNumero;
    QString numeroDocumento;
    Decimal valorDocumento, valorRecebido;
    // The detail names the account's agency and account (or names none).
    bool daConta = true;
};

struct Retorno {
    QDate dataArquivo;
    std::vector<TituloRetorno> titulos;
};

// The return of `tipoCobranca`'s bank for the account `conta`. Refused with kArquivoRetornoInvalido,
// the reason and line in the details, when any line is not what the bank writes; refused with a
// message naming the bank when the engine reads no return of it.
Retorno LeRetornoCnab400(const QString& tipoCobranca, const Cedente& conta, const QByteArray& conteudo);
// The same from a file, refused unread past kTamanhoMaximoRetorno.
Retorno LeArquivoRetorno(const QString& tipoCobranca, const Cedente& conta, const QString& caminho);

// The banks whose returns are read, by collection type.
bool LeRetornoDoTipo(const QString& tipoCobranca);

} // namespace tulvar::boleto
