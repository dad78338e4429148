#pragma once

#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "shell/ConfigSistema.h"
#include "shell/DispositivosEstacao.h"
#include "shell/ParametrosEstacao.h"

#include <QDate>

#include <functional>

class TFrmMenu;

namespace tulvar::nfe {

// How the store reaches its authority for the NF-e (model 55): the connection settings that the
// settings load gave the NF-e component, and the store's A1 certificate.
struct TConexaoNFe {
    fiscal::ConfiguracaoNFe configuracao;
    fiscal::CertificadoA1 certificado;
    fiscal::ClienteNFe cliente() const { return fiscal::ClienteNFe(configuracao, certificado); }
};

// The model-55 settings of the loaded component `nfe`: its state (SP when none was set, as the
// component starts), environment, the addresses the program carries or the installation's own
// (files in `pastaPrograma`), the transmitted folder, and the exchange-files folder when the
// switch is on.
fiscal::ConfiguracaoNFe ConfiguracaoNFe55(const TConfigNFe& nfe, const QString& pastaPrograma);

// The store's certificate: the one of serial `certificado_numserie` among the files of
// `pastaCertificados` and `certificado_caminho`, or, with no serial, the file
// `certificado_caminho`; opened with the plain password behind `certificado_senha`. Throws
// Failure with the reason in Portuguese (none chosen, not found, wrong password).
fiscal::CertificadoA1 CertificadoLoja(const TParametros& linha, const QString& pastaCertificados);

// Both for the settings row `linha` and the loaded components.
TConexaoNFe ConexaoNFe55(const TParametros& linha, const TComponentesFiscais& componentes,
                         const QString& pastaPrograma,
                         const QString& pastaCertificados = fiscal::RepositorioCertificados::pastaPadrao());
// The same for the main window's store.
TConexaoNFe ConexaoNFe55(TFrmMenu& menu);

// The station's authority for the NF-e of a note emitted on `emissao`: the main window's store
// connection read when it is asked for (so that a change of the settings reaches it), its
// documents kept in the folder of the emission month.
std::function<fiscal::ClienteNFe(const QDate& emissao)> ClienteNFe55DoMes(TFrmMenu& menu);

// The NFC-e (model 65) settings of the station as the NFC-e set-up reads them: the state, the
// environment of `nfce_ambiente`, the addresses the program carries or the installation's own,
// the NFC-e transmitted folder and the exchange-files folder when the switch is on.
fiscal::ConfiguracaoNFe ConfiguracaoNFCe65(const TConfiguracaoNFCe& nfce, const QString& pastaPrograma);
// Both for the settings row `linha`, with the store's certificate (the NF-e's).
TConexaoNFe ConexaoNFCe65(const TParametros& linha, const QString& pastaPrograma,
                          const QString& pastaCertificados = fiscal::RepositorioCertificados::pastaPadrao());
TConexaoNFe ConexaoNFCe65(TFrmMenu& menu);

} // namespace tulvar::nfe
