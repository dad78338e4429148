#pragma once

#include "quotes/LancamentoOrcamento.h"

#include <QStringList>

#include <memory>

namespace tulvar::print {
class TextPrinter;
}
namespace tulvar::report {
class Report;
}

class TFrmInclusaoOrcamentos;

// The quote's slip by the station's printer code: the print question asked before the booking,
// the copies, the 80-column dot-matrix slip of codes "01"/"03" (the ink-jet question answered No),
// the 48-column receipt slip of code "02" and the raw text slip of code "04". The maintenance
// reprints a stored quote through the same layouts, each with its own few differences.

namespace tulvar::quotes {

struct TDadosSlipOrcamento {
    QString nomeEmpresa, endEmpresa, telefoneEmpresa, cidadeEmpresa, estadoEmpresa;
    QString margem;                   // the margin code
    bool enderecoCliente = false;     // the cash setting `extrato_cliente` "I"
    QString titulo;                   // the document's title: the entry screen's caption
    QString imagem, imagemMarcaDagua; // the main window's converted logo and watermark files
    // The maintenance's slip: the stored quote's own lines instead of the station's work tables,
    // and its layouts (one page of 48 lines on the dot-matrix printer with the customer's
    // registered name, the receipt and raw slips without the margin code beside the number, the
    // raw slip's services after its products and only when the station works with services).
    bool manutencao = false;
};

// The company identity of the main window (empty fields without one).
TDadosSlipOrcamento DadosEmpresaSlip();

// A table of the slip: the header and lines of the station's work tables, or with
// `dados.manutencao` those of the stored quote `numero`; `colunas` of the select; lines in `pk`
// order.
db::Result LeTabelaSlip(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                        const TDadosSlipOrcamento& dados, TabelaOrcamento tabela, const QString& colunas);

// The slip of the station's printer code for the quote of the work tables; `pergunta` asks the
// user. `dados.enderecoCliente` is read from the station's cash settings.
// `alerta` tells the receipt printer's port problems, after which printing goes on.
TImpressaoOrcamento ImpressaoOrcamento(const TTabelasOrcamento& t, const TDadosSlipOrcamento& dados,
                                       const std::function<bool(const QString&)>& pergunta,
                                       const std::function<void(const QString&)>& alerta);

// The station's slip for the quote on the screen.
TImpressaoOrcamento ImpressaoDaEstacao(TFrmInclusaoOrcamentos& f);

// One copy of the stored quote `numero` on the station's printer code: printed at once on the
// text printers; for "01"/"03" answered Yes (`jatoDeTinta`) the page report, laid out and handed
// back for the caller to show. Nothing for "00" and unknown codes. A printer or data failure
// throws.
std::shared_ptr<report::Report> ImprimeCopiaOrcamento(db::Connection& c, const TTabelasOrcamento& t,
                                                      qint64 numero, const TDadosSlipOrcamento& dados,
                                                      bool jatoDeTinta,
                                                      const std::function<void(const QString&)>& alerta);

// The lines of the "04" slip of the stored quote `numero`, with the station's work lines.
QStringList LinhasSlipGenerico(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                               const TDadosSlipOrcamento& dados);

// The texts of the "02" receipt slip, each one call of the receipt printer with its own line ends.
QStringList TextosSlipRecibo(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                             const TDadosSlipOrcamento& dados);

// The dot-matrix slip of the stored quote `numero`, with the station's work lines, as one document
// of `p` (80 x 66, the maintenance's 80 x 48, no page eject): fed to line 34 unless it already reached it.
void ImprimeSlipMatricial(print::TextPrinter& p, db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                          const TDadosSlipOrcamento& dados);

} // namespace tulvar::quotes
