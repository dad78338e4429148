/*
 * Takes payment for a supplier's open installments. A supplier code, a document number or a double
 * click in the period list leads to mostraParcelas, which locks the supplier and shows the payment
 * panels. From there a payment is just a mark on a row of Pagar, stored by marca and summed by
 * TotalizaContas. fechar_contaClick either wipes the marks or opens TFrmPagamentoContas2 to pay
 * them, and FechaConta goes back to supplier entry. Painel2 being visible is the sign, tested in
 * several methods, that an account is open.
 */
#include "payables/uFrmPagamentoContas.h"

#include "parties/CampoCodigoNome.h"
#include "payables/ModelosPagamento.h"
#include "payables/uFrmPagamentoContas2.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::payables;

TFrmPagamentoContas* FrmPagamentoContas = nullptr;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

const QString kDica = S("Tecle [F6] Para Pesquisar");

QLineEdit* CampoData(QWidget* pai, const char* nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // The mask accepts digits only and uses a space for positions not yet filled.
    e->setInputMask(S("00/00/0000; "));
    e->setFixedWidth(100);
    return e;
}

// An empty masked field still returns its two slashes, so these are removed before testing for
// emptiness. Empty text and text that gives no valid date both come back as nullopt, and callers
// treat the two alike.
std::optional<QDate> Data(const QLineEdit* e) {
    if (QString(e->text()).remove(u'/').trimmed().isEmpty())
        return std::nullopt;
    const auto d = parseScreenDate(e->text());
    return d && d->isValid() ? d : std::nullopt;
}

QLineEdit* Total(QWidget* pai, const char* nome, const char* cor) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // Disabled because it only displays: the user can't type in it and the tab order skips it.
    // TotalizaContas supplies the text.
    e->setEnabled(false);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(200);
    // The size and weight on the box itself: a style sheet's font under a state such as
    // :disabled is never applied, and the program's palette would take the colour.
    e->setStyleSheet(S("QLineEdit { font-size: 16pt; font-weight: bold; } QLineEdit:disabled { color: %1; }")
                         .arg(QLatin1String(cor)));
    return e;
}

// Builds a read-only list with one selected row, since a double click and the payment buttons act
// on the current row rather than on a cell or a group.
QTableView* Grade(QWidget* pai, const char* nome) {
    auto* g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

} // namespace

