#pragma once

#include "catalogue/uFrmCadastro.h"

#include <optional>

class QPlainTextEdit;

// What the CFOP register refuses at the save: the warning to give, or nothing when the code may
// be saved. `lembrado` is the code the row had when the edit began (empty for a new row); the
// duplicate query runs only when the code differs from it.
enum class TRecusaCfop { Nenhuma, NaoInformado, Invalido, JaCadastrado };
TRecusaCfop ConfereCfop(tulvar::db::Connection& conexao, const QString& codigo,
                        const std::optional<qint64>& lembrado);

// "Cadastro De CFOP ": the CFOP codes, their descriptions and whether an NF-e's items of the code
// leave stock.
class TFrmCadastroCfop : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroCfop(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QPlainTextEdit* descricao = nullptr;

public Q_SLOTS:
    void incluirClick() override;
    void alterarClick() override;
    void salvarClick() override;

protected:
    QString ChecaGravacao(Valores& valores) override;
    void MostraRegistro(const Valores& valores) override;
    void ControlesLiberados(bool livre) override;

private:
    std::optional<qint64> lembrado_;
};

extern TFrmCadastroCfop* FrmCadastroCfop;
