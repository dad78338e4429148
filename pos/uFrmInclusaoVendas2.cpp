/*
 * Runs the payment dialog of a sale: the cash page, the credit page with its installments, and the
 * discount, surcharge and change that go with them. Amounts typed in the editors go to `Editores`,
 * which works out the others and calls back into `Mostra`; that shows each value and writes it to
 * the header row of the station's work table. Switching pages reprices and resets what belongs to
 * the other kind of sale. Confirming settles the field being typed, runs the checks and closes;
 * the opener learns the outcome from the dialog's result and from fields of the sale screen.
 * `carregando_` holds back writes while values are loaded, and `saindo_` marks a close asked for
 * by one of the two buttons.
 */
#include "pos/uFrmInclusaoVendas2.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "pos/DadosPagamento.h"
#include "pos/DadosParcelasVenda.h"
#include "pos/PaginasPagamento.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/ParcelamentoPagamento.h"
#include "pos/ParcelasVenda.h"
#include "pos/TotaisVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/Aparencia.h"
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
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::pos;
using C = TEditoresPagamento::Campo;

TFrmInclusaoVendas2* FrmInclusaoVendas2 = nullptr;

namespace {
constexpr int kTipoRestaurante = 3;
const Decimal kZero = Decimal(0, 2);

// Each editor of the payment, by its field: the header column it is bound to and the editor's
// name (the column's own, but for the government programme's amount).
struct Vinculo {
    C campo;
    const char* coluna;
    const char* editor;
};
// Both texts of a row must match something outside this table: `coluna` a column of the header
// row, `editor` the object name of a `TEditorValor` in the dialog. The order of the rows has no
// meaning, since lookups go by field.
constexpr Vinculo kVinculos[] = {
    {C::SubTotal, "sub_total", "sub_total"},
    {C::Desconto, "desconto", "desconto"},
    {C::DescontoPorc, "desconto_porc", "desconto_porc"},
    {C::Juros, "juros", "juros"},
    {C::JurosPorc, "juros_porc", "juros_porc"},
    {C::Frete, "frete", "frete"},
    {C::Comissao, "comissao", "comissao"},
    {C::Adiantamento, "adiantamento", "adiantamento"},
    {C::Total, "total", "total"},
    {C::Dinheiro, "dinheiro", "dinheiro"},
    {C::ChequeBom, "cheque_bom", "cheque_bom"},
    {C::ChequePre, "cheque_pre", "cheque_pre"},
    {C::Cartao, "cartao", "cartao"},
    {C::Ticket, "ticket", "ticket"},
    {C::Outros, "outros", "outros"},
    {C::Troco, "troco", "troco"},
    {C::ValeCompra, "vale_compra", "vale_compra"},
    {C::SubtotalDatasus, "subtotal_datasus", "subtotal_datasus"},
    {C::FarmaciaPopular, "valor_farmaciapopular", "farmacia_popular"},
};

// Finds the header column of a field by a linear search of the table. A field without a row there
// gives nullptr, which `Mostra` and `FormShow` test before they touch the database.
const char* Coluna(C c) {
    for (const Vinculo& v : kVinculos)
        if (v.campo == c)
            return v.coluna;
    return nullptr;
}

// Turns a code typed as text into a number. Blanks around it are dropped, so " 125 " gives 125; an
// empty text or one such as "12a" gives 0, because toLongLong returns 0 when it can't convert.
// Callers that must tell "no customer" from a code test the text for emptiness first.
qint64 CodigoDe(const QString& texto) {
    return texto.trimmed().toLongLong();
}
} // namespace

// The order of the steps matters. The pages are built before `LigaEditores`, which finds the
// editors by name among the children, and the callbacks are in place before `FormCreate` fills the
// lists. The application-wide event filter comes last, so no key reaches `FormKeyDown` while the
// dialog is half built. The window hints leave a title bar without a close button. Amounts aren't
// read here but in `FormShow`, at the first show.
TFrmInclusaoVendas2::TFrmInclusaoVendas2(TFrmInclusaoVendas& venda)
    : QDialog(&venda, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), venda_(venda) {
    setObjectName(QStringLiteral("FrmInclusaoVendas2"));
    setWindowTitle(QStringLiteral("Inclusão Vendas - Pagamentos"));
    setModal(true);
    setFixedSize(930, 549);
    FrmInclusaoVendas2 = this;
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
    // The manager sees what is being authorised.
    AutorizacaoGerente = [this] { return venda_.Menu().VerficaUsuarioGerente(Editores.PedidoGerente()); };
    Editores.AutorizaAoConcluir = true;
    LigaEditores();
    Parcelamento = new TParcelamentoPagamento(venda_, *this);
    FormCreate();
    qApp->installEventFilter(this);
}

TFrmInclusaoVendas2::~TFrmInclusaoVendas2() {
    tulvar::ui::markClosing(this);
    // The widgets going with the window (their focus, their last edit) reach none of the rules: the
    // sale screen may be going as well.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    for (QWidget* w : findChildren<QWidget*>())
        w->blockSignals(true);
    // The global is cleared only while it still points here: a dialog created later has already
    // put itself there, and this one may be destroyed after that, since closing only schedules the
    // deletion.
    if (FrmInclusaoVendas2 == this)
        FrmInclusaoVendas2 = nullptr;
}

