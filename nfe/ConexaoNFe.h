#pragma once

#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "shell/ConfigSistema.h"
#include "shell/ParametrosEstacao.h"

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

} // namespace tulvar::nfe
