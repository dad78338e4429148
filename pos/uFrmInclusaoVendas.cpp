/*
 * Runs the sale entry window over the station's work tables, which hold the sale while it is
 * typed. Construction builds the panels, takes the station's lock, creates the tables and opens
 * the parameters; the first show then starts or recovers a sale and applies the layout of the
 * business type. Header edits go straight to the header row, and totals are computed from the
 * tables, so the widgets only mirror what is stored. `carregando_` separates the two directions:
 * while it is set, filling the fields writes nothing back. Helper objects, each given this window,
 * do the work on items, customer, payment and imported accounts.
 */
#include "pos/uFrmInclusaoVendas.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompt.h"
#include "platform/users/UserControl.h"
#include "pos/AcoesCabecalhoVenda.h"
#include "pos/AjustesVendaTela.h"
#include "pos/BarraAcoesVenda.h"
#include "pos/ClienteVenda.h"
#include "pos/GradeLoteVendaTela.h"
#include "pos/ItensVenda.h"
#include "pos/LinhasVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/PassoPagamentoVenda.h"
#include "pos/PuxadasVendaTela.h"
#include "pos/ServicosVendaTela.h"
#include "pos/StatusClienteVenda.h"
#include "pos/TeclasVenda.h"
#include "shell/Aparencia.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::pos;

TFrmInclusaoVendas* FrmInclusaoVendas = nullptr;

namespace {
const QString kColunaCodigo = QStringLiteral("GridTmpVendas2_codigo_produto");
// Only a capital "S" counts as yes, so a blank parameter means no. The tests against "N" further
// down work the other way round: there a blank means yes.
bool Sim(const TParametros& p, const char* coluna) {
    return p.text(QLatin1String(coluna)).trimmed() == u"S";
}
} // namespace

// The order matters: `FormCreate` reloads the grid models and sets up the header, so the pages and
// panels must exist before it, and the key handler is made last, when the window it receives is
// complete.
TFrmInclusaoVendas::TFrmInclusaoVendas(TFrmMenu& menu, QWidget* parent)
    : QWidget(parent), menu_(menu), tabelas_(menu.nParametrosEstacao) {
    setObjectName(QStringLiteral("FrmInclusaoVendas"));
    setWindowTitle(QStringLiteral("Inclusão de Vendas"));
    Cabecalho = new TPainelCabecalhoVenda(this);
    Barra = new TBarraAcoesVenda(this);
    pgProdutoseServicos = new QTabWidget(this);
    pgProdutoseServicos->setObjectName(QStringLiteral("pgProdutoseServicos"));
    Produtos = new TPaginaProdutosVenda(Conexao(), tabelas_, pgProdutoseServicos);
    Servicos = new TPaginaServicosVenda(Conexao(), tabelas_, pgProdutoseServicos);
    Lote = new TPaginaLoteVenda(pgProdutoseServicos);
    GradeTamanho = new TPaginaGradeTamanhoVenda(pgProdutoseServicos);
    pgProdutoseServicos->addTab(Produtos, QStringLiteral("[F8] - Produtos"));
    pgProdutoseServicos->addTab(Servicos, QStringLiteral("[F9] - Serviços"));
    pgProdutoseServicos->addTab(Lote, QStringLiteral("[F10] - Lote"));
    pgProdutoseServicos->addTab(GradeTamanho, QStringLiteral("[F11] - Grade"));
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(Cabecalho);
    v->addWidget(Barra);
    v->addWidget(pgProdutoseServicos, 1);
    v->addWidget(StatusBar);
    // Disabled until their parts take them over (the pharmacy's request stays so).
    for (QWidget* w : std::initializer_list<QWidget*>{
             Barra->Incluir, Barra->Excluir, Barra->PuxarCondicional, Barra->PuxarOrcamento, Barra->puxaros,
             Barra->solicitafp, Cabecalho->limite, Cabecalho->BtnConsultaSPC})
        w->setEnabled(false);
    FormCreate();
    teclas_ = new TTeclasVenda(*this);
}

TFrmInclusaoVendas::~TFrmInclusaoVendas() {
    tulvar::ui::markClosing(this);
    // The focus leaving a field while the window goes runs (and writes) nothing more.
    tulvar::ui::markClosing(this);
    // Makes the header's field handlers and `GravaCabecalho` return at once.
    carregando_ = true;
    // The tables keep the unfinished sale; only the station is let go.
    trava_.reset();
    // A newer window may already have put itself in the global pointer; it is cleared only if it
    // still names this one.
    if (FrmInclusaoVendas == this)
        FrmInclusaoVendas = nullptr;
}

