/*
 * Runs the customer report window: the chosen type decides which inputs are enabled, which queries
 * run and which page report gets the rows. The constructor builds the widgets and applies the
 * state of the first type; later changes go through tipoPropertiesEditValueChanged. Confirmar
 * leads through confirmarClick and executa to a method that checks its input, runs its query,
 * stops with a message if the first result is empty, and otherwise prints a listing or hands a
 * report to Executa. Button ids, the order of kTipos and the case numbers in the switches are one
 * shared numbering.
 */
#include "parties/uFrmRelatorioClientes.h"

#include "parties/AtualizaContas.h"
#include "parties/CampoCodigoNome.h"
#include "parties/ConsultasRelatorioClientes.h"
#include "parties/ExportaClientesVendedor.h"
#include "parties/JanelaRelatorio.h"
#include "parties/ListagemMatricial.h"
#include "parties/ListagensClientes.h"
#include "parties/RelatoriosClientes.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/report/Render.h"
#include "platform/sheet/Show.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompt.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_validacao.h"
#include "shell/uFrmMenu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::parties;

TFrmRelatorioClientes* FrmRelatorioClientes = nullptr;

namespace {
// The position in this list is the type number: opcoes makes it the button id, so "Carta de
// Cobrança" at index 6 reaches case 6 in executa. Inserting or moving an entry shifts the cases in
// tipoPropertiesEditValueChanged, executa and listas.
const QStringList kTipos{QStringLiteral("Simples"),
                         QStringLiteral("Simples com endereço"),
                         QStringLiteral("Discriminar por vendedor"),
                         QStringLiteral("Discriminar por grupo e vendedor"),
                         QStringLiteral("Aniversariantes"),
                         QStringLiteral("Filhos Aniversariantes"),
                         QStringLiteral("Carta de Cobrança"),
                         QStringLiteral("Discriminar Somente por Grupo"),
                         QStringLiteral("Clientes sem Compras por Período"),
                         QStringLiteral("Ficha de Visita")};

// Makes one radio button per text and uses the list index both as button id and as suffix of the
// object name: nome "tipo" gives "tipo0", "tipo1" and so on. The list must not be empty, because
// button(0) is checked at the end. From then on the group has a checked button, so checkedId can
// be used as an index.
QButtonGroup* opcoes(QWidget* dono, QGroupBox* caixa, const QString& nome, const QStringList& itens) {
    auto* g = new QButtonGroup(dono);
    g->setObjectName(nome);
    auto* l = new QVBoxLayout(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], caixa);
        b->setObjectName(nome + QString::number(i));
        g->addButton(b, i);
        l->addWidget(b);
    }
    g->button(0)->setChecked(true);
    return g;
}

QLineEdit* campoData(QWidget* dono, const QString& nome) {
    auto* e = new QLineEdit(dono);
    e->setObjectName(nome);
    // The mask keeps its slashes in the text even when no digit was typed, so isEmpty on the field
    // is not a usable test; vazia strips them first.
    e->setInputMask(QStringLiteral("00/00/0000; "));
    return e;
}
} // namespace

