#pragma once

#include "platform/ui/Printers.h"

#include <QString>
#include <QStringList>

#include <utility>

// The installed printers and the default printer that receipts, labels and page reports go to.
// The default is the program's own (see platform/ui/Printers.h): switching it for a job never
// touches the desktop's default printer.

// The names of the installed printers, in order.
QStringList ListaImpressoras();
// The default printer's name, or "Nenhuma impressora Padrão foi detectada" when there is none.
QString GetDefaultPrinterName();
// Makes the named installed printer (trimmed, any case) the default; the current default's own
// name, a name not installed or the no-printer text change nothing.
void SetaImpressora(const QString& nomeImp);
// Makes the printer at that index of ListaImpressoras() the default; another index changes nothing.
void ImpressoraPadrao(int indice);

// For the life of the object the named printer is the default; the previous default comes back
// when it ends, also when the print raised an error.
class ImpressoraDoTrabalho {
public:
    explicit ImpressoraDoTrabalho(const QString& nomeImp);
    ~ImpressoraDoTrabalho();
    ImpressoraDoTrabalho(const ImpressoraDoTrabalho&) = delete;
    ImpressoraDoTrabalho& operator=(const ImpressoraDoTrabalho&) = delete;

private:
    QString anterior_;
};

// Runs `imprimir` with the named printer as the default and puts the old default back on every
// path; what `imprimir` returns or raises reaches the caller.
template <class F>
decltype(auto) ImprimirNaImpressora(const QString& nomeImp, F&& imprimir) {
    ImpressoraDoTrabalho troca(nomeImp);
    return std::forward<F>(imprimir)();
}
