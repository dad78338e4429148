#pragma once

#include "parties/ControlesCadastro.h"

#include <functional>
#include <optional>

class GradeHorasVendedor;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace tulvar::users {
class UserControl;
}

// The record controls of the salesperson that the template binds to their columns.
QList<CampoCadastro> CamposVendedor();

// The salesperson register: the salespeople of the sales, the point-of-sale operators with their
// permissions, the employees of the time clock and the managers; a salesperson's login is kept in
// the user/permission component and saved with the row in one transaction.
class TFrmCadastroVendedores : public TFrmCadastroExtras {
    Q_OBJECT
public:
    // `uc`: the user/permission component on the same connection; none: the main window's.
    explicit TFrmCadastroVendedores(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr,
                                    tulvar::users::UserControl* uc = nullptr);

    QTabWidget* cxPageControl1 = nullptr;
    QWidget* PaginaGeral = nullptr;
    QWidget* PaginaPonto = nullptr;
    QWidget* PaginaPDV = nullptr;
    QCheckBox* gerente = nullptr;
    QLineEdit* senhafp = nullptr;
    QLineEdit* loginPDV = nullptr; // the login, read-only
    QLineEdit* senha = nullptr;
    QLabel* lblNota = nullptr;
    GradeHorasVendedor* GrupoGrade = nullptr;

    // The manager authorisation (the main window's); a test scripts it.
    std::function<bool()> AutorizacaoGerente;
    // Opens the users register after a login was created (the main window's item).
    std::function<void()> AbreCadastroUsuarios;

public Q_SLOTS:
    void incluirClick() override;
    void alterarClick() override;
    void excluirClick() override;
    void salvarClick() override;
    void ucuseridPropertiesEditValueChanged();

protected:
    void AbreConsultas() override;
    QString ChecaGravacao(Valores& valores) override;
    void GravaExtras(Valores& gravado) override;
    void MostraRegistro(const Valores& valores) override;
    void ControlesLiberados(bool livre) override;

private:
    void montaPaginas();
    void mostraNovo();
    bool usuarioPrivilegiado() const;
    tulvar::users::UserControl& uc_;
    Valores mostrado_;          // the row as last shown
    std::optional<int> criado_; // the login the last save created
};

extern TFrmCadastroVendedores* FrmCadastroVendedores;