// Reads a yes/no setting of the sale kept as a letter. Only a capital "S", with blanks around it
// ignored, counts as yes; an empty value or any other text is no.
bool TFrmInclusaoVendas2::Sim(const char* coluna) const {
    return venda_.ParametrosVenda.text(QLatin1String(coluna)).trimmed() == u"S";
}

void TFrmInclusaoVendas2::Grava(const QString& coluna, const QVariant& valor) {
    GravaCabecalho(venda_.Conexao(), venda_.Tabelas(), coluna, valor);
}

// Commission and freight share one label, so exactly one of the two editors is left visible. Call
// it before the dialog is shown: `FormShow` decides `Editores.Restaurante` from whether the
// commission editor is visible.
void TFrmInclusaoVendas2::AplicaRamo(int tipoNegocio) {
    const bool restaurante = tipoNegocio == kTipoRestaurante;
    Cabecalho->cxLabel6->setText(restaurante ? QStringLiteral("% Comissão") : QStringLiteral("Frete"));
    Cabecalho->comissao->setVisible(restaurante);
    Cabecalho->frete->setVisible(!restaurante);
}

// Joins the widgets to the rules in `Editores`, in both directions. Typing calls `Digita` with the
// editor's field; the rules answer through `AoMudar` and `AoFocar`, which show a value or move the
// focus. The bound editors are handled in one loop over the table, and `editores_` keeps the way
// back from field to widget. The lambdas copy `c` and `e` because both are gone when the loop step
// ends.
void TFrmInclusaoVendas2::LigaEditores() {
    for (const Vinculo& v : kVinculos) {
        TEditorValor* e = findChild<TEditorValor*>(QLatin1String(v.editor));
        const C c = v.campo;
        editores_.insert(int(c), e);
        ui::connectGuarded(e, &TEditorValor::Digitado, this,
                           [this, c](const Decimal& valor) { Editores.Digita(c, valor); });
        ui::connectGuarded(e, &TEditorValor::Saiu, this, [this, e] { DepoisDeSair(e); });
    }
    Editores.AoMudar = [this](C c) { Mostra(c); };
    Editores.AoFocar = [this](TEditoresPagamento::Foco f) { Foca(f); };
    Editores.Gerente = [this] { return AutorizacaoGerente && AutorizacaoGerente(); };
    Editores.AoMudarValorVista = [this](C) { PaineisCartaoCheque(); };
    // Keeps `Editores.Focado` equal to the field whose editor has the focus. It is emptied first,
    // so moving to a button, a list or another window leaves no field marked.
    ui::connectGuarded(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        Editores.Focado.reset();
        for (auto it = editores_.cbegin(); it != editores_.cend(); ++it)
            if (it.value() == agora)
                Editores.Focado = C(it.key());
    });
    // The down payment's editors aren't bound to header columns. Each keystroke there only
    // recomputes the change of the down payment.
    for (TEditorValor* e : {Prazo->EDinheiro, Prazo->EChequeBom, Prazo->EChequePre, Prazo->ECartao,
                            Prazo->ETicket, Prazo->EOutros})
        ui::connectGuarded(e, &TEditorValor::Digitado, this, [this] { CalculaEntrada(); });
    ui::connectGuarded(Vista->usar_vale_compra, &QCheckBox::toggled, this,
                       &TFrmInclusaoVendas2::usar_vale_compraPropertiesEditValueChanged);
    ui::connectGuarded(Prazo->eUsarValeCompra, &QCheckBox::toggled, this,
                       &TFrmInclusaoVendas2::eUsarValeCompraPropertiesEditValueChanged);
    ui::connectGuarded(Paginas, &QTabWidget::currentChanged, this, [this] {
        if (!carregando_)
            PaginasChange();
    });
    ui::connectGuarded(Cabecalho->Confirmar, &QPushButton::clicked, this,
                       &TFrmInclusaoVendas2::ConfirmarClick);
    ui::connectGuarded(Cabecalho->cxButton1, &QPushButton::clicked, this,
                       &TFrmInclusaoVendas2::cxButton1Click);
    ui::connectGuarded(Cabecalho->possui_nota, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!carregando_)
            Grava(QStringLiteral("possui_nota"), marcado ? QStringLiteral("S") : QStringLiteral("N"));
    });
    ui::connectGuarded(
        Prazo->ListaParcelas, &QComboBox::currentTextChanged, this, [this](const QString& plano) {
            // Whether a plan is chosen is recorded even during loading; only the write to the row
            // is held back. An empty selection writes an empty value instead of an empty text.
            Editores.PlanoEscolhido = !plano.isEmpty();
            if (!carregando_)
                Grava(QStringLiteral("descricao"), plano.isEmpty() ? QVariant() : QVariant(plano));
        });
    ui::connectGuarded(Vista->DescricaoOutros, &QLineEdit::editingFinished, this,
                       [this] { Grava(QStringLiteral("descricao_outros"), Vista->DescricaoOutros->text()); });
    Vista->DescricaoOutros->installEventFilter(this);
}

