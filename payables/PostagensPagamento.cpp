/*
 * Builds the bank payment group box and runs the editing of one posting at a time. Starting an
 * inclusion or an alteration loads a posting into the editors, opens them and flips the three
 * buttons; saving or abandoning closes them again. The enabled state of the save button is itself
 * the editing flag, and an optional row number tells an alteration from an inclusion. Saved
 * postings go to the shared model, whose change signals rebuild the row buttons and the total
 * below the grid.
 */
#include "payables/PostagensPagamento.h"

#include "parties/CampoCodigoNome.h"
#include "payables/ModelosPagamento.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_mensagens.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

namespace tulvar::payables {

namespace {

// Literals are read as UTF-8, so accented captions such as "Código" come out right.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

QPushButton* BotaoPagamento(QWidget* pai, const char* texto, const char* nome) {
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// The model is kept by reference and has to outlive the panel. The status bar may be null, in
// which case the search hint is not shown. The widgets get the panel or the grid as parent, so Qt
// deletes them with it.
TPainelPostagens::TPainelPostagens(db::Connection& conexao, TModeloPostagens& postagens, QStatusBar* barra,
                                   QWidget* parent)
    : QGroupBox(S("Pagamento Bancário"), parent), postagens_(postagens), barra_(barra) {
    setObjectName(S("PagamentoBancario"));
    auto* g = new QGridLayout(this);
    incluir = BotaoPagamento(this, " &Incluir - [F2] ", "incluir");
    salvar = BotaoPagamento(this, "&Salvar - [F7]", "salvar");
    abandonar = BotaoPagamento(this, "[F8] - A&bandonar", "abandonar");
    // Save and abandon start disabled and include stays enabled. HabilitaBotoes only inverts
    // states, so this starting point is what makes its later flips come out right.
    salvar->setEnabled(false);
    abandonar->setEnabled(false);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(incluir);
    botoes->addWidget(salvar);
    botoes->addWidget(abandonar);
    botoes->addStretch(1);
    g->addLayout(botoes, 0, 0, 1, 4);

    conta = new TCampoCodigoNome(S("codigo_conta"), S("nome_conta"), this);
    conta->setConexao(&conexao);
    conta->setTabela(S("contas"), S("Pesquisa De Bancos"));
    conta->setColunaNome(S("nome_conta"), {S("Código"), S("Conta")});
    conta->setNomeVazio(QString());
    conta->codigo->installEventFilter(this);
    DATA_CHEQUE = new QLineEdit(this);
    DATA_CHEQUE->setObjectName(S("DATA_CHEQUE"));
    // In a Qt mask "0" accepts a digit without requiring it, and the character after the semicolon
    // shows blanks as spaces, so the date can be left empty.
    DATA_CHEQUE->setInputMask(S("00/00/0000; "));
    cheque = new QLineEdit(this);
    cheque->setObjectName(S("cheque"));
    // Nine characters, all digits by the validator below, give at most 999999999, which the
    // conversion in salvarClick can hold.
    cheque->setMaxLength(9);
    cheque->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), cheque));
    historico = new QLineEdit(this);
    historico->setObjectName(S("historico"));
    historico->setMaxLength(60);
    valor = new TEditorValor("valor", this);
    baixa = new QComboBox(this);
    baixa->setObjectName(S("baixa"));
    baixa->addItems({S("S"), S("N")});
    // The account across the group, then the cheque's date, number and clearing, then the
    // history and the value.
    struct Campo {
        // The label goes in row linha and its editor in the row below it: "Valor" at 5 puts its
        // label in row 5 and the editor in row 6, just above the grid in row 7. A new field has to
        // leave both rows free.
        const char* rotulo;
        QWidget* w;
        int linha, coluna, largura;
    };
    for (const Campo& c : {Campo{"Conta", conta, 1, 0, 3}, Campo{"DATA ", DATA_CHEQUE, 3, 0, 1},
                           Campo{"Nº Cheque", cheque, 3, 1, 1}, Campo{"Baixar ?", baixa, 3, 2, 1},
                           Campo{"Histórico", historico, 5, 0, 2}, Campo{"Valor", valor, 5, 2, 1}}) {
        g->addWidget(new QLabel(S(c.rotulo), this), c.linha, c.coluna, 1, c.largura);
        g->addWidget(c.w, c.linha + 1, c.coluna, 1, c.largura);
    }
    // Enter walks the fields in the order they are laid out.
    setTabOrder(conta->codigo, DATA_CHEQUE);
    setTabOrder(DATA_CHEQUE, cheque);
    setTabOrder(cheque, baixa);
    setTabOrder(baixa, historico);
    setTabOrder(historico, valor);

