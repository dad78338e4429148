#pragma once

// An NF-e rebuilt from the national portal's full-document page, for a purchase entry whose
// supplier sent no XML: the page's saved text ("consultaSefaz.html", its tags removed) read
// section by section into the document model and written as an `nfeProc` with the protocol the
// page shows. The issuer's signature is not on the page, so the file is unsigned.

#include "platform/fiscal/NFe.h"

#include <QString>

namespace tulvar::fiscal {

// The document the page text describes. A label that does not occur gives an empty text, 0 or
// 1058 (the country codes); throws Failure when the layout version, the model, the series or an
// item's number is not a number.
NFe LePaginaPortalNFe(const QString& texto);

// The name of the file of a document: the last 44 characters of its identifier and "-nfe.xml".
QString NomeArquivoPortal(const NFe& nfe);

// Reads the saved page (Windows 1252), writes the `nfeProc` into `pasta` and gives the file's
// path. Throws Failure (nothing written) when the page is not readable, the reading above fails
// or the file cannot be written.
QString GerarXML(const QString& arquivoPagina, const QString& pasta);

} // namespace tulvar::fiscal
