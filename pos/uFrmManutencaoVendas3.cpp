/*
 * Edits the payment of a stored sale on a cash page and a credit page that work on one header row.
 * Typed amounts go to Editores, which reports changed fields back through AoMudar; Mostra then
 * displays them and writes them to the header. Installment, card and cheque rows live in the
 * database and are reread into the grids by Recarrega. The constructor builds and wires the
 * widgets, the first show loads the sale with carregando_ raised, and later events recalculate. A
 * sale whose lancado is S opens with its pages disabled, and Grava drops its writes.
 */
#include "pos/uFrmManutencaoVendas3.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "pos/CartaoChequePagamento.h"
#include "pos/ControlesPagamento.h"
#include "pos/PagamentoVendaGravada.h"
#include "pos/PaginasPagamento.h"
#include "pos/uFrmManutencaoVendas6.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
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
using C = TEditoresPagamento::Campo;

namespace {
const Decimal kZero = Decimal(0, 2);

// Each editor of the payment by its field: the header column it is bound to and its name.
struct Vinculo {
    C campo;
    const char* coluna;
};
// Each string serves twice: as the header column and as the object name LigaEditores searches for.
// A new entry therefore needs both a column and an editor with exactly that name. FormShow loads
// the amounts in this order.
constexpr Vinculo kVinculos[] = {
    {C::SubTotal, "sub_total"},   {C::Desconto, "desconto"}, {C::Juros, "juros"},
    {C::Total, "total"},          {C::Dinheiro, "dinheiro"}, {C::ChequeBom, "cheque_bom"},
    {C::ChequePre, "cheque_pre"}, {C::Cartao, "cartao"},     {C::Ticket, "ticket"},
    {C::Outros, "outros"},        {C::Troco, "troco"},       {C::ValeCompra, "vale_compra"},
};

// Gives nullptr for a field without an entry in the table, which Mostra takes as nothing to write.
const char* Coluna(C c) {
    for (const Vinculo& v : kVinculos)
        if (v.campo == c)
            return v.coluna;
    return nullptr;
}

// A table name cannot be a bound parameter, so it is concatenated from the enum's fixed choice,
// while the sale number stays bound. Ordering by pk keeps the rows in the same sequence on each
// reload.
QString SelecaoLinhas(LinhasVendaGravada linhas) {
    return QStringLiteral("SELECT * FROM ") + TabelaVendaGravada(linhas) +
           QStringLiteral(" WHERE numero = :pNumero ORDER BY pk");
}

// The hint tells what a click would do, so it is the opposite of the current state and must be
// refreshed after each change of the box.
void DicaVale(QCheckBox* c) {
    c->setToolTip(c->isChecked() ? QStringLiteral("Desmarque para não utilizar o Vale Compra!")
                                 : QStringLiteral("Marque para utilizar o Vale Compra!"));
}
} // namespace

