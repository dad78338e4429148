/*
 * Lists who holds a given product on consignment. The base's code field is pointed at the products
 * table, and a second code and name pair for customers is added under it with its own lookup. Only
 * the product code reaches the query in roda().
 */
#include "quotes/uFrmRelatorioCondicionalPorProdutos.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"
#include "quotes/ConsultasRelatorioCondicional.h"
#include "quotes/RelatoriosCondicional.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::quotes;

TFrmRelatorioCondicionalPorProdutos* FrmRelatorioCondicionalPorProdutos = nullptr;

TFrmRelatorioCondicionalPorProdutos::TFrmRelatorioCondicionalPorProdutos(QWidget* parent,
                                                                         db::Connection* conexao)
    : TJanelaRelatorioCondicional(QStringLiteral("Relatório De Condicional Por Produto"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioCondicionalPorProdutos"));
    usaTabelaCodigo(QStringLiteral("produtos"), QStringLiteral("Pesquisa De Produtos"),
                    QStringLiteral("nome"), {QStringLiteral("Código"), QStringLiteral("Produto")},
                    QStringLiteral("Produto"), QString());
    // The labels share one row and the customer pair takes the next, so terminaRelatorio starts
    // two rows past kPrimeiraLinha.
    int linha = kPrimeiraLinha;
    grade->addWidget(new QLabel(QStringLiteral("Código"), this), linha, 0);
    grade->addWidget(new QLabel(QStringLiteral("Cliente"), this), linha++, 1);
    campoCliente =
        new TCampoCodigoNome(QStringLiteral("codigo_cliente"), QStringLiteral("nome_cliente"), this);
    // The constructor's parameter hides the method of the same name, so this-> is needed to reach
    // the base's connection; the parameter is a pointer that may be null.
    campoCliente->setConexao(&this->conexao());
    campoCliente->setTabela(QStringLiteral("clientes"), QStringLiteral("Pesquisa De Clientes"));
    campoCliente->setNomeVazio(QString());
    grade->addWidget(campoCliente, linha++, 0, 1, 4);
    mostraDica(campoCliente->codigo);
    terminaRelatorio(linha);
    // After a customer lookup the focus jumps to the confirm button, ready for Enter.
    ui::connectGuarded(campoCliente, &TCampoCodigoNome::pesquisado, this, [this] { Confirmar->setFocus(); });
}

TFrmRelatorioCondicionalPorProdutos::~TFrmRelatorioCondicionalPorProdutos() {
    ui::markClosing(this);
    // Left alone when it refers to a different instance.
    if (FrmRelatorioCondicionalPorProdutos == this)
        FrmRelatorioCondicionalPorProdutos = nullptr;
}

bool TFrmRelatorioCondicionalPorProdutos::roda() {
    // An empty product code counts as a finished run: nothing is queried and true is returned.
    if (campoCodigo->vazio())
        return true;
    // Spaces around the code are dropped, so " 42 " searches for 42. Text that is not a number
    // converts to 0, and the query then runs for product 0.
    const db::Result linhas =
        CondicionalPorProduto(conexao(), campoCodigo->codigo->text().trimmed().toLongLong());
    imprime(linhas, &ImprimirCondicionalPorProduto, &RelatorioCondicionalPorProdutos,
            textoFiltro(QStringLiteral("Produto")));
    return true;
}
