/*
 * Checks the station's SAT and starts the cancellation of its last sale from the main window. The
 * cancellation gathers the device, the menu's connection and the installed seams into a set of
 * services, hands them to CancelaUltimaVendaSat and turns exceptions into warnings.
 */
#include "fiscal/ComandosSAT.h"

#include "fiscal/CancelamentoUltimaVendaSat.h"
#include "platform/core/Failure.h"
#include "shell/DispositivosEstacao.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include "shell/uFrmMenuLogin.h"

void ConsultarStatusOperacional1Click(TFrmMenu& menu) {
    if (DispositivosFiscais().ConsultarSAT(menu).codigo == 8000)
        Alerta(QString::fromUtf8("Sat Em Operação"));
    else
        Alerta(QString::fromUtf8("Falha na Comunicação com o SAT"));
}

void CancalarltimaVenda1Click(TFrmMenu& menu) {
    try {
        auto* d = dynamic_cast<TDispositivosEstacao*>(&DispositivosFiscais());
        // Another kind of device object makes the cast null, which ends in the same refusal as a
        // station without SAT.
        tulvar::fiscal::DispositivoSAT* sat = d ? d->sat() : nullptr;
        if (!bSAT || !sat)
            throw tulvar::Failure(QString::fromUtf8(kSatNaoHabilitado));
        const TCosturasUltimaVendaSat& costuras = CosturasUltimaVendaSat();
        TServicosUltimaVendaSat s;
        // Wrapped only when installed: a lambda around an empty function would itself count as set
        // and pass the check in CancelaUltimaVendaSat.
        if (costuras.estornarVenda)
            s.estornarVenda = [&menu, &costuras](qint64 numero) {
                return costuras.estornarVenda(menu, numero);
            };
        s.imprimirExtratoCancelamento = costuras.imprimirExtratoCancelamento;
        s.avisar = [](const QString& t) { Alerta(t); };
        CancelaUltimaVendaSat(menu.Conexao(), *sat, s);
    } catch (const tulvar::Failure& f) {
        Alerta(f.message());
    } catch (const std::exception& e) {
        Alerta(QString::fromUtf8(e.what()));
    }
}
