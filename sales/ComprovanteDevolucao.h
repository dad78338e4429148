#pragma once

// The credit voucher of a return: a 48-column raw-text receipt with the company heading, the
// returned sale's number, the voucher's code and its value, printed after the return and again
// from the items window.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "shell/ConfigSistema.h"

#include <QString>

#include <optional>

namespace tulvar::sales {

// A voucher row (`credito_pdv`).
struct TCreditoPdv {
    qint64 codigo = 0, numero_venda = 0;
    Decimal valor_credito;
    bool estornado = false, utilizado = false;
};
std::optional<TCreditoPdv> LeCreditoPdv(db::Connection& c, qint64 codigo);

// The station's printing settings of the voucher (`parametros_caixa`).
struct TImpressaoCreditoPdv {
    bool setaImpressoraPadrao = false;
    QString outraImpressora, porta;
    int linhasPular = 0;
};
TImpressaoCreditoPdv LeImpressaoCreditoPdv(db::Connection& c, int estacao);

// The voucher's text, font command first, without the cut.
QString TextoCreditoPdv(const TCreditoPdv& v, const TImpressaoCreditoPdv& p, const TConfigSistema& empresa);
// Prints it on the default printer (made the one of the settings first, when they ask so) as a
// document titled `titulo`; the cut is sent and the document closed also when printing fails.
// Throws print::PrintError.
void ImprimeCreditoPdv(const TCreditoPdv& v, const TImpressaoCreditoPdv& p, const TConfigSistema& empresa,
                       const QString& titulo);

// `imprime_devolucaoClick`: the voucher of sale line `pk` printed again, unless it was reversed or
// spent (their messages); a line without a voucher prints nothing and shows nothing.
void ReimprimeCreditoPdv(db::Connection& c, qint64 pk, int estacao, const TConfigSistema& empresa,
                         const QString& titulo);

} // namespace tulvar::sales