db::Connection& TFrmInclusaoVendas::Conexao() const {
    return menu_.Conexao();
}

// A business type that is null counts as retail.
int TFrmInclusaoVendas::TipoNegocio() const {
    return int(menu_.ConfiguracoesSistema.integer(QStringLiteral("tipo")).value_or(kTipoVarejo));
}

// The flags are given by position, so their order must match the fields of `TModoFiscal`.
pos::TModoFiscal TFrmInclusaoVendas::ModoFiscal() const {
    return {bECF, bSAT, bNFCe};
}

// Takes the station, prepares its tables and parameters, then wires the header and creates the
// helpers. A step that reads a parameter must stay below the line that opens it.
void TFrmInclusaoVendas::FormCreate() {
    db::Connection& c = Conexao();
    TabelaTmpVendas1 = tabelas_.nome(TabelaVenda::Vendas1);
    TabelaTmpVendas2 = tabelas_.nome(TabelaVenda::Vendas2);
    TabelaTmpVendas3 = tabelas_.nome(TabelaVenda::Vendas3);
    TabelaTmpVendas4 = tabelas_.nome(TabelaVenda::Vendas4);
    TabelaTmpVendas5 = tabelas_.nome(TabelaVenda::Vendas5);
    TabelaTmpVendas6 = tabelas_.nome(TabelaVenda::Vendas6);
    TabelaTmpGrade = tabelas_.nome(TabelaVenda::Grade);
    TabelaTmpLote = tabelas_.nome(TabelaVenda::Lote);
    TabelaTmpBoleto = tabelas_.nome(TabelaVenda::Boleto);
    // The station first, so that a second program never touches the first one's tables.
    trava_ = std::make_unique<TTravaEstacao>(c, tabelas_.estacao());
    trava_->Adquire();
    // The tables must exist before the two models reload from them.
    CriaTabelasVenda(c, tabelas_);
    Produtos->Modelo()->Recarrega();
    Servicos->Modelo()->Recarrega();

    move(0, 0);
    Cabecalho->lblCaixa->setText(QStringLiteral("CAIXA ") + tabelas_.estacao());
    // The station is kept as text in the table names but compared as a number in the parameter
    // tables, hence the conversion.
    const db::Params estacao = {{QStringLiteral("pEst"), tabelas_.estacao().toInt()}};
    auto abre = [&](TParametros& p, const char* tabela) {
        p.setSQL(QStringLiteral("SELECT * FROM ") + QLatin1String(tabela) +
                     QStringLiteral(" WHERE estacao = :pEst"),
                 estacao);
        p.open(c);
    };
    abre(parametros_spc, "parametros_spc");
    abre(Parametros_Caixa, "parametros_caixa");
    pgProdutoseServicos->setCurrentIndex(0);
    abre(ParametrosBalanca, "parametros_balanca");
    abre(ParametrosVenda, "parametros_venda");
    abre(ParametrosGeraisMovimento, "parametros_gerais_movimento");
    abre(ParametrosProdutos, "parametros_produtos");
    PRODUTO_BALANCA = false;
    // The timers and the picture before the scale: a warning of the scale runs an event loop.
    Tempo = new QTimer(this);
    // Both timers only get their interval here, 10 ms and 3.5 s; neither is started in this
    // method.
    Tempo->setInterval(10);
    Time_Mostra_Image = new QTimer(this);
    Time_Mostra_Image->setInterval(3500);
    ImagemProduto = new QLabel(Produtos);
    ImagemProduto->setObjectName(QStringLiteral("ImagemProduto"));
    ImagemProduto->hide();
    CarregaBalanca();

    // The fiscal mode and the business type together decide which documents are offered, whether
    // the choice is shown and which one starts selected.
    const TSeletorDocumento s = SeletorDocumento(ModoFiscal(), TipoNegocio());
    Cabecalho->OfereceDocumentos(s.itens);
    Cabecalho->npGrupo->setVisible(s.visivel);
    Cabecalho->DefineDocumento(s.inicial);

    // The tax columns and the cost column are hidden only by an explicit "N", whereas the two flag
    // columns below stay hidden until their flag is true.
    const bool impostos = ParametrosVenda.text(QStringLiteral("MOSTRAR_CAMPOS_IMPOSTOS")).trimmed() != u"N";
    for (const char* col : {"GridTmpVendas2_Perfil", "GridTmpVendas2_CFOP", "GridTmpVendas2_NCM"})
        Produtos->MostraColuna(QLatin1String(col), impostos);
    Produtos->MostraColuna(QStringLiteral("GridTmpVendas2_Custo"),
                           ParametrosVenda.text(QStringLiteral("CAMPO_CUSTO")).trimmed() != u"N");
    Produtos->MostraColuna(QStringLiteral("GridTmpVendas2_ml"),
                           ParametrosVenda.flag(QStringLiteral("EXIBIR_ML")).value_or(false));
    Produtos->MostraColuna(
        QStringLiteral("GridTmpVendas2_Historico"),
        ParametrosVenda.flag(QStringLiteral("utilizar_historico_produto")).value_or(false));

    // This parameter set belongs to the menu, so opening it here sets the station's row for other
    // users of the menu's object too.
    menu_.ParametrosBoleto.setSQL(QStringLiteral("SELECT *FROM PARAMETROS_BOLETO WHERE ESTACAO = :wE"),
                                  {{QStringLiteral("wE"), tabelas_.estacao().toInt()}});
    menu_.ParametrosBoleto.open(c);
    Cabecalho->emissao->setEnabled(
        ParametrosVenda.flag(QStringLiteral("permite_alterar_data")).value_or(false));
    LigaCabecalho();
    LigaApoio();
    // The helpers come after the parameters and pages because each receives the whole window. They
    // must exist before the first show, where `FormShow` and `IniciarVenda` use them.
    Itens = new TItensVenda(*this);
    Cliente = new TClienteVendaTela(*this);
    Linhas = new TLinhasVenda(*this);
    StatusCliente = new TStatusClienteVenda(*this);
    Pagamento = new TPassoPagamentoVenda(*this);
    Ajustes = new TAjustesVendaTela(*this);
    GradeLote = new TGradeLoteVendaTela(*this);
    ServicosTela = new TServicosVendaTela(*this);
    AcoesCabecalho = new TAcoesCabecalhoVenda(*this);
    Puxadas = new TPuxadasVendaTela(*this);
    InitializeEditors();
}

