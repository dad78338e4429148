/*
 * Lists product prices from a window that asks for the order, by code or by name. Confirming reads
 * the rows once, then either prints them on the matrix printer or runs them as a page report, and
 * calls focaOrdem() last.
 */
#include "stock/uFrmRelatorioListaPrecoProdutos.h"

#include "platform/ui/Guard.h"
#include "stock/ListagensProdutos.h"
#include "stock/RelatoriosProdutos.h"

using namespace tulvar;

TFrmRelatorioListaPrecoProdutos* FrmRelatorioListaPrecoProdutos = nullptr;

TFrmRelatorioListaPrecoProdutos::TFrmRelatorioListaPrecoProdutos(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioLista(QString::fromUtf8("Relatório De Lista De Preço Produtos"),
                            QStringLiteral("Ordem"), QStringLiteral("Ordem Por ?"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioListaPrecoProdutos"));
    instalaTeclas();
}

TFrmRelatorioListaPrecoProdutos::~TFrmRelatorioListaPrecoProdutos() {
    ui::markClosing(this);
    // Another instance held by the global stays untouched when this one is destroyed.
    if (FrmRelatorioListaPrecoProdutos == this)
        FrmRelatorioListaPrecoProdutos = nullptr;
}

void TFrmRelatorioListaPrecoProdutos::confirmarClick() {
    {
        // The inner block ends this object's life before focaOrdem() runs, whichever output was
        // chosen.
        const TAguardeConfirmar aguarde(Confirmar);
        const QList<estoque::TLinhaPreco> linhas = estoque::LeListaPrecos(conexao(), porNome());
        if (perguntaMatricial()) {
            estoque::ImprimirListaPrecos(Impressora, NomeEmpresa, windowTitle(), linhas);
        } else {
            report::Report r = estoque::RelatorioListaPrecos(linhas);
            parametros(r, QString());
            Executa(r);
        }
    }
    focaOrdem();
}