TFrmManutencaoVendas3::TFrmManutencaoVendas3(db::Connection& conexao, TLinhaParametros& cabecalho,
                                             const TParametros& parametrosVenda,
                                             const TParametros& parametrosCaixa, int estacao,
                                             TPagamentoManutencao& manutencao, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conexao_(conexao),
      cabecalho_(cabecalho), parametrosVenda_(parametrosVenda), parametrosCaixa_(parametrosCaixa),
      manutencao_(manutencao) {
    setObjectName(QStringLiteral("FrmManutencaoVendas3"));
    setWindowTitle(QStringLiteral("Inclusão De Vendas - Pagto"));
    setModal(true);
    setFixedSize(930, 549);
    // A header without a number gives 0, and the row queries then look for sale 0.
    numero_ = int(cabecalho_.inteiro(QStringLiteral("numero")).value_or(0));
    Cabecalho = new TCabecalhoPagamentoVenda(this);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    Vista = new TPaginaVistaPagamento(Paginas);
    Prazo = new TPaginaPrazoPagamento(Paginas);
    Paginas->addTab(Vista, QStringLiteral("A Vista"));
    Paginas->addTab(Prazo, QStringLiteral("A Prazo"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(Cabecalho);
    v->addWidget(Paginas, 1);
    // What a stored sale's payment does not change here: freight, service charge, advance, the
    // government programme and the percentage fields.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Cabecalho->cxLabel6, Cabecalho->comissao, Cabecalho->frete, Cabecalho->adiantamento,
             Cabecalho->lblSubTotaldatasus, Cabecalho->subtotal_datasus, Cabecalho->desconto_porc,
             Cabecalho->juros_porc, Cabecalho->lblF8, Cabecalho->lblF9, Cabecalho->possui_nota, Vista->lblFP,
             Vista->farmacia_popular})
        if (w)
            w->hide();
    // The manager sees what is being authorised, once the discount is complete.
    AutorizacaoGerente = [this] {
        // Without a main menu there is nobody to ask, so the authorization is refused.
        return FrmMenu && FrmMenu->VerficaUsuarioGerente(Editores.PedidoGerente());
    };
    // Goes with the desconto editor's Saiu signal, which LigaEditores connects to ConcluiDesconto.
    Editores.AutorizaAoConcluir = true;
    // Kept as a replaceable function; the window is modal and lives on the stack, so it is gone
    // when the call returns.
    CadastroCheque = [this](qint64 pk) {
        TFrmManutencaoVendas6 d(conexao_, pk, this);
        d.exec();
    };
    // Only sets the query; FormCreate opens it, so this must come before that call.
    parametrosCartao_.setSQL(QStringLiteral("SELECT * FROM parametros_cartao WHERE estacao = :pEst"),
                             {{QStringLiteral("pEst"), estacao}});
    // The wiring needs the widgets built above, because it finds the editors by name. It also
    // precedes FormCreate, which is why the plan list's signals are blocked while it is being
    // filled.
    LigaEditores();
    LigaCartao();
    LigaCheques();
    FormCreate();
    // Installed on the application, so the filter sees events of other windows too, and the
    // destructor has to remove it.
    qApp->installEventFilter(this);
}

TFrmManutencaoVendas3::~TFrmManutencaoVendas3() {
    tulvar::ui::markClosing(this);
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    // The child widgets are destroyed after this destructor body, when the dialog's own members
    // are already gone. A signal sent then, such as one caused by losing focus, would run a
    // handler on dead state.
    for (QWidget* w : findChildren<QWidget*>())
        w->blockSignals(true);
}

// Trimmed so that a flag padded with blanks still equals its single letter in the comparisons with
// S, V, C or P.
QString TFrmManutencaoVendas3::Texto(const char* coluna) const {
    return cabecalho_.texto(QLatin1String(coluna)).trimmed();
}

// Ten characters are the length of yyyy-mm-dd, so a time stored after the day is cut off before
// parsing. An empty or unreadable value falls back to today.
QDate TFrmManutencaoVendas3::Emissao() const {
    const QDate d = QDate::fromString(Texto("emissao").left(10), Qt::ISODate);
    return d.isValid() ? d : Clock::today();
}

// Single gate for header writes by column: once FormShow has found the sale booked, they are
// dropped silently and callers need no check of their own. Passing nullopt clears a column, as is
// done for the plan.
void TFrmManutencaoVendas3::Grava(const QString& coluna, const std::optional<QString>& valor) {
    if (!lancada_)
        cabecalho_.Define(coluna, valor);
}

void TFrmManutencaoVendas3::Recarrega(LinhasVendaGravada linhas) {
    const QString sql = SelecaoLinhas(linhas);
    const db::Params p{{QStringLiteral("pNumero"), numero_}};
    switch (linhas) {
    case LinhasVendaGravada::Parcelas:
        Prazo->GridTmpVendas3->Recarrega(conexao_, sql, p);
        break;
    // Cards and cheques have a grid on both pages, fed by the same rows; both are reloaded so that
    // neither shows an outdated list. Installments have just the credit page's grid.
    case LinhasVendaGravada::Cartoes:
        Vista->PagCartao->Parcelas->Recarrega(conexao_, sql, p);
        Prazo->PagCartao2->Parcelas->Recarrega(conexao_, sql, p);
        break;
    case LinhasVendaGravada::Cheques:
        Vista->PagChequePre->Cheques->Recarrega(conexao_, sql, p);
        Prazo->PagChequePre2->Cheques->Recarrega(conexao_, sql, p);
        break;
    }
}

// Connects the screen and Editores in both directions: typing calls Digita, and the callbacks set
// here bring results, focus requests and recalculations back to the widgets.
void TFrmManutencaoVendas3::LigaEditores() {
    for (const Vinculo& v : kVinculos) {
        TEditorValor* e = findChild<TEditorValor*>(QLatin1String(v.coluna));
        const C c = v.campo;
        editores_.insert(int(c), e);
        ui::connectGuarded(e, &TEditorValor::Digitado, this,
                           [this, c](const Decimal& valor) { Editores.Digita(c, valor); });
    }
    ui::connectGuarded(Cabecalho->desconto, &TEditorValor::Saiu, this,
                       [this] { Editores.ConcluiDesconto(); });
    Editores.AoMudar = [this](C c) { Mostra(c); };
    Editores.AoFocar = [this](TEditoresPagamento::Foco f) {
        QWidget* w = f == TEditoresPagamento::Foco::Dinheiro ? static_cast<QWidget*>(Vista->dinheiro)
                     : f == TEditoresPagamento::Foco::ListaParcelas
                         ? static_cast<QWidget*>(Prazo->ListaParcelas)
                         : static_cast<QWidget*>(Cabecalho->desconto);
        w->setFocus();
    };
    // AutorizacaoGerente is looked up at the moment of asking, so replacing it later takes effect;
    // an empty one counts as a refusal.
    Editores.Gerente = [this] { return AutorizacaoGerente && AutorizacaoGerente(); };
    Editores.AoMudarValorVista = [this](C) { PaineisCartaoCheque(); };
    Editores.CalculaParcelas = [this] { ListaParcelasChange(); };
    ui::connectGuarded(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        // Reset before the search, so focus on a widget outside the map, or leaving the
        // application, ends with no focused field.
        Editores.Focado.reset();
        for (auto it = editores_.cbegin(); it != editores_.cend(); ++it)
            if (it.value() == agora)
                Editores.Focado = C(it.key());
    });
    // The down payment amounts have no entry in kVinculos and bypass Editores; CalculaEntrada
    // reads them straight from the widgets.
    for (TEditorValor* e : {Prazo->EDinheiro, Prazo->EChequeBom, Prazo->EChequePre, Prazo->ECartao,
                            Prazo->ETicket, Prazo->EOutros, Prazo->EVale_Compra})
        ui::connectGuarded(e, &TEditorValor::Digitado, this, [this] { CalculaEntrada(); });
    ui::connectGuarded(Vista->usar_vale_compra, &QCheckBox::toggled, this,
                       &TFrmManutencaoVendas3::ValeCompraVista);
    ui::connectGuarded(Prazo->eUsarValeCompra, &QCheckBox::toggled, this,
                       &TFrmManutencaoVendas3::ValeCompraPrazo);
    ui::connectGuarded(Paginas, &QTabWidget::currentChanged, this, [this] {
        // FormShow selects the stored page itself; reacting to that would rewrite the sale's type
        // and, for cash, delete installments.
        if (!carregando_)
            PaginasChange();
    });
    ui::connectGuarded(Cabecalho->Confirmar, &QPushButton::clicked, this,
                       &TFrmManutencaoVendas3::ConfirmarClick);
    ui::connectGuarded(Cabecalho->cxButton1, &QPushButton::clicked, this,
                       &TFrmManutencaoVendas3::cxButton1Click);
    ui::connectGuarded(Prazo->ListaParcelas, &QComboBox::currentTextChanged, this,
                       [this](const QString& plano) {
                           // Set even while loading, because Editores must know that the stored
                           // sale has a plan. Writing and recalculating wait for a choice made by
                           // the user.
                           Editores.PlanoEscolhido = !plano.isEmpty();
                           if (carregando_)
                               return;
                           Grava(QStringLiteral("descricao"),
                                 plano.isEmpty() ? std::nullopt : std::optional<QString>(plano));
                           ListaParcelasChange();
                       });
    ui::connectGuarded(Prazo->cxButton2, &QPushButton::clicked, this,
                       &TFrmManutencaoVendas3::recalcular_parcelasClick);
    ui::connectGuarded(Prazo->GridTmpVendas3->Grade, &QTableView::clicked, this,
                       &TFrmManutencaoVendas3::GridVendas3CellClick);
    ui::connectGuarded(Prazo->boleto, &QCheckBox::toggled, this, &TFrmManutencaoVendas3::boletoChange);
    ui::connectGuarded(Prazo->configura_boleto, &QPushButton::clicked, this,
                       &TFrmManutencaoVendas3::configura_boletoClick);
    // Qt sends this on Enter or when focus leaves, so the text is written once per edit and not
    // per keystroke.
    ui::connectGuarded(Vista->DescricaoOutros, &QLineEdit::editingFinished, this,
                       [this] { Grava(QStringLiteral("descricao_outros"), Vista->DescricaoOutros->text()); });
}

