#include "sales/TelasManutencaoVendas.h"

#include "sales/uFrmLogExclusaoVendas.h"
#include "sales/uFrmManutencaoVendas.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"

namespace {
TFrmManutencaoVendas* CriaManutencaoVendas(TFrmMenu& m) {
    return new TFrmManutencaoVendas(m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
}
} // namespace

void RegistraTelasManutencaoVendas() {
    RegistraTela(QStringLiteral("LogsExcluesdeVendas1"), FrmLogExclusaoVendas,
                 [](TFrmMenu& m) { return new TFrmLogExclusaoVendas(m.Conexao()); });
    // The registry closes the sale screen when this one opens.
    RegistraTela(QStringLiteral("ManutenoDeVendas1"), FrmManutencaoVendas, CriaManutencaoVendas);
    // The chosen sale is followed only by a list opened for it; an open list keeps what it shows.
    RegistraComando(QStringLiteral("PesquisaProtocolo1"), [](TFrmMenu& m, QAction& item) {
        const std::optional<qint64> numero = PesquisaVendaNumero(m.Conexao(), &m);
        if (!numero)
            return;
        const bool aberta = FrmManutencaoVendas != nullptr;
        TFrmManutencaoVendas* f =
            MostraTela<TFrmManutencaoVendas>(m, FrmManutencaoVendas, CriaManutencaoVendas, &item);
        if (f && !aberta)
            f->Rastrea_Venda(*numero);
    });
}
