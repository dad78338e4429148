// The product register's "Produtos Kit" page: the component rows of the kit on screen, their
// editors with the kit row's price chains, the re-pricing of the kit when a row is saved, and the
// kit report.
#include "catalogue/KitProduto.h"

#include "catalogue/RelatorioKit.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/ui/Guard.h"

#include "platform/core/Format.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"
#include "shell/uFrmMenu.h"

#include <QAction>
#include <QFocusEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

#include <iterator>

using namespace tulvar;
using tulvar::precos::TEditoresPreco;

namespace {

const QString kSqlKit = QStringLiteral("SELECT * FROM produtos_kit where codigo_produto = :wCOD order by pk");

// The grid's columns, in order; the footer sums those marked.
struct ColunaKit {
    const char* campo;
    const char16_t* titulo;
    bool soma;
};
const ColunaKit kColunas[] = {{"codigo_produto_kit", u"Código", false},
                              {"nome_produto_kit", u"Produto", false},
                              {"custo", u"Custo", true},
                              {"custo_total", u"Custo Tot.", true},
                              {"qtd", u"QTD", false},
                              {"ml", u"%ML", false},
                              {"preco_vista", u"Preço Vista", true},
                              {"preco_vista_total", u"Vista Tot.", true},
                              {"juros", u"Juros", false},
                              {"preco_prazo", u"Preço Prazo", true},
                              {"preco_prazo_total", u"Prazo Tot.", true}};

// The five money editors of the row and the column each shows.
struct EditorPrecoKit {
    const char* nome;
    const char16_t* legenda;
    TEditoresPreco::Campo campo;
    const char* coluna;
};
const EditorPrecoKit kEditoresPreco[] = {
    {"cxDBCurrencyEdit2", u"Custo", TEditoresPreco::Custo, "custo"},
    {"cxDBCurrencyEdit3", u"% ML", TEditoresPreco::Ml, "ml"},
    {"cxDBCurrencyEdit4", u"Preço Vista", TEditoresPreco::PrecoVista, "preco_vista"},
    {"cxDBCurrencyEdit5", u"Juros", TEditoresPreco::Juros, "juros"},
    {"cxDBCurrencyEdit6", u"Preço Prazo", TEditoresPreco::PrecoPrazo, "preco_prazo"}};

QString Dinheiro(const Decimal& d) {
    return formatDecimal(d, 2, Rounding::HalfEven);
}

std::optional<qint64> Inteiro(const QString& texto) {
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

} // namespace

// Keys and leaving of the page's editors: the register's own filter knows only the record page's.
class TFrmCadastroProdutos::FiltroKit : public QObject {
public:
    explicit FiltroKit(TFrmCadastroProdutos* janela) : QObject(janela), janela_(janela) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched == janela_->codigo_produto_kit)
            return janela_->codigo_produto_kitKeyPress(static_cast<QKeyEvent*>(event));
        if (event->type() != QEvent::FocusOut)
            return false;
        // Not when a message box or another window takes the focus for a moment.
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo == Qt::PopupFocusReason || motivo == Qt::ActiveWindowFocusReason)
            return false;
        if (watched == janela_->codigo_produto_kit) {
            if (janela_->codigo_produto_kit->isModified())
                janela_->codigo_produto_kitPropertiesEditValueChanged();
        } else if (auto* e = qobject_cast<QLineEdit*>(watched)) {
            janela_->saiPrecoKit(e);
        }
        return false;
    }

private:
    TFrmCadastroProdutos* janela_;
};

