#pragma once

#include "parties/ConsultaSPC.h"
#include "platform/db/Connection.h"
#include "receivables/GatewaySPC.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrmMenu;
class TResultadoConsultaSPC;

// "CONSULTA SPC": a person (CPF, name, birth date) or a company (CNPJ, company name) asked at the
// credit bureau through the installation's gateway, and what the bureau has on record. The
// station's bureau login is read once, when the window is made. One window at a time, in
// `FrmConsultaSPC`; a child window of the main window, freed when closed (Esc closes).
class TFrmConsultaSPC : public QWidget {
    Q_OBJECT
public:
    TFrmConsultaSPC(tulvar::db::Connection& conexao, int estacao,
                    tulvar::receivables::ConfigGatewaySPC config, QWidget* parent = nullptr);
    ~TFrmConsultaSPC() override;

    // group "Dados Consulta"
    QComboBox* pessoa = nullptr; // "Fisica", "Juridica"
    QLabel* lblDocto = nullptr;
    QLineEdit* Docto = nullptr;
    QLabel* lblNome = nullptr;
    QLineEdit* Nome = nullptr;
    QLabel* lblNascimento = nullptr;
    QLineEdit* Nascimento = nullptr;
    QPushButton* Consultar = nullptr;
    QPushButton* BtnRefazerConsulta = nullptr;
    TResultadoConsultaSPC* Resultado = nullptr;

    void pessoaChange();
    void ConsultarClick();
    void BtnRefazerConsultaClick();

    // Fills the query fields as the callers do (the birth date null: the box cleared).
    void PreencheConsulta(const PedidoConsultaSPC& pedido);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QGroupBox* montaDados();
    bool valida(tulvar::receivables::DadosConsultaSPC& dados);
    // An answer read as the current person type.
    tulvar::receivables::RespostaSPC le(const QByteArray& xml) const;
    // Shows it; a refusal shows the bureau's text instead.
    void mostra(const tulvar::receivables::RespostaSPC& r);

    tulvar::receivables::ConfigGatewaySPC config_;
    tulvar::receivables::LoginSPC login_;
};

extern TFrmConsultaSPC* FrmConsultaSPC;

// Opens the window for another screen, as the customer register and the sale screen do: made
// into `FrmConsultaSPC` when missing, filled with the request, shown, and Consultar pressed.
void AbreFrmConsultaSPC(TFrmMenu& menu, const PedidoConsultaSPC& pedido);
