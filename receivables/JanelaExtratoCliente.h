#pragma once

#include "parties/JanelaRelatorio.h"
#include "platform/core/Decimal.h"

#include <optional>

class QGridLayout;
class QPushButton;
class QStatusBar;
class TCampoCodigoNome;

// What the customer statements share: the customer's code and name (F6 searches the customers,
// a chosen one moves the focus to "&Confirmar"), the hint in the status bar while the code has
// the focus, and the two buttons. The screen adds its own boxes to `grade` between the two.
class TJanelaExtratoCliente : public TJanelaRelatorio {
    Q_OBJECT
public:
    TJanelaExtratoCliente(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);

    TCampoCodigoNome* campoCodigo = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    // The row the screen's own boxes start on.
    static constexpr int kPrimeiraLinha = 2;
    QGridLayout* grade = nullptr;
    // The buttons and the status bar under the screen's own boxes; then the keys.
    void terminaTela(int linha);
    // "% Juros Ao Mês": an amount box, never empty, 0,00 at first.
    QLineEdit* campoJuros();
    // The rate typed; an empty box counts as 0.
    tulvar::Decimal taxa(QLineEdit* juros) const;
    // The customer's code, or "Codigo Não Informado !" and the focus back on it.
    std::optional<qint64> cliente();

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
