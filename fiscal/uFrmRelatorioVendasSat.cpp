/*
 * Reports the sales of a period in one of two layouts, plain or by CFOP, picked with a pair of
 * radio buttons. Confirming reads the dates and the choice once, queries the matching sales and
 * stops with a message if there are none. The CFOP layout also gets a second table with the
 * totals.
 */
#include "fiscal/uFrmRelatorioVendasSat.h"

#include "fiscal/RelatoriosFiscais.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace tulvar;

TFrmRelatorioVendasSAT* FrmRelatorioVendasSAT = nullptr;

TFrmRelatorioVendasSAT::TFrmRelatorioVendasSAT(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioFiscal(QStringLiteral("Relatório Vendas SAT"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioVendasSAT"));
    auto* mostrar = new QGroupBox(QStringLiteral("Mostrar CFOP"), this);
    mostrar->setObjectName(QStringLiteral("mostrar_cfop"));
    auto* l = new QHBoxLayout(mostrar);
    cfopSim = new QRadioButton(QStringLiteral("Sim"), mostrar);
    cfopSim->setObjectName(QStringLiteral("cfopSim"));
    cfopNao = new QRadioButton(QStringLiteral("Não"), mostrar);
    cfopNao->setObjectName(QStringLiteral("cfopNao"));
    l->addWidget(cfopSim);
    l->addWidget(cfopNao);
    // Radio buttons under one parent exclude each other, so ticking this one makes the plain
    // layout the default and Sim unticks it.
    cfopNao->setChecked(true);
    terminaTela(0, false, mostrar);
    // Both ends get the same day, so an untouched screen covers today alone.
    for (QLineEdit* d : {de, ate})
        d->setText(formatDate(Clock::today()));
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
}

TFrmRelatorioVendasSAT::~TFrmRelatorioVendasSAT() {
    ui::markClosing(this);
    if (FrmRelatorioVendasSAT == this)
        FrmRelatorioVendasSAT = nullptr;
}

void TFrmRelatorioVendasSAT::ConfirmarClick() {
    const QString obs = QStringLiteral("Período De: ") + de->text().trimmed() + QStringLiteral("   Até: ") +
                        ate->text().trimmed();
    // Read once for the sales and the CFOP totals, so both tables cover the same range.
    const QDate inicio = dataOuNada(de), fim = dataOuNada(ate);
    // Held in one variable because the query, the layout and the extra table must all follow the
    // same choice.
    const bool porCfop = cfopSim->isChecked();
    db::Result vendas =
        porCfop ? ConsultaVendasSATCfop(conexao(), inicio, fim) : ConsultaVendasSAT(conexao(), inicio, fim);
    // Tested before the bind, which moves the rows away.
    if (vendas.isEmpty()) {
        Alerta(QStringLiteral("Nenhum Registro encontrado no periodo Selecionado!"));
        return;
    }
    report::Report r = porCfop ? RelatorioVendasSATCfop() : RelatorioVendasSAT();
    parametros(r, obs);
    r.bind(QStringLiteral("Tabela"), std::move(vendas));
    if (porCfop)
        r.bind(QStringLiteral("Cfop"), ConsultaTotaisCfopSAT(conexao(), inicio, fim));
    Executa(r);
}
