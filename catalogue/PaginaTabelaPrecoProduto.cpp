/*
 * Builds a page for browsing and editing price-table rows by handing TEditorLinhas a set of steps
 * and a description of the grid. The editor drives the work; the page supplies the queries, the
 * three edit controls and their locking. The row query and the save both ask the window for the
 * product at the moment they run, so the page keeps no product code of its own that could go
 * stale.
 */
#include "catalogue/PaginaTabelaPrecoProduto.h"

#include "catalogue/ControlesPagina.h"
#include "catalogue/ListasProduto.h"
#include "catalogue/TabelaPrecoProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QTableView>

using namespace tulvar;

TPaginaTabelaPrecoProduto::TPaginaTabelaPrecoProduto(QWidget* pagina, TFrmCadastroProdutos& janela)
    : QObject(pagina), janela_(janela) {
    // The steps capture this and read the controls only when they run, which is why they can be
    // written before NOME_TABELA and the other fields are created further down.
    TEditorLinhas::Passos passos;
    passos.temDono = [this] { return janela_.CodigoProdutoAtual().has_value(); };
    passos.abertura = [this] {
        if (!janela_.CodigoProdutoAtual())
            return;
        ListaTabelasPrecos = NomesTabelasPreco(janela_.Conexao());
        // Signals stay blocked until the step ends, so emptying and refilling the list announces
        // no change of choice. Each name is stored both as the text and as the item's data.
        QSignalBlocker b(NOME_TABELA);
        NOME_TABELA->clear();
        for (const QString& nome : ListaTabelasPrecos)
            NOME_TABELA->addItem(nome, nome);
    };
    passos.consulta = [this] { return LinhasTabelaPreco(janela_.Conexao(), janela_.CodigoProdutoAtual()); };
    passos.mostra = [this](int linha) { mostra(linha); };
    passos.trava = [this](bool livre) { trava(livre); };
    passos.inclusao = [this] {
        // Index -1 leaves no table chosen, so a new row does not start from the table of the row
        // shown before.
        NOME_TABELA->setCurrentIndex(-1);
        PRECO_TABELA->clear();
        QTD_TABELA->clear();
        NOME_TABELA->setFocus();
    };
    passos.alteracao = [this] { NOME_TABELA->setFocus(); };
    passos.grava = [this](std::optional<qint64> pk) { return grava(pk); };
    passos.exclui = [this](qint64 pk) {
        ExcluiPrecoTabela(janela_.Conexao(), pk);
        return true;
    };
    // The record's pages follow the row: a price-table row may change which of them apply.
    passos.gravado = [this] { janela_.AtualizaAbas(); };
    passos.linhaEscolhida = [this] { janela_.AtualizaAbas(); };
    TEditorLinhas::Desenho desenho{"GridTabelaPrecos",
                                   "QueTabelaPrecos",
                                   {{QStringLiteral("tabela"), QStringLiteral("TABELA")},
                                    {QStringLiteral("preco"), QStringLiteral("PRECO")},
                                    {QStringLiteral("qtd"), QStringLiteral("QTD")}},
                                   {"incluir6", "excluir6", "alterar6", "salvar6", "abandonar6"}};
    desenho.janela = &janela_;
    // The editor must exist before the lines below, since the model, the grid and the button panel
    // are taken from it. The steps are moved into it, so passos is not to be used afterwards.
    editor = new TEditorLinhas(pagina, desenho, std::move(passos));
    QueTabelaPrecos = editor->modelo;
    GridTabelaPrecos = editor->grade;
    editor->copiaBotoes(incluir6, excluir6, alterar6, salvar6, abandonar6);

    // The cast is unchecked: the page must arrive with a QGridLayout already set.
    auto* g = static_cast<QGridLayout*>(pagina->layout());
    g->addLayout(editor->painelBotoes, 0, 0, 1, 4);
    NOME_TABELA = CriaLista("NOME_TABELA");
    NOME_TABELA->setMinimumWidth(260);
    PRECO_TABELA = CriaQuantia("PRECO_TABELA");
    QTD_TABELA = CriaQuantia("QTD_TABELA");
    PoeControle(g, 1, 0, QStringLiteral("Selecione a Tabela"), NOME_TABELA);
    PoeControle(g, 1, 1, QStringLiteral("Preço"), PRECO_TABELA);
    PoeControle(g, 1, 2, QStringLiteral("QTD"), QTD_TABELA);
    g->setColumnStretch(3, 1);
    g->addWidget(GridTabelaPrecos, 4, 0, 1, 4);
    g->setRowStretch(4, 1);
    trava(false);
}

void TPaginaTabelaPrecoProduto::mostra(int l) {
    EscolheValor(NOME_TABELA, CampoTexto(QueTabelaPrecos, l, "tabela"));
    MostraQuantia(PRECO_TABELA, CampoQuantia(QueTabelaPrecos, l, "preco"));
    MostraQuantia(QTD_TABELA, CampoQuantia(QueTabelaPrecos, l, "qtd"));
}

void TPaginaTabelaPrecoProduto::trava(bool livre) {
    // A combo box has no read-only state, so it is disabled instead; the two line edits still let
    // their text be selected and copied while locked.
    NOME_TABELA->setEnabled(livre);
    PRECO_TABELA->setReadOnly(!livre);
    QTD_TABELA->setReadOnly(!livre);
}

std::optional<qint64> TPaginaTabelaPrecoProduto::grava(std::optional<qint64> pk) {
    TPrecoTabela t;
    t.pk = pk;
    // Needs a current product, because the optional is dereferenced directly. The pk goes through
    // as received, empty or not.
    t.codigo_produto = *janela_.CodigoProdutoAtual();
    t.tabela = ValorEscolhido(NOME_TABELA);
    t.preco = LeQuantia(PRECO_TABELA);
    t.qtd = LeQuantia(QTD_TABELA);
    return GravaPrecoTabela(janela_.Conexao(), t);
}
