#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/Pipeline.h"
#include "pos/LancamentoVenda.h"
#include "pos/TabelasVenda.h"

#include <QDate>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The rows of a booked sale, written from the station's work tables by a fixed handful of
// set-based statements whatever the number of lines, and the closing of what the sale came from.
// Everything here runs inside the booking's transaction.

namespace tulvar::pos {

struct TBoletosLancamento;

// A booking the data refuses (the order sold elsewhere, the day's protocols used up): the
// operator reads the message alone, the sale stays on the screen, nothing is written.
class TRecusaLancamento : public Failure {
public:
    using Failure::Failure;
};

// The columns a work table and its base table share, in the work table's order.
struct TColunasLancamento {
    QStringList cabecalho, linhas, servicos;
    // The card installments' and cheques' columns their work tables share with vendas4 and vendas5
    // after the work table's key.
    QStringList parcelasCartao, cheques;
    // Every column of the card installments' work table, its key first.
    QStringList trabalhoParcelasCartao;
};

// What a booking carries from step to step.
struct TContextoLancamento {
    db::Connection& c;
    const TTabelasVenda& tabelas;
    TVendaTela& venda;
    QDate hoje;
    QTime hora;
    TColunasLancamento colunas;
    // Of the booked header.
    qint64 numero = 0;
    qint64 protocolo = 0;
    qint64 codigoCliente = 0;
    int numeroMesa = 0;
    QString tipo;
    // The receivables written, which take the protocol once it is drawn.
    std::vector<qint64> receber = {};
    // The boletos of the sale, from the boleto step on.
    std::shared_ptr<TBoletosLancamento> boletos = {};
    // Whether a price-list line of the sale lacks its commission, read with the protocol.
    std::optional<bool> semComissaoTabela = {};
    // Of the booked header too: its shift, and whether an installment of the work table falls due
    // on `hoje` (the down payment of a credit sale).
    int turno = 1;
    bool parcelaHoje = false;
    // In an order's pipeline the boleto row is written at its step and read when first needed:
    // this reads it and sets `boletos` up.
    std::function<void(TContextoLancamento&)> boletosPorLer = {};
    // In an order's pipeline, the read that drew the down payment's movement key, sent ahead with
    // the installments.
    db::Read chaveMovimento = {};
    // In an order's pipeline the protocol and the boletos' numbers go with the commit: the
    // statements whose answers are read once it is in.
    db::Read protocoloPorLer = {};
    db::Read nossoNumeroPorLer = {};
    // In an order's pipeline the protocol's statement waits, after the day's lock, for the boletos'
    // numbers to join it (EnviaProtocolo); the counter it then answers.
    bool protocoloPorEnviar = false;
    std::optional<qint64> nossoNumeroLido = {};
    // In an order's pipeline, whether a price-list line lacks its commission is read before the
    // day's lock, and taken once the commit is in.
    db::Read comissaoPorLer = {};
};

// The columns shared by the work tables and `vendas1`, `vendas2` and `vendas6`, in one statement.
TColunasLancamento ColunasLancamento(db::Connection& c, const TTabelasVenda& tabelas);

// The header row: every column of the header work row but its key, booked ("S"), the document
// type, the salesperson's commission by the sale's type, the booking time and `documento` the
// sale number when the work row has none. Fills the context's number and header values.
void GravaCabecalhoVenda(TContextoLancamento& k);

// The service order marked sold by this sale; refused when another sale sold it meanwhile.
void MarcaOrdemServico(TContextoLancamento& k);

// The lines with their share of the header discount, the kit rows, and the size/colour and lot
// rows of each product under its first line that has them.
void GravaLinhasVenda(TContextoLancamento& k);
// The work lines' read GravaLinhasVenda starts with (it needs no booked row: in an order's pipeline
// it goes ahead with the header's).
db::Read LeituraLinhasLancamento(const TTabelasVenda& t);

// The header's discount as the sum of the lines', when the lines show their discounts or the
// header has none.
void SomaDescontoCabecalho(TContextoLancamento& k);

void GravaServicosVenda(TContextoLancamento& k);

// The quote pulled into the sale, when it is the customer's, booked, not sold and still valid.
void MarcaOrcamento(TContextoLancamento& k);

// The restaurant table or hotel room the sale came from, emptied and reset.
void LiberaMesa(TContextoLancamento& k);

// The protocol of the day, taken under the day's lock and written on the header and its
// receivables by one statement; refused (ProtocolosEsgotados) when the day has used its 9999. In an
// order's pipeline nothing waits for it: it goes with the commit, and ProtocoloLido reads it then.
void GravaProtocolo(TContextoLancamento& k);
void ProtocoloLido(TContextoLancamento& k);
// What the protocol's statement does besides, on the receivables it writes the protocol on: its
// common table expressions after the header's (`ctes`, each ", name AS (...)"), what the
// receivables' update joins after the protocol (`de`), the columns it sets besides (`colunas`,
// each ", column = expression", the receivable's row named `receber`), the columns of its answer
// (`respostas`), and their parameters. The boletos' numbers join it so: each receivable is
// rewritten once.
struct TJuntoAoProtocolo {
    QString ctes, de, colunas, respostas;
    db::Params params;
};
// In an order's pipeline, the protocol's statement GravaProtocolo left waiting, sent now with
// `junto`; nothing when it went already.
void EnviaProtocolo(TContextoLancamento& k, const TJuntoAoProtocolo& junto = {});
// The failure of GravaProtocolo's statement on a day whose protocols are used up: the booking
// refuses with kLimiteProtocolo.
bool ProtocolosEsgotados(const std::exception& e);
// MontaProtocolo as an SQL expression of the counter `contador` (an SQL expression too), for the
// day `dia` (its parameters).
db::Read ProtocoloSql(const QDate& dia, const QString& contador);

// The largest counter of the day's protocols (0 when none).
int ContadorProtocoloDia(db::Connection& c, const QDate& dia, bool travando);
// A price-list item's line of sale `:pNum` without its commission.
extern const char* const kLinhaSemComissaoTabela;
// The next key of a table's serial column, for a statement that draws one per row: the sequence is
// looked up once for the statement, not again for every row.
QString ProximaChaveSql(const char* tabela, const char* coluna);
// The read of the day's counter ContadorProtocoloDia makes.
db::Read LeituraContadorProtocolo(const QDate& dia);
// The 13-digit protocol: the day as yyyymmdd, the counter in four digits, the EAN-13 check digit.
qint64 MontaProtocolo(const QDate& dia, int contador);

// The share of the header discount `desconto` of each line, in line order: nothing for a line that
// keeps its own discount. Each share is rounded to centavos (halves to even); the last sharing line
// takes what is left, and no share goes below 0, so the shares add up to the header discount.
struct TLinhaRateio {
    bool rateia = false;
    Decimal valor;
};
std::vector<std::optional<Decimal>> RateiaDescontoCabecalho(const Decimal& desconto,
                                                            const std::vector<TLinhaRateio>& linhas);

} // namespace tulvar::pos
