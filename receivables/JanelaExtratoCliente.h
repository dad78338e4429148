#pragma once

#include "platform/core/Decimal.h"
#include "receivables/JanelaRelatorioReceber.h"

class QLineEdit;

// What the customer statements add to the receivables report frame: a customer is required
// (the name box stays blank while none is chosen) and the rate box "% Juros Ao Mês".
class TJanelaExtratoCliente : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    TJanelaExtratoCliente(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);

protected:
    // "% Juros Ao Mês": an amount box, never empty, 0,00 at first.
    QLineEdit* campoJuros();
    // The rate typed; an empty box counts as 0.
    tulvar::Decimal taxa(QLineEdit* juros) const;
};
