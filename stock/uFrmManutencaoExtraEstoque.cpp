/*
 * Shows the rows of `produtos_extra` in a grid and lets a clerk add, fill in, post, undo, delete
 * and find them. A cell typed in the grid goes through the steps given to TModeloLinhas into
 * `grava`, which writes to the database through the `estoque` functions. The grid is then read
 * again by `vaPara`, which also puts the cursor back, so the screen follows the database and not
 * the typed text. Buttons and keys end in the same click methods, and `HabilitaBotoes` picks
 * posting or undoing from the `lancado` field of the current row.
 */
#include "stock/uFrmManutencaoExtraEstoque.h"

#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include "stock/DelegadoExtraEstoque.h"
#include "stock/MovimentoExtraEstoque.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

using namespace tulvar;

TFrmManutencaoExtraEstoque* FrmManutencaoExtraEstoque = nullptr;

namespace {

// The literals carry accents, so their bytes are read as UTF-8.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kTecleF6 = S("Tecle [F6] Para Pesquisar");
// Rows read at a time: a screenful and some.
constexpr int kPagina = 100;

// One grid column: field name in the query, caption and width in pixels.
struct TColuna {
    const char* campo;
    const char* legenda;
    int largura;
};
// Same fields in the same order as the select in `abre`; widths are applied by position, so a
// column added or moved here has to change there too. `vaPara` also counts on position 1 being
// `codigo_produto`.
const TColuna kColunas[] = {
    {"lancamento", "Lançamento", 89},
    {"codigo_produto", "Código", 93},
    {"nome_produto", "Produto", 360},
    {"un", "UN", 30},
    {"data", "Data", 85},
    {"valor_un", "Valor Un.", 71},
    {"qtd", "QTD", 80},
    {"valor_total", "Valor Total", 90},
    {"saida_entrada", "Tipo", 150},
    {"motivo", "Motivo", 360},
    {"lancado", "Lançado", 90},
    {"nome_usuario", "Usuário", 240},
};

// The fields a clerk may type. The rest, such as `nome_produto` or `data`, stay read-only even on
// a row not yet posted.
bool Editavel(const QString& c) {
    return c == u"codigo_produto" || c == u"valor_un" || c == u"qtd" || c == u"valor_total" ||
           c == u"saida_entrada" || c == u"motivo";
}

// "#,##0.##": up to two decimals, none shown when they are zeros.
QString Quantidade(const Decimal& d) {
    // Zeros are cut only while a comma remains, so whole numbers keep theirs: "1,50" becomes
    // "1,5", and "100,00" goes through "100,0" and "100," to "100", where the loop stops.
    QString t = formatDecimal(d, 2, Rounding::HalfEven);
    while (t.contains(u',') && (t.endsWith(u'0') || t.endsWith(u',')))
        t.chop(1);
    return t;
}

// A null `dica` leaves the button without a tooltip. The widget `pai` owns the button, and the
// layout only places it.
QPushButton* Botao(QWidget* pai, QHBoxLayout* l, const char* nome, const char* texto, const char* dica) {
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    if (dica)
        b->setToolTip(S(dica));
    l->addWidget(b);
    return b;
}

} // namespace

