/*
 * Builds the screen where a customer's open installments are settled, and carries it from choosing
 * the customer to showing the account. A customer is found by code, by lookup, or through a
 * document or protocol number; IniciaContas then updates and loads the installments, and
 * MostraConta reveals the grid and totals and locks the customer. The customer code field is the
 * source of the current customer throughout, and contaAberta_ tells whether Esc closes the account
 * or the screen.
 */
#include "receivables/uFrmRecebimentoConta.h"

#include "cash/MovimentoCaixa.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompt.h"
#include "platform/users/UserControl.h"
#include "receivables/ModeloReceber.h"
#include "receivables/PainelBaixasRecebimento.h"
#include "receivables/PainelClienteRecebimento.h"
#include "receivables/TeclasRecebimento.h"
#include "shell/ArvoreMenu.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRecebimentoConta* FrmRecebimentoConta = nullptr;

namespace {
const QString kDicaF6 = QStringLiteral("Tecle [F6] Para Pesquisar");
const QString kNaoEncontrado = QStringLiteral("Código Não Encontrado !");
} // namespace

// The order matters: Liga dereferences the widgets that Monta creates, and the key handler
// receives a finished screen. WA_DeleteOnClose makes the screen delete itself when closed, so it
// has to be created with new and not used after closing.
TFrmRecebimentoConta::TFrmRecebimentoConta(db::Connection& conexao, int estacao,
                                           TAmbienteRecebimento ambiente, QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao), ambiente_(std::move(ambiente)) {
    setObjectName(QStringLiteral("FrmRecebimentoConta"));
    setWindowTitle(QStringLiteral("Recebimento De Conta"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the query is prepared here; FormShow opens it, so the settings are those in force when
    // the screen is first shown.
    Parametros.setSQL(QStringLiteral("SELECT * FROM parametros_caixa WHERE estacao = :pEst"),
                      {{QStringLiteral("pEst"), estacao_}});
    Monta();
    Liga();
    teclas_ = new TTeclasRecebimento(*this);
}

TFrmRecebimentoConta::~TFrmRecebimentoConta() {
    tulvar::ui::markClosing(this);
    if (FrmRecebimentoConta == this)
        FrmRecebimentoConta = nullptr;
}

void TFrmRecebimentoConta::Monta() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Panel1 = new TPainelClienteRecebimento(this);
    v->addWidget(Panel1);

    Painel2 = new QFrame(this);
    Painel2->setObjectName(QStringLiteral("Painel2"));
    auto* l2 = new QVBoxLayout(Painel2);
    l2->setContentsMargins(0, 0, 0, 0);
    Receber = new TModeloReceber(this);
    GridReceber = new QTableView(Painel2);
    GridReceber->setObjectName(QStringLiteral("GridReceber"));
    GridReceber->setModel(Receber);
    GridReceber->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridReceber->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridReceber->setSelectionMode(QAbstractItemView::SingleSelection);
    GridReceber->verticalHeader()->hide();
    GridReceber->verticalHeader()->setDefaultSectionSize(22);
    GridReceber->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    l2->addWidget(GridReceber);
    PopupMenu1 = new QMenu(Painel2);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    OQueComprou1 = PopupMenu1->addAction(QStringLiteral("O Que Comprou ?"));
    OQueComprou1->setObjectName(QStringLiteral("OQueComprou1"));
    Painel2->setContextMenuPolicy(Qt::CustomContextMenu);
    GridReceber->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(Painel2, 1);

    Painel3 = new TPainelBaixasRecebimento(this);
    v->addWidget(Painel3);
    // Keeps the status bar at the foot while the list is hidden.
    v->addStretch(0);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    v->addWidget(StatusBar1);
    // Both panels stay hidden until MostraConta, as there is nothing to list before an account is
    // opened.
    Painel2->hide();
    Painel3->hide();

    PesquisaDados1 = new TPesquisaDados(this);
    PesquisaDados2 = new TPesquisaDados(this);
    ConfiguraPesquisas();
}

void TFrmRecebimentoConta::ConfiguraPesquisas() {
    TPesquisaDados& c = *PesquisaDados1;
    c.setConnection(&conexao_);
    c.JanelaPai = this;
    c.TabelaPesquisa.Nome = QStringLiteral("clientes");
    c.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    c.TabelaPesquisa.ColunaPesquisa = QStringLiteral("fantasia");
    // The whole column list is one string. Its order matches the five captions below, so a column
    // added here needs its caption and a new NumeroColunas.
    c.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, fantasia, codigo, credito, spc")};
    c.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Fantasia"),
                                       QStringLiteral("Código"), QStringLiteral("Credito"),
                                       QStringLiteral("SPC")};
    c.GridPesquisa.NumeroColunas = 5;
    c.TipoPesquisa = pdAvancada;
    c.TituloPesquisa = QStringLiteral("Pesquisa De Clientes");

    TPesquisaDados& v = *PesquisaDados2;
    v.setConnection(&conexao_);
    v.JanelaPai = this;
    v.TabelaPesquisa.Nome = QStringLiteral("vendedores");
    v.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    v.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    v.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo")};
    v.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Código")};
    v.GridPesquisa.NumeroColunas = 2;
    v.TipoPesquisa = pdSimples;
    v.TituloPesquisa = QStringLiteral("Pesquisa De Vendedores");
}

