/*
 * Builds the page that lists the components of a kit and edits one row at a time. The constructor
 * hands TEditorLinhas the callbacks that list, show, lock, save and delete rows, then lays out the
 * grid, its footer of sums, the editors and the buttons. Three fields carry state between the
 * callbacks: the kit whose rows are listed, the kit of the row being edited and the key of that
 * row. Typed prices go into PrecosKit, which reports changed fields back through AoMudar so that
 * their editors are rewritten.
 */
#include "catalogue/PaginaKitProduto.h"

#include "catalogue/ColunasKitProduto.h"
#include "catalogue/ControlesPagina.h"
#include "catalogue/KitProduto.h"
#include "catalogue/ListasProduto.h"
#include "catalogue/RelatorioKit.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QAction>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

#include <iterator>

using namespace tulvar;
using tulvar::precos::TEditoresPreco;
using namespace kitpagina;

namespace {

// Keys and leaving of the page's editors: the register's own filter knows only the record page's.
class FiltroKit : public QObject {
public:
    // The page is the parent, which ties the filter's lifetime to it.
    explicit FiltroKit(TPaginaKitProduto* pagina) : QObject(pagina), pagina_(pagina) {}

protected:
    // Returns true only for a key refused in the code editor. Focus changes are observed and
    // passed on, because the line edit needs them itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == pagina_->codigo_produto_kit)
            return pagina_->codigo_produto_kitKeyPress(static_cast<QKeyEvent*>(event));
        if (event->type() != QEvent::FocusOut)
            return false;
        // Not when a message box or another window takes the focus for a moment.
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo == Qt::PopupFocusReason || motivo == Qt::ActiveWindowFocusReason)
            return false;
        if (watched == pagina_->codigo_produto_kit) {
            // The flag is set by typing and cleared by setText and by the lookup itself. Leaving
            // an untouched code therefore starts no second lookup, which would replace prices
            // already edited with the component's own.
            if (pagina_->codigo_produto_kit->isModified())
                pagina_->codigo_produto_kitPropertiesEditValueChanged();
        } else if (auto* e = qobject_cast<QLineEdit*>(watched)) {
            // saiPrecoKit compares the editor with the price editors and does nothing for the
            // quantity.
            pagina_->saiPrecoKit(e);
        }
        return false;
    }

private:
    TPaginaKitProduto* pagina_;
};

} // namespace

