/*
 * Builds and runs the payment dialog of an account settlement. Leaving an amount field leads to
 * jurosPropertiesEditValueChanged, which reads the amounts, works out total and change and, when
 * the station controls cards, brings the card and cheque pages into step. Those pages keep their
 * installments in two station work tables, and each handler that changes a table reloads its grid
 * afterwards. FormShow has to empty the tables and open the card settings before anything is
 * priced. Confirmacao decides whether the dialog may close and fills Tela for the caller.
 */
#include "receivables/uFrmRecebimentoConta2.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "pos/CartaoChequePagamento.h"
#include "pos/CartaoVenda.h"
#include "pos/ChequesVenda.h"
#include "pos/ControlesPagamento.h"
#include "pos/DadosParcelasVenda.h"
#include "receivables/PagamentoRecebimento.h"
#include "receivables/PaginaChequeRecebimento.h"
#include "receivables/uFrmRecebimentoConta3.h"
#include "receivables/uFrmRecebimentoConta5.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::pos;
using namespace tulvar::receivables;

namespace {
// Zero with two decimal places, used as the amount for missing settings, refused entries and
// cleared fields.
const Decimal kZero = Decimal(0, 2);
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
constexpr int kAltura = 560;
// The pages' positions.
constexpr int iCartao = 0;
constexpr int iCheque = 1;

// Goes back to the first entry with signals blocked. Otherwise currentIndexChanged would run the
// installment handlers, which write to the work tables, while the caller is still clearing them.
void Limpa(QComboBox* lista) {
    const QSignalBlocker b(lista);
    lista->setCurrentIndex(0);
}
} // namespace

// The context's connection must not be null, since it is dereferenced right here. contexto_ is
// declared before conexao_ in the class, so it is already filled when the reference is taken from
// it; swapping the two declarations would break this. Monta comes before Liga because Liga
// connects the widgets Monta creates.
TFrmRecebimentoConta2::TFrmRecebimentoConta2(TContextoPagamentoRecebimento contexto, QWidget* parent)
    : QDialog(parent), contexto_(std::move(contexto)), conexao_(*contexto_.conexao) {
    setObjectName(QStringLiteral("FrmRecebimentoConta2"));
    setWindowTitle(QStringLiteral("Recebimento De Conta"));
    setModal(true);
    // Only the query and its station are set here; FormShow opens it, so the card rates can be
    // read only once the dialog has been shown.
    parametros_cartao.setSQL(QStringLiteral("SELECT * FROM parametros_cartao WHERE estacao = :pEst"),
                             {{QStringLiteral("pEst"), contexto_.estacao}});
    Monta();
    Liga();
    resize(Controla() ? 902 : 480, kAltura);
}