// Joins the widgets to their handlers. The lookup fields react to editingFinished, which a
// program's setText does not emit; code that fills a field therefore calls the matching handler
// itself.
void TFrmRecebimentoConta::Liga() {
    TPainelClienteRecebimento* p = Panel1;
    TPainelBaixasRecebimento* b = Painel3;
    ui::connectGuarded(p->abrir_conta, &QPushButton::clicked, this, &TFrmRecebimentoConta::abrir_contaClick);
    ui::connectGuarded(p->abrir_gaveta, &QPushButton::clicked, this,
                       &TFrmRecebimentoConta::abrir_gavetaClick);
    ui::connectGuarded(p->codigo_clienteBotao, &QToolButton::clicked, this,
                       &TFrmRecebimentoConta::codigo_clientePropertiesButtonClick);
    ui::connectGuarded(p->codigo_vendedorBotao, &QToolButton::clicked, this,
                       &TFrmRecebimentoConta::codigo_vendedorPropertiesButtonClick);
    ui::connectGuarded(p->valor_pesquisaBotao, &QToolButton::clicked, this,
                       &TFrmRecebimentoConta::valor_pesquisaPropertiesButtonClick);
    ui::connectGuarded(p->codigo_cliente, &QLineEdit::editingFinished, this,
                       &TFrmRecebimentoConta::codigo_clientePropertiesEditValueChanged);
    ui::connectGuarded(p->codigo_vendedor, &QLineEdit::editingFinished, this,
                       &TFrmRecebimentoConta::codigo_vendedorPropertiesEditValueChanged);
    ui::connectGuarded(p->valor_pesquisa, &QLineEdit::editingFinished, this,
                       &TFrmRecebimentoConta::valor_pesquisaExit);
    // An emptied code clears the name at once.
    ui::connectGuarded(p->codigo_cliente, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Forgetting the checked code along with the name makes the same code, typed again, be
        // looked up again instead of being skipped as already checked.
        if (t.trimmed().isEmpty()) {
            Panel1->nome_cliente->clear();
            codigoConferido_.clear();
        }
    });
    ui::connectGuarded(p->codigo_vendedor, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            Panel1->nome_vendedor->clear();
    });
    // These four fields need focus events: the two codes for the F6 hint in the status bar, the
    // other two for their checks on leaving.
    for (QLineEdit* e : {p->codigo_cliente, p->codigo_vendedor, b->novo_vencimento, b->valor_parcial})
        e->installEventFilter(this);

    ui::connectGuarded(b->baixar_total, &QPushButton::clicked, this,
                       &TFrmRecebimentoConta::baixar_totalClick);
    ui::connectGuarded(b->estornar_baixa, &QPushButton::clicked, this,
                       &TFrmRecebimentoConta::estornar_baixaClick);
    ui::connectGuarded(b->baixar_parcial, &QPushButton::clicked, this,
                       &TFrmRecebimentoConta::baixar_parcialClick);
    ui::connectGuarded(b->baixar_valor, &QPushButton::clicked, this,
                       &TFrmRecebimentoConta::baixar_valorClick);
    ui::connectGuarded(b->imprimir_extrato, &QPushButton::clicked, this,
                       &TFrmRecebimentoConta::imprimir_extratoClick);
    ui::connectGuarded(b->fechar_conta, &QPushButton::clicked, this,
                       &TFrmRecebimentoConta::fechar_contaClick);
    ui::connectGuarded(GridReceber, &QTableView::doubleClicked, this,
                       &TFrmRecebimentoConta::GridReceberDBTableView1CellDblClick);
    ui::connectGuarded(OQueComprou1, &QAction::triggered, this, &TFrmRecebimentoConta::OQueComprou1Click);
    // The position must be mapped from the widget it refers to. A table view reports it relative
    // to its viewport, not its outer frame, so the grid passes viewport(); mapping from the grid
    // itself would shift the menu by the header's height.
    const auto menu = [this](QWidget* w, const QPoint& pos) { PopupMenu1->popup(w->mapToGlobal(pos)); };
    ui::connectGuarded(Painel2, &QWidget::customContextMenuRequested, this,
                       [this, menu](const QPoint& pos) { menu(Painel2, pos); });
    ui::connectGuarded(GridReceber, &QWidget::customContextMenuRequested, this,
                       [this, menu](const QPoint& pos) { menu(GridReceber->viewport(), pos); });
}

