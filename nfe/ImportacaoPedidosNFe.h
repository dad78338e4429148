#pragma once

// Sales already booked at the counter brought into one new NF-e for their customer: the
// station's selection list and the import, in one serializable transaction. Plain C++: the
// selection dialog and the editor's "Importar Pedido" call it.

#include "nfe/RegistroNFe.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace nfe {

// "Tipo de Venda": 0 "Todas", 1 "à Vista" (`tipo` "V"), 2 "à Prazo" (`tipo` "P").
// "Tipo de Emissão": 0 "Todas", 1 "Fiscal" (`np` "S", "N", "C"), 2 "Não Fiscal" (`np` "P").
struct TFiltroPedidosNFe {
    qint64 cliente = 0;
    QDate de, ate; // both included
    int tipoVenda = 0;
    int tipoEmissao = 0;
};

// The station's rows of the selection list emptied; no other station's row is touched.
void EsvaziaSelecaoPedidos(tulvar::db::Connection& c, int estacao);
// The station's list filled again with the customer's sales of the filter, every row ticked.
void PreencheSelecaoPedidos(tulvar::db::Connection& c, int estacao, const TFiltroPedidosNFe& f);
// One row ticked or not.
void MarcaPedido(tulvar::db::Connection& c, int estacao, qint64 numeroPedido, bool importar);

struct TImportacaoPedidosNFe {
    int loja = 1;
    int estacao = 1;
    qint64 cliente = 0;
    QString nomeCliente;
    TNovaNotaNFe nota; // what "Nova Nota" starts with
    // Called inside the transaction after each sale: a failure there rolls everything back.
    std::function<void(qint64 venda)> depoisDaVenda;
};

// The new note for the customer with the station's ticked sales, in sale-number order, merged
// by product; a single sale also gives its payment. Each sale gets the note's number in
// `documento`. One serializable transaction, retried from the start on a serialization failure;
// any other failure rolls it back and throws. Returns the note's number.
qint64 ImportaPedidosNFe(tulvar::db::Connection& c, const TImportacaoPedidosNFe& i);

} // namespace nfe
