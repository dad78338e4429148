/*
 * Prints the quantities of products that left on the invoices of a period. The period is the only
 * option; confirmarClick reads the rows for it, fills in the titles, binds the rows and passes the
 * report to Executa.
 */
#include "stock/uFrmRelatorioSaidaProdutosNota.h"

#include "platform/ui/Guard.h"
#include "stock/ListagensProdutos.h"
#include "stock/RelatoriosProdutos.h"

using namespace tulvar;

TFrmRelatorioSaidaProdutosNota* FrmRelatorioSaidaProdutosNota = nullptr;

TFrmRelatorioSaidaProdutosNota::TFrmRelatorioSaidaProdutosNota(QWidget* parent, db::Connection* conexao)
    : TJanelaListagemProdutos(QString::fromUtf8("Relatório de Saída de Produtos / Notas"), QString(), parent,
                              conexao) {
    setObjectName(QStringLiteral("FrmRelatorioSaidaProdutosNota"));
    campoPeriodo();
    conclui();
}

TFrmRelatorioSaidaProdutosNota::~TFrmRelatorioSaidaProdutosNota() {
    ui::markClosing(this);
    if (FrmRelatorioSaidaProdutosNota == this)
        FrmRelatorioSaidaProdutosNota = nullptr;
}

void TFrmRelatorioSaidaProdutosNota::confirmarClick() {
    const auto p = periodo();
    // No period, no report: the run ends here before the database is read.
    if (!p)
        return;
    db::Result linhas = estoque::LeSaidaProdutosNota(conexao(), p->de, p->ate);
    report::Report r = estoque::RelatorioSaidaProdutosNota();
    parametros(r, estoque::ObsPeriodo(p->de, p->ate),
               QString::fromUtf8("Relatório De Saída de Produtos / Notas Fiscais"));
    // linhas is moved into the report and is not to be read afterwards.
    r.bind(estoque::kViewTabelaProdutos, std::move(linhas));
    Executa(r);
}