TPaginaKitProduto::TPaginaKitProduto(QWidget* pagina, TFrmCadastroProdutos& janela)
    : QObject(pagina), janela_(janela), pagina_(pagina) {
    TEditorLinhas::Passos passos;
    passos.temDono = [this] { return janela_.CodigoProdutoAtual().has_value(); };
    // Zero stands for no product. confereKitDaPagina compares this value with the product on
    // screen and reloads the rows when they differ.
    passos.abertura = [this] { kitDaPagina_ = janela_.CodigoProdutoAtual().value_or(0); };
    passos.confereDono = [this] { return confereKitDaPagina(); };
    passos.consulta = [this] { return LinhasKit(janela_.Conexao(), janela_.CodigoProdutoAtual()); };
    passos.mostra = [this](int linha) { mostraLinhaKit(linha); };
    passos.trava = [this](bool livre) { trava(livre); };
    // A product must be on screen here, as its code is read without a fallback. Row -1 empties the
    // editors, and the cleared key tells the step after saving that the row is new.
    passos.inclusao = [this] {
        kitEditado_ = *janela_.CodigoProdutoAtual();
        pkKitEditado_.reset();
        mostraLinhaKit(-1);
        codigo_produto_kit->setFocus();
    };
    passos.alteracao = [this] {
        const int l = editor->linhaAtual();
        pkKitEditado_ = editor->chaveAtual();
        // The row's own kit code comes first; the listed kit is used only when the row gives none.
        // grava() writes to this kit, not to whichever product is on screen by then.
        kitEditado_ = CampoInteiro(ProdutosKit, l, "codigo_produto").value_or(kitDaPagina_);
        codigo_produto_kit->setFocus();
    };
    passos.grava = [this](std::optional<qint64> pk) { return grava(pk); };
    passos.gravado = [this] {
        // The rows are read again, so an earlier row number no longer counts and an altered row
        // has to be found by its key.
        carregaKit();
        // The saved row becomes current: the altered one, or the newest of the kit.
        int linhaGravada = ProdutosKit->rowCount() - 1;
        // Without a key the loop ends at once and the last row stays chosen: index 3 of four rows.
        // An empty list leaves -1, and no row is selected.
        for (int r = 0; pkKitEditado_ && r < ProdutosKit->rowCount(); ++r)
            if (CampoInteiro(ProdutosKit, r, "pk") == pkKitEditado_)
                linhaGravada = r;
        if (linhaGravada >= 0)
            GridKit->setCurrentIndex(ProdutosKit->index(linhaGravada, 0));
        janela_.MostraPrecoKitNoCadastro(kitEditado_);
    };
    passos.exclui = [this](qint64 pk) {
        ExcluiComponenteKit(janela_.Conexao(), pk);
        return true;
    };
    // Saving redoes the sums through carregaKit; a deletion needs this call of its own.
    passos.excluido = [this] { atualizaRodapeKit(); };
    TEditorLinhas::Desenho desenho{
        "GridKit", "ProdutosKit", {}, {"incluir7", "excluir7", "alterar7", "salvar7", "abandonar7"}};
    // The footer is filled from the same table by position, so column c must mean the same field
    // in both.
    for (const ColunaKit& c : kColunas)
        desenho.colunas.append({QString::fromLatin1(c.campo), QString::fromUtf16(c.titulo)});
    desenho.alturaBotoes = 0;
    desenho.esticaBotoes = true;
    desenho.janela = &janela_;
    editor = new TEditorLinhas(pagina, desenho, std::move(passos));
    ProdutosKit = editor->modelo;
    GridKit = editor->grade;
    GridKit->verticalHeader()->setVisible(false);
    GridKit->horizontalHeader()->setStretchLastSection(false);
    GridKit->horizontalHeader()->setDefaultSectionSize(84);
    GridKit->setColumnWidth(0, 60);
    GridKit->setColumnWidth(1, 190);
    editor->copiaBotoes(incluir7, excluir7, alterar7, salvar7, abandonar7);

    // The footer is a one-row grid that keeps the widths and the scrolling of the grid above.
    auto* somas = new QStandardItemModel(1, int(std::size(kColunas)), this);
    somas->setObjectName(QStringLiteral("SomasKit"));
    RodapeKit = new QTableView;
    RodapeKit->setObjectName(QStringLiteral("RodapeKit"));
    RodapeKit->setModel(somas);
    RodapeKit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RodapeKit->setSelectionMode(QAbstractItemView::NoSelection);
    RodapeKit->setFocusPolicy(Qt::NoFocus);
    RodapeKit->horizontalHeader()->setVisible(false);
    RodapeKit->verticalHeader()->setVisible(false);
    RodapeKit->verticalHeader()->setDefaultSectionSize(20);
    RodapeKit->horizontalHeader()->setDefaultSectionSize(84);
    RodapeKit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RodapeKit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RodapeKit->setFixedHeight(24);
    // Only later changes of width arrive here. The widths set above, before this connection, are
    // copied by carregaKit when it loads the rows.
    ui::connectGuarded(GridKit->horizontalHeader(), &QHeaderView::sectionResized, RodapeKit,
                       [this](int coluna, int, int largura) { RodapeKit->setColumnWidth(coluna, largura); });
    // Hiding the footer's scroll bar does not disable it: it still moves the columns when its
    // value is set.
    ui::connectGuarded(GridKit->horizontalScrollBar(), &QScrollBar::valueChanged,
                       RodapeKit->horizontalScrollBar(), &QScrollBar::setValue);

    // The page must already have a grid layout. Its rows hold, from the top, the grid, the footer,
    // the labels, the editors and the buttons.
    auto* g = static_cast<QGridLayout*>(pagina->layout());
    int coluna = 0;
    // This comes first because it advances coluna to the full number of columns, which the grid,
    // the footer and the buttons then span.
    montaEditores(g, coluna);
    g->addWidget(GridKit, 0, 0, 1, coluna);
    g->addWidget(RodapeKit, 1, 0, 1, coluna);
    g->setRowStretch(0, 1);
    Imprimir = new QPushButton(QStringLiteral("Imprimir"));
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Imprimir->setToolTip(QStringLiteral("Imprimir"));
    editor->painelBotoes->addWidget(Imprimir);
    g->addLayout(editor->painelBotoes, 4, 0, 1, coluna);
    ui::connectGuarded(Imprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });

    PesquisaDadosProdutos = new TPesquisaDados(&janela_);
    PesquisaDadosProdutos->setObjectName(QStringLiteral("PesquisaDadosProdutos"));
    PesquisaDadosProdutos->TituloPesquisa = QStringLiteral("Pesquisa De Produtos");
    PesquisaDadosProdutos->TabelaPesquisa.Nome = QStringLiteral("produtos");
    PesquisaDadosProdutos->TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    PesquisaDadosProdutos->TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    // codigo_produto_kitPropertiesButtonClick reads both columns from the result by name, so
    // neither can be dropped here.
    PesquisaDadosProdutos->TabelaPesquisa.SelectColunas = {QStringLiteral("codigo, nome")};
    PesquisaDadosProdutos->GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Nome")};
    PesquisaDadosProdutos->GridPesquisa.NumeroColunas = 2;
    PesquisaDadosProdutos->TipoPesquisa = pdSimples;

    // trava() touches the editors and salvar7, so it can run only after montaEditores and
    // copiaBotoes.
    trava(false);
    atualizaRodapeKit();
}

