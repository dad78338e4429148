/*
 * Lets the user gather open installments in a list and turns that list into boletos, either one
 * for the whole list or one for each row. The filter fields become a TFiltroListaBoletos, whose
 * query fills Receber; a double click copies a row from there to ListaBoletos, and another in that
 * list removes it. After every such change aplicaEscolhidas passes the chosen numbers to
 * ReceberFiltrado and renews the totals. Incluir_boletosClick asks for the settings, creates the
 * boletos, offers to print them and reloads with ultimoFiltro_, the last filter applied. On
 * closing, the callback given to AoFechar runs once.
 */
#include "payables/uFrmCriaListaBoletos.h"

#include "parties/CampoCodigoNome.h"
#include "payables/ModelosListaBoletos.h"
#include "payables/uFrmConfiguracaoBoleto.h"
#include "platform/boleto/Impressao.h"
#include "platform/boleto/PastasEstacao.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/FiltroGrade.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::payables;

// The open window, or null; the destructor resets it and AbreCriaListaBoletos passes it to
// MostraTela.
TFrmCriaListaBoletos* FrmCriaListaBoletos = nullptr;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

const QString kDica = S("Tecle [F6] Para Pesquisar");
// How close to the main panel's top edge the mouse brings the filters back.
constexpr int kBordaFiltros = 4;

// `id` is what the group's checkedId() returns. For the `selecionar` group, filtro() casts it back
// to TSelecaoReceitas, so there the ids must be that enum's values.
QRadioButton* Opcao(QWidget* pai, QButtonGroup* grupo, const char* texto, const char* nome, int id) {
    auto* b = new QRadioButton(S(texto), pai);
    b->setObjectName(QLatin1String(nome));
    grupo->addButton(b, id);
    return b;
}

