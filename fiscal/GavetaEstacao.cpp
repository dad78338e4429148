/*
 * Opens the cash drawer by one of three routes. The menu handler tries the fiscal printer first;
 * otherwise it gathers the station's settings and AbreGavetaEstacao picks the port or the raw job
 * by printer code.
 */
#include "fiscal/GavetaEstacao.h"

#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/print/RawPrinter.h"
#include "platform/print/ReceiptPrinter.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

void FechaPortaAvisando() {
    if (tulvar::print::FechaPorta() < 1)
        Alerta(S("Problemas Ao Fechar A Porta De Comunicação !"));
}

// Every step runs even when a port step failed: the pulse may still reach a printer whose port
// answered badly.
void GavetaImpressoraRecibos(const TGavetaEstacao& e) {
    // The port is closed first, then opened on the station's setting, used for the pulse and
    // closed again.
    FechaPortaAvisando();
    if (tulvar::print::IniciaPorta(e.porta.trimmed()) < 1)
        Alerta(S("Problemas Ao Abrir A Porta De Comunicação !"));
    tulvar::print::ComandoTX(QByteArray("\x1B\x76\x8C", 3), 3);
    if (e.gaveta.trimmed() == u"S")
        Alerta(S("Gaveta Aberta !"));
    FechaPortaAvisando();
}

} // namespace

// The length is given explicitly because the sequence contains a zero byte, which would end a
// plain C string early: 2 + 2 + 3 + 5 = 12. Change it along with the bytes.
QByteArray BytesGavetaImpressoraGenerica() {
    // Reset, ESC p, ESC v 140, ESC p 0 64 240: the pulse as the drawers of generic printers take it.
    return QByteArray("\x1B\x40"
                      "\x1B\x70"
                      "\x1B\x76\x8C"
                      "\x1B\x70\x00\x40\xF0",
                      12);
}

void Abre_gaveta_ImpressoraGenerica(const QString& titulo) {
    tulvar::print::RawPrinter p;
    p.openDoc(titulo);
    p.sendBytes(BytesGavetaImpressoraGenerica());
    p.closeDoc();
}

void AbreGavetaEstacao(const TGavetaEstacao& e, const QString& titulo) {
    const QString codigo = e.impressora.left(2);
    if (codigo == u"02")
        GavetaImpressoraRecibos(e);
    else if (codigo == u"04" && e.possuiGaveta.trimmed() == u"S")
        Abre_gaveta_ImpressoraGenerica(titulo);
}

void MnuAbrirGavetaClick(TFrmMenu& menu) {
    using namespace tulvar::fiscal;
    if (bECF) {
        // The check takes no argument, so iRetorno must be set before it.
        iRetorno = Bematech_FI_AcionaGaveta();
        Analisa_iRetorno_Ok();
        return;
    }
    const auto r = menu.Conexao().exec(S("SELECT * FROM parametros_caixa WHERE estacao = :pEst"),
                                       {{S("pEst"), NumeroEstacao(menu.nParametrosEstacao)}});
    TGavetaEstacao e;
    // A station without a row keeps an empty printer code, which matches neither route, so nothing
    // is sent.
    if (r.rows() > 0) {
        e.impressora = r.text(0, S("impressora"));
        e.porta = r.text(0, S("porta"));
        e.gaveta = r.text(0, S("gaveta"));
    }
    e.possuiGaveta = menu.ParametrosCaixa.text(S("possui_gaveta"));
    AbreGavetaEstacao(e, menu.windowTitle());
}