// Displays a field whenever Editores reports it, but writes it to the header only outside loading,
// when the value is new and not just read from there.
void TFrmManutencaoVendas3::Mostra(C c) {
    if (TEditorValor* e = editores_.value(int(c)))
        e->Mostra(Editores.Valor(c));
    // The change also has a second display and a caption that depends on the result, so all three
    // are refreshed together.
    if (c == C::Troco) {
        Vista->troco_x->Mostra(Editores.TrocoMostrado());
        Vista->DebitoTroco->setText(Editores.RotuloTroco());
    }
    if (carregando_)
        return;
    // The stored figure comes from ValorGravado, which is asked separately from the Valor shown on
    // screen.
    if (const char* coluna = Coluna(c))
        Grava(QLatin1String(coluna), Editores.ValorGravado(c).toString());
}

void TFrmManutencaoVendas3::FormCreate() {
    const QSignalBlocker b(Prazo->ListaParcelas);
    Prazo->ListaParcelas->clear();
    // The blank entry at index 0 stands for no plan; PaginasChange returns to it, and FormShow
    // falls back on it when a stored plan is not in the list.
    Prazo->ListaParcelas->addItem(QString());
    const auto r = conexao_.exec(QStringLiteral("SELECT * FROM parcelas ORDER BY descricao"));
    const int f = r.column(QStringLiteral("descricao"));
    for (int i = 0; i < r.rows(); ++i)
        Prazo->ListaParcelas->addItem(r.text(i, f));
    parametrosCartao_.open(conexao_);
    taxas_ = TTaxasCartao::Le(parametrosCartao_);
    Prazo->configura_boleto->setEnabled(bool(ConfiguracaoBoletoVenda()));
}