// The one way a computed value reaches the screen and the row. The editor is updated first, then
// the column is written, unless the values are just being loaded from that row. What is stored is
// `ValorGravado`, which need not be the amount shown. A field with no bound editor or no column
// skips that part.
void TFrmInclusaoVendas2::Mostra(C c) {
    const Decimal& v = Editores.Valor(c);
    if (TEditorValor* e = editores_.value(int(c)))
        e->Mostra(v);
    // The change is shown a second time on the cash page, with a caption that the rules choose
    // along with the amount.
    if (c == C::Troco) {
        Vista->troco_x->Mostra(Editores.TrocoMostrado());
        Vista->DebitoTroco->setText(Editores.RotuloTroco());
    }
    if (carregando_)
        return;
    if (const char* coluna = Coluna(c))
        try {
            Grava(QLatin1String(coluna), QVariant::fromValue(Editores.ValorGravado(c)));
        } catch (const std::exception&) {
            // The row keeps what it held: the editor shows that again, then the message comes.
            const std::exception_ptr falha = std::current_exception();
            // The first error is kept in `falha` because reading the row back may fail too; that
            // second error is dropped so the message is about the write. `carregando_` is raised
            // around `Carrega` so that showing the old value again doesn't start another write,
            // and it is lowered on both paths, otherwise nothing would be stored afterwards.
            try {
                const Decimal naLinha =
                    TCabecalhoPagamento::Le(venda_.Conexao(), venda_.Tabelas()).valor(coluna);
                carregando_ = true;
                Editores.Carrega(c, naLinha);
                carregando_ = false;
            } catch (const std::exception&) {
                carregando_ = false;
            }
            std::rethrow_exception(falha);
        }
}

// Puts the focus on the control a refusal names. Groups are looked up first because a QButtonGroup
// is no widget and can't take the focus itself: its checked button gets it, or the first one when
// none is checked. An empty or unknown name leaves the focus where it is.
void TFrmInclusaoVendas2::FocaNome(const QString& nome) {
    if (nome.isEmpty())
        return;
    if (auto* g = findChild<QButtonGroup*>(nome); g && !g->buttons().isEmpty()) {
        (g->checkedButton() ? g->checkedButton() : g->buttons().first())->setFocus();
        return;
    }
    if (auto* w = findChild<QWidget*>(nome))
        w->setFocus();
}

void TFrmInclusaoVendas2::Foca(TEditoresPagamento::Foco f) {
    switch (f) {
    case TEditoresPagamento::Foco::Desconto:
        Cabecalho->desconto->setFocus();
        break;
    case TEditoresPagamento::Foco::DescontoPorc:
        Cabecalho->desconto_porc->setFocus();
        break;
    case TEditoresPagamento::Foco::Dinheiro:
        Vista->dinheiro->setFocus();
        break;
    case TEditoresPagamento::Foco::ListaParcelas:
        Prazo->ListaParcelas->setFocus();
        break;
    }
}

// Prepares what doesn't depend on the sale's amounts: the plan list, the installment grid, the
// station's card settings and the locked sub-pages. It runs once from the constructor, before any
// amount is loaded.
void TFrmInclusaoVendas2::FormCreate() {
    db::Connection& c = venda_.Conexao();
    {
        // Filling the list selects its first plan for a moment: no installments are built for it
        // (the total is not known yet) before the operator or the default plan chooses one.
        const QSignalBlocker semPlano(Prazo->ListaParcelas);
        Prazo->ListaParcelas->addItems(PlanosParcelamento(c));
        Prazo->ListaParcelas->setCurrentIndex(-1);
    }
    Prazo->GridTmpVendas3->Recarrega(c, QStringLiteral("SELECT * FROM ") +
                                            venda_.Tabelas().sql(TabelaVenda::Vendas3));
    DeixaFechar = false;
    const int estacao = venda_.Tabelas().estacao().toInt();
    parametros_cartao.setSQL(QStringLiteral("SELECT * FROM parametros_cartao WHERE estacao = :pEst"),
                             {{QStringLiteral("pEst"), estacao}});
    parametros_cartao.open(c);
    const auto nota =
        c.exec(QStringLiteral("select BOTAO_COM_SEM_NOTA from parametros_venda where estacao = :pEstacao "),
               {{QStringLiteral("pEstacao"), estacao}});
    // The invoice check box is hidden only by an explicit "N"; a station without a settings row
    // keeps it.
    if (nota.rows() > 0 && nota.text(0, 0).trimmed() == u"N")
        Cabecalho->possui_nota->hide();
    // The sub-pages open when their amounts are given.
    for (QTabWidget* t : {Vista->Paginas2, Prazo->Paginas3})
        for (int i = 0; i < t->count(); ++i)
            t->setTabEnabled(i, false);
}

// Loads the dialog at its first show only. The flag is raised before `FormShow` runs, so a later
// show event, or one arriving while messages are open, neither reloads the amounts nor resets the
// page.
void TFrmInclusaoVendas2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_)
        return;
    mostrado_ = true;
    ui::centerOnScreen(this);
    ui::guarded([this] { FormShow(); });
}

Decimal TFrmInclusaoVendas2::Credito() const {
    return venda_.Credito_compra;
}