TFrmRelatorioClientes::TFrmRelatorioClientes(QWidget* parent, db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Relatório De Clientes"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioClientes"));
    // Without a main window the company name stays empty and the station falls back to "1" below.
    // The same fallback covers a blank station, which toInt would otherwise turn into 0 in the
    // queries that take a number.
    if (FrmMenu) {
        NomeEmpresa = FrmMenu->ConfigSistema.NomeEmpresa;
        Estacao = FrmMenu->nParametrosEstacao;
    }
    if (Estacao.trimmed().isEmpty())
        Estacao = QStringLiteral("1");
    PastaPlanilha = QDir::tempPath();
    ConfigurarImpressoraListagem(Impressora);
    // The report methods call this member and not report::execute, so it must be set before a
    // report runs: calling an empty std::function throws.
    Executa = [this](report::Report& r) { report::execute(r, this); };

    auto* grade = new QGridLayout(this);
    grade->addWidget(montaTipo(), 0, 0, 4, 1);
    grade->addWidget(montaOrdem(), 0, 1);

    auto* caixaCodigos = new QWidget(this);
    auto* cc = new QGridLayout(caixaCodigos);
    campoCodigo = new TCampoCodigoNome(QStringLiteral("codigo"), QStringLiteral("nome"), caixaCodigos);
    campoGrupo =
        new TCampoCodigoNome(QStringLiteral("codigo_grupo"), QStringLiteral("nome_grupo"), caixaCodigos);
    for (TCampoCodigoNome* c : {campoCodigo, campoGrupo})
        c->setConexao(&this->conexao());
    // Only the group field gets its table here. The table of campoCodigo depends on the report
    // type and is set in tipoPropertiesEditValueChanged.
    campoGrupo->setTabela(QStringLiteral("grupos_clientes"), QStringLiteral("Pesquisa de Grupos"));
    LabelNome = new QLabel(QStringLiteral("Nome"), caixaCodigos);
    LabelNome->setObjectName(QStringLiteral("LabelNome"));
    cc->addWidget(new QLabel(QStringLiteral("Código"), caixaCodigos), 0, 0);
    cc->addWidget(LabelNome, 0, 1);
    cc->addWidget(campoCodigo, 1, 0, 1, 2);
    cc->addWidget(new QLabel(QStringLiteral("Código"), caixaCodigos), 2, 0);
    cc->addWidget(new QLabel(QStringLiteral("Grupo"), caixaCodigos), 2, 1);
    cc->addWidget(campoGrupo, 3, 0, 1, 2);
    grade->addWidget(caixaCodigos, 1, 1);

    auto* caixaMes = new QGroupBox(QStringLiteral("Mês do Aniversário"), this);
    mes = new QComboBox(caixaMes);
    mes->setObjectName(QStringLiteral("mes"));
    // The months go in from 1 to 12, so currentIndex() + 1 is the month number the birthday
    // reports use.
    for (int m = 1; m <= 12; ++m)
        mes->addItem(MesExtenso(m));
    (new QVBoxLayout(caixaMes))->addWidget(mes);
    grade->addWidget(caixaMes, 2, 1);
    grade->addWidget(montaPeriodo(), 3, 1);

    CheckAtualiza = new QCheckBox(QStringLiteral("Atualizar Contas ?"), this);
    CheckAtualiza->setObjectName(QStringLiteral("CheckAtualiza"));
    CheckAtualiza->setChecked(true);
    processo = new QProgressBar(this);
    processo->setObjectName(QStringLiteral("processo"));
    processo->setValue(0);
    grade->addWidget(CheckAtualiza, 4, 0);
    grade->addWidget(processo, 4, 1);

    auto* botoes = botoesConfirmaCancela(Confirmar, Cancelar);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    cxButton1 = new QPushButton(QStringLiteral("Excel"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    botoes->insertWidget(0, cxButton1);
    grade->addLayout(botoes, 5, 0, 1, 2);

    // A change of type toggles two buttons, the old one off and the new one on. Testing the flag
    // makes the form update once, after the new button is checked.
    ui::connectGuarded(tipo, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            tipoPropertiesEditValueChanged();
    });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    ui::connectGuarded(campoCodigo, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });
    ui::connectGuarded(campoGrupo, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });

    // At open the code, name, month and period boxes are disabled.
    campoCodigo->setEnabled(false);
    campoGrupo->setEnabled(false);
    mes->setEnabled(false);
    de->setEnabled(false);
    ate->setEnabled(false);
    // Button 0 was checked before idToggled was connected, so the state for type 0 has to be
    // applied by hand. The call also gives campoCodigo its first table.
    tipoPropertiesEditValueChanged();
    instalaTeclas();
    move(0, 0);
}

