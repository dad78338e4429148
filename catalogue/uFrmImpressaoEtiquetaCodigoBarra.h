#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "platform/core/Decimal.h"

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;

// "Impressão Etiqueta De Código De Barra": bar-code labels of one product on the dot-matrix
// printer, one document per copy.
class TFrmImpressaoEtiquetaCodigoBarra : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmImpressaoEtiquetaCodigoBarra(QWidget* parent = nullptr,
                                              tulvar::db::Connection* conexao = nullptr);
    ~TFrmImpressaoEtiquetaCodigoBarra() override;

    QLineEdit* codigo = nullptr;
    QToolButton* codigoBotao = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* QtdCopias = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;
    tulvar::Decimal PrecoPrazo;

    // The printer dialog of the run's first document: the chosen printer, or nothing when the
    // user cancelled. Tests put their own in.
    std::function<std::optional<QString>()> EscolheImpressora;

    void confirmarClick();
    // The typed code looked up when the code is left.
    void codigoExit();
    void codigoPropertiesButtonClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TFrmImpressaoEtiquetaCodigoBarra* FrmImpressaoEtiquetaCodigoBarra;
TFrmImpressaoEtiquetaCodigoBarra* AbreImpressaoEtiquetaCodigoBarra(QWidget* parent);

// The printer dialog of the dot-matrix labels: a list of the installed printers, the default first.
std::optional<QString> EscolheImpressoraInstalada(QWidget* parent);
// The status bar of the main window reads the text (nothing when there is no main window).
void MensagemStatus(const QString& texto);