QLabel* Rodape(QWidget* pai, const char* nome) {
    auto* l = new QLabel(pai);
    l->setObjectName(QLatin1String(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(S("font-weight: bold;"));
    return l;
}

// "R$ ,0.00;-R$ ,0.00"
QString Reais(const Decimal& v) {
    // The sign is taken off before formatting so that it can stand in front of the currency: minus
    // five becomes "-R$ " and then the digits. A tie goes to the even digit, so 2.345 is rounded
    // to 2.34.
    const QString t = formatDecimal(v.isNegative() ? -v : v, 2, Rounding::HalfEven);
    return (v.isNegative() ? S("-R$ ") : S("R$ ")) + t;
}

// `linha` is a row of Receber itself, not of the table on screen. Fields are found by name, so the
// order of the columns does not matter. A missing value becomes 0, an empty text or an invalid
// QDate instead of an error.
TLinhaListaBoleto LinhaDoModelo(const ui::ResultModel& m, int linha) {
    auto campo = [&](const char* nome) { return m.fieldIndex(QLatin1String(nome)); };
    TLinhaListaBoleto l;
    l.lancamento = m.integer(linha, campo("lancamento")).value_or(0);
    l.codigoCliente = m.integer(linha, campo("codigo_cliente")).value_or(0);
    l.nomeCliente = m.text(linha, campo("nome_cliente"));
    l.emissao = m.date(linha, campo("emissao")).value_or(QDate());
    l.abc = m.text(linha, campo("abc"));
    l.vencimento = m.date(linha, campo("vencimento")).value_or(QDate());
    l.documento = m.integer(linha, campo("documento")).value_or(0);
    l.valor = m.decimal(linha, campo("valor")).value_or(Decimal());
    return l;
}

} // namespace

// The order of the steps counts: montaRodape adds its row to the Panel1 that montaListas makes,
// and liga connects widgets from all three builders.
TFrmCriaListaBoletos::TFrmCriaListaBoletos(QWidget* parent, db::Connection* conexao,
                                           TAmbienteListaBoletos ambiente)
    : TJanelaCatalogo(S("Criar Boletos"), parent, conexao), ambiente_(std::move(ambiente)) {
    setObjectName(S("FrmCriaListaBoletos"));
    auto* v = new QVBoxLayout(this);
    montaFiltros();
    montaListas();
    montaRodape();
    v->addWidget(Filtros);
    v->addWidget(Panel1, 1);
    v->addWidget(StatusBar1);
    liga();
    instalaTeclas();
    // Without tracking, Qt reports mouse moves only while a button is held, and the filters could
    // not appear or hide as the pointer passes. The loop reaches only children that exist by now,
    // so a widget added to Panel1 later needs tracking set separately.
    for (QWidget* w : Panel1->findChildren<QWidget*>())
        w->setMouseTracking(true);
    Panel1->setMouseTracking(true);
    setMouseTracking(true);
    setMinimumSize(900, 600);
    // The two lists want the room of the client area.
    setWindowState(Qt::WindowMaximized);
}

TFrmCriaListaBoletos::~TFrmCriaListaBoletos() {
    ui::markClosing(this);
    if (FrmCriaListaBoletos == this)
        FrmCriaListaBoletos = nullptr;
}

// The starting choices are "Todas" for the dates, "Vencimento" for the kind of date and fixed
// revenues off.
void TFrmCriaListaBoletos::montaFiltros() {
    Filtros = new QGroupBox(S("Filtros"), this);
    Filtros->setObjectName(S("Filtros"));
    auto* g = new QGridLayout(Filtros);
    codigo = new TCampoCodigoNome(S("codigo"), S("nome"), Filtros);
    codigo->setConexao(&conexao());
    codigo->setTabela(S("clientes"), S("Pesquisa De Clientes"));
    codigo->setPesquisaAvancada(S("codigo, nome, fantasia"), {S("Código"), S("Nome"), S("Fantásia")});
    g->addWidget(new QLabel(S("Código"), Filtros), 0, 0);
    g->addWidget(codigo, 0, 1, 1, 3);

    auto* caixaDatas = new QGroupBox(Filtros);
    auto* hd = new QHBoxLayout(caixaDatas);
    auto* datas = new QButtonGroup(caixaDatas);
    vencidas = Opcao(caixaDatas, datas, "Vencidas até hoje", "vencidas", int(TDatasReceber::Vencidas));
    todas = Opcao(caixaDatas, datas, "Todas", "todas", int(TDatasReceber::Todas));
    periodo = Opcao(caixaDatas, datas, "Período", "periodo", int(TDatasReceber::Periodo));
    todas->setChecked(true);
    de = CampoData(caixaDatas, S("de"));
    ate = CampoData(caixaDatas, S("ate"));
    hd->addWidget(vencidas);
    hd->addWidget(todas);
    hd->addWidget(periodo);
    hd->addWidget(new QLabel(S("De"), caixaDatas));
    hd->addWidget(de);
    hd->addWidget(new QLabel(S("Até"), caixaDatas));
    hd->addWidget(ate);
    auto* caixaTipo = new QWidget(caixaDatas);
    auto* ht = new QHBoxLayout(caixaTipo);
    ht->setContentsMargins(0, 0, 0, 0);
    // A group of its own, so that choosing "Emissão" or "Vencimento" does not clear "Período".
    auto* tipo = new QButtonGroup(caixaTipo);
    Emissao = Opcao(caixaTipo, tipo, "Emissão", "Emissao", 1);
    Vencimento = Opcao(caixaTipo, tipo, "Vencimento", "Vencimento", 0);
    Vencimento->setChecked(true);
    ht->addWidget(Emissao);
    ht->addWidget(Vencimento);
    hd->addWidget(caixaTipo);
    hd->addStretch(1);
    g->addWidget(caixaDatas, 1, 0, 1, 4);

    check_rf = new QCheckBox(S("Receitas Fixas"), Filtros);
    check_rf->setObjectName(S("check_rf"));
    g->addWidget(check_rf, 2, 0);
    grupoReceitas = new QGroupBox(Filtros);
    grupoReceitas->setObjectName(S("grupoReceitas"));
    auto* hr = new QHBoxLayout(grupoReceitas);
    hr->addWidget(new QLabel(S("Código"), grupoReceitas));
    departamento = new TCampoCodigoNome(S("codigo_departamento"), S("nome_departamento"), grupoReceitas);
    departamento->setConexao(&conexao());
    departamento->setTabela(S("departamentos"), S("Pesquisa De Departamentos"));
    departamento->setColunaNome(S("nome"), {S("Código"), S("Nome")});
    hr->addWidget(departamento, 1);
    auto* caixaSelecao = new QGroupBox(S("Selecionar.."), grupoReceitas);
    caixaSelecao->setObjectName(S("selecionar"));
    auto* hs = new QHBoxLayout(caixaSelecao);
    selecionar = new QButtonGroup(caixaSelecao);
    hs->addWidget(Opcao(caixaSelecao, selecionar, "Todas", "selecionarTodas", int(TSelecaoReceitas::Todas)));
    hs->addWidget(
        Opcao(caixaSelecao, selecionar, "Ativas", "selecionarAtivas", int(TSelecaoReceitas::Ativas)));
    hs->addWidget(Opcao(caixaSelecao, selecionar, "Desativas", "selecionarDesativas",
                        int(TSelecaoReceitas::Desativas)));
    // One button has to be checked from the start: with none, checkedId() is -1 and filtro() would
    // cast that to the enum.
    selecionar->button(int(TSelecaoReceitas::Todas))->setChecked(true);
    hr->addWidget(caixaSelecao);
    // Matches check_rf, which starts clear. Its toggled signal comes only with a change, so the
    // first state is set by hand.
    grupoReceitas->setEnabled(false);
    g->addWidget(grupoReceitas, 2, 1, 1, 2);
    filtrar = new QPushButton(S("&Filtrar"), Filtros);
    filtrar->setObjectName(S("filtrar"));
    g->addWidget(filtrar, 2, 3);
    g->setColumnStretch(1, 1);
}

void TFrmCriaListaBoletos::montaListas() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(S("Panel1"));
    auto* v = new QVBoxLayout(Panel1);
    v->setContentsMargins(0, 0, 0, 0);

    auto* caixaReceber = new QGroupBox(S("Contas à Receber"), Panel1);
    auto* vr = new QVBoxLayout(caixaReceber);
    cxGridDBTableView1 = GradeSomenteLeitura(caixaReceber, S("cxGridDBTableView1"));
    Receber = new ui::ResultModel(cxGridDBTableView1);
    Receber->setColumns({{S("lancamento"), S("Nº Lançamento")},
                         {S("codigo_cliente"), S("Cod. Cliente")},
                         {S("nome_cliente"), S("Cliente")},
                         {S("emissao"), S("Emissão")},
                         {S("abc"), S("Nº Parc.")},
                         {S("vencimento"), S("Vencimento")},
                         {S("documento"), S("Documento")},
                         {S("valor"), S("Valor")},
                         {S("historico"), S("Histórico")}});
    cxGridDBTableView1->setWordWrap(false);
    // The table shows this filter, not Receber. A row number from the table must therefore go
    // through linhaReceber before it is used on Receber.
    ReceberFiltrado = new TFiltroEscolhidas(Receber, cxGridDBTableView1);
    cxGridDBTableView1->setModel(ReceberFiltrado);
    rodapeReceber = Rodape(caixaReceber, "rodapeReceber");
    vr->addWidget(cxGridDBTableView1);
    vr->addWidget(rodapeReceber);
    v->addWidget(caixaReceber, 3);

    auto* caixaLista = new QGroupBox(S("Lista de boletos que seram gerados"), Panel1);
    auto* vl = new QVBoxLayout(caixaLista);
    cxGridDBTableView2 = GradeSomenteLeitura(caixaLista, S("cxGridDBTableView2"));
    cxGridDBTableView2->setWordWrap(false);
    ListaBoletos = new TModeloListaBoletos(cxGridDBTableView2);
    cxGridDBTableView2->setModel(ListaBoletos);
    rodapeLista = Rodape(caixaLista, "rodapeLista");
    vl->addWidget(cxGridDBTableView2);
    vl->addWidget(rodapeLista);
    v->addWidget(caixaLista, 2);
}

