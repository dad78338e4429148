/*
 * Sets up the shared category window for revenues, handing TJanelaCategorias the receitas table
 * with its titles and object names, and adds no behaviour of its own.
 */
#include "payables/uFrmManutencaoReceitas.h"

#include "platform/ui/Guard.h"

TFrmManutencaoReceitas* FrmManutencaoReceitas = nullptr;

TFrmManutencaoReceitas::TFrmManutencaoReceitas(QWidget* parent, tulvar::db::Connection* conexao)
    : TJanelaCategorias({QStringLiteral("Manutenção De Receitas"), QStringLiteral("FrmManutencaoReceitas"),
                         QStringLiteral("receitas"), QStringLiteral("GridReceitas"),
                         QStringLiteral("Receitas"), QStringLiteral("Pesquisa De Receitas"), 45},
                        parent, conexao) {}

TFrmManutencaoReceitas::~TFrmManutencaoReceitas() {
    tulvar::ui::markClosing(this);
    // A pointer to another instance is left as it is.
    if (FrmManutencaoReceitas == this)
        FrmManutencaoReceitas = nullptr;
}
