#pragma once

#include "platform/db/Connection.h"
#include "printing/ContextoImpressao.h"
#include "printing/ServicosImpressao.h"

#include <QDate>

class QWidget;

// The documents a stored sale produced, printed again from the sales list, and the sale's page
// report shown on screen.

namespace tulvar::printing {

// The authorised NFC-e file: `nfce_gerados`/Transmitidas/yyyyMM/`nome_arquivo`. A name that is
// not a bare file name (a separator, "..") is refused with a Failure.
QString ArquivoNFCe(const QString& nfce_gerados, const QDate& emissao, const QString& nome_arquivo);

// The DANFE of the sale's NFC-e: from its stored XML, or from its file when none is stored. A
// missing file ends it with its message.
void ImprimirNFCeVenda(db::Connection& c, const TAmbienteImpressao& ambiente, TServicosImpressao& s,
                       qint64 numero);
// The SAT extract with the station's extract printer and preview: the full or summary extract of
// a booked sale, the cancellation's of a reversed one.
void ImprimirExtratoSatVenda(db::Connection& c, const TAmbienteImpressao& ambiente, TServicosImpressao& s,
                             qint64 numero, bool lancado);
// The same printer's extract of the cancellation `cancelamento` of a CF-e that no sale carries.
void ImprimirExtratoCancelamentoSat(const TAmbienteImpressao& ambiente, TServicosImpressao& s,
                                    const QByteArray& cfe, const QByteArray& cancelamento);
// The boletos of the sale's installments still open.
void ImprimirBoletosVenda(db::Connection& c, TServicosImpressao& s, qint64 numero);

// "Mostrar Preview": the sale's page report on screen, the cash or the credit sale's full page by
// its `tipo`.
void MostrarPreviewVenda(db::Connection& c, const TAmbienteImpressao& ambiente, qint64 numero,
                         QWidget* pai = nullptr);

} // namespace tulvar::printing