void TFrmInclusaoVendas::InitializeEditors() {
    // The product-name cell lets the focus leave after showing its mark (the kit list comes
    // with the item entry); nothing else is set up here yet.
}

void TFrmInclusaoVendas::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mostrado_)
        return;
    // Set before `FormShow` runs: Qt sends a show event each time the window reappears, and one
    // arriving during a prompt, or after a failure, must not start the sale a second time.
    mostrado_ = true;
    ui::guarded([this] { FormShow(); });
}

// Second half of the set-up, run once. `IniciarVenda` comes before the layout calls because it
// reopens the sale parameters that they read.
void TFrmInclusaoVendas::FormShow() {
    AplicaAparenciaPaginas(this, menu_.Aparencia.text(QStringLiteral("SKIN")));
    // The table map comes with the restaurant screens; it is never open until then.
    AtivarAviso = TelaAbertaItem(QStringLiteral("Mesas1")) == nullptr;
    IniciarVenda();
    Cabecalho->codigo_vendedor->setEnabled(true);
    // Comes after `IniciarVenda`, which may itself put the focus on the sale type, so the
    // configured field has the last word.
    FocoInicial();
    // The line total can be typed only when `calcula_qtd` is on; a null flag leaves it read-only.
    Produtos->Modelo()->defineEditavel(QStringLiteral("GridTmpVendas2_valor_total"),
                                       ParametrosVenda.flag(QStringLiteral("calcula_qtd")).value_or(false));
    Produtos->MostraColuna(QStringLiteral("GridTmpVendas2_desconto"),
                           Sim(ParametrosVenda, "mostra_desconto_produto"));
    AplicaLayoutRamo();
    Barra->caixaSubTotal->show();
    AplicaCasasDecimais();
    pgProdutoseServicos->setTabVisible(
        1, ParametrosVenda.text(QStringLiteral("TRABALHAR_COM_SERVICOS")).trimmed() != u"N");
    // Other business types leave the button as the panel created it.
    if (TipoNegocio() == kTipoVarejo)
        Cabecalho->documentoBotao->hide();
    else if (TipoNegocio() == kTipoOtica)
        Cabecalho->documentoBotao->show();
    // A table map or a rooms window handed an account over.
    if (NumeroMesa > 0) {
        // The open window tells what `NumeroMesa` means: a table when the table map is open,
        // otherwise a room when one of the two lodging windows is. With none of them open the
        // number starts no import here.
        if (TelaAbertaItem(QStringLiteral("Mesas1")))
            EfetuarVendaMesa(NumeroMesa);
        else if (TelaAbertaItem(QStringLiteral("ControledeHospedagem1")) ||
                 TelaAbertaItem(QStringLiteral("MapadeReservas1")))
            EfetuarVendaApto(NumeroMesa);
    }
}