void TFrmManutencaoVendas3::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Qt sends a show event each time the window is shown again; loading a second time would
    // replace what the user has changed since.
    if (!mostrado_) {
        mostrado_ = true;
        ui::guarded([&] { FormShow(); });
    }
}

void TFrmManutencaoVendas3::FormShow() {
    carregando_ = true;
    struct Fim {
        // Lowers the flag on any exit, an exception included; left raised, it would keep the
        // handlers ignoring the user.
        bool& b;
        ~Fim() { b = false; }
    } fim{carregando_};
    lancada_ = Texto("lancado") == u"S";
    // A limit that is not set counts as zero, and amounts missing from the header are loaded as
    // zero too.
    Editores.DescontoPermitido =
        parametrosVenda_.decimal(QStringLiteral("total_desconto_permitido")).value_or(kZero);
    Editores.DescontosItensProdutos = DescontoItensVenda(conexao_, numero_);
    for (const Vinculo& v : kVinculos)
        Editores.Carrega(v.campo, cabecalho_.decimal(QLatin1String(v.coluna)).value_or(kZero));
    Vista->DescricaoOutros->setText(cabecalho_.texto(QStringLiteral("descricao_outros")));
    for (QWidget* w : std::initializer_list<QWidget*>{Vista->usar_vale_compra, Prazo->eUsarValeCompra,
                                                      Vista->vale_compra, Prazo->boleto, Cabecalho->desconto,
                                                      Cabecalho->juros, Cabecalho->Confirmar})
        w->setEnabled(!lancada_);
    // Any type other than V, an empty one included, opens the credit page.
    const bool vista = Texto("tipo") == u"V";
    // Set by hand because the page signal is ignored while loading.
    Editores.PaginaVista = vista;
    Paginas->setCurrentWidget(vista ? static_cast<QWidget*>(Vista) : static_cast<QWidget*>(Prazo));
    Vista->setEnabled(!lancada_);
    Prazo->setEnabled(!lancada_);
    Recarrega(LinhasVendaGravada::Parcelas);
    Recarrega(LinhasVendaGravada::Cartoes);
    Recarrega(LinhasVendaGravada::Cheques);
    if (!vista) {
        Prazo->eUsarValeCompra->setChecked(manutencao_.Usar_vale_compra);
        Prazo->EVale_Compra->Mostra(manutencao_.Credito_compra);
        const QString plano = cabecalho_.texto(QStringLiteral("descricao"));
        // findText gives -1 for a plan no longer in the list, and qMax turns that into 0, the
        // blank entry.
        Prazo->ListaParcelas->setCurrentIndex(qMax(0, Prazo->ListaParcelas->findText(plano)));
        const auto prazos = PrazosPlano(conexao_, plano);
        // The down payment panel belongs to plans whose first term is 0: terms of 0, 30 and 60
        // show it, 30 and 60 do not, and an unknown or empty plan hides it.
        Prazo->entrada->setVisible(prazos && !prazos->isEmpty() && prazos->first() == 0);
    } else {
        Prazo->entrada->hide();
        Vista->usar_vale_compra->setChecked(manutencao_.Usar_vale_compra);
        // The box's handler returns early while loading, so Editores has to be told here, before
        // the change is calculated.
        Editores.UsarValeCompra = manutencao_.Usar_vale_compra;
        if (!lancada_) {
            // Lowered for these three calls so that Mostra writes their results to the header. The
            // credit is entered first, then the discount and the change are worked out from it. A
            // booked sale skips the step and keeps its stored amounts.
            carregando_ = false;
            Editores.Define(C::ValeCompra, manutencao_.Credito_compra);
            // The stored sale's own discount and surcharge stay in its total.
            Editores.CalculaDesconto();
            Editores.CalculaTroco();
            carregando_ = true;
        }
    }
    DicaVale(Vista->usar_vale_compra);
    DicaVale(Prazo->eUsarValeCompra);
    Prazo->boleto->setChecked(Texto("boleto") == u"S");
    Prazo->boleto->setEnabled(!lancada_ && bool(ConfiguracaoBoletoVenda()));
    Prazo->configura_boleto->setVisible(Texto("boleto") == u"S");
    // The card's stored choices shown again, the anticipation off.
    TPaginaCartaoPagamento* cartao = Vista->PagCartao;
    TPaginaCartaoPagamento::Escolhe(cartao->tipo_cartao, "DC", Texto("tipo_cartao"));
    TPaginaCartaoPagamento::Escolhe(cartao->bandeira_cartao, "VMO", Texto("bandeira"));
    TPaginaCartaoPagamento::Escolhe(cartao->tipo_cartao_credito, "VP", Texto("tipo_cartao_credito"));
    cartao->ListaParcelasCartao->setCurrentIndex(
        qMax(0, cartao->ListaParcelasCartao->findText(Texto("descricao_cartao"))));
    cartao->antecipacao->setChecked(false);
    Vista->PagChequePre->ListaParcelasCheque->setCurrentIndex(
        qMax(0, Vista->PagChequePre->ListaParcelasCheque->findText(Texto("descricao_chequepre"))));
    carregando_ = false;
    Grava(QStringLiteral("antecipacao"), QStringLiteral("N"));
    carregando_ = true;
    // The two groups follow the stored letters: C opens the credit choices, P the installment
    // choices.
    cartao->grupoCredito->setVisible(Texto("tipo_cartao") == u"C");
    cartao->grupoParcelas->setVisible(Texto("tipo_cartao_credito") == u"P");
    const Decimal valorCartao = Editores.Valor(C::Cartao);
    Vista->Total_Recebe_cartao->setVisible(valorCartao > kZero);
    Vista->maquina_cartao->setVisible(valorCartao > kZero);
    if (valorCartao > kZero)
        CalculaCartao();
    // The cash page takes its amounts from Editores, the credit page from its own down payment
    // editors.
    AbreSubPaginas(Vista->Paginas2, Editores.Valor(C::ChequePre), valorCartao);
    AbreSubPaginas(Prazo->Paginas3, Prazo->EChequePre->Valor(), Prazo->ECartao->Valor());
}