void TFrmCadastroProdutos::montaPaginaKit() {
    auto* g = static_cast<QGridLayout*>(PaginaKit->layout());
    auto* filtro = new FiltroKit(this);

    ProdutosKit = new ui::ResultModel(this);
    ProdutosKit->setObjectName(QStringLiteral("ProdutosKit"));
    QList<ui::ResultModel::Column> colunas;
    for (const ColunaKit& c : kColunas)
        colunas.append({QString::fromLatin1(c.campo), QString::fromUtf16(c.titulo)});
    ProdutosKit->setColumns(colunas);

    GridKit = new QTableView;
    GridKit->setObjectName(QStringLiteral("GridKit"));
    GridKit->setModel(ProdutosKit);
    GridKit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridKit->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridKit->setSelectionMode(QAbstractItemView::SingleSelection);
    GridKit->verticalHeader()->setVisible(false);
    GridKit->verticalHeader()->setDefaultSectionSize(20);
    GridKit->horizontalHeader()->setDefaultSectionSize(84);
    GridKit->setColumnWidth(0, 60);
    GridKit->setColumnWidth(1, 190);
    tulvar::ui::connectGuarded(GridKit->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                               [this](const QModelIndex& i) {
                                   if (!editandoKit())
                                       mostraLinhaKit(i.isValid() ? i.row() : -1);
                               });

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
    tulvar::ui::connectGuarded(
        GridKit->horizontalHeader(), &QHeaderView::sectionResized, RodapeKit,
        [this](int coluna, int, int largura) { RodapeKit->setColumnWidth(coluna, largura); });
    tulvar::ui::connectGuarded(GridKit->horizontalScrollBar(), &QScrollBar::valueChanged,
                               RodapeKit->horizontalScrollBar(), &QScrollBar::setValue);

    const auto rotulo = [](const QString& texto, QWidget* w) {
        auto* l = new QLabel(texto);
        l->setBuddy(w);
        return l;
    };
    const auto editor = [&](const char* nome) {
        auto* e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(nome));
        e->installEventFilter(filtro);
        return e;
    };

    codigo_produto_kit = editor("codigo_produto_kit");
    codigo_produto_kit->setMaxLength(19);
    QAction* botao = codigo_produto_kit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                   QLineEdit::TrailingPosition);
    botao->setObjectName(QStringLiteral("codigo_produto_kitBotao"));
    botao->setToolTip(QStringLiteral("Pesquisar"));
    tulvar::ui::connectGuarded(botao, &QAction::triggered, this,
                               [this] { codigo_produto_kitPropertiesButtonClick(); });
    nome_produto_kit = editor("nome_produto_kit");
    nome_produto_kit->setEnabled(false);
    qtd_kit = editor("qtd_kit");
    qtd_kit->setAlignment(Qt::AlignRight);
    InstalaFiltroDecimal(qtd_kit);

    int coluna = 0;
    const auto poe = [&](const QString& legenda, QWidget* w, int span = 1) {
        g->addWidget(rotulo(legenda, w), 2, coluna, 1, span);
        g->addWidget(w, 3, coluna, 1, span);
        coluna += span;
    };
    poe(QStringLiteral("Codigo"), codigo_produto_kit);
    poe(QStringLiteral("Produto"), nome_produto_kit, 2);
    poe(QStringLiteral("QTD"), qtd_kit);
    for (const EditorPrecoKit& p : kEditoresPreco) {
        QLineEdit* e = editor(p.nome);
        e->setAlignment(Qt::AlignRight);
        InstalaFiltroDecimal(e);
        poe(QString::fromUtf16(p.legenda), e);
        const TEditoresPreco::Campo c = p.campo;
        tulvar::ui::connectGuarded(e, &QLineEdit::textEdited, this, [this, c](const QString& t) {
            digitandoKit_ = c;
            PrecosKit.Digita(c, parseScreenDecimal(t));
            digitandoKit_.reset();
        });
    }
    cxDBCurrencyEdit2 = editorPrecoKit(TEditoresPreco::Custo);
    cxDBCurrencyEdit3 = editorPrecoKit(TEditoresPreco::Ml);
    cxDBCurrencyEdit4 = editorPrecoKit(TEditoresPreco::PrecoVista);
    cxDBCurrencyEdit5 = editorPrecoKit(TEditoresPreco::Juros);
    cxDBCurrencyEdit6 = editorPrecoKit(TEditoresPreco::PrecoPrazo);
    PrecosKit.AoMudar = [this](TEditoresPreco::Campo c) { mostraPrecoKit(c); };

    g->addWidget(GridKit, 0, 0, 1, coluna);
    g->addWidget(RodapeKit, 1, 0, 1, coluna);
    g->setRowStretch(0, 1);

    auto* botoes = new QHBoxLayout;
    const BotoesCadastro b =
        CriaBotoesCadastro(botoes, "incluir7", "excluir7", "alterar7", "salvar7", "abandonar7");
    incluir7 = b.incluir;
    excluir7 = b.excluir;
    alterar7 = b.alterar;
    salvar7 = b.salvar;
    abandonar7 = b.abandonar;
    botoes->addStretch(1);
    Imprimir = new QPushButton(QStringLiteral("Imprimir"));
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Imprimir->setToolTip(QStringLiteral("Imprimir"));
    botoes->addWidget(Imprimir);
    g->addLayout(botoes, 4, 0, 1, coluna);
    tulvar::ui::connectGuarded(incluir7, &QPushButton::clicked, this, [this] { incluir7Click(); });
    tulvar::ui::connectGuarded(excluir7, &QPushButton::clicked, this, [this] { excluir7Click(); });
    tulvar::ui::connectGuarded(alterar7, &QPushButton::clicked, this, [this] { alterar7Click(); });
    tulvar::ui::connectGuarded(salvar7, &QPushButton::clicked, this, [this] { salvar7Click(); });
    tulvar::ui::connectGuarded(abandonar7, &QPushButton::clicked, this, [this] { abandonar7Click(); });
    tulvar::ui::connectGuarded(Imprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });

    PesquisaDadosProdutos = new TPesquisaDados(this);
    PesquisaDadosProdutos->setObjectName(QStringLiteral("PesquisaDadosProdutos"));
    PesquisaDadosProdutos->TituloPesquisa = QStringLiteral("Pesquisa De Produtos");
    PesquisaDadosProdutos->TabelaPesquisa.Nome = QStringLiteral("produtos");
    PesquisaDadosProdutos->TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    PesquisaDadosProdutos->TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    PesquisaDadosProdutos->TabelaPesquisa.SelectColunas = {QStringLiteral("codigo, nome")};
    PesquisaDadosProdutos->GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Nome")};
    PesquisaDadosProdutos->GridPesquisa.NumeroColunas = 2;
    PesquisaDadosProdutos->TipoPesquisa = pdSimples;

    travaEditoresKit();
    atualizaRodapeKit();
}

