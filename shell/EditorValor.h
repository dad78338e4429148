#pragma once

#include "platform/core/Decimal.h"

#include <QLineEdit>
#include <QString>

#include <optional>

// The one amount editor of the program's money fields. Typed and pasted text are read alike, in
// the program's form only: digits, "." between thousands, "," before the centavos, and a sign
// only where the field takes one. The box shows every character as it came (none is dropped to
// make a number of what is left, no formatted value is cut); each complete amount is given at
// once, and when the entry is settled (the field left, the sale confirmed) a text that is not an
// amount within the field's limits is refused with a message and the field goes back to the
// value it held when the entry began. The value an editor gives is the one it shows once left.

// How a text reads as an amount of the program's form.
struct TLeituraValor {
    enum class Estado {
        Vazio,      // nothing typed: the amount 0
        Valido,     // an amount within the limits
        Incompleto, // on the way to an amount ("1.2" before "1.234", "," before ",50")
        Invalido,   // never an amount, or past the limits
    };
    Estado estado = Estado::Vazio;
    tulvar::Decimal valor;
    QString motivo; // why it was refused, for the operator
};

// The limits of one editor: the column numeric(14,2) stores up to 999.999.999.999,99.
struct TLimitesValor {
    tulvar::Decimal maximo = tulvar::Decimal(99999999999999, 2);
    int casas = 2;
    bool comSinal = false;
    // An empty box is no amount and stays empty when left (not shown as 0).
    bool vazio = false;
};

TLeituraValor LeValor(const QString& texto, const TLimitesValor& limites = {});

class TEditorValor : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditorValor(const char* nome, QWidget* parent = nullptr);

    // The limits, and the value shown again with their decimals.
    void DefineLimites(const TLimitesValor& limites);
    const TLimitesValor& Limites() const { return limites_; }

    // The amount shown: the one typed once it reads as an amount, else the last one taken.
    tulvar::Decimal Valor() const;
    // Nothing typed in a box whose limits take an empty one.
    bool Vazio() const;
    // Shows a value, unless the operator is typing exactly that value.
    void Mostra(const tulvar::Decimal& valor);
    // Settles what is being typed, as leaving the editor does: a text that is not an amount within
    // the limits is refused with its message, and the value the entry began with is shown and
    // given again. False when it was refused.
    bool Conclui();

Q_SIGNALS:
    // A new amount the operator typed or pasted.
    void Digitado(const tulvar::Decimal& valor);
    // The operator left the editor (not for a box or another window).
    void Saiu();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Editado(const QString& texto);
    // A text that is no amount within the limits: the value the entry began with shown again,
    // and the message why; nothing for an amount.
    std::optional<QString> Reverte();

    TLimitesValor limites_;
    // The last amount given, and the one the entry began with.
    tulvar::Decimal valor_ = tulvar::Decimal(0, 2);
    tulvar::Decimal entrada_ = tulvar::Decimal(0, 2);
};