void TFrmInclusaoVendas::EfetuarVendaMesa(int numero) {
    Puxadas->EfetuarVendaMesa(numero);
}

void TFrmInclusaoVendas::EfetuarVendaApto(int numero) {
    Puxadas->EfetuarVendaApto(numero);
}

void TFrmInclusaoVendas::CarregaProdutosOSOtica(qint64 documentoosotica) {
    Puxadas->CarregaProdutosOSOtica(documentoosotica);
}

void TFrmInclusaoVendas::FocoInicial() {
    // The `pos::` prefix is needed: inside this method the plain name would find the method
    // itself, which takes no argument. The free function only picks the field from the parameters.
    switch (pos::FocoInicial(ParametrosVenda)) {
    case TFocoInicial::Documento:
        Cabecalho->documento->setFocus();
        break;
    case TFocoInicial::CodigoCliente:
        Cabecalho->codigo_cliente->setFocus();
        break;
    case TFocoInicial::CodigoVendedor:
        Cabecalho->codigo_vendedor->setFocus();
        break;
    case TFocoInicial::GradeProdutos:
        // For the grid, the code cell is opened for editing instead of a field taking the focus.
        Produtos->EditaColuna(kColunaCodigo);
        break;
    case TFocoInicial::CodigoMecanico:
        Cabecalho->codigo_mecanico->setFocus();
        break;
    }
}

// Applies the visibility rules that `LayoutRamo` derives from the business type and the sale
// parameters; this method holds only the mapping from rule to widget.
void TFrmInclusaoVendas::AplicaLayoutRamo() {
    const TLayoutRamo l = LayoutRamo(TipoNegocio(), ParametrosVenda);
    Barra->PuxarCondicional->setVisible(l.puxadas);
    Barra->PuxarOrcamento->setVisible(l.puxadas);
    Barra->puxaros->setVisible(l.puxadas);
    Barra->solicitafp->setVisible(l.farmacia);
    Barra->Dispoe(l.farmacia, l.pagtoNoLugarCO);
    Barra->caixaSubTotalDataSus->setVisible(l.farmacia);
    Cabecalho->linhaMecanico->setVisible(l.mecanico);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Cabecalho->lblPlaca, Cabecalho->PLACA, Cabecalho->lblKm,
                                         Cabecalho->KM, Cabecalho->lblComplemento, Cabecalho->complemento})
        w->setVisible(l.placaKmComplemento);
    // This branch only hides: a layout that allows the credit limit leaves both widgets as they
    // are.
    if (!l.limiteSPC) {
        Cabecalho->limite->hide();
        Cabecalho->BtnConsultaSPC->hide();
    }
    Cabecalho->DisposicaoCpf(l.cpfLargo);
    Cabecalho->Panel5->setVisible(l.farmacia);
    Cabecalho->painelStatus->setVisible(l.farmacia);
    for (const char* col :
         {"GridTmpVendas2_qtd_cpr", "GridTmpVendas2_qtd_prescrita", "GridTmpVendas2_valor_fp",
          "GridTmpVendas2_valor_paciente", "GridTmpVendas2_valor_datasus", "GridTmpVendas2_Autorizacao"})
        Produtos->MostraColuna(QLatin1String(col), l.farmacia);
    // A pharmacy works with a 10-point font and without the tab bar; the pages themselves stay in
    // the tab widget.
    if (l.farmacia) {
        QFont f = pgProdutoseServicos->font();
        f.setPointSize(10);
        pgProdutoseServicos->setFont(f);
        pgProdutoseServicos->tabBar()->hide();
    }
    // The header is resized last, once the rows it has to fit are known to be shown or hidden.
    Cabecalho->adjustSize();
}