// Creates the widgets in code: amounts on the left, the card and cheque pages on the right. It
// already asks Controla, so the context must be in place before it runs.
void TFrmRecebimentoConta2::Monta() {
    auto* h = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    auto* g = new QGridLayout;
    Linhas l{g, this};
    l.valores({{&sub_total, "sub_total", "Sub-Total"},
               {&juros, "juros", "Juros"},
               {&desconto, "desconto", "Desconto"},
               {&total, "total", "Total"},
               {&dinheiro, "dinheiro", "Dinheiro"},
               {&cheque_bom, "cheque_bom", "Cheque Bom"},
               {&cheque_pre, "cheque_pre", "Cheque Pré"},
               {&Valor_adicional, "Valor_adicional", "V. Adicional"},
               {&cartao, "cartao", "Cartão"},
               {&ticket, "ticket", "Ticket"}});
    Desabilitado(sub_total);
    Desabilitado(total);
    Destaque(total, 2);
    descricao_outros = new QLineEdit(QStringLiteral("Outros"), this);
    descricao_outros->setObjectName(QStringLiteral("descricao_outros"));
    descricao_outros->setFrame(false);
    descricao_outros->setMaxLength(20);
    outros = new TEditorValor("outros", this);
    l.poe(descricao_outros, outros);
    usar_credito_compra = new QCheckBox(QStringLiteral("Credito"), this);
    usar_credito_compra->setObjectName(QStringLiteral("usar_credito_compra"));
    usar_credito_compra->setToolTip(QStringLiteral("Marque para utilizar o Vale Compra!"));
    credito_compra = Desabilitado(new TEditorValor("credito_compra", this));
    l.poe(usar_credito_compra, credito_compra);
    DebitoTroco = Rotulo(QStringLiteral(" Troco"), this, "DebitoTroco");
    troco = Desabilitado(new TEditorValor("troco", this));
    Destaque(troco, 2);
    l.poe(DebitoTroco, troco);
    maquina_cartao = Rotulo(QStringLiteral("Total Receber Cartão"), this, "maquina_cartao");
    Total_Recebe_cartao = Desabilitado(new TEditorValor("Total_Recebe_cartao", this));
    l.poe(maquina_cartao, Total_Recebe_cartao);
    lblDataPre = Rotulo(QStringLiteral("Data Pré"), this, "lblDataPre");
    DataPre = new QLineEdit(this);
    DataPre->setObjectName(QStringLiteral("DataPre"));
    DataPre->setInputMask(QStringLiteral("99/99/9999"));
    l.poe(lblDataPre, DataPre);
    esquerda->addLayout(g);
    esquerda->addStretch();
    auto* botoes = new QHBoxLayout;
    confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("confirmar"));
    cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    for (QPushButton* b : {confirmar, cancelar}) {
        // A push button in a QDialog is auto-default unless told otherwise, and Enter in a field
        // would then press it. Here Enter has to move between fields, as eventFilter arranges.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    esquerda->addLayout(botoes);
    h->addLayout(esquerda);

    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    auto* paginaCartao = new QWidget(paginas);
    auto* vc = new QVBoxLayout(paginaCartao);
    auto* opcoes = new QGroupBox(QStringLiteral("Opções de Cartão"), paginaCartao);
    auto* vo = new QVBoxLayout(opcoes);
    PagCartao = new TPaginaCartaoPagamento(false, opcoes);
    PagCartao->setObjectName(QStringLiteral("PagCartao"));
    PagCartao->antecipacao->setText(QStringLiteral("Antecipação Cartao?"));
    PagCartao->Parcelas->Grade->setObjectName(QStringLiteral("GridTmpCaimov4"));
    vo->addWidget(PagCartao);
    vc->addWidget(opcoes);
    PagChequePre = new TPaginaChequeRecebimento(paginas);
    paginas->insertTab(iCartao, paginaCartao, QStringLiteral("Cartão"));
    paginas->insertTab(iCheque, PagChequePre, QStringLiteral("Cheque Pré"));
    // Both pages start disabled. AcompanhaCartao and AcompanhaCheque read a disabled tab as the
    // sign that an amount has just appeared and that the default choices have to be set.
    paginas->setTabEnabled(iCartao, false);
    paginas->setTabEnabled(iCheque, false);
    paginas->hide();
    h->addWidget(paginas, 1);
    // With card control these two stay hidden until AcompanhaCartao enables the card page; without
    // it they are visible from the start and repeat the card amount.
    maquina_cartao->setVisible(!Controla());
    Total_Recebe_cartao->setVisible(!Controla());

    // This has to stay after the last field is created, because findChildren sees just the widgets
    // that exist now. A field added below it would miss the Enter handling of eventFilter.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w))
            w->installEventFilter(this);
}

