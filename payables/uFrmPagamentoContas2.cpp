/*
 * Builds and drives the dialog that pays what the selection screen marked. The constructor lays
 * out the fields and takes the default expense and history from the screen's current installment;
 * the first showing zeroes the amounts and brings in the sub-total. From then on an edit to an
 * enabled amount recalculates total and change through Valores(), which is also what
 * confirmarClick hands to the booking. Installments and bank postings stay in the screen's models
 * and are read from there when the payment is confirmed.
 */
#include "payables/uFrmPagamentoContas2.h"

#include "cash/MovimentoCaixa.h"
#include "parties/CampoCodigoNome.h"
#include "payables/ModelosPagamento.h"
#include "payables/PostagensPagamento.h"
#include "payables/uFrmPagamentoContas.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

// Decodes as UTF-8, which accented captions such as "Débito" depend on.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// Puts a caption in `coluna` and its editor in the column after it, so the payment means created
// with column 2 occupy columns 2 and 3. An editor created with `ativo` false shows a result and
// cannot be typed in.
TEditorValor* TFrmPagamentoContas2::valor(const char* nome, const QString& rotulo, int linha, int coluna,
                                          bool ativo) {
    auto* g = findChild<QGridLayout*>(S("valores"));
    auto* e = new TEditorValor(nome, this);
    e->setEnabled(ativo);
    e->setMaximumWidth(150);
    if (!rotulo.isEmpty())
        g->addWidget(new QLabel(rotulo, this), linha, coluna);
    g->addWidget(e, linha, coluna + 1);
    // Result editors stay unconnected, so showing a new total does not ask for another
    // recalculation.
    if (ativo)
        ui::connectGuarded(e, &TEditorValor::Digitado, this, [this] { jurosPropertiesEditValueChanged(); });
    return e;
}

// The screen is both the Qt parent and a stored reference, so it has to outlive the dialog.
TFrmPagamentoContas2::TFrmPagamentoContas2(TFrmPagamentoContas& tela) : QDialog(&tela), tela_(tela) {
    setObjectName(S("FrmPagamentoContas2"));
    setWindowTitle(S("Pagamentos "));
    auto* raiz = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda);
    caixa = new QLabel(this);
    caixa->setObjectName(S("caixa"));
    caixa->setStyleSheet(S("color: red; font-size: 18pt; font-weight: bold;"));
    esquerda->addWidget(caixa);
    auto* g = new QGridLayout;
    // valor() finds this grid by its object name among the dialog's children, so the name and the
    // addLayout below must come before the first valor() call.
    g->setObjectName(S("valores"));
    esquerda->addLayout(g);
    sub_total = valor("sub_total", S("Sub-Total"), 0, 0, false);
    juros = valor("juros", S("Juros"), 1, 0);
    desconto = valor("desconto", S("Desconto"), 2, 0);
    total = valor("total", S("Total"), 3, 0, false);
    dinheiro = valor("dinheiro", S("Dinheiro"), 0, 2);
    cheque_bom = valor("cheque_bom", S("Cheque Bom"), 1, 2);
    cheque_pre = valor("cheque_pre", S("Cheque Pré"), 2, 2);
    cartao = valor("cartao", S("Cartão"), 3, 2);
    ticket = valor("ticket", S("Ticket"), 4, 2);
    outros = valor("outros", S("Outros"), 5, 2);
    DebitoTroco = new QLabel(S("Débito"), this);
    DebitoTroco->setObjectName(S("DebitoTroco"));
    g->addWidget(DebitoTroco, 6, 2);
    // The empty caption stops valor() from adding a label: DebitoTroco already sits in column 2 of
    // this row, and its text changes with the sign of the result.
    troco = valor("troco", QString(), 6, 2, false);
    HISTORICO = new QLineEdit(this);
    HISTORICO->setObjectName(S("HISTORICO"));
    // The limit also cuts a longer history when it is prefilled from the installment further down.
    HISTORICO->setMaxLength(60);
    g->addWidget(new QLabel(S("Histórico"), this), 7, 0);
    g->addWidget(HISTORICO, 7, 1, 1, 3);
    despesa = new TCampoCodigoNome(S("codigo_despesa"), S("nome_despesa"), this);
    despesa->setConexao(&tela.conexao());
    despesa->setTabela(S("despesas"), S("Pesquisa De Despesas"));
    despesa->setNomeVazio(QString());
    despesa->setColunaNome(S("nome"), {S("Nome"), S("Código")});
    despesa->setZeroVazio(true);
    despesa->codigo->installEventFilter(this);
    g->addWidget(new QLabel(S("Despesa"), this), 8, 0);
    g->addWidget(despesa, 8, 1, 1, 3);
    Confirmar = BotaoPagamento(this, "&Confirmar", "Confirmar");
    Cancelar = BotaoPagamento(this, "C&ancelar", "Cancelar");
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(Confirmar);
    botoes->addWidget(Cancelar);
    esquerda->addStretch(1);
    esquerda->addLayout(botoes);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(S("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    esquerda->addWidget(StatusBar1);
    // The panel works on the screen's own posting list, so postings entered here are still there
    // if the dialog is cancelled and opened again.
    PagamentoBancario = new TPainelPostagens(tela.conexao(), *tela.TmpPagamentos, StatusBar1, this);
    raiz->addWidget(PagamentoBancario, 1);

    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] { reject(); });
    ui::connectGuarded(despesa, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });
    // Must follow the creation of all controls, because findChildren returns only those that exist
    // by now. Installing the filter a second time on the expense code does not make it run twice.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    move(0, 0);
    const QString bancario = PagamentoBancarioEstacao(tela.conexao(), tela.Ambiente().estacao.estacao);
    // Only "N" hides the bank panel and narrows the window; any other value gets the full layout.
    // Hiding it also switches off F2, F7 and F8 in eventFilter, which tests the panel's
    // visibility.
    if (bancario == u"S") {
        resize(835, 610);
    } else if (bancario == u"N") {
        resize(520, 610);
        PagamentoBancario->hide();
    } else {
        resize(835, 610);
    }
    // One installment supplies the defaults even when several are marked. Without installments
    // Atual() is empty and the three fields stay blank.
    if (const auto l = tela.Atual()) {
        const TParcelaPagar& p = tela.Pagar->parcelas().at(*l);
        despesa->codigo->setText(p.codigo_despesa ? QString::number(*p.codigo_despesa) : QString());
        despesa->nome->setText(p.nome_despesa);
        HISTORICO->setText(p.historico);
    }
}