void TFrmInclusaoVendas::AplicaCasasDecimais() {
    // An empty result leaves the grid's own decimals and format untouched, for the quantity here
    // and for the price below.
    if (const auto q = CasasQuantidade(menu_.ParametrosNFE.integer(QStringLiteral("CASAS_DECIMAIS_QTD"))))
        Produtos->Modelo()->defineCasas(QStringLiteral("GridTmpVendas2_qtd"), q->casas, q->formato);
    if (const auto p = CasasPreco(menu_.ParametrosNFE.integer(QStringLiteral("CASAS_DECIMAIS")))) {
        Produtos->Modelo()->defineCasas(QStringLiteral("GridTmpVendas2_valor_un"), p->casas, p->formato);
        // The printed invoice follows the price decimals of the grid. The setting lives in the
        // menu's component, so it outlasts this window.
        menu_.Componentes.ACBrNFeDANFeRL1.CasasDecimais.vUnCom = p->casas;
    }
}

// Turns the permission parameters into editable grid columns. It must run after they are reopened,
// or a changed permission would reach the grid one sale late.
void TFrmInclusaoVendas::AplicaParametrosDaVenda() {
    TModeloGradeVenda* p = Produtos->Modelo();
    p->defineEditavel(QStringLiteral("GridTmpVendas2_nome_produto"),
                      Sim(ParametrosVenda, "PERMITIR_ALTERAR_NOME_PRODUTO"));
    // One permission governs both the unit price and the `ml` column.
    const bool preco = Sim(ParametrosVenda, "permite_alterar_preco_un");
    p->defineEditavel(QStringLiteral("GridTmpVendas2_valor_un"), preco);
    p->defineEditavel(QStringLiteral("GridTmpVendas2_ml"), preco);
    Servicos->Modelo()->defineEditavel(QStringLiteral("GridTmpVendas6_servico"),
                                       Sim(ParametrosVenda, "PERMITIR_ALTERAR_NOME_SERVICO"));
    Servicos->Modelo()->defineEditavel(QStringLiteral("GridTmpVendas6_valor"),
                                       Sim(ParametrosVenda, "permitir_alterar_preco_servico"));
    BloqCli = ParametrosVenda.text(QStringLiteral("bloquear_cliente"));
}

// Starts the next sale, or goes on with one found in the tables. The order is lock, parameters,
// tables, grids, totals, header: each step uses what the one before it has left.
void TFrmInclusaoVendas::IniciarVenda() {
    // A connection opened anew since has lost the station's lock: taken again before the tables
    // are touched, refused when another program took the station meanwhile.
    trava_->Adquire();
    InformouTotal = false;
    // Reopened for each sale, so that parameters changed since the last one take effect without
    // closing the window.
    ParametrosGeraisMovimento.reopen();
    ModoArredondar = ParametrosGeraisMovimento.text(QStringLiteral("modo_arredondamento"));
    ParametrosVenda.reopen();
    ParametrosProdutos.reopen();
    AplicaParametrosDaVenda();
    // Carries what the start needs from the window and the menu; questions and warnings go through
    // the two callbacks, so `IniciaVenda` itself needs no window.
    TContextoInicio k;
    k.modo = ModoFiscal();
    k.usuario = menu_.UserControl().NomeUsuarioAtual();
    k.turno = menu_.turno;
    k.AtivarAviso = AtivarAviso;
    const TResultadoInicio r = IniciaVenda(
        Conexao(), tabelas_, ParametrosVenda, k, [this](const QString& p) { return perguntaSim(p); },
        [](const QString& m) { Aviso(m); });
    VENDA_RECUPERADA = r.VENDA_RECUPERADA;
    if (!VENDA_RECUPERADA) {
        Cabecalho->lblCaixa->setText(QStringLiteral("CAIXA ") + tabelas_.estacao());
        ChecaStatusCliente();
    }
    // `IniciaVenda` may have changed the tables, so both grids are read again before anything is
    // shown.
    Produtos->Modelo()->Recarrega();
    Servicos->Modelo()->Recarrega();
    // Totals are written to the header row before the header is read back for display.
    TotalizaVenda();
    MostraCabecalho();
    // A recovered sale keeps its header as it was written.
    if (Cliente && !VENDA_RECUPERADA)
        Cliente->CodigosIniciais();
    // When the start has already included a line, the focus is left where it is.
    if (!r.linhaIncluida)
        Cabecalho->tipoGrupo->setFocus();
}

