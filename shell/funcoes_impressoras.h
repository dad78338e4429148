#pragma once

#include "platform/print/PrinterRegistry.h"

#include <QString>
#include <QStringList>

#include <utility>

// The installed printers and the default printer that receipts, labels and reports go to. They
// are the printers of the program's printer registry (platform/print), joined by the queues of
// the system's printing service. The default is the program's own: switching it for a job never
// touches the desktop's default printer or another program's printing.

// The names of the installed printers, in order: the registry's, then the system's queues it
// does not know yet.
QStringList ListaImpressoras();
// The default printer's name, or "Nenhuma impressora Padrão foi detectada" when there is none.
// While the program has chosen none, the system's default queue is the default.
QString GetDefaultPrinterName();
// Makes the named installed printer (trimmed, any case) the default; the current default's own
// name, a name not installed or the no-printer text change nothing.
void SetaImpressora(const QString& nomeImp);
// Makes the printer at that index of ListaImpressoras() the default; another index changes nothing.
void ImpressoraPadrao(int indice);

// Whether the system's queues are listed (on by default). Tests turn it off to see only the
// printers they registered.
void ListarImpressorasDoSistema(bool listar);

namespace funcoes_impressoras_detail {
void registraImpressorasDoSistema();
}

// Runs `imprimir` with the named printer as the default and puts the previous default back on
// every path out, errors included; what `imprimir` returns or raises reaches the caller.
template <class F> decltype(auto) ImprimirNaImpressora(const QString& nomeImp, F&& imprimir) {
    funcoes_impressoras_detail::registraImpressorasDoSistema();
    tulvar::print::DefaultPrinterSwitch troca(nomeImp);
    return std::forward<F>(imprimir)();
}
