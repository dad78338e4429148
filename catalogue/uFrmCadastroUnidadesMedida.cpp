/*
 * Declares the register of units of measure, with a code, a unit and a description, and leaves
 * loading, editing and saving to TFrmCadastro.
 */
#include "catalogue/uFrmCadastroUnidadesMedida.h"

TFrmCadastroUnidadeMedida* FrmCadastroUnidadeMedida = nullptr;

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De Unidades de Medida ");
    d.tabela = QStringLiteral("unidade_medida");
    // Rows are identified by codigo; UN and nome are ordinary fields beside it, so changing either
    // does not change the key.
    d.chave = QStringLiteral("codigo");
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código"), CampoCadastro::Tipo::Texto, false, 0,
                 QStringLiteral("")},
                {QStringLiteral("UN"), QStringLiteral("UNIDADE"), CampoCadastro::Tipo::Texto, true, 45,
                 QStringLiteral("")},
                {QStringLiteral("nome"), QStringLiteral("Descrição"), CampoCadastro::Tipo::Texto, true, 45,
                 QStringLiteral("")}};
    return d;
}
} // namespace

TFrmCadastroUnidadeMedida::TFrmCadastroUnidadeMedida(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroUnidadeMedida"));
}
