/*
 * Prints the goods out on consignment, sorted by address or by issue date. The sort order is the
 * only choice, so the window drops the base's code field and puts the focus on the options. roda()
 * queries in the chosen order and gives the rows to the base's imprime together with both output
 * forms.
 */
#include "quotes/uFrmRelatorioCondicionalNaRua.h"

#include "platform/ui/Guard.h"
#include "quotes/ConsultasRelatorioCondicional.h"
#include "quotes/RelatoriosCondicional.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>

using namespace tulvar;
using namespace tulvar::quotes;

TFrmRelatorioCondicionalNaRua* FrmRelatorioCondicionalNaRua = nullptr;

TFrmRelatorioCondicionalNaRua::TFrmRelatorioCondicionalNaRua(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioCondicional(QStringLiteral("Relatório De Condicional Na Rua"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioCondicionalNaRua"));
    semCodigo();
    auto* caixa = new QGroupBox(QStringLiteral("Ordem Por ?"), this);
    caixa->setObjectName(QStringLiteral("ordem"));
    Ordem = opcoes(caixa, {QStringLiteral("Endereço"), QStringLiteral("Emissão")}, 2);
    grade->addWidget(caixa, kPrimeiraLinha, 0, 1, 4);
    terminaRelatorio(kPrimeiraLinha + 1);
}

TFrmRelatorioCondicionalNaRua::~TFrmRelatorioCondicionalNaRua() {
    ui::markClosing(this);
    // Another instance may own the pointer, so it is cleared only when it refers to this one.
    if (FrmRelatorioCondicionalNaRua == this)
        FrmRelatorioCondicionalNaRua = nullptr;
}

void TFrmRelatorioCondicionalNaRua::focaInicio() {
    // Relies on one option being checked, since checkedButton() is null otherwise.
    Ordem->checkedButton()->setFocus();
}

void TFrmRelatorioCondicionalNaRua::showEvent(QShowEvent* e) {
    // The base goes first so that its own handling cannot move the focus away afterwards.
    TJanelaRelatorioCondicional::showEvent(e);
    focaInicio();
}

bool TFrmRelatorioCondicionalNaRua::roda() {
    // Id 1 sorts by issue date; any other id falls back to address.
    const db::Result linhas =
        CondicionalNaRua(conexao(), Ordem->checkedId() == 1 ? OrdemNaRua::Emissao : OrdemNaRua::Endereco);
    imprime(linhas, &ImprimirCondicionalNaRua, &RelatorioCondicionalNaRua, QString());
    return true;
}
