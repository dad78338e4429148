#pragma once

#include "platform/db/Connection.h"
#include "quotes/ImpressaoOrcamento.h"

#include <QString>

#include <functional>

class QWidget;

// The quote maintenance's printing of a stored quote: the slip after "Finalizar" and on
// "[Ctrl + I] - Imprimir", and the page report written to a PDF for "[Ctrl + E] - Enviar Email".
// One copy, the margin code computed from the quote's items with the products' current margins.

namespace tulvar::quotes {

extern const char* const kNaoFinalizado; // "Impossível Imprimir Orçamento! Não Foi Finalizado!"

struct TDialogosImpressao {
    std::function<bool(const QString&)> pergunta;
    std::function<void(const QString&)> alerta;
};

// The slip of the booked quote `numero` on the station's printer code, after "Imprimir O
// Orçamento ?" (and, for "01"/"03", the ink-jet question). A quote that is not booked in the
// database (another station re-opened it since the list was read) is refused with
// `kNaoFinalizado` and left as it is: marking it booked again would skip its stock. True when the
// user declined or the copy was produced; a printer or data failure throws.
bool ImprimirOrcamento(db::Connection& c, int estacao, qint64 numero, TDadosSlipOrcamento dados,
                       const TDialogosImpressao& d, QWidget* pai = nullptr);

// What mailing a quote hands to the mail window.
struct TEmailOrcamento {
    QString arquivo; // the PDF
    QString assunto; // "Orçamento Nº " + number
    qint64 codigoCliente = 0;
};

// "Orçamento" + number + ".pdf" in `pasta`.
QString ArquivoEmailOrcamento(const QString& pasta, qint64 numero);

// The page report of quote `numero`, booked or not, with the parameters of the printed one,
// written over its PDF in `pasta` (created when missing). Throws Failure when the quote is gone
// or the file cannot be written.
TEmailOrcamento PreparaEmailOrcamento(db::Connection& c, int estacao, qint64 numero,
                                      TDadosSlipOrcamento dados, const QString& pasta);

} // namespace tulvar::quotes
