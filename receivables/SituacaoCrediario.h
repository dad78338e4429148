#pragma once

// How much of the credit sold is still open: the open installments due before a date, within a
// period and after a date, each summed on its own (the ranges may overlap or leave gaps).

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

namespace tulvar::receivables {

struct DatasSituacaoCrediario {
    QDate tras;   // due before it
    QDate de;     // due from it ...
    QDate ate;    // ... to it, both included
    QDate frente; // due after it
};

// One row: `receber_tras`, `receber_periodo`, `receber_frente` (0 when nothing is open there).
db::Result ConsultaSituacaoCrediario(db::Connection& c, const DatasSituacaoCrediario& datas);

// The dates as the user typed them, for the printed lines.
struct TextosSituacaoCrediario {
    QString tras, de, ate, frente;
};

// The dot-matrix text: the framed banner, the three sums and the listing's signature line.
void ImprimirSituacaoCrediario(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                               const TextosSituacaoCrediario& textos, const db::Result& tabela);

// The one-page report over the view `tabela`, with the parameters `pTras`, `pDe`, `pAte`, `pFrente`.
report::Report RelatorioSituacaoCrediario();

} // namespace tulvar::receivables