    Grid = new QTableView(this);
    Grid->setObjectName(S("Grid"));
    Grid->setModel(&postagens_);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setColumnWidth(0, 70);
    Grid->setColumnWidth(2, 160);
    g->addWidget(Grid, 7, 0, 1, 4);
    rodape = new QLabel(this);
    rodape->setObjectName(S("rodape"));
    rodape->setAlignment(Qt::AlignRight);
    g->addWidget(rodape, 8, 0, 1, 4);

    using ui::connectGuarded;
    connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    connectGuarded(salvar, &QPushButton::clicked, this, [this] { salvarClick(); });
    connectGuarded(abandonar, &QPushButton::clicked, this, [this] { abandonarClick(); });
    // The row buttons carry row numbers and the footer shows a sum, so both go stale whenever the
    // model changes; each kind of change leads to the same full rebuild.
    connectGuarded(&postagens_, &QAbstractItemModel::modelReset, this, [this] { botoesDasLinhas(); });
    connectGuarded(&postagens_, &QAbstractItemModel::rowsInserted, this, [this] { botoesDasLinhas(); });
    connectGuarded(&postagens_, &QAbstractItemModel::rowsRemoved, this, [this] { botoesDasLinhas(); });
    connectGuarded(&postagens_, &QAbstractItemModel::dataChanged, this, [this] { botoesDasLinhas(); });
    // The signals above report later changes only. The list may already hold postings when the
    // panel opens, so their buttons and the total are drawn once here.
    editores(false);
    botoesDasLinhas();
}

bool TPainelPostagens::editando() const {
    // There is no separate flag: anything that enables or disables the save button also changes
    // what the click handlers take as the current state.
    return salvar->isEnabled();
}

void TPainelPostagens::editores(bool abertos) {
    conta->setEnabled(abertos);
    // Qt enables a child along with its parent unless the child was disabled explicitly. This call
    // keeps the account name closed to typing even when the account field opens.
    conta->nome->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{DATA_CHEQUE, cheque, historico, valor, baixa})
        w->setEnabled(abertos);
}

void TPainelPostagens::mostra(const pagamentos::TMovimentoBanco& m) {
    // Account zero and a missing date or cheque number show as empty text. With a blank posting,
    // as abandonarClick passes, this clears the editors.
    conta->codigo->setText(m.codigo_conta ? QString::number(m.codigo_conta) : QString());
    conta->nome->setText(m.nome_conta);
    DATA_CHEQUE->setText(m.data_cheque ? formatDate(*m.data_cheque) : QString());
    cheque->setText(m.cheque ? QString::number(*m.cheque) : QString());
    historico->setText(m.historico);
    valor->Mostra(m.valor);
    // Anything other than "N", a blank included, is shown as "S", so the combo box always ends on
    // one of its two items.
    baixa->setCurrentText(m.baixa == u"N" ? S("N") : S("S"));
}

// Each row's first cell: delete and alter.
void TPainelPostagens::botoesDasLinhas() {
    for (int i = 0; i < postagens_.rowCount(); ++i) {
        auto* w = new QWidget(Grid);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        auto* excluir = new QToolButton(w);
        excluir->setObjectName(S("excluir"));
        excluir->setText(S("X"));
        excluir->setToolTip(S("Excluir"));
        auto* alterar = new QToolButton(w);
        alterar->setObjectName(S("alterar"));
        alterar->setText(S("A"));
        alterar->setToolTip(S("Alterar"));
        h->addWidget(excluir);
        h->addWidget(alterar);
        // The row number is captured by value. After a deletion above it, row 3 becomes row 2 and
        // its old button would act on the wrong posting, hence new buttons for every row.
        ui::connectGuarded(excluir, &QToolButton::clicked, this, [this, i] { excluirClick(i); });
        ui::connectGuarded(alterar, &QToolButton::clicked, this, [this, i] { alterarClick(i); });
        // The view takes ownership of the cell widget and discards the one it replaces, so
        // repeated rebuilds do not pile up widgets.
        Grid->setIndexWidget(postagens_.index(i, 0), w);
    }
    // Half-even rounding sends an exact half to the even digit: 0.125 shows as 0.12 and 0.135 as
    // 0.14.
    rodape->setText(formatDecimal(postagens_.soma(), 2, Rounding::HalfEven));
}

