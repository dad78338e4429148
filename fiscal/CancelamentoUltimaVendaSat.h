#pragma once

// The cancellation of the station's last SAT sale from the main window. The device can cancel only
// the last CF-e it issued; when a stored sale carries that CF-e, the sale is reversed (its own
// question, refusals, cancellation in the same go as the reversal, extract and messages), so that
// the CF-e is never cancelled while its sale stays booked. A last CF-e no sale carries (its sale's
// booking never committed) is cancelled alone, "Venda Cancelada", and its extract printed.

#include "platform/db/Connection.h"
#include "platform/fiscal/Sat.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class TFrmMenu;

extern const char* const kVendaCancelada;
extern const char* const kSemVendaSat;
extern const char* const kSatNaoHabilitado;
extern const char* const kSatNaoCancelou;

// What the cancellation takes from the subsystems it does not reach itself.
struct TServicosUltimaVendaSat {
    // The reversal of stored sale `numero` with its CF-e's cancellation; true when reversed.
    std::function<bool(qint64 numero)> estornarVenda;
    // The extract of the cancellation `cancelamento` of the CF-e `cfe`.
    std::function<void(const QByteArray& cfe, const QByteArray& cancelamento)> imprimirExtratoCancelamento;
    std::function<void(const QString&)> avisar;
};

// The stored sale whose CF-e is `ultima` (the device's last), if any.
std::optional<qint64> VendaDoCFe(tulvar::db::Connection& c, const tulvar::fiscal::RespostaSat& ultima);

// The last sale of `sat` cancelled as said above. A refusal of the device, a CF-e that cannot be
// read or a device without a sale to cancel raises, with nothing cancelled or printed.
void CancelaUltimaVendaSat(tulvar::db::Connection& c, tulvar::fiscal::DispositivoSAT& sat,
                           const TServicosUltimaVendaSat& s);

// The seams the program joins where it is put together: the sales list's reversal of a sale and the
// station's SAT extract printer.
struct TCosturasUltimaVendaSat {
    std::function<bool(TFrmMenu& menu, qint64 numero)> estornarVenda;
    std::function<void(const QByteArray& cfe, const QByteArray& cancelamento)> imprimirExtratoCancelamento;
};
// Empty members put back the ones that refuse.
void InstalaCosturasUltimaVendaSat(TCosturasUltimaVendaSat costuras);
const TCosturasUltimaVendaSat& CosturasUltimaVendaSat();
