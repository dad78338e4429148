#pragma once

// The station's fiscal devices behind the main window's device seam: the SAT set-up
// (`AjustarSAT`) over the software SAT, which is the station's device, the NFC-e set-up
// (`AjustarNFCe`) that gathers what the NFC-e needs from the fiscal settings, and the fiscal
// printer (`AbrirPortaECF`, `DataHoraECF`) over the software fiscal printer, kept in "ECF"
// beside the program. The SAT library path
// of the settings is kept and shown only: no library is ever loaded from a path of the database.

#include "platform/fiscal/NFCe.h"
#include "platform/fiscal/SatSoftware.h"
#include "shell/uFrmMenuLogin.h"

#include <QString>

#include <memory>

class TParametros;

// The NFC-e set-up of a station, read from its `parametros_nota` row.
struct TConfiguracaoNFCe {
    bool salvar = false; // keep the request and answer files (`geral_salvar` "0")
    QString pastaLogs, pastaGerados, pastaEsquemas;
    QString pastaSalvar; // gerados + "/Gerados"
    QString pastaTransmitidas, pastaCanceladas, pastaInutilizados, pastaPDF;
    QString uf;    // `webservice_UF`, else "SP"
    int tpAmb = 2; // 1 when `nfce_ambiente` is 0
    tulvar::fiscal::CscNFCe csc;
    bool preview = false;
    QString impressora;
};
// `AjustarNFCe`'s reading; blank folders get their defaults under `pastaPrograma`.
TConfiguracaoNFCe LeConfiguracaoNFCe(const TParametros& p, const QString& pastaPrograma);

// The SAT identity values of the installation: the software house in production, and the tax
// authority's test kit in homologation.
struct TIdentidadeSat {
    QString cnpjSoftwareHouse;
    QString cnpjSoftwareHouseTeste = QStringLiteral("16716114000172");
    QString cnpjEmitenteTeste = QStringLiteral("14200166000166");
    QString ieEmitenteTeste = QStringLiteral("111111111111");
};
// `AjustarSAT`'s reading for station `estacao` (its till number); the device's folders under
// `pastaPrograma`.
tulvar::fiscal::ConfiguracaoSat LeConfiguracaoSat(const TParametros& p, const QString& pastaPrograma,
                                                  int estacao, const TIdentidadeSat& identidade);

// What `AjustarSAT` sets beside the device's own configuration: the calling model and the library
// of the maker's SAT (shown only: no library named in the database is ever loaded), the texts'
// code page and encoding, the extract's margins.
struct TAjusteSat {
    QString modelo;     // "satNenhum", "satDinamico_cdecl", else "satDinamico_stdcall"
    QString biblioteca; // `SAT_DLL`, else "c:\SAT\SAT.dll"
    int paginaCodigo = 0;
    bool utf8 = true;
    int margemTopo = 0, margemFundo = 0, margemDireita = 0, margemEsquerda = 0;
};
TAjusteSat LeAjusteSat(const TParametros& p);

// The days `verificarDiasSemEnviar` counts from an operational status: dates only, 0 when the
// device never transmitted.
int DiasSemEnviar(const tulvar::fiscal::StatusOperacionalSat& status);

class TDispositivosEstacao : public TDispositivosFiscais {
public:
    explicit TDispositivosEstacao(QString pastaPrograma, TIdentidadeSat identidade = {});

    void AjustarNFCe(TFrmMenu& menu) override;
    void AjustarSAT(TFrmMenu& menu) override;
    // The same from a saved settings row `p` of station `estacao`: the device is set up afresh
    // (a running one is replaced) and activated with the row's code on its first set-up.
    void AjustarSAT(const TParametros& p, int estacao);
    // The SAT settings `AjustarSAT` reads from the saved row `p` of station `estacao`.
    tulvar::fiscal::ConfiguracaoSat ConfiguracaoSAT(const TParametros& p, int estacao) const;
    // The device's answer and, when it is in operation, its days without transmitting.
    StatusSAT ConsultarSAT(TFrmMenu& menu) override;
    // The whole days between the last CF-e handed to the tax authority and the device's clock,
    // by their dates alone (0 without a device).
    int verificarDiasSemEnviar();
    bool AbrirPortaECF(TFrmMenu& menu) override;
    std::optional<QDateTime> DataHoraECF(TFrmMenu& menu) override;

    // The station's SAT settings as `AjustarSAT` reads them, read again now (the CF-e builder's
    // set-up before each sale, which keeps the device that is in use).
    tulvar::fiscal::ConfiguracaoSat ConfiguracaoSAT(TFrmMenu& menu) const;
    // The SAT set up last (nullptr before `AjustarSAT`), and the NFC-e set-up.
    tulvar::fiscal::SatSoftware* sat() const { return sat_.get(); }
    const TConfiguracaoNFCe& nfce() const { return nfce_; }
    // The library the settings name, kept for display only, and the rest of the set-up.
    const QString& bibliotecaSat() const { return ajuste_.biblioteca; }
    const TAjusteSat& ajusteSat() const { return ajuste_; }

private:
    QString pasta_;
    TIdentidadeSat identidade_;
    std::unique_ptr<tulvar::fiscal::SatSoftware> sat_;
    TConfiguracaoNFCe nfce_;
    TAjusteSat ajuste_;
};