// Fills the dialog from the header row in an order later steps rely on: the stored amounts and the
// rules' settings first, then the page, then `PaginasChange` to compute for that page, and only
// after that the customer group's discount and the surcharge, which build on those totals. The
// focus is decided last, since earlier steps move it. `h` is a snapshot: the card choices further
// down come from it, not from what the steps between have written.
void TFrmInclusaoVendas2::FormShow() {
    db::Connection& c = venda_.Conexao();
    const TTabelasVenda& t = venda_.Tabelas();
    AplicaAparenciaPaginas(this, venda_.Menu().Aparencia.text(QStringLiteral("SKIN")));
    const TCabecalhoPagamento h = TCabecalhoPagamento::Le(c, t);
    carregando_ = true;
    for (int i = 0; i < C::NCampos; ++i)
        if (const char* coluna = Coluna(C(i)))
            Editores.Carrega(C(i), h.valor(coluna));
    Vista->DescricaoOutros->setText(h.texto("descricao_outros"));
    Cabecalho->possui_nota->setChecked(h.texto("possui_nota").trimmed() == u"S");
    Prazo->boleto->setChecked(h.texto("boleto").trimmed() == u"S");
    Editores.Restaurante = Cabecalho->comissao->isVisibleTo(this);
    Editores.DescontoPorProduto = Sim("mostra_desconto_produto");
    Editores.DescontoPermitido =
        venda_.ParametrosVenda.decimal(QStringLiteral("total_desconto_permitido")).value_or(kZero);
    Editores.DescontosItens = DescontosItens(c, t, false);
    Editores.DescontosItensProdutos = DescontosItens(c, t, true);
    Editores.ItensComRateio = ItensComRateio(c, t);
    carregando_ = false;

    // Anything but "V", an empty type included, opens the credit page.
    const bool prazo = h.texto("tipo").trimmed() != u"V";
    // With discounts per item the sub-total shows the items before their discounts, on either
    // page: the total takes the items' discounts off once.
    if (Editores.DescontoPorProduto)
        Editores.Define(C::SubTotal, Editores.Valor(C::SubTotal) + Editores.DescontosItens);
    // The page is set with its handler silenced, because the handler would also stay silent when
    // the index doesn't change. The explicit call to `PaginasChange` below runs the page's rules
    // exactly once in both cases.
    carregando_ = true;
    Paginas->setCurrentIndex(prazo ? 1 : 0);
    carregando_ = false;
    if (prazo) {
        Prazo->eUsarValeCompra->setChecked(venda_.Usar_vale_compra);
        Prazo->EVale_Compra->Mostra(Credito());
    } else {
        {
            // The box signals only when its state changes, so it is blocked and the handler called
            // directly: the tooltip, the rules and the sale screen's flag are then set even if the
            // box already had that state.
            const QSignalBlocker b(Vista->usar_vale_compra);
            Vista->usar_vale_compra->setChecked(venda_.Usar_vale_compra);
        }
        usar_vale_compraPropertiesEditValueChanged(venda_.Usar_vale_compra);
        Editores.Define(C::ValeCompra, Credito());
        Editores.Define(C::Total, Editores.Valor(C::SubTotal));
    }
    PaginasChange();
    const bool descontoHabilitado = !Editores.DescontoPorProduto;
    Cabecalho->desconto->setEnabled(descontoHabilitado);
    Cabecalho->desconto_porc->setEnabled(descontoHabilitado);
    const QString padrao = venda_.ParametrosVenda.text(QStringLiteral("parcelamento_padrao")).trimmed();
    if (Paginas->currentIndex() == 1 && !padrao.isEmpty()) {
        // The search ignores case. A default plan that isn't in the list gives index -1, which
        // leaves the list without a selection.
        Prazo->ListaParcelas->setCurrentIndex(Prazo->ListaParcelas->findText(padrao, Qt::MatchFixedString));
    }
    Prazo->configura_boleto->setVisible(Prazo->boleto->isChecked());
    Grava(QStringLiteral("antecipacao"), QStringLiteral("N"));
    Vista->PagCartao->antecipacao->setChecked(false);
    // Each call pairs the group's buttons with a string of letters. The string for the kind of
    // credit card must stay the same as the one `PermitiFechar` uses to read the choice back.
    TPaginaCartaoPagamento::Escolhe(Vista->PagCartao->tipo_cartao, "DC", h.texto("tipo_cartao").trimmed());
    TPaginaCartaoPagamento::Escolhe(Vista->PagCartao->bandeira_cartao, "VMO", h.texto("bandeira").trimmed());
    TPaginaCartaoPagamento::Escolhe(Vista->PagCartao->tipo_cartao_credito, "VP",
                                    h.texto("tipo_cartao_credito").trimmed());
    // For this business type the government programme's amount starts as the sub-total kept for it
    // in the header, and the sub-total editor is narrowed to make room.
    if (venda_.TipoNegocio() == kTipoFarmacia) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{Cabecalho->subtotal_datasus, Cabecalho->lblSubTotaldatasus,
                                             Vista->farmacia_popular, Vista->lblFP})
            w->show();
        Cabecalho->sub_total->setFixedWidth(170);
        Editores.Define(C::FarmaciaPopular, Editores.Valor(C::SubtotalDatasus));
    }
    if (venda_.ParametrosVenda.flag(QStringLiteral("INICIAR_DESCONTO_PORC")).value_or(false)) {
        Cabecalho->desconto->hide();
        Cabecalho->desconto_porc->show();
        Cabecalho->lblDeconto->setText(QStringLiteral("% Desconto"));
        Editores.DescontoVisivel = false;
    }
    const QString cliente = venda_.Cabecalho->codigo_cliente->text().trimmed();
    if (!cliente.isEmpty())
        if (const std::optional<Decimal> grupo = DescontoGrupoCliente(c, CodigoDe(cliente)))
            Editores.AplicaDescontoGrupo(*grupo);
    if (Editores.Valor(C::Juros) > kZero || Editores.Valor(C::Comissao) > kZero)
        Editores.RecalculaJuros();
    // On the credit page the focus goes to the confirm button, but the setting below takes
    // precedence on either page and sends it to whichever discount editor is showing. Without that
    // setting the cash page starts in the cash amount.
    if (Paginas->currentIndex() == 1)
        Cabecalho->Confirmar->setFocus();
    if (venda_.ParametrosVenda.flag(QStringLiteral("foco_pagamento_desconto")).value_or(false)) {
        if (Cabecalho->desconto->isVisibleTo(this))
            Cabecalho->desconto->setFocus();
        else
            Cabecalho->desconto_porc->setFocus();
    } else if (Paginas->currentIndex() == 0) {
        Vista->dinheiro->setFocus();
    }
}

