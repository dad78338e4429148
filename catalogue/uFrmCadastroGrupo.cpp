/*
 * Declares the groups register as data, table grupo keyed by codigo with a code and a name field,
 * and hands it to the TFrmCadastro constructor, so the subclass itself adds just its object name.
 */
#include "catalogue/uFrmCadastroGrupo.h"

TFrmCadastroGrupo* FrmCadastroGrupo = nullptr;

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = QStringLiteral("Cadastro De Grupos ");
    d.tabela = QStringLiteral("grupo");
    d.chave = QStringLiteral("codigo");
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código"), CampoCadastro::Tipo::Texto, false, 0,
                 QStringLiteral("")},
                {QStringLiteral("nome"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true, 0,
                 QStringLiteral("")}};
    return d;
}
} // namespace

TFrmCadastroGrupo::TFrmCadastroGrupo(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroGrupo"));
}
