#pragma once

#include "cash/ValoresCaixa.h"

#include <QString>
#include <QWidget>

#include <array>

class QFormLayout;
class QLineEdit;

// The six amount boxes of a cash entry ("Dinheiro" … "Outros") and its read-only "Total", which
// follows every change. An amount is kept in centavos as typed (halves to even), shown
// "#,##0.00" once its box is left, and never empty.
class TQuadroValoresCaixa : public QWidget {
    Q_OBJECT
public:
    // The boxes are named after their columns with `prefixo` ("abertura_" gives
    // "abertura_dinheiro" … and "abertura_total"; "" gives "dinheiro" … and "total").
    explicit TQuadroValoresCaixa(const QString& prefixo, QWidget* parent = nullptr);

    TMeiosCaixa valores() const;
    void limpa();
    QLineEdit* campo(TMeioCaixa meio) const { return campos_[size_t(meio)]; }
    QLineEdit* total() const { return total_; }
    // The boxes' form, so a screen lines its own fields up with them.
    QFormLayout* formulario() const { return formulario_; }

Q_SIGNALS:
    void alterado();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraTotal();

    std::array<QLineEdit*, 6> campos_{};
    QLineEdit* total_ = nullptr;
    QFormLayout* formulario_ = nullptr;
};
