/*
 * Runs the simplified statement of one customer, with installments to fall due and overdue ones
 * kept in separate results. The constructor adds the monthly rate to the common statement window;
 * confirming needs a customer, runs both queries and sends them to the printer or to the page
 * report.
 */
#include "receivables/uFrmRelatorioExtratoSimplificado.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "receivables/ExtratoSimplificado.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::receivables;

TFrmRelatorioExtratoSimplificado* FrmRelatorioExtratoSimplificado = nullptr;

TFrmRelatorioExtratoSimplificado::TFrmRelatorioExtratoSimplificado(QWidget* parent, db::Connection* conexao)
    : TJanelaExtratoCliente(QStringLiteral("Extrato Simplificado"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioExtratoSimplificado"));
    juros = campoJuros();
    grade->addWidget(new QLabel(QStringLiteral("% Juros Ao Mês"), this), kPrimeiraLinha, 0);
    grade->addWidget(juros, kPrimeiraLinha, 1);
    terminaTela(kPrimeiraLinha + 1);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioExtratoSimplificado::~TFrmRelatorioExtratoSimplificado() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioExtratoSimplificado == this)
        FrmRelatorioExtratoSimplificado = nullptr;
}

void TFrmRelatorioExtratoSimplificado::confirmarClick() {
    const auto codigo = cliente();
    if (!codigo)
        return;
    // One date serves both queries, so the line between overdue and still to fall due cannot shift
    // if midnight passes between them.
    const QDate hoje = Clock::today();
    db::Result aVencer = ConsultaParcelasAVencer(conexao(), *codigo, hoje);
    // The rate goes only to the overdue query; installments still to fall due take no interest
    // rate.
    db::Result vencidas = ConsultaParcelasVencidas(conexao(), *codigo, taxa(juros), hoje);
    const QString obs = TextoClienteSimplificado(*codigo, campoCodigo->nome->text());
    if (perguntaMatricial()) {
        ImprimirExtratoSimplificado(Impressora, NomeEmpresa, obs, aVencer, vencidas);
    } else {
        report::Report r = RelatorioExtratoSimplificado();
        parametros(r, obs, QStringLiteral("Extrato  Simplificado"));
        // The two results are told apart by name only: "tabela" holds those to fall due, "Tabela2"
        // the overdue ones.
        r.bind(QStringLiteral("tabela"), std::move(aVencer));
        r.bind(QStringLiteral("Tabela2"), std::move(vencidas));
        Executa(r);
    }
    campoCodigo->codigo->setFocus();
}