// Takes over new item prices after the sale screen has repriced the lines. The discounts are read
// again together with the sub-total, since both come from the same items and one without the other
// would give a wrong total.
void TFrmInclusaoVendas2::LeSubTotal() {
    // The items as the sale screen has just priced them for the kind of sale.
    db::Connection& c = venda_.Conexao();
    const TTabelasVenda& t = venda_.Tabelas();
    Editores.DescontosItens = DescontosItens(c, t, false);
    Editores.DescontosItensProdutos = DescontosItens(c, t, true);
    Editores.ItensComRateio = ItensComRateio(c, t);
    Decimal sub = TCabecalhoPagamento::Le(c, t).valor("sub_total");
    if (Editores.DescontoPorProduto)
        sub += Editores.DescontosItens;
    Editores.Define(C::SubTotal, sub);
}

void TFrmInclusaoVendas2::CalculaDesconto() {
    Editores.CalculaDesconto();
}

// Makes the sale cash or credit to match the page. The sale screen learns the type first, because
// its repricing depends on it; the new sub-total is read next, and the discount is computed last,
// with the rules already told which page is open. The cash branch then drops the plan and
// installments, while the credit branch clears the amounts paid in cash, cheque, card and the
// like.
void TFrmInclusaoVendas2::PaginasChange() {
    const bool vista = Paginas->currentIndex() == 0;
    venda_.Cabecalho->DefineTipoVenda(vista ? QStringLiteral("V") : QStringLiteral("P"));
    if (venda_.ParametrosVenda.flag(QStringLiteral("recalcula_valor_venda")).value_or(false) &&
        venda_.tipoClick) {
        venda_.tipoClick();
        LeSubTotal();
    }
    Editores.PaginaVista = vista;
    CalculaDesconto();
    db::Connection& c = venda_.Conexao();
    const TTabelasVenda& t = venda_.Tabelas();
    if (vista) {
        Grava(QStringLiteral("tipo"), QStringLiteral("V"));
        // Clearing the list sends a signal only if a plan was selected, so the plan's column is
        // emptied explicitly as well. The installments go from the table before the grid is
        // reloaded from it.
        Prazo->ListaParcelas->setCurrentIndex(-1);
        Grava(QStringLiteral("descricao"), QVariant());
        Prazo->vencimento_parcela->clear();
        Prazo->valor_parcela->Mostra(kZero);
        EsvaziaTabela(c, t, TabelaVenda::Vendas3);
        Prazo->GridTmpVendas3->Recarrega(c, QStringLiteral("SELECT * FROM ") + t.sql(TabelaVenda::Vendas3));
        Editores.CalculaTroco();
        PaineisCartaoCheque();
        Vista->dinheiro->setFocus();
        return;
    }
    const QString cliente = venda_.Cabecalho->codigo_cliente->text().trimmed();
    // A customer barred from credit is sent back to the cash page. Changing the page runs this
    // method again, and that run restores the cash type and the cash prices set aside above; this
    // run must therefore stop here. A sale without a customer code isn't checked.
    if (!cliente.isEmpty() && !PermiteVendaPrazo(c, CodigoDe(cliente))) {
        Alerta(QString::fromUtf8(kPrazoProibido));
        Paginas->setCurrentIndex(0);
        return;
    }
    Grava(QStringLiteral("tipo"), QStringLiteral("P"));
    for (C campo : {C::Dinheiro, C::ChequeBom, C::ChequePre, C::Cartao, C::Ticket, C::Outros, C::Troco}) {
        Editores.Define(campo, kZero);
        Grava(QLatin1String(Coluna(campo)), QVariant::fromValue(kZero)); // an empty column too
    }
    Prazo->ListaParcelas->setFocus();
    const QString padrao = venda_.ParametrosVenda.text(QStringLiteral("parcelamento_padrao")).trimmed();
    if (!padrao.isEmpty()) {
        // Choosing the default plan signals like a choice by the operator, so the plan's name is
        // stored by the list's own handler.
        Prazo->ListaParcelas->setCurrentIndex(Prazo->ListaParcelas->findText(padrao, Qt::MatchFixedString));
    }
}

// The card and cheque panels follow the amounts only at stations that control cards. It runs on
// entering the cash page and whenever the rules report a changed cash-page amount.
void TFrmInclusaoVendas2::PaineisCartaoCheque() {
    if (Sim("controlar_cartoes"))
        Vista->AcompanhaValores(venda_.Conexao(), venda_.Tabelas(), Editores.Valor(C::Cartao),
                                Editores.Valor(C::ChequePre));
}