// Switching pages changes the sale's type and discards what belongs to the page being left: the
// plan and its installments when going to cash, the cash amounts when going to credit.
void TFrmManutencaoVendas3::PaginasChange() {
    if (lancada_)
        return;
    const bool vista = Paginas->currentWidget() == Vista;
    Editores.PaginaVista = vista;
    Editores.CalculaDesconto();
    if (vista) {
        Grava(QStringLiteral("tipo"), QStringLiteral("V"));
        {
            // Blocked so the list's handler does not run for the blank entry; the lines below do
            // its clearing explicitly.
            const QSignalBlocker b(Prazo->ListaParcelas);
            Prazo->ListaParcelas->setCurrentIndex(0);
        }
        Editores.PlanoEscolhido = false;
        Grava(QStringLiteral("descricao"), std::nullopt);
        Prazo->vencimento_parcela->clear();
        Prazo->valor_parcela->Mostra(kZero);
        // The rows are deleted at this point, not at confirmation, so returning to the credit page
        // means choosing a plan again. The reload then empties the grid.
        ApagaLinhasVendaGravada(conexao_, LinhasVendaGravada::Parcelas, numero_);
        Recarrega(LinhasVendaGravada::Parcelas);
        Prazo->entrada->hide();
        Editores.CalculaTroco();
        Vista->dinheiro->setFocus();
    } else {
        Grava(QStringLiteral("tipo"), QStringLiteral("P"));
        // Each Define is reported back through Mostra, so the zeros reach the header as well. The
        // purchase credit is not in the list and keeps its value.
        for (C c : {C::Dinheiro, C::ChequeBom, C::ChequePre, C::Cartao, C::Ticket, C::Outros, C::Troco})
            Editores.Define(c, kZero);
        Prazo->ListaParcelas->setFocus();
    }
}

