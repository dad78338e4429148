/*
 * Runs the installments, cards and cheques of the payment dialog. The constructor ties the
 * dialog's widgets to the handlers; a typical handler reads the editors, has the amount split into
 * rows, writes these to a work table of the sale and reloads the lists that show it. Installments
 * live in `Vendas3`, card rows in `Vendas4` and cheques in `Vendas5`; the last two tables serve
 * both the `Vista` and the `Prazo` page, so each page's handlers overwrite the same rows. Card
 * choices on `Vista` reach the header as they are made, those of the entry on `Prazo` only when
 * `ConfereCartaoEntrada` accepts them.
 */
#include "pos/ParcelamentoPagamento.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ResultModel.h"
#include "pos/CartaoVenda.h"
#include "pos/ChequesVenda.h"
#include "pos/DadosPagamento.h"
#include "pos/DadosParcelasVenda.h"
#include "pos/PaginasPagamento.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/ParcelasVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "pos/uFrmInclusaoVendas2.h"
#include "pos/uFrmInclusaoVendas3.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace tulvar::pos {

namespace {
using C = TEditoresPagamento::Campo;
const Decimal kZero = Decimal(0, 2);
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// One callback for the whole process, shared by all payment dialogs. Being a local static it is
// built on first use, so it does not depend on the initialization order of other files.
TConfiguraBoleto& ConfiguraBoleto() {
    static TConfiguraBoleto c;
    return c;
}

// The order by `pk` keeps rows in the same place after each reload. The table name is joined into
// the text because SQL cannot bind an identifier as a parameter.
QString Selecao(TabelaVenda tabela, const TTabelasVenda& t) {
    return QStringLiteral("SELECT * FROM ") + t.sql(tabela) + QStringLiteral(" ORDER BY pk");
}

// Holds characters outside ASCII, hence the `fromUtf8` where it is shown.
const char* const kSemPlanosParcelamento =
    "Nenhum parcelamento cadastrado: Cadastro › Parcelas › Fichário De Parcelas";
const char* const kEscolhaParcelamento = "Escolha o Parcelamento antes de alterar uma parcela !";

// The whole text must be a number: "3" gives 3, while an empty text or one with other characters
// gives 0.
int Contagem(const QComboBox* lista) {
    return lista->currentText().trimmed().toInt();
}
} // namespace

// Has to be called before a payment dialog is built: the constructor below looks once whether a
// callback exists and enables the `boleto` box accordingly.
void InstalaConfiguracaoBoleto(TConfiguraBoleto configura) {
    ConfiguraBoleto() = std::move(configura);
}

bool ConfiguracaoBoletoInstalada() {
    return bool(ConfiguraBoleto());
}

