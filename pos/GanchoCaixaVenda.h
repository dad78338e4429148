#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/Pipeline.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Where the booking hands the down payment of a credit sale to the cash book. The cash session
// builds on the sale and installs its writer here at its registration; until it does there is no
// session to take the money and a down payment is refused.

namespace tulvar::pos {

// The station's open cash session as the cash gate finds it.
struct TSessaoCaixaVenda {
    int estacao = 1;
    int turno = 1;
    bool reabriu = false; // the manager reopened an earlier day
    QDate hoje;
};

// The down payment: the movement and the installment it settles.
struct TEntradaCaixaVenda {
    TSessaoCaixaVenda sessao;
    std::optional<qint64> codigo_cliente, codigo_vendedor;
    std::optional<QString> nome_cliente, nome_vendedor;
    Decimal total, dinheiro, cartao, cheque_bom, cheque_pre, ticket, outros, troco;
    std::optional<Decimal> credito_compra, credito_compra_gerado;
    std::optional<QString> tipo_cartao, bandeira, tipo_cartao_credito, descricao_cartao, descricao_outros;
    // The receivable settled.
    qint64 documento = 0;
    QString abc;
    qint64 lanc_receber = 0;
    // The card installments, copied from the station's work table.
    QString tabelaParcelasCartao; // as `<prefix>_<station>`: the prefix
    // The work table's columns, its key first, when the booking knows them: the copy then neither
    // looks them up nor waits for its answer.
    QStringList colunasParcelasCartao;
    // The movement's key, when the booking drew it ahead (LeituraChaveMovimento): the movement is
    // written under it and nothing is read back, so that its rows wait for no answer.
    std::optional<qint64> lancamento;
};

class TCaixaVenda {
public:
    virtual ~TCaixaVenda();
    // The number of the station's open session; nothing when none is open. `travando`: read under
    // a share lock that lasts until the transaction ends, so that a closing waits for the booking.
    virtual std::optional<int> SessaoAberta(db::Connection& c, const TSessaoCaixaVenda& s, bool travando) = 0;
    // The read SessaoAberta makes, for a booking that sends it ahead; none (an empty text) when
    // the writer reads otherwise.
    virtual db::Read LeituraSessao(const TSessaoCaixaVenda& s, bool travando) const;
    // The open sessions of the station's day SessaoAberta looks in, of every shift (`numero` and
    // `turno`, the latest first), read without a lock: a booking reads them ahead with its other
    // checks, before it knows the shift. None (an empty text) when the writer reads otherwise.
    virtual db::Read LeituraSessoesAbertas(const TSessaoCaixaVenda& s) const;
    // The read that draws the key of a new movement (`lancamento`), for a booking that sends it
    // ahead; none when the writer draws it otherwise.
    virtual db::Read LeituraChaveMovimento() const;
    // Writes the movement, its settled installment and its card installments into `numero`, inside
    // the caller's transaction; answers the movement's `lancamento`.
    virtual qint64 LancaEntrada(db::Connection& c, int numero, const TEntradaCaixaVenda& e) = 0;
};

// The writer installed, or nullptr.
TCaixaVenda* CaixaVenda();
void InstalaCaixaVenda(std::unique_ptr<TCaixaVenda> caixa);

} // namespace tulvar::pos
