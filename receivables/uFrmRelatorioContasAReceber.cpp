/*
 * Gathers the filter choices of a receivables screen and sends the rows down one of several output
 * paths. filtro() turns the widgets into a FiltroContasReceber; confirmarClick uses it for the
 * summary, the direct listing or a page report, while cxButton2Click runs its own query and writes
 * a workbook. Results stay in the members Tabela, Vendedores and Resumo until a later run replaces
 * them. Some widgets govern others: vencidas disables the dates, check_rf enables grupoReceitas,
 * and leaving the state updates the city list.
 */
#include "receivables/uFrmRelatorioContasAReceber.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/ExportaPlanilha.h"
#include "receivables/ListaCidades.h"
#include "receivables/ListagensContasReceber.h"
#include "receivables/PlanilhaContasReceber.h"
#include "receivables/RelatoriosContasReceber.h"
#include "shell/BotaoOcupado.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRelatorioContasAReceber* FrmRelatorioContasAReceber = nullptr;

// Rows are counted in linha, raised by the last widget placed in a row: the dates sit at
// kPrimeiraLinha, the export button eight rows below, and terminaTela receives the next free row,
// kPrimeiraLinha + 9. A new row therefore needs no renumbering of those after it. The parameter
// conexao hides the method of the same name, hence this->conexao() in the body.
TFrmRelatorioContasAReceber::TFrmRelatorioContasAReceber(QWidget* parent, db::Connection* conexao,
                                                         int estacao)
    : TJanelaRelatorioReceber(QStringLiteral("Relatório De Contas A Receber"), parent, conexao),
      estacao_(estacao) {
    setObjectName(QStringLiteral("FrmRelatorioContasAReceber"));
    Impressora.setTitle(windowTitle());
    // The listings ask for their printer first.
    Impressora.setShowDialog(true);
    int linha = kPrimeiraLinha;
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    grade->addWidget(new QLabel(QStringLiteral("Período De"), this), linha, 0);
    grade->addWidget(de, linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), linha, 2);
    grade->addWidget(ate, linha++, 3);
    vencidas = new QCheckBox(QStringLiteral("Vencidas até hoje"), this);
    vencidas->setObjectName(QStringLiteral("vencidas"));
    grade->addWidget(vencidas, linha, 0, 1, 2);
    CheckResumo = new QCheckBox(QStringLiteral("Resumo"), this);
    CheckResumo->setObjectName(QStringLiteral("CheckResumo"));
    grade->addWidget(CheckResumo, linha++, 2, 1, 2);

    auto* caixaOrdem = new QGroupBox(QStringLiteral("Ordenar Por ?"), this);
    caixaOrdem->setObjectName(QStringLiteral("ordenar_por"));
    // The ids of these buttons are cast to OrdemContas, so the order of the texts has to match
    // that enumeration.
    ordenar_por = opcoes(caixaOrdem,
                         {QStringLiteral("Vencimento"), QStringLiteral("Cliente"), QStringLiteral("Bairro"),
                          QStringLiteral("Vendedor")},
                         2);
    grade->addWidget(caixaOrdem, linha++, 0, 1, 4);

    check_rf = new QCheckBox(QStringLiteral("Receitas Fixas"), this);
    check_rf->setObjectName(QStringLiteral("check_rf"));
    grade->addWidget(check_rf, linha++, 0, 1, 4);
    grupoReceitas = new QGroupBox(this);
    grupoReceitas->setObjectName(QStringLiteral("grupoReceitas"));
    auto* lr = new QGridLayout(grupoReceitas);
    auto* caixaSelecao = new QGroupBox(QStringLiteral("Selecionar.."), grupoReceitas);
    caixaSelecao->setObjectName(QStringLiteral("selecionar"));
    selecionar = opcoes(caixaSelecao,
                        {QStringLiteral("Todas"), QStringLiteral("Ativas"), QStringLiteral("Desativas")}, 3);
    lr->addWidget(caixaSelecao, 0, 0, 1, 2);
    lr->addWidget(new QLabel(QStringLiteral("Departamento"), grupoReceitas), 1, 0);
    campoDepartamento = new TCampoCodigoNome(QStringLiteral("codigo_departamento"),
                                             QStringLiteral("nome_departamento"), grupoReceitas);
    campoDepartamento->setConexao(&this->conexao());
    campoDepartamento->setTabela(QStringLiteral("departamentos"),
                                 QStringLiteral("Pesquisa De Departamentos"));
    lr->addWidget(campoDepartamento, 2, 0, 1, 2);
    // check_rf starts unchecked and emits toggled only on a change, so the starting state of the
    // group is set by hand.
    grupoReceitas->setEnabled(false);
    grade->addWidget(grupoReceitas, linha++, 0, 1, 4);

    spc = new QCheckBox(QStringLiteral("Retirar clientes no SPC do Relatório ?"), this);
    spc->setObjectName(QStringLiteral("spc"));
    grade->addWidget(spc, linha++, 0, 1, 4);
    estado = new QComboBox(this);
    estado->setObjectName(QStringLiteral("estado"));
    // The first item added to an empty combo box becomes the current one, so the screen opens with
    // no state chosen and filtro() passes an empty string.
    estado->addItem(QString());
    const db::Result ufs = this->conexao().exec(
        QStringLiteral("select distinct sigla_estado from cidades order by sigla_estado"));
    for (int i = 0; i < ufs.rows(); ++i)
        estado->addItem(ufs.text(i, 0));
    // QComboBox has no signal for losing focus, so leaving the state is caught in eventFilter.
    estado->installEventFilter(this);
    cidade = new QComboBox(this);
    cidade->setObjectName(QStringLiteral("cidade"));
    cidade->setEnabled(false);
    grade->addWidget(new QLabel(QStringLiteral("UF"), this), linha, 0);
    grade->addWidget(new QLabel(QStringLiteral("Cidade"), this), linha++, 1);
    grade->addWidget(estado, linha, 0);
    grade->addWidget(cidade, linha++, 1, 1, 3);

    cxButton2 = new QPushButton(QStringLiteral("GERAR NO EXCEL"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxProgressBar = new QProgressBar(this);
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    // A range of 0 to 0 would make Qt show a busy indicator; 0 to 1 at value 0 gives an empty bar
    // at rest.
    cxProgressBar->setRange(0, 1);
    cxProgressBar->setValue(0);
    grade->addWidget(cxButton2, linha, 0);
    grade->addWidget(cxProgressBar, linha++, 1, 1, 3);
    terminaTela(linha);

    ui::connectGuarded(campoDepartamento, &TCampoCodigoNome::pesquisado, this,
                       [this] { Confirmar->setFocus(); });
    ui::connectGuarded(check_rf, &QCheckBox::toggled, this,
                       [this](bool on) { grupoReceitas->setEnabled(on); });
    ui::connectGuarded(vencidas, &QCheckBox::toggled, this, [this] { vencidasClick(); });
    ui::connectGuarded(spc, &QCheckBox::toggled, this, [this] { vencidasClick(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    ui::connectGuarded(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
}

TFrmRelatorioContasAReceber::~TFrmRelatorioContasAReceber() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioContasAReceber == this)
        FrmRelatorioContasAReceber = nullptr;
}

// Works from the state of vencidas alone, so the call made when spc changes leaves the dates as
// they were.
void TFrmRelatorioContasAReceber::vencidasClick() {
    de->setEnabled(!vencidas->isChecked());
    ate->setEnabled(!vencidas->isChecked());
}

void TFrmRelatorioContasAReceber::estadoExit() {
    if (PreencheCidades(conexao(), estado->currentText(), cidade))
        cidade->setFocus();
}

// Qt calls an event filter directly and not through connectGuarded, so the work is wrapped in
// ui::guarded here. The event is then passed on to the base class and not swallowed.
bool TFrmRelatorioContasAReceber::eventFilter(QObject* o, QEvent* e) {
    if (o == estado && e->type() == QEvent::FocusOut)
        ui::guarded([this] { estadoExit(); });
    return TJanelaRelatorioReceber::eventFilter(o, e);
}

// Copies the choices without checking them: a date that does not parse becomes a null QDate, and
// it is up to the caller to refuse it. The city counts only while its box is enabled, so text left
// over in a disabled box does not filter.
FiltroContasReceber TFrmRelatorioContasAReceber::filtro() const {
    FiltroContasReceber f;
    f.cliente = campoCodigo->Codigo();
    f.periodo = {data(de).value_or(QDate()), data(ate).value_or(QDate())};
    f.vencidas = vencidas->isChecked();
    f.semSpc = spc->isChecked();
    f.receitasFixas = check_rf->isChecked();
    f.selecao = SelecaoReceitas(selecionar->checkedId());
    f.departamento = campoDepartamento->Codigo();
    f.estado = estado->currentText();
    f.cidade = cidade->isEnabled() ? cidade->currentText() : QString();
    f.ordem = OrdemContas(ordenar_por->checkedId());
    return f;
}

// The summary checks its dates here and returns early; the other outputs rely on periodo(), which
// is skipped for vencidas because the date fields are then disabled.
void TFrmRelatorioContasAReceber::confirmarClick() {
    const FiltroContasReceber f = filtro();
    if (CheckResumo->isChecked()) {
        // The summary's period is of issue dates, and the focus goes to the first date.
        if (!data(de) || !data(ate)) {
            Alerta(QStringLiteral("Período Incorreto !"));
            de->setFocus();
            return;
        }
        Resumo = ConsultaResumoContas(conexao(), {*data(de), *data(ate)}, f);
        report::Report r = RelatorioResumoContas();
        parametros(r, textoPeriodo());
        r.bind(QStringLiteral("Resumo"), Resumo);
        Executa(r);
        return;
    }
    if (!vencidas->isChecked() && !periodo())
        return;
    if (f.ordem == OrdemContas::Vendedor)
        Vendedores = ConsultaVendedoresContas(conexao());
    Tabela =
        ConsultaContasReceber(conexao(), f, parties::LeParametrosJuros(conexao(), estacao_), Clock::today());

    // The seller order has no listing, so it goes to the page report without the question. In the
    // choice of listing below, Bairro is what remains once the other three orders are ruled out.
    if (f.ordem != OrdemContas::Vendedor && perguntaMatricial()) {
        const ListagemContas tipo = f.ordem == OrdemContas::Vencimento ? ListagemContas::Vencimento
                                    : f.ordem == OrdemContas::Cliente  ? ListagemContas::Cliente
                                                                       : ListagemContas::Bairro;
        ImprimirListagemContas(Impressora, tipo, {NomeEmpresa, windowTitle(), textoPeriodo()}, Tabela);
        return;
    }
    report::Report r = f.ordem == OrdemContas::Vencimento ? RelatorioContasVencimento()
                       : f.ordem == OrdemContas::Cliente  ? RelatorioContasCliente()
                       : f.ordem == OrdemContas::Bairro   ? RelatorioContasBairro()
                                                          : RelatorioContasVendedores();
    parametros(r, textoPeriodo());
    r.bind(QStringLiteral("Tabela"), Tabela);
    // The seller layout is the one that needs a second result bound, queried above under the same
    // condition.
    if (f.ordem == OrdemContas::Vendedor)
        r.bind(QStringLiteral("Vendedores"), Vendedores);
    Executa(r);
}

void TFrmRelatorioContasAReceber::cxButton2Click() {
    // A local object, so its lifetime covers the whole export and ends on the two early returns as
    // well.
    const TBotaoOcupado gerando(cxButton2, QStringLiteral("Gerando..."), QStringLiteral("Gerar"));
    if (!data(de) || !data(ate)) {
        Alerta(QStringLiteral("Período Incorreto !"));
        de->setFocus();
        return;
    }
    // Takes the period and the order from the screen and no other choice, and replaces the rows of
    // the last report in Tabela.
    Tabela = ConsultaPlanilhaContas(conexao(), {*data(de), *data(ate)}, OrdemContas(ordenar_por->checkedId()),
                                    parties::LeParametrosJuros(conexao(), estacao_), Clock::today());
    if (Tabela.rows() == 0) {
        Aviso(QStringLiteral("Nenhum Registro encontrado no periodo Selecionado"));
        return;
    }
    const QString arquivo = ArquivoPlanilhaContasReceber();
    // The callback holds arquivo by reference and reads Tabela through this, so it must not be
    // kept for use after this method returns.
    ExportaPlanilha(cxProgressBar, StatusBar1, arquivo, Tabela.rows(),
                    [this, &arquivo](const std::function<void(int)>& avanca) {
                        GravaPlanilhaContas(Tabela, EmpresaDaPlanilha(NomeEmpresa), arquivo, avanca);
                    });
}
