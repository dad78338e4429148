/*
 * Reports the sales made with NF-e in a period, with their total. Confirming takes the period from
 * the base window, runs one query and uses its rows twice: first to work out the total, then as
 * the report's table.
 */
#include "fiscal/uFrmRelatorioVendaNFE.h"

#include "fiscal/RelatoriosFiscais.h"
#include "platform/ui/Guard.h"

#include <QPushButton>

using namespace tulvar;

TFrmRelatorioVendaNFE* FrmRelatorioVendaNFE = nullptr;

TFrmRelatorioVendaNFE::TFrmRelatorioVendaNFE(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioFiscal(QStringLiteral("Relatório de Vendas com NFE"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioVendaNFE"));
    terminaTela(0, true);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

TFrmRelatorioVendaNFE::~TFrmRelatorioVendaNFE() {
    ui::markClosing(this);
    if (FrmRelatorioVendaNFE == this)
        FrmRelatorioVendaNFE = nullptr;
}

void TFrmRelatorioVendaNFE::confirmarClick() {
    const auto p = periodo();
    // Without a period nothing is queried or shown.
    if (!p)
        return;
    db::Result linhas = ConsultaVendasNFe(conexao(), p->de, p->ate);
    report::Report r = RelatorioVendaNFE();
    r.setParam(QStringLiteral("Pempresa"), NomeEmpresa);
    r.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De Vendas por Notas Fiscais"));
    r.setParam(QStringLiteral("Pobs"), textoPeriodo());
    // The total must be taken before the bind below, which moves the rows out of linhas; summed
    // afterwards, they could no longer be relied on.
    r.setParam(QStringLiteral("PTotal"),
               report::Format::number(QStringLiteral("R$ #,##0.00")).apply(TotalVendasNFe(linhas)));
    r.bind(QStringLiteral("Tabela"), std::move(linhas));
    Executa(r);
}