// The dialog is the QObject parent and so deletes this object. Both references must outlive it,
// and the dialog's pages must already exist, since they are dereferenced at once.
TParcelamentoPagamento::TParcelamentoPagamento(TFrmInclusaoVendas& venda, TFrmInclusaoVendas2& dialogo)
    : QObject(&dialogo), venda_(venda), dialogo_(dialogo) {
    TPaginaPrazoPagamento* p = dialogo_.Prazo;
    // Lets the editors ask for a new split themselves, by the same method that a change of plan
    // runs.
    dialogo_.Editores.CalculaParcelas = [this] { CalculaParcelas(); };
    // `currentTextChanged` also fires for changes made by code, so filling or resetting the list
    // can run the calculation too.
    ui::connectGuarded(p->ListaParcelas, &QComboBox::currentTextChanged, this, [this] { CalculaParcelas(); });
    ui::connectGuarded(p->GridTmpVendas3->Grade, &QTableView::clicked, this,
                       &TParcelamentoPagamento::GridTmpVendas3DBTableView1CellClick);
    ui::connectGuarded(p->cxButton2, &QPushButton::clicked, this,
                       &TParcelamentoPagamento::recalcular_parcelasClick);
    // One handler serves all the entry amounts; it reads the editors afresh and does not need to
    // know which one changed.
    for (TEditorValor* e : {p->EDinheiro, p->EChequeBom, p->EChequePre, p->ECartao, p->ETicket, p->EOutros})
        ui::connectGuarded(e, &TEditorValor::Digitado, this, &TParcelamentoPagamento::ValorEntradaMudou);
    p->boleto->setEnabled(ConfiguracaoBoletoInstalada());
    ui::connectGuarded(p->boleto, &QCheckBox::toggled, this,
                       &TParcelamentoPagamento::boletoPropertiesEditValueChanged);
    // The settings open when the operator ticks the box, not when a stored choice is shown.
    ui::connectGuarded(p->boleto, &QCheckBox::clicked, this, [this](bool marcado) {
        if (marcado)
            configura_boletoClick();
    });
    ui::connectGuarded(p->configura_boleto, &QPushButton::clicked, this,
                       &TParcelamentoPagamento::configura_boletoClick);
    LigaCartao(dialogo_.Vista->PagCartao, false);
    LigaCartao(p->PagCartao2, true);
    ui::connectGuarded(dialogo_.Vista->PagChequePre->ListaParcelasCheque, &QComboBox::currentTextChanged,
                       this, &TParcelamentoPagamento::ListaParcelasChequePropertiesChange);
    ui::connectGuarded(dialogo_.Vista->PagChequePre->Cheques->Grade, &QTableView::doubleClicked, this,
                       &TParcelamentoPagamento::EditaValorCheque);
    // `c` is captured by value: the loop variable is gone by the time the button is clicked.
    for (TPaginaChequePagamento* c : {dialogo_.Vista->PagChequePre, p->PagChequePre2})
        ui::connectGuarded(c->Cadastrar, &QPushButton::clicked, this,
                           [this, c] { CadastraCheque(c->Cheques); });
    // After the dialog's own panels have followed the amount.
    auto paineis = dialogo_.Editores.AoMudarValorVista;
    // Wraps the callback that was there, a copy of which runs first. The dialog must therefore set
    // its own before creating this object; set later, it would replace this one and the card's net
    // amount would stop following.
    dialogo_.Editores.AoMudarValorVista = [this, paineis](C c) {
        if (paineis)
            paineis(c);
        ValorVistaMudou();
    };
}

db::Connection& TParcelamentoPagamento::Conexao() const {
    return venda_.Conexao();
}

const TTabelasVenda& TParcelamentoPagamento::Tabelas() const {
    return venda_.Tabelas();
}

void TParcelamentoPagamento::Grava(const char* coluna, const QVariant& valor) {
    GravaCabecalho(Conexao(), Tabelas(), QLatin1String(coluna), valor);
}

// The date on the header rules the due dates; today's date stands in when it is not valid.
QDate TParcelamentoPagamento::Emissao() const {
    const QDate d = venda_.Cabecalho->emissao->date();
    return d.isValid() ? d : Clock::today();
}

void TParcelamentoPagamento::RecarregaParcelas() {
    dialogo_.Prazo->GridTmpVendas3->Recarrega(Conexao(), Selecao(TabelaVenda::Vendas3, Tabelas()));
}

// Meant for `Vendas4` and `Vendas5` only: any other table would land in the cheque lists. Both
// pages are reloaded because they show the same rows.
void TParcelamentoPagamento::RecarregaLista(TabelaVenda tabela) {
    const QString sql = Selecao(tabela, Tabelas());
    if (tabela == TabelaVenda::Vendas4) {
        dialogo_.Vista->PagCartao->Parcelas->Recarrega(Conexao(), sql);
        dialogo_.Prazo->PagCartao2->Parcelas->Recarrega(Conexao(), sql);
    } else {
        dialogo_.Vista->PagChequePre->Cheques->Recarrega(Conexao(), sql);
        dialogo_.Prazo->PagChequePre2->Cheques->Recarrega(Conexao(), sql);
    }
}

