#pragma once

#include "cash/MovimentoCaixa.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "stock/EscritaPagamentos.h"
#include "stock/TransacaoEntrada.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// Posting a purchase entry (`Lançar`): the checks and the preparatory saves before it, then one
// serializable transaction with the twelve tables locked that writes the supplier's payables,
// for a cash entry the payment with its bank movements and the till withdrawal, and for every
// item the product's stock, cost, prices and log row with its colour/size and lot stock, and
// marks the entry posted. Nothing of the transaction remains when it fails.

namespace tulvar::estoque {

// The station's settings the posting reads (`parametros_produtos`).
struct TParametrosLancamento {
    QString calcular_custo_ratear; // "S": pro-rated before the checks
    QString ajustar_margem_valor;  // with the average cost: "1" moves the margin, "2" the prices
    QString calcular_media_custo;  // "S": the cost becomes the weighted average
    bool permitir_desconto_total = false;
    bool efetuar_sangria = false; // a cash entry withdraws its cash part from the till
    static TParametrosLancamento Le(db::Connection& c, int estacao);
};

// Who posts: the station, the logged-in user and the stock log's stamp.
struct TQuemLanca {
    int estacao = 0;
    TUsuarioCaixa usuario;
    QString carimbo; // CarimboUsuario of the main window's user panel
};

// How the posting ended: posted, or stopped with the message the clerk reads (nothing of the
// transaction stored; what the checks saved before it stays).
struct TResultadoLancamento {
    bool lancado = false;
    QString mensagem;
};

inline const QString kLancadaComSucesso = QStringLiteral("Entrada Lançada Com Sucesso !");

// Posts the entry `numero`. `pergunta` asks the clerk Yes/No (the bank lines short of the total);
// it is asked before any lock is taken. A conflict with another station is run again a few
// times; a lock held past the session's wait and a conflict that outlasts the retries reach the
// caller as the database layer's failure; any other failure inside the transaction reaches the
// caller as "Ocorreu um erro inesperado: " + its text. Either way nothing of it is stored.
TResultadoLancamento LancaEntrada(db::Connection& c, qint64 numero, const TQuemLanca& quem,
                                  const std::function<bool(const QString&)>& pergunta);

// The rules of the posting, without a database.

// The cheque kinds and the withdrawal's spreading, shared with the bill payment.
using pagamentos::ClasseCheque;
using pagamentos::DistribuiSangria;

// A product's new cost and, by the margin mode, its margin or prices with the weighted average:
// (stock × cost + qtd × unit cost) ÷ (stock + qtd), held to 4 decimals; the unit cost itself when
// the stock after the entry is 0 or less. Mode "1": the margin from the cash price (the item's
// margin stays when the average is 0); mode "2": the cash and credit prices from the margin.
struct TCustoMedio {
    Decimal custo;
    std::optional<Decimal> ml, preco_vista, preco_prazo; // nothing: the item's stays
};
TCustoMedio CustoMedio(const Decimal& estoque, const Decimal& custo, const Decimal& qtd,
                       const Decimal& custo_un, const Decimal& ml, const Decimal& preco_vista,
                       const Decimal& juros_prazo, const QString& ajustarMargemValor);

} // namespace tulvar::estoque