QLineEdit* TFrmCadastroProdutos::editorPrecoKit(TEditoresPreco::Campo c) const {
    for (const EditorPrecoKit& p : kEditoresPreco)
        if (p.campo == c)
            return PaginaKit->findChild<QLineEdit*>(QString::fromLatin1(p.nome));
    return nullptr;
}

void TFrmCadastroProdutos::abrePaginaKit() {
    const std::optional<qint64> kit = CodigoProdutoAtual();
    // A row still open for this kit (the user looked at another page meanwhile) stays as typed;
    // one left open on another kit is dropped with the list it belonged to.
    if (editandoKit()) {
        if (kit && *kit == kitEditado_)
            return;
        ProdutosKitEstado = EstadoKit::Navegando;
        HabilitaBotoes7(1);
        travaEditoresKit();
    }
    carregaKit();
}

void TFrmCadastroProdutos::carregaKit() {
    const std::optional<qint64> kit = CodigoProdutoAtual();
    kitDaPagina_ = kit.value_or(0);
    if (!tulvar::ui::guarded([&] {
            if (kit)
                ProdutosKit->setResult(conexao().exec(kSqlKit, {{QStringLiteral("wCOD"), *kit}}));
            else
                ProdutosKit->clear();
        }))
        ProdutosKit->clear();
    GridKit->setEnabled(true);
    for (int c = 0; c < ProdutosKit->columnCount(); ++c)
        RodapeKit->setColumnWidth(c, GridKit->columnWidth(c));
    if (ProdutosKit->rowCount() > 0)
        GridKit->setCurrentIndex(ProdutosKit->index(0, 0));
    else
        mostraLinhaKit(-1);
    atualizaRodapeKit();
}

