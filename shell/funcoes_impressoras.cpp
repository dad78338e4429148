/*
 * Merges the system's print queues into the program's printer registry and reads or changes the
 * default printer there. Listing the printers and asking for the default both register the queues
 * first, so a queue that appeared since the last call is picked up. Choosing by name ends in
 * choosing by index into that same list.
 */
#include "shell/funcoes_impressoras.h"

#include <QPrinterInfo>

using tulvar::print::Printer;
using tulvar::print::PrinterRegistry;
using tulvar::print::SinkKind;

namespace {
const QString kSemImpressora = QStringLiteral("Nenhuma impressora Padrão foi detectada");
bool g_listarSistema = true;
} // namespace

namespace funcoes_impressoras_detail {
// The system's queues join the registry as queues that take the job's bytes; the system's
// default queue is the program's default while the program has chosen none.
void registraImpressorasDoSistema() {
    if (!g_listarSistema)
        return;
    PrinterRegistry& r = PrinterRegistry::instance();
    // A name the registry already holds keeps its own entry, so repeated calls add no second copy.
    for (const QString& fila : QPrinterInfo::availablePrinterNames())
        if (!r.hasPrinter(fila))
            r.addPrinter(Printer{fila, SinkKind::CupsQueue, fila});
    if (!r.hasChosenDefault()) {
        const QString padrao = QPrinterInfo::defaultPrinterName();
        if (!padrao.isEmpty())
            r.setDefaultPrinter(padrao);
    }
}
} // namespace funcoes_impressoras_detail

using funcoes_impressoras_detail::registraImpressorasDoSistema;

void ListarImpressorasDoSistema(bool listar) {
    g_listarSistema = listar;
}

QStringList ListaImpressoras() {
    registraImpressorasDoSistema();
    return PrinterRegistry::instance().printers();
}

QString GetDefaultPrinterName() {
    registraImpressorasDoSistema();
    const QString n = PrinterRegistry::instance().defaultPrinter();
    return n.isEmpty() ? kSemImpressora : n;
}

void SetaImpressora(const QString& nomeImp) {
    const QString nome = nomeImp.trimmed();
    // Also stops the no-printer text when there is no default. This test respects case; another
    // spelling of the current default goes on to the search below, which does not.
    if (nome == GetDefaultPrinterName().trimmed())
        return;
    const QStringList lista = ListaImpressoras();
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].trimmed().compare(nome, Qt::CaseInsensitive) == 0) {
            // The index is looked up in a list read anew, so it holds only while the registry's
            // order stays the same.
            ImpressoraPadrao(i);
            return;
        }
}

void ImpressoraPadrao(int indice) {
    const QStringList lista = ListaImpressoras();
    if (indice >= 0 && indice < lista.size())
        PrinterRegistry::instance().setDefaultPrinter(lista[indice]);
}
