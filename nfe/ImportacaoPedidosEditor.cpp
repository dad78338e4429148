/*
 * Drives the order import from the editor: the dialog collects the customer and the ticked sales,
 * ImportaPedidosNFe writes the note, and the editor is then reloaded from the database. The ticks
 * do not pass through here; both sides find them under the same Estacao().
 */
#include "nfe/ImportacaoPedidosEditor.h"

#include "nfe/ImportacaoPedidosNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "nfe/uFrmImportaPedidosNFe.h"
#include "platform/core/Failure.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

using namespace tulvar;

void ImportarPedidoNoEditor(TFrmEmitirNFE& f) {
    auto& c = f.Registro().Conexao();
    // Read once, so the dialog's date and the note's issue date agree even if midnight passes
    // while the dialog is open.
    const QDateTime agora = f.Agora();
    TFrmImportaPedidosNFe d(c, f.Estacao(), agora.date(), &f);
    d.exec();
    const auto cliente = d.Cliente();
    if (!d.confirmou || !cliente)
        return;
    nfe::TImportacaoPedidosNFe i;
    i.loja = f.Registro().Loja();
    i.estacao = f.Estacao();
    i.cliente = *cliente;
    i.nomeCliente = d.NomeCliente();
    i.nota.agora = agora;
    const auto naturezas = c.exec(QStringLiteral("select nome from natureza"));
    i.nota.natureza = naturezas.isEmpty() ? QString() : naturezas.text(0, 0);
    // Takes the first entry of each combo box, not the one selected for the note now on screen.
    i.nota.consumidor = f.consumidor->itemText(0);
    i.nota.presencial = f.presencial->itemText(0);
    i.nota.infAdicionaisFisco = f.Parametros().dados_adicionais;
    if (f.ImportacaoPedidosTeste)
        i.depoisDaVenda = f.ImportacaoPedidosTeste;
    // Kept before the import so that a failure can reopen this note; with no note loaded, only the
    // alert appears.
    const auto anterior = f.Registro().Numero();
    qint64 numero = 0;
    try {
        numero = nfe::ImportaPedidosNFe(c, i);
    } catch (const std::exception& e) {
        // Nothing of the import is left: the editor shows the note it had, as stored.
        if (anterior)
            f.AbreNota(*anterior, false);
        const auto* falha = dynamic_cast<const Failure*>(&e);
        Alerta(falha ? falha->message() : QString::fromLocal8Bit(e.what()));
        return;
    }
    f.Registro().CarregaCabecalho(numero);
    f.AtualizaSQL();
    f.atualizaCupoms();
    f.atualizaVolumes();
    f.atualizaReferenciadas();
    f.MostraCampos();
    f.FlagAlterar = false;
    f.FlagInserir = false;
    if (!f.Edicao())
        f.HabilitaBotoes(1);
    // The page is found by its caption, so renaming the tab without changing this text leaves the
    // current page showing.
    for (int p = 0; p < f.paginas->count(); ++p)
        if (f.paginas->tabText(p) == u"Produtos")
            f.paginas->setCurrentIndex(p);
    f.RecalculaTotais();
    f.salvar->setFocus();
}