void TFrmInclusaoVendas2::usar_vale_compraPropertiesEditValueChanged(bool marcado) {
    Vista->usar_vale_compra->setToolTip(marcado ? QStringLiteral("Desmarque para não utilizar o Vale Compra!")
                                                : QStringLiteral("Marque para utilizar o Vale Compra!"));
    Editores.UsarValeCompra = marcado;
    Editores.CalculaTroco();
    venda_.Usar_vale_compra = marcado;
}

// Counterpart of the cash page's box for the down payment. It doesn't go through `Editores`:
// `CalculaEntrada` reads the box itself. Both boxes share the sale screen's flag, so the last one
// changed decides it.
void TFrmInclusaoVendas2::eUsarValeCompraPropertiesEditValueChanged(bool marcado) {
    Prazo->eUsarValeCompra->setToolTip(marcado ? QStringLiteral("Desmarque para não utilizar o Vale Compra!")
                                               : QStringLiteral("Marque para utilizar o Vale Compra!"));
    CalculaEntrada();
    venda_.Usar_vale_compra = marcado;
}

// Compares what is paid now with the first installment, taken as the one with the lowest key; with
// no installments it counts as zero. The `pos::` prefix is needed because the member of the same
// name would otherwise hide the free function that does the sum.
void TFrmInclusaoVendas2::CalculaEntrada() {
    const auto r = venda_.Conexao().exec(QStringLiteral("SELECT valor FROM ") +
                                         venda_.Tabelas().sql(TabelaVenda::Vendas3) +
                                         QStringLiteral(" ORDER BY pk LIMIT 1"));
    const Decimal primeira = r.rows() > 0 ? r.decimalOr(0, QStringLiteral("valor"), kZero) : kZero;
    if (Prazo->GridTmpVendas3->Linhas() > 0)
        Prazo->GridTmpVendas3->Grade->selectRow(0);
    const TTrocoEntrada e = pos::CalculaEntrada(
        {Prazo->EDinheiro->Valor(), Prazo->EChequeBom->Valor(), Prazo->EChequePre->Valor(),
         Prazo->ECartao->Valor(), Prazo->ETicket->Valor(), Prazo->EOutros->Valor()},
        Prazo->eUsarValeCompra->isChecked(), Prazo->EVale_Compra->Valor(), primeira);
    Prazo->EDebitoTroco->setText(e.rotulo());
    Prazo->ETroco->Mostra(e.troco);
}

