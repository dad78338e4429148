#pragma once

#include "cash/EmailFechamentoCaixa.h"
#include "cash/FechamentoCaixa.h"
#include "cash/JanelaFechamentoCaixa.h"

#include <QList>

#include <optional>

class QLabel;
class QLineEdit;
class TQuadroFechamentoCaixa;

// "Fechamento de Caixa": the station's session of the current shift, totalled into its row and
// shown read-only. Confirming closes the fiscal printer's day or prints the closing voucher,
// mails the summary when the station asks for it, marks the row closed with its shift, moves a
// session of today to the next shift, arms the daily export on the database server's station,
// closes the sale, withdrawal and supply screens, and puts the business date back after a
// manager's reopening.
class TFrmFechamentoCaixa : public TJanelaFechamentoCaixa {
    Q_OBJECT
public:
    explicit TFrmFechamentoCaixa(TFrmMenu& menu, QWidget* parent = nullptr);
    ~TFrmFechamentoCaixa() override;

    QLabel* estacao = nullptr;
    QLabel* turno = nullptr;
    QLineEdit* Desconto = nullptr;
    // The figures' boxes by their column ("numero", "data", "abertura_total", ...).
    QLineEdit* campo(const QString& coluna) const;

    void ConfirmarClick() override;
    // Hands the session's summary to the main window's mail sending, for the recipient the
    // confirmation read; it is sent on a thread of its own and the closing does not wait for it.
    void EnviarFechamentoEmail();

private:
    void FormShow();

    QList<TQuadroFechamentoCaixa*> quadros_;
    TEmailFechamentoCaixa email_;
};

// The one instance of the screen.
extern TFrmFechamentoCaixa* FrmFechamentoCaixa;
