#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The bank's listing of paid boletos, loaded into `importacao_boletos` for the user to tick off
// against the receivables. A text of fixed columns: eleven header lines, one payment a line, and
// at the end lines that carry no date (its trailer). The whole file is read and checked before
// anything is stored, and then stored in one transaction: a file with a line that cannot be read
// stores nothing.

namespace tulvar::payables {

// A listing is a few thousand lines; a file past this is not one and is refused unread.
constexpr qint64 kTamanhoMaximoListagem = 32 * 1024 * 1024;

struct TPagamentoListagem {
    int linha = 0; // in the file, from 1
    std::optional<qint64> codigoBanco;
    QDate dataEmissao, dataPagamento; // invalid when the column is blank
    QString nomeCliente;
    std::optional<qint64> codigoCliente; // none when the name holds no digits that fit the column
    std::optional<Decimal> valor, valorPago;
};

struct TListagemBoletos {
    std::vector<TPagamentoListagem> pagamentos;
    bool clienteSemCodigo = false; // a payment whose name gave no customer code
};

// The payments of the listing; refused with a message naming the first line that cannot be read.
TListagemBoletos LeListagemBoletos(const QByteArray& conteudo);
// The same from a file, refused unread past kTamanhoMaximoListagem.
TListagemBoletos LeArquivoListagemBoletos(const QString& caminho);

// How many payments of the listing are stored already (same bank, customer, dates and amounts).
int PagamentosJaImportados(db::Connection& c, const TListagemBoletos& l);
// Every payment stored, in one transaction; `progresso` hears each one's position.
void GravaListagemBoletos(db::Connection& c, const TListagemBoletos& l,
                          const std::function<void(int)>& progresso = {});

} // namespace tulvar::payables
