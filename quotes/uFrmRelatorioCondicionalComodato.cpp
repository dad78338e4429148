/*
 * Collects a customer and a kind of consignment and turns them into a page report. The constructor
 * adds the kind options to the layout of the base window, tipo() translates the checked one, and
 * roda() hands that same kind to both the query and the report, so the heading and the rows agree.
 */
#include "quotes/uFrmRelatorioCondicionalComodato.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"
#include "quotes/RelatoriosCondicional.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>

using namespace tulvar;
using namespace tulvar::quotes;

TFrmRelatorioCondicionalComodato* FrmRelatorioCondicionalComodato = nullptr;

TFrmRelatorioCondicionalComodato::TFrmRelatorioCondicionalComodato(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioCondicional(QStringLiteral("Relatório Condicional/Comodato"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioCondicionalComodato"));
    campoCodigo->setTabela(QStringLiteral("clientes"), QStringLiteral("Pesquisa De "));
    auto* caixa = new QGroupBox(QStringLiteral("Tipo Relatório :"), this);
    caixa->setObjectName(QStringLiteral("tipo_relatorio"));
    TipoRelatorio = opcoes(caixa,
                           {QStringLiteral("Relatório Condicional"), QStringLiteral("Todos"),
                            QStringLiteral("Relatório Comodato")},
                           3);
    TipoRelatorio->button(1)->setChecked(true);
    grade->addWidget(caixa, kPrimeiraLinha, 0, 1, 4);
    terminaRelatorio(kPrimeiraLinha + 1);
}

TFrmRelatorioCondicionalComodato::~TFrmRelatorioCondicionalComodato() {
    ui::markClosing(this);
    // Cleared only if it points at this window, so destroying another instance leaves the pointer
    // valid.
    if (FrmRelatorioCondicionalComodato == this)
        FrmRelatorioCondicionalComodato = nullptr;
}

TipoComodato TFrmRelatorioCondicionalComodato::tipo() const {
    switch (TipoRelatorio->checkedId()) {
    case 0:
        return TipoComodato::Condicional;
    case 2:
        return TipoComodato::Comodato;
    default:
        return TipoComodato::Todos;
    }
}

bool TFrmRelatorioCondicionalComodato::roda() {
    TDadosComodato dados = DadosComodato(conexao(), tipo(), campoCodigo->Codigo());
    // Tested before the data is moved into the report, because dados must not be read after that.
    if (semRegistros(dados.clientes))
        return true;
    report::Report r = RelatorioCondicionalComodato(std::move(dados), tipo(), NomeEmpresa);
    Executa(r);
    return true;
}
