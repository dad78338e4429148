#pragma once

// The recipient of an imported NF-e in the customer register: found by its formatted CPF or CNPJ
// and brought up to date, or registered.

#include "platform/db/Connection.h"
#include "platform/fiscal/NFe.h"

#include <QString>

namespace nfe {

struct TClienteImportado {
    qint64 codigo = 0;
    QString nome;
};

// The document's digits as the register keeps them: up to 11 digits a CPF "000.000.000-00",
// more a CNPJ "00.000.000/0000-00".
QString DocumentoFormatado(const QString& documento);
// "01310-100": eight digits, the leading zeros kept, a hyphen after the fifth.
QString CepFormatado(const QString& cep);
// "(11)5555-6666": the area code in parentheses, four digits, a hyphen and the rest.
QString TelefoneFormatado(const QString& fone);

// Writes the recipient's data into its customer row (an existing customer keeps its `sexo`; a
// new one gets "M"); inside the caller's transaction.
TClienteImportado GravaClienteImportado(tulvar::db::Connection& c, const tulvar::fiscal::DestinatarioNFe& d);

} // namespace nfe
