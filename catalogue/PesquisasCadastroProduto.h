#pragma once

#include <QObject>

class TFrmCadastroProdutos;

// The product register's record-page lookups and the controls that follow others (the window's
// F6 reaches the supplier's and the tax rate's).
class TPesquisasCadastroProduto : public QObject {
public:
    explicit TPesquisasCadastroProduto(TFrmCadastroProdutos& janela);
    // Connects the record page's controls (built already) to the handlers below, and puts the
    // lookup buttons beside the lookup controls.
    void liga();

    void codigo_fornecedorPropertiesButtonClick();
    void codigo_fornecedorExit();
    void aliquotaPropertiesButtonClick();
    void aliquotaExit();
    void NCMPropertiesButtonClick();
    void CESTPropertiesButtonClick();
    void codigo_perfilPropertiesButtonClick(const QString& controle);
    void codigo_perfilExit(const QString& controle);
    void grupoPropertiesEditValueChanged();
    void vasilhamePropertiesEditValueChanged();
    void fpPropertiesChange();

private:
    TFrmCadastroProdutos& janela_;
};
