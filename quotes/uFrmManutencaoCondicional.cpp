/*
 * Shows the Condicional headers in a grid, where the customer and salesperson codes can be edited
 * in place as long as the row allows it. The constructor checks the station number, builds the
 * widgets, reads the station's settings and loads the list, in that order. Each load goes through
 * AbreLista, which refills the grid, picks the current row and sets the Lancar and Estornar
 * buttons to match it. A reload wanted while a cell editor is closing is put off by ReleiaDepois
 * until control is back in the event loop. Keys pass through an application-wide filter and mostly
 * end as button clicks.
 */
#include "quotes/uFrmManutencaoCondicional.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "quotes/ManutencaoCondicional.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDadosDelegado.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::quotes;

TFrmManutencaoCondicional* FrmManutencaoCondicional = nullptr;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Decides which cells can be edited, where F6 opens the code lookup and when the status bar shows
// its hint. The two fields must match those given a TDelegadoCodigo in Monta.
bool CampoCodigo(const QString& campo) {
    return campo == u"codigo_cliente" || campo == u"codigo_vendedor";
}

// The code cells: at most 9 digits, and the lookup's button.
class TDelegadoCodigo : public TDelegadoPesquisa {
public:
    using TDelegadoPesquisa::TDelegadoPesquisa;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = TDelegadoPesquisa::createEditor(pai, o, i);
        // The limits apply only if the base class really made a line edit. Nine digits keep a code
        // within 32 bits, and the pattern also accepts an empty cell.
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setMaxLength(9);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        }
        return w;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        // The base class writes only when GravaTextoMudado returns false, so one edit is not
        // stored twice.
        if (!GravaTextoMudado(editor, m, i))
            TDelegadoPesquisa::setModelData(editor, m, i);
    }
};

