/*
 * Joins a line of input widgets, a list of rows and the child-row editor into one dialog. The
 * derived class supplies the query, the deletion, `grava` and `limpa`; `monta` wraps them as the
 * steps that TEditorLinhas calls. Keys reach the editor through `tecla`.
 */
#include "stock/DialogoLinhasItem.h"

#include "catalogue/ControlesPagina.h"
#include "shell/EditorLinhas.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

// The connection is kept by reference and must outlive the dialog. No widget is made here: the
// derived class calls `monta` once its inputs exist.
TDialogoLinhasItem::TDialogoLinhasItem(QWidget* parent, db::Connection& conexao, qint64 numero,
                                       qint64 produto)
    : TDialogoEntrada(parent), conexao_(conexao), numero_(numero), produto_(produto) {}

QTableView* TDialogoLinhasItem::monta(const Lista& lista, QList<QWidget*> entradas, QLayout* linha,
                                      bool somenteLeitura) {
    // The steps are kept beyond this call, so they hold copies of `entradas` and of the deletion,
    // never references to the arguments.
    TEditorLinhas::Passos passos;
    passos.consulta = lista.consulta;
    passos.mostra = [](int) {}; // the input line is for the new row only
    passos.trava = [entradas](bool livre) {
        for (QWidget* w : entradas)
            w->setEnabled(livre);
    };
    passos.inclusao = [this, entradas] {
        limpa();
        // `entradas` must hold at least one widget.
        entradas.first()->setFocus();
    };
    passos.grava = [this](std::optional<qint64>) { return grava(); };
    passos.abandono = [this] { limpa(); };
    // A deletion that returns counts as done; it can report failure only by throwing.
    passos.exclui = [exclui = lista.exclui](qint64 pk) {
        exclui(pk);
        return true;
    };
    TEditorLinhas::Desenho desenho{
        lista.grade, lista.modelo, lista.colunas, {"incluir", "excluir", "alterar", "salvar", "abandonar"}};
    desenho.esticaBotoes = true;
    desenho.alturaLinha = 22;
    desenho.semAlteracao = true;
    desenho.modelo = lista.apresentacao;
    desenho.janela = this;
    editor = new TEditorLinhas(this, desenho, std::move(passos), TextosEstoqueProduto());
    // The editor hands out five buttons; this dialog does not alter rows, so that one stays in a
    // local and is not published.
    QPushButton* alterar = nullptr;
    editor->copiaBotoes(incluir, excluir, alterar, salvar, abandonar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(editor->painelBotoes);
    l->addLayout(linha);
    l->addWidget(editor->grade, 1);
    editor->somenteLeitura(somenteLeitura);
    editor->abre();
    // Calls the derived override, so the inputs it empties must exist before `monta` is called.
    limpa();
    // Opened, the dialog waits on its list of rows.
    editor->grade->setFocus();
    return editor->grade;
}

bool TDialogoLinhasItem::tecla(QKeyEvent* e) {
    // `editor` is null until `monta` has run, so no key may arrive before that.
    return editor->tecla(e);
}
