/*
 * Describes table tamanhos to the TFrmCadastro base as data: the ComAtualizacao skin, a caption,
 * the key codigo and the fields codigo and nome; the constructor passes it up and sets the object
 * name, leaving loading, editing and saving to the base.
 */
#include "catalogue/UFrmCadastroTamanhos.h"

TFrmCadastroTamanhos* FrmCadastroTamanhos = nullptr;

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = QStringLiteral("Cadastro De Tamanhos");
    d.tabela = QStringLiteral("tamanhos");
    d.chave = QStringLiteral("codigo");
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código"), CampoCadastro::Tipo::Texto, false, 0,
                 QStringLiteral("")},
                {QStringLiteral("nome"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true, 45,
                 QStringLiteral("")}};
    return d;
}
} // namespace

TFrmCadastroTamanhos::TFrmCadastroTamanhos(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroTamanhos"));
}