// Ties the widgets to their handlers. The nine editable amounts share one handler that
// recalculates the whole split, so it makes no difference which of them changed. The disabled
// amounts are results and are left out.
void TFrmRecebimentoConta2::Liga() {
    for (TEditorValor* e :
         {juros, desconto, dinheiro, cheque_bom, cheque_pre, Valor_adicional, cartao, ticket, outros})
        ui::connectGuarded(e, &QLineEdit::editingFinished, this,
                           &TFrmRecebimentoConta2::jurosPropertiesEditValueChanged);
    TPaginaCartaoPagamento* p = PagCartao;
    ui::connectGuarded(p->tipo_cartao, &QButtonGroup::idClicked, this,
                       [this](int) { tipo_cartaoPropertiesEditValueChanged(); });
    ui::connectGuarded(p->bandeira_cartao, &QButtonGroup::idClicked, this,
                       [this](int) { bandeira_cartaoPropertiesEditValueChanged(); });
    ui::connectGuarded(p->tipo_cartao_credito, &QButtonGroup::idClicked, this,
                       [this](int) { tipo_cartao_creditoPropertiesEditValueChanged(); });
    ui::connectGuarded(p->antecipacao, &QCheckBox::toggled, this,
                       [this](bool) { antecipacaoPropertiesEditValueChanged(); });
    ui::connectGuarded(p->ListaParcelasCartao, &QComboBox::currentIndexChanged, this,
                       [this](int) { ListaParcelasCartaoPropertiesChange(); });
    ui::connectGuarded(PagChequePre->ListaParcelasCheque, &QComboBox::currentIndexChanged, this,
                       [this](int) { ListaParcelasChequePropertiesChange(); });
    PagChequePre->Modelo->aoMudarValor = [this](qint64 pk, const Decimal& v) {
        cxGridDBColumn4PropertiesEditValueChanged(pk, v);
    };
    PagChequePre->Modelo->aoMudarVencimento = [this](qint64 pk, const QDate& d) {
        VencimentoChequeAlterado(pk, d);
    };
    ui::connectGuarded(PagChequePre, &TPaginaChequeRecebimento::Titular, this,
                       &TFrmRecebimentoConta2::cxGridDBTableView2Column1PropertiesButtonClick);
    ui::connectGuarded(usar_credito_compra, &QCheckBox::toggled, this,
                       [this](bool) { usar_vale_compraPropertiesEditValueChanged(); });
    ui::connectGuarded(DataPre, &QLineEdit::editingFinished, this,
                       &TFrmRecebimentoConta2::DataPrePropertiesEditValueChanged);
    ui::connectGuarded(confirmar, &QPushButton::clicked, this, &TFrmRecebimentoConta2::confirmarClick);
    ui::connectGuarded(cancelar, &QPushButton::clicked, this, &TFrmRecebimentoConta2::cancelarClick);
}

// ---- reading ----------------------------------------------------------------------------------

bool TFrmRecebimentoConta2::Sim(const char* coluna) const {
    // A setting counts as on only when its text, without surrounding blanks, is exactly a capital
    // S. Without settings the answer is false, so card control is then off as well.
    return contexto_.parametros && contexto_.parametros->text(QLatin1String(coluna)).trimmed() == u"S";
}

bool TFrmRecebimentoConta2::Controla() const {
    return Sim("controlar_cartoes");
}

// A missing settings object and a column without a value both give zero, so callers need no check
// of their own.
Decimal TFrmRecebimentoConta2::Parametro(const char* coluna) const {
    return contexto_.parametros ? contexto_.parametros->decimal(QLatin1String(coluna)).value_or(kZero)
                                : kZero;
}

Decimal TFrmRecebimentoConta2::Valor(const TEditorValor* e) const {
    return e->Valor();
}

QString TFrmRecebimentoConta2::DescricaoOutros() const {
    const QString t = descricao_outros->text().trimmed();
    return t.isEmpty() ? QStringLiteral("Outros") : t;
}

QString TFrmRecebimentoConta2::TabelaCartoes() const {
    return db::stationTable(QStringLiteral("TmpCaimov4"), QString::number(contexto_.estacao));
}

QString TFrmRecebimentoConta2::TabelaCheques() const {
    return db::stationTable(QStringLiteral("TmpCaimov5"), QString::number(contexto_.estacao));
}

// Shows two decimals, with halves going to the even digit: 2.345 becomes 2.34 and 2.355 becomes
// 2.36. In Qt setText does not emit editingFinished, so the recalculation can write to its own
// fields without starting itself again.
void TFrmRecebimentoConta2::MostraValor(TEditorValor* e, const Decimal& v) {
    e->setText(formatDecimal(v, 2, Rounding::HalfEven));
}

void TFrmRecebimentoConta2::RecarregaCartoes() {
    PagCartao->Parcelas->Recarrega(conexao_, QStringLiteral("SELECT * FROM ") + TabelaCartoes() +
                                                 QStringLiteral(" ORDER BY pk"));
}

void TFrmRecebimentoConta2::RecarregaCheques() {
    PagChequePre->Recarrega(conexao_, TabelaCheques());
}

// ---- showing ----------------------------------------------------------------------------------

void TFrmRecebimentoConta2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt can send a show event more than once, for instance after the window was hidden. FormShow
    // must run only the first time, because it empties the work tables and would discard
    // installments already laid out.
    if (mostrado_)
        return;
    mostrado_ = true;
    ui::guarded([this] { FormShow(); });
}

