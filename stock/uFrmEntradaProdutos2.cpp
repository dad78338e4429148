/*
 * Runs the modal window that edits the items of one purchase entry, one grid row per `entrad2`
 * record, with a one-line footer of column totals. A cell edit goes from the delegate to the line
 * model, then through a deferred call to the estoque rules, which work on the database; the list
 * is then read again, so the grid shows what is stored. The side dialogs and the lookups end in
 * the same reread. Opening the window calls `AbreItens` and closing it calls `FechaItens`, and the
 * settings returned by the first decide which cells and buttons are usable.
 */
#include "stock/uFrmEntradaProdutos2.h"

#include "catalogue/ProdutoCadastro.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Format.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDados.h"
#include "shell/UFrmSenha.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include "stock/ColunasItensEntrada.h"
#include "stock/DelegadoItensEntrada.h"
#include "stock/RateioEntrada.h"
#include "stock/uFrmEntradaProdutos.h"

#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

// Literals are decoded as UTF-8 because labels and titles here carry accents, as in "Ações" or
// "Código".
QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kTecleF6 = S("Tecle [F6] Para Pesquisar");
const QString kSemItens = S("Nenhum produto selecionado, impossivel continuar!");

QPushButton* Botao(QWidget* pai, QHBoxLayout* l, const char* nome, const char* texto) {
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(QLatin1String(nome));
    // In a QDialog a push button is auto-default unless told otherwise, and Enter would then click
    // one. Here Enter has to stay free for moving through the grid.
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}

} // namespace

// Opens the product register and holds the caller until it is closed. When the register is already
// open it is just brought to the front, and the call returns at once without waiting.
void MostraCadastroProdutosModal(db::Connection& c) {
    if (FrmCadastroProdutos) {
        FrmCadastroProdutos->show();
        FrmCadastroProdutos->raise();
        FrmCadastroProdutos->activateWindow();
        return;
    }
    FrmCadastroProdutos = new TFrmCadastroProdutos(nullptr, &c);
    FrmCadastroProdutos->setAttribute(Qt::WA_DeleteOnClose);
    FrmCadastroProdutos->setWindowModality(Qt::ApplicationModal);
    QEventLoop espera;
    // Connected before the window is shown, so its destruction cannot be missed. WA_DeleteOnClose
    // turns closing into destruction, which clears the global pointer and then ends the local
    // loop; a pointer left set would make the next call raise a deleted window.
    QObject::connect(FrmCadastroProdutos, &QObject::destroyed, &espera, [&espera] {
        FrmCadastroProdutos = nullptr;
        espera.quit();
    });
    FrmCadastroProdutos->show();
    espera.exec();
}

// Field names in the order of `ColunasItensEntrada`, built once. The result model and the footer
// take their columns from the same list, so a position found here is valid as a logical column in
// the grid, in the model and in the footer.
const QStringList& TFrmEntradaProdutos2::Campos() {
    static const QStringList k = [] {
        QStringList l;
        for (const auto& c : estoque::ColunasItensEntrada())
            l << c.field;
        return l;
    }();
    return k;
}

// Gives the logical column, which stays the same when the user drags columns about; a field that
// is not in the list gives -1.
int TFrmEntradaProdutos2::coluna(const QString& campo) const {
    return int(Campos().indexOf(campo));
}

