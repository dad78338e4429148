/*
 * Registers the fiscal status screens and keeps the one CT-e status service that can be installed
 * or removed at run time. The NF-e and NFC-e screens share AmbienteStatus and differ in the
 * connection function they pass, while the CT-e screen takes its service from ServicoCTe().
 */
#include "nfe/TelasStatusFiscal.h"

#include "nfe/ConexaoNFe.h"
#include "nfe/uFrmConsultaNFe.h"
#include "nfe/uFrmConsultaStatusSAT.h"
#include "nfe/uFrmStatusCte.h"
#include "nfe/uFrmStatusNFCE.h"
#include "nfe/uFrmStatusNFE.h"
#include "platform/core/Failure.h"
#include "shell/DispositivosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QPointer>

#include <optional>

namespace {

const QString kItemCTe = QStringLiteral("VerificarStatus1");

std::optional<nfe::TServicoStatusCTe>& ServicoCTe() {
    // Being local to the function, the holder is built on first use, so an install does not depend
    // on the initialisation order of other files.
    static std::optional<nfe::TServicoStatusCTe> s;
    return s;
}

// The main window's settings row of the station and store, refreshed there after a save.
nfe::TLinhaCertificado LinhaDoMenu(TFrmMenu& m) {
    // QPointer turns null when the window is destroyed, so a save after that skips the refresh.
    const QPointer<TFrmMenu> menu(&m);
    return {&m.Conexao(), &m.ParametrosNFE, [menu] {
                if (menu)
                    menu->ParametrosNFERefresh();
            }};
}

nfe::TAmbienteStatusServico AmbienteStatus(TFrmMenu& m, tulvar::nfe::TConexaoNFe (*conexao)(TFrmMenu&)) {
    nfe::TAmbienteStatusServico a;
    a.linha = LinhaDoMenu(m);
    const QPointer<TFrmMenu> menu(&m);
    // The client is built on each call, not when the screen opens; a closed window raises a
    // message instead of being dereferenced.
    a.cliente = [menu, conexao] {
        if (!menu)
            throw tulvar::Failure(QStringLiteral("A janela principal foi fechada."));
        return conexao(*menu).cliente();
    };
    return a;
}

TFrmConsultaStatusSAT* CriaConsultaStatusSAT(TFrmMenu&) {
    // The cast gives null when the devices object is of another class, which is reported just like
    // a station without SAT.
    auto* d = dynamic_cast<TDispositivosEstacao*>(&DispositivosFiscais());
    if (!d || !d->sat())
        throw tulvar::Failure(QStringLiteral("O SAT não está configurado nesta estação."));
    return new TFrmConsultaStatusSAT(ConsultaStatusOperacionalSAT(*d->sat()));
}

} // namespace

void RegistraTelasStatusFiscal() {
    RegistraTela(QStringLiteral("VerificarStatusdoServio1"), FrmStatusNFE, [](TFrmMenu& m) {
        return new TFrmStatusNFE(AmbienteStatus(m, &tulvar::nfe::ConexaoNFe55));
    });
    RegistraTela(QStringLiteral("ConsultarStatusdoServio1"), FrmStatusNFCE, [](TFrmMenu& m) {
        return new TFrmStatusNFCE(AmbienteStatus(m, &tulvar::nfe::ConexaoNFCe65));
    });
    RegistraTela(QStringLiteral("ConsultarVenda2"), FrmConsultaStatusSAT, CriaConsultaStatusSAT);
    // The service is passed by value, so a copy exists before the stored one is assigned over.
    if (ServicoCTe())
        nfe::InstalaServicoStatusCTe(*ServicoCTe());
    nfe::InstalaConsultaNFe();
}

namespace nfe {

void InstalaServicoStatusCTe(TServicoStatusCTe s) {
    ServicoCTe() = std::move(s);
    RegistraTela(kItemCTe, FrmStatusCTe, [](TFrmMenu& m) {
        // The service is looked up when the screen is built, so a later install takes effect.
        if (!ServicoCTe())
            throw tulvar::Failure(QStringLiteral("O serviço de CT-e não está instalado."));
        return new TFrmStatusCTe(*ServicoCTe(), LinhaDoMenu(m));
    });
}

const TServicoStatusCTe* ServicoStatusCTe() {
    // Points into the holder, so the pointer must not be kept past RemoveServicoStatusCTe.
    return ServicoCTe() ? &*ServicoCTe() : nullptr;
}

void RemoveServicoStatusCTe() {
    ServicoCTe().reset();
    RemoveRegistro(kItemCTe);
}

} // namespace nfe