void TFrmRecebimentoConta2::FormShow() {
    // Installments of an earlier, abandoned settlement never reach this one.
    conexao_.exec(QStringLiteral("DELETE FROM ") + TabelaCartoes());
    conexao_.exec(QStringLiteral("DELETE FROM ") + TabelaCheques());
    const db::Result r =
        conexao_.exec(QStringLiteral("SELECT CREDITO_COMPRA FROM CLIENTES WHERE CODIGO = :WCOD"),
                      {{QStringLiteral("WCOD"), contexto_.cliente}});
    // An unknown customer and a null credit are both shown as zero.
    MostraValor(credito_compra, r.rows() > 0 ? r.decimal(0, 0).value_or(kZero) : kZero);
    const bool controla = Controla();
    lblDataPre->setVisible(!controla);
    DataPre->setVisible(!controla);
    resize(controla ? 902 : 480, height());
    Confirma = false;
    // Opened before any amount can be entered, since CalculoBandeira and the card installments
    // take their rates from it.
    parametros_cartao.open(conexao_);
    RecarregaCartoes();
    RecarregaCheques();
    dinheiro->setFocus();
}

// ---- the split --------------------------------------------------------------------------------

void TFrmRecebimentoConta2::jurosPropertiesEditValueChanged() {
    // Neither extra interest lowers the total: a reduction is a discount, under its limit.
    for (TEditorValor* e : {juros, Valor_adicional})
        if (Valor(e).isNegative()) {
            Alerta(QString::fromUtf8(kValorInvalido));
            MostraValor(e, kZero);
        }
    TValoresRecebimento v;
    v.sub_total = Valor(sub_total);
    v.juros = Valor(juros);
    v.valor_adicional = Valor(Valor_adicional);
    v.desconto = Valor(desconto);
    v.dinheiro = Valor(dinheiro);
    v.cheque_bom = Valor(cheque_bom);
    v.cheque_pre = Valor(cheque_pre);
    v.cartao = Valor(cartao);
    v.ticket = Valor(ticket);
    v.outros = Valor(outros);
    v.credito_compra = Valor(credito_compra);
    v.usar_credito_compra = usar_credito_compra->isChecked();

    // With no authorization function in the context, a discount that needs a manager is refused
    // just as if the manager had said no. The discount then goes to zero and the nested call does
    // all the remaining work, which is why this run returns at once instead of going on with the
    // old values in v.
    if (DescontoPedeGerente(v.desconto, v.sub_total, Parametro("total_desconto_permitido")) &&
        !(contexto_.gerente && contexto_.gerente())) {
        MostraValor(desconto, kZero);
        jurosPropertiesEditValueChanged();
        desconto->setFocus();
        return;
    }
    MostraValor(total, TotalRecebimento(v));
    TmpTroco = TrocoRecebimento(v);
    DebitoTroco->setText(RotuloTroco(TmpTroco));
    // Without card control there are no rates to apply: the amount to receive equals the card
    // amount, and the pages on the right are left alone.
    if (!Controla()) {
        lblDataPre->show();
        DataPre->show();
        if (v.cartao.sign() <= 0) {
            MostraValor(Total_Recebe_cartao, kZero);
            conexao_.exec(QStringLiteral("DELETE FROM ") + TabelaCartoes());
        } else {
            MostraValor(Total_Recebe_cartao, v.cartao);
        }
        RecarregaCartoes();
    } else {
        AcompanhaCartao();
        AcompanhaCheque();
        MostraSubPaginas(paginas, iCheque, iCartao, v.cheque_pre, v.cartao);
    }
    // The field shows the size of the difference and the label beside it tells change from debit.
    // Payments of 80.00 against a total of 100.00 leave TmpTroco at -20.00 and show 20.00.
    // Confirmacao tests TmpTroco, so the sign must be kept there.
    MostraValor(troco, TmpTroco.abs());
}