// The order matters: the layout must exist before the `monta` methods, which add to it through
// `layout()`, and the footer reads the grid's header, so it comes after the grid. The rows are
// loaded near the end, once the settings are known.
TFrmEntradaProdutos2::TFrmEntradaProdutos2(QWidget* parent, db::Connection& conexao, qint64 numero,
                                           int estacao)
    : QDialog(parent), conexao_(conexao), numero_(numero), estacao_(estacao) {
    setObjectName(S("FrmEntradaProdutos2"));
    setWindowTitle(S("Entrada De Produtos"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* l = new QVBoxLayout(this);
    montaBotoes();
    montaGrade();
    montaRodape();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(S("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    l->addWidget(StatusBar1);
    // Asks for a manager's password and returns the trimmed user name typed there. No main menu or
    // no confirmation gives `nullopt`, which is how a rule learns that nobody authorised the
    // operation.
    AutorizacaoGerente = [this]() -> std::optional<QString> {
        if (!FrmMenu)
            return std::nullopt;
        TFrmSenha senha(FrmMenu->UserControl(), conexao_, FrmMenu->CONFIRMA, this);
        senha.exec();
        if (!FrmMenu->CONFIRMA)
            return std::nullopt;
        return senha.USUARIO_PK()->text().trimmed();
    };
    CadastroProdutos = [this] { MostraCadastroProdutosModal(conexao_); };
    if (FrmMenu)
        Carimbo = CarimboUsuario(FrmMenu->Painel(1)->text());

    // the opening steps: the settings and the entry's kind, the stock, the costs or the pro-rating
    Parametros = estoque::AbreItens(conexao_, numero_, estacao_);
    // Needs the settings just returned by `AbreItens`. The stock column is hidden in both tables,
    // so that the totals keep standing under their own columns.
    GridEntrad2->setColumnHidden(coluna(S("estoque")), !Parametros.altera_estoque_entrada);
    Rodape->setColumnHidden(coluna(S("estoque")), !Parametros.altera_estoque_entrada);
    aplicaCasas();
    recarrega();
    botoes();
    resize(1200, 600);
}

TFrmEntradaProdutos2::~TFrmEntradaProdutos2() {
    // The child widgets are destroyed after this body, in the base destructor. The editor's
    // `destroyed` handler and the event filter test this mark first, so they leave the members of
    // a half-destroyed window alone.
    ui::markClosing(this);
}

void TFrmEntradaProdutos2::montaBotoes() {
    auto* acoes = new QGroupBox(S("Ações"), this);
    acoes->setObjectName(S("acoes"));
    auto* l = new QHBoxLayout(acoes);
    incluir = Botao(acoes, l, "incluir", " &Incluir - [F2] ");
    excluir = Botao(acoes, l, "excluir", "&Excluir - [F3] ");
    lote = Botao(acoes, l, "lote", "&Lote - [F4] ");
    grade = Botao(acoes, l, "grade", "&Grade - [F5] ");
    conversao = Botao(acoes, l, "conversao", "&Conversão de UN- [F6] ");
    promocao = Botao(acoes, l, "promocao", "Preço Promocional ");
    l->addStretch(1);
    layout()->addWidget(acoes);
    // Ties a button to a method of this window through the guarded connection, so that the six
    // buttons share one way of being wired.
    const auto liga = [this](QPushButton* b, void (TFrmEntradaProdutos2::*f)()) {
        ui::connectGuarded(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
    };
    liga(incluir, &TFrmEntradaProdutos2::incluirClick);
    liga(excluir, &TFrmEntradaProdutos2::excluirClick);
    liga(lote, &TFrmEntradaProdutos2::loteClick);
    liga(grade, &TFrmEntradaProdutos2::gradeClick);
    liga(conversao, &TFrmEntradaProdutos2::conversaoClick);
    liga(promocao, &TFrmEntradaProdutos2::promocaoClick);
}

void TFrmEntradaProdutos2::montaGrade() {
    Entrad2 = new ui::ResultModel(this);
    Entrad2->setObjectName(S("Entrad2"));
    Entrad2->setColumns(estoque::ColunasItensEntrada());
    TModeloLinhas::Passos passos;
    // These steps read `Parametros` when they are called, not when they are set up, so the grid
    // can be built before `AbreItens` has filled the settings.
    passos.editavel = [this](int, const QString& campo) {
        return estoque::ColunaEditavel(Parametros, campo);
    };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        grava(linha, campo, valor);
    };
    // Answers for the roles this grid decides itself and gives `nullopt` for the others. The two
    // previous-price columns get a yellow background, numbers are aligned right, and a number's
    // text is formatted by the estoque rules. A null number shows as empty text, not as zero.
    passos.apresenta = [this](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        if (papel == Qt::BackgroundRole &&
            (campo == u"custo_un_anterior" || campo == u"preco_vista_anterior"))
            return QVariant(QColor(Qt::yellow));
        const bool numero = estoque::ColunaNumericaItem(campo);
        if (papel == Qt::TextAlignmentRole && numero)
            return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
        if (papel != Qt::DisplayRole || !numero)
            return std::nullopt;
        const auto d = Entrad2->decimal(linha, Entrad2->fieldIndex(campo));
        return QVariant(d ? estoque::TextoValorItem(Parametros, campo, *d) : QString());
    };
    modelo_ = new TModeloLinhas(Entrad2, std::move(passos), this);
    GridEntrad2 = new QTableView(this);
    GridEntrad2->setObjectName(S("GridEntrad2"));
    GridEntrad2->setModel(modelo_);
    GridEntrad2->setSortingEnabled(false);
    GridEntrad2->setSelectionMode(QAbstractItemView::SingleSelection);
    // F2 is "Incluir" here, not the grid's edit key
    GridEntrad2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    GridEntrad2->verticalHeader()->setDefaultSectionSize(22);
    GridEntrad2->verticalHeader()->hide(); // the footer's cells stand under the grid's columns
    GridEntrad2->horizontalHeader()->setSectionsMovable(true);
    GridEntrad2->setColumnWidth(coluna(S("codigo_produto")), 130);
    GridEntrad2->setColumnWidth(coluna(S("nome_produto")), 260);
    delegado_ = new TDelegadoItensEntrada(GridEntrad2);
    delegado_->campo = [this](int c) { return modelo_->campo(c); };
    // Remembers the open editor and its field, which the key handling relies on: `editor_` being
    // set is what tells `keyPressEvent` and `eventFilter` that a cell is being edited.
    delegado_->aberto = [this](const QString& campo, QWidget* editor) {
        editor_ = editor;
        campoEditor_ = campo;
        editor->installEventFilter(this);
        const QObject* janela = this;
        // An editor may be destroyed after the next one has opened. The comparison with `editor_`
        // keeps that late signal from wiping the new editor's state and its status message.
        connect(editor, &QObject::destroyed, this, [this, janela, editor] {
            if (ui::closing(janela) || editor_ != editor)
                return;
            editor_ = nullptr;
            campoEditor_.clear();
            StatusBar1->clearMessage();
        });
        if (campo == u"codigo_produto")
            StatusBar1->showMessage(kTecleF6);
        else
            StatusBar1->clearMessage();
    };
    // The two lookups drop the pending edit themselves, after checking that the cell may be
    // changed; for the product register it is dropped here, before the other window takes the
    // focus.
    delegado_->botao = [this](const QString& b) {
        if (b == u"pesquisaProduto")
            PesquisaProduto();
        else if (b == u"pesquisaCfop")
            PesquisaCfop();
        else if (CadastroProdutos) {
            AbandonaEdicao(GridEntrad2);
            CadastroProdutos();
        }
    };
    GridEntrad2->setItemDelegate(delegado_);
    GridEntrad2->installEventFilter(this);
    ui::connectGuarded(GridEntrad2->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& atual, const QModelIndex& antes) {
                           // Passes on the field of the cell being left, or an empty name when
                           // there was none, so that `saiuDaCelula` can tell whether the cursor
                           // came from the product code.
                           if (atual.column() != antes.column() || atual.row() != antes.row()) {
                               StatusBar1->clearMessage();
                               saiuDaCelula(antes.isValid() ? modelo_->campo(antes.column()) : QString());
                           }
                       });
    layout()->addWidget(GridEntrad2);
}

void TFrmEntradaProdutos2::montaRodape() {
    somas_ = new QStandardItemModel(1, int(estoque::ColunasItensEntrada().size()), this);
    Rodape = new QTableView(this);
    Rodape->setObjectName(S("Rodape"));
    Rodape->setModel(somas_);
    Rodape->horizontalHeader()->hide();
    Rodape->verticalHeader()->hide();
    Rodape->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Rodape->setFocusPolicy(Qt::NoFocus);
    Rodape->setSelectionMode(QAbstractItemView::NoSelection);
    Rodape->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Rodape->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Rodape->setFixedHeight(26);
    // the footer follows the grid's columns: widths, order, hidden ones and the scrolling
    QHeaderView* h = GridEntrad2->horizontalHeader();
    // Widths set while the grid was being built came before the connections below and sent the
    // footer nothing, so they are copied once here.
    for (int i = 0; i < h->count(); ++i)
        Rodape->setColumnWidth(i, h->sectionSize(i));
    ui::connectGuarded(h, &QHeaderView::sectionResized, this,
                       [this](int i, int, int w) { Rodape->setColumnWidth(i, w); });
    // `de` and `para` are visual positions, the kind `moveSection` expects, so repeating the move
    // on the footer keeps both headers in the same order.
    ui::connectGuarded(h, &QHeaderView::sectionMoved, this,
                       [this](int, int de, int para) { Rodape->horizontalHeader()->moveSection(de, para); });
    ui::connectGuarded(GridEntrad2->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                       [this](int v) { Rodape->horizontalScrollBar()->setValue(v); });
    layout()->addWidget(Rodape);
}

void TFrmEntradaProdutos2::aplicaCasas() {
    // The editors' limits depend on the settings, so this has to run after `AbreItens` has
    // returned them.
    delegado_->limites = estoque::LimitesItensEntrada(conexao_, Parametros);
}

// A posted entry (`lancado`) takes no new items and loses none. The enabled state set here is also
// what the click methods and the shortcut keys test.
void TFrmEntradaProdutos2::botoes() {
    incluir->setEnabled(!Parametros.lancado);
    excluir->setEnabled(!Parametros.lancado);
}

std::optional<qint64> TFrmEntradaProdutos2::PkAtual() const {
    const QModelIndex i = GridEntrad2->currentIndex();
    if (!i.isValid() || i.row() >= Entrad2->rowCount())
        return std::nullopt;
    return Entrad2->integer(i.row(), Entrad2->fieldIndex(S("pk")));
}

// Gives the total as shown in the footer; a column that is not summed has no item there and gives
// an empty string.
QString TFrmEntradaProdutos2::Soma(const QString& campo) const {
    return somas_->item(0, coluna(campo)) ? somas_->item(0, coluna(campo))->text() : QString();
}

// Reads the items again, puts the cursor back and rebuilds the totals. Without a `pk` the current
// item is kept, and without a `campo` the current column is. The key must be taken before
// `setResult` replaces the rows it is read from.
void TFrmEntradaProdutos2::recarrega(std::optional<qint64> pk, const QString& campo) {
    const QModelIndex antes = GridEntrad2->currentIndex();
    if (!pk)
        pk = PkAtual();
    const int col = campo.isEmpty() ? (antes.isValid() ? antes.column() : 0) : coluna(campo);
    Entrad2->setResult(
        conexao_.exec(S("SELECT * FROM entrad2 WHERE numero = :nNum ORDER BY pk"), {{S("nNum"), numero_}}));
    // The fallback when the key is gone is the old position, held within the new list. Deleting
    // the last of five items leaves old row 4 and four rows, so min(4, 3) puts the cursor on row
    // 3. With no previous cursor, row -1 becomes 0; an empty list gives -1 and no cursor.
    int linha = Entrad2->rowCount() > 0 ? std::min(std::max(antes.row(), 0), Entrad2->rowCount() - 1) : -1;
    for (int r = 0; pk && r < Entrad2->rowCount(); ++r)
        if (Entrad2->integer(r, Entrad2->fieldIndex(S("pk"))) == *pk)
            linha = r;
    if (linha >= 0) {
        // Restoring the cursor is not the user leaving a cell. With the signal let through,
        // `saiuDaCelula` would run and use up a pending `CodigoNaoEncontrado`.
        const QSignalBlocker b(GridEntrad2->selectionModel());
        GridEntrad2->setCurrentIndex(modelo_->index(linha, col));
    }
    for (const QString& s : estoque::ColunasSomadasItensEntrada()) {
        Decimal t;
        // A null amount counts as zero, so one unfilled cell does not spoil the column's total.
        for (int r = 0; r < Entrad2->rowCount(); ++r)
            t += Entrad2->decimal(r, Entrad2->fieldIndex(s)).value_or(Decimal());
        auto* item = new QStandardItem(formatDecimal(t, 2, Rounding::HalfEven));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        somas_->setItem(0, coluna(s), item);
    }
}

// Opens the cell of `campo` on the row the cursor is on. Callers that want a given item call
// `recarrega` with its key first, so that the cursor already stands on it.
void TFrmEntradaProdutos2::edita(const QString& campo) {
    const QModelIndex atual = GridEntrad2->currentIndex();
    if (!atual.isValid())
        return;
    const QModelIndex i = modelo_->index(atual.row(), coluna(campo));
    GridEntrad2->setCurrentIndex(i);
    GridEntrad2->setFocus();
    GridEntrad2->edit(i);
}

// Enter: the next cell of the line that is shown.
void TFrmEntradaProdutos2::avanca() {
    const QModelIndex atual = GridEntrad2->currentIndex();
    if (!atual.isValid())
        return;
    QHeaderView* h = GridEntrad2->horizontalHeader();
    // Walks the visual order, since columns can be dragged, and skips hidden ones: from visual
    // position 2 with position 3 hidden, the cursor goes to 4. Past the last visible column it
    // stays where it is, without passing to the next row.
    for (int v = h->visualIndex(atual.column()) + 1; v < h->count(); ++v) {
        const int logico = h->logicalIndex(v);
        if (!h->isSectionHidden(logico)) {
            GridEntrad2->setCurrentIndex(modelo_->index(atual.row(), logico));
            return;
        }
    }
}

estoque::TContextoItens TFrmEntradaProdutos2::contexto() {
    return {conexao_, numero_, Parametros, AutorizacaoGerente, Carimbo};
}

void TFrmEntradaProdutos2::grava(int linha, const QString& campo, const QVariant& valor) {
    // The item's key is taken now and the row number is not carried along, because the list may be
    // read again before the deferred call runs.
    const qint64 pk = Entrad2->integer(linha, Entrad2->fieldIndex(S("pk"))).value_or(0);
    // the rule runs once the editor has let go of its cell: its questions never interrupt an edit
    QTimer::singleShot(0, this, ui::guard([this, pk, campo, valor] { aplicaCelula(pk, campo, valor); }));
}

// Sends a typed value to the rule for its column, reads the line again and decides where the
// cursor goes next. An unknown product code comes first, then the move to "Incluir", then the cell
// to be reopened.
void TFrmEntradaProdutos2::aplicaCelula(qint64 pk, const QString& campo, const QVariant& valor) {
    QString seguinte; // the cell opened afterwards
    bool foco_incluir = false;
    try {
        estoque::TContextoItens k = contexto();
        if (campo == u"codigo_produto") {
            const auto r = estoque::CodigoProdutoDigitado(k, pk, valor.toString());
            // Written on both outcomes, so a code that is found clears the mark left by an earlier
            // one that was not.
            CodigoNaoEncontrado = r == estoque::TResultadoCodigo::NaoEncontrado;
        } else if (campo == u"codigo_cfop") {
            foco_incluir = estoque::PerfilDigitado(k, pk, valor.toString());
        } else {
            estoque::GravaCelulaItem(k, pk, campo, valor);
            // A cost that was accepted gets its own cell opened again after the reread, even if
            // Enter has already moved the cursor on.
            if (campo == u"custo_un")
                seguinte = campo;
        }
    } catch (...) {
        // a refused cell shows the line as it is stored
        recarrega(pk);
        throw;
    }
    recarrega(pk);
    // Enter may have moved the cursor before this deferred call ran, in which case the change of
    // cell came too early to see the mark, and leaving is handled here. If the cursor is still on
    // the code, the mark stays set and the next change of cell handles it.
    if (CodigoNaoEncontrado && GridEntrad2->currentIndex().column() != coluna(S("codigo_produto")))
        saiuDaCelula(S("codigo_produto"));
    else if (foco_incluir)
        incluir->setFocus();
    else if (!seguinte.isEmpty())
        edita(seguinte);
}

// Brings the user back to a product code that was not found. Leaving any other column just drops
// the mark.
void TFrmEntradaProdutos2::saiuDaCelula(const QString& campoAnterior) {
    if (!CodigoNaoEncontrado)
        return;
    // Cleared before the cell is reopened: `edita` moves the cursor, which leads back into this
    // method, and a mark still set would be handled a second time.
    CodigoNaoEncontrado = false;
    if (campoAnterior == u"codigo_produto")
        QTimer::singleShot(0, this, ui::guard([this] { edita(S("codigo_produto")); }));
}

void TFrmEntradaProdutos2::incluirClick() {
    if (!incluir->isEnabled())
        return;
    // The item is stored first and filled in afterwards: the reread puts the cursor on the new
    // key's code column, and the editor opens there.
    const qint64 pk = estoque::IncluiItem(conexao_, numero_);
    recarrega(pk, S("codigo_produto"));
    edita(S("codigo_produto"));
}

void TFrmEntradaProdutos2::excluirClick() {
    const auto pk = PkAtual();
    if (!excluir->isEnabled() || !pk)
        return;
    // A false result means that nothing needs rereading. After a deletion the current key no
    // longer exists, so `recarrega` falls back to the row position.
    if (estoque::ExcluiItem(conexao_, numero_, *pk))
        recarrega();
}

bool TFrmEntradaProdutos2::semItens() {
    if (Entrad2->rowCount() > 0 && PkAtual())
        return false;
    Alerta(kSemItens);
    return true;
}

// Common frame of the four item dialogs: it needs a current item, drops any open edit, loads the
// item's data and hands it to `abre`. The line is read again on failure too, since part of the
// work may already be stored, and the exception then goes on to the caller.
void TFrmEntradaProdutos2::dialogo(const std::function<void(const TItemDialogoEntrada&)>& abre) {
    if (semItens())
        return;
    // `semItens` returned false, which guarantees that `PkAtual` holds a value here.
    const qint64 pk = *PkAtual();
    AbandonaEdicao(GridEntrad2);
    try {
        abre(estoque::ItemDialogo(conexao_, Parametros, pk));
    } catch (...) {
        recarrega(pk);
        throw;
    }
    recarrega(pk);
}

void TFrmEntradaProdutos2::loteClick() {
    dialogo([this](const TItemDialogoEntrada& i) {
        // The dialogs are functions installed from elsewhere. While one is empty, its button opens
        // nothing and the line is simply read again.
        if (!DialogosItemEntrada().Lote)
            return;
        DialogosItemEntrada().Lote(this, conexao_, i);
        // Runs after the dialog closes, whatever the user did in it, because the dialog returns no
        // result to test.
        estoque::SomaQuebra(conexao_, numero_, i.pk, estoque::TQuebra::Lote);
    });
}

void TFrmEntradaProdutos2::gradeClick() {
    dialogo([this](const TItemDialogoEntrada& i) {
        if (!DialogosItemEntrada().Grade)
            return;
        DialogosItemEntrada().Grade(this, conexao_, i);
        estoque::SomaQuebra(conexao_, numero_, i.pk, estoque::TQuebra::Grade);
    });
}

void TFrmEntradaProdutos2::conversaoClick() {
    dialogo([this](const TItemDialogoEntrada& i) {
        if (!DialogosItemEntrada().Conversao)
            return;
        // Two conditions must hold before the item is changed: the dialog returned a conversion,
        // and the item is not read-only. A read-only item can still be opened for viewing.
        if (const auto r = DialogosItemEntrada().Conversao(this, conexao_, i); r && !i.somenteLeitura)
            estoque::AplicaConversao(conexao_, i.pk, *r);
    });
}

void TFrmEntradaProdutos2::promocaoClick() {
    dialogo([this](const TItemDialogoEntrada& i) {
        if (!DialogosItemEntrada().Promocao)
            return;
        const TPromocaoEntrada r = DialogosItemEntrada().Promocao(this, conexao_, i);
        if (!i.somenteLeitura)
            estoque::AplicaPromocao(conexao_, i.pk, r);
    });
}

void TFrmEntradaProdutos2::PesquisaProduto() {
    const auto pk = PkAtual();
    // The cell's button and F6 lead here directly, so the rule on whether the code may be changed
    // is tested again before the lookup opens.
    if (!pk || !estoque::ColunaEditavel(Parametros, S("codigo_produto")))
        return;
    TPesquisaDados p(this);
    p.setConnection(&conexao_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = S("produtos");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TabelaPesquisa.SelectColunas = {S("codigo, nome, un")};
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Produto"), S("UN")};
    p.GridPesquisa.TamanhoColunas = {S("100"), S("365"), S("10")};
    p.GridPesquisa.NumeroColunas = 3;
    p.TituloPesquisa = S("Pesquisa De Produtos");
    // the cell's typing is dropped before the lookup takes the focus (leaving would write it)
    AbandonaEdicao(GridEntrad2);
    if (!p.Execute())
        return;
    estoque::TContextoItens k = contexto();
    const auto codigo = p.ResultadoPesquisa().FieldInteger(S("codigo"));
    // The chosen product replaces whatever was typed, so a mark left by an unknown code must not
    // pull the user back to the code cell after the cursor moves to the cost.
    CodigoNaoEncontrado = false;
    try {
        // Called directly, not through `grava`: the editor has already been dismissed, so there is
        // no edit left for the rule's questions to interrupt.
        estoque::CodigoProdutoDigitado(k, *pk, codigo ? QString::number(*codigo) : QString());
    } catch (...) {
        recarrega(*pk);
        throw;
    }
    recarrega(*pk);
    edita(S("custo_un"));
}

void TFrmEntradaProdutos2::PesquisaCfop() {
    const auto pk = PkAtual();
    if (!pk || !estoque::ColunaEditavel(Parametros, S("codigo_cfop")))
        return;
    TPesquisaDados p(this);
    p.setConnection(&conexao_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = S("configuracao_cfop");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("descricao_cfop");
    p.TabelaPesquisa.SelectColunas = {S("codigo, cfop, descricao_cfop, cst_icms, cst_pis, cst_cofins")};
    p.GridPesquisa.NumeroColunas = 6;
    p.TituloPesquisa = S("Pesquisa De CFOP ");
    AbandonaEdicao(GridEntrad2);
    if (!p.Execute())
        return;
    const auto& r = p.ResultadoPesquisa();
    estoque::TContextoItens k = contexto();
    estoque::PerfilEscolhido(k, *pk, r.FieldInteger(S("codigo")).value_or(0), r.FieldText(S("cfop")));
    recarrega(*pk);
}

void TFrmEntradaProdutos2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Together with `mostrado_` this lets the maximising and the saved layout apply to
    // the first showing alone, keeping later changes by the user.
    if (mostrado_ || e->spontaneous())
        return;
    mostrado_ = true;
    setWindowState(windowState() | Qt::WindowMaximized);
    ui::guarded([this] {
        ui::restoreGridLayout(*GridEntrad2, Campos(), ArquivoGradeEntradaProdutos());
        GridEntrad2->setFocus();
    });
}

void TFrmEntradaProdutos2::done(int r) {
    // Closing by the title bar, by Esc or by code passes through `done` in a QDialog. `fechado_`
    // is set before the work starts, so a second call does not save the layout or run `FechaItens`
    // again.
    if (!fechado_) {
        fechado_ = true;
        ui::guarded([this] {
            ui::saveGridLayout(*GridEntrad2, Campos(), ArquivoGradeEntradaProdutos());
            estoque::FechaItens(conexao_, numero_);
        });
    }
    QDialog::done(r);
}

void TFrmEntradaProdutos2::keyPressEvent(QKeyEvent* e) {
    // With a cell open, Esc must not reach QDialog, which would close the whole window.
    if (e->key() == Qt::Key_Escape && editor_)
        return;
    if (ui::guardedOr(false, [&] { return tecla(e); }))
        return;
    QDialog::keyPressEvent(e);
}

// Handles F2 to F5 for the window and for an open editor. Returning true means the key was used,
// and that includes the key of a disabled button, which is swallowed without effect. The keypad
// flag is ignored, but Ctrl, Shift or Alt leave the key to Qt.
bool TFrmEntradaProdutos2::tecla(QKeyEvent* k) {
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const auto aperta = [](QPushButton* b, void (TFrmEntradaProdutos2::*f)(), TFrmEntradaProdutos2* w) {
        if (b->isEnabled())
            (w->*f)();
        return true;
    };
    switch (k->key()) {
    case Qt::Key_F2:
        return aperta(incluir, &TFrmEntradaProdutos2::incluirClick, this);
    case Qt::Key_F3:
        return aperta(excluir, &TFrmEntradaProdutos2::excluirClick, this);
    case Qt::Key_F4:
        return aperta(lote, &TFrmEntradaProdutos2::loteClick, this);
    case Qt::Key_F5:
        return aperta(grade, &TFrmEntradaProdutos2::gradeClick, this);
    default:
        return false;
    }
}

bool TFrmEntradaProdutos2::eventFilter(QObject* o, QEvent* e) {
    if (ui::closing(this) || e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool semModificador = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Keys typed in the open cell editor. The final `return false` lets the editor see whatever
    // was not handled here, Enter included, so that it can write its value and close.
    if (editor_ && o == editor_) {
        if (k->key() == Qt::Key_F6 && campoEditor_ == u"codigo_produto") {
            ui::guarded([this] { PesquisaProduto(); });
            return true;
        }
        if (campoEditor_ == u"codigo_produto" && !k->text().isEmpty() && k->text().at(0).isPrint() &&
            !k->text().at(0).isDigit())
            return true; // "Código" takes digits, Backspace and Enter only
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && semModificador && !avancoAgendado_) {
            // moved once the editor has written and closed (the key may reach the grid as well)
            avancoAgendado_ = true;
            QTimer::singleShot(0, this, ui::guard([this] {
                                   avancoAgendado_ = false;
                                   avanca();
                               }));
        }
        if (k->key() >= Qt::Key_F2 && k->key() <= Qt::Key_F5)
            return ui::guardedOr(false, [&] { return tecla(k); });
        return false;
    }
    if (o == GridEntrad2 && semModificador) {
        // Enter is consumed even when `avanca` finds no further column, so it reaches neither the
        // table nor the dialog.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (!avancoAgendado_)
                avanca();
            return true;
        }
        if (k->key() == Qt::Key_Delete)
            return true; // the grid deletes nothing by itself
        if (k->key() == Qt::Key_F6 &&
            modelo_->campo(GridEntrad2->currentIndex().column()) == u"codigo_produto") {
            ui::guarded([this] { PesquisaProduto(); });
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

QString ArquivoGradeEntradaProdutos() {
    return QDir(PastaConfiguracaoPrograma()).filePath(S("ConfgridEntradProd.ini"));
}

void InstalaItensEntrada() {
    // Installs the action that opens this window for the entry under the cursor of the entries
    // list; with no current entry it does nothing. The window lives on the stack, and `exec` keeps
    // it there until it is closed.
    OperacoesEntrada().Produtos = [](TFrmEntradaProdutos& t) {
        const auto numero = t.NumeroAtual();
        if (!numero)
            return;
        TFrmEntradaProdutos2 d(&t, t.conexao(), *numero, t.Estacao());
        d.setWindowTitle(d.windowTitle() + S(" - Fornecedor: ") + t.CampoAtual("nome_fornecedor"));
        d.exec();
    };
}