// The list belongs to the product on screen: a product deleted under the page shows the next one,
// whose rows the page does not show yet.
bool TFrmCadastroProdutos::confereKitDaPagina() {
    if (CodigoProdutoAtual().value_or(0) == kitDaPagina_)
        return true;
    carregaKit();
    return false;
}

void TFrmCadastroProdutos::mostraLinhaKit(int linha) {
    const bool tem = linha >= 0 && linha < ProdutosKit->rowCount();
    const auto texto = [&](const char* campo) {
        return tem ? ProdutosKit->text(linha, ProdutosKit->fieldIndex(QString::fromLatin1(campo)))
                   : QString();
    };
    const auto valor = [&](const char* campo) -> std::optional<Decimal> {
        return tem ? ProdutosKit->decimal(linha, ProdutosKit->fieldIndex(QString::fromLatin1(campo)))
                   : std::nullopt;
    };
    codigo_produto_kit->setText(texto("codigo_produto_kit"));
    nome_produto_kit->setText(texto("nome_produto_kit"));
    nome_produto_kit->setCursorPosition(0);
    const std::optional<Decimal> qtd = valor("qtd");
    qtd_kit->setText(qtd ? Dinheiro(*qtd) : QString());
    std::array<std::optional<Decimal>, TEditoresPreco::NCampos> precos{};
    for (const EditorPrecoKit& p : kEditoresPreco)
        precos[size_t(p.campo)] = valor(p.coluna);
    PrecosKit.Carrega(precos);
}

void TFrmCadastroProdutos::mostraPrecoKit(TEditoresPreco::Campo c) {
    if (digitandoKit_ == c)
        return; // the typed text stays as typed
    if (QLineEdit* e = editorPrecoKit(c)) {
        const auto& v = PrecosKit.Valor(c);
        e->setText(v ? Dinheiro(*v) : QString());
    }
}

void TFrmCadastroProdutos::saiPrecoKit(QLineEdit* editor) {
    for (const EditorPrecoKit& p : kEditoresPreco)
        if (editorPrecoKit(p.campo) == editor) {
            PrecosKit.Sai(p.campo);
            mostraPrecoKit(p.campo);
        }
}

// The editors take input only while a row is added or altered; the name never.
void TFrmCadastroProdutos::travaEditoresKit() {
    const bool livre = editandoKit();
    for (QLineEdit* e : {codigo_produto_kit, qtd_kit, cxDBCurrencyEdit2, cxDBCurrencyEdit3, cxDBCurrencyEdit4,
                         cxDBCurrencyEdit5, cxDBCurrencyEdit6})
        e->setReadOnly(!livre);
    GridKit->setEnabled(!livre);
    PrecosKit.SalvarHabilitado = salvar7->isEnabled();
}

void TFrmCadastroProdutos::atualizaRodapeKit() {
    auto* somas = static_cast<QStandardItemModel*>(RodapeKit->model());
    for (int c = 0; c < int(std::size(kColunas)); ++c) {
        QString texto;
        if (kColunas[c].soma) {
            const int f = ProdutosKit->fieldIndex(QString::fromLatin1(kColunas[c].campo));
            Decimal soma;
            for (int r = 0; f >= 0 && r < ProdutosKit->rowCount(); ++r)
                soma = soma + ProdutosKit->decimal(r, f).value_or(Decimal());
            texto = Dinheiro(soma);
        }
        auto* item = new QStandardItem(texto);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont negrito = item->font();
        negrito.setBold(true);
        item->setFont(negrito);
        somas->setItem(0, c, item);
    }
}

void TFrmCadastroProdutos::HabilitaBotoes7(int /*aOpcao*/) {
    for (QPushButton* b : {incluir7, excluir7, salvar7, abandonar7, alterar7})
        b->setEnabled(!b->isEnabled());
    PrecosKit.SalvarHabilitado = salvar7->isEnabled();
}