// The grid layout has to exist before `montaBotoes` and `montaGrade`, which fetch it with
// `layout()` and cast it. `HabilitaBotoes` comes after both because it reads the grid and sets the
// buttons; with no row current yet, it leaves Lançar and Estornar disabled.
TFrmManutencaoExtraEstoque::TFrmManutencaoExtraEstoque(QWidget* parent, db::Connection* conexao,
                                                       QString usuario)
    : TJanelaCatalogo(S("Manutenção Extra De Estoque"), parent, conexao), usuario_(std::move(usuario)) {
    setObjectName(S("FrmManutencaoExtraEstoque"));
    auto* g = new QGridLayout(this);
    montaBotoes();
    montaGrade();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(S("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    g->addWidget(StatusBar1, 2, 0);
    HabilitaBotoes();
    instalaTeclas();
    resize(1100, 560);
}

// The window is marked as closing before its child widgets go, since destroying an open cell
// editor fires the `destroyed` handler from `montaGrade`, which must not touch members by then.
// The global pointer is cleared only if it still points to this window, so another instance keeps
// its own.
TFrmManutencaoExtraEstoque::~TFrmManutencaoExtraEstoque() {
    tulvar::ui::markClosing(this);
    if (FrmManutencaoExtraEstoque == this)
        FrmManutencaoExtraEstoque = nullptr;
}

void TFrmManutencaoExtraEstoque::montaBotoes() {
    auto* barra = new QWidget(this);
    auto* l = new QHBoxLayout(barra);
    incluir = Botao(barra, l, "incluir", " &Incluir - [F2] ", "Incluir Novo Registro");
    excluir = Botao(barra, l, "excluir", "&Excluir - [F3] ", "Excluir Registro Atual");
    lancar = Botao(barra, l, "lancar", "[Ctrl + L] - Lançar", nullptr);
    estornar = Botao(barra, l, "estornar", "[Ctrl + E] - Estonar", nullptr);
    pesquisar = Botao(barra, l, "pesquisar", "[F6] - Pesquisar", nullptr);
    l->addStretch();
    static_cast<QGridLayout*>(layout())->addWidget(barra, 0, 0);
    // Ties a button to a click method through `connectGuarded`, dropping the `checked` argument of
    // the signal.
    const auto liga = [this](QPushButton* b, void (TFrmManutencaoExtraEstoque::*f)()) {
        ui::connectGuarded(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
    };
    liga(incluir, &TFrmManutencaoExtraEstoque::incluirClick);
    liga(excluir, &TFrmManutencaoExtraEstoque::excluirClick);
    liga(lancar, &TFrmManutencaoExtraEstoque::lancarClick);
    liga(estornar, &TFrmManutencaoExtraEstoque::estornarClick);
    liga(pesquisar, &TFrmManutencaoExtraEstoque::PesquisaMovimento);
}

void TFrmManutencaoExtraEstoque::montaGrade() {
    ProdutosExtrA = new ui::ResultModel(this);
    ProdutosExtrA->setObjectName(S("ProdutosExtrA"));
    QList<ui::ResultModel::Column> colunas;
    for (const TColuna& c : kColunas)
        colunas.append({S(c.campo), S(c.legenda)});
    ProdutosExtrA->setColumns(colunas);
    const auto campo = [this](int linha, const char* nome) {
        return ProdutosExtrA->text(linha, ProdutosExtrA->fieldIndex(S(nome))).trimmed();
    };
    TModeloLinhas::Passos passos;
    // A row with `lancado` "S" is closed to typing in every column; it opens again once the
    // movement is undone and the grid reread. `PesquisaProduto` asks the model for the same answer
    // through its flags.
    passos.editavel = [campo](int linha, const QString& c) {
        return campo(linha, "lancado") != u"S" && Editavel(c);
    };
    passos.grava = [this](int linha, const QString& c, const QVariant& valor) { grava(linha, c, valor); };
    // Shapes display text only; for other roles, and for fields it has no rule for, it returns no
    // value. A null price is shown blank while a null `qtd` is shown as a default Decimal. The
    // letter "S" means "Saída" in `saida_entrada` but "Sim" in `lancado`, and whatever is not "S"
    // in `lancado` reads "Não".
    passos.apresenta = [this, campo](int linha, const QString& c, int papel) -> std::optional<QVariant> {
        if (papel != Qt::DisplayRole || ProdutosExtrA->fieldIndex(c) < 0)
            return std::nullopt;
        const auto valor = [&] { return ProdutosExtrA->decimal(linha, ProdutosExtrA->fieldIndex(c)); };
        if (c == u"valor_un" || c == u"valor_total")
            return QVariant(valor() ? formatDecimal(*valor(), 2, Rounding::HalfEven) : QString());
        if (c == u"qtd")
            return QVariant(Quantidade(valor().value_or(Decimal())));
        const QString t = campo(linha, c.toLatin1().constData());
        if (c == u"saida_entrada")
            return QVariant(t == u"E" ? S("Entrada") : t == u"S" ? S("Saída") : QString());
        if (c == u"lancado")
            return QVariant(t == u"S" ? S("Sim") : S("Não"));
        return std::nullopt;
    };
    modelo_ = new TModeloLinhas(ProdutosExtrA, std::move(passos), this);
    GridProdutosExtra = new QTableView(this);
    GridProdutosExtra->setObjectName(S("GridProdutosExtra"));
    GridProdutosExtra->setModel(modelo_);
    delegado_ = new TDelegadoExtraEstoque(GridProdutosExtra);
    delegado_->campo = [this](int c) { return modelo_->campo(c); };
    // Remembers the open editor and its field, which `teclaEsc` and `eventFilter` use to tell
    // typing in a cell from keys meant for the window. The filter is installed on the editor
    // itself so that its keys pass through `eventFilter`.
    delegado_->aberto = [this](const QString& c, QWidget* editor) {
        editor_ = editor;
        campoEditor_ = c;
        editor->installEventFilter(this);
        const QObject* janela = this;
        // Qt may destroy an old editor after the next one has opened. Comparing with `editor_`
        // keeps that late signal from wiping the state and the F6 hint of the new editor. The
        // closing test comes first because members may no longer be usable while the window is
        // being destroyed.
        connect(editor, &QObject::destroyed, this, [this, janela, editor] {
            if (tulvar::ui::closing(janela) || editor_ != editor)
                return;
            editor_ = nullptr;
            campoEditor_.clear();
            StatusBar1->clearMessage();
        });
        if (c == u"codigo_produto")
            StatusBar1->showMessage(kTecleF6);
    };
    delegado_->pesquisa = [this] { PesquisaProduto(); };
    GridProdutosExtra->setItemDelegate(delegado_);
    GridProdutosExtra->setSelectionMode(QAbstractItemView::SingleSelection);
    GridProdutosExtra->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed);
    GridProdutosExtra->verticalHeader()->setDefaultSectionSize(22);
    for (int i = 0; i < int(std::size(kColunas)); ++i)
        GridProdutosExtra->setColumnWidth(i, kColunas[i].largura);
    // Has to come after `setModel`, which gives the view a new selection model. The buttons depend
    // on the row alone, so moving between columns changes nothing.
    ui::connectGuarded(GridProdutosExtra->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& atual, const QModelIndex& antes) {
                           if (atual.row() != antes.row())
                               HabilitaBotoes();
                       });
    static_cast<QGridLayout*>(layout())->addWidget(GridProdutosExtra, 1, 0);
}

// Rows come ordered by `lancamento`, read `kPagina` at a time. `vaPara` relies on that order to
// turn a movement number into a row, so a filter or another order here would break it.
void TFrmManutencaoExtraEstoque::abre() {
    ProdutosExtrA->openCounted(
        conexao(),
        S("select lancamento, codigo_produto, nome_produto, un, data, valor_un, qtd, "
          "valor_total, saida_entrada, motivo, lancado, nome_usuario from produtos_extra"),
        S("lancamento"), {}, kPagina);
    // ResultModel resets its columns on open: the widths are set again after it
    for (int i = 0; i < int(std::size(kColunas)); ++i)
        GridProdutosExtra->setColumnWidth(i, kColunas[i].largura);
}

// Spontaneous show events come from the window system, for example on restoring a minimised
// window; they are skipped so that the cursor and any typing are not lost to a reload. On other
// shows the grid is opened and the newest movement selected.
void TFrmManutencaoExtraEstoque::showEvent(QShowEvent* e) {
    TJanelaCatalogo::showEvent(e);
    if (e->spontaneous())
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
    ui::guarded([this] {
        abre();
        vaPara(std::nullopt);
        GridProdutosExtra->setFocus();
    });
}

// Empty when no cell is current or when the current row lies past the rows the result holds. The
// click methods take this as "nothing to act on".
std::optional<qint64> TFrmManutencaoExtraEstoque::LancamentoAtual() const {
    const QModelIndex i = GridProdutosExtra->currentIndex();
    if (!i.isValid() || i.row() >= ProdutosExtrA->rowCount())
        return std::nullopt;
    return ProdutosExtrA->integer(i.row(), ProdutosExtrA->fieldIndex(S("lancamento")));
}

// Moves to a movement by number, or to the last row when none is given or the number is gone. The
// column is noted before the refresh so that the cursor can stay in it; with no current cell it
// falls back to 1, the product code.
void TFrmManutencaoExtraEstoque::vaPara(std::optional<qint64> lancamento, const QString& campo) {
    const int coluna =
        GridProdutosExtra->currentIndex().isValid() ? GridProdutosExtra->currentIndex().column() : 1;
    int linha = -1;
    if (lancamento) {
        // the grid is in number order: the row is how many come before it
        const db::Result r =
            conexao().exec(S("select count(*) as n, bool_or(lancamento = :pLanc) as achou from "
                             "produtos_extra where lancamento <= :pLanc"),
                           {{S("pLanc"), *lancamento}});
        // With movements 3, 5 and 8, asking for 5 counts two rows and finds it, so the row is 1.
        // Asking for 6 also counts two, but `achou` is false and `linha` stays -1, which leads to
        // the last row. Over no rows `bool_or` is null, taken as false.
        if (r.flag(0, S("achou")).value_or(false))
            linha = int(r.integerOr(0, S("n"), 0)) - 1;
    }
    ProdutosExtrA->refreshRow(linha >= 0 ? linha : ProdutosExtrA->rowCount() - 1);
    // The last row is worked out after the refresh, so that a count changed by it is taken in. An
    // empty grid gives -1 and no cell is selected.
    if (linha < 0)
        linha = ProdutosExtrA->rowCount() - 1;
    if (linha >= 0) {
        const int c = campo.isEmpty() ? coluna : modelo_->coluna(campo);
        const QModelIndex i = modelo_->index(linha, c);
        GridProdutosExtra->setCurrentIndex(i);
        GridProdutosExtra->scrollTo(i);
        if (!campo.isEmpty()) {
            GridProdutosExtra->setFocus();
            GridProdutosExtra->edit(i);
        }
    }
    // Called even when the cursor stays on its row: posting or undoing changes `lancado` without a
    // row change, so the selection handler would not update the buttons.
    HabilitaBotoes();
}

// `grava` runs while the cell editor is still handing over its value, and rereading the grid there
// would pull the cell from under it. The zero timer waits for control to return to the event loop,
// and is dropped if the window is destroyed first.
void TFrmManutencaoExtraEstoque::releiaDepois(qint64 lancamento, const QString& campo) {
    QTimer::singleShot(0, this, ui::guard([this, lancamento, campo] { vaPara(lancamento, campo); }));
}

// At most one of the two is enabled: Lançar on a row not posted, Estornar on a posted one, neither
// without a row. The shortcuts obey this too, as `lancarClick` and `estornarClick` test the
// button.
void TFrmManutencaoExtraEstoque::HabilitaBotoes() {
    const QModelIndex i = GridProdutosExtra->currentIndex();
    const bool linha = LancamentoAtual().has_value();
    const bool lancado =
        linha && ProdutosExtrA->text(i.row(), ProdutosExtrA->fieldIndex(S("lancado"))).trimmed() == u"S";
    lancar->setEnabled(linha && !lancado);
    estornar->setEnabled(linha && lancado);
}

// User stamp handed to deleting, posting and undoing, built from the text in panel 1 of the main
// window. Without a main window it is an empty string and the operation still goes ahead.
QString TFrmManutencaoExtraEstoque::carimbo() const {
    return FrmMenu ? CarimboUsuario(FrmMenu->Painel(1)->text()) : QString();
}

// Receives each value typed in the grid. The movement number is taken from the row before writing,
// because the later reread finds the movement by number and not by row. `qtd` and the product code
// have writers of their own; other fields share `GravaCampoExtra`.
void TFrmManutencaoExtraEstoque::grava(int linha, const QString& campo, const QVariant& valor) {
    const qint64 lancamento =
        ProdutosExtrA->integer(linha, ProdutosExtrA->fieldIndex(S("lancamento"))).value_or(0);
    if (campo == u"codigo_produto") {
        codigoDigitado(lancamento, valor.toString());
        return;
    }
    if (campo == u"qtd")
        estoque::GravaQtdExtra(conexao(), lancamento, valor.value<Decimal>());
    else
        estoque::GravaCampoExtra(conexao(), lancamento, campo, valor);
    releiaDepois(lancamento);
}

// A blank code passes no product to `EscolheProdutoExtra`, and so does an unknown one, so a wrong
// code does not leave the earlier choice untouched. Text that is not a number converts to 0 and is
// looked up as code 0.
void TFrmManutencaoExtraEstoque::codigoDigitado(qint64 lancamento, const QString& texto) {
    if (texto.trimmed().isEmpty()) {
        estoque::EscolheProdutoExtra(conexao(), lancamento, std::nullopt);
        releiaDepois(lancamento);
        return;
    }
    const auto produto = estoque::LeProdutoExtra(conexao(), texto.trimmed().toLongLong());
    estoque::EscolheProdutoExtra(conexao(), lancamento, produto);
    if (produto) {
        releiaDepois(lancamento);
        return;
    }
    CodigoNaoEncontrado = true;
    Alerta(S("Código Não Encontrado !"));
    // the cursor goes back into the code once the box is closed
    releiaDepois(lancamento, S("codigo_produto"));
    // Queued behind the reread, so `CodigoNaoEncontrado` stays true while the message box is up
    // and until the code cell has been opened again.
    QTimer::singleShot(0, this, [this] {
        if (!tulvar::ui::closing(this)) {
            CodigoNaoEncontrado = false;
            StatusBar1->showMessage(kTecleF6);
        }
    });
}

// The movement is in the database before anything is typed, dated today; the clerk then fills it
// in, starting with the product code.
void TFrmManutencaoExtraEstoque::incluirClick() {
    const qint64 n = estoque::IncluiMovimentoExtra(conexao(), Clock::today(), usuario_);
    vaPara(n, S("codigo_produto"));
}

void TFrmManutencaoExtraEstoque::excluirClick() {
    const auto n = LancamentoAtual();
    if (!n)
        return;
    if (!Pergunta(S("Deseja Realmente Excluir Este Registro ?")))
        return;
    // If deleting fails, the row is read again to show its present state before the error goes on
    // to the caller. After a successful delete the number no longer exists, so the cursor goes to
    // the newest movement.
    try {
        estoque::ExcluiMovimentoExtra(conexao(), *n, carimbo());
    } catch (...) {
        vaPara(*n);
        throw;
    }
    vaPara(std::nullopt);
}

// Also returns false without a current row or when the movement has no type. In the two refused
// cases the cell that is missing a value is opened for editing, so the clerk can complete it and
// post again. An error rereads the row and is thrown on.
bool TFrmManutencaoExtraEstoque::Lanca() {
    const auto n = LancamentoAtual();
    if (!n)
        return false;
    estoque::ResultadoExtra r;
    try {
        r = estoque::LancaMovimentoExtra(conexao(), *n, carimbo());
    } catch (...) {
        vaPara(*n);
        throw;
    }
    if (r == estoque::ResultadoExtra::SemProduto) {
        Aviso(estoque::kSemProdutoExtra);
        vaPara(*n, S("codigo_produto"));
        return false;
    }
    if (r == estoque::ResultadoExtra::SemTipo) {
        Alerta(estoque::kSemTipoExtra);
        vaPara(*n, S("saida_entrada"));
        return false;
    }
    vaPara(*n);
    return true;
}

// Having no current row counts as success; a failure leaves by exception, after the row has been
// read again.
bool TFrmManutencaoExtraEstoque::Estorna() {
    const auto n = LancamentoAtual();
    if (!n)
        return true;
    try {
        estoque::EstornaMovimentoExtra(conexao(), *n, carimbo());
    } catch (...) {
        vaPara(*n);
        throw;
    }
    vaPara(*n);
    return true;
}

// Ctrl+L arrives here without passing through the button, so the enabled state has to be tested.
void TFrmManutencaoExtraEstoque::lancarClick() {
    if (lancar->isEnabled())
        Lanca();
}

void TFrmManutencaoExtraEstoque::estornarClick() {
    if (estornar->isEnabled())
        Estorna();
}

// The nine captions match the nine selected columns by position. Closing the search without a
// choice leaves the cursor where it was.
void TFrmManutencaoExtraEstoque::PesquisaMovimento() {
    TPesquisaDados p(this);
    preparaPesquisa(p, S("produtos_extra"), S("lancamento"));
    p.TabelaPesquisa.ChavePrimaria = S("lancamento");
    p.TipoPesquisa = pdAvancada;
    p.TabelaPesquisa.SelectColunas = {S("lancamento, codigo_produto, nome_produto, un, data, qtd, motivo, "
                                        "lancado, nome_usuario")};
    p.GridPesquisa.DescricaoColunas = {S("Lançamento"), S("Código"), S("Produto"), S("UN"),     S("Data"),
                                       S("QTD"),        S("Motivo"), S("Lançado"), S("Usuário")};
    p.GridPesquisa.NumeroColunas = 9;
    p.TituloPesquisa = S("Pesquisa Extra De Estoque");
    if (!p.Execute())
        return;
    if (const auto n = p.ResultadoPesquisa().FieldInteger(S("lancamento")))
        vaPara(*n);
}

// Does nothing without a current movement or when its code cell is not editable, as on a posted
// row. The number is taken before the search opens, so the choice goes to that movement even
// though the edit has been abandoned. The cursor then moves on to `qtd`.
void TFrmManutencaoExtraEstoque::PesquisaProduto() {
    const auto n = LancamentoAtual();
    const QModelIndex i = GridProdutosExtra->currentIndex();
    if (!n ||
        !(modelo_->flags(modelo_->index(i.row(), modelo_->coluna(S("codigo_produto")))) & Qt::ItemIsEditable))
        return;
    TPesquisaDados p(this);
    preparaPesquisa(p, S("produtos"), S("nome"));
    p.TabelaPesquisa.SelectColunas = {S("nome, codigo, un, custo")};
    p.GridPesquisa.DescricaoColunas = {S("Nome"), S("Código")};
    p.GridPesquisa.TamanhoColunas = {S("360"), S("115")};
    p.TituloPesquisa = S("Pesquisa De Produtos");
    // the cell's typing is dropped before the lookup takes the focus (leaving would write it)
    AbandonaEdicao(GridProdutosExtra);
    if (!p.Execute())
        return;
    const auto codigo = p.ResultadoPesquisa().FieldInteger(S("codigo"));
    if (!codigo)
        return;
    estoque::EscolheProdutoExtra(conexao(), *n, estoque::LeProdutoExtra(conexao(), *codigo));
    vaPara(*n, S("qtd"));
}

// With a cell editor open, Escape belongs to the editor and must not close the window.
void TFrmManutencaoExtraEstoque::teclaEsc() {
    if (editor_)
        return;
    close();
}

// Keeps Enter from moving the focus on while it is in the grid or in a cell editor, which is a
// descendant of the grid. Other controls follow the base window.
bool TFrmManutencaoExtraEstoque::enterAvanca(QWidget* w) const {
    return w != GridProdutosExtra && !GridProdutosExtra->isAncestorOf(w) && TJanelaCatalogo::enterAvanca(w);
}

// True means the key was used, even if the command behind it had nothing to do. The keypad flag is
// removed so that it does not spoil the comparison of modifiers.
bool TFrmManutencaoExtraEstoque::tecla(QKeyEvent* k) {
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::NoModifier) {
        switch (k->key()) {
        case Qt::Key_F2:
            incluirClick();
            return true;
        case Qt::Key_F3:
            excluirClick();
            return true;
        case Qt::Key_F6:
            PesquisaMovimento();
            return true;
        default:
            return false;
        }
    }
    if (m == Qt::ControlModifier && k->key() == Qt::Key_L) {
        lancarClick(); // nothing while the button is disabled
        return true;
    }
    if (m == Qt::ControlModifier && k->key() == Qt::Key_E) {
        estornarClick();
        return true;
    }
    return false;
}

