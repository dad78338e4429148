#pragma once

#include "cash/MovimentoCaixa.h"
#include "platform/core/Decimal.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tulvar::sales {

// The amounts of a refund: what leaves the drawer and how it is split.
struct TValoresSangria {
    Decimal total, dinheiro, cheque_bom, cheque_pre;
};
// What is still not covered by money and cheques (negative when they pay out more).
Decimal DebitoSangria(const TValoresSangria& v);
// "R$ 10,00", "-R$ 10,00".
QString FormataDebito(const Decimal& d);
// The refusal of Confirmar, or nothing when the split is sound.
std::optional<QString> ConfereSangria(const TValoresSangria& v);

} // namespace tulvar::sales

// "Sangria De Caixa": confirms money that leaves the drawer for a customer and splits it over
// money and cheques. It edits the movement its caller prepared; the caller stores it or drops it.
class TFrmManutencaoVendas5 : public QDialog {
    Q_OBJECT
public:
    TFrmManutencaoVendas5(TCaimov1& movimento, QWidget* parent = nullptr);
    ~TFrmManutencaoVendas5() override;

    bool confirma = false;
    bool fazer_pergunta = true;

    QLineEdit* total = nullptr;
    QLineEdit* dinheiro = nullptr;
    QLineEdit* cheque_bom = nullptr;
    QLineEdit* cheque_pre = nullptr;
    QLabel* debito = nullptr;
    QLineEdit* HISTORICO = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void ConfirmarClick();
    void CancelarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    // The editors read; nothing when one is not a number.
    std::optional<tulvar::sales::TValoresSangria> Valores() const;
    void AtualizaDebito();
    TCaimov1& movimento_;
};
