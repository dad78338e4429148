#pragma once

#include "platform/net/ConsultaCnpj.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

// "Buscar Dados do Contribuinte na SEFAZ": a company looked up by its CNPJ in the public company
// register, with the captcha the user types. `podeAtualizarDados` tells the customer register
// whether to take the result (only Confirmar sets it, and only after a company was found).
// Lives for one use.
class TFrmConsultaCNPJ : public QDialog {
    Q_OBJECT
public:
    TFrmConsultaCNPJ(const QString& cnpj, tulvar::net::ConfigConsultaCnpj config, QWidget* parent = nullptr);
    ~TFrmConsultaCNPJ() override;

    bool podeAtualizarDados = false;

    QLineEdit* EditCNPJ = nullptr;
    QLineEdit* EditCaptcha = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* LabAtualizarCaptcha = nullptr;
    QCheckBox* ckRemoverEspacosDuplos = nullptr;
    QLineEdit* EditTipo = nullptr;
    QLineEdit* EditRazaoSocial = nullptr;
    QLineEdit* EditAbertura = nullptr;
    QLineEdit* EditEndereco = nullptr;
    QLineEdit* EditNumero = nullptr;
    QLineEdit* EditComplemento = nullptr;
    QLineEdit* EditBairro = nullptr;
    QLineEdit* EditCidade = nullptr;
    QLineEdit* EditUF = nullptr;
    QLineEdit* EditCEP = nullptr;
    QLineEdit* EditSituacao = nullptr;
    QLineEdit* EditFantasia = nullptr;
    QLineEdit* EditCNAE1 = nullptr;
    QListWidget* ListCNAE2 = nullptr;
    QPushButton* ButBuscar = nullptr; // "Consultar"
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;
    QTimer* Timer1 = nullptr;

    void LabAtualizarCaptchaClick();
    void ButBuscarClick();
    void confirmarClick();
    void cancelarClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Timer1Timer();
    void mostra(const tulvar::net::EmpresaCnpj& e);

    tulvar::net::ConsultaCnpj consulta_;
    bool achou_ = false;
};
