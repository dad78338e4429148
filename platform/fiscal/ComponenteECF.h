#pragma once

#include "platform/core/Failure.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tulvar::fiscal {

// The fiscal printer as the printer component drives it, apart from the maker's library calls of
// ImpressoraFiscal.h: it is activated with a model and a port, tells the state the printer is in,
// tries to clear an error state, writes the state tax authority's CAT-52 files and switches
// daylight saving. It reaches the device installed for the library calls when that device also
// answers the component (DispositivoComponenteECF); otherwise nothing answers its activation.

// The printer's state, in the component's order.
enum class EstadoECF {
    NaoInicializada,
    Desconhecido,
    Livre,
    Venda,
    Pagamento,
    Relatorio,
    Bloqueada,
    RequerZ,
    RequerX,
    NaoFiscal
};

// The models of the component, in its order: the index is the model number (0 searches for it).
const QStringList& ModelosECF();
// The port text that makes the component search for the port.
inline QString PortaProcurar() {
    return QStringLiteral("Procurar");
}

class FalhaECF : public Failure {
public:
    using Failure::Failure;
};

// What a device answers to the component; every call throws FalhaECF when the device refuses.
class DispositivoComponenteECF {
public:
    virtual ~DispositivoComponenteECF();
    // Connects as `modelo` on `porta` (0 and PortaProcurar() search).
    virtual void AtivaComponente(int modelo, const QString& porta) = 0;
    virtual void DesativaComponente() = 0;
    virtual EstadoECF EstadoComponente() = 0;
    // Ends what keeps the printer from working; `reducaoZ` allows the Z reduction it asks for.
    virtual void CorrigeEstadoErro(bool reducaoZ) = 0;
    // The CAT-52 files of the days `de` to `ate` into the folder `pasta`.
    virtual void GeraCAT52(const QDate& de, const QDate& ate, const QString& pasta) = 0;
    virtual void MudaHorarioVerao() = 0;
};

// The component of one screen: inactive when made, deactivated when destroyed.
class ComponenteECF {
public:
    ComponenteECF() = default;
    ~ComponenteECF();
    ComponenteECF(const ComponenteECF&) = delete;
    ComponenteECF& operator=(const ComponenteECF&) = delete;

    int Modelo() const { return modelo_; }
    // Refused (FalhaECF) while active, and for a number that is no model.
    void setModelo(int modelo);
    QString Porta() const { return porta_; }
    void setPorta(const QString& porta) { porta_ = porta; }

    bool Ativo() const { return dispositivo_ != nullptr; }
    // Throws FalhaECF when no printer answers as the model on the port.
    void Ativar();
    void Desativar();
    // NaoInicializada while inactive.
    EstadoECF Estado() const;

    // These need the component active (FalhaECF otherwise).
    void CorrigeEstadoErro(bool reducaoZ);
    void PafMF_GerarCAT52(const QDate& de, const QDate& ate, const QString& pasta);
    void MudaHorarioVerao();

private:
    DispositivoComponenteECF& ativo() const;
    int modelo_ = 0;
    QString porta_ = QStringLiteral("procurar");
    DispositivoComponenteECF* dispositivo_ = nullptr;
};

} // namespace tulvar::fiscal
