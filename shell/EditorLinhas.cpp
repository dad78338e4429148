/*
 * Runs the cycle of a list whose rows are edited one at a time: browse, insert or alter, then save
 * or abandon, calling the page's steps at fixed points. Every change of state goes through passaA,
 * which sets the buttons, the grid and the page's editors together. Rows are read by reabre, which
 * moves the cursor silently, so the methods here that call it show the row themselves through
 * mostra afterwards. Database errors raised while saving or deleting are caught here and told to
 * the user.
 */
#include "shell/EditorLinhas.h"

#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

using namespace tulvar;

TEditorLinhas::TEditorLinhas(QWidget* pagina, const Desenho& desenho, Passos passos, Textos textos)
    : QObject(pagina), pagina_(pagina), desenho_(desenho), passos_(std::move(passos)),
      textos_(std::move(textos)) {
    // This layout and the grid are created without a parent; they get an owner when the page
    // places them.
    painelBotoes = new QHBoxLayout;
    botoes = CriaBotoesCadastro(painelBotoes, desenho.botoes[0], desenho.botoes[1], desenho.botoes[2],
                                desenho.botoes[3], desenho.botoes[4], desenho.alturaBotoes);
    if (desenho.esticaBotoes)
        painelBotoes->addStretch(1);
    // Hiding alone would not do: F4 checks whether the button is enabled. passaA applies the same
    // rule at each change of state.
    if (desenho.semAlteracao) {
        botoes.alterar->setVisible(false);
        botoes.alterar->setEnabled(false);
    }
    ui::connectGuarded(botoes.incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(botoes.excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    ui::connectGuarded(botoes.alterar, &QPushButton::clicked, this, [this] { alterarClick(); });
    ui::connectGuarded(botoes.salvar, &QPushButton::clicked, this, [this] { salvarClick(); });
    ui::connectGuarded(botoes.abandonar, &QPushButton::clicked, this, [this] { abandonarClick(); });

    modelo = desenho.modelo ? desenho.modelo : new ui::ResultModel(pagina);
    modelo->setObjectName(QString::fromLatin1(desenho.nomeModelo));
    modelo->setColumns(desenho.colunas);
    grade = new QTableView;
    grade->setObjectName(QString::fromLatin1(desenho.grade));
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->setVisible(true); // the row indicator
    grade->verticalHeader()->setDefaultSectionSize(desenho.alturaLinha);
    grade->horizontalHeader()->setStretchLastSection(true);
    // Connected after setModel, which gives the grid a new selection model; a connection made
    // earlier would stay with the old one. Cursor moves during an edit are ignored, because mostra
    // would replace what is being typed.
    ui::connectGuarded(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (editando())
            return;
        passos_.mostra(linhaAtual());
        if (passos_.linhaEscolhida)
            passos_.linhaEscolhida();
    });
    ui::connectGuarded(grade, &QTableView::doubleClicked, this, [this] {
        if (passos_.duploClique)
            passos_.duploClique();
    });
}

TEditorLinhas::TEditorLinhas(QWidget* pagina, const Desenho& desenho, Passos passos)
    : TEditorLinhas(pagina, desenho, std::move(passos), Textos()) {}

int TEditorLinhas::linhaAtual() const {
    const QModelIndex i = grade->currentIndex();
    return i.isValid() ? i.row() : -1;
}

std::optional<qint64> TEditorLinhas::chaveAtual() const {
    const int l = linhaAtual();
    const int f = modelo->fieldIndex(desenho_.campoChave);
    // There is no key without a current row, or when the rows lack the key column. Alterar and
    // Excluir both take that as nothing selected.
    if (l < 0 || l >= modelo->rowCount() || f < 0)
        return std::nullopt;
    return modelo->integer(l, f);
}

void TEditorLinhas::passaA(Estado e) {
    estado_ = e;
    const bool navegando = e == Estado::Navegando;
    for (QPushButton* b : {botoes.incluir, botoes.excluir})
        b->setEnabled(navegando && !somenteLeitura_);
    botoes.alterar->setEnabled(navegando && !somenteLeitura_ && !desenho_.semAlteracao);
    // The read-only flag does not count for these two, so an edit already open can still be saved
    // or abandoned.
    for (QPushButton* b : {botoes.salvar, botoes.abandonar})
        b->setEnabled(!navegando);
    if (desenho_.travaGrade)
        grade->setEnabled(navegando);
    // True lets the editors take typing, the reverse of the value given to the grid.
    passos_.trava(!navegando);
}

void TEditorLinhas::somenteLeitura(bool s) {
    somenteLeitura_ = s;
    passaA(estado_);
}

void TEditorLinhas::abre() {
    // Rows are read anew each time the page is shown: an add or alteration left unfinished on
    // another page is dropped with them, and the buttons go back to browsing.
    if (editando())
        passaA(Estado::Navegando);
    ui::guarded([&] {
        if (passos_.abertura)
            passos_.abertura();
        // The cursor's row is taken before reabre replaces the rows. Without an owner the grid is
        // emptied, so that no rows of an earlier record stay listed; a page that gives no temDono
        // counts as having one.
        if (!passos_.temDono || passos_.temDono())
            reabre(std::nullopt, desenho_.mantemLinha ? linhaAtual() : 0);
        else
            modelo->clear();
    });
    // Needed even when no edit was open: the constructor never calls passaA, so a first showing
    // gets its button states here.
    passaA(Estado::Navegando);
    passos_.mostra(linhaAtual());
}

void TEditorLinhas::reabre(std::optional<qint64> chave, int linha) {
    modelo->setResult(passos_.consulta());
    const int f = modelo->fieldIndex(desenho_.campoChave);
    int escolhida = -1;
    if (chave && f >= 0)
        for (int r = 0; r < modelo->rowCount() && escolhida < 0; ++r)
            if (modelo->integer(r, f) == chave)
                escolhida = r;
    // With the last of five rows deleted, linha 4 is bounded to 3; a linha of -1 becomes 0. With
    // no rows left escolhida stays -1 and the cursor is cleared.
    if (escolhida < 0 && modelo->rowCount() > 0)
        escolhida = qBound(0, linha, modelo->rowCount() - 1);
    // Keeps the currentRowChanged handler from running here, so mostra and linhaEscolhida are not
    // called for a move the user did not make.
    QSignalBlocker b(grade->selectionModel());
    if (escolhida >= 0) {
        grade->setCurrentIndex(modelo->index(escolhida, 0));
        grade->scrollTo(grade->currentIndex());
    } else {
        grade->setCurrentIndex(QModelIndex());
    }
}

void TEditorLinhas::incluirClick() {
    if (editando())
        return;
    // The answer is not used: a new row depends on none of the rows listed, so Incluir goes on
    // even when they were read again.
    if (passos_.confereDono)
        passos_.confereDono();
    if (passos_.temDono && !passos_.temDono())
        return;
    passaA(Estado::Inserindo);
    DicasInclusao(botoes.salvar, botoes.abandonar);
    if (passos_.inclusao)
        passos_.inclusao();
}

void TEditorLinhas::alterarClick() {
    if (editando() || (passos_.confereDono && !passos_.confereDono()))
        return;
    if (!chaveAtual()) {
        Alerta(textos_.semRegistroAlteracao);
        return;
    }
    if (passos_.confereAlteracao && !passos_.confereAlteracao())
        return;
    // Kept apart from the cursor, which can move during the edit when travaGrade is off;
    // salvarClick stores to this key.
    chaveAlterada_ = chaveAtual();
    passaA(Estado::Alterando);
    DicasAlteracao(botoes.salvar, botoes.abandonar);
    if (passos_.alteracao)
        passos_.alteracao();
}

void TEditorLinhas::salvarClick() {
    if (!editando() || (passos_.temDono && !passos_.temDono()))
        return;
    // chaveAlterada_ is not cleared after an alteration, so the state decides: an insertion must
    // pass no key, or it would be stored over the row altered before.
    const std::optional<qint64> alterada = estado_ == Estado::Alterando ? chaveAlterada_ : std::nullopt;
    std::optional<qint64> chave;
    try {
        chave = passos_.grava(alterada);
    } catch (const db::Error& e) {
        // Nothing was stored; the row stays open to be corrected or abandoned.
        FormErro(QStringLiteral("Não Foi Possível Gravar O Registro !\r\n") + e.message(),
                 (desenho_.janela ? desenho_.janela : pagina_->window())->windowTitle());
        return;
    }
    if (!chave)
        return;
    // Only a fallback: reabre looks for the saved key first and uses this position when the query
    // no longer lists that row.
    const int linha = linhaAtual();
    passaA(Estado::Navegando);
    ui::guarded([&] { reabre(chave, linha); });
    passos_.mostra(linhaAtual());
    if (passos_.gravado)
        passos_.gravado();
}

void TEditorLinhas::abandonarClick() {
    if (!editando())
        return;
    // The page's step runs while the state is still editing; mostra then puts the current row's
    // values back in the editors.
    if (passos_.abandono)
        passos_.abandono();
    passaA(Estado::Navegando);
    passos_.mostra(linhaAtual());
}

void TEditorLinhas::excluirClick() {
    if (passos_.confereDono && !passos_.confereDono())
        return;
    // Taken before the deletion, so that the cursor lands on the row that moves up: deleting row 2
    // of 5 selects the former row 3.
    const int linha = linhaAtual();
    const std::optional<qint64> chave = chaveAtual();
    if (!chave) {
        Alerta(textos_.semRegistroExclusao);
        return;
    }
    if (!Pergunta(textos_.confirmaExclusao))
        return;
    try {
        if (!passos_.exclui(*chave))
            return;
        reabre(std::nullopt, linha);
        if (passos_.excluido)
            passos_.excluido();
    } catch (const db::Error& e) {
        if (!textos_.falhaExclusao.isEmpty())
            Alerta(textos_.falhaExclusao);
        else
            FormErro(QStringLiteral("Não Foi Possível Excluir O Registro !\r\n") + e.message(),
                     (desenho_.janela ? desenho_.janela : pagina_->window())->windowTitle());
    }
    passos_.mostra(linhaAtual());
}

bool TEditorLinhas::tecla(QKeyEvent* event) {
    // Shift is not excluded, so Shift+F2 acts as F2.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Each button's own state: a page shown while its tab is off still answers.
    const auto aciona = [this](QPushButton* b, const std::function<void()>& acao) {
        // A disabled button's key does nothing but is still reported as handled: F7 while browsing
        // returns true.
        if (b->isEnabledTo(pagina_))
            acao();
        return true;
    };
    switch (event->key()) {
    case Qt::Key_F2:
        return aciona(botoes.incluir, [this] { incluirClick(); });
    case Qt::Key_F3:
        return aciona(botoes.excluir, [this] { excluirClick(); });
    case Qt::Key_F4:
        return aciona(botoes.alterar, [this] { alterarClick(); });
    case Qt::Key_F7:
        return aciona(botoes.salvar, [this] { salvarClick(); });
    case Qt::Key_F8:
        return aciona(botoes.abandonar, [this] { abandonarClick(); });
    default:
        return false;
    }
}
