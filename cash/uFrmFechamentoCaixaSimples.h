#pragma once

#include "cash/FechamentoCaixa.h"
#include "cash/JanelaFechamentoCaixa.h"

#include <QDate>

#include <optional>

class QLabel;
class QLineEdit;
class TQuadroFechamentoCaixa;

// "Fechamento De Caixa" of a station that closes simply: the open session the closing entry
// found, totalled by the simple routine, a few figures, a short voucher, and only the row marked
// closed. A station without a fiscal printer closes on one press, with no question; the shift
// and the other cash screens stay as they are.
class TFrmFechamentoCaixaSimples : public TJanelaFechamentoCaixa {
    Q_OBJECT
public:
    explicit TFrmFechamentoCaixaSimples(TFrmMenu& menu, QWidget* parent = nullptr);
    ~TFrmFechamentoCaixaSimples() override;

    QLabel* estacao = nullptr;
    QLineEdit* Desconto = nullptr;
    // The figures' boxes by their column ("numero", "data", "abertura_total", ...).
    QLineEdit* campo(const QString& coluna) const;

    void ConfirmarClick() override;

private:
    void FormShow();

    TQuadroFechamentoCaixa* geral_ = nullptr;
    TQuadroFechamentoCaixa* totalizadores_ = nullptr;
};

// The one instance of the screen.
extern TFrmFechamentoCaixaSimples* FrmFechamentoCaixaSimples;