// Takes the sale through the checks in a fixed order: settle the field being typed, settle the
// discount and its authorisation, apply the confirmation rules, then check the down payment's card
// and the unregistered cheques. Any of them may return with the dialog still open. Only then is
// the dialog asked to close, where `PermitiFechar` has the last word. The booking itself isn't
// done here.
void TFrmInclusaoVendas2::ConfirmarClick() {
    QPushButton* b = Cabecalho->Confirmar;
    b->setEnabled(false);
    Cabecalho->cxButton1->setEnabled(false);
    b->setText(QStringLiteral("Aguarde..."));
    // Gives the buttons back on every way out, early returns and exceptions included. After a
    // successful close the header still exists at this point, as deleteLater waits for the event
    // loop. While the confirm button is disabled, Esc doesn't start a second confirmation.
    struct Restaura {
        TCabecalhoPagamentoVenda* c;
        ~Restaura() {
            c->Confirmar->setEnabled(true);
            c->cxButton1->setEnabled(true);
            c->Confirmar->setText(QStringLiteral("&Confirmar Venda"));
        }
    } restaura{Cabecalho};
    db::Connection& c = venda_.Conexao();
    const TTabelasVenda& t = venda_.Tabelas();
    // An amount still being typed is settled as leaving its field would (Esc confirms from inside
    // it): refused, the dialog stays on it.
    if (auto* e = qobject_cast<TEditorValor*>(QApplication::focusWidget());
        e && isAncestorOf(e) && !e->Conclui())
        return;
    // A percentage still being typed is settled as leaving its field would, so that the discount
    // stored is the one the total gives.
    if (!Editores.DescontoVisivel && Cabecalho->desconto_porc->hasFocus())
        Editores.SaiDescontoPorc();
    // The discount is complete now: the manager's authorisation, once; a refusal on the way here
    // (leaving the field for this button) stops the confirmation too.
    if (Editores.ConsomeRecusaGerente() || !Editores.ConcluiDesconto())
        return;
    // Read only now, so that the row already holds the settled discount. Amounts come from the
    // editors, while the card and cheque choices come from the row.
    const TCabecalhoPagamento h = TCabecalhoPagamento::Le(c, t);
    TDadosConfirmacao d;
    d.codigoCliente = venda_.Cabecalho->codigo_cliente->text();
    d.codigoVendedor = venda_.Cabecalho->codigo_vendedor->text();
    d.nomeCliente = venda_.Cabecalho->nome_cliente->text().trimmed();
    d.sat = bSAT;
    d.np = h.texto("np").trimmed();
    d.paginaPrazo = Paginas->currentIndex() == 1;
    d.total = Editores.Valor(C::Total);
    d.cartao = Editores.Valor(C::Cartao);
    d.troco = Editores.Valor(C::Troco);
    d.controlarCartoes = Sim("controlar_cartoes");
    d.tipoCartao = h.texto("tipo_cartao");
    d.bandeira = h.texto("bandeira");
    d.tipoCartaoCredito = h.texto("tipo_cartao_credito");
    d.descricaoCartao = h.texto("descricao_cartao");
    d.chequePre = Editores.Valor(C::ChequePre);
    d.descricaoChequePre = h.texto("descricao_chequepre");
    d.eCartao = Prazo->ECartao->Valor();
    d.eTroco = Prazo->ETroco->Valor();
    d.eRotuloTroco = Prazo->EDebitoTroco->text();
    const qint64 cliente = CodigoDe(d.codigoCliente);
    // The credit limit and the open debt are passed as functions, so they are queried only if the
    // rules ask for them. They refer to locals of this method and must not be kept beyond it.
    TConsultasConfirmacao q;
    q.pergunta = [](const QString& p) { return Pergunta(p); };
    q.limite = [&] { return LimiteCliente(c, cliente); };
    q.aberto = [&] { return AbertoCliente(c, cliente); };
    const TResultadoConfirmacao r = ConfereConfirmacao(d, q);
    // The document switch is stored before a refusal is looked at, so it stays in force even when
    // the confirmation stops below.
    if (r.passaParaSat) {
        Grava(QStringLiteral("np"), QStringLiteral("S"));
        venda_.Cabecalho->DefineDocumento(QStringLiteral("S"));
    }
    if (r.recusa) {
        if (!r.recusa->mensagem.isEmpty())
            Alerta(r.recusa->mensagem);
        FocaNome(r.recusa->foco);
        return;
    }
    if (d.paginaPrazo && d.controlarCartoes && d.eCartao > kZero)
        if (const std::optional<TRecusa> e = Parcelamento->ConfereCartaoEntrada()) {
            Alerta(e->mensagem);
            FocaNome(e->foco);
            return;
        }
    if (d.paginaPrazo) {
        if (d.controlarCartoes)
            venda_.Total_receber_cartao_desconto_maquina = Vista->Total_Recebe_cartao->Valor();
        // Unticking the cash page's box runs its handler, which clears the sale screen's store
        // credit flag. That is why the down payment's own box is looked at afterwards: set
        // earlier, the flag would be lost again.
        Vista->usar_vale_compra->setChecked(false);
        Editores.Define(C::Troco, kZero);
        Grava(QStringLiteral("troco"), QVariant::fromValue(kZero));
        // Store credit that paid part of the down payment is used up by the booking.
        if (Prazo->eUsarValeCompra->isChecked()) {
            venda_.Usar_vale_compra = true;
            Grava(QStringLiteral("vale_compra"), QVariant::fromValue(Prazo->EVale_Compra->Valor()));
        }
    }
    venda_.Total_receber_cartao_desconto_maquina = Vista->Total_Recebe_cartao->Valor();
    if (venda_.Parametros_Caixa.text(QStringLiteral("OBRIGA_CADASTRO_CHEQUE")).trimmed() == u"S") {
        // Gives the key of a cheque not yet registered, or nothing when all are. The list is
        // reloaded before moving to that key, so that the row is there to be selected.
        if (const std::optional<qint64> pk = ChequeSemCadastro(c, t)) {
            Alerta(QString::fromUtf8(kChequesSemCadastro));
            // In creation order: a cheque just registered must not move down the list.
            Vista->PagChequePre->Cheques->Recarrega(c, QStringLiteral("SELECT * FROM ") +
                                                           t.sql(TabelaVenda::Vendas5) +
                                                           QStringLiteral(" ORDER BY pk"));
            Vista->PagChequePre->Cheques->VaiPara(*pk);
            return;
        }
    }
    // `close` runs `closeEvent` before it returns, so the flag needs to be up only around the
    // call. If closing is refused, it is down again and the dialog carries on.
    saindo_ = true;
    close();
    saindo_ = false;
}

// Collects what the closing rules need and shows their objections. The tables are queried only for
// the open page, and not at all when the operator is going back to the sale. Each objection is
// shown in turn and moves the focus, so the last one naming a control decides where it ends up. An
// empty list lets the dialog close.
bool TFrmInclusaoVendas2::PermitiFechar() {
    TDadosFechamento d;
    d.deixaFechar = DeixaFechar;
    d.pagina = Paginas->currentIndex();
    d.troco = Editores.Valor(C::Troco);
    d.cartao = Editores.Valor(C::Cartao);
    // Uses the same letters as the choice made in `FormShow`; card installments are counted only
    // for a card amount above zero with this choice.
    d.cartaoParcelado = TPaginaCartaoPagamento::Letra(Vista->PagCartao->tipo_cartao_credito, "VP") == u"P";
    if (!DeixaFechar && d.pagina == 0 && d.cartao > kZero && d.cartaoParcelado)
        d.linhasCartao = LinhasParcelasCartao(venda_.Conexao(), venda_.Tabelas());
    d.entradaVisivel = Prazo->entrada->isVisibleTo(this);
    d.eRotuloTroco = Prazo->EDebitoTroco->text();
    d.eTroco = Prazo->ETroco->Valor();
    if (!DeixaFechar && d.pagina == 1) {
        const TResumoParcelas p = ResumoParcelas(venda_.Conexao(), venda_.Tabelas());
        d.linhasParcelas = p.linhas;
        d.somaParcelas = p.soma;
        d.parcelasHoje = ParcelasVencendoEm(venda_.Conexao(), venda_.Tabelas(), Clock::today());
    }
    d.total = Editores.Valor(C::Total);
    const QList<TRecusa> recusas = pos::PermitiFechar(d);
    for (const TRecusa& r : recusas) {
        Aviso(r.mensagem);
        FocaNome(r.foco);
    }
    return recusas.isEmpty();
}

