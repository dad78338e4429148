/*
 * Builds the filter window for the expense reports and turns its choices into one page report. The
 * constructor adds an expense field, a period, a kind and an ordering to the supplier field of the
 * base window, and connects the confirm button to ConfirmarClick. That method gathers the choices
 * in a FiltroDespesas; the same filter picks the report layout and feeds the query, so the two
 * agree on the kind.
 */
#include "payables/uFrmRelatorioContasPagarPagasDespesas.h"

#include "parties/CampoCodigoNome.h"
#include "payables/RelatoriosDespesas.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::payables;

TFrmRelatorioContasPagarPagasDespesas* FrmRelatorioContasPagarPagasDespesas = nullptr;

TFrmRelatorioContasPagarPagasDespesas::TFrmRelatorioContasPagarPagasDespesas(QWidget* parent,
                                                                             db::Connection* conexao)
    : TJanelaRelatorioReceber(QStringLiteral("Relatório de Despesas Pagas/Pagar"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioContasPagarPagasDespesas"));
    usaTabelaCodigo(QStringLiteral("fornecedores"), QStringLiteral("Pesquisa De "), QStringLiteral("nome"),
                    {QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Fornecedor"),
                    QStringLiteral("TODOS"));
    campoCodigo->codigo->setObjectName(QStringLiteral("Codigo_Fornecedor"));
    campoCodigo->nome->setObjectName(QStringLiteral("Nome_Fornecedor"));
    campoCodigo->nome->setText(QStringLiteral("TODOS"));
    // The next free grid row. The two labels share the first, so only the second advances it; the
    // expense field, period, kind and ordering then take one row each, and terminaTela gets
    // kPrimeiraLinha + 5.
    int linha = kPrimeiraLinha;
    campoDespesa =
        new TCampoCodigoNome(QStringLiteral("Codigo_Despesa"), QStringLiteral("Nome_Despesa"), this);
    // The constructor's parameter hides the method of the same name, hence this->. The field gets
    // the window's own connection, not the pointer passed in, which may be null.
    campoDespesa->setConexao(&this->conexao());
    campoDespesa->setTabela(QStringLiteral("despesas"), QStringLiteral("Pesquisa De "));
    campoDespesa->nome->setText(QStringLiteral("TODOS"));
    grade->addWidget(new QLabel(QStringLiteral("Código"), this), linha, 0);
    grade->addWidget(new QLabel(QStringLiteral("Despesa"), this), linha++, 1);
    grade->addWidget(campoDespesa, linha++, 0, 1, 4);
    mostraDica(campoDespesa->codigo);

    auto* periodo = new QGroupBox(QStringLiteral("Vencimento/Data Pagto"), this);
    auto* lp = new QGridLayout(periodo);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    lp->addWidget(new QLabel(QStringLiteral("De:"), periodo), 0, 0);
    lp->addWidget(de, 0, 1);
    lp->addWidget(new QLabel(QStringLiteral("Até:"), periodo), 0, 2);
    lp->addWidget(ate, 0, 3);
    grade->addWidget(periodo, linha++, 0, 1, 4);

    auto* caixaTipo = new QGroupBox(QStringLiteral("Tipo"), this);
    caixaTipo->setObjectName(QStringLiteral("Tipo"));
    Tipo = opcoes(caixaTipo, {QStringLiteral("Pagas"), QStringLiteral("A Pagar")}, 2);
    grade->addWidget(caixaTipo, linha++, 0, 1, 4);
    auto* caixaOrdem = new QGroupBox(QStringLiteral("Ordenar"), this);
    caixaOrdem->setObjectName(QStringLiteral("Ordenar"));
    // The captions must keep the order of the OrdemDespesas values, because ConfirmarClick casts
    // the checked id straight to that enum: "Data", the fifth, is passed on as 4.
    Ordenar = opcoes(caixaOrdem,
                     {QStringLiteral("Cód. Fornecedor"), QStringLiteral("Nome Fornecedor"),
                      QStringLiteral("Cód. Despesa"), QStringLiteral("Nome Despesa"), QStringLiteral("Data"),
                      QStringLiteral("Vencimento")},
                     2);
    grade->addWidget(caixaOrdem, linha++, 0, 1, 4);
    terminaTela(linha);
    ui::connectGuarded(campoDespesa, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
}

TFrmRelatorioContasPagarPagasDespesas::~TFrmRelatorioContasPagarPagasDespesas() {
    tulvar::ui::markClosing(this);
    // Cleared only while the global still names this window, so destroying one window leaves a
    // pointer to another untouched.
    if (FrmRelatorioContasPagarPagasDespesas == this)
        FrmRelatorioContasPagarPagasDespesas = nullptr;
}

void TFrmRelatorioContasPagarPagasDespesas::ConfirmarClick() {
    const auto p = periodo();
    if (!p)
        return;
    FiltroDespesas f;
    // Id 1 is "A Pagar"; any other value, even the -1 of a group with nothing checked, selects the
    // paid expenses.
    f.tipo = Tipo->checkedId() == 1 ? TipoDespesas::APagar : TipoDespesas::Pagas;
    f.periodo = *p;
    f.fornecedor = campoCodigo->Codigo();
    f.despesa = campoDespesa->Codigo();
    f.ordem = OrdemDespesas(Ordenar->checkedId());
    report::Report r =
        f.tipo == TipoDespesas::APagar ? RelatorioContasPagarDespesas() : RelatorioContasPagasDespesas();
    parametros(r, QString());
    r.bind(QStringLiteral("Tabela"), ConsultaContasPagarPagasDespesas(conexao(), f));
    Executa(r);
}