void TFrmCadastroProdutos::incluir7Click() {
    confereKitDaPagina();
    const std::optional<qint64> kit = CodigoProdutoAtual();
    if (!kit)
        return;
    ProdutosKitEstado = EstadoKit::Inserindo;
    kitEditado_ = *kit;
    pkKitEditado_.reset();
    mostraLinhaKit(-1);
    HabilitaBotoes7(2);
    travaEditoresKit();
    DicasInclusao(salvar7, abandonar7);
    codigo_produto_kit->setFocus();
}

void TFrmCadastroProdutos::alterar7Click() {
    if (!confereKitDaPagina())
        return;
    const QModelIndex atual = GridKit->currentIndex();
    const std::optional<qint64> pk =
        atual.isValid() ? ProdutosKit->integer(atual.row(), ProdutosKit->fieldIndex(QStringLiteral("pk")))
                        : std::nullopt;
    if (!pk) {
        Alerta(QStringLiteral("Nenhum Registro Selecionado Para Alteração !"));
        return;
    }
    ProdutosKitEstado = EstadoKit::Alterando;
    pkKitEditado_ = pk;
    kitEditado_ = ProdutosKit->integer(atual.row(), ProdutosKit->fieldIndex(QStringLiteral("codigo_produto")))
                      .value_or(kitDaPagina_);
    HabilitaBotoes7(2);
    travaEditoresKit();
    DicasAlteracao(salvar7, abandonar7);
    codigo_produto_kit->setFocus();
}

bool TFrmCadastroProdutos::codigo_produto_kitKeyPress(QKeyEvent* event) {
    const QString t = event->text();
    if (t.isEmpty() || !t.at(0).isPrint())
        return false; // backspace, the arrows and the window's keys
    return !t.at(0).isDigit() || t.at(0).unicode() > 127;
}

bool TFrmCadastroProdutos::codigo_produto_kitPropertiesEditValueChanged() {
    codigo_produto_kit->setModified(false);
    const QString texto = codigo_produto_kit->text().trimmed();
    if (!editandoKit() || texto.isEmpty())
        return true;
    const std::optional<qint64> codigo = Inteiro(texto);
    TBuscaComponente achado;
    if (codigo) {
        if (!tulvar::ui::guarded([&] { achado = BuscaComponente(conexao(), *codigo); }))
            return false;
    } else {
        achado.mensagem = QStringLiteral("Código Não Encontrado !");
    }
    if (achado.estado != TBuscaComponente::Estado::Encontrado) {
        codigo_produto_kit->clear();
        nome_produto_kit->clear();
        Alerta(achado.mensagem);
        codigo_produto_kit->setFocus();
        return false;
    }
    TComponenteKit linha;
    CopiaComponente(achado, linha);
    nome_produto_kit->setText(linha.nome_produto_kit);
    nome_produto_kit->setCursorPosition(0);
    // The component's own values, as it keeps them: no chain runs over them.
    std::array<std::optional<Decimal>, TEditoresPreco::NCampos> precos{};
    precos[TEditoresPreco::Custo] = linha.custo;
    precos[TEditoresPreco::Ml] = linha.ml;
    precos[TEditoresPreco::PrecoVista] = linha.preco_vista;
    precos[TEditoresPreco::Juros] = linha.juros;
    precos[TEditoresPreco::PrecoPrazo] = linha.preco_prazo;
    PrecosKit.Carrega(precos);
    return true;
}

// The lookup answers only while a row is added or altered, and its choice passes the same checks
// as a typed code: a kit chosen there is refused too, and the component's values come with it.
void TFrmCadastroProdutos::codigo_produto_kitPropertiesButtonClick() {
    if (!editandoKit())
        return;
    if (!ExecutaPesquisa(*PesquisaDadosProdutos))
        return;
    codigo_produto_kit->setText(
        PesquisaDadosProdutos->ResultadoPesquisa().FieldText(QStringLiteral("codigo")));
    nome_produto_kit->setText(PesquisaDadosProdutos->ResultadoPesquisa().FieldText(QStringLiteral("nome")));
    codigo_produto_kitPropertiesEditValueChanged();
}

