#pragma once

#include "catalogue/uFrmCadastro.h"

// Register of street addresses with their neighbourhood, city, state and CEP; the state and the
// city are chosen from the seeded municipalities, and their names copied into the row.
class TFrmCadastroEnderecos : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroEnderecos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QComboBox* codigo_estado = nullptr; // items: abbreviation shown, state code as data
    QComboBox* codigo_cidade = nullptr; // items: city name shown, city code as data

    void codigo_estadoPropertiesChange();
    void codigo_cidadePropertiesEditValueChanged();

protected:
    void AbreConsultas() override;
    void ControlesLiberados(bool livre) override;
    QString ChecaGravacao(Valores& valores) override;
    void MostraRegistro(const Valores& valores) override;

private:
    // Fills the city list: every city, or those of one state.
    void abreCidades(const QString& uf);
    bool cidadeLiberada_ = false; // the first state chosen while editing frees the city list
    bool estadoTrocado_ = false;  // a state was chosen in this edit
};

extern TFrmCadastroEnderecos* FrmCadastroEnderecos;
inline TFrmCadastroEnderecos* MostraFrmCadastroEnderecos(QWidget* parent) {
    return MostraCadastro(FrmCadastroEnderecos, parent);
}