// Splits the sale's total by the chosen plan, stores the installments and puts their sum back as
// the new total, so interest shows up in the amount to pay.
void TParcelamentoPagamento::CalculaParcelas() {
    TPaginaPrazoPagamento* p = dialogo_.Prazo;
    TEditoresPagamento& e = dialogo_.Editores;
    // Must come before the total is read below: the end of this method writes the installments'
    // sum into that same field.
    e.CalculaDesconto();
    // Emptied before the plan is looked up, so that the edit fields do not go on showing an
    // installment of the previous plan.
    p->vencimento_parcela->clear();
    p->valor_parcela->Mostra(kZero);
    const std::optional<QList<int>> prazos = PrazosPlano(Conexao(), p->ListaParcelas->currentText());
    // Without a plan for the text, the stored installments and the total stay as they are.
    if (!prazos)
        return;
    const TRegrasParcelas r = RegrasParcelas(venda_.ParametrosVenda);
    dialogo_.nArredonda = r.arredondar;
    // The `pos::` is needed: inside the class the plain name means this method, which hides the
    // free function.
    const TParcelamento plano =
        pos::CalculaParcelas(e.Valor(C::Total), *prazos, r, Emissao(), Clock::today());
    GravaParcelas(Conexao(), Tabelas(), plano.parcelas);
    RecarregaParcelas();
    dialogo_.total_Juros_parcelas = plano.totalJuros;
    // This visibility is also state: `recalcular_parcelasClick` reads it to tell whether the plan
    // has an entry.
    p->entrada->setVisible(plano.entrada);
    if (plano.entrada)
        p->EVale_Compra->Mostra(venda_.Credito_compra);
    // The sum is read back from the table, so it has to follow `GravaParcelas`; the total then
    // matches the stored rows.
    e.Define(C::Total, ResumoParcelas(Conexao(), Tabelas()).soma);
    dialogo_.CalculaEntrada();
}

// Gives the key of the current row, or nothing when no row is current or the list has no `pk`
// column.
std::optional<qint64> TParcelamentoPagamento::ParcelaAtual() const {
    const TListaTrabalho* l = dialogo_.Prazo->GridTmpVendas3;
    const QModelIndex i = l->Grade->currentIndex();
    const int campo = l->Modelo->fieldIndex(QStringLiteral("pk"));
    if (!i.isValid() || campo < 0)
        return std::nullopt;
    return l->Modelo->integer(i.row(), campo);
}

// Finds the row by key in the work table instead of reading the grid's cells, which gives a real
// date and a Decimal rather than display text.
void TParcelamentoPagamento::GridTmpVendas3DBTableView1CellClick() {
    const std::optional<qint64> pk = ParcelaAtual();
    if (!pk)
        return;
    for (const TLinhaTrabalho& l : LeLinhas(Conexao(), Tabelas(), TabelaVenda::Vendas3))
        if (l.pk == *pk) {
            dialogo_.Prazo->vencimento_parcela->setText(l.vencimento.toString(kFormatoData));
            dialogo_.Prazo->valor_parcela->Mostra(l.valor);
        }
}

// Applies the edited due date and value to the current installment. All checks come before the
// first write, so a refused edit changes nothing.
void TParcelamentoPagamento::recalcular_parcelasClick() {
    TPaginaPrazoPagamento* p = dialogo_.Prazo;
    const std::optional<qint64> pk = ParcelaAtual();
    if (!pk) {
        // No installment to change: the clerk is told what is missing instead of nothing at all.
        Aviso(QString::fromUtf8(p->ListaParcelas->count() == 0 ? kSemPlanosParcelamento
                                                               : kEscolhaParcelamento));
        p->ListaParcelas->setFocus();
        return;
    }
    const QString texto = p->vencimento_parcela->text().trimmed();
    const QDate data = QDate::fromString(texto, kFormatoData);
    // A text that is no real date, such as 31/02/2025, is passed on as "no date" for the check to
    // judge.
    const std::optional<QDate> vencimento = data.isValid() ? std::optional<QDate>(data) : std::nullopt;
    const Decimal valor = p->valor_parcela->Valor();
    // `isVisibleTo` looks at the panel and its parents up to the dialog, whatever the state of the
    // dialog's own window.
    if (const auto r =
            ConfereEdicaoParcela(vencimento, valor, p->entrada->isVisibleTo(&dialogo_), Clock::today())) {
        if (r->caixa == TCaixa::Aviso)
            Aviso(r->mensagem);
        else
            Alerta(r->mensagem);
        // `foco` is an object name. Renaming a widget breaks this silently: the message still
        // appears, but the focus does not move.
        if (QWidget* w = r->foco.isEmpty() ? nullptr : dialogo_.findChild<QWidget*>(r->foco))
            w->setFocus();
        return;
    }
    const int linhas = p->GridTmpVendas3->Linhas();
    const bool ajusta = venda_.ParametrosVenda.text(QStringLiteral("ajustar_parcelas")).trimmed() == u"S";
    // Redistribution needs the parameter set to "S" and at least two rows. In any other case only
    // this row's value changes and the others keep theirs.
    if (ajusta && linhas > 1) {
        // A refusal ends the edit here, before the due date is written.
        if (!RedistribuiLinhas(Conexao(), Tabelas(), TabelaVenda::Vendas3, *pk, valor)) {
            Aviso(QString::fromUtf8(kSemOutrasParcelas));
            return;
        }
    } else {
        // Half-even rounding sends a tie to the even cent: 10.125 becomes 10.12 and 10.135 becomes
        // 10.14.
        GravaValor(Conexao(), Tabelas(), TabelaVenda::Vendas3, *pk, valor.rounded(2, Rounding::HalfEven));
    }
    // Dereferencing `vencimento` depends on the check above having turned away a missing date;
    // keep this line after it.
    GravaVencimento(Conexao(), Tabelas(), TabelaVenda::Vendas3, *pk, *vencimento);
    RecarregaParcelas();
    // The reload comes first, then the row is found again by its key, so the clerk stays on the
    // installment just changed.
    p->GridTmpVendas3->VaiPara(*pk);
    p->vencimento_parcela->setFocus();
}

