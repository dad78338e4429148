#pragma once

// What leaves the program of an authorised CT-e, with no window.

#include "fiscal/DacteCte.h"
#include "platform/db/Connection.h"

#include <QString>

namespace cte {

// The warning of every action that needs the CT-e's document.
QString MensagemXmlNaoEncontrado();

// "Exportar XML": the CT-e's authorised document (`arquivo_transmitido`) written as
// "CTe_<numero>.xml" in `pasta` (through a temporary name, so a file of that name is replaced
// whole or not at all); the file written. Throws Failure with MensagemXmlNaoEncontrado when the
// CT-e holds no authorised document, or when what it holds is no XML.
QString ExportaXmlCte(tulvar::db::Connection& c, qint64 numero, const QString& pasta);

// The DACTE's data of CT-e `numero`. `geradoNaFalta`: the generated document when no authorised
// one was stored ("Pré Visualizar"); otherwise only the authorised one. Throws Failure with
// MensagemXmlNaoEncontrado when the document needed is not stored.
TDadosDacte DadosDacteCte(tulvar::db::Connection& c, qint64 numero, bool geradoNaFalta);
// "&Pré Visualizar Danfe": the preview window.
void PreVisualizaDacteCte(tulvar::db::Connection& c, qint64 numero);
// "Imprimir DACTe": the output dialog, then the printer, preview or PDF chosen there.
void ImprimeDacteCte(tulvar::db::Connection& c, qint64 numero);
// "Salvar PDF": "<chave>-cte.pdf" in `pasta`; the file written.
QString SalvaPdfDacteCte(tulvar::db::Connection& c, qint64 numero, const QString& pasta);

} // namespace cte