QPushButton* Botao(QWidget* pai, const char* texto, const char* nome) {
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    // Clicking a button leaves the focus in the grid, so the current cell stays the one the action
    // is about.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Moves one visible cell to the right and opens it if it can be edited; at the last visible column
// it stays put instead of wrapping to the next row.
void AvancaCelulaCondicional(QTableView* grade) {
    const QAbstractItemModel* m = grade->model();
    const QModelIndex i = grade->currentIndex();
    if (!m || !i.isValid())
        return;
    int col = i.column() + 1;
    // Hidden columns are stepped over: with total_prazo hidden, the cell after total is lancado.
    // The column count is tested first, so the grid is not asked about a column past the end.
    while (col < m->columnCount() && grade->isColumnHidden(col))
        ++col;
    if (col >= m->columnCount())
        return;
    const QModelIndex p = m->index(i.row(), col);
    grade->setCurrentIndex(p);
    if (m->flags(p) & Qt::ItemIsEditable)
        grade->edit(p);
}

TFrmManutencaoCondicional::TFrmManutencaoCondicional(db::Connection& c, const QString& estacao,
                                                     const QString& usuario, QWidget* parent)
    : QWidget(parent), c_(c), usuario_(usuario) {
    // Blanks around the number are accepted, so " 12 " gives 12, while an empty text, "12A" or a
    // number too large for an int stops the screen from being created, before any widget or query.
    bool ok = false;
    estacao_ = estacao.trimmed().toInt(&ok);
    if (!ok)
        throw Failure(S("O número da estação não é um número inteiro: ") + estacao);
    setObjectName(QStringLiteral("FrmManutencaoCondicional"));
    setWindowTitle(S("Manutenção De Condicional"));
    Monta();
    const db::Params p{{QStringLiteral("pEst"), estacao_}};
    // A local object is enough here, as one value is kept from it; ParametrosCondicional is a
    // member because MostraPrazo reads it later.
    TParametros movimento(QStringLiteral("ParametrosGeraisMovimento"));
    movimento.setSQL(QStringLiteral("SELECT * FROM parametros_gerais_movimento WHERE estacao = :pEst"), p);
    movimento.open(c_);
    ModoArredondar = movimento.text(QStringLiteral("modo_arredondamento")).trimmed();
    ParametrosCondicional.setSQL(QStringLiteral("SELECT * FROM parametros_condicional WHERE estacao = :pEst"),
                                 p);
    ParametrosCondicional.open(c_);
    // The two locks have opposite defaults: with both settings blank, BloqCli is false and BloqVU
    // is true, because each compares with "S" but the second negates the result.
    BloqCli = ParametrosCondicional.text(QStringLiteral("bloquear_cliente")).trimmed() == u"S";
    BloqVU = ParametrosCondicional.text(QStringLiteral("permite_alterar_preco_un")).trimmed() != u"S";
    // Needs the grid and models from Monta. With no number given, the last row becomes the current
    // one.
    AbreLista(std::nullopt);
    // Installed last, after the widgets that the filter reads exist and after the steps above that
    // can throw.
    qApp->installEventFilter(this);
}

TFrmManutencaoCondicional::~TFrmManutencaoCondicional() {
    // Set before the rest of the teardown, so that eventFilter ignores events arriving while the
    // widgets go away.
    ui::markClosing(this);
    qApp->removeEventFilter(this);
    if (FrmManutencaoCondicional == this)
        FrmManutencaoCondicional = nullptr;
}

void TFrmManutencaoCondicional::Monta() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    auto* acoes = new QGroupBox(S("Ações"), this);
    auto* a = new QHBoxLayout(acoes);
    incluir = Botao(acoes, " &Incluir - [F2] ", "incluir");
    excluir = Botao(acoes, "&Excluir - [F3] ", "excluir");
    Pesquisar = Botao(acoes, "[F6] - Pesquisar", "Pesquisar");
    observacao = Botao(acoes, "Observação", "observacao");
    Lancar = Botao(acoes, "[Ctrl + L] - Lançar", "Lancar");
    Estornar = Botao(acoes, "[Ctrl + E] - Estonar", "Estornar");
    Imprimir = Botao(acoes, "[Ctrl + I] - Imprimir", "Imprimir");
    Produtos = Botao(acoes, "[F9] - Produtos", "Produtos");
    for (QPushButton* b : {incluir, excluir, Pesquisar, observacao, Lancar, Estornar, Imprimir, Produtos})
        a->addWidget(b);
    a->addStretch();
    v->addWidget(acoes);

    Condicional1 = new ui::ResultModel(this);
    Condicional1->setObjectName(QStringLiteral("Condicional1"));
    // Two columns carry the same title, "Código", so the code finds columns by field name and not
    // by heading. The names must match those of the list's result, since fieldIndex looks them up.
    Condicional1->setColumns({{QStringLiteral("numero"), S("Lançamento")},
                              {QStringLiteral("emissao"), S("Emissão")},
                              {QStringLiteral("codigo_cliente"), S("Código")},
                              {QStringLiteral("nome_cliente"), S("Cliente")},
                              {QStringLiteral("codigo_vendedor"), S("Código")},
                              {QStringLiteral("nome_vendedor"), S("Vendedor")},
                              {QStringLiteral("total"), S("Total")},
                              {QStringLiteral("total_prazo"), S("Total a Prazo")},
                              {QStringLiteral("lancado"), S("Lançado")},
                              {QStringLiteral("nome_usuario"), S("Usuário")},
                              {QStringLiteral("venda"), S("Venda")},
                              {QStringLiteral("numero_venda"), S("Número Venda")}});
    TModeloLinhas::Passos passos;
    // Asked per cell and answered from the row's current data and today's date, so nothing about
    // editability is stored that could grow stale. A missing issue date is passed on as an invalid
    // QDate.
    passos.editavel = [this](int linha, const QString& campo) {
        if (!CampoCodigo(campo))
            return false;
        const auto emissao = Condicional1->date(linha, Condicional1->fieldIndex(QStringLiteral("emissao")));
        return CabecalhoEditavel(
            Condicional1->text(linha, Condicional1->fieldIndex(QStringLiteral("lancado"))),
            emissao.value_or(QDate()), Clock::today());
    };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        GravaCelula(linha, campo, valor);
    };
    passos.apresenta = [this](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        // Only the displayed text is replaced; for other roles, editing among them, an empty
        // optional means no answer from here, so an editor does not receive formatted text.
        if (papel != Qt::DisplayRole)
            return std::nullopt;
        const int f = Condicional1->fieldIndex(campo);
        if (campo == u"total" || campo == u"total_prazo") {
            // A null total shows as an empty cell, not as zero.
            const auto d = Condicional1->decimal(linha, f);
            return QVariant(d ? formatDecimal(*d, 2, Rounding::HalfEven) : QString());
        }
        if (campo == u"lancado" || campo == u"venda") {
            const QString t = Condicional1->text(linha, f).trimmed();
            // "S" becomes "Sim" and "N" becomes "Não"; any other content, blank included, is shown
            // as it is stored, without outer spaces.
            return QVariant(t == u"S" ? S("Sim") : t == u"N" ? S("Não") : t);
        }
        if (campo == u"emissao") {
            const auto d = Condicional1->date(linha, f);
            return QVariant(d ? formatDate(*d) : QString());
        }
        return std::nullopt;
    };
    modelo_ = new TModeloLinhas(Condicional1, std::move(passos), this);
    GridCondicional1 = new QTableView(this);
    GridCondicional1->setObjectName(QStringLiteral("GridCondicional1"));
    GridCondicional1->setModel(modelo_);
    // Typing a character on a code cell opens it directly. The usual edit key, F2, does not get
    // that far: Tecla takes it first for the incluir button.
    GridCondicional1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed);
    GridCondicional1->setSelectionMode(QAbstractItemView::SingleSelection);
    GridCondicional1->setItemDelegate(new TDelegadoLinhas(GridCondicional1));
    // A delegate set for a column takes precedence over the general one set just above, so only
    // these two columns get the digit limit and the lookup button.
    for (const char* campo : {"codigo_cliente", "codigo_vendedor"})
        GridCondicional1->setItemDelegateForColumn(
            modelo_->coluna(QLatin1String(campo)),
            new TDelegadoCodigo([this] { ui::guarded(this, [this] { PesquisaCodigo(); }); }, this,
                                GridCondicional1));
    GridCondicional1->horizontalHeader()->setSectionResizeMode(
        modelo_->coluna(QStringLiteral("nome_cliente")), QHeaderView::Stretch);
    GridCondicional1->verticalHeader()->hide();
    // A provisional state: the settings are opened after Monta has run, so the first show decides
    // whether this column appears.
    GridCondicional1->setColumnHidden(modelo_->coluna(QStringLiteral("total_prazo")), true);
    v->addWidget(GridCondicional1, 1);
    // The selection model exists only once setModel has been called, and another setModel would
    // replace it and lose this connection. Moving within a row cannot change which buttons apply,
    // so only a new row triggers the update.
    ui::connectGuarded(GridCondicional1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& a, const QModelIndex& b) {
                           if (a.row() != b.row())
                               HabilitaBotoes();
                       });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    v->addWidget(StatusBar);

    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    ui::connectGuarded(Pesquisar, &QPushButton::clicked, this, [this] { PesquisarClick(); });
    ui::connectGuarded(observacao, &QPushButton::clicked, this, [this] { observacaoClick(); });
    ui::connectGuarded(Lancar, &QPushButton::clicked, this, [this] { LancarClick(); });
    ui::connectGuarded(Estornar, &QPushButton::clicked, this, [this] { EstornarClick(); });
    ui::connectGuarded(Imprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    ui::connectGuarded(Produtos, &QPushButton::clicked, this, [this] { ProdutosClick(); });
}