// Keeps the card and cheque tabs of the entry, and the rows behind them, in step with the amounts
// typed.
void TParcelamentoPagamento::ValorEntradaMudou() {
    TPaginaPrazoPagamento* p = dialogo_.Prazo;
    QTabWidget* sub = p->Paginas3;
    const int iCheque = sub->indexOf(p->PagChequePre2), iCartao = sub->indexOf(p->PagCartao2);
    const Decimal cartao = p->ECartao->Valor(), cheque = p->EChequePre->Valor();
    dialogo_.CalculaEntrada();
    if (cartao <= kZero) {
        TPaginaCartaoPagamento::Escolhe(p->PagCartao2->tipo_cartao, "DC", QString());
        TPaginaCartaoPagamento::Escolhe(p->PagCartao2->bandeira_cartao, "VMO", QString());
        // The booking reads every row: a card no longer paid leaves none.
        EsvaziaTabela(Conexao(), Tabelas(), TabelaVenda::Vendas4);
        RecarregaLista(TabelaVenda::Vendas4);
    } else {
        sub->show();
        // A tab that is still disabled marks the first positive amount. Only then is it brought to
        // the front, so further digits do not pull the operator away from another tab.
        if (!sub->isTabEnabled(iCartao)) {
            sub->setTabEnabled(iCartao, true);
            sub->setCurrentIndex(iCartao);
            RecarregaLista(TabelaVenda::Vendas4);
        }
    }
    if (cheque > kZero) {
        sub->show();
        if (!sub->isTabEnabled(iCheque)) {
            sub->setTabEnabled(iCheque, true);
            sub->setCurrentIndex(iCheque);
        }
        // The entry's cheque is a single row due today for the full amount: 150.00 gives one row
        // of 150.00. It is written again at each change.
        GravaLinhas(Conexao(), Tabelas(), TabelaVenda::Vendas5, {{Clock::today(), cheque}});
    } else {
        EsvaziaTabela(Conexao(), Tabelas(), TabelaVenda::Vendas5);
    }
    // Reloaded after either branch, so an emptied table empties the lists as well.
    RecarregaLista(TabelaVenda::Vendas5);
    MostraSubPaginas(sub, iCheque, iCartao, cheque, cartao);
}

void TParcelamentoPagamento::boletoPropertiesEditValueChanged(bool marcado) {
    Grava("boleto", marcado ? QStringLiteral("S") : QStringLiteral("N"));
    dialogo_.Prazo->configura_boleto->setVisible(marcado);
}

// Does nothing when no callback is installed. The callback gets the name of the sale's `Boleto`
// table and works on it through the same connection.
void TParcelamentoPagamento::configura_boletoClick() {
    if (const TConfiguraBoleto& c = ConfiguraBoleto())
        c(Conexao(), Tabelas().nome(TabelaVenda::Boleto));
}

