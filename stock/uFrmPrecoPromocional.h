#pragma once

#include "platform/core/Decimal.h"
#include "stock/DialogoEntrada.h"
#include "stock/ServicosEntrada.h"

#include <QDate>

#include <optional>

class QLineEdit;
class QPushButton;
class TEditorValor;

// "Alteração de Preço e datas de Promoção": the promotion of the current entry item. Confirmar
// (and Escape) keep what was typed; Cancelar takes the promotion off the item. The dates are not
// checked against each other.
class TFrmPrecoPromocional : public TDialogoEntrada {
    Q_OBJECT
public:
    TFrmPrecoPromocional(QWidget* parent, const TPromocaoEntrada& item);

    // The item's promotion as the dialog leaves it.
    const TPromocaoEntrada& Promocao() const { return promocao_; }

    QLineEdit* data_inicio_promocao = nullptr; // "Data Inicio"
    QLineEdit* data_fim_promocao = nullptr;    // "Data Fim"
    TEditorValor* preco_promocao = nullptr;    // "Preço Promoção"
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnConfirmarClick();
    void btnCancelarClick();

    ~TFrmPrecoPromocional() override;

protected:
    // Escape and the window's close button confirm.
    void reject() override;

private:
    bool leDatas();
    TPromocaoEntrada promocao_;
};

// The dialog while it is shown (one at a time), else null.
extern TFrmPrecoPromocional* FrmPrecoPromocional;
