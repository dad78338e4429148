#pragma once

#include "printing/ContextoImpressao.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What the sale printing calls outside the two raw receipts it prints itself: the other layouts,
// the fiscal coupon, the order extras and the optical receipt, which their own work fills in, and
// the main window's SAT extract printer, boleto report and pharmacy voucher. Each entry that is
// not there yet raises a clear error: the printing reports it as a failed printing instead of
// printing nothing in silence.

namespace tulvar::printing {

// The outcome of the fiscal coupon. Printed once its closing was accepted: from then on it is in
// the printer's fiscal memory and its sale must be booked, even when its number could not be read
// or a linked receipt failed. The messages are the coupon's words to the operator, in order, for
// the booking to show once its transaction is over.
struct TCupomFiscal {
    bool impresso = false;
    std::optional<qint64> numero;
    QStringList mensagens;
};

// The SAT extract printer of the main window, as the sale printing drives it. It keeps the printer
// and preview chosen for the last extract until the next one sets them again. Each extract is
// drawn from the CF-e as stored and goes where `ImprimePapelFiscal` sends it; a CF-e that cannot
// be read raises TXmlIlegivel and prints nothing.
class TExtratoSat {
public:
    virtual ~TExtratoSat();
    QString Impressora;         // empty: the default printer
    bool MostraPreview = false; // show on screen first
    // The CF-e stored with the sale.
    virtual void ImprimirExtrato(const QByteArray& cfe);
    virtual void ImprimirExtratoResumido(const QByteArray& cfe);
    // The extract of the cancellation `cancelamento` of the CF-e `cfe`.
    virtual void ImprimirExtratoCancelamento(const QByteArray& cfe, const QByteArray& cancelamento);
};

class TServicosImpressao {
public:
    virtual ~TServicosImpressao();

    // One copy of the receipt of the printer code ("01" to "06"): "01"/"03" the page report or the
    // 48-column text, "02" the receipt printer's library, "04" and "06" the raw receipts, "05" the
    // dot-matrix text.
    virtual void ImprimirRecibo(const QString& codigo, const TContextoImpressao& k);
    // The fiscal coupon of a sale of a station in fiscal-printer mode, inside the booking's
    // transaction; it asks nothing and shows nothing (its messages come back with it).
    virtual TCupomFiscal ImprimirCupomFiscal(const TContextoImpressao& k);
    // The optical shop's receipt, copy `via`.
    virtual void ImprimirVendaOtica(const TContextoImpressao& k, int via);
    // The order extras.
    virtual void ImprimirComprovanteFarmacia(const TContextoImpressao& k); // the programme's voucher
    virtual void ImprimirChamada(const TContextoImpressao& k);             // order tickets with call numbers
    virtual void ImprimirRomaneio(const TContextoImpressao& k);
    virtual void ImprimirEtiqueta(const TContextoImpressao& k); // the delivery label
    // The main window's pieces.
    virtual TExtratoSat& ExtratoSat();
    virtual void ImprimirFPNaoFiscal(const TContextoImpressao& k);
    virtual void ImprimirBoletos(const TContextoImpressao& k);
    // The DANFE of the one NFC-e whose authorised XML is `xml`, taken as stored, on the NFC-e's
    // printer (empty: the default), shown first when `preview`.
    virtual void ImprimirDanfeNFCe(const QByteArray& xml, const QString& impressora, bool preview);
    // The boletos of these receivables (`receber` rows with their `numero_parcela`), all at once.
    virtual void ImprimirBoletosReceber(const db::Result& receber);

private:
    std::optional<TExtratoSat> extrato_;
};

// The error of an entry that is not available yet.
[[noreturn]] void ImpressaoIndisponivel(const QString& oque);

} // namespace tulvar::printing