// Both pages' boxes store into the same manutencao_ flag. This one recalculates through Editores,
// the credit page's through CalculaEntrada.
void TFrmManutencaoVendas3::ValeCompraVista(bool marcado) {
    DicaVale(Vista->usar_vale_compra);
    if (carregando_)
        return;
    manutencao_.Usar_vale_compra = marcado;
    Editores.UsarValeCompra = marcado;
    Editores.CalculaTroco();
}

void TFrmManutencaoVendas3::ValeCompraPrazo(bool marcado) {
    DicaVale(Prazo->eUsarValeCompra);
    if (carregando_)
        return;
    manutencao_.Usar_vale_compra = marcado;
    CalculaEntrada();
}

void TFrmManutencaoVendas3::CalculaEntrada() {
    if (carregando_)
        return;
    const QList<TLinhaTrabalho> parcelas = LeLinhasVenda(conexao_, LinhasVendaGravada::Parcelas, numero_);
    // The down payment is measured against the first installment; with no rows yet, against zero.
    const Decimal primeira = parcelas.isEmpty() ? kZero : parcelas.first().valor;
    // The pos:: prefix is needed because the member function of the same name hides the free one.
    const TTrocoEntrada t = pos::CalculaEntrada(
        {Prazo->EDinheiro->Valor(), Prazo->EChequeBom->Valor(), Prazo->EChequePre->Valor(),
         Prazo->ECartao->Valor(), Prazo->ETicket->Valor(), Prazo->EOutros->Valor()},
        Prazo->eUsarValeCompra->isChecked(), Prazo->EVale_Compra->Valor(), primeira);
    Prazo->ETroco->Mostra(t.troco);
    Prazo->EDebitoTroco->setText(t.rotulo());
    // A pre-dated cheque in the down payment gets its row in the sale's cheques, dated today, and
    // the reload shows it in both grids.
    if (Prazo->EChequePre->Valor() > kZero) {
        ChequeEntradaVendaGravada(conexao_, numero_, Prazo->EChequePre->Valor(), Clock::today());
        Recarrega(LinhasVendaGravada::Cheques);
    }
    AbreSubPaginas(Prazo->Paginas3, Prazo->EChequePre->Valor(), Prazo->ECartao->Valor());
}
