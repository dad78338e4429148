/*
 * Creates the NF-e manager with the callbacks through which it reaches the main window, the editor
 * and the certificate. Station, store, store filter and user name are fixed at creation; the
 * automatic sending flag and the certificate's serial number are read each time their callback
 * runs.
 */
#include "nfe/AberturaGerenciadorNFe.h"

#include "nfe/AberturaEditorNFe.h"
#include "nfe/ConexaoNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "nfe/uFrmGerenciarNotasFiscais.h"
#include "platform/users/UserControl.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QComboBox>
#include <QPointer>

void ConfiguraCertificadoGerenciadorNFe(const QString& numeroSerie, const std::function<void()>& abre) {
    if (numeroSerie.trimmed().isEmpty()) {
        Alerta(QStringLiteral("Nenhum Certificado Configurado Nos Parametros Gerais!"),
               QStringLiteral("Verificar!"));
        return;
    }
    abre();
}

TFrmGerenciarNFE* CriaGerenciadorNFe(TFrmMenu& m) {
    TAmbienteGerenciadorNFe a;
    a.estacao = NumeroEstacao(m.nParametrosEstacao);
    a.loja = m.RetornaEmpresaSelecionada();
    // The list is filtered by store only when the store selector exists and is on screen.
    a.filtroLoja = m.seleciona_empresa() && m.seleciona_empresa()->isVisible();
    // Copied into the callbacks below, which do nothing, or answer false, after the main window is
    // destroyed.
    const QPointer<TFrmMenu> menu(&m);
    a.transmissao.usuario = m.UserControl().NomeUsuarioAtual();
    // The store's authority and certificate are read at each transmission, so that a change of
    // the settings reaches the next one; the note's documents are kept by its emission month.
    a.transmissao.cliente = tulvar::nfe::ClienteNFe55DoMes(m);
    a.enviarAutomaticamente = [menu] {
        // A flag with no value counts as off, so nothing is sent unless the setting says so.
        return menu && menu->ParametrosNFE.flag(QStringLiteral("ENVIAR_NFE_AUTOMATICAMENTE")).value_or(false);
    };
    a.emitir = [menu] {
        if (menu)
            MostraTela<TFrmEmitirNFE>(*menu, FrmEmitirNFE, CriaEditorNFe);
    };
    a.abreNota = [menu](qint64 numero) {
        if (menu)
            AbreNotaNoEditor(*menu, numero);
    };
    a.configuraComponente = [menu] {
        if (menu)
            ConfiguraCertificadoGerenciadorNFe(
                menu->ParametrosNFE.text(QStringLiteral("CERTIFICADO_NUMSERIE")),
                [menu] { (void)tulvar::nfe::ConexaoNFe55(*menu); });
    };
    return new TFrmGerenciarNFE(m.Conexao(), std::move(a));
}
