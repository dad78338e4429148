#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// The rows of the customer report screen's ten report types, each a plain function of the
// screen's choices with every value bound as a named parameter.

namespace tulvar::parties {

// "Ordem Por ?": 0 code, 1 name, 2 last purchase.
enum class OrdemRelatorio { Codigo = 0, Nome = 1, UltimaCompra = 2 };

struct Periodo {
    QDate de, ate;
    bool completo() const { return de.isValid() && ate.isValid(); }
};

// The customer list of types 0, 1, 2, 3, 7 and 8 (`Tabela`): the name with the trade name in
// parentheses when there is one; for type 2 with both dates, only customers registered in them.
// `chave_grupo_vendedor` joins a customer to its salesperson within its group (type 3).
db::Result ConsultaClientes(db::Connection& c, OrdemRelatorio ordem,
                            const std::optional<Periodo>& cadastro = {});

// Type 2's salespeople that have customers (`Vendedor`).
db::Result ConsultaVendedoresClientes(db::Connection& c, std::optional<qint64> vendedor,
                                      const std::optional<Periodo>& cadastro, OrdemRelatorio ordem);

// Type 3's salespeople per customer group, and the groups.
db::Result ConsultaVendedoresGrupo(db::Connection& c, std::optional<qint64> vendedor);
db::Result ConsultaGruposClientes(db::Connection& c, std::optional<qint64> grupo);

// Type 4: customers born in the month (1 to 12).
db::Result ConsultaAniversariantes(db::Connection& c, int mes, OrdemRelatorio ordem);

// Type 5: each dependant slot of a customer whose birthday falls in the month, one row each
// (`codigo`, `nome`, `dependente`, `nascimento`) in the order of the birthday in the year. The
// rows pass through the station's scratch table, a temporary table of the connection that is
// dropped again on every way out. Empty when nobody's dependant was born in the month.
db::Result FilhosAniversariantes(db::Connection& c, const QString& estacao, int mes, OrdemRelatorio ordem);

// Type 6: the customers that get a collection letter: those with an installment still open due in
// the period (only `cliente` when given). A letter claiming an unpaid debt never goes to a
// customer who has paid it.
db::Result ConsultaCartaCobranca(db::Connection& c, const Periodo& periodo, std::optional<qint64> cliente);
// The company's trade name and city for the letter (the station's fiscal settings).
db::Result ConsultaEmpresaCarta(db::Connection& c, int estacao);

// Type 7: each grouped customer's open installments summed, as they are and with interest
// (`valor_receber`, `valor_receber_juros`; the group name as `nome_1`), and the groups concerned.
db::Result ConsultaDebitosGrupo(db::Connection& c, std::optional<qint64> grupo, OrdemRelatorio ordem);
db::Result ConsultaGruposDebito(db::Connection& c, std::optional<qint64> grupo);

// Type 8: customers whose last purchase is before the day (never those who never bought).
db::Result ConsultaSemCompras(db::Connection& c, const QDate& dia, OrdemRelatorio ordem);

// Type 9: the customer of the visit sheet.
db::Result ConsultaFichaVisita(db::Connection& c, qint64 cliente);

// The spreadsheet export: salespeople with customers, and each one's customers.
db::Result ConsultaVendedoresExportacao(db::Connection& c);
db::Result ConsultaClientesDoVendedor(db::Connection& c, qint64 vendedor);

} // namespace tulvar::parties
