#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"
#include "pos/TotaisVenda.h"

#include <QString>

#include <functional>
#include <optional>

// The service lines of a sale ("[F9] - Serviços") as plain rules over the station's services work
// table: a service typed by its code or chosen in the lookup, its value and quantity, each line's
// total by the station's rounding mode and the sale totalled after each.

namespace tulvar::pos {

extern const char* const kCodigoServicoNaoEncontrado;

struct TParametrosServico {
    QString ModoArredondar;
    int tipoNegocio = 1;
    int numeroMesa = 0;
};

struct TResultadoServico {
    bool encontrado = false;
    std::optional<TTotaisVenda> totais;
};

// The code typed into the line `pk` (empty: nothing happens). A service found fills the line; a
// code of no service empties it with "Código Não Encontrado !".
TResultadoServico EntraCodigoServico(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                     const QString& texto, const TParametrosServico& p,
                                     const std::function<void(const QString&)>& alerta);

// The service chosen in the lookup, as the lookup's row gives it.
struct TServicoEscolhido {
    qint64 codigo = 0;
    QString nome, aliquota;
    std::optional<Decimal> custo, valor;
};
TResultadoServico ServicoEscolhido(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                   const TServicoEscolhido& s, const TParametrosServico& p);

// The value typed (empty or not above 0: 0) and the quantity typed (empty or not above 0: 1).
TResultadoServico AlteraValorServico(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                     const std::optional<Decimal>& valor, const TParametrosServico& p);
TResultadoServico AlteraQtdServico(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                   const std::optional<Decimal>& qtd, const TParametrosServico& p);

} // namespace tulvar::pos
