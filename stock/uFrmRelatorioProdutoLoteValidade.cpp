/*
 * Prints the lots of products, with their expiry, as a page report, for one product or for all.
 * The constructor adds the product field to the base window's form. confirmarClick reads the rows,
 * fills in the report's titles, binds the rows and hands the report to Executa.
 */
#include "stock/uFrmRelatorioProdutoLoteValidade.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"
#include "stock/ListagensProdutos.h"
#include "stock/RelatoriosProdutos.h"

using namespace tulvar;

TFrmRelatorioProdutoLoteValidade* FrmRelatorioProdutoLoteValidade = nullptr;

TFrmRelatorioProdutoLoteValidade::TFrmRelatorioProdutoLoteValidade(QWidget* parent, db::Connection* conexao)
    : TJanelaListagemProdutos(QString::fromUtf8("Relatório Produtos Lote Validade"),
                              QStringLiteral("Tecle [F6] Para Pesquisar"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioProdutoLoteValidade"));
    produto = campoCodigo(QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("produtos"),
                          QStringLiteral("Pesquisa De Produtos"), QStringLiteral("Produto"));
    conclui();
}

TFrmRelatorioProdutoLoteValidade::~TFrmRelatorioProdutoLoteValidade() {
    ui::markClosing(this);
    // The global is cleared only while it still points at this window, so closing an old one
    // leaves a newer one's pointer alone.
    if (FrmRelatorioProdutoLoteValidade == this)
        FrmRelatorioProdutoLoteValidade = nullptr;
}

void TFrmRelatorioProdutoLoteValidade::confirmarClick() {
    // A blank product is not refused here: it stands for all products.
    db::Result linhas = estoque::LeProdutosLote(conexao(), produto->Codigo());
    report::Report r = estoque::RelatorioProdutosLote();
    parametros(r, QString(), QString::fromUtf8("Relatório De Produtos Lote Validade"));
    r.bind(estoque::kViewTabelaProdutos, std::move(linhas));
    Executa(r);
}
