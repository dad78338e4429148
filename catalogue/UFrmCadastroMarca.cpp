/*
 * Describes table marca to the TFrmCadastro base as data: a caption, the key codigo and the fields
 * codigo and nome; the constructor hands that description up and adds only the object name, since
 * no hook is overridden.
 */
#include "catalogue/UFrmCadastroMarca.h"

TFrmCadastroMarca* FrmCadastroMarca = nullptr;

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De Marca");
    d.tabela = QStringLiteral("marca");
    d.chave = QStringLiteral("codigo");
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código"), CampoCadastro::Tipo::Texto, false, 0,
                 QStringLiteral("")},
                {QStringLiteral("nome"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true, 45,
                 QStringLiteral("")}};
    return d;
}
} // namespace

TFrmCadastroMarca::TFrmCadastroMarca(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroMarca"));
}