// Creates the editors in rows 2 and 3 from the given column on, and leaves coluna just past the
// last one.
void TPaginaKitProduto::montaEditores(QGridLayout* g, int& coluna) {
    auto* filtro = new FiltroKit(this);
    const auto editorDe = [&](const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(nome));
        e->installEventFilter(filtro);
        return e;
    };
    codigo_produto_kit = editorDe("codigo_produto_kit");
    // The largest qint64, 9223372036854775807, has 19 digits. A 19-digit code above it still fits
    // the editor, but its conversion fails and the lookup reports it as not found.
    codigo_produto_kit->setMaxLength(19);
    QAction* botao = codigo_produto_kit->addAction(
        pagina_->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    botao->setObjectName(QStringLiteral("codigo_produto_kitBotao"));
    botao->setToolTip(QStringLiteral("Pesquisar"));
    ui::connectGuarded(botao, &QAction::triggered, this,
                       [this] { codigo_produto_kitPropertiesButtonClick(); });
    nome_produto_kit = editorDe("nome_produto_kit");
    nome_produto_kit->setEnabled(false);
    qtd_kit = editorDe("qtd_kit");
    qtd_kit->setAlignment(Qt::AlignRight);
    InstalaFiltroDecimal(qtd_kit);

    // Puts the label above its editor and moves on by the span: the code takes column 0, the name
    // 1 and 2, the quantity 3, and the first price lands in 4.
    const auto poe = [&](const QString& legenda, QWidget* w, int span = 1) {
        g->addWidget(Rotulo(legenda, w), 2, coluna, 1, span);
        g->addWidget(w, 3, coluna, 1, span);
        coluna += span;
    };
    poe(QStringLiteral("Codigo"), codigo_produto_kit);
    poe(QStringLiteral("Produto"), nome_produto_kit, 2);
    poe(QStringLiteral("QTD"), qtd_kit);
    for (const EditorPrecoKit& p : kEditoresPreco) {
        QLineEdit* e = editorDe(p.nome);
        e->setAlignment(Qt::AlignRight);
        InstalaFiltroDecimal(e);
        poe(QString::fromUtf16(p.legenda), e);
        const TEditoresPreco::Campo c = p.campo;
        // textEdited fires for the user's typing but not for setText, so prices rewritten by
        // mostraPrecoKit do not come back here as input.
        ui::connectGuarded(e, &QLineEdit::textEdited, this, [this, c](const QString& t) {
            // While this is set, mostraPrecoKit skips the field. Otherwise a typed 1 would be
            // replaced at once by its two-decimal form. It is cleared afterwards so that leaving
            // the field can format it.
            digitandoKit_ = c;
            PrecosKit.Digita(c, parseScreenDecimal(t));
            digitandoKit_.reset();
        });
    }
    // The editors are found by object name among the page's children. They become its children
    // when they are added to its layout, so this has to follow the loop.
    cxDBCurrencyEdit2 = editorPrecoKit(TEditoresPreco::Custo);
    cxDBCurrencyEdit3 = editorPrecoKit(TEditoresPreco::Ml);
    cxDBCurrencyEdit4 = editorPrecoKit(TEditoresPreco::PrecoVista);
    cxDBCurrencyEdit5 = editorPrecoKit(TEditoresPreco::Juros);
    cxDBCurrencyEdit6 = editorPrecoKit(TEditoresPreco::PrecoPrazo);
    PrecosKit.AoMudar = [this](TEditoresPreco::Campo c) { mostraPrecoKit(c); };
}

// Returns null when no editor is listed for the field; mostraPrecoKit tests for that.
QLineEdit* TPaginaKitProduto::editorPrecoKit(TEditoresPreco::Campo c) const {
    for (const EditorPrecoKit& p : kEditoresPreco)
        if (p.campo == c)
            return pagina_->findChild<QLineEdit*>(QString::fromLatin1(p.nome));
    return nullptr;
}