bool TFrmManutencaoCondicional::MostraPrazo() const {
    // A setting that is not filled in counts as no.
    return ParametrosCondicional.flag(QStringLiteral("MOSTRAR_PRECO_PRAZO")).value_or(false);
}

void TFrmManutencaoCondicional::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mostrado_)
        return;
    // Position, size and focus are set on the first show only; hiding the screen and showing it
    // again keeps what the user has arranged.
    mostrado_ = true;
    ui::guarded(this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->move(0, 0);
            sub->showMaximized();
        }
        GridCondicional1->setColumnHidden(modelo_->coluna(QStringLiteral("total_prazo")), !MostraPrazo());
        GridCondicional1->setFocus();
    });
}

void TFrmManutencaoCondicional::AbreLista(std::optional<qint64> numero) {
    // Taken before the result is replaced, since the refill can invalidate the current cell;
    // afterwards only its column number is used, so the user stays in the same column.
    const QModelIndex antes = GridCondicional1->currentIndex();
    Condicional1->setResult(ListaCondicional(c_, clienteListado_, incluidos_));
    // The last row is the fallback when no number is given or the number is not in the list: with
    // 5 rows that is row 4. An empty list gives -1, and no cell is made current.
    int linha = Condicional1->rowCount() - 1;
    if (numero)
        for (int i = 0; i < Condicional1->rowCount(); ++i)
            if (Condicional1->integer(i, Condicional1->fieldIndex(QStringLiteral("numero"))) == numero)
                linha = i;
    if (linha >= 0)
        GridCondicional1->setCurrentIndex(modelo_->index(linha, antes.isValid() ? antes.column() : 0));
    // Called directly because an empty list sets no current cell here, so the row-change signal
    // could not be relied on to update the buttons.
    HabilitaBotoes();
}

