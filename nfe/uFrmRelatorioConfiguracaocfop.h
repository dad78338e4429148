#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "platform/report/Report.h"

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

// "Relatório de Configuração de CFOP": the tax profiles of one CFOP, or all of them ("TODOS").
class TFrmRelatorioConfiguracaocfop : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmRelatorioConfiguracaocfop(QWidget* parent = nullptr,
                                           tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioConfiguracaocfop() override;

    QLineEdit* CFOP = nullptr;
    QToolButton* CFOPBotao = nullptr;
    QLineEdit* Descricao = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QString NomeEmpresa;
    // How the report is output (the output dialog unless a caller chose otherwise).
    std::function<void(tulvar::report::Report&)> Executa;

    void ConfirmarClick();
    void CFOPExit();
    void CFOPPropertiesButtonClick();

private:
    bool digitado_ = false; // the CFOP was typed since it was last looked up
};

extern TFrmRelatorioConfiguracaocfop* FrmRelatorioConfiguracaocfop;
