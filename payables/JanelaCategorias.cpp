/*
 * A maintenance window for a two-column table of codes and names, whose table, titles and object
 * names come from a definition. The constructor builds the model and the grid, and the rows are
 * read when the window is shown. Inserting goes through the model, searching selects a row already
 * loaded, and deleting writes to the database directly and then drops the row from the model.
 */
#include "payables/JanelaCategorias.h"

#include "platform/ui/Guard.h"
#include "receivables/PosicaoTela.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QShowEvent>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::payables;

TJanelaCategorias::TJanelaCategorias(const Definicao& d, QWidget* parent, db::Connection* conexao)
    : TJanelaGradeImediata(d.caption, parent, conexao), d_(d) {
    setObjectName(d.nomeObjeto);
    grade->setObjectName(d.nomeGrade);
    // `this->` is needed because the constructor parameter of the same name hides the method. The
    // column order has to match the indexes Codigo and Nome used below.
    Categorias = new TModeloGradeImediata(this->conexao(), d.tabela, QStringLiteral("codigo"),
                                          {{"codigo", "Código", TTipoCelula::Inteiro, false},
                                           {"nome", "Nome", TTipoCelula::Texto, true, d.tamanhoNome, true}},
                                          this);
    Categorias->setObjectName(d.nomeModelo);
    montaGrade(Categorias, {});
    grade->setColumnWidth(Codigo, 80);
    grade->setColumnWidth(Nome, 320);
    // both columns in view
    setMinimumSize(480, 420);
    auto* g = new QGridLayout(this);
    g->addWidget(acoes, 0, 0);
    g->addWidget(grade, 1, 0);
    instalaTeclas();
}

void TJanelaCategorias::showEvent(QShowEvent* e) {
    TJanelaGradeImediata::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window;
    // returning here keeps the position and the loaded rows.
    if (e->spontaneous())
        return;
    receivables::NoCantoDaArea(this);
    ui::guarded([this] { carrega(); });
}

void TJanelaCategorias::carrega() {
    // the database's natural order, as the table holds it
    Categorias->carrega(QStringLiteral("select * from ") + db::identifier(d_.tabela));
    focaUltima();
}

void TJanelaCategorias::incluirClick() {
    const int linha = Categorias->inclui({});
    editaCelula(Categorias->index(linha, Nome));
}

void TJanelaCategorias::excluirClick() {
    const int linha = linhaAtual();
    // Without a key for the current row nothing is asked or deleted.
    const auto codigo = Categorias->chave(linha);
    if (!codigo || !Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    // The database comes first: if the delete throws, the row stays in the grid.
    conexao().exec(QStringLiteral("delete from %1 where codigo = :pCod").arg(db::identifier(d_.tabela)),
                   {{QStringLiteral("pCod"), *codigo}});
    Categorias->retira(linha);
}

void TJanelaCategorias::PesquisarClick() {
    TPesquisaDados p(this);
    preparaPesquisa(p, d_.tabela, QStringLiteral("nome"));
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Código")};
    p.TituloPesquisa = d_.titulo;
    if (!p.Execute())
        return;
    // A result without a code is looked up as -1. When the lookup finds no loaded row, the current
    // one stays selected.
    const int linha =
        Categorias->linhaDaChave(p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo")).value_or(-1));
    if (linha >= 0)
        grade->setCurrentIndex(Categorias->index(linha, Nome));
    grade->setFocus();
}
