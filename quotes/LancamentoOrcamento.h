#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "quotes/CabecalhoOrcamento.h"
#include "quotes/TabelasOrcamento.h"

#include <QString>

#include <functional>
#include <optional>

// Finalising and booking the quote typed on the station's work tables: the checks, the average
// margin, and the booking that stores the quote under its number, takes its goods out of stock
// when the station reserves them, and prints its slip before the commit.

namespace tulvar::quotes {

enum class FocoFinalizacao { Nenhum, Cliente, Vendedor };

struct TFalhaFinalizacao {
    QString mensagem;
    FocoFinalizacao foco = FocoFinalizacao::Nenhum;
};

// The first check the quote fails, or nothing when it may be finalised.
std::optional<TFalhaFinalizacao> VerificaFinalizacao(db::Connection& c, const TTabelasOrcamento& t,
                                                     const TCabecalhoOrcamento& h);

// Deletes the product lines without product and gives the average of the products' current
// margins weighted by the lines' quantities (0 when the quantities sum to 0).
Decimal MargemMediaOrcamento(db::Connection& c, const TTabelasOrcamento& t);
// The same over the stored lines of quote `numero`, which it leaves as they are.
Decimal MargemMediaOrcamento(db::Connection& c, qint64 numero);

// The margin printed beside the quote number: "#,##0.00" without its separators (37,5 → "3750").
QString CodigoMargem(const Decimal& margem);

// Writes the header kept in memory into the station's header work table, its one row.
void GravaCabecalhoTrabalho(db::Connection& c, const TTabelasOrcamento& t, const TCabecalhoOrcamento& h);

struct TParametrosLancamento {
    bool retirarEstoque = false;
    bool controlarKits = false;
};

// Reads the station's `retirar_estoque` and `CONTROLAR_KITS`.
TParametrosLancamento LeParametrosLancamento(db::Connection& c, int estacao);

// The slip of the booking. Its questions are asked before the transaction (`pergunta`); `imprime`
// produces it inside, with the stored quote's number, and throws when it cannot; `depois` opens
// what may wait for the commit (the page report's preview).
struct TImpressaoOrcamento {
    std::function<void(db::Connection&)> pergunta;
    std::function<void(db::Connection&, qint64 numero)> imprime;
    std::function<void()> depois;
};

struct TDialogosLancamento {
    std::function<void(const QString&)> aviso;
    std::function<void(const QString&)> alerta;
};

// Books the quote of the work tables (its header row already saved there). True when it was
// committed; false when the slip failed, after the rollback and the message. Any other failure
// reaches the caller after the rollback. `numero` receives the number the quote got.
bool LancarOrcamento(db::Connection& c, const TTabelasOrcamento& t, const TParametrosLancamento& p,
                     TImpressaoOrcamento& impressao, const TDialogosLancamento& d, qint64* numero = nullptr);

} // namespace tulvar::quotes
