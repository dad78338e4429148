#pragma once

#include "parties/ControlesCadastro.h"

#include <optional>

class QSpinBox;
class QToolButton;

// The company's fixed assets and their components for the tax-book file (`bens`).
class TFrmCadastroBens : public TFrmCadastroExtras {
    Q_OBJECT
public:
    explicit TFrmCadastroBens(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    GrupoOpcoes* ident_merc = nullptr;
    QSpinBox* NR_PARC = nullptr;
    QToolButton* CODIGO_PRNCBotao = nullptr;

public Q_SLOTS:
    void incluirClick() override;
    void ident_mercPropertiesEditValueChanged();
    void CODIGO_PRNCPropertiesButtonClick();
    void CODIGO_PRNCPropertiesEditValueChanged();

protected:
    QString ChecaGravacao(Valores& valores) override;
    void MostraRegistro(const Valores& valores) override;
};

// The name of the asset with the typed code, or nothing when there is none.
std::optional<QString> NomeBemPrincipal(tulvar::db::Connection& conexao, const QString& codigo);
// Why a principal-asset code cannot be stored (`cod_prnc` holds four characters), or empty.
QString ConfereCodigoPrincipal(const QString& codigo);

extern TFrmCadastroBens* FrmCadastroBens;
