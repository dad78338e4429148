#pragma once

#include "quotes/LancamentoOrcamento.h"

#include <QStringList>

namespace tulvar::print {
class TextPrinter;
}

class TFrmInclusaoOrcamentos;

// The quote's slip by the station's printer code: the print question asked before the booking,
// the copies, the 80-column dot-matrix slip of codes "01"/"03" (the ink-jet question answered No),
// the 48-column receipt slip of code "02" and the raw text slip of code "04".

namespace tulvar::quotes {

struct TDadosSlipOrcamento {
    QString nomeEmpresa, endEmpresa, telefoneEmpresa, cidadeEmpresa, estadoEmpresa;
    QString margem;                   // the margin code
    bool enderecoCliente = false;     // the cash setting `extrato_cliente` "I"
    QString titulo;                   // the document's title: the entry screen's caption
    QString imagem, imagemMarcaDagua; // the main window's converted logo and watermark files
};

// The slip of the station's printer code for the quote of the work tables; `pergunta` asks the
// user. `dados.enderecoCliente` is read from the station's cash settings.
// `alerta` tells the receipt printer's port problems, after which printing goes on.
TImpressaoOrcamento ImpressaoOrcamento(const TTabelasOrcamento& t, const TDadosSlipOrcamento& dados,
                                       const std::function<bool(const QString&)>& pergunta,
                                       const std::function<void(const QString&)>& alerta);

// The station's slip for the quote on the screen.
TImpressaoOrcamento ImpressaoDaEstacao(TFrmInclusaoOrcamentos& f);

// The lines of the "04" slip of the stored quote `numero`, with the station's work lines.
QStringList LinhasSlipGenerico(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                               const TDadosSlipOrcamento& dados);

// The texts of the "02" receipt slip, each one call of the receipt printer with its own line ends.
QStringList TextosSlipRecibo(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                             const TDadosSlipOrcamento& dados);

// The dot-matrix slip of the stored quote `numero`, with the station's work lines, as one document
// of `p` (80 x 66, no page eject): fed to line 34 unless it already reached it.
void ImprimeSlipMatricial(print::TextPrinter& p, db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                          const TDadosSlipOrcamento& dados);

} // namespace tulvar::quotes
