/*
 * Gathers the criteria for a report on payable accounts and delivers it either as a printed report
 * or as a spreadsheet. The constructor builds the form on top of the shared report window, and
 * filtro() turns its controls into the single filter both outputs use. Each output checks the
 * dates first, since filtro() itself does not reject a bad one. ConfirmarClick then queries, fills
 * a report layout and runs it, while cxButton2Click leads to ExportaExcel, which writes the rows
 * to a file with a progress bar.
 */
#include "payables/uFrmRelatorioContasPagarPagas.h"

#include "parties/CampoCodigoNome.h"
#include "payables/PlanilhaContasPagar.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "receivables/ExportaPlanilha.h"
#include "receivables/RelatoriosCheques.h"
#include "shell/BotaoOcupado.h"
#include "shell/funcoes_mensagens.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

using namespace tulvar;
using namespace tulvar::payables;

TFrmRelatorioContasPagarPagas* FrmRelatorioContasPagarPagas = nullptr;

namespace {

QGroupBox* Grupo(QWidget* pai, const QString& titulo, const QString& nome) {
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(nome);
    return g;
}

} // namespace

// `pagamentoManual` selects the query and layout in ConfirmarClick; the spreadsheet export runs
// the same query whatever its value.
TFrmRelatorioContasPagarPagas::TFrmRelatorioContasPagarPagas(QWidget* parent, db::Connection* conexao,
                                                             bool pagamentoManual)
    : TJanelaRelatorioReceber(QStringLiteral("Relatórios Contas Pagar/Pagas"), parent, conexao),
      PagamentoManual(pagamentoManual) {
    setObjectName(QStringLiteral("FrmRelatorioContasPagarPagas"));
    usaTabelaCodigo(QStringLiteral("fornecedores"), QStringLiteral("Pesquisa De "), QStringLiteral("nome"),
                    {QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Fornecedor"),
                    QStringLiteral("TODOS"));
    campoCodigo->codigo->setObjectName(QStringLiteral("codigo_fornecedor"));
    campoCodigo->codigo->setToolTip(QStringLiteral("[F6] - Pesquisar Código"));
    campoCodigo->nome->setObjectName(QStringLiteral("nome_fornecedor"));
    campoCodigo->nome->setText(QStringLiteral("TODOS"));
    // Running grid row: the last widget placed in a row advances it, so a new criterion must keep
    // that pattern or it will overlap the next one. terminaTela() receives the first row left
    // free.
    int linha = kPrimeiraLinha;
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    // Both ends start at today, so an untouched form covers a single day.
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    grade->addWidget(new QLabel(QStringLiteral("De"), this), linha, 0);
    grade->addWidget(de, linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), linha, 2);
    grade->addWidget(ate, linha++, 3);

    auto* escolha = Grupo(this, QStringLiteral("Tipo de Relatório "), QStringLiteral("EscolheRelatorio"));
    EscolheRelatorio =
        opcoes(escolha, {QStringLiteral("Todas"), QStringLiteral("Pagas"), QStringLiteral("A Pagar")}, 3);
    auto* nota = Grupo(this, QStringLiteral("Possui Nota ? "), QStringLiteral("PossuiNota"));
    PossuiNota = opcoes(nota, {QStringLiteral("Todos"), QStringLiteral("Sim"), QStringLiteral("Não")}, 3);
    grade->addWidget(escolha, linha, 0, 1, 2);
    grade->addWidget(nota, linha++, 2, 1, 2);
    auto* fornecedor = Grupo(this, QStringLiteral("Ordenar Fornecedor "), QStringLiteral("ordenar"));
    ordenar = opcoes(fornecedor, {QStringLiteral("Código"), QStringLiteral("Nome")}, 2);
    auto* contas = Grupo(this, QStringLiteral("Ordenar Contas "), QStringLiteral("ordenar_contas"));
    ordenar_contas =
        opcoes(contas,
               {QStringLiteral("Lançamento"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
                QStringLiteral("Documento"), QStringLiteral("Data Pagto")},
               3);
    grade->addWidget(fornecedor, linha, 0, 1, 2);
    grade->addWidget(contas, linha++, 2, 1, 2);

    cxButton2 = new QPushButton(QStringLiteral("GERAR NO EXCEL"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxProgressBar = new QProgressBar(this);
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    // With a range of 0 to 1 and value 0 the bar rests empty; a range of 0 to 0 would make Qt show
    // it as busy.
    cxProgressBar->setRange(0, 1);
    cxProgressBar->setValue(0);
    grade->addWidget(cxButton2, linha, 0);
    grade->addWidget(cxProgressBar, linha++, 1, 1, 3);
    terminaTela(linha);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    ui::connectGuarded(cxButton2, &QPushButton::clicked, this, [this] { cxButton2Click(); });
}

TFrmRelatorioContasPagarPagas::~TFrmRelatorioContasPagarPagas() {
    tulvar::ui::markClosing(this);
    // The global is cleared only if it still points here, so destroying one window does not drop
    // the pointer to another.
    if (FrmRelatorioContasPagarPagas == this)
        FrmRelatorioContasPagarPagas = nullptr;
}

// A date that cannot be read becomes a null QDate instead of an error, so callers must validate
// the period before using the result.
FiltroContasPagarPagas TFrmRelatorioContasPagarPagas::filtro() const {
    FiltroContasPagarPagas f;
    f.periodo = {data(de).value_or(QDate()), data(ate).value_or(QDate())};
    f.fornecedor = campoCodigo->Codigo();
    // The checked ids are cast straight to the enums here and for the note and the account order.
    // Moving a caption in the constructor's lists therefore needs the matching change in the enum,
    // or the filter silently means something else.
    f.escolha = EscolhaContasPagar(EscolheRelatorio->checkedId());
    f.nota = PossuiNotaPagar(PossuiNota->checkedId());
    // Id 1 is "Nome", the second caption of the supplier order group.
    f.fornecedoresPorNome = ordenar->checkedId() == 1;
    f.ordem = OrdemContasPagar(ordenar_contas->checkedId());
    return f;
}

void TFrmRelatorioContasPagarPagas::ConfirmarClick() {
    // A named local, so it lasts through the query and the printing and ends on the early returns
    // too.
    const TAguardeConfirmar aguarde(Confirmar);
    if (!periodo())
        return;
    const FiltroContasPagarPagas f = filtro();
    DadosContasPagarPagas d;
    report::Report r;
    // Query and layout are chosen together, since each layout is filled from the data of its own
    // query.
    if (PagamentoManual) {
        // No empty-result warning here: an empty period prints no supplier.
        d = ConsultaContasPagasManutencao(conexao(), f);
        r = RelatorioContasPagasManutencao();
    } else {
        d = ConsultaContasPagarPagas(conexao(), f);
        if (d.vazio()) {
            Alerta(QStringLiteral("Nenhum Registro Encontrado!"));
            return;
        }
        r = RelatorioContasAPagarPagas();
    }
    // The heading repeats the dates as typed in the fields, while the query uses the parsed ones
    // from filtro().
    parametros(r, receivables::TextoPeriodoCheques(de->text(), ate->text()),
               QStringLiteral("Relatório De Contas A Pagar/Pagas"));
    // The data is moved into the report, so `d` must not be read after this; it has to be bound
    // before Executa() runs the report.
    LigaContasPagarPagas(r, std::move(d));
    Executa(r);
}

void TFrmRelatorioContasPagarPagas::cxButton2Click() {
    const TBotaoOcupado gerando(cxButton2, QStringLiteral("Gerando..."), QStringLiteral("GERAR NO EXCEL"));
    // Tests each date on its own. Whichever one fails, the focus goes to the first field.
    if (!data(de) || !data(ate)) {
        Alerta(QStringLiteral("Período Incorreto !"));
        de->setFocus();
        return;
    }
    ExportaExcel();
}

void TFrmRelatorioContasPagarPagas::ExportaExcel() {
    const db::Result tabela = ConsultaPlanilhaContasPagar(conexao(), filtro());
    // Checked before a file name is obtained, so an empty result ends here without starting an
    // export.
    if (tabela.rows() == 0) {
        Alerta(QStringLiteral("Nenhum Registro encontrado no periodo Selecionado"));
        return;
    }
    const QString arquivo = ArquivoPlanilhaContasPagar();
    // The callback holds `tabela` and `arquivo` by reference, so it must finish before this method
    // returns. The row count gives the export its total, and `avanca` is passed to the writer to
    // report how far it has got.
    receivables::ExportaPlanilha(
        cxProgressBar, StatusBar1, arquivo, tabela.rows(),
        [this, &tabela, &arquivo](const std::function<void(int)>& avanca) {
            GravaPlanilhaContasPagar(tabela, receivables::EmpresaDaPlanilha(NomeEmpresa), arquivo, avanca);
        });
}