void TFrmPagamentoContas2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can be shown more than once, and running the setup again would wipe amounts already
    // typed.
    if (mostrado_)
        return;
    mostrado_ = true;
    ui::guarded(this, [&] {
        const int estacao = tela_.Ambiente().estacao.estacao;
        NumeroCaixa = NumeroCaixaAtual(tela_.conexao(), estacao);
        caixa->setText(S("CAIXA: ") + QString::number(estacao));
        for (TEditorValor* e : {juros, dinheiro, desconto, cheque_bom, cheque_pre, cartao, ticket, outros})
            e->Mostra(Decimal(0, 2));
        // Has to precede the recalculation, which reads the sub-total back from this editor.
        sub_total->Mostra(tela_.TotalPago());
        jurosPropertiesEditValueChanged();
        dinheiro->setFocus();
    });
}

TValoresPagamento TFrmPagamentoContas2::Valores() const {
    TValoresPagamento v;
    v.sub_total = sub_total->Valor();
    v.juros = juros->Valor();
    v.desconto = desconto->Valor();
    // The means are passed by position, so this order must agree with the one TValoresPagamento
    // expects.
    v.meios = {dinheiro->Valor(), cheque_bom->Valor(), cheque_pre->Valor(),
               cartao->Valor(),   ticket->Valor(),     outros->Valor()};
    v.historico = HISTORICO->text();
    v.codigo_despesa = despesa->Codigo();
    // A name without a code is not passed on.
    if (v.codigo_despesa)
        v.nome_despesa = despesa->nome->text();
    return v;
}

void TFrmPagamentoContas2::jurosPropertiesEditValueChanged() {
    const TValoresPagamento v = Valores();
    total->Mostra(v.total());
    const Decimal t = v.troco();
    // The sign is tested after rounding to cents: -20.00 shows as "Débito" 20.00, while -0.004
    // rounds to zero and reads "Troco". The editor gets the absolute value because the label
    // already tells the direction.
    DebitoTroco->setText(t.rounded(2, Rounding::HalfEven).sign() < 0 ? S("Débito") : S("Troco"));
    troco->Mostra(t.abs());
}

void TFrmPagamentoContas2::confirmarClick() {
    // Finishes the entry in each typed amount before anything is read; the first one that refuses
    // ends the confirmation with nothing booked. The recalculation after the loop picks up values
    // that changed on the way.
    for (TEditorValor* e : {juros, desconto, dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros})
        if (!e->Conclui())
            return;
    jurosPropertiesEditValueChanged();
    // The booking takes the posting list as it stands, so an entry still being edited has to be
    // settled first.
    if (PagamentoBancario->editando()) {
        Alerta(S("Salve o lançamento para continuar!"));
        return;
    }
    // Works on a copy, leaving the screen's station data untouched. The printer state is asked for
    // at this moment, and an unset `ecf` function counts as no printer.
    TEstacaoPagamento quem = tela_.Ambiente().estacao;
    quem.ecf = tela_.Ambiente().ecf && tela_.Ambiente().ecf();
    const TResultadoPagamento r = LancaPagamentoContas(
        tela_.conexao(), quem, Valores(), tela_.Pagar->parcelas(), tela_.Atual().value_or(0),
        tela_.TmpPagamentos->postagens(), [](const QString& p) { return Pergunta(p); });
    if (r.pago) {
        accept();
        return;
    }
    // Not paid and no message: the dialog simply stays open with its values.
    if (r.mensagem.isEmpty())
        return;
    Alerta(r.mensagem);
    // Matches the booking's message letter by letter, so rewording it there would lose this return
    // to the cash field.
    if (r.mensagem == u"Valor Inválido !")
        dinheiro->setFocus();
}

bool TFrmPagamentoContas2::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false, [&]() -> bool {
        // Only sets or clears the hint; the focus event then goes on to the base filter and is not
        // consumed.
        if (o == despesa->codigo && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
            StatusBar1->showMessage(e->type() == QEvent::FocusIn ? S("Tecle [F6] Para Pesquisar")
                                                                 : QString());
        if (e->type() != QEvent::KeyPress)
            return QDialog::eventFilter(o, e);
        const int k = static_cast<QKeyEvent*>(e)->key();
        // The bank group's buttons by the keys their captions name.
        if (PagamentoBancario->isVisible()) {
            QPushButton* b = k == Qt::Key_F2   ? PagamentoBancario->incluir
                             : k == Qt::Key_F7 ? PagamentoBancario->salvar
                             : k == Qt::Key_F8 ? PagamentoBancario->abandonar
                                               : nullptr;
            if (b) {
                // The key is consumed even while its button is disabled, so it does not reach the
                // focused control.
                if (b->isEnabled())
                    b->click();
                return true;
            }
        }
        // Return on a button presses it (the program's rule for every window).
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !qobject_cast<QPushButton*>(o))
            return EnterProximoControle(this, e);
        return QDialog::eventFilter(o, e);
    });
}
