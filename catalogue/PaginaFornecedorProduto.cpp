/*
 * Runs the page that ties a product to its suppliers' own codes for it. The constructor gives a
 * TEditorLinhas a set of callbacks, then builds the fields those callbacks fill, lock and read.
 * The editor's five buttons drive the row editing, while the supplier code field has its own path:
 * F6 or its icon opens the lookup, and Enter or leaving the field checks a typed code against the
 * database. Both paths act only while salvar4 is enabled, and the field's modified flag tells
 * typed codes from codes set by the program.
 */
#include "catalogue/PaginaFornecedorProduto.h"

#include "catalogue/ControlesPagina.h"
#include "catalogue/FornecedorProduto.h"
#include "catalogue/ListasProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QAction>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

const QString kDicaF6 = QStringLiteral("Tecle [F6] Para Pesquisar");

// The supplier code's keys and status-bar hint: F6 opens the lookup; entering shows the hint,
// leaving clears it and checks a typed code. A focus that only went to another window for a
// moment (the lookup itself, a message box) is not a leaving.
// A hidden editor (its page left, its window closing) is not checked: nothing of it can be saved
// from there.
class FiltroCodigoFornecedor : public QObject {
public:
    // The filter is a child of the line edit and goes away with it. The status bar belongs to the
    // window and may be destroyed first, so it is held in a QPointer, which then turns null and is
    // tested before each use.
    FiltroCodigoFornecedor(QLineEdit* editor, QStatusBar* barra, std::function<void()> sai)
        : QObject(editor), editor_(editor), barra_(barra), sai_(std::move(sai)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (barra_)
                barra_->showMessage(kDicaF6);
        } else if (event->type() == QEvent::FocusOut) {
            if (barra_)
                barra_->clearMessage();
            const auto motivo = static_cast<QFocusEvent*>(event)->reason();
            // The icon's lookup and message boxes take the focus with ActiveWindowFocusReason, and
            // a context menu takes it with PopupFocusReason; the user is still busy with the field
            // in these cases. Tab or a click on another field passes the test and runs the check.
            if (editor_->isVisible() && motivo != Qt::PopupFocusReason &&
                motivo != Qt::ActiveWindowFocusReason)
                sai_();
        }
        // The base class returns false, so the line edit still handles the focus event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* editor_;
    QPointer<QStatusBar> barra_;
    std::function<void()> sai_;
};

} // namespace