// Undoes the card side when its amount is no longer positive: choices, credit groups, figure and
// installment rows, so that no rows of a dropped card remain for the booking.
void TFrmRecebimentoConta2::LimpaCartao() {
    TPaginaCartaoPagamento* p = PagCartao;
    maquina_cartao->hide();
    Total_Recebe_cartao->hide();
    MostraValor(Total_Recebe_cartao, kZero);
    TPaginaCartaoPagamento::Escolhe(p->tipo_cartao, "DC", {});
    TPaginaCartaoPagamento::Escolhe(p->tipo_cartao_credito, "VP", {});
    TPaginaCartaoPagamento::Escolhe(p->bandeira_cartao, "VMO", {});
    p->grupoCredito->hide();
    p->grupoParcelas->hide();
    Limpa(p->ListaParcelasCartao);
    conexao_.exec(QStringLiteral("DELETE FROM ") + TabelaCartoes());
    RecarregaCartoes();
}

// Runs on each recalculation, including those caused by other fields. Its three cases are no
// amount, a first amount, which gets default choices, and a changed amount, which is priced again.
void TFrmRecebimentoConta2::AcompanhaCartao() {
    const Decimal valor = Valor(cartao);
    if (valor.sign() <= 0) {
        LimpaCartao();
        return;
    }
    RecarregaCartoes();
    paginas->show();
    if (!paginas->isTabEnabled(iCartao)) {
        paginas->setTabEnabled(iCartao, true);
        paginas->setCurrentIndex(iCartao);
        maquina_cartao->show();
        Total_Recebe_cartao->show();
        TPaginaCartaoPagamento::Escolhe(PagCartao->tipo_cartao, "DC", QStringLiteral("D"));
        // The button groups are connected through idClicked, which answers clicks and not choices
        // made in code, so the handlers are called by hand after each choice.
        tipo_cartaoPropertiesEditValueChanged();
        TPaginaCartaoPagamento::Escolhe(PagCartao->bandeira_cartao, "VMO", QStringLiteral("V"));
        bandeira_cartaoPropertiesEditValueChanged();
    } else if (valor != cartaoCalculado_) {
        // A new amount prices the card again as it was chosen.
        if (PagCartao->ListaParcelasCartao->currentIndex() > 0 && PagCartao->grupoParcelas->isVisible())
            ListaParcelasCartaoPropertiesChange();
        else
            CalculoBandeira();
    }
}

// Cheque counterpart of AcompanhaCartao, with one cheque as the default count.
void TFrmRecebimentoConta2::AcompanhaCheque() {
    const Decimal valor = Valor(cheque_pre);
    QComboBox* lista = PagChequePre->ListaParcelasCheque;
    if (valor.sign() <= 0) {
        Limpa(lista);
        conexao_.exec(QStringLiteral("DELETE FROM ") + TabelaCheques());
        RecarregaCheques();
        return;
    }
    RecarregaCheques();
    paginas->show();
    if (!paginas->isTabEnabled(iCheque)) {
        paginas->setTabEnabled(iCheque, true);
        paginas->setCurrentIndex(iCheque);
        lista->setFocus();
        {
            // The signal is blocked and the handler called directly below, so the cheques are laid
            // out exactly once, even when the list already showed this entry and would have
            // emitted nothing.
            const QSignalBlocker b(lista);
            lista->setCurrentText(QStringLiteral("1"));
        }
        ListaParcelasChequePropertiesChange();
    } else if (valor != chequeCalculado_ && lista->currentIndex() > 0) {
        // A new amount lays the cheques out again over the same count.
        ListaParcelasChequePropertiesChange();
    }
}

// ---- cards ------------------------------------------------------------------------------------

void TFrmRecebimentoConta2::tipo_cartaoPropertiesEditValueChanged() {
    TPaginaCartaoPagamento* p = PagCartao;
    const QString tipo = TPaginaCartaoPagamento::Letra(p->tipo_cartao, "DC");
    if (tipo == u"C") {
        p->grupoCredito->show();
        TPaginaCartaoPagamento::Escolhe(p->tipo_cartao_credito, "VP", QStringLiteral("V"));
        tipo_cartao_creditoPropertiesEditValueChanged();
        if (QAbstractButton* b = p->tipo_cartao_credito->button(0))
            b->setFocus();
        return;
    }
    if (tipo == u"D") {
        p->grupoCredito->hide();
        p->grupoParcelas->hide();
    }
    if (QAbstractButton* b = p->bandeira_cartao->checkedButton())
        b->setFocus();
    else if (QAbstractButton* primeiro = p->bandeira_cartao->button(0))
        primeiro->setFocus();
}

