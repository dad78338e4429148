#pragma once

#include "cash/JanelaCaixa.h"
#include "cash/SangriaSuprimento.h"

class QLabel;
class QLineEdit;
class QStatusBar;
class TCampoClassificacaoCaixa;
class TQuadroValoresCaixa;

// The withdrawal and supply screens: one unsaved movement always on the screen. Confirming
// refuses a total not above 0 ("Valor Inválido !"); registers the movement on the fiscal printer
// of a fiscal-printer station (a refusal stores nothing and keeps the entry); stores it; checks the
// port of a code "02" printer or prints the voucher of a code "04" one when the station prints
// these vouchers (a printing failure shows its message, the movement stays stored); shows the
// success message and starts a blank entry, so the screen stays open for the next one.
class TFrmMovimentoManualCaixa : public TJanelaCaixa {
    Q_OBJECT
public:
    TFrmMovimentoManualCaixa(TFrmMenu& menu, const TTipoMovimentoManual& tipo, const QString& nome,
                             const QString& prefixoClassificacao, QWidget* parent = nullptr);

    QLabel* estacao = nullptr;
    TQuadroValoresCaixa* Valores = nullptr;
    QLineEdit* historico = nullptr;
    TCampoClassificacaoCaixa* Classificacao = nullptr;
    QStatusBar* StatusBar = nullptr;

    const TTipoMovimentoManual& Tipo() const { return tipo_; }
    // The entry on the screen, as it would be stored now.
    TMovimentoManual Movimento() const;

    void ConfirmarClick() override;
    // A blank entry: the session number found now, the shift and the program's date.
    void NovoRegistro();

private:
    void Imprime(const TMovimentoManual& m);

    const TTipoMovimentoManual& tipo_;
    TMovimentoManual movimento_;
};
