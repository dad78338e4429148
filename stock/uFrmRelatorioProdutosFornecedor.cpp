/*
 * Prints what one supplier delivered between two dates. Supplier and period are both required, and
 * confirmarClick checks them in that order before any query runs. The rows read are then moved
 * into the report, which Executa outputs.
 */
#include "stock/uFrmRelatorioProdutosFornecedor.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ListagensProdutos.h"
#include "stock/RelatoriosProdutos.h"

#include <QLineEdit>

using namespace tulvar;

TFrmRelatorioProdutosFornecedor* FrmRelatorioProdutosFornecedor = nullptr;

TFrmRelatorioProdutosFornecedor::TFrmRelatorioProdutosFornecedor(QWidget* parent, db::Connection* conexao)
    : TJanelaListagemProdutos(QString::fromUtf8("Relatório de Produtos por Fornecedor"),
                              QStringLiteral("Tecle F6 Para Pesquisar"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioProdutosFornecedor"));
    fornecedor = campoCodigo(QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("fornecedores"),
                             QStringLiteral("Pesquisa De Fornecedores"), QStringLiteral("Fornecedor"));
    fornecedor->setNomeVazio(QString());
    campoPeriodo();
    conclui();
}

TFrmRelatorioProdutosFornecedor::~TFrmRelatorioProdutosFornecedor() {
    ui::markClosing(this);
    if (FrmRelatorioProdutosFornecedor == this)
        FrmRelatorioProdutosFornecedor = nullptr;
}

void TFrmRelatorioProdutosFornecedor::confirmarClick() {
    // The supplier has to be given: toLongLong() turns blank text into 0, so without this check
    // the query would run for supplier 0 instead of stopping.
    if (fornecedor->vazio()) {
        Alerta(QString::fromUtf8("Codigo Não Informado !"));
        fornecedor->codigo->setFocus();
        return;
    }
    const auto p = periodo();
    // Without a usable period there is no value in p, and the run ends before p->de and p->ate are
    // read.
    if (!p)
        return;
    db::Result linhas = estoque::LeProdutosFornecedor(
        conexao(), fornecedor->codigo->text().trimmed().toLongLong(), p->de, p->ate);
    report::Report r = estoque::RelatorioProdutosFornecedor();
    parametros(r, estoque::ObsPeriodo(p->de, p->ate),
               QString::fromUtf8("Relatório De Produtos Por Fornecedor"));
    // The rows are moved into the report, so linhas must not be used after this.
    r.bind(estoque::kViewTabelaProdutos, std::move(linhas));
    Executa(r);
}
