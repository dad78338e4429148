#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/RegrasVenda.h"
#include "pos/TabelasVenda.h"
#include "pos/TotaisVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QString>

#include <functional>
#include <optional>

// The line edits of the product grid as plain rules over one line: a quantity, a unit price or a
// line total typed into its cell. Each recomputes the line total by the station's rounding mode,
// writes the line and totals the sale.

namespace tulvar::pos {

struct TParametrosEdicao {
    int tipoNegocio = 1;
    int numeroMesa = 0;
    QString ModoArredondar;         // "A" round, "T" truncate
    bool permiteQtdNegativa = true; // permite_qtd_negativa
    bool pedirSenhaValorUn = false; // PEDIR_SENHA_ALTERAR_VALORUN: a lower price needs a manager
    bool descontoVisivel = false;   // the discount column is shown: totals take the discount off
    bool margemVisivel = false;     // the margin column is shown: a new price gives a new margin
    TParametrosEstoque estoque;     // AVISAR_PONTO_PEDIDO and AtivarAviso among them
};
TParametrosEdicao ParametrosEdicao(const TParametros& venda, const TParametros& produtos, int tipoNegocio,
                                   const QString& ModoArredondar, bool AtivarAviso, bool descontoVisivel,
                                   bool margemVisivel);

struct TDialogosEdicao {
    std::function<void(const QString&)> alerta;
    std::function<void(const QString&)> informacao;
    // A manager's consent (true: given).
    std::function<bool()> gerente;
    TAvisosEstoque estoque;
};

struct TResultadoEdicao {
    bool recusada = false;  // the value was refused: the line is as it was
    bool focoGrade = false; // a warning was shown: back to the grid
    bool Focus_vi = false;
    bool Focus_Qtd = false;
    bool focoValorUn = false;
    std::optional<TTotaisVenda> totais;
};

// The quantity typed into the line `pk` (empty: 1). `InformouTotal` holds the quantity a typed
// line total just gave, which the next quantity handling consumes. `linhaBalanca`: the line came
// from a scale label, whose quantity is the label's.
TResultadoEdicao AlteraQuantidade(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                  const std::optional<Decimal>& valor, std::optional<Decimal>& InformouTotal,
                                  bool linhaBalanca, const TParametrosEdicao& p, const TDialogosEdicao& d);

// The unit price typed into the line `pk` (empty: 0).
TResultadoEdicao AlteraValorUnitario(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                     const std::optional<Decimal>& valor, bool linhaBalanca,
                                     const TParametrosEdicao& p, const TDialogosEdicao& d);

// The line total typed into the line `pk` (empty: 0): the quantity that gives it follows, the
// total stays as typed, and the line is written and the sale totalled at once.
TResultadoEdicao AlteraValorTotal(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                  const std::optional<Decimal>& valor, std::optional<Decimal>& InformouTotal,
                                  const TParametrosEdicao& p, const TDialogosEdicao& d);

// The quantity that yields a line total at a unit price: the amount over the price to three
// decimals by ABNT NBR 5891, one thousandth more when that falls short of the total. Nothing for
// a price of 0.
std::optional<Decimal> QuantidadePeloTotal(const Decimal& total, const Decimal& valorUn);

extern const char* const kQtdNegativa;

} // namespace tulvar::pos
