// The product's suppliers' codes, unit conversions and price-table rows: three small sets of rows
// of the current product, each with its own grid, editors and five buttons.

#include "catalogue/ConversaoUnProduto.h"

#include "catalogue/FornecedorProduto.h"
#include "catalogue/TabelaPrecoProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"

#include "catalogue/ListasProduto.h"
#include "platform/ui/Guard.h"

#include "platform/core/Format.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

const QString kDicaF6 = QStringLiteral("Tecle [F6] Para Pesquisar");
const QString kSemRegistroAlteracao = QStringLiteral("Nenhum Registro Selecionado Para Alteração !");
const QString kSemRegistroExclusao = QStringLiteral("Nenhum registro selecionado para exclusão!");
const QString kConfirmaExclusao = QStringLiteral("Deseja realmente excluir o registro selecionado?");
// This text and the next end in a line break because the database's own message is appended to
// them.
const QString kFalhaGravacao = QStringLiteral("Não Foi Possível Gravar O Registro !\r\n");
const QString kFalhaExclusao = QStringLiteral("Não Foi Possível Excluir O Registro !\r\n");

// The five buttons of a set ("incluir4" ... "abandonar4"), in a row of their own.
QHBoxLayout* criaBotoes(int n, QPushButton*& incluir, QPushButton*& excluir, QPushButton*& alterar,
                        QPushButton*& salvar, QPushButton*& abandonar) {
    // The row is created without a parent; the layout the caller adds it to takes it over.
    auto* linha = new QHBoxLayout;
    // Builds the object names, so that "incluir" with n = 4 gives "incluir4". The byte arrays are
    // temporaries that live to the end of the statement below, which keeps their constData
    // pointers valid for that call and no longer.
    const auto nome = [n](const char* base) -> QByteArray {
        return QByteArray(base) + QByteArray::number(n);
    };
    const BotoesCadastro b = CriaBotoesCadastro(
        linha, nome("incluir").constData(), nome("excluir").constData(), nome("alterar").constData(),
        nome("salvar").constData(), nome("abandonar").constData(), 32);
    incluir = b.incluir;
    excluir = b.excluir;
    alterar = b.alterar;
    salvar = b.salvar;
    abandonar = b.abandonar;
    return linha;
}

// Flips each button instead of setting a known state, so it has to run exactly once per change
// between browsing and editing. With incluir, excluir and alterar on and the other two off, one
// call gives the reverse; a second call in a row would undo it.
void alternaBotoes(std::initializer_list<QPushButton*> botoes) {
    for (QPushButton* b : botoes)
        b->setEnabled(!b->isEnabled());
}

// A read-only grid over a set's rows, with the row indicator.
QTableView* criaGrade(const char* nome, ui::ResultModel* modelo,
                      const QList<ui::ResultModel::Column>& colunas) {
    modelo->setColumns(colunas);
    auto* g = new QTableView;
    g->setObjectName(QString::fromLatin1(nome));
    // The view does not take ownership of the model; the models passed in are children of the
    // window.
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(true);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QLineEdit* criaTexto(const char* nome, int tamanho) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    return e;
}

// An amount editor: typed with the decimal comma, shown as 1.234,56.
QLineEdit* criaQuantia(const char* nome) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    InstalaFiltroDecimal(e);
    return e;
}

QComboBox* criaLista(const char* nome) {
    auto* cb = new QComboBox;
    cb->setObjectName(QString::fromLatin1(nome));
    cb->setEditable(false);
    return cb;
}

// A control under its caption at (row, column) of a grid of pairs of rows.
void poe(QGridLayout* g, int linha, int coluna, const QString& legenda, QWidget* w, int span = 1) {
    auto* l = new QLabel(legenda);
    l->setBuddy(w);
    // Each logical row takes two layout rows, the caption above its control: linha 1 puts the
    // label in row 2 and the control in row 3.
    g->addWidget(l, linha * 2, coluna, 1, span);
    g->addWidget(w, linha * 2 + 1, coluna, 1, span);
}

void mostraQuantia(QLineEdit* e, const std::optional<Decimal>& d) {
    // Rounds to two places with halves going to the even digit, so 0.125 appears as 0,12 and 0.135
    // as 0,14. A missing value gives an empty editor, not 0,00, and leQuantia reads that back as
    // no value.
    e->setText(d ? formatDecimal(*d, 2, Rounding::HalfEven) : QString());
    // setText leaves the cursor at the end; moving it to the start keeps the beginning of a long
    // text in view.
    e->setCursorPosition(0);
}

// Empty (or a lone sign) is no value.
std::optional<Decimal> leQuantia(const QLineEdit* e) {
    return parseScreenDecimal(e->text());
}

// Chooses the item holding `valor`; a stored value the list does not hold (a unit deleted since)
// is still shown, as an item of its own.
void escolhe(QComboBox* cb, const QString& valor) {
    // An empty value means no choice at all, not an item with an empty text.
    if (valor.isEmpty()) {
        cb->setCurrentIndex(-1);
        return;
    }
    // Searches the item data, not the caption, for an exact match, so the lists must be filled
    // with the stored value as data.
    int i = cb->findData(valor);
    if (i < 0) {
        cb->addItem(valor, valor);
        i = cb->count() - 1;
    }
    cb->setCurrentIndex(i);
}

// Reads back what escolhe set, the item's data, so choosing a stored value and saving it unchanged
// gives the same text.
QString escolhido(const QComboBox* cb) {
    return cb->currentIndex() >= 0 ? cb->currentData().toString() : QString();
}