// Only the outcome is kept here; grids, totals and header are not refreshed, which `IniciarVenda`
// does after its own recovery.
void TFrmInclusaoVendas::RecuperarVenda() {
    VENDA_RECUPERADA = pos::RecuperarVenda(
        Conexao(), tabelas_, AtivarAviso, [this](const QString& p) { return perguntaSim(p); },
        [](const QString& m) { Aviso(m); });
}

// Works on the tables alone: the grids keep their old lines until their models are reloaded.
void TFrmInclusaoVendas::LimparTabelasTemporarias() {
    pos::LimparTabelasTemporarias(Conexao(), tabelas_);
    VENDA_RECUPERADA = false;
}

bool TFrmInclusaoVendas::VERIFICA_LOTE_GRADE(bool usar_validacao) {
    return GradeLote->VERIFICA_LOTE_GRADE(usar_validacao);
}

void TFrmInclusaoVendas::ChecaStatusCliente() {
    // The helper is made near the end of `FormCreate`; a call that comes earlier does nothing.
    if (StatusCliente)
        StatusCliente->ChecaStatusCliente();
}

TTotaisVenda TFrmInclusaoVendas::TotalizaVenda() {
    // The totals come from the tables, not from the grids, so a changed line must be written
    // before this call. With `NumeroMesa` at 1 or more the total also takes in the service charge.
    const TTotaisVenda t = pos::TotalizaVenda(Conexao(), tabelas_, TipoNegocio(), NumeroMesa);
    MostraTotais(t);
    return t;
}

void TFrmInclusaoVendas::MostraTotais(const TTotaisVenda& t) {
    // Rounding is for display only, halves to even, so 10.125 shows as 10.12; `TotalizaVenda`
    // returns the unrounded values to its caller.
    Barra->sub_total->setText(formatDecimal(t.sub_total, 2, Rounding::HalfEven));
    Barra->subtotal_datasus->setText(formatDecimal(t.datasus, 2, Rounding::HalfEven));
}

bool TFrmInclusaoVendas::perguntaSim(const QString& texto) {
    ui::PromptRequest r(ui::PromptIcon::Question, QStringLiteral("Pergunta"), texto,
                        int(ui::PromptButton::Yes) | int(ui::PromptButton::No), ui::PromptButton::Yes);
    // Any answer other than No counts as yes.
    return ui::ask(r, this) != ui::PromptAnswer::No;
}

// Differs from `perguntaSim` only in the button handed over as the default, No instead of Yes; the
// answer is tested in the same way.
bool TFrmInclusaoVendas::perguntaNao(const QString& texto) {
    ui::PromptRequest r(ui::PromptIcon::Question, QStringLiteral("Pergunta"), texto,
                        int(ui::PromptButton::Yes) | int(ui::PromptButton::No), ui::PromptButton::No);
    return ui::ask(r, this) != ui::PromptAnswer::No;
}

void TFrmInclusaoVendas::MostraCabecalho() {
    const auto h = Conexao().exec(QStringLiteral("SELECT * FROM ") + tabelas_.sql(TabelaVenda::Vendas1) +
                                  QStringLiteral(" LIMIT 1"));
    // Without a header row the fields keep what they show.
    if (h.rows() == 0)
        return;
    // Setting a date emits `dateChanged`, whose handler writes to the row. Without the flag a null
    // issue date, shown below as today, would be stored as today just by being displayed.
    carregando_ = true;
    auto texto = [&](const char* coluna) {
        // A column the result lacks gives an empty field.
        return h.column(QLatin1String(coluna)) >= 0 ? h.text(0, QLatin1String(coluna)) : QString();
    };
    TPainelCabecalhoVenda* c = Cabecalho;
    c->DefineDocumento(texto("np"));
    c->DefineTipoVenda(texto("tipo"));
    c->estacao->setText(texto("estacao"));
    c->turno->setText(texto("turno"));
    c->documento->setText(texto("documento"));
    c->emissao->setDate(h.date(0, QStringLiteral("emissao")).value_or(Clock::today()));
    c->codigo_vendedor->setText(texto("codigo_vendedor"));
    c->nome_vendedor->setText(texto("nome_vendedor"));
    c->codigo_cliente->setText(texto("codigo_cliente"));
    c->nome_cliente->setText(texto("nome_cliente"));
    c->vr_cpf_cnpj->setText(texto("cpf_cnpj_cliente"));
    c->PLACA->setText(texto("placa"));
    c->KM->setText(texto("km"));
    c->complemento->setText(texto("complemento"));
    c->codigo_mecanico->setText(texto("codigo_mecanico"));
    c->Nome_Mecanico->setText(texto("nome_mecanico"));
    c->codigo_medico->setText(texto("codigo_medico"));
    c->nome_medico->setText(texto("nome_medico"));
    c->crm_medico->setText(texto("crm_medico"));
    c->uf_medico->setText(texto("uf_medico"));
    // A null prescription date is shown as the earliest date, which `LigaCabecalho` turns back
    // into NULL when it is chosen.
    c->data_prescricao->setDate(
        h.date(0, QStringLiteral("data_prescricao")).value_or(c->data_prescricao->minimumDate()));
    carregando_ = false;
}

