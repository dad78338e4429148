#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What the payment dialog reads and writes in the database: the sale's header work row, the
// installment, card installment and cheque work tables of the station, and the customer's and
// the items' facts its rules need. Every value goes as a parameter; the work tables' names come
// from the station's table names.

namespace tulvar::pos {

// The header work row as the dialog finds it; a column the row does not hold reads empty.
class TCabecalhoPagamento {
public:
    static TCabecalhoPagamento Le(db::Connection& c, const TTabelasVenda& t);
    bool existe() const { return r_.rows() > 0; }
    Decimal valor(const char* coluna) const;
    QString texto(const char* coluna) const;

private:
    db::Result r_;
};

// Writes one column of the header work row.
void GravaCabecalho(db::Connection& c, const TTabelasVenda& t, const QString& coluna, const QVariant& valor);

// The items' own discounts: of every row, or of the rows with a product code above 0.
Decimal DescontosItens(db::Connection& c, const TTabelasVenda& t, bool somenteProdutos);
// The amounts of the items whose product takes part in a header discount by percentage.
Decimal ItensComRateio(db::Connection& c, const TTabelasVenda& t);

// The customer's group discount percentage, if the customer is in a group.
std::optional<Decimal> DescontoGrupoCliente(db::Connection& c, qint64 cliente);
// Only "N" in `permitir_venda_prazo` forbids a credit sale.
bool PermiteVendaPrazo(db::Connection& c, qint64 cliente);
Decimal LimiteCliente(db::Connection& c, qint64 cliente);
// The customer's receivables not yet received.
Decimal AbertoCliente(db::Connection& c, qint64 cliente);

// The installment plans' names, in their order.
QStringList PlanosParcelamento(db::Connection& c);

// The rows and the sum of the installment work table.
struct TResumoParcelas {
    int linhas = 0;
    Decimal soma;
};
TResumoParcelas ResumoParcelas(db::Connection& c, const TTabelasVenda& t);
int LinhasParcelasCartao(db::Connection& c, const TTabelasVenda& t);
// Empties one of the station's work tables.
void EsvaziaTabela(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela);
// The first cheque not yet registered (`DADOS` "N"), by its key.
std::optional<qint64> ChequeSemCadastro(db::Connection& c, const TTabelasVenda& t);

} // namespace tulvar::pos