void TPainelPostagens::HabilitaBotoes() {
    // Each button is inverted, not set. Call this exactly once on entering and once on leaving an
    // edit; a second call would undo the first.
    for (QPushButton* b : {incluir, salvar, abandonar})
        b->setEnabled(!b->isEnabled());
}

void TPainelPostagens::incluirClick() {
    if (editando())
        return;
    // No row number means that salvarClick adds a posting instead of altering one.
    alterando_.reset();
    pagamentos::TMovimentoBanco m;
    // A new posting is proposed with today's date and clearing "S"; the user can change both
    // before saving.
    m.data_cheque = Clock::today();
    m.baixa = S("S");
    mostra(m);
    editores(true);
    HabilitaBotoes();
    salvar->setToolTip(S("Salvar Inclusão Do Novo Registro"));
    abandonar->setToolTip(S("Abandonar Inclusão Do Novo Registro"));
    conta->codigo->setFocus();
}

void TPainelPostagens::alterarClick(int linha) {
    // A click on another row's button during an edit is ignored, so the values being typed are not
    // overwritten.
    if (editando())
        return;
    if (linha < 0 || linha >= postagens_.rowCount()) {
        Alerta(S("Nenhum Registro Selecionado Para Alteração !"));
        return;
    }
    // Remembered until the edit ends, so that salvarClick knows which row to alter.
    alterando_ = linha;
    mostra(postagens_.postagens().at(linha));
    editores(true);
    HabilitaBotoes();
    salvar->setToolTip(S("Salvar Alteração Do Registro Atual"));
    abandonar->setToolTip(S("Abandonar Alteração Do Registro Atual"));
    conta->codigo->setFocus();
}

void TPainelPostagens::excluirClick(int linha) {
    if (linha < 0 || linha >= postagens_.rowCount()) {
        Alerta(S("Nenhum Registro Selecionado Para Exclusão !"));
        return;
    }
    if (Pergunta(S("Deseja Realmente Excluir Este Registro ?")))
        postagens_.exclui(linha);
}

void TPainelPostagens::salvarClick() {
    // When the value editor does not accept its content, nothing is stored and the edit stays
    // open.
    if (!editando() || !valor->Conclui())
        return;
    const auto codigo = conta->Codigo();
    // Both required fields are checked before the model is touched. A refusal warns, moves the
    // focus to the field and leaves the typed values in place.
    if (!codigo) {
        Alerta(S("Informe a conta bancária!"));
        conta->codigo->setFocus();
        return;
    }
    if (valor->Valor().sign() == 0) {
        Alerta(S("Informe o valor!"));
        valor->setFocus();
        return;
    }
    pagamentos::TMovimentoBanco m;
    m.codigo_conta = *codigo;
    m.nome_conta = conta->nome->text();
    m.data_cheque = parseScreenDate(DATA_CHEQUE->text());
    // An empty cheque number stays unset instead of becoming 0, so mostra shows it empty again
    // when the posting is altered.
    if (!cheque->text().trimmed().isEmpty())
        m.cheque = cheque->text().trimmed().toLongLong();
    m.baixa = baixa->currentText();
    m.historico = historico->text();
    m.valor = valor->Valor();
    // The model is changed before the edit is closed: an exception thrown here leaves the editors
    // open and the row number kept.
    if (alterando_)
        postagens_.altera(*alterando_, m);
    else
        postagens_.inclui(m);
    alterando_.reset();
    // The editors are closed but not cleared, so the saved values stay visible until the next edit
    // loads its own.
    editores(false);
    HabilitaBotoes();
}

void TPainelPostagens::abandonarClick() {
    if (!editando())
        return;
    alterando_.reset();
    // Clears the abandoned values; the model was not touched during the edit, so there is nothing
    // to restore there.
    mostra({});
    editores(false);
    HabilitaBotoes();
}

bool TPainelPostagens::eventFilter(QObject* o, QEvent* e) {
    // Shows the search hint while the account code has the focus and clears it on leaving. The
    // event is only observed: it goes on to the base class, so the field still handles its focus.
    if (o == conta->codigo && barra_ && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        barra_->showMessage(e->type() == QEvent::FocusIn ? S("Tecle [F6] Para Pesquisar") : QString());
    return QGroupBox::eventFilter(o, e);
}

} // namespace tulvar::payables
