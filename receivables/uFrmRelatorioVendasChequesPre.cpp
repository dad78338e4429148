/*
 * Asks for a due-date period and shows the post-dated cheques in it as a page report. The
 * constructor adds the two date fields to the base window's grid and connects the inherited button
 * to confirmarClick. That method obtains the period, queries with it and runs the report.
 */
#include "receivables/uFrmRelatorioVendasChequesPre.h"

#include "platform/ui/Guard.h"
#include "receivables/RelatoriosCheques.h"
#include "receivables/uFrmRelatorioCheque.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRelatorioPeriodoChequePre* FrmRelatorioPeriodoChequePre = nullptr;

TFrmRelatorioPeriodoChequePre::TFrmRelatorioPeriodoChequePre(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioReceber(QStringLiteral("Relatório de Cheques Pré"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioPeriodoChequePre"));
    semCodigo();
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    grade->addWidget(new QLabel(QStringLiteral("Período De"), this), kPrimeiraLinha, 0);
    grade->addWidget(de, kPrimeiraLinha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Até"), this), kPrimeiraLinha, 2);
    grade->addWidget(ate, kPrimeiraLinha, 3);
    // The fields take up the first free row, so the rest of the window starts on the one below.
    terminaTela(kPrimeiraLinha + 1);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioPeriodoChequePre::~TFrmRelatorioPeriodoChequePre() {
    tulvar::ui::markClosing(this);
    // Leaves the global alone when it already points at another instance.
    if (FrmRelatorioPeriodoChequePre == this)
        FrmRelatorioPeriodoChequePre = nullptr;
}

void TFrmRelatorioPeriodoChequePre::showEvent(QShowEvent* e) {
    TJanelaRelatorioReceber::showEvent(e);
    de->setFocus();
    CentraJanelaRelatorio(this);
}

void TFrmRelatorioPeriodoChequePre::confirmarClick() {
    const auto p = periodo();
    // Without a valid period nothing is queried and the window stays as it is.
    if (!p)
        return;
    report::Report r = RelatorioPeriodoChequePre();
    // The heading uses the typed texts; the query below uses the converted dates.
    r.setParam(QStringLiteral("pPeriodo"), TextoPeriodoCheques(de->text(), ate->text()));
    r.bind(QStringLiteral("tabela"), ConsultaChequesPre(conexao(), p->de, p->ate));
    Executa(r);
}
