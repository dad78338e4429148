#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// The cost and tax pro-rating of a purchase entry (`Calcula_Impostos`): the document's discount,
// freight, other expenses and carrier amount are spread over the items by their share of the
// base cost, each item's unit cost, cost with taxes, margin and prices follow, and the header's
// sub-total and tax totals are rebuilt from the items. Every computed amount is a 4-decimal
// fixed-point value, rounded half to even; a price or margin "rounded to 2 decimals" likewise.

namespace tulvar::estoque {

struct TItemRateio {
    qint64 pk = 0;
    qint64 codigo_produto = 0;
    QString nome_produto;
    Decimal qtd, custo_un, custo_sem_imposto, custo_total, custo_com_imposto;
    Decimal desconto, valor_frete, valor_ipi, valor_subs, valor_despesa, valor_pis, valor_cofins, valor_icms;
    Decimal ml, preco_vista, juros_prazo, preco_prazo;
};

struct TCabecalhoRateio {
    bool xml = false; // an imported entry keeps the document's total
    bool lancado = false;
    Decimal desconto, frete, outras_despesas, valor_transportadora;
    Decimal sub_total, total, valor_ipi, valor_pis, valor_cofins, valor_icms, valor_icms_st;
};

// The computation in memory. `ajustarMargemValor` "2" keeps the margin and moves the cash price;
// any other value keeps the price and moves the margin. Returns false (and changes nothing) for
// a posted entry or one without items. A zero-cost item stops it with the message "Produto: … ,
// está com o custo ZERO !" (a Failure); the values passed in are then left as they were.
// An item with a quantity of 0 or less keeps its values and takes no share; a base total of 0
// spreads nothing; a unit cost of 0 leaves the margin as it was.
bool RateiaEntrada(TCabecalhoRateio& cabecalho, QList<TItemRateio>& itens, const QString& ajustarMargemValor);

// Reads the entry and its items, computes, and saves the items and the header in one
// transaction (inside the caller's when one is open). A failure leaves every row as it was.
void Calcula_Impostos(db::Connection& c, qint64 numero, const QString& ajustarMargemValor);

// The station's product settings the entry screens read: `calcular_custo_ratear` and
// `ajustar_margem_valor` (empty when the station has no row).
// The decimals of each numeric column of `tabela`, and a value brought to its column's decimals
// (at most 4) half to even here rather than by the server, which rounds halves away from zero.
QHash<QString, int> Escalas(db::Connection& c, const QString& tabela);
QVariant Guardado(const Decimal& d, const QHash<QString, int>& escalas, const QString& coluna);

struct TParametrosEntrada {
    QString calcular_custo_ratear;
    QString ajustar_margem_valor;
    bool importar_produtos_automaticamente = false; // a supplier's XML items go in without matching
    static TParametrosEntrada Le(db::Connection& c, int estacao);
};

} // namespace tulvar::estoque
