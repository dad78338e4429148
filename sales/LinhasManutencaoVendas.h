#pragma once

// The item and service windows of the sale focused in the sales list, opened from its buttons
// "[F8] - Produtos" and "[F9] - Serviços", with the steps that follow their closing.

#include "platform/db/Connection.h"

#include <QString>

class TFrmManutencaoVendas;

namespace tulvar::sales {

// The station's settings these windows read.
struct TParametrosLinhasVenda {
    QString modoArredondar = QStringLiteral("A");
    bool bloqVU = false;
    bool controlarCreditoPdv = false;
    bool utilizarStatusServico = false;
};
TParametrosLinhasVenda LeParametrosLinhasVenda(db::Connection& c, int estacao);

} // namespace tulvar::sales

// `ProdutosClick`: the items window of the focused sale, then its totals.
void ProdutosClick(TFrmManutencaoVendas& lista);
// `ServicosClick`: the services window, then (with the delivery workflow on) the settlement of
// delivered services, then the totals.
void ServicosClick(TFrmManutencaoVendas& lista);
