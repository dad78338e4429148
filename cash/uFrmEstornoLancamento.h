#pragma once

#include "cash/EstornoLancamento.h"
#include "cash/JanelaCaixa.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Estorno De Lançamento": the cashier types a posting's number, opens it to see what it is, and
// confirms its reversal. Two states: no posting open (only the number and "Abrir Lançamento"
// active) and a posting open (the number locked, "Fechar Lançamento" and "&Confirmar" enabled).
class TFrmEstornoLancamento : public TJanelaCaixa {
    Q_OBJECT
public:
    explicit TFrmEstornoLancamento(TFrmMenu& menu, QWidget* parent = nullptr);
    ~TFrmEstornoLancamento() override;

    QLineEdit* lancamento = nullptr;
    QRadioButton* Lancamentos = nullptr;
    QRadioButton* Pagamentos = nullptr;
    QLineEdit* numero_data = nullptr;
    QLabel* rotuloCliente = nullptr;
    QLineEdit* cliente_historico = nullptr;
    QLineEdit* operacao = nullptr;
    QLineEdit* valor = nullptr;
    QPushButton* AbrirLancamento = nullptr;
    QPushButton* FecharLancamento = nullptr;

    // The manager's login when the station asks for it (the main window's by default).
    std::function<bool()> AutorizacaoGerente;

    void AbrirLancamentoClick();
    void FecharLancamentoClick();
    void ConfirmarClick() override;

private:
    void TipoMudou();
    void Mostra(const TLancamentoEstorno& l);
    TTipoEstorno Tipo() const;
};

// The one instance of the screen.
extern TFrmEstornoLancamento* FrmEstornoLancamento;