// Both pages use the same class, and `entrada` tells them apart: false is the card on `Vista`,
// true the card of the entry on `Prazo`.
void TParcelamentoPagamento::LigaCartao(TPaginaCartaoPagamento* p, bool entrada) {
    ui::connectGuarded(p->tipo_cartao, &QButtonGroup::idToggled, this,
                       [this, p, entrada](int id, bool marcado) {
                           // `idToggled` fires for the button going off and for the one going on;
                           // acting only on the latter handles each change once.
                           if (marcado)
                               tipo_cartaoMudou(p, entrada, id);
                       });
    ui::connectGuarded(p->tipo_cartao_credito, &QButtonGroup::idToggled, this,
                       [this, p, entrada](int id, bool marcado) {
                           if (marcado)
                               tipo_cartao_creditoMudou(p, entrada, id);
                       });
    ui::connectGuarded(p->ListaParcelasCartao, &QComboBox::currentTextChanged, this,
                       entrada ? &TParcelamentoPagamento::ListaParcelasCartao2PropertiesChange
                               : &TParcelamentoPagamento::ListaParcelasCartaoPropertiesChange);
    // The entry page shows no net amount and stores its brand later, in `ConfereCartaoEntrada`, so
    // the connections below belong to `Vista` alone.
    if (entrada)
        return;
    ui::connectGuarded(p->bandeira_cartao, &QButtonGroup::idToggled, this, [this](int, bool marcado) {
        if (!marcado)
            return;
        Grava("bandeira", TPaginaCartaoPagamento::Letra(dialogo_.Vista->PagCartao->bandeira_cartao, "VMO"));
        bandeira_cartaoPropertiesEditValueChanged();
    });
    ui::connectGuarded(p->antecipacao, &QCheckBox::toggled, this,
                       &TParcelamentoPagamento::antecipacaoPropertiesEditValueChanged);
}

// The ids follow the letters "DC": 0 is debit, 1 is credit. Credit opens the choice between "V"
// and "P" starting at "V"; debit hides the installments. The brand goes back to "V" either way.
void TParcelamentoPagamento::tipo_cartaoMudou(TPaginaCartaoPagamento* p, bool entrada, int id) {
    if (!entrada)
        Grava("tipo_cartao", TPaginaCartaoPagamento::Letra(p->tipo_cartao, "DC"));
    const bool credito = id == 1;
    p->grupoCredito->setVisible(credito);
    if (credito) {
        TPaginaCartaoPagamento::Escolhe(p->tipo_cartao_credito, "VP", QStringLiteral("V"));
        if (QAbstractButton* b = p->tipo_cartao_credito->button(0))
            b->setFocus();
    } else {
        p->grupoParcelas->hide();
    }
    TPaginaCartaoPagamento::Escolhe(p->bandeira_cartao, "VMO", QStringLiteral("V"));
    if (!entrada) {
        // The brand may have been Visa already: the net amount follows the new type all the same.
        Grava("bandeira", QStringLiteral("V"));
        bandeira_cartaoPropertiesEditValueChanged();
    }
}

// Id 1 is "P", the only choice that needs a number of installments; the list appears and takes the
// focus.
void TParcelamentoPagamento::tipo_cartao_creditoMudou(TPaginaCartaoPagamento* p, bool entrada, int id) {
    if (!entrada)
        Grava("tipo_cartao_credito", TPaginaCartaoPagamento::Letra(p->tipo_cartao_credito, "VP"));
    const bool parcelado = id == 1;
    p->grupoParcelas->setVisible(parcelado);
    if (parcelado)
        p->ListaParcelasCartao->setFocus();
}

// The choice is stored even with no card amount. With one, the kind of credit picks the
// calculation: id 0 the single net amount, id 1 the installments; with neither checked nothing is
// recalculated.
void TParcelamentoPagamento::antecipacaoPropertiesEditValueChanged(bool marcado) {
    Grava("antecipacao", marcado ? QStringLiteral("S") : QStringLiteral("N"));
    if (dialogo_.Editores.Valor(C::Cartao) <= kZero)
        return;
    const int credito = dialogo_.Vista->PagCartao->tipo_cartao_credito->checkedId();
    if (credito == 0)
        bandeira_cartaoPropertiesEditValueChanged();
    else if (credito == 1)
        ListaParcelasCartaoPropertiesChange();
}

// Shows what a card paid in one go brings in after the rates. It writes no rows. The rates are
// read from the dialog's parameters at each call, so none are kept between calls.
void TParcelamentoPagamento::bandeira_cartaoPropertiesEditValueChanged() {
    TPaginaCartaoPagamento* p = dialogo_.Vista->PagCartao;
    const TTaxasCartao taxas = TTaxasCartao::Le(dialogo_.parametros_cartao);
    const bool debito = p->tipo_cartao->checkedId() == 0;
    dialogo_.Vista->Total_Recebe_cartao->Mostra(TotalRecebeCartao(
        dialogo_.Editores.Valor(C::Cartao), debito, taxas.bandeira(p->bandeira_cartao->checkedId()),
        p->antecipacao->isChecked(), taxas.antecipacao));
}

