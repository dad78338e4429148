#pragma once

// The DANFE of the NF-e (model 55), portrait, drawn from the document's XML: the receipt stub,
// the identification with the access key's barcode and the protocol, issuer and recipient,
// billing, tax totals, transport, the items, ISSQN and the additional information.

#include "nfe/DadosDanfe.h"
#include "platform/report/Report.h"
#include "shell/ConfigSistema.h"

#include <QList>
#include <QString>

namespace tulvar::nfe {

struct OpcoesDanfe {
    int casasQuantidade = 2;
    int casasValorUnitario = 2;
    double fonteRazaoSocial = 10; // points of the issuer's name
    double fonteDemaisCampos = 7; // points of the other values
    QString logomarca;            // the logo's file; drawn when it exists
};

// The options of the DANFE printer as the settings load left them; a font size that is not a
// number keeps the default.
OpcoesDanfe OpcoesDanfeDe(const TConfigDanfe& danfe, const QString& logomarca);

// The key in groups of four digits, as the DANFE prints it.
QString ChaveFormatada(const QString& chave);
// A CNPJ or CPF of the document with its dots, slash and dash; anything else as it is.
QString DocumentoFormatado(const QString& d);
// "000.000.001", the note's number as the DANFE prints it.
QString NumeroFormatado(const QString& n);

// One page layout per document, in the given order, so that a run prints them all.
report::Report RelatorioDanfe(const QList<DadosDanfe>& notas, const OpcoesDanfe& opcoes);

} // namespace tulvar::nfe