// Works out what will be received for a single card payment. The amount is remembered even when no
// brand is checked, so that AcompanhaCartao does not take it for a new one at the next
// recalculation.
void TFrmRecebimentoConta2::CalculoBandeira() {
    TPaginaCartaoPagamento* p = PagCartao;
    const int bandeira = p->bandeira_cartao->checkedId();
    cartaoCalculado_ = Valor(cartao);
    // checkedId gives -1 when no button is checked, and there is no rate to look up for that.
    if (bandeira < 0)
        return;
    const TTaxasCartao taxas = TTaxasCartao::Le(parametros_cartao);
    const bool debito = TPaginaCartaoPagamento::Letra(p->tipo_cartao, "DC") == u"D";
    // Anticipation is ignored for debit, even if its box is still ticked from an earlier credit
    // choice.
    const bool antecipa = !debito && p->antecipacao->isChecked();
    MostraValor(Total_Recebe_cartao, TotalRecebeCartao(Valor(cartao), debito, taxas.bandeira(bandeira),
                                                       antecipa, taxas.antecipacao));
}

void TFrmRecebimentoConta2::bandeira_cartaoPropertiesEditValueChanged() {
    CalculoBandeira();
    TPaginaCartaoPagamento* p = PagCartao;
    if (p->grupoCredito->isVisible()) {
        if (QAbstractButton* b = p->tipo_cartao_credito->checkedButton())
            b->setFocus();
    } else {
        ticket->setFocus();
    }
}

// Installments show their list and wait for a count; the other choice removes whatever
// installments had been laid out and prices the card as one payment.
void TFrmRecebimentoConta2::tipo_cartao_creditoPropertiesEditValueChanged() {
    TPaginaCartaoPagamento* p = PagCartao;
    if (TPaginaCartaoPagamento::Letra(p->tipo_cartao_credito, "VP") == u"P") {
        p->grupoParcelas->show();
        p->ListaParcelasCartao->setFocus();
        return;
    }
    p->grupoParcelas->hide();
    // Back to a single payment: no installments stay behind for the booking.
    if (p->ListaParcelasCartao->currentIndex() > 0) {
        Limpa(p->ListaParcelasCartao);
        conexao_.exec(QStringLiteral("DELETE FROM ") + TabelaCartoes());
        RecarregaCartoes();
        CalculoBandeira();
    }
}

void TFrmRecebimentoConta2::antecipacaoPropertiesEditValueChanged() {
    if (Valor(cartao).sign() <= 0)
        return;
    // Button 0 prices a single payment and button 1 the installments. For a debit card, where
    // neither is checked, the id is -1 and nothing is recalculated.
    const int credito = PagCartao->tipo_cartao_credito->checkedId();
    if (credito == 0)
        CalculoBandeira();
    else if (credito == 1)
        ListaParcelasCartaoPropertiesChange();
}

// Lays the card amount out over the chosen count, storing the rows in the work table and showing
// the sum to receive. The amount is remembered first, so both ways out of the method mark it as
// handled.
void TFrmRecebimentoConta2::ListaParcelasCartaoPropertiesChange() {
    TPaginaCartaoPagamento* p = PagCartao;
    const int n = p->ListaParcelasCartao->currentText().trimmed().toInt();
    cartaoCalculado_ = Valor(cartao);
    // Blank text converts to 0, so a blank entry and "1" both end here with the table emptied; "2"
    // is the first count that produces rows.
    if (n < 2) {
        conexao_.exec(QStringLiteral("DELETE FROM ") + TabelaCartoes());
        RecarregaCartoes();
        return;
    }
    const TTaxasCartao taxas = TTaxasCartao::Le(parametros_cartao);
    const QDate hoje = Clock::today();
    const TParcelasCartao r =
        ParcelasCartao(Valor(cartao), n, taxas.bandeira(p->bandeira_cartao->checkedId()),
                       p->antecipacao->isChecked(), taxas.antecipacao, hoje, hoje);
    GravaLinhas(conexao_, TabelaCartoes(), r.parcelas);
    MostraValor(Total_Recebe_cartao, r.totalRecebe);
    RecarregaCartoes();
}

// ---- post-dated cheques -----------------------------------------------------------------------

