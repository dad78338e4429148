#pragma once

#include "platform/db/Connection.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TFrmMenu;

// "Programa de Pontuação": the loyalty points rule, saved by "Salvar Configurações" (and again
// after a further change), and the reset of every customer's points. Closing without saving drops
// the changes; Esc closes.
class TFrmProgramaPontos : public QWidget {
    Q_OBJECT
public:
    explicit TFrmProgramaPontos(tulvar::db::Connection& conexao, QWidget* parent = nullptr);
    ~TFrmProgramaPontos() override;

    QLineEdit* valor = nullptr;
    QSpinBox* pontos = nullptr;
    QCheckBox* ativo = nullptr;
    QPushButton* cxButton1 = nullptr; // "Salvar Configurações"
    QPushButton* cxButton2 = nullptr; // "Reiniciar Pontos dos Clientes"

    void cxButton1Click();
    void cxButton2Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormCreate();
    tulvar::db::Connection& conexao_;
};

// The one instance of the screen.
extern TFrmProgramaPontos* FrmProgramaPontos;
