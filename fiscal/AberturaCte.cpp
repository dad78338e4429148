/*
 * Connects the CT-e editor, the CT-e manager and the CT-e status service to the main window. The
 * manager receives callbacks that open the editor, and the editor receives one that refreshes the
 * manager's list after a save. The manager's callbacks hold a weak pointer to the main window,
 * while the status service looks the window up on each request. Settings and certificates are
 * therefore read when needed, not when the callbacks are installed.
 */
#include "fiscal/AberturaCte.h"

#include "fiscal/TransmissaoCte.h"
#include "fiscal/uFrmEmitirCte.h"
#include "fiscal/uFrmGerenciarCte.h"
#include "nfe/SelecionarCertificadoNFE.h"
#include "nfe/StatusServicoNFe.h"
#include "nfe/TelasStatusFiscal.h"
#include "platform/core/Failure.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QPointer>

TFrmEmitirCte* CriaEditorCte(TFrmMenu& m) {
    TContextoEditorCte x;
    x.estacao = NumeroEstacao(m.nParametrosEstacao);
    x.loja = m.RetornaEmpresaSelecionada();
    x.pastaInstalacao = m.PastaExecutavel();
    auto* w = new TFrmEmitirCte(m.Conexao(), std::move(x));
    // The manager is looked up at each save, so one opened after the editor is refreshed too, and
    // a closed one is skipped.
    w->CteGravado = [] {
        if (FrmGerenciarCte)
            FrmGerenciarCte->AtualizaLista();
    };
    return w;
}

TFrmEmitirCte* AbreCteNoEditor(TFrmMenu& m, std::optional<qint64> numero) {
    TOpcoesAbertura o;
    o.registraLog = false;
    TFrmEmitirCte* w = MostraTela<TFrmEmitirCte>(m, FrmEmitirCte, CriaEditorCte, nullptr, o);
    // An editor with a CT-e in progress keeps its content and numero is ignored; loading here
    // would discard that work.
    if (w && !w->Edicao())
        w->AbreCte(numero);
    return w;
}

TFrmGerenciarCte* CriaGerenciadorCte(TFrmMenu& m) {
    TAmbienteGerenciadorCte a;
    const QPointer<TFrmMenu> menu(&m);
    a.emitir = [menu] {
        if (menu)
            AbreCteNoEditor(*menu, std::nullopt);
    };
    a.abreCte = [menu](qint64 numero) {
        if (menu)
            AbreCteNoEditor(*menu, numero);
    };
    // Building an authority needs the settings row, so a closed main window raises a Failure here,
    // whereas the two callbacks above just do nothing.
    a.autoridade = [menu] {
        if (!menu)
            throw tulvar::Failure(QStringLiteral("A janela principal foi fechada."));
        return cte::AutoridadeCteEstacao(menu->ParametrosNFE, menu->PastaExecutavel(),
                                         tulvar::fiscal::RepositorioCertificados::pastaPadrao());
    };
    return new TFrmGerenciarCte(m.Conexao(), std::move(a));
}

namespace {
TFrmMenu& Menu() {
    if (!FrmMenu)
        throw tulvar::Failure(QStringLiteral("A janela principal não está aberta."));
    return *FrmMenu;
}
tulvar::fiscal::RepositorioCertificados Certificados(const TParametros& p) {
    return tulvar::fiscal::RepositorioCertificados(tulvar::fiscal::RepositorioCertificados::pastaPadrao(),
                                                   p.text(QStringLiteral("certificado_caminho")).trimmed());
}
} // namespace

// Can run before the main window exists: Menu() is called inside the callbacks and throws only if
// a request comes while no window is open.
void InstalaStatusServicoCte() {
    nfe::TServicoStatusCTe s;
    s.selecionaCertificado = [](QWidget* pai) {
        const TParametros& p = Menu().ParametrosNFE;
        const QString senha = tulvar::fiscal::SenhaCertificado(p.text(QStringLiteral("certificado_senha")));
        return SelecionarCertificadoNFE(pai, Certificados(p).lista(senha));
    };
    s.statusServico = [](const QString& serie, const QString& senha) {
        TFrmMenu& m = Menu();
        tulvar::fiscal::ClienteCTe c(cte::ConfiguracaoCte(m.ParametrosNFE, m.PastaExecutavel()),
                                     Certificados(m.ParametrosNFE).porSerie(serie, senha));
        const tulvar::fiscal::StatusServicoNFe st = c.statusServico();
        // Runs before the text is built, so an exception from this check reaches the caller in
        // place of a status message.
        nfe::ConfereEmOperacao(st);
        return nfe::MensagemStatusServico(st);
    };
    nfe::InstalaServicoStatusCTe(std::move(s));
}
