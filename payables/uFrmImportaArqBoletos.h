#pragma once

#include "platform/db/Connection.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tulvar::payables {
class TModeloGradeImediata;
}

// "Importação de Arquivo de Boletos": the bank's listing of paid boletos loaded for checking, and
// the grid of the lines not yet ticked, each edit stored at once. Ticking "Conferido" stores it;
// a ticked line is no longer shown the next time the screen opens.
class TFrmImportaArqBoletos : public QWidget {
    Q_OBJECT
public:
    explicit TFrmImportaArqBoletos(tulvar::db::Connection& conexao, QWidget* parent = nullptr);
    ~TFrmImportaArqBoletos() override;

    QTableView* grade = nullptr;
    QLineEdit* arquivo = nullptr;
    QPushButton* btnArquivo = nullptr;
    QPushButton* btnImportar = nullptr;
    QProgressBar* progresso = nullptr;

    // The open-file dialog (a seam for the tests).
    std::function<QString(QWidget*)> EscolheArquivo;

    tulvar::payables::TModeloGradeImediata* modelo() const { return modelo_; }

    void FormCreate();
    void arquivoPropertiesButtonClick();
    void btnImportarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    tulvar::db::Connection& conexao_;
    tulvar::payables::TModeloGradeImediata* modelo_ = nullptr;
};

extern TFrmImportaArqBoletos* FrmImportaArqBoletos;
