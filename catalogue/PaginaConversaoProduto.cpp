/*
 * Builds the product page that edits unit conversions and supplies the steps its line editor runs.
 * TEditorLinhas gets the grid's layout and a set of callbacks; these load rows through
 * LinhasConversoes, show or lock the editors, and check, save or delete a row. The window supplies
 * the connection and the current product. The selling unit is not typed here: it comes from the
 * product's own unit. operacao_ keeps the operation as loaded, for rows where neither button is
 * chosen.
 */
#include "catalogue/PaginaConversaoProduto.h"

#include "catalogue/ControlesPagina.h"
#include "catalogue/ConversaoUnProduto.h"
#include "catalogue/ListasProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

// The page owns this object through Qt's parent link. The callbacks capture this and use janela_,
// so the window must still exist whenever one of them runs.
TPaginaConversaoProduto::TPaginaConversaoProduto(QWidget* pagina, TFrmCadastroProdutos& janela)
    : QObject(pagina), janela_(janela) {
    // The lambdas read the member pointers when they run, not now. Most of those widgets are
    // created further down, after the TEditorLinhas, so the steps that use them must not run
    // before this constructor ends.
    TEditorLinhas::Passos passos;
    passos.temDono = [this] { return janela_.CodigoProdutoAtual().has_value(); };
    passos.abertura = [this] {
        const db::Result unidades = ListaUnidades(janela_.Conexao());
        for (QComboBox* cb : {UN_COMPRA, UN_VENDA})
            PreencheLista(cb, unidades, QStringLiteral("un"), QStringLiteral("un"));
    };
    passos.consulta = [this] { return LinhasConversoes(janela_.Conexao(), janela_.CodigoProdutoAtual()); };
    passos.mostra = [this](int linha) { mostra(linha); };
    passos.trava = [this](bool livre) { trava(livre); };
    passos.inclusao = [this] { inclusao(); };
    passos.alteracao = [this] {
        // The selling unit follows the product's unit as it is now.
        EscolheValor(UN_VENDA, unidadeDoProduto());
    };
    passos.grava = [this](std::optional<qint64> chave) { return grava(chave); };
    passos.exclui = [this](qint64 chave) {
        ExcluiConversaoUn(janela_.Conexao(), chave);
        return true;
    };
    // The designer-style names come first, then each column with its heading, then the five button
    // names. The buttons are in the same order as the pointers passed to copiaBotoes below.
    TEditorLinhas::Desenho desenho{"GridUnidades",
                                   "TabelaUnidades",
                                   {{QStringLiteral("un_entrada"), QStringLiteral("Compra EM")},
                                    {QStringLiteral("qtd_entrada"), QStringLiteral("QTD")},
                                    {QStringLiteral("un"), QStringLiteral("VENDE EM")},
                                    {QStringLiteral("qtd"), QStringLiteral("QTD")},
                                    {QStringLiteral("operacao"), QStringLiteral("OPERACAO")}},
                                   {"incluir5", "excluir5", "alterar5", "salvar5", "abandonar5"}};
    // The value of this column is the key that grava and exclui receive, so the row query has to
    // return it.
    desenho.campoChave = QStringLiteral("chave");
    desenho.janela = &janela_;
    editor = new TEditorLinhas(pagina, desenho, std::move(passos));
    TabelaUnidades = editor->modelo;
    GridUnidades = editor->grade;
    editor->copiaBotoes(incluir5, excluir5, alterar5, salvar5, abandonar5);

    // The page must already have a QVBoxLayout; the cast does not check it.
    auto* lp = static_cast<QVBoxLayout*>(pagina->layout());
    lp->addLayout(editor->painelBotoes);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(1);
    UN_COMPRA = CriaLista("UN_COMPRA");
    QTD_UN_COMPRA = CriaQuantia("QTD_UN_COMPRA");
    UN_VENDA = CriaLista("UN_VENDA");
    // Disabled for good: trava leaves this list out, so unlocking the row does not open it.
    UN_VENDA->setEnabled(false);
    QTD_UN_VENDA = CriaQuantia("QTD_UN_VENDA");
    PoeControle(g, 0, 0, QStringLiteral("COMPRO EM"), UN_COMPRA);
    PoeControle(g, 0, 1, QStringLiteral("QTD"), QTD_UN_COMPRA);
    PoeControle(g, 0, 2, QStringLiteral("VENDO EM"), UN_VENDA);
    PoeControle(g, 0, 3, QStringLiteral("QTD"), QTD_UN_VENDA);
    OPERACAO = new QGroupBox(QStringLiteral("Operação"));
    OPERACAO->setObjectName(QStringLiteral("OPERACAO"));
    auto* h = new QHBoxLayout(OPERACAO);
    OPERACAO_MULTIPLICACAO = new QRadioButton(QStringLiteral("Multiplicação"));
    OPERACAO_MULTIPLICACAO->setObjectName(QStringLiteral("OPERACAO_MULTIPLICACAO"));
    OPERACAO_DIVISAO = new QRadioButton(QStringLiteral("Divisão"));
    OPERACAO_DIVISAO->setObjectName(QStringLiteral("OPERACAO_DIVISAO"));
    h->addWidget(OPERACAO_MULTIPLICACAO);
    h->addWidget(OPERACAO_DIVISAO);
    g->addWidget(OPERACAO, 0, 4, 2, 1);
    // The empty sixth column takes the spare width, which keeps the editors together on the left.
    g->setColumnStretch(5, 1);
    lp->addLayout(g);
    lp->addWidget(GridUnidades, 1);
    // The page starts locked. This has to follow the creation of the editors, since trava uses
    // their pointers directly.
    trava(false);
}