// Goes back to the sale without booking. `continuarVenda` tells the sale screen so and also turns
// the dialog's result into Rejected, while `DeixaFechar` spares the installment queries in
// `PermitiFechar`.
void TFrmInclusaoVendas2::cxButton1Click() {
    DeixaFechar = true;
    venda_.continuarVenda = true;
    saindo_ = true;
    close();
    saindo_ = false;
}

// A close that comes from neither button, such as the window system's, is ignored. `fecha` starts
// false, so an error during the checks keeps the dialog open as well.
void TFrmInclusaoVendas2::closeEvent(QCloseEvent* e) {
    bool fecha = false;
    if (saindo_)
        ui::guarded([&] { fecha = PermitiFechar(); });
    if (!fecha) {
        e->ignore();
        return;
    }
    e->accept();
    // Freed once the opener has read the down payment's editors.
    QDialog::done(venda_.continuarVenda ? QDialog::Rejected : QDialog::Accepted);
    deleteLater();
}

void TFrmInclusaoVendas2::reject() {
    // Only the two buttons close the dialog.
}

// Swaps the discount between amount and percentage. What was showing is noted before anything
// changes, and the caption, the visible editor and the focus all follow from it, so one editor is
// always left visible.
void TFrmInclusaoVendas2::AlternaDesconto() {
    const bool eraValor = Cabecalho->desconto->isVisibleTo(this);
    Editores.AlternaDesconto();
    Cabecalho->desconto->setVisible(!eraValor);
    Cabecalho->desconto_porc->setVisible(eraValor);
    Cabecalho->lblDeconto->setText(eraValor ? QStringLiteral("% Desconto") : QStringLiteral("R$ Desconto"));
    (eraValor ? Cabecalho->desconto_porc : Cabecalho->desconto)->setFocus();
}

// The same swap for the surcharge: from percentage to amount when the percentage was showing,
// otherwise the other way round.
void TFrmInclusaoVendas2::AlternaJuros() {
    const bool eraPorc = Cabecalho->juros_porc->isVisibleTo(this);
    Editores.AlternaJuros();
    Cabecalho->juros->setVisible(eraPorc);
    Cabecalho->juros_porc->setVisible(!eraPorc);
    Cabecalho->lbljuros->setText(eraPorc ? QStringLiteral("R$ Acréscimo") : QStringLiteral("% Acréscimo"));
    (eraPorc ? Cabecalho->juros : Cabecalho->juros_porc)->setFocus();
}

// Runs when an amount editor is left. The percentage is settled first, because `ConcluiDesconto`
// must judge the discount it gives. Some fields name their successor: leaving freight leads to the
// cash amount on the cash page and to the plan list on the credit page. For the others the focus
// stays where the operator took it. The queued call is tied to the target widget and is dropped if
// that is destroyed first.
void TFrmInclusaoVendas2::DepoisDeSair(QWidget* w) {
    const bool vista = Paginas->currentIndex() == 0;
    QWidget* proximo = nullptr;
    if (w == Cabecalho->desconto_porc)
        Editores.SaiDescontoPorc();
    if (w == Cabecalho->desconto || w == Cabecalho->desconto_porc)
        Editores.ConcluiDesconto();
    else if (w == Cabecalho->comissao || w == Cabecalho->juros || w == Cabecalho->frete)
        proximo = vista ? static_cast<QWidget*>(Vista->dinheiro) : Prazo->ListaParcelas;
    else if (w == Vista->outros)
        proximo = Cabecalho->Confirmar;
    else if (w == Vista->cheque_pre)
        proximo = Vista->DepoisDoCheque();
    // After the focus has settled where the move took it.
    if (proximo)
        QMetaObject::invokeMethod(
            proximo, [proximo] { proximo->setFocus(); }, Qt::QueuedConnection);
}

// Returning true consumes the key. Esc is consumed even while the confirm button is disabled, so
// it never reaches the dialog's own handling. F9 works only when the setting is exactly "N",
// because with discounts per item the header's discount isn't typed here.
bool TFrmInclusaoVendas2::FormKeyDown(QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ui::enterMovesOn(this, k);
    case Qt::Key_Escape:
        if (Cabecalho->Confirmar->isEnabled())
            Cabecalho->Confirmar->click();
        return true;
    case Qt::Key_F9:
        if (venda_.ParametrosVenda.text(QStringLiteral("mostra_desconto_produto")).trimmed() == u"N")
            AlternaDesconto();
        return true;
    case Qt::Key_F8:
        AlternaJuros();
        return true;
    default:
        return false;
    }
}

// Sees the events of the whole application, so it must pass on what isn't the dialog's. Keys aimed
// at another window, such as a message box opened above, go through untouched.
bool TFrmInclusaoVendas2::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut && o == Vista->DescricaoOutros) {
        // Leaving the description returns to its amount, but switching windows or opening a popup
        // isn't leaving: the operator will come back to the same field. The move is queued because
        // the focus is still changing at this moment.
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(
                this, [this] { Vista->outros->setFocus(); }, Qt::QueuedConnection);
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* alvo = qobject_cast<QWidget*>(o);
    if (!alvo || alvo->window() != this)
        return false;
    return ui::guardedOr(this, false, [&] { return FormKeyDown(static_cast<QKeyEvent*>(e)); });
}
