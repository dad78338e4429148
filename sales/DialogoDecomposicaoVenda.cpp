/*
 * Runs the window that edits a line's breakdown, in the mode ModoDecomposicao gives. The
 * constructor makes the model and the quantity boxes, Monta lays out and connects them and must
 * run before the window is shown, and showEvent loads the data. After a row is added, deleted or
 * abandoned, or a returned quantity is stored, Releia reads the rows again. `incluindo_` marks an
 * unsaved new row: it stops the editors from following the grid, and the buttons switch in step
 * with it.
 */
#include "sales/DialogoDecomposicaoVenda.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "sales/ModeloLinhasVenda.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tulvar::sales {

namespace {
QPushButton* Botao(QWidget* pai, QHBoxLayout* l, const char* nome, const QString& texto,
                   const QString& dica) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter could then press
    // it instead of moving on.
    b->setAutoDefault(false);
    l->addWidget(b);
    return b;
}
// No quantity gives an empty box and not a zero, so the two stay distinguishable.
QString Quantia(const std::optional<Decimal>& d) {
    return d ? formatDecimal(*d, 2, Rounding::HalfEven) : QString();
}
} // namespace

// The mode is worked out once, from the line as passed in. A sale booked while the window is open
// is therefore caught by the write functions, which check the sale as stored.
TDialogoDecomposicaoVenda::TDialogoDecomposicaoVenda(db::Connection& conexao, TTipoDecomposicao tipo,
                                                     const TLinhaDecomposicao& linha, QWidget* parent)
    : QDialog(parent), conexao_(conexao), tipo_(tipo), linha_(linha), modo_(ModoDecomposicao(linha)) {
    Tabela = new ui::ResultModel(this);
    Tabela->setObjectName(tipo == TTipoDecomposicao::Grade ? QStringLiteral("TabelaGrade")
                                                           : QStringLiteral("TabelaLote"));
    // Has no parent yet; Monta puts it into the window's layout.
    editores = new QGridLayout;
    qtd = new QLineEdit(this);
    qtd->setObjectName(QStringLiteral("qtd"));
    qtd->setAlignment(Qt::AlignRight);
    qtd_devolvida = new QLineEdit(this);
    qtd_devolvida->setObjectName(QStringLiteral("qtd_devolvida"));
    qtd_devolvida->setAlignment(Qt::AlignRight);
}

TDialogoDecomposicaoVenda::~TDialogoDecomposicaoVenda() {
    // Comes before the base destructor deletes the child widgets, whose last signals could still
    // reach the handlers.
    tulvar::ui::markClosing(this);
}

void TDialogoDecomposicaoVenda::Monta(const QList<ui::ResultModel::Column>& colunas,
                                      TModeloLinhasVenda* modelo) {
    Tabela->setColumns(colunas);
    auto* v = new QVBoxLayout(this);
    // Taken before the quantity boxes go in, so they land to the right of the editors already
    // there. With columns 0 to 2 in use, `c` is 3: QTD goes to column 3 and QTD Dev. to column 4.
    const int c = editores->columnCount();
    editores->addWidget(new QLabel(QStringLiteral("QTD"), this), 0, c);
    editores->addWidget(qtd, 1, c);
    editores->addWidget(new QLabel(QStringLiteral("QTD Dev."), this), 0, c + 1);
    editores->addWidget(qtd_devolvida, 1, c + 1);
    v->addLayout(editores);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(modelo);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setIconSize(QSize(32, 20));
    Grid->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(Grid, 1);
    auto* b = new QHBoxLayout;
    incluir = Botao(this, b, "incluir", QStringLiteral(" &Incluir - [F2] "),
                    QStringLiteral("Incluir Novo Registro"));
    excluir = Botao(this, b, "excluir", QStringLiteral("&Excluir - [F3] "),
                    QStringLiteral("Excluir Registro Atual"));
    Salvar = Botao(this, b, "Salvar", QStringLiteral("&Salvar - [F7]"),
                   QString::fromUtf8("Salvar Inclusão Ou Alteração Do Registro"));
    Abandonar = Botao(this, b, "Abandonar", QStringLiteral("[F8] - A&bandonar"),
                      QString::fromUtf8("Abandonar Inclusão Ou Alteração Do Registro"));
    b->addStretch();
    v->addLayout(b);
    Salvar->setEnabled(false);
    Abandonar->setEnabled(false);
    const bool entrada = modo_ == TModoDecomposicao::Entrada;
    incluir->setEnabled(entrada);
    excluir->setEnabled(entrada);
    qtd->setEnabled(entrada);
    qtd->setReadOnly(true);
    qtd_devolvida->setEnabled(modo_ == TModoDecomposicao::Devolucao);
    HabilitaEditores(false);
    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    ui::connectGuarded(Salvar, &QPushButton::clicked, this, [this] { SalvarClick(); });
    ui::connectGuarded(Abandonar, &QPushButton::clicked, this, [this] { AbandonarClick(); });
    // editingFinished comes with Enter or the loss of focus, so the quantity is checked and stored
    // once typed, not at each keystroke.
    ui::connectGuarded(qtd_devolvida, &QLineEdit::editingFinished, this, [this] { qtd_devolvidaChange(); });
    // Connected after setModel, because the view gets its selection model there. While a new row
    // is being typed, moving in the grid must not overwrite the editors.
    ui::connectGuarded(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this](const QModelIndex& i) {
                           if (!incluindo_)
                               MostraLinha(i.row());
                       });
    resize(620, 360);
}

// Runs at each showing, so a window shown again gets fresh lists and rows.
void TDialogoDecomposicaoVenda::showEvent(QShowEvent* e) {
    ui::guarded([this] {
        AbreListas();
        Releia();
    });
    QDialog::showEvent(e);
}

