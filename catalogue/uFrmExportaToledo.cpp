/*
 * Exports the scale products to a Toledo file, adding one option to the common export window. The
 * base window supplies the products, folder and progress callback, and exporta passes them on with
 * today's date and the state of the checkbox.
 */
#include "catalogue/uFrmExportaToledo.h"

#include "catalogue/uFrmCadastro.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"

#include <QCheckBox>
#include <QVBoxLayout>

TFrmExportaToledo* FrmExportaToledo = nullptr;

TFrmExportaToledo::TFrmExportaToledo(QWidget* parent, tulvar::db::Connection* conexao)
    : TJanelaExportaBalanca(QStringLiteral("Exportar para Balança Toledo"), PastaToledo(), parent, conexao) {
    setObjectName(QStringLiteral("FrmExportaToledo"));
    cbpromocao =
        new QCheckBox(QStringLiteral("Gerar arquivo com preços promocionais começando amanhã?"), this);
    cbpromocao->setObjectName(QStringLiteral("cbpromocao"));
    // The checkbox goes into the layout of the base window, so it appears among that window's own
    // controls.
    corpo()->addWidget(cbpromocao);
    instalaTeclas();
}

TFrmExportaToledo::~TFrmExportaToledo() {
    tulvar::ui::markClosing(this);
    if (FrmExportaToledo == this)
        FrmExportaToledo = nullptr;
}

void TFrmExportaToledo::exporta(const std::vector<ProdutoBalanca>& produtos,
                                const ProgressoBalanca& progresso) {
    // The option is read when the export runs, so the last state the user left it in counts.
    ExportaToledo(produtos, Pasta, tulvar::Clock::today(), cbpromocao->isChecked(), progresso);
}

TFrmExportaToledo* AbreExportaToledo(QWidget* parent) {
    return MostraCadastro(FrmExportaToledo, parent);
}
