#pragma once

// What leaves the program of an authorised CT-e, with no window.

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

} // namespace cte
