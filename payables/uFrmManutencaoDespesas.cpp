/*
 * Sets up the shared category window for expenses by passing TJanelaCategorias the despesas table,
 * the titles and the object names; the behaviour itself comes from that base.
 */
#include "payables/uFrmManutencaoDespesas.h"

#include "platform/ui/Guard.h"

TFrmManutencaoDespesas* FrmManutencaoDespesas = nullptr;

TFrmManutencaoDespesas::TFrmManutencaoDespesas(QWidget* parent, tulvar::db::Connection* conexao)
    : TJanelaCategorias({QStringLiteral("Manutenção De Despesas"), QStringLiteral("FrmManutencaoDespesas"),
                         QStringLiteral("despesas"), QStringLiteral("GridDespesas"),
                         QStringLiteral("Despesas"), QStringLiteral("Pesquisa De Despesas"), 25},
                        parent, conexao) {}

TFrmManutencaoDespesas::~TFrmManutencaoDespesas() {
    tulvar::ui::markClosing(this);
    // Leaves the global alone if it points to another instance.
    if (FrmManutencaoDespesas == this)
        FrmManutencaoDespesas = nullptr;
}