void TFrmRecebimentoConta::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Set up once only: a later show, such as after minimizing, must not resize the screen, reread
    // the settings or move the focus away from an account in progress.
    if (exibido_)
        return;
    exibido_ = true;
    ui::guarded([this] { FormShow(); });
}

// Each branch ends in false, so the watched field still handles the event itself; returning true
// would swallow the focus change.
bool TFrmRecebimentoConta::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false, [&] {
        TPainelClienteRecebimento* p = Panel1;
        if (e->type() == QEvent::FocusIn && (o == p->codigo_cliente || o == p->codigo_vendedor))
            StatusBar1->showMessage(kDicaF6);
        else if (e->type() == QEvent::FocusOut && (o == p->codigo_cliente || o == p->codigo_vendedor))
            StatusBar1->clearMessage();
        else if (e->type() == QEvent::FocusOut && o == Painel3->novo_vencimento)
            novo_vencimentoExit();
        else if (e->type() == QEvent::FocusOut && o == Painel3->valor_parcial)
            valor_parcialExit();
        return false;
    });
}

// Runs on the first show rather than in the constructor, because the frame the screen sits in is
// known only by then. Parametros must be opened before its selecionar_vendedor value decides the
// layout of the top panel.
void TFrmRecebimentoConta::FormShow() {
    // As large as the place it is shown in: the main window's client area, or the screen.
    auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (moldura && moldura->mdiArea())
        moldura->setGeometry(QRect(QPoint(0, 0), moldura->mdiArea()->viewport()->size()));
    else if (QScreen* tela = screen())
        setGeometry(QRect(QPoint(0, 0), tela->availableSize()));
    NumeroCaixa = NumeroCaixaAtual(conexao_, estacao_);
    Parametros.open(conexao_);
    Panel1->Disposicao(Parametros.text(QStringLiteral("selecionar_vendedor")).trimmed() == u"S");
    Panel1->codigo_cliente->setFocus();
}