int linhaDaGrade(const QTableView* g) {
    // Gives the current row, or -1 when the grid has none. The field readers below accept -1 and
    // answer with an empty value, so callers can pass the result straight on.
    const QModelIndex i = g->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// The text of a field of a row, empty for null or no row.
QString campoTexto(const ui::ResultModel* m, int linha, const char* campo) {
    const int f = m->fieldIndex(QString::fromLatin1(campo));
    if (linha < 0 || linha >= m->rowCount() || f < 0 || m->isNull(linha, f))
        return QString();
    return m->text(linha, f);
}

std::optional<Decimal> campoQuantia(const ui::ResultModel* m, int linha, const char* campo) {
    const int f = m->fieldIndex(QString::fromLatin1(campo));
    if (linha < 0 || linha >= m->rowCount() || f < 0)
        return std::nullopt;
    return m->decimal(linha, f);
}

// No value stands for a missing row as well as a missing field. The alterar and excluir handlers
// lean on this: asking for the key of the current row also tells them whether there is a row to
// work on.
std::optional<qint64> campoInteiro(const ui::ResultModel* m, int linha, const char* campo) {
    const int f = m->fieldIndex(QString::fromLatin1(campo));
    if (linha < 0 || linha >= m->rowCount() || f < 0)
        return std::nullopt;
    return m->integer(linha, f);
}

// Without a product the parameter is an invalid QVariant; bound as a null it makes "codigo_produto
// = :wCOD" match no row, which leaves the set empty.
QVariant codigoProdutoParametro(const std::optional<qint64>& codigo) {
    return codigo ? QVariant(*codigo) : QVariant();
}

// Reads a set's rows again and makes current the row with the key, or else the row at `linha`
// (the last one when fewer are left).
void reabre(db::Connection& conexao, ui::ResultModel* m, QTableView* g, const QString& sql,
            const db::Params& p, const char* campoChave, std::optional<qint64> chave, int linha) {
    // The query runs before the model is touched, so an error thrown by exec leaves the old rows
    // and the current one in place. Callers have to catch it, either through guarded or in a try
    // block.
    m->setResult(conexao.exec(sql, p));
    int escolhida = -1;
    if (chave)
        for (int r = 0; r < m->rowCount() && escolhida < 0; ++r)
            if (campoInteiro(m, r, campoChave) == chave)
                escolhida = r;
    // Deleting row 2 of rows 0 to 2 leaves two rows, and bounding 2 to the range 0 to 1 makes the
    // new last row current. A linha of -1 becomes 0, the first row.
    if (escolhida < 0 && m->rowCount() > 0)
        escolhida = qBound(0, linha, m->rowCount() - 1);
    // Moving the current row would otherwise fire currentRowChanged and the page's refresh in the
    // middle of a save or a deletion. Since it is silenced here, the callers refill the editors
    // themselves by calling their mostra method afterwards.
    QSignalBlocker b(g->selectionModel());
    if (escolhida >= 0) {
        g->setCurrentIndex(m->index(escolhida, 0));
        g->scrollTo(g->currentIndex());
    } else {
        g->setCurrentIndex(QModelIndex());
    }
}

// The supplier code's keys and status-bar hint: F6 opens the lookup; entering shows the hint,
// leaving clears it and checks a typed code. A focus that only went to another window for a
// moment (the lookup itself, a message box) is not a leaving.
// A hidden editor (its page left, its window closing) is not checked: nothing of it can be saved
// from there.
class FiltroCodigoFornecedor : public QObject {
public:
    // The editor is the parent of the filter, so the filter lives exactly as long as the editor it
    // watches.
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
            if (editor_->isVisible() && motivo != Qt::PopupFocusReason &&
                motivo != Qt::ActiveWindowFocusReason)
                sai_();
        }
        // The filter only watches: the base method returns false, so the editor still receives the
        // focus event and handles it as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* editor_;
    // Becomes null by itself if the status bar is destroyed before the editor, which can happen
    // while the window deletes its children.
    QPointer<QStatusBar> barra_;
    std::function<void()> sai_;
};

} // namespace

