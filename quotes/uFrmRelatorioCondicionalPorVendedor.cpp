/*
 * Reports the consignments of one seller. The window has no options of its own: it points the
 * base's code field at the sellers table, and roda() takes the code from there, queries and hands
 * the rows to imprime with both output forms.
 */
#include "quotes/uFrmRelatorioCondicionalPorVendedor.h"

#include "platform/ui/Guard.h"
#include "quotes/ConsultasRelatorioCondicional.h"
#include "quotes/RelatoriosCondicional.h"

using namespace tulvar;
using namespace tulvar::quotes;

TFrmRelatorioCondicionalPorVendedor* FrmRelatorioCondicionalPorVendedor = nullptr;

TFrmRelatorioCondicionalPorVendedor::TFrmRelatorioCondicionalPorVendedor(QWidget* parent,
                                                                         db::Connection* conexao)
    : TJanelaRelatorioCondicional(QStringLiteral("Relatório De Condicional Por Vendedor"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioCondicionalPorVendedor"));
    usaTabelaCodigo(QStringLiteral("vendedores"), QStringLiteral("Pesquisa De Vendedores"),
                    QStringLiteral("nome"), {QStringLiteral("Código"), QStringLiteral("Vendedor")},
                    QStringLiteral("Vendedor"), QString());
    // Nothing is added to the grid, so the closing part starts at the first free row itself.
    terminaRelatorio(kPrimeiraLinha);
}

TFrmRelatorioCondicionalPorVendedor::~TFrmRelatorioCondicionalPorVendedor() {
    ui::markClosing(this);
    // Only the instance the pointer refers to may clear it.
    if (FrmRelatorioCondicionalPorVendedor == this)
        FrmRelatorioCondicionalPorVendedor = nullptr;
}

bool TFrmRelatorioCondicionalPorVendedor::roda() {
    // cliente() is the base's reader for the code field, which here holds a seller. Without a
    // value the run stops with false before the query.
    const auto vendedor = cliente();
    if (!vendedor)
        return false;
    const db::Result condicionais = CondicionalPorVendedor(conexao(), *vendedor);
    imprime(condicionais, &ImprimirCondicionalPorVendedor, &RelatorioCondicionalPorVendedor,
            textoFiltro(QStringLiteral("Vendedor")));
    return true;
}
