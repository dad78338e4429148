/*
 * Ties one component to the installed fiscal printer through a pointer it does not own. Ativar
 * finds the device with a dynamic_cast and remembers it, and ativo() compares it with the
 * installed one before a command is passed on. Ativo() looks at the remembered pointer alone.
 */
#include "platform/fiscal/ComponenteECF.h"

#include "platform/fiscal/ImpressoraFiscal.h"

namespace tulvar::fiscal {

const QStringList& ModelosECF() {
    static const QStringList m{
        QStringLiteral("Procurar"), QStringLiteral("ecfNaoFiscal"), QStringLiteral("ecfBematech"),
        QStringLiteral("ecfSweda"), QStringLiteral("ecfDaruma"),    QStringLiteral("ecfSchalter"),
        QStringLiteral("ecfMecaf"), QStringLiteral("ecfYanco"),     QStringLiteral("ecfDataRegis"),
        QStringLiteral("ecfUrano"), QStringLiteral("ecfICash"),     QStringLiteral("ecfQuattro")};
    return m;
}

DispositivoComponenteECF::~DispositivoComponenteECF() = default;

ComponenteECF::~ComponenteECF() {
    try {
        // An exception leaving a destructor would end the program, so a refusal by the device
        // stops here.
        Desativar();
    } catch (...) {
        // a printer that went away leaves nothing to close
    }
}

void ComponenteECF::setModelo(int modelo) {
    // Setting the current number again is accepted even while active, because this test precedes
    // the refusal.
    if (modelo == modelo_)
        return;
    if (Ativo())
        throw FalhaECF(QStringLiteral("Não é possível mudar o Modelo com o ECF Ativo"));
    if (modelo < 0 || modelo >= ModelosECF().size())
        throw FalhaECF(QStringLiteral("Modelo de ECF inválido: %1").arg(modelo));
    modelo_ = modelo;
}

void ComponenteECF::Ativar() {
    if (Ativo())
        return;
    auto* d = dynamic_cast<DispositivoComponenteECF*>(ImpressoraFiscal());
    // Null covers both no printer installed and one that does not implement the component's
    // interface.
    if (!d)
        throw FalhaECF(QStringLiteral("Nenhuma impressora fiscal respondeu."));
    d->AtivaComponente(modelo_, porta_);
    // Stored only after the device accepted: if AtivaComponente throws, the component stays
    // inactive and can be activated again.
    dispositivo_ = d;
}

void ComponenteECF::Desativar() {
    DispositivoComponenteECF* d = dispositivo_;
    // Cleared before the device is called, so the component ends inactive even if
    // DesativaComponente throws.
    dispositivo_ = nullptr;
    // The device may have been replaced since the activation: only the one still installed is told.
    if (d && dynamic_cast<DispositivoComponenteECF*>(ImpressoraFiscal()) == d)
        d->DesativaComponente();
}

DispositivoComponenteECF& ComponenteECF::ativo() const {
    // Only addresses are compared, so a device that has been replaced is never called through the
    // old pointer.
    if (!dispositivo_ || dynamic_cast<DispositivoComponenteECF*>(ImpressoraFiscal()) != dispositivo_)
        throw FalhaECF(QStringLiteral("O ECF não está ativo."));
    return *dispositivo_;
}

EstadoECF ComponenteECF::Estado() const {
    return Ativo() ? ativo().EstadoComponente() : EstadoECF::NaoInicializada;
}

void ComponenteECF::CorrigeEstadoErro(bool reducaoZ) {
    ativo().CorrigeEstadoErro(reducaoZ);
}

void ComponenteECF::PafMF_GerarCAT52(const QDate& de, const QDate& ate, const QString& pasta) {
    ativo().GeraCAT52(de, ate, pasta);
}

void ComponenteECF::MudaHorarioVerao() {
    ativo().MudaHorarioVerao();
}

} // namespace tulvar::fiscal
