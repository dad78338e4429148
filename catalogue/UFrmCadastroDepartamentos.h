#pragma once

#include "catalogue/uFrmCadastro.h"

#include <optional>

class QCheckBox;
class QLabel;

// This station's printer for a department's order tickets (parametros_departamentos), or
// nothing when the station has no row for it.
std::optional<QString> ImpressoraDepartamento(tulvar::db::Connection& conexao, int estacao,
                                              qint64 departamento);
// Writes this station's printer row of the department: the row is updated when there is one,
// appended otherwise. Runs on the caller's transaction.
void GravaImpressoraDepartamento(tulvar::db::Connection& conexao, int estacao, qint64 departamento,
                                 const QString& impressora);

// Register of departments; each station keeps its own printer for a department's order
// tickets, saved with the department in one transaction.
class TFrmCadastroDepartamentos : public TFrmCadastro {
    Q_OBJECT
public:
    // `estacao`: the station number; empty: the main window's (or the environment's).
    explicit TFrmCadastroDepartamentos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr,
                                       const QString& estacao = QString());

    QCheckBox* imprimir = nullptr;
    QLabel* lblImpressora = nullptr;
    QComboBox* impressora = nullptr; // editable; not bound to a column

    void imprimirPropertiesEditValueChanged();
    void TabelaManipulaAfterScroll(const Valores& valores);
    void ParametrosAfterOpen();

protected:
    QString ChecaGravacao(Valores& valores) override;
    void GravaExtras(Valores& gravado) override;
    void MostraRegistro(const Valores& valores) override;

private:
    int estacao_ = 0;
    std::optional<qint64> departamentoParametros_; // the department Parametros was read for
    std::optional<QString> parametros_;            // its row's printer, when it has a row
};

extern TFrmCadastroDepartamentos* FrmCadastroDepartamentos;
inline TFrmCadastroDepartamentos* MostraFrmCadastroDepartamentos(QWidget* parent) {
    return MostraCadastro(FrmCadastroDepartamentos, parent);
}
