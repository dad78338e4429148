#pragma once

#include "quotes/LancamentoOrcamento.h"

#include <QStringList>

class TFrmInclusaoOrcamentos;

// The quote's slip by the station's printer code: the print question asked before the booking,
// the copies, and the 48-column raw text slip of code "04".

namespace tulvar::quotes {

struct TDadosSlipOrcamento {
    QString nomeEmpresa, endEmpresa, telefoneEmpresa;
    QString margem;               // the margin code
    bool enderecoCliente = false; // the cash setting `extrato_cliente` "I"
    QString titulo;               // the document's title: the entry screen's caption
};

// The slip of the station's printer code for the quote of the work tables; `pergunta` asks the
// user. `dados.enderecoCliente` is read from the station's cash settings.
TImpressaoOrcamento ImpressaoOrcamento(const TTabelasOrcamento& t, const TDadosSlipOrcamento& dados,
                                       const std::function<bool(const QString&)>& pergunta);

// The station's slip for the quote on the screen.
TImpressaoOrcamento ImpressaoDaEstacao(TFrmInclusaoOrcamentos& f);

// The lines of the "04" slip of the stored quote `numero`, with the station's work lines.
QStringList LinhasSlipGenerico(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                               const TDadosSlipOrcamento& dados);

} // namespace tulvar::quotes