std::optional<int> TFrmRecebimentoConta::LinhaAtual() const {
    const QModelIndex i = GridReceber->currentIndex();
    // The row is compared with the model's current count so that callers can index parcelas() with
    // the result without a further check.
    if (!i.isValid() || i.row() >= Receber->rowCount())
        return std::nullopt;
    return i.row();
}

// Empty text, or text that is not a whole number such as "12a", gives nothing rather than 0, so
// callers can tell a missing code from a real one.
std::optional<qint64> TFrmRecebimentoConta::CodigoCliente() const {
    bool ok = false;
    const qint64 c = Panel1->codigo_cliente->text().trimmed().toLongLong(&ok);
    return ok ? std::optional(c) : std::nullopt;
}

// ---- the customer and the salesperson ---------------------------------------------------------

void TFrmRecebimentoConta::codigo_clientePropertiesButtonClick() {
    if (!Panel1->codigo_cliente->isEnabled())
        return;
    // With the quick search set, the lookup becomes a simple one on the name. PesquisaDados1 lives
    // as long as the screen, so the change also holds for later lookups, including those opened by
    // typing a letter.
    if (Parametros.flag(QStringLiteral("pesquisa_rapida_recebimento")).value_or(false)) {
        PesquisaDados1->TipoPesquisa = pdSimples;
        PesquisaDados1->TabelaPesquisa.ColunaPesquisa = QStringLiteral("Nome");
    }
    if (!PesquisaDados1->Execute())
        return;
    const auto codigo = PesquisaDados1->ResultadoPesquisa().FieldInteger(QStringLiteral("codigo"));
    if (!codigo)
        return;
    Panel1->codigo_cliente->setText(QString::number(*codigo));
    // setText does not emit editingFinished, so the check that fetches the name is called here.
    codigo_clientePropertiesEditValueChanged();
    Panel1->abrir_conta->setFocus();
}

// Digits, Backspace, Esc (27) and unprintable keys return false and stay with the field. Another
// printable key, say "M", clears the code and opens the customer lookup; it counts as taken even
// when the lookup is cancelled, so the letter never lands in the code.
bool TFrmRecebimentoConta::codigo_clienteKeyPress(QChar tecla) {
    if (tecla.isDigit() || tecla == u'\b' || tecla == QChar(27) || !tecla.isPrint())
        return false;
    Panel1->codigo_cliente->clear();
    if (PesquisaDados1->Execute()) {
        const TPesquisaQuery& r = PesquisaDados1->ResultadoPesquisa();
        if (const auto codigo = r.FieldInteger(QStringLiteral("codigo"))) {
            Panel1->codigo_cliente->setText(QString::number(*codigo));
            codigo_clientePropertiesEditValueChanged();
            Panel1->nome_cliente->setText(r.FieldText(QStringLiteral("nome")).toUpper());
        }
    }
    return true;
}

void TFrmRecebimentoConta::NomeClienteDoCodigo(qint64 codigo) {
    const db::Result r = conexao_.exec(
        QStringLiteral("select nome, fantasia, credito, spc, pessoa from clientes where codigo = :nCod"),
        {{QStringLiteral("nCod"), codigo}});
    // The code is cleared before the message, which through textChanged also empties
    // codigoConferido_. Should editingFinished fire again while the message is up, the handler
    // finds an empty field and does not repeat the alert.
    if (r.isEmpty()) {
        Panel1->codigo_cliente->clear();
        Panel1->nome_cliente->clear();
        Alerta(kNaoEncontrado);
        Panel1->codigo_cliente->setFocus();
        return;
    }
    const QString pessoa = r.text(0, QStringLiteral("pessoa")).trimmed();
    const QString nome = r.text(0, QStringLiteral("nome"));
    const QString fantasia = r.text(0, QStringLiteral("fantasia"));
    // A person (F) is shown by nome, a company (J) by fantasia, or by nome when fantasia is blank.
    // With nome "Alfa Ltda" and fantasia "Alfa", F shows "ALFA LTDA" and J shows "ALFA".
    if (pessoa == u"F")
        Panel1->nome_cliente->setText(nome.toUpper());
    else if (pessoa == u"J")
        Panel1->nome_cliente->setText((fantasia.trimmed().isEmpty() ? nome : fantasia).toUpper());
    // Recorded only after a successful lookup, so a code that was not found is never taken as
    // checked.
    codigoConferido_ = Panel1->codigo_cliente->text().trimmed();
}

