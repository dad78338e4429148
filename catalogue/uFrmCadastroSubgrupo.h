#pragma once

#include "catalogue/uFrmCadastro.h"

// The subgroup's own checks on saving: the warning, or empty when the row may be saved.
QString ChecaSubGrupo(const QVariant& codigoGrupo, const QVariant& nome);

// Register of product subgroups: a designed grid, the group chosen from the list of groups and
// its name copied into the row at save.
class TFrmCadastroSubGrupo : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroSubGrupo(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QComboBox* grupo = nullptr;

protected:
    void FormCreate();
    void AbreConsultas() override;
    QString ChecaGravacao(Valores& valores) override;

private:
    void abreGrupos();
};

extern TFrmCadastroSubGrupo* FrmCadastroSubGrupo;
inline TFrmCadastroSubGrupo* MostraFrmCadastroSubGrupo(QWidget* parent) {
    return MostraCadastro(FrmCadastroSubGrupo, parent);
}
