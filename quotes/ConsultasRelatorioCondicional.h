#pragma once

#include "platform/db/Connection.h"

#include <QDate>

#include <optional>

// What the consignment reports read: the goods still out by product, customer, seller and
// address, a customer's open lines of a period, and the three views of the consignment/loan
// report. The first four count a line by the still-out rule (pos/CondicionalNaRua.h); the
// customer's detail and the loan report look at `devolvido` "N" alone.

namespace tulvar::quotes {

// One row per line of the product still out: `emissao`, `qtd` (the quantity still out),
// `codigo_cliente`, `nome_cliente`, `numero`; by consignment.
db::Result CondicionalPorProduto(db::Connection& c, qint64 produto);

// One row per booked consignment of the customer with goods out: `numero`, `emissao`,
// `codigo_vendedor`, `nome_vendedor`, `valor_total` (the value still out).
db::Result CondicionalPorCliente(db::Connection& c, qint64 cliente);

// One row per open line (`devolvido` "N", whatever was returned of it) of the customer's booked
// consignments issued in the period: `numero`, `emissao`, `codigo_produto`, `nome_produto`,
// `valor_un`, `qtd`, `un`, `valor_total`.
db::Result CondicionalClienteDetalhado(db::Connection& c, qint64 cliente, const QDate& de, const QDate& ate);

// As by customer, for the seller's consignments, with `codigo_cliente` and `nome_cliente`.
db::Result CondicionalPorVendedor(db::Connection& c, qint64 vendedor);

// "Ordem Por ?"
enum class OrdemNaRua { Endereco, Emissao };
// Who holds goods out and where: one row per customer, day and seller (`emissao`,
// `codigo_cliente`, `nome_cliente`, `endereco`, `telefone`, `telefone_empresa`, `codigo_vendedor`).
db::Result CondicionalNaRua(db::Connection& c, OrdemNaRua ordem);

// "Tipo Relatório :": the kind stored in `condicional1.tipo`, or both.
enum class TipoComodato { Condicional = 0, Comodato = 1, Todos = 2 };

// The three views of the consignment/loan report, each in consignment order.
struct TDadosComodato {
    // Every consignment of the kind, whatever its state, with its customer's record.
    db::Result clientes;
    // The open lines (`devolvido` "N") of the booked ones.
    db::Result linhas;
    // The seller and the total of each consignment.
    db::Result vendedores;
};
// A customer code above 0 limits the three to that customer's consignments; none, or 0, reads all.
TDadosComodato DadosComodato(db::Connection& c, TipoComodato tipo, std::optional<qint64> cliente);

} // namespace tulvar::quotes
