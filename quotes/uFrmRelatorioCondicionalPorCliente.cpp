/*
 * Reports one customer's consignments in a simple or a detailed form. The option group drives both
 * the window and the run: tipoClick() opens the dates only for the detailed form, and roda() reads
 * them only there. The simple form goes through the base's imprime, while the detailed one fills
 * and runs its page report itself.
 */
#include "quotes/uFrmRelatorioCondicionalPorCliente.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "quotes/ConsultasRelatorioCondicional.h"
#include "quotes/RelatoriosCondicional.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace tulvar;
using namespace tulvar::quotes;

TFrmRelatorioCondicionalPorCliente* FrmRelatorioCondicionalPorCliente = nullptr;

TFrmRelatorioCondicionalPorCliente::TFrmRelatorioCondicionalPorCliente(QWidget* parent,
                                                                       db::Connection* conexao)
    : TJanelaRelatorioCondicional(QStringLiteral("Relatório De Condicional Por Cliente"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioCondicionalPorCliente"));
    campoCodigo->setNomeVazio(QString());
    // Counts the grid rows as they are filled, so terminaRelatorio gets the first free one: two
    // rows past kPrimeiraLinha, after the options and the dates.
    int linha = kPrimeiraLinha;
    auto* caixa = new QGroupBox(this);
    caixa->setObjectName(QStringLiteral("tipo"));
    Tipo = opcoes(caixa, {QStringLiteral("Simples"), QStringLiteral("Detalhado")}, 2);
    grade->addWidget(caixa, linha++, 0, 1, 4);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    // Both ends start at today, so an untouched detailed report covers a single day.
    de->setText(formatDate(Clock::today()));
    ate->setText(formatDate(Clock::today()));
    grade->addWidget(new QLabel(QStringLiteral("De"), this), linha, 0);
    grade->addWidget(de, linha, 1);
    grade->addWidget(new QLabel(QStringLiteral("Ate"), this), linha, 2);
    grade->addWidget(ate, linha++, 3);
    terminaRelatorio(linha);
    ui::connectGuarded(Tipo, &QButtonGroup::idClicked, this, [this] { tipoClick(); });
    // idClicked is sent for user clicks, not for a button checked by code, so the first state of
    // the dates has to be set by hand.
    tipoClick();
}

TFrmRelatorioCondicionalPorCliente::~TFrmRelatorioCondicionalPorCliente() {
    ui::markClosing(this);
    // A second window being destroyed must not clear a pointer to the first.
    if (FrmRelatorioCondicionalPorCliente == this)
        FrmRelatorioCondicionalPorCliente = nullptr;
}

void TFrmRelatorioCondicionalPorCliente::tipoClick() {
    const bool detalhado = Tipo->checkedId() == 1;
    de->setEnabled(detalhado);
    ate->setEnabled(detalhado);
}

bool TFrmRelatorioCondicionalPorCliente::roda() {
    const auto cliente = this->cliente();
    // A missing customer ends the run with false, before any query; an empty result further down
    // returns true.
    if (!cliente)
        return false;
    const QString filtro = textoFiltro(QStringLiteral("Cliente"));
    if (Tipo->checkedId() == 0) {
        const db::Result condicionais = CondicionalPorCliente(conexao(), *cliente);
        imprime(condicionais, &ImprimirCondicionalPorCliente, &RelatorioCondicionalPorCliente, filtro);
        return true;
    }
    // The detailed rows lack the seller and the value out of the simple listing: a page report only.
    const auto p = periodo();
    // Checked only after the simple form has returned, so a bad date in the disabled fields cannot
    // block that form.
    if (!p)
        return false;
    const db::Result linhas = CondicionalClienteDetalhado(conexao(), *cliente, p->de, p->ate);
    if (semRegistros(linhas))
        return true;
    report::Report r = RelatorioCondicionalClienteDetalhado();
    r.setParam(QStringLiteral("pEmpresa"), NomeEmpresa);
    r.setParam(QStringLiteral("pObs"), filtro);
    // The rows are bound under kVisaoCondicional, the name by which the report has to refer to
    // them.
    r.bind(kVisaoCondicional, linhas);
    Executa(r);
    return true;
}