// Builds the three pages with their controls, models and connections. It needs cxTabSheet4,
// cxTabSheet7, PaginaTabelaPreco and StatusBar1 to exist already. Each block ends with its trava
// method, which brings the controls into line with the page's state.
void TFrmCadastroProdutos::montaPaginasDadosProduto() {
    // Fornecedor.
    {
        // The cast is unchecked: the page must carry a QVBoxLayout, the kind montaPaginas gives
        // it.
        auto* lp = static_cast<QVBoxLayout*>(cxTabSheet4->layout());
        lp->addLayout(criaBotoes(4, incluir4, excluir4, alterar4, salvar4, abandonar4));
        auto* vinculo = new QGroupBox(QStringLiteral("Vincular o Produto ao Fornecedor"));
        auto* gv = new QGridLayout(vinculo);
        gv->setVerticalSpacing(1);
        // At most nine digits, so the largest code is 999999999 and the later conversion to a
        // 64-bit number cannot overflow.
        CODIGO_FORNECEDOR2 = criaTexto("CODIGO_FORNECEDOR2", 9);
        CODIGO_FORNECEDOR2->setMaximumWidth(120);
        InstalaSomenteNumeros(CODIGO_FORNECEDOR2);
        QAction* botao = CODIGO_FORNECEDOR2->addAction(
            style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        botao->setObjectName(QStringLiteral("CODIGO_FORNECEDOR2Botao"));
        botao->setToolTip(QStringLiteral("Pesquisar"));
        botao->setShortcut(QKeySequence(Qt::Key_F6));
        // Limits F6 to the moments when this editor has the focus, so the key stays free for other
        // uses in the rest of the window.
        botao->setShortcutContext(Qt::WidgetShortcut);
        tulvar::ui::connectGuarded(botao, &QAction::triggered, this,
                                   [this] { CODIGO_FORNECEDOR2PropertiesButtonClick(); });
        // Enter and leaving the field lead to the same check. The first one resets the editor's
        // modified flag, so the second finds nothing left to do.
        tulvar::ui::connectGuarded(CODIGO_FORNECEDOR2, &QLineEdit::returnPressed, this,
                                   [this] { CODIGO_FORNECEDOR2PropertiesEditValueChanged(); });
        CODIGO_FORNECEDOR2->installEventFilter(new FiltroCodigoFornecedor(
            CODIGO_FORNECEDOR2, StatusBar1, [this] { CODIGO_FORNECEDOR2PropertiesEditValueChanged(); }));
        NOME_FORNECEDOR2 = criaTexto("NOME_FORNECEDOR2", 60);
        // The name is not for typing: it comes from the lookup or from the check of the code, and
        // salvar4Click stores it together with the row.
        NOME_FORNECEDOR2->setEnabled(false);
        CODIGO_PRODUTO_FORNECEDOR = criaTexto("CODIGO_PRODUTO_FORNECEDOR", 25);
        poe(gv, 0, 0, QStringLiteral("Código"), CODIGO_FORNECEDOR2);
        poe(gv, 0, 1, QStringLiteral("Fornecedor"), NOME_FORNECEDOR2);
        poe(gv, 0, 2, QStringLiteral("Código deste Produto no Fornecedor"), CODIGO_PRODUTO_FORNECEDOR);
        gv->setColumnStretch(1, 1);
        lp->addWidget(vinculo);
        TabelaProdutoFornecedor = new ui::ResultModel(this);
        TabelaProdutoFornecedor->setObjectName(QStringLiteral("TabelaProdutoFornecedor"));
        GridProdutoFornecedor = criaGrade(
            "GridProdutoFornecedor", TabelaProdutoFornecedor,
            {{QStringLiteral("codigo_fornecedor"), QStringLiteral("Codigo")},
             {QStringLiteral("nome_fornecedor"), QStringLiteral("Fornecedor")},
             {QStringLiteral("codigo_produto_fornecedor"), QStringLiteral("Codigo Produto Fornecedor")}});
        lp->addWidget(GridProdutoFornecedor, 1);
        // Connected after criaGrade, because setModel gives the view a new selection model and a
        // connection to an earlier one would be lost.
        tulvar::ui::connectGuarded(GridProdutoFornecedor->selectionModel(),
                                   &QItemSelectionModel::currentRowChanged, this, [this] {
                                       // While a row is being added or altered, the editors hold
                                       // typed text that a change of the current row must not
                                       // overwrite.
                                       if (estadoFornecedor_ == EstadoDados::Navegando)
                                           mostraFornecedor();
                                   });
        tulvar::ui::connectGuarded(GridProdutoFornecedor, &QTableView::doubleClicked, this,
                                   [this] { MostraPaginaCadastro(); });
        tulvar::ui::connectGuarded(incluir4, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::incluir4Click);
        tulvar::ui::connectGuarded(excluir4, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::excluir4Click);
        tulvar::ui::connectGuarded(alterar4, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::alterar4Click);
        tulvar::ui::connectGuarded(salvar4, &QPushButton::clicked, this, &TFrmCadastroProdutos::salvar4Click);
        tulvar::ui::connectGuarded(abandonar4, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::abandonar4Click);
        travaFornecedor();
    }

    // Conversão de UN.
    {
        auto* lp = static_cast<QVBoxLayout*>(cxTabSheet7->layout());
        lp->addLayout(criaBotoes(5, incluir5, excluir5, alterar5, salvar5, abandonar5));
        auto* g = new QGridLayout;
        g->setVerticalSpacing(1);
        UN_COMPRA = criaLista("UN_COMPRA");
        QTD_UN_COMPRA = criaQuantia("QTD_UN_COMPRA");
        UN_VENDA = criaLista("UN_VENDA");
        // Stays disabled for good, as travaConversao does not touch it: the selling unit is taken
        // from the product's own un field, not chosen here.
        UN_VENDA->setEnabled(false);
        QTD_UN_VENDA = criaQuantia("QTD_UN_VENDA");
        poe(g, 0, 0, QStringLiteral("COMPRO EM"), UN_COMPRA);
        poe(g, 0, 1, QStringLiteral("QTD"), QTD_UN_COMPRA);
        poe(g, 0, 2, QStringLiteral("VENDO EM"), UN_VENDA);
        poe(g, 0, 3, QStringLiteral("QTD"), QTD_UN_VENDA);
        OPERACAO = new QGroupBox(QStringLiteral("Operação"));
        OPERACAO->setObjectName(QStringLiteral("OPERACAO"));
        auto* h = new QHBoxLayout(OPERACAO);
        OPERACAO_MULTIPLICACAO = new QRadioButton(QStringLiteral("Multiplicação"));
        OPERACAO_MULTIPLICACAO->setObjectName(QStringLiteral("OPERACAO_MULTIPLICACAO"));
        OPERACAO_DIVISAO = new QRadioButton(QStringLiteral("Divisão"));
        OPERACAO_DIVISAO->setObjectName(QStringLiteral("OPERACAO_DIVISAO"));
        h->addWidget(OPERACAO_MULTIPLICACAO);
        h->addWidget(OPERACAO_DIVISAO);
        // Two layout rows high, so the group box stands beside both the captions and the controls
        // of the first pair.
        g->addWidget(OPERACAO, 0, 4, 2, 1);
        g->setColumnStretch(5, 1);
        lp->addLayout(g);
        TabelaUnidades = new ui::ResultModel(this);
        TabelaUnidades->setObjectName(QStringLiteral("TabelaUnidades"));
        GridUnidades = criaGrade("GridUnidades", TabelaUnidades,
                                 {{QStringLiteral("un_entrada"), QStringLiteral("Compra EM")},
                                  {QStringLiteral("qtd_entrada"), QStringLiteral("QTD")},
                                  {QStringLiteral("un"), QStringLiteral("VENDE EM")},
                                  {QStringLiteral("qtd"), QStringLiteral("QTD")},
                                  {QStringLiteral("operacao"), QStringLiteral("OPERACAO")}});
        lp->addWidget(GridUnidades, 1);
        tulvar::ui::connectGuarded(GridUnidades->selectionModel(), &QItemSelectionModel::currentRowChanged,
                                   this, [this] {
                                       if (estadoConversao_ == EstadoDados::Navegando)
                                           mostraConversao();
                                   });
        tulvar::ui::connectGuarded(incluir5, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::incluir5Click);
        tulvar::ui::connectGuarded(excluir5, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::excluir5Click);
        tulvar::ui::connectGuarded(alterar5, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::alterar5Click);
        tulvar::ui::connectGuarded(salvar5, &QPushButton::clicked, this, &TFrmCadastroProdutos::salvar5Click);
        tulvar::ui::connectGuarded(abandonar5, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::abandonar5Click);
        travaConversao();
    }

    // Tabela de Preços.
    {
        auto* g = static_cast<QGridLayout*>(PaginaTabelaPreco->layout());
        // The buttons take layout row 0. The editors below pass linha 1 to poe and so land in rows
        // 2 and 3, which leaves row 4 for the grid.
        g->addLayout(criaBotoes(6, incluir6, excluir6, alterar6, salvar6, abandonar6), 0, 0, 1, 4);
        NOME_TABELA = criaLista("NOME_TABELA");
        NOME_TABELA->setMinimumWidth(260);
        PRECO_TABELA = criaQuantia("PRECO_TABELA");
        QTD_TABELA = criaQuantia("QTD_TABELA");
        poe(g, 1, 0, QStringLiteral("Selecione a Tabela"), NOME_TABELA);
        poe(g, 1, 1, QStringLiteral("Preço"), PRECO_TABELA);
        poe(g, 1, 2, QStringLiteral("QTD"), QTD_TABELA);
        g->setColumnStretch(3, 1);
        QueTabelaPrecos = new ui::ResultModel(this);
        QueTabelaPrecos->setObjectName(QStringLiteral("QueTabelaPrecos"));
        GridTabelaPrecos = criaGrade("GridTabelaPrecos", QueTabelaPrecos,
                                     {{QStringLiteral("tabela"), QStringLiteral("TABELA")},
                                      {QStringLiteral("preco"), QStringLiteral("PRECO")},
                                      {QStringLiteral("qtd"), QStringLiteral("QTD")}});
        g->addWidget(GridTabelaPrecos, 4, 0, 1, 4);
        g->setRowStretch(4, 1);
        tulvar::ui::connectGuarded(GridTabelaPrecos->selectionModel(),
                                   &QItemSelectionModel::currentRowChanged, this, [this] {
                                       // Besides the guard for unfinished editing, this page also
                                       // brings the record's inner pages up to date, as it does
                                       // after a save and a deletion.
                                       if (estadoTabelaPreco_ != EstadoDados::Navegando)
                                           return;
                                       mostraTabelaPreco();
                                       atualizaAbas();
                                   });
        tulvar::ui::connectGuarded(incluir6, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::incluir6Click);
        tulvar::ui::connectGuarded(excluir6, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::excluir6Click);
        tulvar::ui::connectGuarded(alterar6, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::alterar6Click);
        tulvar::ui::connectGuarded(salvar6, &QPushButton::clicked, this, &TFrmCadastroProdutos::salvar6Click);
        tulvar::ui::connectGuarded(abandonar6, &QPushButton::clicked, this,
                                   &TFrmCadastroProdutos::abandonar6Click);
        travaTabelaPreco();
    }
}

// ---------------------------------------------------------------------------------------------
// Suppliers' codes.

void TFrmCadastroProdutos::abrePaginaFornecedor() {
    // Rows are read anew each time the page is shown: an add or alteration left unfinished on
    // another page is dropped with them, and the buttons go back to browsing.
    if (estadoFornecedor_ != EstadoDados::Navegando) {
        estadoFornecedor_ = EstadoDados::Navegando;
        // Called only when an edit was open: the buttons are flipped, not set, so a call while
        // browsing would turn them the wrong way round.
        HabilitaBotoes4(1);
    }
    // guarded keeps a read error from leaving this method, so the editors are still locked and
    // filled from whatever rows the model holds.
    tulvar::ui::guarded([&] { reabreFornecedor(std::nullopt, 0); });
    travaFornecedor();
    mostraFornecedor();
}

void TFrmCadastroProdutos::reabreFornecedor(std::optional<qint64> chave, int linha) {
    // Sorting by pk keeps the rows in the same order between readings, which is what makes the row
    // number a sensible fallback when no key is given.
    reabre(conexao(), TabelaProdutoFornecedor, GridProdutoFornecedor,
           QStringLiteral("select *from produto_fornecedor where codigo_produto = :wCOD order by pk"),
           {{QStringLiteral("wCOD"), codigoProdutoParametro(CodigoProdutoAtual())}}, "pk", chave, linha);
}

void TFrmCadastroProdutos::mostraFornecedor() {
    // With no current row l is -1, and the three editors below come out empty.
    const int l = linhaDaGrade(GridProdutoFornecedor);
    CODIGO_FORNECEDOR2->setText(campoTexto(TabelaProdutoFornecedor, l, "codigo_fornecedor"));
    // The flag tells typed codes from shown ones. A code that comes from the row needs no check
    // against the suppliers.
    CODIGO_FORNECEDOR2->setModified(false);
    NOME_FORNECEDOR2->setText(campoTexto(TabelaProdutoFornecedor, l, "nome_fornecedor"));
    NOME_FORNECEDOR2->setCursorPosition(0);
    CODIGO_PRODUTO_FORNECEDOR->setText(campoTexto(TabelaProdutoFornecedor, l, "codigo_produto_fornecedor"));
    CODIGO_PRODUTO_FORNECEDOR->setCursorPosition(0);
}

// The grid is disabled while editing so that the current row cannot change: salvar4Click reads the
// key of the row being altered from it. The code and the supplier's product code become read-only,
// not disabled, while browsing.
void TFrmCadastroProdutos::travaFornecedor() {
    const bool livre = estadoFornecedor_ != EstadoDados::Navegando;
    CODIGO_FORNECEDOR2->setReadOnly(!livre);
    CODIGO_PRODUTO_FORNECEDOR->setReadOnly(!livre);
    GridProdutoFornecedor->setEnabled(!livre);
}

// The argument is not read. The calls pass 1 when going back to browsing and 2 when editing
// begins, but the buttons are simply flipped, so what counts is one call per change of state.
void TFrmCadastroProdutos::HabilitaBotoes4(int /*aOpcao*/) {
    alternaBotoes({incluir4, excluir4, alterar4, salvar4, abandonar4});
}

// Starts an inclusion by emptying the editors; no row is added to the model, so abandoning it
// needs no cleaning up there. Without a current product there is nothing to attach a supplier to,
// and the click has no effect.
void TFrmCadastroProdutos::incluir4Click() {
    if (estadoFornecedor_ != EstadoDados::Navegando)
        return;
    if (!CodigoProdutoAtual())
        return;
    // The state is set before travaFornecedor, which reads it to decide whether the editors are
    // open.
    estadoFornecedor_ = EstadoDados::Inserindo;
    CODIGO_FORNECEDOR2->clear();
    NOME_FORNECEDOR2->clear();
    CODIGO_PRODUTO_FORNECEDOR->clear();
    HabilitaBotoes4(2);
    travaFornecedor();
    DicasInclusao(salvar4, abandonar4);
    CODIGO_FORNECEDOR2->setFocus();
}

void TFrmCadastroProdutos::alterar4Click() {
    if (estadoFornecedor_ != EstadoDados::Navegando)
        return;
    // A missing key covers both an empty grid and a grid with no current row.
    if (!campoInteiro(TabelaProdutoFornecedor, linhaDaGrade(GridProdutoFornecedor), "pk")) {
        Alerta(kSemRegistroAlteracao);
        return;
    }
    estadoFornecedor_ = EstadoDados::Alterando;
    HabilitaBotoes4(2);
    travaFornecedor();
    CODIGO_FORNECEDOR2->setFocus();
    DicasAlteracao(salvar4, abandonar4);
}

// Collects the editors into a TFornecedorProduto, stores it and only then goes back to browsing,
// so a refused write leaves the typed values on the screen. The key returned by the write is used
// to find the row again.
void TFrmCadastroProdutos::salvar4Click() {
    if (estadoFornecedor_ == EstadoDados::Navegando)
        return;
    const std::optional<qint64> produto = CodigoProdutoAtual();
    if (!produto)
        return;
    TFornecedorProduto f;
    // The key is filled for an alteration alone and stays empty for an inclusion. The current row
    // is still the one whose alteration began, because the grid has been disabled since then.
    if (estadoFornecedor_ == EstadoDados::Alterando)
        f.pk = campoInteiro(TabelaProdutoFornecedor, linhaDaGrade(GridProdutoFornecedor), "pk");
    f.codigo_produto = *produto;
    bool ok = false;
    const qint64 fornecedor = CODIGO_FORNECEDOR2->text().trimmed().toLongLong(&ok);
    // An empty code fails the conversion, and codigo_fornecedor then keeps its initial value
    // instead of becoming 0.
    if (ok)
        f.codigo_fornecedor = fornecedor;
    f.nome_fornecedor = NOME_FORNECEDOR2->text();
    f.codigo_produto_fornecedor = CODIGO_PRODUTO_FORNECEDOR->text();
    qint64 chave = 0;
    try {
        chave = GravaFornecedorProduto(conexao(), f);
    } catch (const db::Error& e) {
        // Nothing was stored; the row stays in editing to be corrected or abandoned.
        FormErro(kFalhaGravacao + e.message(), windowTitle());
        return;
    }
    estadoFornecedor_ = EstadoDados::Navegando;
    HabilitaBotoes4(1);
    travaFornecedor();
    // Outside the try block above, so an error in reading the rows again is not reported as a
    // failed save. The saved row is made current by its key; the old row number serves if that key
    // is not found.
    tulvar::ui::guarded([&] { reabreFornecedor(chave, linhaDaGrade(GridProdutoFornecedor)); });
    mostraFornecedor();
}

// Nothing has to be read again: typed text never reaches the model, so showing the current row
// puts the stored values back.
void TFrmCadastroProdutos::abandonar4Click() {
    if (estadoFornecedor_ == EstadoDados::Navegando)
        return;
    estadoFornecedor_ = EstadoDados::Navegando;
    HabilitaBotoes4(1);
    travaFornecedor();
    mostraFornecedor();
}

void TFrmCadastroProdutos::excluir4Click() {
    const int linha = linhaDaGrade(GridProdutoFornecedor);
    const std::optional<qint64> pk = campoInteiro(TabelaProdutoFornecedor, linha, "pk");
    if (!pk) {
        Alerta(kSemRegistroExclusao);
        return;
    }
    if (!Pergunta(kConfirmaExclusao))
        return;
    try {
        ExcluiFornecedorProduto(conexao(), *pk);
        // Passing the old row number makes the row that moved up into the deleted one's place
        // current, or the last row if the end was deleted.
        reabreFornecedor(std::nullopt, linha);
    } catch (const db::Error& e) {
        FormErro(kFalhaExclusao + e.message(), windowTitle());
    }
    mostraFornecedor();
}

void TFrmCadastroProdutos::CODIGO_FORNECEDOR2PropertiesButtonClick() {
    // An enabled save button stands for editing. The test is needed because the editor's button
    // and F6 do not depend on the editor being writable.
    if (!salvar4->isEnabled())
        return;
    QString codigo, nome;
    // Opening the lookup can take the focus from the editor, which would check a half-typed code
    // and perhaps raise an alert over the lookup. The flag silences that check until the lookup is
    // closed.
    pesquisandoFornecedor_ = true;
    const bool escolheu = PesquisaFornecedor(codigo, nome);
    pesquisandoFornecedor_ = false;
    if (!escolheu)
        return;
    CODIGO_FORNECEDOR2->setText(codigo);
    // A code picked from the lookup arrives with its name, so it is marked as needing no further
    // check.
    CODIGO_FORNECEDOR2->setModified(false);
    NOME_FORNECEDOR2->setText(nome);
    NOME_FORNECEDOR2->setCursorPosition(0);
}

// Checks a typed code and fills in the supplier's name. It runs on Enter and on leaving the field,
// and does nothing during the lookup, outside editing or when the code was not typed since the
// last check.
void TFrmCadastroProdutos::CODIGO_FORNECEDOR2PropertiesEditValueChanged() {
    if (pesquisandoFornecedor_ || !salvar4->isEnabled() || !CODIGO_FORNECEDOR2->isModified())
        return;
    // Reset before anything else, because the alert below takes the focus away and would otherwise
    // start the same check again.
    CODIGO_FORNECEDOR2->setModified(false);
    const QString texto = CODIGO_FORNECEDOR2->text().trimmed();
    if (texto.isEmpty()) {
        CODIGO_FORNECEDOR2->clear();
        NOME_FORNECEDOR2->clear();
        return;
    }
    std::optional<QString> nome;
    // A database error is not treated as an unknown code: the typed text and the name stay as they
    // are.
    if (!tulvar::ui::guarded([&] { nome = NomeFornecedor(conexao(), texto.toLongLong()); }))
        return;
    if (nome) {
        NOME_FORNECEDOR2->setText(*nome);
        NOME_FORNECEDOR2->setCursorPosition(0);
        return;
    }
    // Both editors are emptied, so the name of an earlier supplier cannot remain beside a code
    // that was not found.
    CODIGO_FORNECEDOR2->clear();
    NOME_FORNECEDOR2->clear();
    Alerta(QStringLiteral("Código Não Encontrado !"));
    CODIGO_FORNECEDOR2->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Unit conversions.

void TFrmCadastroProdutos::abrePaginaConversao() {
    // As on the supplier page, an edit left open is dropped here, and the buttons are flipped only
    // in that case.
    if (estadoConversao_ != EstadoDados::Navegando) {
        estadoConversao_ = EstadoDados::Navegando;
        HabilitaBotoes5(1);
    }
    tulvar::ui::guarded([&] {
        // The units are read once for both lists, and before mostraConversao, which looks the
        // row's units up in them. An error here also skips the reading of the rows below.
        const db::Result unidades = ListaUnidades(conexao());
        for (QComboBox* cb : {UN_COMPRA, UN_VENDA})
            preencheLista(cb, unidades, QStringLiteral("un"), QStringLiteral("un"));
        // Without a product the rows are cleared directly, with no query.
        if (CodigoProdutoAtual())
            reabreConversao(std::nullopt, 0);
        else
            TabelaUnidades->clear();
    });
    travaConversao();
    mostraConversao();
}

void TFrmCadastroProdutos::reabreConversao(std::optional<qint64> chave, int linha) {
    reabre(conexao(), TabelaUnidades, GridUnidades,
           QStringLiteral("SELECT * FROM PRODUTOS_CONVERSAO_UN where codigo_produto = :wCOD order by chave"),
           {{QStringLiteral("wCOD"), codigoProdutoParametro(CodigoProdutoAtual())}}, "chave", chave, linha);
}

void TFrmCadastroProdutos::mostraConversao() {
    const int l = linhaDaGrade(GridUnidades);
    // Trimmed because escolhe needs an exact match: a stored unit with trailing spaces would
    // otherwise be added as a second item.
    escolhe(UN_COMPRA, campoTexto(TabelaUnidades, l, "un_entrada").trimmed());
    mostraQuantia(QTD_UN_COMPRA, campoQuantia(TabelaUnidades, l, "qtd_entrada"));
    escolhe(UN_VENDA, campoTexto(TabelaUnidades, l, "un").trimmed());
    mostraQuantia(QTD_UN_VENDA, campoQuantia(TabelaUnidades, l, "qtd"));
    // The text is kept exactly as stored, so that a save can write it back when neither button is
    // chosen.
    operacaoConversao_ = campoTexto(TabelaUnidades, l, "operacao");
    // Neither choice for a row without an operation.
    for (QRadioButton* r : {OPERACAO_MULTIPLICACAO, OPERACAO_DIVISAO}) {
        // Qt does not let the checked button of an exclusive group be unchecked on its own, so
        // exclusivity is switched off for the moment and restored right after.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    // "*" checks multiplication and "/" division, spaces around them ignored; for other texts both
    // buttons stay clear.
    if (operacaoConversao_.trimmed() == QLatin1String("*"))
        OPERACAO_MULTIPLICACAO->setChecked(true);
    else if (operacaoConversao_.trimmed() == QLatin1String("/"))
        OPERACAO_DIVISAO->setChecked(true);
}

// UN_VENDA is left out on purpose of the controls opened for editing, since its value follows the
// product. The grid is disabled meanwhile, which keeps the altered row current until salvar5Click
// reads its key.
void TFrmCadastroProdutos::travaConversao() {
    const bool livre = estadoConversao_ != EstadoDados::Navegando;
    UN_COMPRA->setEnabled(livre);
    QTD_UN_COMPRA->setReadOnly(!livre);
    QTD_UN_VENDA->setReadOnly(!livre);
    OPERACAO->setEnabled(livre);
    GridUnidades->setEnabled(!livre);
}

// Here too the argument is ignored and the five buttons are flipped, so it is called once on
// entering and once on leaving editing.
void TFrmCadastroProdutos::HabilitaBotoes5(int /*aOpcao*/) {
    alternaBotoes({incluir5, excluir5, alterar5, salvar5, abandonar5});
}

void TFrmCadastroProdutos::incluir5Click() {
    if (estadoConversao_ != EstadoDados::Navegando)
        return;
    const std::optional<qint64> produto = CodigoProdutoAtual();
    if (!produto)
        return;
    // The starting values come from NovaConversaoUn, given the product's code and its current
    // unit. They are only shown in the editors; nothing is stored until salvar5Click.
    const TConversaoUn nova =
        NovaConversaoUn(*produto, ProdutoAtual().value(QStringLiteral("un")).toString().trimmed());
    estadoConversao_ = EstadoDados::Inserindo;
    escolhe(UN_COMPRA, nova.un_entrada);
    mostraQuantia(QTD_UN_COMPRA, nova.qtd_entrada);
    escolhe(UN_VENDA, nova.un);
    mostraQuantia(QTD_UN_VENDA, nova.qtd);
    // A new row starts with one of the two buttons checked: "/" chooses division, and whatever
    // else NovaConversaoUn proposes chooses multiplication.
    operacaoConversao_ = nova.operacao;
    (nova.operacao == QLatin1String("/") ? OPERACAO_DIVISAO : OPERACAO_MULTIPLICACAO)->setChecked(true);
    HabilitaBotoes5(2);
    travaConversao();
    DicasInclusao(salvar5, abandonar5);
    UN_COMPRA->setFocus();
}

void TFrmCadastroProdutos::alterar5Click() {
    if (estadoConversao_ != EstadoDados::Navegando)
        return;
    if (!campoInteiro(TabelaUnidades, linhaDaGrade(GridUnidades), "chave")) {
        Alerta(kSemRegistroAlteracao);
        return;
    }
    // The state changes only after the key test above, so a click without a row leaves the page
    // browsing and the buttons untouched.
    estadoConversao_ = EstadoDados::Alterando;
    HabilitaBotoes5(2);
    travaConversao();
    DicasAlteracao(salvar5, abandonar5);
    // The selling unit follows the product's unit as it is now.
    escolhe(UN_VENDA, ProdutoAtual().value(QStringLiteral("un")).toString().trimmed());
}

void TFrmCadastroProdutos::salvar5Click() {
    if (estadoConversao_ == EstadoDados::Navegando)
        return;
    const std::optional<qint64> produto = CodigoProdutoAtual();
    if (!produto)
        return;
    // Begins from the same starting values as an inclusion, with the unit shown in UN_VENDA, and
    // then replaces the purchase unit, both quantities and the operation with what is on the
    // screen.
    TConversaoUn c = NovaConversaoUn(*produto, escolhido(UN_VENDA));
    if (estadoConversao_ == EstadoDados::Alterando)
        c.chave = campoInteiro(TabelaUnidades, linhaDaGrade(GridUnidades), "chave");
    c.un_entrada = escolhido(UN_COMPRA);
    c.qtd_entrada = leQuantia(QTD_UN_COMPRA);
    c.qtd = leQuantia(QTD_UN_VENDA);
    // The checked button decides. When neither is checked, the text the row already had is written
    // back, so altering a row with some other operation text does not lose it.
    c.operacao = OPERACAO_DIVISAO->isChecked()         ? QStringLiteral("/")
                 : OPERACAO_MULTIPLICACAO->isChecked() ? QStringLiteral("*")
                                                       : operacaoConversao_;
    // The check runs before the database is touched. A refusal comes back as the text to show, and
    // the page stays in editing with the typed values.
    if (const std::optional<QString> recusa = ChecaConversaoUn(c)) {
        Alerta(*recusa);
        UN_COMPRA->setFocus();
        return;
    }
    qint64 chave = 0;
    try {
        chave = GravaConversaoUn(conexao(), c);
    } catch (const db::Error& e) {
        FormErro(kFalhaGravacao + e.message(), windowTitle());
        return;
    }
    estadoConversao_ = EstadoDados::Navegando;
    HabilitaBotoes5(1);
    travaConversao();
    // The key from the write finds the saved row again. mostraConversao must follow, because
    // reabre silences the row change that would normally refill the editors.
    tulvar::ui::guarded([&] { reabreConversao(chave, linhaDaGrade(GridUnidades)); });
    mostraConversao();
}

void TFrmCadastroProdutos::abandonar5Click() {
    if (estadoConversao_ == EstadoDados::Navegando)
        return;
    // The state is reset before travaConversao reads it. Showing the row again also restores
    // UN_VENDA, which alterar5Click had set to the product's unit.
    estadoConversao_ = EstadoDados::Navegando;
    HabilitaBotoes5(1);
    travaConversao();
    mostraConversao();
}

void TFrmCadastroProdutos::excluir5Click() {
    const int linha = linhaDaGrade(GridUnidades);
    // This set's key field is chave, where the other two use pk.
    const std::optional<qint64> chave = campoInteiro(TabelaUnidades, linha, "chave");
    if (!chave) {
        Alerta(kSemRegistroExclusao);
        return;
    }
    if (!Pergunta(kConfirmaExclusao))
        return;
    try {
        ExcluiConversaoUn(conexao(), *chave);
        // The old row number keeps the cursor close to the deleted row: the next one takes its
        // place, or the last one when there is no next.
        reabreConversao(std::nullopt, linha);
    } catch (const db::Error& e) {
        FormErro(kFalhaExclusao + e.message(), windowTitle());
    }
    mostraConversao();
}

// ---------------------------------------------------------------------------------------------
// Price tables.

void TFrmCadastroProdutos::abrePaginaTabelaPreco() {
    if (estadoTabelaPreco_ != EstadoDados::Navegando) {
        estadoTabelaPreco_ = EstadoDados::Navegando;
        HabilitaBotoes6(1);
    }
    tulvar::ui::guarded([&] {
        if (CodigoProdutoAtual()) {
            // An error in reading the rows also skips the list of names, since both stand in the
            // same guarded call; the locking and showing below still run.
            reabreTabelaPreco(std::nullopt, 0);
            ListaTabelasPrecos = NomesTabelasPreco(conexao());
            // Clearing the list and adding the first item would each change its current index; the
            // blocker keeps those passing changes from being signalled.
            QSignalBlocker b(NOME_TABELA);
            NOME_TABELA->clear();
            // The name serves as both caption and data, because escolhe and escolhido work with
            // the data.
            for (const QString& nome : ListaTabelasPrecos)
                NOME_TABELA->addItem(nome, nome);
        } else {
            QueTabelaPrecos->clear();
        }
    });
    travaTabelaPreco();
    // Comes after the refilling, which drops the list's current choice; this call chooses the
    // table of the current row again.
    mostraTabelaPreco();
}

void TFrmCadastroProdutos::reabreTabelaPreco(std::optional<qint64> chave, int linha) {
    reabre(conexao(), QueTabelaPrecos, GridTabelaPrecos,
           QStringLiteral("SELECT * FROM TABELA_PRECO_PRODUTOS where codigo_produto = :wCOD order by pk"),
           {{QStringLiteral("wCOD"), codigoProdutoParametro(CodigoProdutoAtual())}}, "pk", chave, linha);
}

void TFrmCadastroProdutos::mostraTabelaPreco() {
    const int l = linhaDaGrade(GridTabelaPrecos);
    // The name is compared as stored, without trimming. A table that is no longer in the list is
    // added as an item of its own and stays there until the page is opened again.
    escolhe(NOME_TABELA, campoTexto(QueTabelaPrecos, l, "tabela"));
    mostraQuantia(PRECO_TABELA, campoQuantia(QueTabelaPrecos, l, "preco"));
    mostraQuantia(QTD_TABELA, campoQuantia(QueTabelaPrecos, l, "qtd"));
}

void TFrmCadastroProdutos::travaTabelaPreco() {
    const bool livre = estadoTabelaPreco_ != EstadoDados::Navegando;
    NOME_TABELA->setEnabled(livre);
    PRECO_TABELA->setReadOnly(!livre);
    QTD_TABELA->setReadOnly(!livre);
    // Disabled during editing for the same reason as the other two grids: salvar6Click takes the
    // key from the current row.
    GridTabelaPrecos->setEnabled(!livre);
}

// The argument is not read; calls have to come in pairs, one on entering editing and one on
// leaving it.
void TFrmCadastroProdutos::HabilitaBotoes6(int /*aOpcao*/) {
    alternaBotoes({incluir6, excluir6, alterar6, salvar6, abandonar6});
}

void TFrmCadastroProdutos::incluir6Click() {
    if (estadoTabelaPreco_ != EstadoDados::Navegando)
        return;
    if (!CodigoProdutoAtual())
        return;
    estadoTabelaPreco_ = EstadoDados::Inserindo;
    // Index -1 leaves the list without a choice, so a new row does not silently start on the first
    // table.
    NOME_TABELA->setCurrentIndex(-1);
    PRECO_TABELA->clear();
    QTD_TABELA->clear();
    HabilitaBotoes6(2);
    travaTabelaPreco();
    DicasInclusao(salvar6, abandonar6);
    NOME_TABELA->setFocus();
}

void TFrmCadastroProdutos::alterar6Click() {
    if (estadoTabelaPreco_ != EstadoDados::Navegando)
        return;
    // The key is asked for only to learn whether a row is current; its value is read again when
    // the row is saved.
    if (!campoInteiro(QueTabelaPrecos, linhaDaGrade(GridTabelaPrecos), "pk")) {
        Alerta(kSemRegistroAlteracao);
        return;
    }
    estadoTabelaPreco_ = EstadoDados::Alterando;
    HabilitaBotoes6(2);
    travaTabelaPreco();
    DicasAlteracao(salvar6, abandonar6);
    NOME_TABELA->setFocus();
}

void TFrmCadastroProdutos::salvar6Click() {
    if (estadoTabelaPreco_ == EstadoDados::Navegando)
        return;
    const std::optional<qint64> produto = CodigoProdutoAtual();
    if (!produto)
        return;
    // t.pk stays empty for an inclusion and takes the current row's key for an alteration. An
    // empty price or quantity is passed on as no value, not as zero.
    TPrecoTabela t;
    if (estadoTabelaPreco_ == EstadoDados::Alterando)
        t.pk = campoInteiro(QueTabelaPrecos, linhaDaGrade(GridTabelaPrecos), "pk");
    t.codigo_produto = *produto;
    t.tabela = escolhido(NOME_TABELA);
    t.preco = leQuantia(PRECO_TABELA);
    t.qtd = leQuantia(QTD_TABELA);
    qint64 chave = 0;
    try {
        chave = GravaPrecoTabela(conexao(), t);
    } catch (const db::Error& e) {
        FormErro(kFalhaGravacao + e.message(), windowTitle());
        // Leaves before the state changes, so the buttons and the typed values stay in editing for
        // another try.
        return;
    }
    estadoTabelaPreco_ = EstadoDados::Navegando;
    HabilitaBotoes6(1);
    travaTabelaPreco();
    tulvar::ui::guarded([&] { reabreTabelaPreco(chave, linhaDaGrade(GridTabelaPrecos)); });
    mostraTabelaPreco();
    // The stored rows have changed, so the record's inner pages are evaluated again, once the grid
    // and the editors show the new state.
    atualizaAbas();
}

// Unlike a save or a deletion this does not call atualizaAbas, since no stored row has changed.
void TFrmCadastroProdutos::abandonar6Click() {
    if (estadoTabelaPreco_ == EstadoDados::Navegando)
        return;
    estadoTabelaPreco_ = EstadoDados::Navegando;
    HabilitaBotoes6(1);
    travaTabelaPreco();
    mostraTabelaPreco();
}

void TFrmCadastroProdutos::excluir6Click() {
    const int linha = linhaDaGrade(GridTabelaPrecos);
    // Read before the question is asked, so without a row the user gets the warning and no
    // confirmation box.
    const std::optional<qint64> pk = campoInteiro(QueTabelaPrecos, linha, "pk");
    if (!pk) {
        Alerta(kSemRegistroExclusao);
        return;
    }
    if (!Pergunta(kConfirmaExclusao))
        return;
    try {
        ExcluiPrecoTabela(conexao(), *pk);
        reabreTabelaPreco(std::nullopt, linha);
    } catch (const db::Error& e) {
        FormErro(kFalhaExclusao + e.message(), windowTitle());
    }
    // Runs after a failure too: the editors then show whichever row the model still has as
    // current.
    mostraTabelaPreco();
    atualizaAbas();
}
