#pragma once

#include "parties/JanelaRelatorio.h"

class QGridLayout;
class QPushButton;

// The frame of the fiscal document reports: the period "De" and "Até" under the screen's own
// boxes, "&Confirmar" and "C&ancelar", and from TJanelaRelatorio the period check and the output of
// the page report. The screen adds its boxes to `grade` from row 0 and calls `terminaTela`.
class TJanelaRelatorioFiscal : public TJanelaRelatorio {
    Q_OBJECT
public:
    TJanelaRelatorioFiscal(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);

    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

protected:
    QGridLayout* grade = nullptr;
    // The dates on `linha`, `abaixo` (when given) and the buttons under them; `teclas`: Esc closes
    // and Enter moves on.
    void terminaTela(int linha, bool teclas, QWidget* abaixo = nullptr);
    // "Período De " + `de` + " Até " + `ate`, the dates as typed.
    QString textoPeriodo() const;
    // The date of a box, or an invalid date while it is not one.
    QDate dataOuNada(QLineEdit* e) const;
};