void TFrmCriaListaBoletos::montaRodape() {
    auto* linha = new QHBoxLayout;
    auto* caixaModo = new QGroupBox(Panel1);
    auto* vm = new QVBoxLayout(caixaModo);
    auto* modo = new QButtonGroup(caixaModo);
    respectivos =
        Opcao(caixaModo, modo, "Gerar boletos com os seus respectivos vencimentos.", "respectivos", 0);
    Gerar_um_boleto = Opcao(caixaModo, modo, "Gerar apenas um boleto.", "Gerar_um_boleto", 1);
    // Checked before liga connects the signal, so Gerar_um_boletoClick does not run here. The due
    // date box is enabled by default, which already suits this choice.
    Gerar_um_boleto->setChecked(true);
    vm->addWidget(respectivos);
    vm->addWidget(Gerar_um_boleto);
    linha->addWidget(caixaModo);
    caixaVencimento = new QGroupBox(S("Vencimento"), Panel1);
    caixaVencimento->setObjectName(S("caixaVencimento"));
    data_vencimento = CampoData(caixaVencimento, S("data_vencimento"));
    (new QHBoxLayout(caixaVencimento))->addWidget(data_vencimento);
    linha->addWidget(caixaVencimento);
    linha->addStretch(1);
    Incluir_boletos = new QPushButton(S("&Criar Boleto"), Panel1);
    Incluir_boletos->setObjectName(S("Incluir_boletos"));
    Cancelar = new QPushButton(S("C&ancelar"), Panel1);
    Cancelar->setObjectName(S("Cancelar"));
    linha->addWidget(Incluir_boletos);
    linha->addWidget(Cancelar);
    // The cast relies on montaListas having given Panel1 a QVBoxLayout; another kind of layout
    // there would make it invalid.
    static_cast<QVBoxLayout*>(Panel1->layout())->addLayout(linha);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(S("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The first panel holds the fixed hint and takes twice the stretch of the others. The second
    // shows the search key while the client code has the focus, the third the number of boletos.
    for (int i = 0; i < 3; ++i) {
        Painel[i] = new QLabel(StatusBar1);
        Painel[i]->setObjectName(S("Painel") + QString::number(i + 1));
        StatusBar1->addWidget(Painel[i], i == 0 ? 2 : 1);
    }
    Painel[0]->setText(S("Arraste o cursor do mouse até  o topo para exibir os filtros."));
}

void TFrmCriaListaBoletos::liga() {
    ui::connectGuarded(filtrar, &QPushButton::clicked, this, [this] { filtrarClick(); });
    ui::connectGuarded(cxGridDBTableView1, &QTableView::doubleClicked, this,
                       [this](const QModelIndex& i) { cxGridDBTableView1CellDblClick(i.row()); });
    ui::connectGuarded(cxGridDBTableView2, &QTableView::doubleClicked, this,
                       [this](const QModelIndex& i) { cxGridDBTableView2CellDblClick(i.row()); });
    // One connection serves both choices: the buttons exclude each other, so picking `respectivos`
    // toggles this one off.
    ui::connectGuarded(Gerar_um_boleto, &QRadioButton::toggled, this, [this] { Gerar_um_boletoClick(); });
    ui::connectGuarded(Incluir_boletos, &QPushButton::clicked, this, [this] { Incluir_boletosClick(); });
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
    ui::connectGuarded(check_rf, &QCheckBox::toggled, this,
                       [this](bool on) { grupoReceitas->setEnabled(on); });
    ui::connectGuarded(periodo, &QRadioButton::toggled, this, [this](bool on) {
        for (QWidget* w : {static_cast<QWidget*>(de), static_cast<QWidget*>(ate),
                           static_cast<QWidget*>(Emissao), static_cast<QWidget*>(Vencimento)})
            w->setEnabled(on);
    });
    // "Período" starts unchecked and sends no signal for that, so its fields are disabled here
    // once.
    for (QWidget* w : {static_cast<QWidget*>(de), static_cast<QWidget*>(ate), static_cast<QWidget*>(Emissao),
                       static_cast<QWidget*>(Vencimento)})
        w->setEnabled(false);
    ui::connectGuarded(codigo, &TCampoCodigoNome::pesquisado, this, [this] { filtrar->setFocus(); });
    ui::connectGuarded(departamento, &TCampoCodigoNome::pesquisado, this, [this] { filtrar->setFocus(); });
}

// Only one callback is kept; a second call replaces the first.
void TFrmCriaListaBoletos::AoFechar(QObject* contexto, std::function<void()> recarrega) {
    contextoFechar_ = contexto;
    aoFechar_ = std::move(recarrega);
}

void TFrmCriaListaBoletos::showEvent(QShowEvent* e) {
    TJanelaCatalogo::showEvent(e);
    if (mostrada_)
        return;
    // A window gets a show event again whenever it is shown after being hidden, and FormShow would
    // then empty the list being built. The flag is set before the call, so a failure in FormShow
    // does not make it run again either.
    mostrada_ = true;
    ui::guarded([this] { FormShow(); });
}

void TFrmCriaListaBoletos::FormShow() {
    // An untouched filter, not one read from the fields. It is kept as the last one applied, so a
    // reload before any filtering repeats this first query.
    ultimoFiltro_ = {};
    Receber->setResult(ReceberSemBoleto(conexao(), ultimoFiltro_));
    ListaBoletos->limpa();
    aplicaEscolhidas();
    // From now on the first mouse move below the top edge hides the filters.
    esconderFiltros_ = true;
    codigo->codigo->setFocus();
}

// Takes the fields as they stand, without checking them; FiltraRegistros has ConfereFiltro do
// that. The dates are read whatever the choice of period, and `datas` tells which choice was made.
TFiltroListaBoletos TFrmCriaListaBoletos::filtro() const {
    TFiltroListaBoletos f;
    f.cliente = codigo->Codigo();
    f.datas = periodo->isChecked()    ? TDatasReceber::Periodo
              : vencidas->isChecked() ? TDatasReceber::Vencidas
                                      : TDatasReceber::Todas;
    f.de = DataDoCampo(de);
    f.ate = DataDoCampo(ate);
    f.porEmissao = Emissao->isChecked();
    f.receitasFixas = check_rf->isChecked();
    f.departamento = departamento->Codigo();
    f.selecao = TSelecaoReceitas(selecionar->checkedId());
    return f;
}

void TFrmCriaListaBoletos::focaCampo(TCampoFiltro campo) {
    // The field to be corrected lies inside Filtros, which may be hidden at this moment.
    mostraFiltros(true);
    switch (campo) {
    case TCampoFiltro::De:
        de->setFocus();
        break;
    case TCampoFiltro::Ate:
        ate->setFocus();
        break;
    case TCampoFiltro::Departamento:
        departamento->codigo->setFocus();
        break;
    }
}

void TFrmCriaListaBoletos::filtrarClick() {
    FiltraRegistros();
}

// A refused filter changes nothing but the focus: the list on screen and ultimoFiltro_ stay as
// they were.
void TFrmCriaListaBoletos::FiltraRegistros() {
    const TFiltroListaBoletos f = filtro();
    if (const auto recusa = ConfereFiltro(f)) {
        Alerta(recusa->mensagem);
        focaCampo(recusa->campo);
        return;
    }
    Receber->setResult(ReceberSemBoleto(conexao(), f));
    // Stored only once the query has succeeded. The reload after creating boletos then repeats the
    // filter behind the list shown, not what has since been typed in the fields.
    ultimoFiltro_ = f;
    aplicaEscolhidas();
    esconderFiltros_ = true;
}

// `linha` counts the rows on screen; an invalid index arrives as -1 and is dropped.
void TFrmCriaListaBoletos::cxGridDBTableView1CellDblClick(int linha) {
    if (linha < 0 || linha >= ReceberFiltrado->rowCount())
        return;
    // The row is copied, so the chosen installment keeps its values when a new filter replaces the
    // contents of Receber.
    ListaBoletos->inclui(LinhaDoModelo(*Receber, ReceberFiltrado->linhaReceber(linha)));
    ListaBoletosAfterPost();
}

void TFrmCriaListaBoletos::cxGridDBTableView2CellDblClick(int linha) {
    if (linha < 0 || linha >= ListaBoletos->rowCount())
        return;
    if (!Pergunta(S("Deseja remover o registro da lista de boletos ?")))
        return;
    ListaBoletos->exclui(linha);
    // Receber is not queried again; passing on the shorter list of chosen numbers is enough.
    aplicaEscolhidas();
}

void TFrmCriaListaBoletos::ListaBoletosAfterPost() {
    aplicaEscolhidas();
}

// To be called after any change to Receber or ListaBoletos. The filter gets the full set of chosen
// numbers first, because the footer then takes its sum from it.
void TFrmCriaListaBoletos::aplicaEscolhidas() {
    ReceberFiltrado->defineEscolhidas(ListaBoletos->lancamentos());
    atualizaRodapes();
}

void TFrmCriaListaBoletos::atualizaRodapes() {
    rodapeReceber->setText(Reais(ReceberFiltrado->soma()));
    rodapeLista->setText(formatDecimal(ListaBoletos->soma(), 2, Rounding::HalfEven));
    // With five rows in the list this shows 1 for a single boleto and 5 when each row keeps its
    // own due date.
    const int n = Gerar_um_boleto->isChecked() ? 1 : ListaBoletos->rowCount();
    Painel[2]->setText(S("Total de boletos que serão gerados : ") + QString::number(n));
}

// The due date field counts only for the single boleto; otherwise its box is disabled.
void TFrmCriaListaBoletos::Gerar_um_boletoClick() {
    caixaVencimento->setEnabled(Gerar_um_boleto->isChecked());
    atualizaRodapes();
}

// All checks and questions come before CriaBoletosLista, so each early return leaves the list as
// it was and creates nothing.
void TFrmCriaListaBoletos::Incluir_boletosClick() {
    // A reference to the model's own rows, not a copy. It is copied into the request before
    // limpa() empties the model.
    const std::vector<TLinhaListaBoleto>& lista = ListaBoletos->linhas();
    if (lista.empty()) {
        Alerta(S("Lista de boletos á serem gerados está vazia, impossível continuar!"));
        return;
    }
    TPedidoBoletos p;
    p.agrupado = Gerar_um_boleto->isChecked();
    p.emissao = Clock::today();
    // Only the single boleto needs a date from the screen, so in the other mode the field is not
    // read and may stay empty.
    if (p.agrupado) {
        const auto d = DataDoCampo(data_vencimento);
        if (!d) {
            Alerta(S("Vencimento não foi informado!"));
            data_vencimento->setFocus();
            return;
        }
        p.vencimento = *d;
        // The single boleto goes out in the name of the first row's client, which the question
        // tells the user. With client 12 in the first row and client 30 further down, it names 12.
        const TLinhaListaBoleto& primeira = lista.front();
        if (ListaDeVariosClientes(lista) &&
            !Pergunta(S("As informações que saíram no boleto será do cliente: ") +
                      QString::number(primeira.codigoCliente) + S(" - ") + primeira.nomeCliente +
                      S("\nExite outro cliente na lista, deseja continuar assim mesmo ?")))
            return;
    }
    // The settings are asked with nothing locked: every other station goes on issuing meanwhile.
    TOrigemMemoria origem;
    // `origem` starts empty, so the dialog opens with the station's settings. Both a confirmation
    // and a stored value are needed to go on.
    if (!ConfiguraBoleto(conexao(), ambiente_.estacao, origem, this) || !origem.valor)
        return;
    p.lista = lista;
    p.configuracao = *origem.valor;
    p.empresa = ambiente_.empresa;
    const auto parametros = conexao().exec(S("SELECT path_bancos FROM parametros_boleto WHERE estacao = :wE"),
                                           {{S("wE"), ambiente_.estacao}});
    // A station without a row in parametros_boleto passes on an empty path.
    p.pastaLogos = boleto::PreparaPastasBoleto(conexao(), ambiente_.estacao,
                                               parametros.isEmpty() ? QString() : parametros.text(0, 0),
                                               ambiente_.pastaPrograma);
    // If this throws, nothing below runs and the list stays on screen. The same `componente` is
    // handed to the printing step afterwards.
    CriaBoletosLista(conexao(), p, *ambiente_.componente, Clock::now());
    // Answering no skips only the printing; the boletos have already been created.
    if (Pergunta(S("Deseja imprimir o(s) Boleto(s) ?")))
        ambiente_.imprime(*ambiente_.componente, this);
    // Emptied before aplicaEscolhidas, so that no earlier choice is still applied to the reloaded
    // rows.
    ListaBoletos->limpa();
    Receber->setResult(ReceberSemBoleto(conexao(), ultimoFiltro_));
    aplicaEscolhidas();
    if (!Pergunta(S("Boleto(s) gerado(s) com sucesso!\nDeseja incluir outro(s) boleto(s) ?")))
        CancelarClick();
}

void TFrmCriaListaBoletos::CancelarClick() {
    close();
}

void TFrmCriaListaBoletos::closeEvent(QCloseEvent* e) {
    TJanelaCatalogo::closeEvent(e);
    // A refused close leaves the callback in place for the next attempt.
    if (!e->isAccepted())
        return;
    // Taken out of the member before it is called, so a second close event finds it empty and the
    // caller reloads only once.
    auto recarrega = std::exchange(aoFechar_, {});
    if (recarrega && contextoFechar_)
        ui::guarded(contextoFechar_, recarrega);
}

void TFrmCriaListaBoletos::mostraFiltros(bool mostrar) {
    if (Filtros->isVisible() != mostrar)
        Filtros->setVisible(mostrar);
}

void TFrmCriaListaBoletos::movimentoRato(QWidget* w, const QPoint& onde) {
    // Moves over the filters themselves are left out, so using them never hides them. The test
    // also ensures that `w` is this window or lies within it, which mapTo requires.
    if (w != this && !Panel1->isAncestorOf(w) && w != Panel1)
        return;
    // The height is measured from the top of Panel1, wherever the visible filters have pushed it.
    // With Panel1 at 9 and the pointer at 12 the result is 3, within the limit of 4, and the
    // filters appear; above the panel it is negative.
    const int y = w->mapTo(this, onde).y() - Panel1->y();
    if (!Filtros->isVisible() && y <= kBordaFiltros) {
        // Shown from the top edge, it stays until filters are applied.
        mostraFiltros(true);
        esconderFiltros_ = false;
    } else if (Filtros->isVisible() && esconderFiltros_ && y > kBordaFiltros) {
        mostraFiltros(false);
    }
}

// Covers moves over the window's own surface, such as its margins; those over child widgets come
// through eventFilter.
void TFrmCriaListaBoletos::mouseMoveEvent(QMouseEvent* e) {
    ui::guarded(this, [&] { movimentoRato(this, e->position().toPoint()); });
    TJanelaCatalogo::mouseMoveEvent(e);
}

bool TFrmCriaListaBoletos::eventFilter(QObject* o, QEvent* e) {
    // The lambda only watches: it returns false on every path, so the base class still decides
    // what happens to the event.
    const bool tratado = ui::guardedOr(this, false, [&]() -> bool {
        if (e->type() == QEvent::MouseMove) {
            // A filter can be handed objects that are not widgets, and these are passed over.
            if (auto* w = qobject_cast<QWidget*>(o))
                movimentoRato(w, static_cast<QMouseEvent*>(e)->position().toPoint());
        } else if (o == codigo->codigo && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
            Painel[1]->setText(e->type() == QEvent::FocusIn ? kDica : QString());
        }
        return false;
    });
    return tratado || TJanelaCatalogo::eventFilter(o, e);
}

TFrmCriaListaBoletos* AbreCriaListaBoletos(TFrmMenu& menu, QObject* contexto,
                                           std::function<void()> recarrega) {
    auto* f = MostraTela<TFrmCriaListaBoletos>(menu, FrmCriaListaBoletos, [](TFrmMenu& m) {
        TAmbienteListaBoletos a;
        a.estacao = NumeroEstacao(m.nParametrosEstacao);
        a.pastaPrograma = m.PastaExecutavel();
        const TParametros& nfe = m.ParametrosNFE;
        // The values are matched by position, so their order must follow that of the fields of
        // `empresa`.
        a.empresa = {nfe.text(S("EMITENTE_BAIRRO")), nfe.text(S("EMITENTE_COMPLEMENTO")),
                     nfe.text(S("EMITENTE_LOGRADOURO")), nfe.text(S("EMITENTE_TELEFONE")),
                     nfe.text(S("EMITENTE_CEP"))};
        a.componente = &boleto::ComponentePrincipal();
        a.imprime = [](const boleto::Componente& c, QWidget* pai) { boleto::ImprimeBoletos(c, pai); };
        return new TFrmCriaListaBoletos(nullptr, &m.Conexao(), std::move(a));
    });
    // Done outside the factory, so a window that was already open also gets the new caller's
    // callback in place of the old one.
    if (f)
        f->AoFechar(contexto, std::move(recarrega));
    return f;
}