TFrmPagamentoContas::TFrmPagamentoContas(QWidget* parent, db::Connection* conexao,
                                         TAmbientePagamento ambiente)
    : TJanelaCatalogo(S("Pagamento de Contas"), parent, conexao), ambiente_(std::move(ambiente)) {
    setObjectName(S("FrmPagamentoContas"));
    // Created before the header and panels because the handlers connected in liga clear it.
    TmpPagamentos = new TModeloPostagens(this);
    auto* v = new QVBoxLayout(this);
    v->addLayout(montaCabecalho());
    montaParcelas();
    montaBaixas();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(S("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    v->addWidget(PanelContasPagar, 100);
    v->addWidget(Painel2, 100);
    v->addWidget(Painel3);
    // Keeps the status bar at the bottom while no list is shown.
    v->addStretch(1);
    v->addWidget(StatusBar1);
    // All three panels start hidden: the period list appears if the station uses it, and the other
    // two when an account is opened.
    PanelContasPagar->hide();
    Painel2->hide();
    Painel3->hide();
    // Comes after the three build steps, since it connects widgets that they create.
    liga();
    instalaTeclas();
    // The installments fill the client area.
    setMinimumSize(900, 560);
    setWindowState(Qt::WindowMaximized);
}

QLayout* TFrmPagamentoContas::montaCabecalho() {
    auto* g = new QGridLayout;
    fornecedor = new TCampoCodigoNome(S("codigo_fornecedor"), S("nome_fornecedor"), this);
    fornecedor->setConexao(&conexao());
    fornecedor->setTabela(S("fornecedores"), S("Pesquisa De Fornecedor"));
    fornecedor->setNomeVazio(QString());
    fornecedor->setColunaNome(S("nome"), {S("Código"), S("Nome")});
    // Lets eventFilter see the code field gain and lose focus, which drives the hint in the status
    // bar.
    fornecedor->codigo->installEventFilter(this);
    abrir_conta = new QPushButton(S("Abrir &Conta"), this);
    abrir_conta->setObjectName(S("abrir_conta"));
    // The drawer may be wanted before any account is open.
    abrir_gaveta = new QPushButton(S("Abrir &Gaveta"), this);
    abrir_gaveta->setObjectName(S("abrir_gaveta"));
    pes_documento = new QCheckBox(S("Pesquisar por documento"), this);
    pes_documento->setObjectName(S("pes_documento"));
    n_documento = new QLineEdit(this);
    n_documento->setObjectName(S("n_documento"));
    n_documento->setMaxLength(9);
    // Digits only and at most nine of them, so any number typed here fits the toLongLong
    // conversion in n_documentoExit.
    n_documento->setValidator(new QRegularExpressionValidator(QRegularExpression(S("[0-9]*")), n_documento));
    n_documento->setEnabled(false);
    auto* periodo = new QGroupBox(S("Periodo "), this);
    auto* h = new QHBoxLayout(periodo);
    De = CampoData(periodo, "De");
    Ate = CampoData(periodo, "Ate");
    utilizar_periodo = new QCheckBox(S("Utilizar Periodo?"), periodo);
    utilizar_periodo->setObjectName(S("utilizar_periodo"));
    h->addWidget(new QLabel(S("De: "), periodo));
    h->addWidget(De);
    h->addWidget(new QLabel(S("Até: "), periodo));
    h->addWidget(Ate);
    h->addWidget(utilizar_periodo);
    g->addWidget(new QLabel(S("Fornecedor"), this), 0, 0);
    g->addWidget(fornecedor, 1, 0);
    g->addWidget(abrir_conta, 1, 1);
    g->addWidget(pes_documento, 0, 2);
    g->addWidget(n_documento, 1, 2);
    g->addWidget(periodo, 0, 3, 2, 1);
    g->addWidget(abrir_gaveta, 1, 4);
    g->setColumnStretch(0, 1);
    return g;
}

// Builds the two lists that take turns in the same area: open installments of all suppliers in a
// period, and those of the account being paid. mostraPeriodo and mostraParcelas keep the first
// hidden while the second is shown.
void TFrmPagamentoContas::montaParcelas() {
    PanelContasPagar = new QFrame(this);
    PanelContasPagar->setObjectName(S("PanelContasPagar"));
    GridContasPagar = Grade(PanelContasPagar, "GridContasPagar");
    QueryContasPagar = new ui::ResultModel(GridContasPagar);
    // These names refer to fields of the query in DePropertiesChange, so a column added here has
    // to be selected there too.
    QueryContasPagar->setColumns({{S("emissao"), S("Emissão")},
                                  {S("vencimento"), S("Vencimento")},
                                  {S("documento"), S("Documento")},
                                  {S("codigo_fornecedor"), S("Cód. Forn.")},
                                  {S("nome_fornecedor"), S("Nome Fornecedor")},
                                  {S("valor"), S("Valor")},
                                  {S("lancamento"), S("Nº Lanc.")},
                                  {S("codigo_despesa"), S("Cód. Desp.")},
                                  {S("nome_despesa"), S("Nome Despesa")},
                                  {S("historico"), S("Histórico")}});
    GridContasPagar->setModel(QueryContasPagar);
    (new QVBoxLayout(PanelContasPagar))->addWidget(GridContasPagar);

    Painel2 = new QFrame(this);
    Painel2->setObjectName(S("Painel2"));
    GridPagar = Grade(Painel2, "GridPagar");
    Pagar = new TModeloParcelasPagar(GridPagar);
    GridPagar->setModel(Pagar);
    (new QVBoxLayout(Painel2))->addWidget(GridPagar);
}

// Builds the controls for the three ways to mark a payment: an amount spread over the
// installments, the current installment in full, or part of it with an optional new due date.
void TFrmPagamentoContas::montaBaixas() {
    Painel3 = new QFrame(this);
    Painel3->setObjectName(S("Painel3"));
    Painel3->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(Painel3);
    auto botao = [this](const char* texto, const char* nome) {
        auto* b = new QPushButton(S(texto), Painel3);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    valor_baixar = new QLineEdit(Painel3);
    valor_baixar->setObjectName(S("valor_baixar"));
    valor_baixar->setAlignment(Qt::AlignRight);
    InstalaFiltroDecimal(valor_baixar);
    baixar_valor = botao("Baixar Valor", "baixar_valor");
    baixar_total = botao("Baixar Total", "baixar_total");
    valor_parcial = new TEditorValor("valor_parcial", Painel3);
    novo_vencimento = CampoData(Painel3, "novo_vencimento");
    baixar_parcial = botao("Baixar Parcial", "baixar_parcial");
    total_pagar = Total(Painel3, "total_pagar", "blue");
    total_pago = Total(Painel3, "total_pago", "red");
    fechar_conta = botao("Fechar Conta", "fechar_conta");
    g->addWidget(new QLabel(S("Valor Baixar"), Painel3), 0, 0);
    g->addWidget(valor_baixar, 1, 0);
    g->addWidget(baixar_valor, 1, 1);
    g->addWidget(baixar_total, 1, 2);
    g->addWidget(new QLabel(S("Valor Parcial"), Painel3), 2, 0);
    g->addWidget(valor_parcial, 3, 0);
    g->addWidget(new QLabel(S("Alterar Vencimento"), Painel3), 2, 1);
    g->addWidget(novo_vencimento, 3, 1);
    g->addWidget(baixar_parcial, 3, 2);
    g->addWidget(new QLabel(S("Total A Pagar"), Painel3), 0, 4);
    g->addWidget(total_pagar, 1, 4);
    g->addWidget(new QLabel(S("Total Pago"), Painel3), 2, 4);
    g->addWidget(total_pago, 3, 4);
    g->addWidget(fechar_conta, 1, 5);
    g->setColumnStretch(3, 1);
}

void TFrmPagamentoContas::liga() {
    using ui::connectGuarded;
    connectGuarded(abrir_conta, &QPushButton::clicked, this, [this] { abrir_contaClick(); });
    // Payments gathered for one supplier must not carry over to the next, so picking another in
    // the search empties them.
    connectGuarded(fornecedor, &TCampoCodigoNome::pesquisado, this, [this] {
        TmpPagamentos->limpa();
        abrir_conta->setFocus();
    });
    connectGuarded(fornecedor->codigo, &QLineEdit::editingFinished, this, [this] {
        if (fornecedor->Codigo())
            TmpPagamentos->limpa();
    });
    // Unticking clears the number as well as disabling the field, so no old number is left for the
    // next search.
    connectGuarded(pes_documento, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!marcado)
            n_documento->clear();
        n_documento->setEnabled(marcado);
    });
    connectGuarded(n_documento, &QLineEdit::editingFinished, this, [this] { n_documentoExit(); });
    // clicked is used instead of toggled, so that setChecked in showEvent restores the stored
    // setting without running the handler that saves it.
    connectGuarded(utilizar_periodo, &QCheckBox::clicked, this, [this] { utilizar_periodoClick(); });
    connectGuarded(De, &QLineEdit::textChanged, this, [this] { DePropertiesChange(); });
    connectGuarded(Ate, &QLineEdit::textChanged, this, [this] { DePropertiesChange(); });
    connectGuarded(GridContasPagar, &QTableView::doubleClicked, this,
                   [this] { GridContasPagarDBTableView1CellDblClick(); });
    connectGuarded(GridPagar, &QTableView::doubleClicked, this,
                   [this] { GridPagarDBTableView1CellDblClick(); });
    connectGuarded(baixar_valor, &QPushButton::clicked, this, [this] { baixar_valorClick(); });
    connectGuarded(baixar_total, &QPushButton::clicked, this, [this] { baixar_totalClick(); });
    connectGuarded(baixar_parcial, &QPushButton::clicked, this, [this] { baixar_parcialClick(); });
    connectGuarded(fechar_conta, &QPushButton::clicked, this, [this] { fechar_contaClick(); });
    connectGuarded(abrir_gaveta, &QPushButton::clicked, this, [this] { abrir_gavetaClick(); });
}

// Keeps "no row for this station" (nullopt) apart from a stored false; a null flag in an existing
// row counts as false.
std::optional<bool> TFrmPagamentoContas::periodoGravado() {
    const db::Result r =
        conexao().exec(S("select utilizar_grid_pagamento from parametros_caixa where estacao = :pEst"),
                       {{S("pEst"), ambiente_.estacao.estacao}});
    if (r.isEmpty())
        return std::nullopt;
    return r.flag(0, 0).value_or(false);
}

void TFrmPagamentoContas::showEvent(QShowEvent* e) {
    TJanelaCatalogo::showEvent(e);
    if (mostrada_)
        return;
    // The stored setting is applied on the first show only; later shows keep the box and dates as
    // the user left them.
    mostrada_ = true;
    ui::guarded(this, [&] {
        const bool usar = periodoGravado().value_or(false);
        utilizar_periodo->setChecked(usar);
        mostraPeriodo(usar);
        fornecedor->codigo->setFocus();
    });
}

// Shows or hides the period list and, when it is in use, puts both dates back to today. An open
// account takes precedence: the list stays hidden while Painel2 is visible.
void TFrmPagamentoContas::mostraPeriodo(bool usar) {
    PanelContasPagar->setVisible(usar && !Painel2->isVisible());
    if (!usar)
        return;
    const QString hoje = formatDate(Clock::today());
    // setText with unchanged text emits no textChanged, so when both fields already hold today the
    // query is run directly; otherwise the list would not refresh after a payment.
    if (De->text() == hoje && Ate->text() == hoje) {
        DePropertiesChange();
        return;
    }
    // Each changed field triggers its own load. From 01/03 to 05/03 with today at 10/03, the first
    // line queries 10/03 to 05/03, which matches nothing, and the second queries 10/03 alone.
    De->setText(hoje);
    Ate->setText(hoje);
}

void TFrmPagamentoContas::utilizar_periodoClick() {
    const bool marcado = utilizar_periodo->isChecked();
    // The setting is the station's own; a failure to store it leaves the screen as ticked.
    try {
        // The stored value is read first, so the update runs only when the tick differs from it.
        if (periodoGravado() != marcado)
            conexao().exec(
                S("update parametros_caixa set utilizar_grid_pagamento = :pCheck where estacao = :pEst"),
                {{S("pCheck"), marcado}, {S("pEst"), ambiente_.estacao.estacao}});
    } catch (const db::Error&) {
    }
    mostraPeriodo(marcado);
}

void TFrmPagamentoContas::DePropertiesChange() {
    const auto de = Data(De), ate = Data(Ate);
    // While a date is incomplete the list keeps its last result. Once both are valid, unpaid
    // installments due on either end date or between them are loaded.
    if (!de || !ate)
        return;
    QueryContasPagar->setResult(conexao().exec(
        S("select lancamento, codigo_fornecedor, nome_fornecedor, emissao, vencimento, valor, documento, "
          "historico, codigo_despesa, nome_despesa from pagar where pago = 'N' and vencimento between :De "
          "and "
          ":Ate order by vencimento, lancamento"),
        {{S("De"), *de}, {S("Ate"), *ate}}));
}

void TFrmPagamentoContas::GridContasPagarDBTableView1CellDblClick() {
    const QModelIndex i = GridContasPagar->currentIndex();
    if (!i.isValid())
        return;
    const auto codigo =
        QueryContasPagar->integer(i.row(), QueryContasPagar->fieldIndex(S("codigo_fornecedor")));
    // A row with a missing, zero or negative supplier code has no account to open.
    if (codigo.value_or(0) <= 0)
        return;
    fornecedor->codigo->setText(QString::number(*codigo));
    // setText does not emit editingFinished, so the field's change handling is called by hand
    // before the account is opened.
    fornecedor->PropertiesEditValueChanged();
    abrir_contaClick();
}

// Opens the account of the supplier typed. With a blank code or no installments found, it shows a
// message, puts the focus back on the code and leaves the panels as they were.
void TFrmPagamentoContas::abrir_contaClick() {
    const QString codigo = fornecedor->codigo->text().trimmed();
    if (codigo.isEmpty()) {
        fornecedor->codigo->clear();
        fornecedor->nome->clear();
        Alerta(S("Código Do Fornecedor Não Foi Informado !"));
        fornecedor->codigo->setFocus();
        return;
    }
    QList<TParcelaPagar> l = LeParcelasFornecedor(conexao(), codigo.toLongLong());
    if (l.isEmpty()) {
        Aviso(S("Cliente Não Possui Débito !"));
        fornecedor->codigo->setFocus();
        return;
    }
    mostraParcelas(std::move(l));
}

void TFrmPagamentoContas::n_documentoExit() {
    // editingFinished also fires when the field merely loses focus. With the search off there is
    // nothing to look up, and with an account open a reload would replace the rows being paid.
    if (!n_documento->isEnabled() || Painel2->isVisible())
        return;
    const QString numero = n_documento->text().trimmed();
    if (numero.isEmpty()) {
        // Leaving the field empty gives up the search; unticking the box disables the field
        // through the toggled handler.
        pes_documento->setChecked(false);
        return;
    }
    QList<TParcelaPagar> l = LeParcelasDocumento(conexao(), numero.toLongLong());
    if (l.isEmpty()) {
        Aviso(S("Documento não encontrado ou já foi pago!"));
        n_documento->clear();
        n_documento->setFocus();
        return;
    }
    // The supplier comes from the first installment found and may be blank. The grid shows just
    // what the document search returned, not the supplier's whole account.
    fornecedor->codigo->setText(l.first().codigo_fornecedor ? QString::number(*l.first().codigo_fornecedor)
                                                            : QString());
    fornecedor->PropertiesEditValueChanged();
    mostraParcelas(std::move(l));
}

// Switches the window from choosing an account to paying it. The list must not be empty, which
// both callers check, since the first row becomes current. The supplier is locked so that it can't
// change while its installments are on screen, and TmpPagamentos is emptied so the payment starts
// from nothing.
void TFrmPagamentoContas::mostraParcelas(QList<TParcelaPagar> parcelas) {
    Pagar->setParcelas(std::move(parcelas));
    TotalizaContas();
    fornecedor->setEnabled(false);
    abrir_conta->setEnabled(false);
    PanelContasPagar->hide();
    Painel2->show();
    Painel3->show();
    GridPagar->setCurrentIndex(Pagar->index(0, 0));
    GridPagar->setFocus();
    TmpPagamentos->limpa();
}

// Row the payment buttons act on: the current one, or row 0 when none is current. nullopt means
// the list is empty.
std::optional<int> TFrmPagamentoContas::Atual() const {
    if (Pagar->rowCount() == 0)
        return std::nullopt;
    const QModelIndex i = GridPagar->currentIndex();
    return i.isValid() ? i.row() : 0;
}

// Recomputes the totals from the rows and keeps them in totais_, which baixar_valorClick and
// fechar_contaClick read, so it must run after marks change. The boxes show two decimals with
// halves going to the even digit: 2.345 shows as 2.34 and 2.355 as 2.36.
void TFrmPagamentoContas::TotalizaContas() {
    totais_ = payables::TotalizaContas(Pagar->parcelas());
    total_pagar->setText(formatDecimal(totais_.total_pagar, 2, Rounding::HalfEven));
    total_pago->setText(formatDecimal(totais_.total_pago, 2, Rounding::HalfEven));
}

// Stores a row's mark, then tells the model the row changed. Callers alter the row beforehand and
// total afterwards, so a loop over many rows adds up just once.
void TFrmPagamentoContas::marca(int linha) {
    GravaMarca(conexao(), Pagar->parcela(linha));
    Pagar->linhaAlterada(linha);
}

void TFrmPagamentoContas::GridPagarDBTableView1CellDblClick() {
    const auto l = Atual();
    if (!l)
        return;
    AlternaMarca(Pagar->parcela(*l));
    marca(*l);
    TotalizaContas();
}

void TFrmPagamentoContas::baixar_totalClick() {
    const auto l = Atual();
    if (!l)
        return;
    // Sets the full-payment mark whatever was there before; unlike the double click it does not
    // toggle, so pressing it twice changes nothing.
    Pagar->parcela(*l).tmp_tiporec = S("T");
    marca(*l);
    TotalizaContas();
}

void TFrmPagamentoContas::baixar_parcialClick() {
    const auto l = Atual();
    if (!l || !valor_parcial->Conclui())
        return;
    TParcelaPagar& p = Pagar->parcela(*l);
    // An empty text means the amount is accepted. The check comes before any field of the row is
    // changed, so a refusal leaves the installment as it was.
    if (const QString recusa = ConferePagamentoParcial(valor_parcial->Valor(), p); !recusa.isEmpty()) {
        Alerta(recusa);
        valor_parcial->setFocus();
        return;
    }
    const auto vencimento = Data(novo_vencimento);
    p.tmp_tiporec = S("P");
    p.tmp_parcial = valor_parcial->Valor();
    // With no valid date typed, a new due date already held by the row is kept.
    if (vencimento)
        p.tmp_venc_parcial = vencimento;
    marca(*l);
    valor_parcial->Mostra(Decimal(0, 2));
    novo_vencimento->clear();
    TotalizaContas();
    GridPagar->setFocus();
    // Moves on to the next installment, ready for another partial payment. With 4 rows, row index
    // 2 goes to 3, and index 3 stays where it is.
    if (*l + 1 < Pagar->rowCount())
        GridPagar->setCurrentIndex(Pagar->index(*l + 1, 0));
}

void TFrmPagamentoContas::baixar_valorClick() {
    // The amount is spread over a copy, so a refusal leaves the model untouched. The copy keeps
    // the row order, so the indexes in alteradas fit both lists; if they are 0 and 2, only those
    // two rows are copied back and stored.
    QList<TParcelaPagar> parcelas = Pagar->parcelas();
    const TEspalhamento e = EspalhaValor(parcelas, valor_baixar->text(), totais_.total_pagar);
    if (!e.recusa.isEmpty()) {
        Alerta(e.recusa);
        valor_baixar->setFocus();
        return;
    }
    for (int i : e.alteradas) {
        Pagar->parcela(i) = parcelas[i];
        marca(i);
    }
    valor_baixar->clear();
    TotalizaContas();
    fechar_conta->setFocus();
}

void TFrmPagamentoContas::fechar_contaClick() {
    // Totals are refreshed first because total_pago decides below whether there is anything to
    // pay.
    TotalizaContas();
    if (!Pergunta(S("Efetuar o pagamento?"))) {
        // Answering no abandons the payment: marks are already stored as they are made, so each
        // row's mark is blanked and stored again before the account closes.
        for (int i = 0; i < Pagar->rowCount(); ++i) {
            Pagar->parcela(i).tmp_tiporec = QString();
            marca(i);
        }
        FechaConta();
        return;
    }
    if (totais_.total_pago.sign() > 0) {
        TFrmPagamentoContas2 dialogo(*this);
        // The account closes only when the dialog is accepted. After a cancelled dialog, or when
        // nothing is marked, it stays open with its marks so the user can go on.
        if (dialogo.exec() == QDialog::Accepted) {
            FechaConta();
            Aviso(S("Pagamento efetuado com sucesso!"));
        }
    } else {
        Aviso(S("Nenhuma Conta Baixada !"));
    }
    mostraPeriodo(utilizar_periodo->isChecked());
}

// Returns the window to supplier entry. Painel2 must be hidden before mostraPeriodo, which shows
// the period list only when no account is open, and the supplier must be enabled before it can
// take the focus.
void TFrmPagamentoContas::FechaConta() {
    fornecedor->setEnabled(true);
    fornecedor->codigo->clear();
    fornecedor->nome->clear();
    abrir_conta->setEnabled(true);
    Painel2->hide();
    Painel3->hide();
    Pagar->setParcelas({});
    n_documento->clear();
    mostraPeriodo(utilizar_periodo->isChecked());
    fornecedor->codigo->setFocus();
}

void TFrmPagamentoContas::abrir_gavetaClick() {
    // The drawer action is an optional callback; without one the button does nothing.
    if (ambiente_.abreGaveta)
        ambiente_.abreGaveta();
}

bool TFrmPagamentoContas::enterAvanca(QWidget* w) const {
    // Enter moves on only from the widget that has the focus; for any other the base rule is not
    // even asked.
    return w == QApplication::focusWidget() && TJanelaCatalogo::enterAvanca(w);
}

void TFrmPagamentoContas::closeEvent(QCloseEvent* e) {
    // Closing with an account open asks the same question as Fechar Conta, so marks are paid or
    // wiped on answering. The guard keeps a failure there from skipping the base handler, which
    // runs whatever the answer.
    ui::guarded(this, [&] {
        if (Painel2->isVisible())
            fechar_contaClick();
    });
    TJanelaCatalogo::closeEvent(e);
}

bool TFrmPagamentoContas::eventFilter(QObject* o, QEvent* e) {
    // The hint shows while the code field has the focus and is blanked when it leaves. The event
    // still goes on to the base filter, so key handling is unaffected.
    if (o == fornecedor->codigo && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        StatusBar1->showMessage(e->type() == QEvent::FocusIn ? kDica : QString());
    return TJanelaCatalogo::eventFilter(o, e);
}
