#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/EdicaoItemVenda.h"
#include "pos/TabelasVenda.h"

#include <QString>

#include <optional>

// The corrections of a product line after its entry, as plain rules over one line of the
// station's work table: the line's discount (within the station's limit or with a manager's
// consent), its margin (which gives the unit price) and its fiscal profile.

namespace tulvar::pos {

struct TParametrosAjuste {
    TParametrosEdicao edicao;       // rounding mode, the manager for a lower margin, columns shown
    bool mostraDesconto = false;    // MOSTRA_DESCONTO_PRODUTO "S": the discount limit applies
    Decimal totalDescontoPermitido; // total_desconto_permitido, a percentage of the line total
};

// The discount typed into the line `pk` (empty: 0). Over the limit (the line total's share, less
// the sale's own discount) a manager must consent; refused, the line keeps no discount.
TResultadoEdicao AlteraDesconto(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                const std::optional<Decimal>& valor, const TParametrosAjuste& p,
                                const TDialogosEdicao& d);

// The margin typed into the line `pk` (empty: 0): the unit price becomes the cost plus the
// margin, to centavos, halves to even. A lower margin may need a manager; refused, nothing changes.
TResultadoEdicao AlteraMargem(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                              const std::optional<Decimal>& valor, const TParametrosAjuste& p,
                              const TDialogosEdicao& d);

// The fiscal profile typed into the line `pk`: empty is profile 1 and nothing more; a profile
// found copies its CFOP, rates and CSTs and clears the line's taxes; one not found empties the
// cell with "Perfil Não Encontrado !" (`recusada`). A text that is not a number fails.
TResultadoEdicao AlteraPerfil(db::Connection& c, const TTabelasVenda& t, qint64 pk, const QString& texto,
                              const TDialogosEdicao& d);

extern const char* const kPerfilNaoEncontrado;

} // namespace tulvar::pos
