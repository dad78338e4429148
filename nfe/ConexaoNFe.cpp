/*
 * Builds what a client of the tax authority needs, the connection settings and the store's
 * certificate, for models 55 and 65. The overloads that take the main window pick the settings row
 * and the program folder out of it, plus the loaded components for model 55, and pass them to the
 * overloads that do the work. Both models share one certificate routine, so a store with no
 * certificate chosen fails before a client exists.
 */
#include "nfe/ConexaoNFe.h"

#include "platform/core/Failure.h"
#include "shell/uFrmMenu.h"

#include <QFile>
#include <QPointer>

namespace tulvar::nfe {

fiscal::ConfiguracaoNFe ConfiguracaoNFe55(const TConfigNFe& nfe, const QString& pastaPrograma) {
    fiscal::ConfiguracaoNFe c;
    c.uf = nfe.UF.isEmpty() ? QStringLiteral("SP") : nfe.UF;
    c.modelo = 55;
    c.tpAmb = nfe.Ambiente == TAmbienteFiscal::Homologacao ? 2 : 1;
    c.enderecos = fiscal::EnderecosWebService(pastaPrograma);
    c.tempoConexaoMs = nfe.TimeOutMs;
    // The total limit is twice the connection limit: a TimeOutMs of 5000 gives 5000 to connect and
    // 10000 in all.
    c.tempoTotalMs = nfe.TimeOutMs + nfe.TimeOutMs;
    c.pastaTransmitidas = nfe.PathNFe;
    if (nfe.SalvarArquivos)
        c.pastaArquivosTroca = nfe.PathLogs;
    return c;
}

fiscal::CertificadoA1 CertificadoLoja(const TParametros& linha, const QString& pastaCertificados) {
    const QString serie = linha.text(QStringLiteral("certificado_numserie")).trimmed();
    const QString caminho = linha.text(QStringLiteral("certificado_caminho")).trimmed();
    if (serie.isEmpty() && caminho.isEmpty())
        throw Failure(QStringLiteral("Nenhum certificado digital foi escolhido para a NF-e desta loja: "
                                     "escolha-o em Parâmetros Gerais."));
    // The password is opened only now, when it is handed to the certificate.
    const QString senha = fiscal::SenhaCertificado(linha.text(QStringLiteral("certificado_senha")));
    // A filled serial decides even when the path is filled too; the file at the path is opened
    // directly only when the serial is blank after trimming.
    if (!serie.isEmpty())
        return fiscal::RepositorioCertificados(pastaCertificados, caminho).porSerie(serie, senha);
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw fiscal::FalhaCertificado(
            QStringLiteral("O arquivo do certificado digital %1 não pôde ser lido.").arg(caminho));
    return fiscal::CertificadoA1::abre(f.readAll(), senha, caminho);
}

TConexaoNFe ConexaoNFe55(const TParametros& linha, const TComponentesFiscais& componentes,
                         const QString& pastaPrograma, const QString& pastaCertificados) {
    return {ConfiguracaoNFe55(componentes.ACBrNFe1, pastaPrograma),
            CertificadoLoja(linha, pastaCertificados)};
}

TConexaoNFe ConexaoNFe55(TFrmMenu& menu) {
    return ConexaoNFe55(menu.ParametrosNFE, menu.Componentes, menu.PastaExecutavel());
}

std::function<fiscal::ClienteNFe(const QDate&)> ClienteNFe55DoMes(TFrmMenu& menu) {
    // The returned function can outlive the window. The QPointer turns null when the window is
    // destroyed, so a late call throws instead of reading a dead object.
    const QPointer<TFrmMenu> m(&menu);
    return [m](const QDate& emissao) {
        if (!m)
            throw Failure(QStringLiteral("A janela principal foi fechada."));
        TConexaoNFe x = ConexaoNFe55(*m);
        // The month comes from the note's emission, not from today: 5 March 2024 gives "202403".
        x.configuracao.mesTransmitidas = emissao.toString(QStringLiteral("yyyyMM"));
        return x.cliente();
    };
}

// Neither time limit is set here, so model 65 keeps those a new ConfiguracaoNFe starts with.
fiscal::ConfiguracaoNFe ConfiguracaoNFCe65(const TConfiguracaoNFCe& nfce, const QString& pastaPrograma) {
    fiscal::ConfiguracaoNFe c;
    c.uf = nfce.uf;
    c.modelo = 65;
    c.tpAmb = nfce.tpAmb;
    c.enderecos = fiscal::EnderecosWebService(pastaPrograma);
    c.pastaTransmitidas = nfce.pastaTransmitidas;
    if (nfce.salvar)
        c.pastaArquivosTroca = nfce.pastaLogs;
    return c;
}

TConexaoNFe ConexaoNFCe65(const TParametros& linha, const QString& pastaPrograma,
                          const QString& pastaCertificados) {
    return {ConfiguracaoNFCe65(LeConfiguracaoNFCe(linha, pastaPrograma), pastaPrograma),
            CertificadoLoja(linha, pastaCertificados)};
}

TConexaoNFe ConexaoNFCe65(TFrmMenu& menu) {
    return ConexaoNFCe65(menu.ParametrosNFE, menu.PastaExecutavel());
}

} // namespace tulvar::nfe