void TParcelamentoPagamento::ListaParcelasCartaoPropertiesChange() {
    TPaginaCartaoPagamento* p = dialogo_.Vista->PagCartao;
    const QString texto = p->ListaParcelasCartao->currentText().trimmed();
    // A blank choice is passed on as an invalid QVariant rather than as an empty text.
    Grava("descricao_cartao", texto.isEmpty() ? QVariant() : QVariant(texto));
    // Off the first page this must stop here: `Vendas4` also holds the rows of the entry's card,
    // and writing it would replace them.
    if (dialogo_.Paginas->currentIndex() != 0 || texto.isEmpty())
        return;
    const TTaxasCartao taxas = TTaxasCartao::Le(dialogo_.parametros_cartao);
    const TParcelasCartao r =
        ParcelasCartao(dialogo_.Editores.Valor(C::Cartao), Contagem(p->ListaParcelasCartao),
                       taxas.bandeira(p->bandeira_cartao->checkedId()), p->antecipacao->isChecked(),
                       taxas.antecipacao, Emissao(), Clock::today());
    dialogo_.Vista->Total_Recebe_cartao->Mostra(r.totalRecebe);
    // The net total above and these rows come from the same result, so the two agree.
    GravaLinhas(Conexao(), Tabelas(), TabelaVenda::Vendas4, r.parcelas);
    RecarregaLista(TabelaVenda::Vendas4);
}

// The counterpart for the entry's card: the amount comes from `ECartao`, and no anticipation is
// applied, hence `false` and a zero rate.
void TParcelamentoPagamento::ListaParcelasCartao2PropertiesChange() {
    TPaginaCartaoPagamento* p = dialogo_.Prazo->PagCartao2;
    if (p->ListaParcelasCartao->currentText().trimmed().isEmpty())
        return;
    const TTaxasCartao taxas = TTaxasCartao::Le(dialogo_.parametros_cartao);
    const TParcelasCartao r = ParcelasCartao(
        dialogo_.Prazo->ECartao->Valor(), Contagem(p->ListaParcelasCartao),
        taxas.bandeira(p->bandeira_cartao->checkedId()), false, kZero, Emissao(), Clock::today());
    GravaLinhas(Conexao(), Tabelas(), TabelaVenda::Vendas4, r.parcelas);
    RecarregaLista(TabelaVenda::Vendas4);
}

void TParcelamentoPagamento::ValorVistaMudou() {
    // Leaves when another page is current or the parameter does not turn card control on, and then
    // when the card amount is not positive.
    if (dialogo_.Paginas->currentIndex() != 0 ||
        venda_.ParametrosVenda.text(QStringLiteral("controlar_cartoes")).trimmed() != u"S")
        return;
    if (dialogo_.Editores.Valor(C::Cartao) <= kZero)
        return;
    // The net amount follows the card amount as it is typed.
    if (dialogo_.Vista->PagCartao->ListaParcelasCartao->currentText().trimmed().isEmpty())
        bandeira_cartaoPropertiesEditValueChanged();
    else
        ListaParcelasCartaoPropertiesChange();
}

// Splits the amount for post-dated cheques into the chosen number of rows and replaces those in
// `Vendas5`. A blank choice leaves the rows alone.
void TParcelamentoPagamento::ListaParcelasChequePropertiesChange() {
    const QString texto = dialogo_.Vista->PagChequePre->ListaParcelasCheque->currentText().trimmed();
    if (texto.isEmpty())
        return;
    Grava("descricao_chequepre", texto);
    GravaLinhas(
        Conexao(), Tabelas(), TabelaVenda::Vendas5,
        PlanoCheques(dialogo_.Editores.Valor(C::ChequePre), texto.toInt(), Emissao(), Clock::today()));
    RecarregaLista(TabelaVenda::Vendas5);
}