QString TDialogoDecomposicaoVenda::Campo(int linha, const char* campo) const {
    // A row outside the table, such as the -1 of an empty grid, reads as empty text.
    if (linha < 0 || linha >= Tabela->rowCount())
        return QString();
    return Tabela->text(linha, Tabela->fieldIndex(QLatin1String(campo)));
}

int TDialogoDecomposicaoVenda::LinhaFocada() const {
    const QModelIndex i = Grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TDialogoDecomposicaoVenda::Releia(int linha) {
    Tabela->setResult(LinhasDecomposicao(conexao_, tipo_, linha_));
    // An index out of range falls back to the last row, or to -1 when there are none. After
    // deleting row 2 of rows 0 to 2, two remain and row 1 is selected; after deleting row 0, the
    // index stays and shows the next row.
    if (linha < 0 || linha >= Tabela->rowCount())
        linha = Tabela->rowCount() - 1;
    if (linha >= 0)
        Grid->setCurrentIndex(Grid->model()->index(linha, 0));
    // Called directly, since with no row left there is no row change to trigger it.
    MostraLinha(linha);
    const bool temLinha = linha >= 0;
    qtd_devolvida->setEnabled(modo_ == TModoDecomposicao::Devolucao && temLinha);
    if (linha >= 0)
        qtd_devolvida->setText(
            Quantia(Tabela->decimal(linha, Tabela->fieldIndex(QStringLiteral("qtd_devolvida")))));
    else
        qtd_devolvida->clear();
}

// Inverts each button, which works because the two pairs are opposite in entry mode: Incluir and
// Excluir on, Salvar and Abandonar off. Each start of a new row needs exactly one matching call
// when it ends, or the pairs stay swapped.
void TDialogoDecomposicaoVenda::HabilitaBotoes() {
    for (QPushButton* b : {incluir, excluir, Salvar, Abandonar})
        b->setEnabled(!b->isEnabled());
}

void TDialogoDecomposicaoVenda::incluirClick() {
    if (modo_ != TModoDecomposicao::Entrada || incluindo_)
        return;
    incluindo_ = true;
    LimpaEditores();
    qtd->setText(QStringLiteral("0"));
    qtd->setReadOnly(false);
    HabilitaEditores(true);
    HabilitaBotoes();
    Salvar->setToolTip(QString::fromUtf8("Salvar Inclusão Do Novo Registro"));
    Abandonar->setToolTip(QString::fromUtf8("Abandonar Inclusão Do Novo Registro"));
}

void TDialogoDecomposicaoVenda::excluirClick() {
    const int l = LinhaFocada();
    if (l < 0) {
        Alerta(QString::fromUtf8("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    if (!Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    bool feito = false;
    try {
        // False means the sale is booked by now. A database error is turned into the same answer,
        // so the user gets one message for both.
        feito = ExcluiDecomposicao(conexao_, tipo_,
                                   Tabela->integer(l, Tabela->fieldIndex(QStringLiteral("pk"))).value_or(0));
    } catch (const db::Error&) {
        feito = false;
    }
    if (!feito)
        Alerta(QString::fromUtf8("Não É Possível Excluir Este Registro !"));
    Releia(l);
}

void TDialogoDecomposicaoVenda::SalvarClick() {
    if (!incluindo_)
        return;
    // A refusal leaves `incluindo_` and the editors as they are, so the entry can be corrected and
    // saved again.
    if (const auto recusa = GravaNova()) {
        Alerta(*recusa);
        return;
    }
    incluindo_ = false;
    qtd->setReadOnly(true);
    HabilitaEditores(false);
    HabilitaBotoes();
    // The count from before the rereading is one past the last old row: with 3 rows it asks for
    // index 3, the last of the 4 then read.
    Releia(Tabela->rowCount());
}

void TDialogoDecomposicaoVenda::AbandonarClick() {
    if (!incluindo_)
        return;
    incluindo_ = false;
    qtd->setReadOnly(true);
    HabilitaEditores(false);
    HabilitaBotoes();
    // Puts the focused row's values back over what was typed.
    Releia(LinhaFocada());
}

void TDialogoDecomposicaoVenda::qtd_devolvidaChange() {
    const int l = LinhaFocada();
    if (modo_ != TModoDecomposicao::Devolucao || l < 0)
        return;
    const QString t = qtd_devolvida->text().trimmed();
    const auto atual = Tabela->decimal(l, Tabela->fieldIndex(QStringLiteral("qtd_devolvida")));
    // An empty box stays nullopt and is passed on as no quantity, unlike a typed 0.
    std::optional<Decimal> d;
    if (!t.isEmpty()) {
        d = parseScreenDecimal(t);
        if (!d) {
            Alerta(QString::fromUtf8("Valor Inválido !"));
            return;
        }
    }
    // Leaving the box unchanged ends here; without this test each loss of focus would write and
    // reread.
    if (d == atual)
        return;
    const qint64 pk = Tabela->integer(l, Tabela->fieldIndex(QStringLiteral("pk"))).value_or(0);
    if (const auto recusa = GravaQtdDevolvidaDecomposicao(conexao_, tipo_, pk, d)) {
        // The box takes the focus: its own focus change does not ask again.
        if (avisando_)
            return;
        avisando_ = true;
        Alerta(*recusa);
        avisando_ = false;
        // The refused text stays in the box, with the focus on it, for correction.
        qtd_devolvida->setFocus();
        return;
    }
    Releia(l);
}

void TDialogoDecomposicaoVenda::keyPressEvent(QKeyEvent* e) {
    // Enter is handled first as a move between fields; keys not taken there get QDialog's usual
    // treatment, such as Esc closing the window.
    if (ui::enterMovesOn(this, e))
        return;
    QDialog::keyPressEvent(e);
}

} // namespace tulvar::sales