void TFrmCadastroProdutos::salvar7Click() {
    if (!editandoKit())
        return;
    // A code typed but not yet left is looked up first.
    if (codigo_produto_kit->isModified() && !codigo_produto_kitPropertiesEditValueChanged())
        return;
    TComponenteKit linha;
    linha.pk = pkKitEditado_;
    linha.codigo_produto = kitEditado_;
    linha.codigo_produto_kit = Inteiro(codigo_produto_kit->text());
    linha.nome_produto_kit = nome_produto_kit->text();
    linha.qtd = parseScreenDecimal(qtd_kit->text());
    linha.custo = PrecosKit.Valor(TEditoresPreco::Custo);
    linha.ml = PrecosKit.Valor(TEditoresPreco::Ml);
    linha.preco_vista = PrecosKit.Valor(TEditoresPreco::PrecoVista);
    linha.juros = PrecosKit.Valor(TEditoresPreco::Juros);
    linha.preco_prazo = PrecosKit.Valor(TEditoresPreco::PrecoPrazo);
    if (const std::optional<TFalhaKit> falha = ChecaComponenteKit(linha)) {
        Alerta(falha->mensagem);
        if (QWidget* w = PaginaKit->findChild<QWidget*>(falha->controle))
            w->setFocus();
        return;
    }
    try {
        GravaComponenteKit(conexao(), linha);
    } catch (const db::Error& e) {
        // Nothing of the row or of the kit's prices stays; the row stays open to be corrected.
        FormErro(QStringLiteral("Não Foi Possível Gravar O Registro !\r\n") + e.message(), windowTitle());
        return;
    }
    ProdutosKitEstado = EstadoKit::Navegando;
    HabilitaBotoes7(1);
    travaEditoresKit();
    carregaKit();
    // The saved row becomes current: the altered one, or the newest of the kit.
    const int fpk = ProdutosKit->fieldIndex(QStringLiteral("pk"));
    int linhaGravada = ProdutosKit->rowCount() - 1;
    for (int r = 0; linha.pk && r < ProdutosKit->rowCount(); ++r)
        if (ProdutosKit->integer(r, fpk) == linha.pk)
            linhaGravada = r;
    if (linhaGravada >= 0)
        GridKit->setCurrentIndex(ProdutosKit->index(linhaGravada, 0));
    mostraPrecoKitNoCadastro(linha.codigo_produto);
}

void TFrmCadastroProdutos::abandonar7Click() {
    if (!editandoKit())
        return;
    ProdutosKitEstado = EstadoKit::Navegando;
    HabilitaBotoes7(1);
    travaEditoresKit();
    const QModelIndex atual = GridKit->currentIndex();
    mostraLinhaKit(atual.isValid() ? atual.row() : -1);
}