TPaginaFornecedorProduto::TPaginaFornecedorProduto(QWidget* pagina, TFrmCadastroProdutos& janela)
    : QObject(pagina), janela_(janela) {
    // The callbacks read the field pointers when they run, not when they are stored. The fields
    // are still null here and are created further down, so none of the callbacks that touch them
    // may run before that.
    TEditorLinhas::Passos passos;
    passos.temDono = [this] { return janela_.CodigoProdutoAtual().has_value(); };
    passos.consulta = [this] { return LinhasFornecedores(janela_.Conexao(), janela_.CodigoProdutoAtual()); };
    passos.mostra = [this](int linha) { mostra(linha); };
    // The supplier's name is left out because it is never typed: it stays disabled and is filled
    // from the row, the lookup or the check.
    passos.trava = [this](bool livre) {
        CODIGO_FORNECEDOR2->setReadOnly(!livre);
        CODIGO_PRODUTO_FORNECEDOR->setReadOnly(!livre);
    };
    passos.inclusao = [this] {
        CODIGO_FORNECEDOR2->clear();
        NOME_FORNECEDOR2->clear();
        CODIGO_PRODUTO_FORNECEDOR->clear();
        CODIGO_FORNECEDOR2->setFocus();
    };
    passos.alteracao = [this] { CODIGO_FORNECEDOR2->setFocus(); };
    passos.grava = [this](std::optional<qint64> pk) { return grava(pk); };
    // An exception from the deletion leaves before the return, so true is reported only once the
    // call has come back normally.
    passos.exclui = [this](qint64 pk) {
        ExcluiFornecedorProduto(janela_.Conexao(), pk);
        return true;
    };
    passos.duploClique = [this] { janela_.MostraPaginaCadastro(); };
    TEditorLinhas::Desenho desenho{
        "GridProdutoFornecedor",
        "TabelaProdutoFornecedor",
        {{QStringLiteral("codigo_fornecedor"), QStringLiteral("Codigo")},
         {QStringLiteral("nome_fornecedor"), QStringLiteral("Fornecedor")},
         {QStringLiteral("codigo_produto_fornecedor"), QStringLiteral("Codigo Produto Fornecedor")}},
        {"incluir4", "excluir4", "alterar4", "salvar4", "abandonar4"}};
    desenho.janela = &janela_;
    editor = new TEditorLinhas(pagina, desenho, std::move(passos));
    TabelaProdutoFornecedor = editor->modelo;
    GridProdutoFornecedor = editor->grade;
    // The handlers below use salvar4 as their sign that a row is being edited, so these pointers
    // must be filled before any of them can run.
    editor->copiaBotoes(incluir4, excluir4, alterar4, salvar4, abandonar4);

    // The page must already have a QVBoxLayout installed; the cast does not check it.
    auto* lp = static_cast<QVBoxLayout*>(pagina->layout());
    lp->addLayout(editor->painelBotoes);
    auto* vinculo = new QGroupBox(QStringLiteral("Vincular o Produto ao Fornecedor"));
    auto* gv = new QGridLayout(vinculo);
    gv->setVerticalSpacing(1);
    CODIGO_FORNECEDOR2 = CriaTexto("CODIGO_FORNECEDOR2", 9);
    CODIGO_FORNECEDOR2->setMaximumWidth(120);
    InstalaSomenteNumeros(CODIGO_FORNECEDOR2);
    QAction* botao = CODIGO_FORNECEDOR2->addAction(
        pagina->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    botao->setObjectName(QStringLiteral("CODIGO_FORNECEDOR2Botao"));
    botao->setToolTip(QStringLiteral("Pesquisar"));
    botao->setShortcut(QKeySequence(Qt::Key_F6));
    // With the widget context, F6 works only while the supplier code has the focus, leaving the
    // key free elsewhere in the window.
    botao->setShortcutContext(Qt::WidgetShortcut);
    ui::connectGuarded(botao, &QAction::triggered, this,
                       [this] { CODIGO_FORNECEDOR2PropertiesButtonClick(); });
    ui::connectGuarded(CODIGO_FORNECEDOR2, &QLineEdit::returnPressed, this,
                       [this] { CODIGO_FORNECEDOR2PropertiesEditValueChanged(); });
    // StatusBar1 is read once, here, so the window must have created it before this page; with a
    // null pointer the filter merely shows no hint.
    CODIGO_FORNECEDOR2->installEventFilter(new FiltroCodigoFornecedor(
        CODIGO_FORNECEDOR2, janela_.StatusBar1, [this] { CODIGO_FORNECEDOR2PropertiesEditValueChanged(); }));
    NOME_FORNECEDOR2 = CriaTexto("NOME_FORNECEDOR2", 60);
    NOME_FORNECEDOR2->setEnabled(false);
    CODIGO_PRODUTO_FORNECEDOR = CriaTexto("CODIGO_PRODUTO_FORNECEDOR", 25);
    PoeControle(gv, 0, 0, QStringLiteral("Código"), CODIGO_FORNECEDOR2);
    PoeControle(gv, 0, 1, QStringLiteral("Fornecedor"), NOME_FORNECEDOR2);
    PoeControle(gv, 0, 2, QStringLiteral("Código deste Produto no Fornecedor"), CODIGO_PRODUTO_FORNECEDOR);
    gv->setColumnStretch(1, 1);
    lp->addWidget(vinculo);
    lp->addWidget(GridProdutoFornecedor, 1);
    // Both fields start locked, and the editor's trava step opens them when editing begins.
    CODIGO_FORNECEDOR2->setReadOnly(true);
    CODIGO_PRODUTO_FORNECEDOR->setReadOnly(true);
}

void TPaginaFornecedorProduto::mostra(int l) {
    CODIGO_FORNECEDOR2->setText(CampoTexto(TabelaProdutoFornecedor, l, "codigo_fornecedor"));
    // A code loaded from the list does not count as typed, so leaving the field untouched causes
    // no search.
    CODIGO_FORNECEDOR2->setModified(false);
    NOME_FORNECEDOR2->setText(CampoTexto(TabelaProdutoFornecedor, l, "nome_fornecedor"));
    // Shows the beginning of a name longer than the field instead of its end.
    NOME_FORNECEDOR2->setCursorPosition(0);
    CODIGO_PRODUTO_FORNECEDOR->setText(CampoTexto(TabelaProdutoFornecedor, l, "codigo_produto_fornecedor"));
    CODIGO_PRODUTO_FORNECEDOR->setCursorPosition(0);
}

// Needs a current product, the condition temDono reports to the editor. An empty pk travels on in
// the record as the mark of a new row.
std::optional<qint64> TPaginaFornecedorProduto::grava(std::optional<qint64> pk) {
    TFornecedorProduto f;
    f.pk = pk;
    f.codigo_produto = *janela_.CodigoProdutoAtual();
    bool ok = false;
    const qint64 fornecedor = CODIGO_FORNECEDOR2->text().trimmed().toLongLong(&ok);
    // Blank or non-numeric text leaves codigo_fornecedor as the record was created, while " 45 "
    // is trimmed and stored as 45.
    if (ok)
        f.codigo_fornecedor = fornecedor;
    f.nome_fornecedor = NOME_FORNECEDOR2->text();
    f.codigo_produto_fornecedor = CODIGO_PRODUTO_FORNECEDOR->text();
    return GravaFornecedorProduto(janela_.Conexao(), f);
}

void TPaginaFornecedorProduto::CODIGO_FORNECEDOR2PropertiesButtonClick() {
    if (!salvar4->isEnabled())
        return;
    QString codigo, nome;
    // Keeps the check below from running on a half-typed code while the lookup is open.
    pesquisando_ = true;
    const bool escolheu = janela_.PesquisaFornecedor(codigo, nome);
    pesquisando_ = false;
    if (!escolheu)
        return;
    CODIGO_FORNECEDOR2->setText(codigo);
    CODIGO_FORNECEDOR2->setModified(false);
    NOME_FORNECEDOR2->setText(nome);
    NOME_FORNECEDOR2->setCursorPosition(0);
}

// Runs on Enter and on leaving the field, and does nothing unless a row is being edited and the
// user typed since the last check.
void TPaginaFornecedorProduto::CODIGO_FORNECEDOR2PropertiesEditValueChanged() {
    if (pesquisando_ || !salvar4->isEnabled() || !CODIGO_FORNECEDOR2->isModified())
        return;
    // Cleared before the search so that one typed code is checked once: typing 17 and pressing
    // Enter looks it up, and the Tab that follows finds the flag off and returns at the top.
    CODIGO_FORNECEDOR2->setModified(false);
    const QString texto = CODIGO_FORNECEDOR2->text().trimmed();
    if (texto.isEmpty()) {
        CODIGO_FORNECEDOR2->clear();
        NOME_FORNECEDOR2->clear();
        return;
    }
    std::optional<QString> nome;
    if (!ui::guarded([&] { nome = NomeFornecedor(janela_.Conexao(), texto.toLongLong()); }))
        return;
    if (nome) {
        NOME_FORNECEDOR2->setText(*nome);
        NOME_FORNECEDOR2->setCursorPosition(0);
        return;
    }
    // An unknown code is removed together with the old name before the message appears, so the two
    // fields never show a mismatched pair, and the focus then returns for another try.
    CODIGO_FORNECEDOR2->clear();
    NOME_FORNECEDOR2->clear();
    Alerta(QStringLiteral("Código Não Encontrado !"));
    CODIGO_FORNECEDOR2->setFocus();
}
