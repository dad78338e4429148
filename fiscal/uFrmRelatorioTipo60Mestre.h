#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// "Relatório Tipo 60 Mestre": the type-60 master report the fiscal printer left in its report
// file, read only, in a fixed-pitch font. A missing file shows an empty memo.
class TFrmRelatorioTipo60Mestre : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRelatorioTipo60Mestre(const QString& arquivo, QWidget* parent = nullptr);
    ~TFrmRelatorioTipo60Mestre() override;

    QPlainTextEdit* Relatorio = nullptr;
    QPushButton* Ok = nullptr;
};