void TFrmCadastroProdutos::excluir7Click() {
    if (!confereKitDaPagina())
        return;
    const QModelIndex atual = GridKit->currentIndex();
    const std::optional<qint64> pk =
        atual.isValid() ? ProdutosKit->integer(atual.row(), ProdutosKit->fieldIndex(QStringLiteral("pk")))
                        : std::nullopt;
    if (!pk) {
        Alerta(QStringLiteral("Nenhum registro selecionado para exclusão!"));
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja realmente excluir o registro selecionado?")))
        return;
    try {
        ExcluiComponenteKit(conexao(), *pk);
    } catch (const db::Error& e) {
        FormErro(QStringLiteral("Não Foi Possível Excluir O Registro !\r\n") + e.message(), windowTitle());
        return;
    }
    const int linha = atual.row();
    carregaKit();
    if (ProdutosKit->rowCount() > 0)
        GridKit->setCurrentIndex(ProdutosKit->index(qMin(linha, ProdutosKit->rowCount() - 1), 0));
}

void TFrmCadastroProdutos::ImprimirClick() {
    const std::optional<qint64> kit = CodigoProdutoAtual();
    if (!kit)
        return;
    ImprimeRelatorioKit(conexao(), *kit, FrmMenu ? FrmMenu->ConfigSistema.NomeEmpresa : QString(), this);
}

// The record page shows the kit's new cost, prices, interest and margin. While the kit is only
// shown, its stored row is shown again. While it is being altered, only those five editors change:
// everything else typed stays for the register's own Salvar, with its checks, or for Abandonar;
// and since the new values are stored already, that Salvar does not log them as a price change.
void TFrmCadastroProdutos::mostraPrecoKitNoCadastro(qint64 kit) {
    if (CodigoProdutoAtual() != kit)
        return;
    db::Result r;
    if (!tulvar::ui::guarded([&] {
            r = conexao().exec(QStringLiteral("select * from produtos where codigo = :pCod"),
                               {{QStringLiteral("pCod"), kit}});
        }))
        return;
    if (r.isEmpty())
        return;
    if (editando()) {
        std::array<std::optional<Decimal>, TEditoresPreco::NCampos> precos{};
        for (int c = 0; c < TEditoresPreco::NCampos; ++c)
            precos[size_t(c)] = Precos.Valor(TEditoresPreco::Campo(c));
        precos[TEditoresPreco::Custo] = r.decimal(0, QStringLiteral("custo"));
        precos[TEditoresPreco::Ml] = r.decimal(0, QStringLiteral("ml"));
        precos[TEditoresPreco::PrecoVista] = r.decimal(0, QStringLiteral("preco_vista"));
        precos[TEditoresPreco::Juros] = r.decimal(0, QStringLiteral("juros"));
        precos[TEditoresPreco::PrecoPrazo] = r.decimal(0, QStringLiteral("preco_prazo"));
        Precos.Carrega(precos);
        altera_valor = Precos.ValorOuZero(TEditoresPreco::PrecoVista);
        altera_valor2 = Precos.ValorOuZero(TEditoresPreco::PrecoPrazo);
        altera_valor3 = Precos.ValorOuZero(TEditoresPreco::Custo);
        kitRegravadoNaAlteracao_ = true;
        return;
    }
    Valores gravado;
    for (int c = 0; c < r.columns(); ++c)
        gravado.insert(r.columnName(c).toLower(), r.isNull(0, c) ? QVariant() : QVariant(r.text(0, c)));
    // The template's end of a save shows a stored row again with the search refreshed; it leaves
    // the editing set of buttons, so the browsing set is switched over first.
    HabilitaBotoes(2);
    tulvar::ui::guarded([&] { ConcluiGravacao(gravado); });
    corrigeExcluir();
}

void TFrmCadastroProdutos::ControlesLiberados(bool livre) {
    TFrmCadastro::ControlesLiberados(livre);
    if (livre || !kitRegravadoNaAlteracao_)
        return;
    kitRegravadoNaAlteracao_ = false;
    if (const std::optional<qint64> kit = CodigoProdutoAtual())
        releKitNaPesquisa(*kit);
}

// The alteration of a kit whose prices were stored meanwhile ends: the search grid reads the kit
// again, so that an abandoned alteration shows the stored prices and not the old ones. The grid's
// cursor goes back to the kit's row (a search the kit no longer matches shows the kit alone);
// showing it is left to the end of the alteration.
void TFrmCadastroProdutos::releKitNaPesquisa(qint64 kit) {
    const QSignalBlocker b(Grid->selectionModel());
    if (!tulvar::ui::guarded([&] { RecarregaAposExclusao(); }))
        return;
    const int f = GridTable->fieldIndex(QStringLiteral("codigo"));
    const QString codigo = QString::number(kit);
    constexpr int kLinhasProcuradas = 2000;
    for (int r = 0; f >= 0 && r < kLinhasProcuradas; ++r) {
        if (r >= GridTable->rowCount()) {
            if (!GridTable->canFetchMore(QModelIndex()))
                break;
            GridTable->fetchMore(QModelIndex());
            if (r >= GridTable->rowCount())
                break;
        }
        if (GridTable->text(r, f).trimmed() == codigo) {
            Grid->setCurrentIndex(GridTable->index(r, 0));
            return;
        }
    }
    AbrePesquisa(QStringLiteral("SELECT * FROM produtos WHERE codigo = :nValor "),
                 {{QStringLiteral("nValor"), kit}});
}