TFrmRelatorioClientes::~TFrmRelatorioClientes() {
    tulvar::ui::markClosing(this);
    // The global is cleared only if it points to this window, so destroying another instance
    // leaves it intact.
    if (FrmRelatorioClientes == this)
        FrmRelatorioClientes = nullptr;
}

QGroupBox* TFrmRelatorioClientes::montaTipo() {
    auto* caixa = new QGroupBox(QStringLiteral("Relatório"), this);
    tipo = opcoes(this, caixa, QStringLiteral("tipo"), kTipos);
    return caixa;
}

QGroupBox* TFrmRelatorioClientes::montaOrdem() {
    auto* caixa = new QGroupBox(QStringLiteral("Ordem Por ?"), this);
    Ordem = opcoes(this, caixa, QStringLiteral("Ordem"),
                   {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Ultima Compra")});
    return caixa;
}

QGroupBox* TFrmRelatorioClientes::montaPeriodo() {
    auto* caixa = new QGroupBox(QStringLiteral("Periodo"), this);
    de = campoData(caixa, QStringLiteral("de"));
    ate = campoData(caixa, QStringLiteral("ate"));
    auto* l = new QGridLayout(caixa);
    l->addWidget(new QLabel(QStringLiteral("De"), caixa), 0, 0);
    l->addWidget(de, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Até"), caixa), 0, 2);
    l->addWidget(ate, 0, 3);
    return caixa;
}

int TFrmRelatorioClientes::tipoIndex() const {
    return tipo->checkedId();
}

// Checking the button fires idToggled, so the inputs follow just as after a click. The index must
// be one of the button ids, 0 to 9, because button() returns null for others.
void TFrmRelatorioClientes::setTipo(int index) {
    tipo->button(index)->setChecked(true);
}

// First resets what only some types use, then lets the switch turn on what the chosen type needs.
// Type 2, for example, enables the code and the period, clears both dates, changes the label to
// "Nome Vendedor" and shows the Excel button. Types 0 to 3 clear the dates; the other types keep
// what was typed.
void TFrmRelatorioClientes::tipoPropertiesEditValueChanged() {
    processo->setVisible(false);
    CheckAtualiza->setVisible(false);
    cxButton1->setVisible(false);
    LabelNome->setText(QStringLiteral("Nome"));
    ate->setEnabled(true);
    const int t = tipoIndex();
    // One flag drives both dates, so a type that needs only one of them has to correct the other
    // after this call.
    auto estado = [this](bool codigo, bool grupo, bool mesOn, bool periodo) {
        campoCodigo->setEnabled(codigo);
        campoGrupo->setEnabled(grupo);
        mes->setEnabled(mesOn);
        de->setEnabled(periodo);
        ate->setEnabled(periodo);
    };
    auto limpaDatas = [this] {
        de->clear();
        ate->clear();
    };
    switch (t) {
    case 0:
    case 1:
        estado(false, false, false, false);
        limpaDatas();
        break;
    case 2:
        estado(true, false, false, true);
        limpaDatas();
        LabelNome->setText(QStringLiteral("Nome Vendedor"));
        cxButton1->setVisible(true);
        break;
    case 3:
        estado(true, true, false, false);
        limpaDatas();
        LabelNome->setText(QStringLiteral("Nome Vendedor"));
        break;
    case 4:
    case 5:
        estado(false, false, true, false);
        break;
    case 6:
        estado(true, false, false, true);
        break;
    case 7:
        estado(false, true, false, false);
        processo->setVisible(true);
        CheckAtualiza->setVisible(true);
        break;
    case 8:
        estado(false, false, false, true);
        // This type reads only the start date, and estado has just enabled both, so this line must
        // come after it.
        ate->setEnabled(false);
        break;
    case 9:
        campoCodigo->setEnabled(true);
        break;
    default:
        break;
    }
    // The same code field holds a salesperson for types 2 and 3 and a customer otherwise. listas
    // reads it as vendedor, while cartaCobranca and fichaVisita read it as a customer, so this
    // choice must agree with them.
    const bool vendedores = t == 2 || t == 3;
    campoCodigo->setTabela(vendedores ? QStringLiteral("vendedores") : QStringLiteral("clientes"),
                           vendedores ? QStringLiteral("Pesquisa de Vendedores")
                                      : QStringLiteral("Pesquisa de Clientes"));
}

// A field counts as empty when nothing but slashes and spaces is left. A partly typed date such as
// a day alone counts as filled and goes on to the parser.
bool TFrmRelatorioClientes::vazia(QLineEdit* e) const {
    return QString(e->text()).remove(u'/').trimmed().isEmpty();
}

// An empty field gives no value without reaching the parser. A caller that needs a real date
// should also test isValid, as cartaCobranca does.
std::optional<QDate> TFrmRelatorioClientes::data(QLineEdit* e) const {
    if (vazia(e))
        return std::nullopt;
    return parseScreenDate(e->text());
}

void TFrmRelatorioClientes::mensagem(const QString& texto) {
    ui::PromptRequest r;
    r.icon = ui::PromptIcon::None;
    r.caption = windowTitle();
    r.text = texto;
    ui::ask(r, this);
}

void TFrmRelatorioClientes::cabecalho(report::Report& r, const QString& obs) const {
    r.setParam(QStringLiteral("pEmpresa"), NomeEmpresa);
    r.setParam(QStringLiteral("pCabecalho"), windowTitle());
    r.setParam(QStringLiteral("pObs"), obs);
}

void TFrmRelatorioClientes::confirmarClick() {
    // Stays alive until executa returns, also on an early return or an exception, so it spans the
    // whole run.
    const TAguardeConfirmar aguarde(Confirmar);
    executa(tipoIndex());
}

// Types 4, 5, 6 and 9 have their own method. The rest, 0 to 3 and 7 and 8, share listas because
// they all start with the same customer query.
void TFrmRelatorioClientes::executa(int t) {
    switch (t) {
    case 9:
        fichaVisita();
        return;
    case 6:
        cartaCobranca();
        return;
    case 5:
        filhosAniversariantes();
        return;
    case 4:
        aniversariantes();
        return;
    default:
        listas(t);
        return;
    }
}

void TFrmRelatorioClientes::fichaVisita() {
    // The visit sheet is made for one customer, so an empty code stops here instead of reaching
    // the query.
    if (campoCodigo->vazio()) {
        mensagem(QStringLiteral("Selecione o Cliente"));
        return;
    }
    db::Result clientes = ConsultaFichaVisita(conexao(), campoCodigo->codigo->text().trimmed().toLongLong());
    if (clientes.isEmpty()) {
        mensagem(QStringLiteral("Cliente não encontrado"));
        return;
    }
    report::Report r = RelatorioClientesVisitantes();
    // The rows are moved into the report, so the test for an empty result has to come before this
    // line and clientes must not be read after it.
    r.bind(QStringLiteral("Clientes"), std::move(clientes));
    Executa(r);
}

void TFrmRelatorioClientes::cartaCobranca() {
    // Both dates must be filled and valid, and the first one that is not gets the focus. The
    // dereferences of data(de) and data(ate) below rely on this loop.
    for (QLineEdit* e : {de, ate})
        if (!data(e) || !data(e)->isValid()) {
            Alerta(QStringLiteral("Período Incorreto !"));
            e->setFocus();
            return;
        }
    // With an empty code this stays without a value, so the query can tell "no customer chosen"
    // from a customer code.
    std::optional<qint64> cliente;
    if (!campoCodigo->vazio())
        cliente = campoCodigo->codigo->text().trimmed().toLongLong();
    db::Result clientes = ConsultaCartaCobranca(conexao(), {*data(de), *data(ate)}, cliente);
    if (clientes.isEmpty()) {
        Alerta(QStringLiteral("Nenhum registro encontrado!"));
        return;
    }
    report::Report r = CartaCobranca();
    r.bind(QStringLiteral("tabela1"), std::move(clientes));
    r.bind(QStringLiteral("tabela2"), ConsultaEmpresaCarta(conexao(), Estacao.toInt()));
    Executa(r);
}

void TFrmRelatorioClientes::aniversariantes() {
    const int m = mes->currentIndex() + 1;
    // The id of the order button is cast straight to OrdemRelatorio, so the enum values must match
    // the button order: 0 for "Código", 1 for "Nome", 2 for "Ultima Compra".
    db::Result tabela = ConsultaAniversariantes(conexao(), m, OrdemRelatorio(Ordem->checkedId()));
    if (tabela.isEmpty()) {
        Alerta(QStringLiteral("nenhum Registro encontrado!"));
        return;
    }
    // Asked only after the empty test, so the user is not asked where to print when there are no
    // rows. Both answers use the same result.
    if (Pergunta(QStringLiteral("Deseja Imprimir Na Impressora Matricial ?"))) {
        ImprimirRelatorioAniversariantes(Impressora, NomeEmpresa, windowTitle(), MesExtenso(m), tabela);
    } else {
        report::Report r = RelatorioAniversariantes();
        cabecalho(r, QStringLiteral("Mes De: ") + MesExtenso(m));
        r.bind(QStringLiteral("Tabela"), tabela);
        Executa(r);
    }
    mes->setFocus();
}

void TFrmRelatorioClientes::filhosAniversariantes() {
    const int m = mes->currentIndex() + 1;
    // Unlike the customer birthdays, this query also takes the station, here as text and not as a
    // number.
    const db::Result tabela =
        FilhosAniversariantes(conexao(), Estacao, m, OrdemRelatorio(Ordem->checkedId()));
    if (tabela.isEmpty()) {
        Alerta(QStringLiteral("Nenhum registro encontrado"));
        return;
    }
    if (Pergunta(QStringLiteral("Deseja Imprimir Na Impressora Matricial ?"))) {
        ImprimirRelatorioFilhosAniversariantes(Impressora, NomeEmpresa, windowTitle(), MesExtenso(m), tabela);
    } else {
        report::Report r = RelatorioFilhosAniversariantes();
        cabecalho(r, QStringLiteral("Mês: ") + MesExtenso(m));
        r.bind(QStringLiteral("Tabela"), tabela);
        Executa(r);
    }
    Ordem->button(Ordem->checkedId())->setFocus();
}

// The customer query runs first for all types handled here, even 7 and 8, whose reports bind other
// results. If it finds no customers, the method ends before the type's own queries run.
void TFrmRelatorioClientes::listas(int t) {
    const OrdemRelatorio ordem = OrdemRelatorio(Ordem->checkedId());
    std::optional<Periodo> cadastro;
    // Only type 2 filters by period, and only when both dates are filled. With just one date
    // typed, cadastro stays empty and the queries get no period.
    if (t == 2 && data(de) && data(ate))
        cadastro = Periodo{*data(de), *data(ate)};
    const db::Result tabela = ConsultaClientes(conexao(), ordem, cadastro);
    if (tabela.isEmpty()) {
        Alerta(QStringLiteral("Nenhum Registro Encontrado"));
        return;
    }
    if (Pergunta(QStringLiteral("Deseja Imprimir Na Impressora Matricial ?"))) {
        // The plain listing of the customer list, whatever the type.
        ImprimirRelatorio(Impressora, NomeEmpresa, windowTitle(), tabela);
        // The listing path ends here, so the salesperson, the group and the account update below
        // apply to page reports only. Type 7 answered with yes does not run AtualizaContas.
        Ordem->button(Ordem->checkedId())->setFocus();
        return;
    }
    const std::optional<qint64> vendedor =
        campoCodigo->vazio() ? std::nullopt
                             : std::optional<qint64>(campoCodigo->codigo->text().trimmed().toLongLong());
    report::Report r;
    switch (t) {
    case 0:
        r = RelatorioClientes();
        break;
    case 1:
        r = RelatorioClientesEndereco();
        break;
    case 2: {
        // Gets the same cadastro and ordem as the customer query above, so the salespeople and the
        // customers in the report follow the same filter and order.
        db::Result vendedores = ConsultaVendedoresClientes(conexao(), vendedor, cadastro, ordem);
        if (vendedores.isEmpty()) {
            Alerta(QStringLiteral("Nenhum registro encontrado"));
            return;
        }
        r = RelatorioClientesPorVendedor();
        r.bind(QStringLiteral("Vendedor"), std::move(vendedores));
        break;
    }
    case 3: {
        db::Result vendedores = ConsultaVendedoresGrupo(conexao(), vendedor);
        if (vendedores.isEmpty()) {
            Alerta(QStringLiteral("Nenhum registro encontrado"));
            return;
        }
        const std::optional<qint64> grupo =
            campoGrupo->vazio() ? std::nullopt
                                : std::optional<qint64>(campoGrupo->codigo->text().trimmed().toLongLong());
        r = RelatorioClientesPorGrupoVendedor();
        r.bind(QStringLiteral("Vendedor"), std::move(vendedores));
        r.bind(QStringLiteral("Grupos"), ConsultaGruposClientes(conexao(), grupo));
        break;
    }
    case 7: {
        const std::optional<qint64> grupo = campoGrupo->Codigo();
        // The update runs before ConsultaDebitosGrupo, so the debts are read after the accounts
        // were changed, and it covers the same group as the report.
        if (CheckAtualiza->isChecked()) {
            processo->setValue(processo->value() + 1);
            AtualizaContas(conexao(), Estacao.toInt(), grupo, Clock::today(), [this](int feitos, int total) {
                // The maximum is set first because QProgressBar ignores a value outside its range:
                // with the default maximum of 100, step 120 of 250 would not show. repaint draws
                // at once, without waiting for the event loop, which is not running during this
                // loop.
                processo->setMaximum(total);
                processo->setValue(feitos);
                processo->repaint();
            });
        }
        db::Result debitos = ConsultaDebitosGrupo(conexao(), grupo, ordem);
        if (debitos.isEmpty()) {
            Alerta(QStringLiteral("Nenhum Registro Encontrado!"));
            return;
        }
        r = RelatorioClientesGrupo();
        r.bind(QStringLiteral("tabela1"), std::move(debitos));
        r.bind(QStringLiteral("tabela2"), ConsultaGruposDebito(conexao(), grupo));
        break;
    }
    case 8:
        r = RelatorioClientesSemVendas();
        // An empty start date does not stop the report; the query then gets a null QDate.
        r.bind(QStringLiteral("Clientes"), ConsultaSemCompras(conexao(), data(de).value_or(QDate()), ordem));
        break;
    default:
        return;
    }
    // The reports of types 0 to 3 take the customer list as "Tabela". Types 7 and 8 have already
    // bound their own results in the switch.
    if (t <= 3)
        r.bind(QStringLiteral("Tabela"), tabela);
    cabecalho(r);
    Executa(r);
    Ordem->button(Ordem->checkedId())->setFocus();
}

// Works apart from Confirmar: neither the salesperson nor the period on the form is passed to the
// export. The file is written before a program is asked to open it, so if none does, the message
// can still tell the user where it is.
void TFrmRelatorioClientes::cxButton1Click() {
    const QString arquivo = ArquivoExportacaoClientes(PastaPlanilha, Clock::now());
    ExportaClientesPorVendedor(conexao(), arquivo);
    if (!sheet::show(arquivo))
        Aviso(QStringLiteral("Nenhum programa de planilhas abriu o arquivo. A planilha foi gravada em:\r\n") +
              arquivo);
}
