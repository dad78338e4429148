#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The sale turned from cash to credit or back: every product line takes the price of the new
// kind of sale, unless its price was typed by hand or comes from a price list, and its total and
// cost follow. A plain rule over the station's work tables; the screen shows the result.

namespace tulvar::pos {

// Where a line's prices come from: the product, or the quote item it was pulled from (whose cash
// price also stands for the promotion).
struct TFontePreco {
    Decimal custo, preco_vista, preco_prazo, preco_promocao;
    std::optional<QDate> inicioPromocao, fimPromocao;
    bool usaTabelaPreco = false;
};

struct TParametrosRepreco {
    bool recalculaValorVenda = false; // recalcula_valor_venda
    bool promocaoAPrazo = false;      // promocao_somente_avista "S": the promotion also on credit
    bool pagamentoAberto = false;     // the payment dialog is open
    QString ModoArredondar;           // "A" round, "T" truncate, other: totals left as they are
};
TParametrosRepreco ParametrosRepreco(const TParametros& venda, const QString& ModoArredondar,
                                     bool pagamentoAberto);

// The unit price of the kind of sale (`prazo`: credit) from its source on the day `hoje`.
Decimal PrecoDoTipo(const TFontePreco& f, bool prazo, bool promocaoAPrazo, const QDate& hoje);

// Whether the line's current price is the source's own (cash, credit or the promotion in force on
// `hoje`, compared with four decimals): only such a price follows the kind of sale; one typed by
// hand stays.
bool PrecoDaFonte(const TFontePreco& f, const Decimal& valorUn, const QDate& hoje);

// The kind of sale chosen (`tipo` "V" or "P") for the customer typed (empty: none): credit for a
// customer who may not buy on credit is refused with `alerta` and the sale stays cash. The kind
// kept is returned.
QString TipoVendaPermitido(db::Connection& c, const QString& codigoCliente, const QString& tipo,
                           const std::function<void(const QString&)>& alerta);

// Reprices every line with a product: the prices of all lines are read in one query and the lines
// written in one statement. `aposLinha` runs after each line is worked out (the window keeps
// painting). Returns how many lines were written.
int RepreciaVenda(db::Connection& c, const TTabelasVenda& t, const QString& tipo, const TParametrosRepreco& p,
                  const QDate& hoje, const std::function<void()>& aposLinha = {});

} // namespace tulvar::pos
