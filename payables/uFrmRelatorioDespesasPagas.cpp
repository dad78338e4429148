/*
 * Asks for a period and an order and prints the paid expenses, either on the dot-matrix printer or
 * as a page report. The constructor lays out the window and reads the credit line; confirmarClick
 * runs the query once and hands its result to whichever output the user picks.
 */
#include "payables/uFrmRelatorioDespesasPagas.h"

#include "payables/RelatoriosDespesas.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/InstalacaoFiscal.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::payables;

TFrmRelatorioDespesasPagas* FrmRelatorioDespesasPagas = nullptr;

TFrmRelatorioDespesasPagas::TFrmRelatorioDespesasPagas(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioReceber(QStringLiteral("Relatório De Despesas Pagas"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioDespesasPagas"));
    semCodigo();
    Impressora.setTitle(windowTitle());
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    grade->addWidget(new QLabel(QStringLiteral("De"), this), kPrimeiraLinha, 0);
    grade->addWidget(de, kPrimeiraLinha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), kPrimeiraLinha, 2);
    grade->addWidget(ate, kPrimeiraLinha, 3);
    auto* caixa = new QGroupBox(QStringLiteral("Ordem Por ?"), this);
    caixa->setObjectName(QStringLiteral("Ordem"));
    Ordem = opcoes(caixa, {QStringLiteral("Código"), QStringLiteral("Nome")}, 2);
    grade->addWidget(caixa, kPrimeiraLinha + 1, 0, 1, 4);
    terminaTela(kPrimeiraLinha + 2);
    // Read once while the window is built, so a changed setting shows only in a window created
    // later. Of the two outputs, only the dot-matrix listing is handed this line.
    Credito = CreditoSoftwareHouse(LeInstalacaoFiscal(QCoreApplication::applicationDirPath()));
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioDespesasPagas::~TFrmRelatorioDespesasPagas() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioDespesasPagas == this)
        FrmRelatorioDespesasPagas = nullptr;
}

void TFrmRelatorioDespesasPagas::confirmarClick() {
    const auto p = periodo();
    if (!p)
        return;
    // Id 1, "Nome", asks for name order; any other id leaves the flag false.
    db::Result tabela = ConsultaDespesasPagas(conexao(), *p, Ordem->checkedId() == 1);
    if (perguntaMatricial()) {
        ImprimirDespesasPagas(Impressora, NomeEmpresa, windowTitle(), textoPeriodo(), tabela, Credito);
    } else {
        report::Report r = RelatorioDespesasPagas();
        parametros(r, textoPeriodo());
        // The result can be moved because nothing reads tabela after this point.
        r.bind(QStringLiteral("tabela"), std::move(tabela));
        Executa(r);
    }
    // Reached after either output, but not after the early return when there is no period.
    de->setFocus();
}
