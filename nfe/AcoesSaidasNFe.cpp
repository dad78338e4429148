/*
 * Connects the NF-e manager's output buttons to the functions that print, save, export, mail and
 * duplicate notes. Each action turns the manager's note records into this namespace's own, fetches
 * the settings it needs from the main window and passes them on. Because the window is looked up
 * at each run, a changed setting applies to the next output.
 */
#include "nfe/AcoesSaidasNFe.h"

#include "nfe/AcoesGerenciadorNFe.h"
#include "nfe/DuplicacaoNFe.h"
#include "nfe/DuplicatasNFe.h"
#include "nfe/EmailNFe.h"
#include "platform/core/Failure.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_sistema.h"
#include "shell/uFrmMenu.h"

namespace tulvar::nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

TFrmMenu& Menu() {
    // The actions can be installed before the main window exists; one that runs without it stops
    // here with a message instead of using a null pointer.
    if (!FrmMenu)
        throw Failure(S("A janela principal não está aberta"));
    return *FrmMenu;
}

QList<NotaNFe> Notas(const QList<::nfe::TNotaGerenciada>& l) {
    QList<NotaNFe> r;
    for (const auto& n : l)
        r << NotaNFe{n.numero, n.loja};
    return r;
}

NotaNFe Nota(const ::nfe::TNotaGerenciada& n) {
    return {n.numero, n.loja};
}

ConfigEmailNFe ConfigEmail() {
    return ConfigEmailDoMenu(Menu());
}

} // namespace

ConfigSaidasNFe ConfigSaidasDoMenu(TFrmMenu& m) {
    ConfigSaidasNFe c;
    c.pathNFe = m.ParametrosNFE.text(S("geral_pathnfe"));
    c.logomarca = m.ParametrosNFE.text(S("geral_logomarca"));
    c.danfe = m.Componentes.ACBrNFeDANFeRL1;
    return c;
}

ConfigEmailNFe ConfigEmailDoMenu(TFrmMenu& m) {
    // The mail account is loaded from the program's folder at each call, and the texts come from
    // the fiscal row.
    return ConfigEmailNFeDe(m.ParametrosNFE, CarregaConfigEmail(m.PastaExecutavel()));
}

void InstalaSaidasNFe() {
    // Only the output members are assigned. InstalaCancelamentoNFe fills others of the same table,
    // so the two may run in either order.
    auto& a = ::nfe::AcoesGerenciadorNFe();
    a.imprimirDanfe = [](::nfe::TContextoGerenciadorNFe& x, const QList<::nfe::TNotaGerenciada>& l) {
        ImprimeDanfes(*x.conexao, Notas(l), ConfigSaidasDoMenu(Menu()));
    };
    a.preVisualizarDanfe = [](::nfe::TContextoGerenciadorNFe& x, const ::nfe::TNotaGerenciada& n) {
        PreVisualizaDanfe(*x.conexao, Nota(n), ConfigSaidasDoMenu(Menu()));
    };
    a.salvarPdf = [](::nfe::TContextoGerenciadorNFe& x, const QList<::nfe::TNotaGerenciada>& l) {
        // The folder is asked once for the whole selection; an empty answer means that the choice
        // was given up, and nothing is saved.
        const QString pasta = BrowseDialog(S("Selecione A Pasta onde Deseja Salvar o PDF"), 1);
        if (!pasta.isEmpty())
            SalvaPdfDanfes(*x.conexao, Notas(l), ConfigSaidasDoMenu(Menu()), pasta);
    };
    a.exportarXml = [](::nfe::TContextoGerenciadorNFe& x, const QList<::nfe::TNotaGerenciada>& l) {
        const QString pasta = BrowseDialog(S("Selecione A Pasta onde Deseja Salvar o XML"), 1);
        // Of the output settings only the notes' folder is needed here, as nothing is printed.
        if (!pasta.isEmpty())
            ExportaXmls(*x.conexao, Notas(l), ConfigSaidasDoMenu(Menu()).pathNFe, pasta);
    };
    a.enviarPorEmail = [](::nfe::TContextoGerenciadorNFe& x, const ::nfe::TNotaGerenciada& n) {
        EnviarNfePorEmail(*x.conexao, Nota(n), ConfigSaidasDoMenu(Menu()), ConfigEmail());
    };
    a.emailAutomatico = [](::nfe::TContextoGerenciadorNFe& x, const ::nfe::TNotaGerenciada& n) {
        EnviarNfePorEmail2(*x.conexao, Nota(n), ConfigSaidasDoMenu(Menu()), ConfigEmail());
    };
    a.duplicarNota = [](::nfe::TContextoGerenciadorNFe& x, const ::nfe::TNotaGerenciada& n) {
        if (!Pergunta(S("Deseja Duplicar está nota?")))
            return;
        // The list is read again only when DuplicaNFe reports a copy and the manager supplied a
        // refresh callback.
        if (DuplicaNFe(*x.conexao, {n.numero, x.loja}) && x.atualizaLista)
            x.atualizaLista();
    };
    a.gerarDuplicata = [](::nfe::TContextoGerenciadorNFe& x, const ::nfe::TNotaGerenciada& n) {
        TFrmMenu& m = Menu();
        // The manager's window is passed on as the parent, and the settings row and image come
        // from the same main window.
        ImprimeDuplicatas(*x.conexao, Nota(n), m.ParametrosNFE, m.Imagem, x.janela);
    };
}

} // namespace tulvar::nfe