// The closing test comes first because events can still arrive while the window is being taken
// down. Key presses from an open editor are sorted out before `tecla`, so that F2 or F3 pressed in
// a cell does not include or delete a movement from here.
bool TFrmManutencaoExtraEstoque::eventFilter(QObject* o, QEvent* e) {
    if (tulvar::ui::closing(this))
        return false;
    if (e->type() == QEvent::ShortcutOverride) {
        // the window's own Ctrl keys win over the main window's mnemonics
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
        if (m == Qt::ControlModifier && (k->key() == Qt::Key_L || k->key() == Qt::Key_E)) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary KeyPress
            // instead of firing a shortcut; the command itself runs later, from `tecla`.
            e->accept();
            return true;
        }
        return TJanelaCatalogo::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress)
        return TJanelaCatalogo::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (editor_ && o == editor_) {
        // a cell's editor keeps its keys; only digits, Backspace and Enter reach the code, and F6
        // in it opens the product search
        if (campoEditor_ == u"codigo_produto") {
            // F6 has two meanings: in the code cell it searches products, while outside an editor
            // `tecla` opens the movement search.
            if (k->key() == Qt::Key_F6) {
                ui::guarded([this] { PesquisaProduto(); });
                return true;
            }
        }
        return false;
    }
    // Set only when `tecla` returns, so a key it does not know goes on to the base window.
    bool tratada = false;
    ui::guarded([&] { tratada = tecla(k); });
    if (tratada)
        return true;
    return TJanelaCatalogo::eventFilter(o, e);
}
