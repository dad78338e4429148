// The quote maintenance's printing and mailing: the slip after "Finalizar", the reprint and the
// quote's PDF handed to the main window's mail window.

#include "platform/core/UserEnvironment.h"
#include "quotes/uFrmManutencaoOrcamentos.h"
#include "shell/funcoes_mensagens.h"

using namespace tulvar;
using namespace tulvar::quotes;

namespace {

TDialogosImpressao Mensagens() {
    return {[](const QString& s) { return Pergunta(s); }, [](const QString& s) { Alerta(s); }};
}

} // namespace

TDadosSlipOrcamento TFrmManutencaoOrcamentos::DadosSlip() const {
    TDadosSlipOrcamento d = DadosEmpresaSlip();
    d.titulo = windowTitle();
    return d;
}

void TFrmManutencaoOrcamentos::ImprimirClick() {
    const auto n = OrcamentoFocado();
    if (!n) {
        Alerta(QString::fromUtf8(kNaoFinalizado));
        return;
    }
    ImprimeFinalizado(*n);
}

void TFrmManutencaoOrcamentos::ImprimeFinalizado(qint64 numero) {
    ImprimirOrcamento(conexao_, estacao_, numero, DadosSlip(), Mensagens(), this);
}

void TFrmManutencaoOrcamentos::enviar_emailClick() {
    const auto n = OrcamentoFocado();
    if (!n || !EnviaEmail)
        return;
    EnviaEmail(PreparaEmailOrcamento(conexao_, estacao_, *n, DadosSlip(), UserEnvironment::dataFolder()));
}