// Writes a single column of the header row. The value is bound, while the column name has to be
// part of the SQL text and goes through `db::identifier`. No WHERE is needed, since the work table
// holds one header.
void TFrmInclusaoVendas::GravaCabecalho(const QString& coluna, const QVariant& valor) {
    if (carregando_)
        return;
    Conexao().exec(QStringLiteral("UPDATE ") + tabelas_.sql(TabelaVenda::Vendas1) + QStringLiteral(" SET ") +
                       db::identifier(coluna) + QStringLiteral(" = :pVal"),
                   {{QStringLiteral("pVal"), valor}});
}

void TFrmInclusaoVendas::LigaCabecalho() {
    // Every edit of the header is written to its row at once, as the grids do with the lines.
    auto texto = [this](QLineEdit* e, const char* coluna, bool inteiro) {
        // `editingFinished` comes on Enter or when the field loses the focus, so a text is written
        // once per edit and not per keystroke.
        ui::connectGuarded(e, &QLineEdit::editingFinished, this, [this, e, coluna, inteiro] {
            if (carregando_)
                return;
            // Blanks around the text are dropped and an empty field is stored as NULL. In a
            // numeric field "0012" is written as 12, while "12a" raises a failure and leaves the
            // row unchanged.
            const QString t = e->text().trimmed();
            if (inteiro && !t.isEmpty()) {
                bool ok = false;
                const qint64 n = t.toLongLong(&ok);
                if (!ok)
                    throw Failure(QStringLiteral("Código inválido: ") + t);
                GravaCabecalho(QLatin1String(coluna), n);
            } else {
                GravaCabecalho(QLatin1String(coluna), t.isEmpty() ? QVariant() : QVariant(t));
            }
        });
    };
    TPainelCabecalhoVenda* c = Cabecalho;
    // The last argument marks the columns that take a whole number: the document, the doctor's
    // code and the CRM.
    texto(c->documento, "documento", true);
    texto(c->nome_cliente, "nome_cliente", false);
    texto(c->vr_cpf_cnpj, "cpf_cnpj_cliente", false);
    texto(c->PLACA, "placa", false);
    texto(c->KM, "km", false);
    texto(c->complemento, "complemento", false);
    texto(c->codigo_medico, "codigo_medico", true);
    texto(c->nome_medico, "nome_medico", false);
    texto(c->crm_medico, "crm_medico", true);
    texto(c->uf_medico, "uf_medico", false);
    ui::connectGuarded(c->data_prescricao, &QDateEdit::dateChanged, this, [this, c](const QDate& d) {
        // The earliest date stands for none.
        GravaCabecalho(QStringLiteral("data_prescricao"),
                       d == c->data_prescricao->minimumDate() ? QVariant() : QVariant(d));
    });
    // `idClicked` comes from the user's clicks and not from a button checked by code, so showing a
    // stored sale does not trigger this write or the next one.
    ui::connectGuarded(c->np, &QButtonGroup::idClicked, this, [this](int id) {
        GravaCabecalho(QStringLiteral("np"), TPainelCabecalhoVenda::LetraDocumento(id));
    });
    ui::connectGuarded(c->tipo, &QButtonGroup::idClicked, this, [this](int id) {
        // Id 1 is stored as "P" and every other id as "V".
        GravaCabecalho(QStringLiteral("tipo"), id == 1 ? QStringLiteral("P") : QStringLiteral("V"));
    });
    // Also emitted when code sets the date; `GravaCabecalho` drops the write while the header is
    // being loaded.
    ui::connectGuarded(c->emissao, &QDateEdit::dateChanged, this,
                       [this](const QDate& d) { GravaCabecalho(QStringLiteral("emissao"), d); });
}