void TFrmRecebimentoConta2::ListaParcelasChequePropertiesChange() {
    const int n = PagChequePre->ListaParcelasCheque->currentText().trimmed().toInt();
    chequeCalculado_ = Valor(cheque_pre);
    const QDate hoje = Clock::today();
    // A blank count converts to 0 and passes an empty list, so PlanoCheques is called only with a
    // count of at least one.
    GravaLinhas(conexao_, TabelaCheques(),
                n < 1 ? QList<TParcelaCartao>() : PlanoCheques(Valor(cheque_pre), n, hoje, hoje));
    RecarregaCheques();
}

// Runs after the operator edits the value of one cheque. The grid is reloaded even when the change
// is refused, so that it shows what the table holds and not what was typed; the reload is followed
// by a return to the edited row.
void TFrmRecebimentoConta2::cxGridDBColumn4PropertiesEditValueChanged(qint64 pk, const Decimal& novo) {
    if (!RedistribuiLinhas(conexao_, TabelaCheques(), pk, novo))
        Aviso(QString::fromUtf8(kSemParcelasRestantes));
    RecarregaCheques();
    PagChequePre->VaiPara(pk);
}

void TFrmRecebimentoConta2::VencimentoChequeAlterado(qint64 pk, const QDate& vencimento) {
    GravaVencimento(conexao_, TabelaCheques(), pk, vencimento);
    RecarregaCheques();
    PagChequePre->VaiPara(pk);
}

void TFrmRecebimentoConta2::cxGridDBTableView2Column1PropertiesButtonClick(qint64 pk) {
    AbreTitular(pk);
}

// Opens the holder's data for one cheque. The wrapper is tested after exec, and a false result
// leaves without touching the grid. Otherwise the rows are read again, because Confirmacao depends
// on what the table says about each cheque.
void TFrmRecebimentoConta2::AbreTitular(qint64 pk) {
    ui::Modal<TFrmRecebimentoConta5> d(conexao_, contexto_.estacao, pk, contexto_.cliente, this);
    d.exec();
    if (!d)
        return;
    RecarregaCheques();
    PagChequePre->VaiPara(pk);
}

void TFrmRecebimentoConta2::usar_vale_compraPropertiesEditValueChanged() {
    const bool marcado = usar_credito_compra->isChecked();
    usar_credito_compra->setToolTip(marcado ? QStringLiteral("Desmarque para não utilizar o Vale Compra!")
                                            : QStringLiteral("Marque para utilizar o Vale Compra!"));
    // The recalculation reads the check box itself; the flag in Tela is only for the caller.
    jurosPropertiesEditValueChanged();
    Tela.Usar_credito_compra = marcado;
}

void TFrmRecebimentoConta2::DataPrePropertiesEditValueChanged() {
    const QDate data = QDate::fromString(DataPre->text().trimmed(), kFormatoData);
    // A date that does not parse, such as 31/02/2025 or an unfilled mask, gives no extra interest.
    // The result replaces whatever was in the additional amount, including a value typed by hand,
    // and then goes through the normal recalculation.
    const Decimal adicional =
        data.isValid() ? JurosChequePre(contexto_.parcelas, data, Clock::today(), Parametro("juros_mensal"))
                       : kZero;
    MostraValor(Valor_adicional, adicional);
    jurosPropertiesEditValueChanged();
}

// ---- leaving ----------------------------------------------------------------------------------

void TFrmRecebimentoConta2::confirmarClick() {
    // An amount still being typed is settled as leaving its field would (F-keys confirm from
    // inside it): refused, the dialog stays on it.
    if (auto* e = qobject_cast<TEditorValor*>(QApplication::focusWidget());
        e && isAncestorOf(e) && !e->Conclui())
        return;
    // "Redeclarar" runs the confirmation again from its start.
    while (!Confirmacao()) {
    }
}

