/*
 * Reports the cancelled NF-e of a period. The Confirmar button leads to the handler, which takes
 * the period from the base window, queries the notes between its two dates and runs the report
 * with the company's name and the period as text.
 */
#include "fiscal/uFrmRelatorioNFECancelada.h"

#include "fiscal/RelatoriosFiscais.h"
#include "platform/ui/Guard.h"

#include <QPushButton>

using namespace tulvar;

TFrmRelatorioNFECancelada* FrmRelatorioNFECancelada = nullptr;

TFrmRelatorioNFECancelada::TFrmRelatorioNFECancelada(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioFiscal(QStringLiteral("Relatório de NFE Canceladas"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioNFECancelada"));
    terminaTela(0, true);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioNFECancelada::~TFrmRelatorioNFECancelada() {
    ui::markClosing(this);
    if (FrmRelatorioNFECancelada == this)
        FrmRelatorioNFECancelada = nullptr;
}

void TFrmRelatorioNFECancelada::confirmarClick() {
    const auto p = periodo();
    // No period ends the click before the query; past this point both dates can be read through p.
    if (!p)
        return;
    report::Report r = RelatorioNFECanceladas();
    r.setParam(QStringLiteral("Pempresa"), NomeEmpresa);
    r.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De Notas Fiscais Canceladas"));
    r.setParam(QStringLiteral("Pobs"), textoPeriodo());
    r.bind(QStringLiteral("Tabela"), ConsultaNFeCanceladas(conexao(), p->de, p->ate));
    Executa(r);
}