void TFrmRecebimentoConta::codigo_clientePropertiesEditValueChanged() {
    const QString t = Panel1->codigo_cliente->text().trimmed();
    if (t.isEmpty()) {
        Panel1->nome_cliente->clear();
        codigoConferido_.clear();
        return;
    }
    // editingFinished can come twice for one entry, on Enter and again when the focus leaves. An
    // unchanged code that was already found is not queried again.
    if (t == codigoConferido_)
        return;
    const auto codigo = CodigoCliente();
    if (!codigo) {
        Panel1->codigo_cliente->clear();
        Alerta(kNaoEncontrado);
        Panel1->codigo_cliente->setFocus();
        return;
    }
    NomeClienteDoCodigo(*codigo);
}

void TFrmRecebimentoConta::codigo_vendedorPropertiesButtonClick() {
    if (!PesquisaDados2->Execute())
        return;
    const auto codigo = PesquisaDados2->ResultadoPesquisa().FieldInteger(QStringLiteral("codigo"));
    if (!codigo)
        return;
    Panel1->codigo_vendedor->setText(QString::number(*codigo));
    codigo_vendedorPropertiesEditValueChanged();
}

// Unlike the customer's, this code is queried on each call, with no memory of the last one. Text
// that is not a number yields an empty result and so ends in the same message as an unknown code.
void TFrmRecebimentoConta::codigo_vendedorPropertiesEditValueChanged() {
    QLineEdit* e = Panel1->codigo_vendedor;
    const QString t = e->text().trimmed();
    if (t.isEmpty()) {
        Panel1->nome_vendedor->clear();
        return;
    }
    bool ok = false;
    const qint64 codigo = t.toLongLong(&ok);
    const db::Result r =
        ok ? conexao_.exec(QStringLiteral("select nome from vendedores where codigo = :nCod"),
                           {{QStringLiteral("nCod"), codigo}})
           : db::Result();
    if (r.isEmpty()) {
        e->clear();
        Panel1->nome_vendedor->clear();
        Alerta(kNaoEncontrado);
        e->setFocus();
        return;
    }
    Panel1->nome_vendedor->setText(r.text(0, 0));
}

// ---- opening the account ----------------------------------------------------------------------

void TFrmRecebimentoConta::abrir_contaClick() {
    if (Panel1->codigo_cliente->text().trimmed().isEmpty()) {
        Panel1->codigo_cliente->clear();
        Panel1->nome_cliente->clear();
        Alerta(QStringLiteral("Código Do Cliente Não Foi Informado !"));
        Panel1->codigo_cliente->setFocus();
        return;
    }
    // A code typed and not yet checked (the button pressed by its key) is checked first.
    codigo_clientePropertiesEditValueChanged();
    // The check empties the field when the code is unknown and has already told the operator, so
    // this exit stays silent.
    if (Panel1->codigo_cliente->text().trimmed().isEmpty())
        return;
    ordem_ = TOrdemParcelas::Vencimento;
    if (!IniciaContas()) {
        Panel1->codigo_cliente->setFocus();
        return;
    }
    MostraConta(0);
}

