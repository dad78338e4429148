#pragma once

#include "platform/boleto/ArquivoRetorno.h"
#include "platform/boleto/Boleto.h"
#include "platform/db/Connection.h"

#include <QString>

#include <functional>
#include <vector>

// The bank's return file settles the receivables it reports as paid: a paid title is the open
// receivables that carry its nosso número on a boleto of the chosen account (one, or all of a
// grouped boleto's), marked received with what was paid, in one booking. A title that finds no
// open receivable does not stop the file: it is listed to the user once the booking is stored.

namespace tulvar::payables {

extern const char* const kErroConfigurarBancoRetorno;
extern const char* const kContasReceberAtualizadas;
extern const char* const kErroAtualizarContasReceber;

// The return's own component for account `codigoConta`: the bank by the account's `nome_banco`,
// the account as beneficiary with the company's name and address of the station's fiscal settings.
// Refused with a message when the account is gone or its bank's return is not read.
boleto::Componente ComponenteRetorno(db::Connection& c, qint64 codigoConta, int estacao);

enum class TMotivoNaoBaixado {
    NaoEncontrado, // no receivable of the account's boletos carries the nosso número
    JaRecebido,    // its receivables were all received already
    OutraConta,    // the title names another account or agreement
};

struct TTituloNaoBaixado {
    boleto::TituloRetorno titulo;
    TMotivoNaoBaixado motivo;
};

struct TBaixaRetorno {
    int titulos = 0; // paid titles that settled receivables
    int receber = 0; // receivables settled
    std::vector<TTituloNaoBaixado> naoBaixados;
};

// The paid titles (received amount above 0) settled over account `codigoConta`, serializable with
// `receber` locked in access exclusive mode: each receivable's `valor_recebido` is its `valor`,
// the difference between what was paid and their sum going to the first by `lancamento` (the only
// one, for a title of one receivable), and `juros` is that difference (positive when the customer
// paid more). `progresso` hears each title's position. Nothing is stored when any step fails.
TBaixaRetorno BaixaRetorno(db::Connection& c, qint64 codigoConta,
                           const std::vector<boleto::TituloRetorno>& titulos,
                           const std::function<void(int)>& progresso = {});

// The titles left alone, one line each, for the user.
QString TextoNaoBaixados(const TBaixaRetorno& b);

} // namespace tulvar::payables
