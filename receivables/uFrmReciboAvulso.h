#pragma once

#include "parties/JanelaRelatorio.h"
#include "shell/ConfigSistema.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "Impressão de Recibo Avulso": a payment receipt typed by hand, tied to no posting, printed on a
// dot-matrix printer or as a page report. Writes nothing.
class TFrmReciboAvulso : public TJanelaRelatorio {
    Q_OBJECT
public:
    TFrmReciboAvulso(QWidget* parent, tulvar::db::Connection* conexao, TConfigSistema empresa);
    ~TFrmReciboAvulso() override;

    QLineEdit* codigo_cliente = nullptr;
    QToolButton* botaoCliente = nullptr;
    QLineEdit* nome_cliente = nullptr;
    QLineEdit* data_recibo = nullptr;
    QLineEdit* valor_recibo = nullptr;
    QLineEdit* cidade = nullptr;
    QPlainTextEdit* referente = nullptr;
    QPushButton* imprimir = nullptr;

    void codigo_clientePropertiesButtonClick();
    void codigo_clientePropertiesEditValueChanged();
    void imprimirClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool enterAvanca(QWidget* w) const override;

private:
    TConfigSistema empresa_;
};

extern TFrmReciboAvulso* FrmReciboAvulso;