QString TPaginaConversaoProduto::unidadeDoProduto() const {
    return janela_.ProdutoAtual().value(QStringLiteral("un")).toString().trimmed();
}

void TPaginaConversaoProduto::mostra(int l) {
    EscolheValor(UN_COMPRA, CampoTexto(TabelaUnidades, l, "un_entrada").trimmed());
    MostraQuantia(QTD_UN_COMPRA, CampoQuantia(TabelaUnidades, l, "qtd_entrada"));
    EscolheValor(UN_VENDA, CampoTexto(TabelaUnidades, l, "un").trimmed());
    MostraQuantia(QTD_UN_VENDA, CampoQuantia(TabelaUnidades, l, "qtd"));
    // The text is kept untrimmed and even when it is neither "*" nor "/", so that grava can write
    // it back unchanged.
    operacao_ = CampoTexto(TabelaUnidades, l, "operacao");
    // Neither choice for a row without an operation.
    for (QRadioButton* r : {OPERACAO_MULTIPLICACAO, OPERACAO_DIVISAO}) {
        // A checked radio button in an exclusive group cannot be unchecked, so exclusivity is off
        // for a moment. Without this, the previous row's operation would stay selected.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    if (operacao_.trimmed() == QLatin1String("*"))
        OPERACAO_MULTIPLICACAO->setChecked(true);
    else if (operacao_.trimmed() == QLatin1String("/"))
        OPERACAO_DIVISAO->setChecked(true);
}

// Quantities become read-only, not disabled, so their text can still be selected and copied while
// the row is locked.
void TPaginaConversaoProduto::trava(bool livre) {
    UN_COMPRA->setEnabled(livre);
    QTD_UN_COMPRA->setReadOnly(!livre);
    QTD_UN_VENDA->setReadOnly(!livre);
    OPERACAO->setEnabled(livre);
}

// Needs a current product, because the optional is dereferenced without a test; temDono is the
// step that reports whether there is one. Any operation other than "/" selects multiplication.
void TPaginaConversaoProduto::inclusao() {
    const TConversaoUn nova = NovaConversaoUn(*janela_.CodigoProdutoAtual(), unidadeDoProduto());
    EscolheValor(UN_COMPRA, nova.un_entrada);
    MostraQuantia(QTD_UN_COMPRA, nova.qtd_entrada);
    EscolheValor(UN_VENDA, nova.un);
    MostraQuantia(QTD_UN_VENDA, nova.qtd);
    operacao_ = nova.operacao;
    (nova.operacao == QLatin1String("/") ? OPERACAO_DIVISAO : OPERACAO_MULTIPLICACAO)->setChecked(true);
    UN_COMPRA->setFocus();
}

// Returns the key that GravaConversaoUn gives, or nothing when the check refuses. chave is empty
// for a new row. A current product is required here too.
std::optional<qint64> TPaginaConversaoProduto::grava(std::optional<qint64> chave) {
    // The unit is taken from the list on screen, which inclusao and the alteracao step have
    // already set to the product's unit.
    TConversaoUn c = NovaConversaoUn(*janela_.CodigoProdutoAtual(), ValorEscolhido(UN_VENDA));
    c.chave = chave;
    c.un_entrada = ValorEscolhido(UN_COMPRA);
    c.qtd_entrada = LeQuantia(QTD_UN_COMPRA);
    c.qtd = LeQuantia(QTD_UN_VENDA);
    // A chosen button wins. With neither chosen, the text loaded with the row is kept, so a row
    // without an operation does not silently gain one.
    c.operacao = OPERACAO_DIVISAO->isChecked()         ? QStringLiteral("/")
                 : OPERACAO_MULTIPLICACAO->isChecked() ? QStringLiteral("*")
                                                       : operacao_;
    // The check runs on the complete record before any write. After a refusal the focus returns to
    // the purchase unit, whichever field was at fault.
    if (const std::optional<QString> recusa = ChecaConversaoUn(c)) {
        Alerta(*recusa);
        UN_COMPRA->setFocus();
        return std::nullopt;
    }
    return GravaConversaoUn(janela_.Conexao(), c);
}