// Checks run from the cheapest to the most involved: open debit, cheque details, card choices,
// cheque registration. A return of true does not mean success, since most refusals also return it
// to leave the loop in confirmarClick with the dialog still open; success is told by Confirma.
bool TFrmRecebimentoConta2::Confirmacao() {
    if (DeixaDebito(TmpTroco)) {
        Alerta(QString::fromUtf8(kDebitoRecebimento));
        dinheiro->setFocus();
        return true;
    }
    const auto fecha = [this] {
        // Set before accept, so the flag is already right when the caller's exec returns.
        Confirma = true;
        accept();
        return true;
    };
    // Stations without card control skip the remaining checks, and the card letters in Tela are
    // not filled.
    if (!Controla())
        return fecha();
    // Both sides are rounded to cents before they are compared, so digits beyond the second place
    // cannot cause a difference. Three cheques of 33.33 add up to 99.99 and do differ from 100.00.
    const Decimal pre = Valor(cheque_pre).rounded(2, Rounding::HalfEven);
    if (pre.sign() > 0 && Sim("pergunta_cheque_pre")) {
        ui::Modal<TFrmRecebimentoConta3> d(conexao_, TabelaTemp, this);
        d->RepeteCheque = Sim("repete_cheque_pre");
        d->valor->Mostra(Valor(cheque_pre));
        d->DefineDataPre(QDate::fromString(DataPre->text().trimmed(), kFormatoData));
        d.exec();
        if (!d || !d->Confirma)
            return true;
        // Answering yes gives false, and confirmarClick starts again from the first check;
        // answering no gives true, and the operator is back in the dialog.
        if (d->SomaCheques().rounded(2, Rounding::HalfEven) != pre)
            return !Pergunta(QString::fromUtf8(kDiferencaChequePre));
    }
    if (Valor(cartao).sign() > 0) {
        TPaginaCartaoPagamento* p = PagCartao;
        Tela.TIPO_CARTAO = TPaginaCartaoPagamento::Letra(p->tipo_cartao, "DC");
        // isVisibleTo asks whether the group would show if its page did. isVisible would be false
        // whenever the cheque tab is in front, and the credit choice would be lost.
        Tela.TIPO_CARTAO_CREDITO = p->grupoCredito->isVisibleTo(p)
                                       ? TPaginaCartaoPagamento::Letra(p->tipo_cartao_credito, "VP")
                                       : QString();
        Tela.DESCRICAO_CARTAO = p->ListaParcelasCartao->currentText().trimmed();
        Tela.BANDEIRA = TPaginaCartaoPagamento::Letra(p->bandeira_cartao, "VMO");
    }
    if (!Sim("OBRIGA_CADASTRO_CHEQUE"))
        return fecha();
    // Finds the first cheque still lacking data; a null mark counts as N. If cheque 1 is marked
    // otherwise and cheques 2 and 3 are null and N, cheque 2 is returned.
    const db::Result sem =
        conexao_.exec(QStringLiteral("SELECT PK FROM ") + TabelaCheques() +
                      QStringLiteral(" WHERE coalesce(DADOS, 'N') = 'N' ORDER BY PK LIMIT 1"));
    if (sem.rows() == 0)
        return fecha();
    Alerta(QString::fromUtf8(kChequeNaoCadastrado));
    const qint64 pk = sem.integer(0, 0).value_or(0);
    PagChequePre->VaiPara(pk);
    // Only one cheque is handled per confirmation. The dialog stays open afterwards, and the next
    // confirmation looks for another cheque without data.
    AbreTitular(pk);
    return true;
}

void TFrmRecebimentoConta2::cancelarClick() {
    Confirma = false;
    QDialog::reject();
}

void TFrmRecebimentoConta2::reject() {
    // Closing the window any other way is a cancel too; Esc confirms (keyPressEvent).
    Confirma = false;
    QDialog::reject();
}

// QDialog would treat Esc as a reject, so the key is caught before the base class sees it. Going
// through click keeps it on the same guarded path as the button.
void TFrmRecebimentoConta2::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        confirmar->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The base class deletes the child widgets after this class's own members are gone, so a late
// signal from a field must not reach the handlers. The mark is therefore set here, while the
// object is still whole.
TFrmRecebimentoConta2::~TFrmRecebimentoConta2() {
    tulvar::ui::markClosing(this);
    // An amount's editor losing the focus as the window goes recomputes (and writes) nothing.
    tulvar::ui::markClosing(this);
}

bool TFrmRecebimentoConta2::eventFilter(QObject* o, QEvent* e) {
    // While the dialog is closing, events pass through untouched, so no focus is moved among
    // widgets about to disappear.
    if (tulvar::ui::closing(this))
        return false;
    if (e->type() == QEvent::KeyPress)
        if (ui::enterMovesOn(this, static_cast<QKeyEvent*>(e)))
            return true;
    return QDialog::eventFilter(o, e);
}