// The values are captured by copy, since the caller has returned by the time the timer fires. With
// the screen as context object, the call is dropped if the screen is destroyed first.
void TFrmManutencaoCondicional::ReleiaDepois(std::optional<qint64> numero, const QString& campo, bool edita) {
    // The cell's editor is still closing when its change is written: the list is read again once
    // it is gone, and a question asked meanwhile gives the focus back to the grid.
    QTimer::singleShot(0, this, [this, numero, campo, edita] {
        ui::guarded(this, [&] {
            AbreLista(numero);
            GridCondicional1->setFocus();
            if (!campo.isEmpty())
                EditaCelula(campo);
            // A refused code goes back into editing at once.
            if (edita) {
                // The hint comes after the focus changes above, because eventFilter clears the
                // status bar when the grid itself takes the focus.
                CodigoNaoEncontrado = false;
                StatusBar->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
            }
        });
    });
}

void TFrmManutencaoCondicional::EditaCelula(const QString& campo) {
    const int l = LinhaAtual();
    if (l < 0)
        return;
    const QModelIndex i = modelo_->index(l, modelo_->coluna(campo));
    // The cell is made current before it opens: eventFilter works out the edited field from the
    // current index when the editor takes the focus.
    GridCondicional1->setCurrentIndex(i);
    GridCondicional1->setFocus();
    // A cell that is locked is still selected, but not opened, as asking Qt to edit it would fail
    // with a warning.
    if (modelo_->flags(i) & Qt::ItemIsEditable)
        GridCondicional1->edit(i);
}

// Gives -1 when there is no current cell or its row lies beyond the loaded result. NumeroAtual and
// TextoAtual test for that, so neither reads from an empty list.
int TFrmManutencaoCondicional::LinhaAtual() const {
    const QModelIndex i = GridCondicional1->currentIndex();
    return i.isValid() && i.row() < Condicional1->rowCount() ? i.row() : -1;
}

std::optional<qint64> TFrmManutencaoCondicional::NumeroAtual() const {
    const int l = LinhaAtual();
    if (l < 0)
        return std::nullopt;
    return Condicional1->integer(l, Condicional1->fieldIndex(QStringLiteral("numero")));
}

QString TFrmManutencaoCondicional::TextoAtual(const char* campo) const {
    const int l = LinhaAtual();
    return l < 0 ? QString()
                 : Condicional1->text(l, Condicional1->fieldIndex(QLatin1String(campo))).trimmed();
}

void TFrmManutencaoCondicional::HabilitaBotoes() {
    // Exactly one of the two buttons is enabled. On "S" it is Estornar; on "N", on a blank value,
    // and also without a row, where TextoAtual returns an empty text, it is Lancar.
    Lancar->setEnabled(TextoAtual("lancado") != u"S");
    Estornar->setEnabled(!Lancar->isEnabled());
}

