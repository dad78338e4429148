#pragma once

#include <QByteArray>
#include <QString>

namespace tulvar::print {

// The receipt printer's library: a port opened by name, text sent with its print attributes,
// raw commands, the port closed. ESC/POS bytes go to the printer of the registry whose name is
// the port name ("COM1", "USB"). Every call answers 1 or more on success, 0 on failure.

// Opens the port (a port left open is closed first); sends the printer's reset and selects the
// Latin-1 (Windows 1252) character table.
int IniciaPorta(const QString& porta);
// Closes the port, handing its job to the printer. Closing a port that is not open succeeds.
int FechaPorta();
// Prints the text (it carries its own line ends) with the attributes: letter type 1 condensed,
// 2 normal, 3 normal (elite has no ESC/POS form); italic is not available on ESC/POS printers
// and is ignored; underline, expanded (double width) and emphasised (bold), each 0 or 1.
int FormataTX(const QString& texto, int tipoLetra, int italico, int sublinhado, int expandido,
              int enfatizado);
// Sends the first `tamanho` bytes of the command as they are.
int ComandoTX(const QByteArray& comando, int tamanho);

// The port's last failure, for a log or a detailed message.
QString UltimoErroPorta();

// Test seam: scripts the result of the next `times` calls of one function, which then do
// nothing else (a port that will not open, a close that fails).
enum class ReceiptCall { IniciaPorta, FechaPorta, FormataTX, ComandoTX };
void scriptReceiptPrinterResult(ReceiptCall call, int result, int times = 1);
void clearReceiptPrinterScript();

} // namespace tulvar::print