// Brings the customer's installments up to date to today's date with the station's interest
// settings, then loads them in the order held by ordem_, which callers must set first. A code that
// is not a number counts as no open installment.
bool TFrmRecebimentoConta::IniciaContas() {
    const auto cliente = CodigoCliente();
    // The namespace is needed: inside the class the plain name finds this method, not the function
    // that does the work.
    const int abertas = cliente ? receivables::IniciaContas(conexao_, *cliente,
                                                            parties::LeParametrosJuros(conexao_, estacao_),
                                                            Clock::today(), ordem_)
                                : 0;
    if (abertas == 0) {
        Receber->setParcelas({});
        Aviso(QStringLiteral("Cliente Não Possui Débito !"));
        return false;
    }
    // Emptying the list first leaves no current row, so TotalizaDebitoAcumulado does not try to
    // return to a row of the account shown before.
    Receber->setParcelas({});
    TotalizaDebitoAcumulado();
    return true;
}

// The current row is remembered by its lancamento, not its position, because a reload may move or
// drop rows. If lancamento 57 was in row 3 and is now in row 2, row 2 becomes current; if it is
// gone, row 0 does.
void TFrmRecebimentoConta::TotalizaDebitoAcumulado() {
    const std::optional<int> linha = LinhaAtual();
    // Must be read before setParcelas replaces the list that the row number refers to.
    const qint64 lancamento = linha ? Receber->parcelas().at(*linha).lancamento : 0;
    const auto cliente = CodigoCliente();
    Receber->setParcelas(cliente ? LeParcelasAbertas(conexao_, *cliente, ordem_) : QList<TParcelaReceber>());
    const std::optional<int> volta = Receber->linhaDoLancamento(lancamento);
    if (Receber->rowCount() > 0)
        GridReceber->setCurrentIndex(Receber->index(volta.value_or(0), 0));
}

// The totals come from the rows in the grid, not from the database, so the list must be current
// before this is called.
void TFrmRecebimentoConta::TotalizaContas() {
    const TTotaisContas t = receivables::TotalizaContas(Receber->parcelas());
    Painel3->total_receber->setText(formatDecimal(t.total_receber, 2, Rounding::HalfEven));
    Painel3->total_recebido->setText(formatDecimal(t.total_recebido, 2, Rounding::HalfEven));
}

// Call it only after IniciaContas has succeeded, since it totals the rows already loaded. Without
// a row, or with one past the end, the row chosen by TotalizaDebitoAcumulado stays current.
void TFrmRecebimentoConta::MostraConta(std::optional<int> linha) {
    TotalizaContas();
    // CodigoCliente reads this field on every reload, so a code changed while the account is open
    // would load another customer's installments into it.
    Panel1->codigo_cliente->setEnabled(false);
    Panel1->codigo_clienteBotao->setEnabled(false);
    Panel1->abrir_conta->setEnabled(false);
    Painel2->show();
    Painel3->show();
    contaAberta_ = true;
    if (linha && *linha < Receber->rowCount())
        GridReceber->setCurrentIndex(Receber->index(*linha, 0));
    GridReceber->setFocus();
}

void TFrmRecebimentoConta::valor_pesquisaPropertiesButtonClick() {
    Panel1->campo_pesquisa->setFocus();
}