bool TFrmManutencaoCondicional::Editando() const {
    QWidget* foco = QApplication::focusWidget();
    // A cell editor is a child inside the grid, so focus on a descendant means a cell is open,
    // whereas focus on the grid itself means plain navigation.
    return foco && foco != GridCondicional1 && GridCondicional1->isAncestorOf(foco);
}

void TFrmManutencaoCondicional::Tecla(QKeyEvent* k, bool& tratada) {
    // The keypad modifier is masked so that Enter on the numeric keypad counts as a key without
    // modifiers.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    auto aperta = [&](QPushButton* b, bool soHabilitado) {
        // The key counts as handled even if the button is disabled: Ctrl+L on a row already marked
        // "S" does nothing, but it does not travel on to the grid either.
        tratada = true;
        if (!soHabilitado || b->isEnabled())
            b->click();
    };
    if (m == Qt::ControlModifier) {
        if (k->key() == Qt::Key_L)
            aperta(Lancar, true);
        else if (k->key() == Qt::Key_E)
            aperta(Estornar, true);
        else if (k->key() == Qt::Key_I)
            aperta(Imprimir, false);
        // Other Ctrl combinations leave unhandled, so the grid or an open editor can still use
        // them.
        return;
    }
    if (m != Qt::NoModifier)
        return;
    const bool editando = Editando();
    switch (k->key()) {
    case Qt::Key_F2:
        aperta(incluir, false);
        return;
    case Qt::Key_F3:
        aperta(excluir, false);
        return;
    case Qt::Key_F9:
        aperta(Produtos, false);
        return;
    case Qt::Key_F6:
        // F6 has two meanings: with no cell open it presses Pesquisar, and in an open code cell it
        // starts the code lookup. In both cases the key is kept from the grid.
        tratada = true;
        if (!editando)
            Pesquisar->click();
        else if (CampoCodigo(modelo_->campo(GridCondicional1->currentIndex().column())))
            PesquisaCodigo();
        return;
    case Qt::Key_Escape:
        // In an open cell Esc is left to the editor, which gives up the edit; only the next Esc
        // closes the screen.
        if (editando)
            return;
        tratada = true;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
        return;
    // Enter is taken only while the grid itself has the focus; in an open cell it passes through,
    // so that the editor can commit its text first.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the grid moves to the next cell, opening it when it takes typing.
        if (QApplication::focusWidget() == GridCondicional1) {
            tratada = true;
            AvancaCelulaCondicional(GridCondicional1);
        }
        return;
    default:
        return;
    }
}

bool TFrmManutencaoCondicional::eventFilter(QObject* o, QEvent* e) {
    const bool foco = e->type() == QEvent::FocusIn;
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride && !foco)
        return false;
    auto* alvo = qobject_cast<QWidget*>(o);
    // Lets through events of objects that are not widgets, of other screens and of dialogs opened
    // over this one, so the keys act only while the focus is inside this screen.
    if (!alvo || ui::closing(this) || (alvo != this && !isAncestorOf(alvo)) || alvo->window() != window())
        return false;
    if (foco) {
        // The editor does not say which field it belongs to, so the field is taken from the
        // current column. Focus anywhere else on the screen removes the hint, and the focus event
        // itself always continues.
        const bool codigo = alvo != GridCondicional1 && GridCondicional1->isAncestorOf(alvo) &&
                            CampoCodigo(modelo_->campo(GridCondicional1->currentIndex().column()));
        if (codigo)
            StatusBar->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
        else
            StatusBar->clearMessage();
        return false;
    }
    auto* k = static_cast<QKeyEvent*>(e);
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (e->type() == QEvent::ShortcutOverride) {
        // The screen's Ctrl keys are its own, not the main menu's.
        if (m == Qt::ControlModifier &&
            (k->key() == Qt::Key_L || k->key() == Qt::Key_E || k->key() == Qt::Key_I)) {
            // An accepted override makes Qt send the combination as a normal key press, which then
            // returns through this filter to Tecla.
            e->accept();
            return true;
        }
        return false;
    }
    bool tratada = false;
    ui::guarded(this, [&] { Tecla(k, tratada); });
    // True stops the key here; keys that Tecla did not claim go on to the widget with the focus.
    return tratada;
}