// `lista` is the list of the page whose button was clicked; its current row decides which cheque
// the dialog opens. Without a current row nothing happens.
void TParcelamentoPagamento::CadastraCheque(TListaTrabalho* lista) {
    const QModelIndex i = lista->Grade->currentIndex();
    const int campo = lista->Modelo->fieldIndex(QStringLiteral("pk"));
    if (!i.isValid() || campo < 0)
        return;
    const qint64 pk = lista->Modelo->integer(i.row(), campo).value_or(0);
    // A blank or non-numeric customer code gives 0.
    const qint64 cliente = venda_.Cabecalho->codigo_cliente->text().trimmed().toLongLong();
    ui::Modal<TFrmInclusaoVendas3> d(Conexao(), Tabelas(), pk, cliente, &dialogo_);
    d.exec();
    if (!d)
        return;
    // The result of `exec` is not consulted: the lists are reloaded whether or not the dialog was
    // confirmed.
    RecarregaLista(TabelaVenda::Vendas5);
    lista->VaiPara(pk);
}

// The reload also runs after a refusal, so the grid shows the stored value again instead of the
// typed one.
void TParcelamentoPagamento::AlteraValorCheque(qint64 pk, const Decimal& valor) {
    if (!RedistribuiLinhas(Conexao(), Tabelas(), TabelaVenda::Vendas5, pk, valor))
        Aviso(QString::fromUtf8(kSemOutrasParcelas));
    RecarregaLista(TabelaVenda::Vendas5);
    dialogo_.Vista->PagChequePre->Cheques->VaiPara(pk);
}

// Places an editor over the value cell that was double-clicked, filled with the amount stored in
// the table.
void TParcelamentoPagamento::EditaValorCheque(const QModelIndex& celula) {
    TListaTrabalho* l = dialogo_.Vista->PagChequePre->Cheques;
    const int campo = l->Modelo->fieldIndex(QStringLiteral("pk"));
    // The value column only; the due date is not edited here.
    if (!celula.isValid() || celula.column() != 1 || campo < 0)
        return;
    // The key, not the row number, goes into the handler below: it still names the same cheque if
    // the list is reloaded meanwhile.
    const qint64 pk = l->Modelo->integer(celula.row(), campo).value_or(0);
    auto* e = new TEditorValor("ValorCheque", l->Grade);
    for (const TLinhaTrabalho& x : LeLinhas(Conexao(), Tabelas(), TabelaVenda::Vendas5))
        if (x.pk == pk)
            e->Mostra(x.valor);
    // The view takes ownership of the editor and keeps it over the cell.
    l->Grade->setIndexWidget(celula, e);
    e->setFocus();
    e->selectAll();
    // Enter moves on in this window: leaving the cell applies the value, once.
    ui::connectGuarded(e, &QLineEdit::editingFinished, this, [this, e, pk] {
        // Hiding the editor takes its focus away, which can raise this signal again. Being hidden
        // is the mark that the value was already applied, so `hide` must stay ahead of
        // `AlteraValorCheque`.
        if (e->isHidden())
            return;
        const Decimal valor = e->Valor();
        e->hide();
        // Deferred because this code runs inside a signal of the editor itself; deleting it at
        // once would destroy the sender during its own call.
        e->deleteLater();
        AlteraValorCheque(pk, valor);
    });
}

// Checks the entry's card and, only if accepted, copies its choices to the header. A refusal is
// returned before anything is written; an empty result means the payment can go on.
std::optional<TRecusa> TParcelamentoPagamento::ConfereCartaoEntrada() {
    TPaginaCartaoPagamento* p = dialogo_.Prazo->PagCartao2;
    TCartaoEntrada e;
    e.tipo = TPaginaCartaoPagamento::Letra(p->tipo_cartao, "DC");
    e.bandeira = TPaginaCartaoPagamento::Letra(p->bandeira_cartao, "VMO");
    e.credito = TPaginaCartaoPagamento::Letra(p->tipo_cartao_credito, "VP");
    e.parcelas = p->ListaParcelasCartao->currentText().trimmed();
    if (auto r = pos::ConfereCartaoEntrada(e))
        return r;
    // A blank value is passed as an invalid QVariant, as for the card's description on `Vista`.
    for (const TColunaCartao& c : CopiaCartaoEntrada(e))
        GravaCabecalho(Conexao(), Tabelas(), c.coluna, c.valor.isEmpty() ? QVariant() : QVariant(c.valor));
    return std::nullopt;
}

} // namespace tulvar::pos
