#pragma once

// What customers paid on their installments in a period: the installments settled in full whose
// settlement date falls in it, and every partial payment posted in it, optionally of one customer
// and of the movements of one salesperson. Reversed movements count for nothing.

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"

#include <optional>

namespace tulvar::receivables {

// 0 "Data Recebto", 1 "Código Cliente", 2 "Nome Cliente".
enum class OrdemRecebidas { DataRecebimento = 0, CodigoCliente = 1, NomeCliente = 2 };

struct FiltroContasRecebidas {
    parties::Periodo periodo;
    std::optional<qint64> cliente;
    std::optional<qint64> vendedor;
    OrdemRecebidas ordem = OrdemRecebidas::DataRecebimento;
};

// The run's table: a temporary table of the connection, so that two stations running the report
// at once never see each other's rows, and dropped when the object goes, also after an error, so
// that no table is left behind. The connection is not opened again behind it while it lives.
class TabelaContasRecebidas {
public:
    explicit TabelaContasRecebidas(db::Connection& c);
    ~TabelaContasRecebidas();
    TabelaContasRecebidas(const TabelaContasRecebidas&) = delete;
    TabelaContasRecebidas& operator=(const TabelaContasRecebidas&) = delete;

    // The table's name, as SQL text.
    static QString nome();
    // The two passes: full settlements by settlement date (the installment's amount with the
    // payment's sign), then partial payments by payment date, marked "*" in `parcial`.
    void preenche(const FiltroContasRecebidas& f);
    // `data_recebimento`, `lancamento` (the movement), `emissao`, `vencimento`, `documento`, `abc`,
    // `codigo_cliente`, `nome_cliente`, `valor`, `valor_recebimento`, `parcial`, `valor_parcial`,
    // in the order chosen; rows that tie keep the order they were filled in.
    db::Result le(OrdemRecebidas ordem) const;

private:
    db::Connection& c_;
    db::SessionHold hold_;
};

// One whole run: the table made, filled, read and dropped.
db::Result ConsultaContasRecebidas(db::Connection& c, const FiltroContasRecebidas& f);

} // namespace tulvar::receivables