// Finds the account from a document or protocol number when the field is left: the number leads to
// its customer, that customer's whole account is opened, and the matching installment becomes the
// current row. Nothing happens while the salesperson row, which holds this search, is hidden.
void TFrmRecebimentoConta::valor_pesquisaExit() {
    if (!Panel1->linhaVendedorVisivel())
        return;
    QLineEdit* e = Panel1->valor_pesquisa;
    const QString valor = e->text().trimmed();
    if (valor.isEmpty()) {
        Alerta(QStringLiteral("Nenhuma valor para pesquisar!"));
        return;
    }
    const bool documento = Panel1->campo_pesquisa->currentText() == u"DOCUMENTO";
    const bool protocolo = Panel1->campo_pesquisa->currentText() == u"NUMERO PROTOCOLO";
    if (!documento && !protocolo)
        return;
    bool ok = false;
    const qint64 numero = valor.toLongLong(&ok);
    // Only a document is refused here as an invalid number. "12A" as a protocol leaves cliente
    // empty instead and ends in the not-found message below.
    if (!ok && documento) {
        Alerta(QStringLiteral("'") + valor + QStringLiteral("' não é um número válido !"));
        e->setFocus();
        return;
    }
    const std::optional<qint64> cliente =
        !ok ? std::nullopt
            : (documento ? ClienteDoDocumento(conexao_, numero) : ClienteDoProtocolo(conexao_, numero));
    if (!cliente) {
        Aviso(documento ? QStringLiteral("Documento não encontrado ou já foi recebido!")
                        : QStringLiteral("Nº Protocolo não encontrado ou já foi recebido!"));
        e->clear();
        e->setFocus();
        return;
    }
    Panel1->codigo_cliente->setText(QString::number(*cliente));
    codigo_clientePropertiesEditValueChanged();
    // Brought up to date and the old marks cleared, as when the account is opened by customer.
    ordem_ = TOrdemParcelas::Documento;
    if (!IniciaContas())
        return;
    // The whole account was loaded, so the number typed is looked up again among its rows to place
    // the cursor on it.
    MostraConta(documento ? Receber->linhaDoDocumento(numero) : Receber->linhaDoProtocolo(numero));
}

// ---- closing --------------------------------------------------------------------------------

void TFrmRecebimentoConta::Esc() {
    // An open account is never left by closing the screen from here. Esc presses fechar_conta, so
    // key and mouse take the same path, and does nothing while that button is disabled.
    if (contaAberta_) {
        if (Painel3->fechar_conta->isEnabled())
            Painel3->fechar_conta->click();
        return;
    }
    Fecha();
}

void TFrmRecebimentoConta::Fecha() {
    // Inside the main window the parent is the MDI frame, and it is the frame that gets closed;
    // standing alone, the screen closes itself.
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()))
        moldura->close();
    else
        close();
}

Decimal TFrmRecebimentoConta::ArredondaUltimaCasaDecimal(const Decimal& valor) {
    // The qualified name reaches the free function; unqualified, the method would call itself
    // without end.
    return receivables::ArredondaUltimaCasaDecimal(valor);
}

bool TFrmRecebimentoConta::perguntaNao(const QString& mensagem) {
    return TFrmMenu::perguntaNao(mensagem);
}

// Gathers what the screen needs from the main window and returns it without a parent and not yet
// shown. The callbacks hold a reference to menu and parametrosNFE points into it, so the main
// window must outlive the screen.
TFrmRecebimentoConta* CriaRecebimentoConta(TFrmMenu& menu) {
    TAmbienteRecebimento a;
    // Asked on each call, so a change of bECF is seen by an open screen, whereas empresa, logo and
    // skin are taken once, at creation.
    a.ecf = [] { return bECF; };
    a.abreGavetaFiscal = [&menu] {
        // Triggers the menu's own command, so the drawer opens just as from the menu; without such
        // an item the call does nothing.
        if (QAction* item = AcaoMenu(menu.MainMenu(), QStringLiteral("MnuAbrirGaveta")))
            item->trigger();
    };
    a.empresa = menu.ConfigSistema;
    a.parametrosNFE = &menu.ParametrosNFE;
    a.logo = menu.Imagem;
    a.skin = menu.Aparencia.text(QStringLiteral("skin"));
    a.gerente = [&menu] { return menu.VerficaUsuarioGerente(); };
    // With nobody logged in, codigoUsuario stays empty rather than 0, and nomeUsuario stays blank.
    if (const auto& u = menu.UserControl().UsuarioAtual()) {
        a.codigoUsuario = u->id;
        a.nomeUsuario = u->nome;
    }
    return new TFrmRecebimentoConta(menu.Conexao(), NumeroEstacao(menu.nParametrosEstacao), std::move(a));
}
