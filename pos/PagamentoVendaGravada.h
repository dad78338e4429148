#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/CartaoVenda.h"
#include "pos/DadosParcelasVenda.h"
#include "pos/ParcelasVenda.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The payment of a stored sale reviewed before it is booked: the same rules as the sale's payment
// dialog, over the sale's own installment, card and cheque rows (`vendas3`, `vendas4`, `vendas5`)
// instead of the station's work tables. Each generated set replaces the sale's rows at once, in one
// transaction; the header stays with the caller, who posts it.
namespace tulvar::pos {

// The boleto settings window over a stored sale's boleto rows (`boletos` of the sale), shown
// modally. None installed: the box "Gerar Boleto?" stays disabled.
using TConfiguraBoletoVenda = std::function<void(db::Connection&, int numeroVenda)>;
void InstalaConfiguracaoBoletoVenda(TConfiguraBoletoVenda configura);
const TConfiguraBoletoVenda& ConfiguracaoBoletoVenda();

// The items' own discounts (rows with a product code).
Decimal DescontoItensVenda(db::Connection& c, int numero);
// The sale's installments over the plan's 36 columns (as its description shows them), written
// over the sale's rows; the new total is their sum.
TParcelamento GeraParcelasVendaGravada(db::Connection& c, int numero, const Decimal& total,
                                       const QList<int>& colunasPlano, const TRegrasParcelas& regras,
                                       const QDate& emissao, const QDate& hoje);
// The card installments of `n` payments over the sale's rows.
TParcelasCartao GeraCartoesVendaGravada(db::Connection& c, int numero, const Decimal& cartao, int n,
                                        const TTaxasBandeira& b, bool antecipa,
                                        const Decimal& taxaAntecipacao, const QDate& emissao,
                                        const QDate& hoje);
// `n` monthly cheques over the sale's rows (new cheques not registered).
QList<TParcelaCartao> GeraChequesVendaGravada(db::Connection& c, int numero, const Decimal& chequePre, int n,
                                              const QDate& emissao, const QDate& hoje);
// The down payment's one cheque, due today.
void ChequeEntradaVendaGravada(db::Connection& c, int numero, const Decimal& valor, const QDate& hoje);
void ApagaLinhasVendaGravada(db::Connection& c, LinhasVendaGravada linhas, int numero);

// The first cheque of the sale whose details are not registered yet.
std::optional<qint64> ChequeSemCadastro(db::Connection& c, int numero);

// Writes the `cheque` row of the details (its due date, value and registration columns; a column
// not given is null) and marks the sale's cheque
// `pkVendas5` registered, together.
void GravaCadastroCheque(db::Connection& c, qint64 pkVendas5, const QMap<QString, QVariant>& campos);

} // namespace tulvar::pos
