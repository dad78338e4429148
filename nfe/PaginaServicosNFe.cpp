/*
 * Shows the note's service lines in a grid and carries out the clicks that add or delete one. Each
 * change goes through the window's record, and the grid is then read again to show the stored
 * rows. Buttons and grid follow the window's editing mode and start disabled.
 */
#include "nfe/PaginaServicosNFe.h"

#include "nfe/GradeItensNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

TPaginaServicosNFe::TPaginaServicosNFe(QWidget* pagina, TFrmEmitirNFE& janela) : TPaginaNFe(pagina, janela) {
    auto* l = new QVBoxLayout(pagina);
    auto* botoes = new QHBoxLayout;
    incluir_servico = new QPushButton(S("[F2] - Incluir"), pagina);
    incluir_servico->setObjectName(S("incluir_servico"));
    excluir_servico = new QPushButton(S("[F3] - Excluir"), pagina);
    excluir_servico->setObjectName(S("excluir_servico"));
    botoes->addWidget(incluir_servico);
    botoes->addWidget(excluir_servico);
    botoes->addStretch();
    cxGridServicos = new QTableView(pagina);
    cxGridServicos->setObjectName(S("cxGridServicos"));
    l->addLayout(botoes);
    l->addWidget(cxGridServicos);
    Itens = new TGradeItensNFe(cxGridServicos, janela.Registro().Servicos_Nota, janela, true);
    ui::connectGuarded(incluir_servico, &QPushButton::clicked, pagina, [this] { incluir_servicoClick(); });
    ui::connectGuarded(excluir_servico, &QPushButton::clicked, pagina, [this] { excluir_servicoClick(); });
    // This has to come after the three widgets are created, because it dereferences them.
    DefineEdicao(false);
}

void TPaginaServicosNFe::DefineEdicao(bool edicao) {
    incluir_servico->setEnabled(edicao);
    excluir_servico->setEnabled(edicao);
    cxGridServicos->setEnabled(edicao);
}

void TPaginaServicosNFe::incluir_servicoClick() {
    auto& r = janela_.Registro();
    // The returned key ties the steps together: it finds the row for the unit update and is then
    // handed to the grid with the column to go to.
    const qint64 pk = r.IncluiLinha(S("S"));
    // The unit is stored before the grid is read again, so the new line already appears with `SV`.
    r.Conexao().exec(S("update nota2 set un = 'SV' where pk = :wPk and loja = :wL"),
                     {{S("wPk"), pk}, {S("wL"), r.Loja()}});
    Itens->Releia(pk, S("codigo_produto"));
    Itens->AbreCelula(S("codigo_produto"));
}

void TPaginaServicosNFe::excluir_servicoClick() {
    // Without a current line the click ends here, before any question is asked.
    const auto pk = Itens->LinhaAtual();
    if (!pk)
        return;
    if (!Pergunta(S("Deseja Excluir Este Serviço ?")))
        return;
    janela_.Registro().ExcluiLinha(*pk);
    // The line must be gone before this runs, or the deleted service would still count in the
    // totals.
    janela_.RecalculaTotais();
    Itens->Releia();
    Itens->AbreCelula(S("codigo_produto"));
}
