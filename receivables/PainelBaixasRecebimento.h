#pragma once

#include <QFrame>

class QLineEdit;
class QPushButton;

namespace tulvar::receivables {

// The bottom panel `Painel3` of the settlement screen: the two totals, the amount to spread, the
// marks, the partial amount with its new due date, the statement and the closing of the account.
class TPainelBaixasRecebimento : public QFrame {
    Q_OBJECT
public:
    explicit TPainelBaixasRecebimento(QWidget* parent = nullptr);

    QLineEdit* total_receber = nullptr;
    QLineEdit* total_recebido = nullptr;
    QLineEdit* valor_baixar = nullptr;
    QPushButton* baixar_valor = nullptr;
    QPushButton* baixar_total = nullptr;
    QPushButton* estornar_baixa = nullptr;
    QLineEdit* valor_parcial = nullptr;
    QLineEdit* novo_vencimento = nullptr; // "Alterar Vencimento", dd/MM/yyyy
    QPushButton* baixar_parcial = nullptr;
    QPushButton* imprimir_extrato = nullptr;
    QPushButton* fechar_conta = nullptr;
};

} // namespace tulvar::receivables
