/*
 * Exports the scale products to Filizola files and tells the user which ones were left out. The
 * base window supplies the products, the folder and the progress callback; exporta passes them on
 * with today's date and turns the returned codes into a warning.
 */
#include "catalogue/uFrmExportaProdutosFilizolaSmartEditor.h"

#include "catalogue/uFrmCadastro.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QStringList>

TFrmExportaProdutosFilizolaSmartEditor* FrmExportaProdutosFilizolaSmartEditor = nullptr;

TFrmExportaProdutosFilizolaSmartEditor::TFrmExportaProdutosFilizolaSmartEditor(
    QWidget* parent, tulvar::db::Connection* conexao)
    : TJanelaExportaBalanca(QStringLiteral("Exporta Produtos Para Balança Filizola (Smart Editor)"),
                            PastaFilizola(), parent, conexao) {
    setObjectName(QStringLiteral("FrmExportaProdutosFilizolaSmartEditor"));
    instalaTeclas();
}

TFrmExportaProdutosFilizolaSmartEditor::~TFrmExportaProdutosFilizolaSmartEditor() {
    tulvar::ui::markClosing(this);
    // The global pointer is cleared only if it refers to this window, so destroying another
    // instance does not lose the open one.
    if (FrmExportaProdutosFilizolaSmartEditor == this)
        FrmExportaProdutosFilizolaSmartEditor = nullptr;
}

// Codes are joined in the order given: 1234567 and 7654321 end the message as "1234567, 7654321".
// An empty list gives an empty text, which exporta takes as nothing to report.
QString AvisoCodigosFilizola(const QList<qint64>& codigos) {
    if (codigos.isEmpty())
        return QString();
    QStringList l;
    for (qint64 c : codigos)
        l << QString::number(c);
    return QStringLiteral(
               "Os produtos abaixo não foram exportados, pois o código tem mais de 6 dígitos:\r\n") +
           l.join(QStringLiteral(", "));
}

void TFrmExportaProdutosFilizolaSmartEditor::exporta(const std::vector<ProdutoBalanca>& produtos,
                                                     const ProgressoBalanca& progresso) {
    // The export runs first and returns the codes it skipped, so the warning appears after the
    // other products have been handled.
    const QString aviso =
        AvisoCodigosFilizola(ExportaFilizola(produtos, Pasta, tulvar::Clock::today(), progresso));
    if (!aviso.isEmpty())
        Alerta(aviso);
}

TFrmExportaProdutosFilizolaSmartEditor* AbreExportaProdutosFilizolaSmartEditor(QWidget* parent) {
    return MostraCadastro(FrmExportaProdutosFilizolaSmartEditor, parent);
}
