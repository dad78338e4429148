/*
 * Describes the operation-nature register as data: declaracaoNatureza() names the table, its
 * columns and the skin, and the constructor hands that declaration to the TFrmCadastro base.
 */
#include "nfe/uFrmCadastroNaturezaOperacao.h"

TFrmCadastroNaturezaOperacao* FrmCadastroNaturezaOperacao = nullptr;

namespace {
DeclaracaoCadastro declaracaoNatureza() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De  Natureza de Operação");
    d.tabela = QStringLiteral("natureza");
    d.skin = DeclaracaoCadastro::Skin::SemAtualizacao;
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                {QStringLiteral("nome"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true, 40}};
    return d;
}
} // namespace

// The declaration comes from a free function because it is built before the base class exists.
TFrmCadastroNaturezaOperacao::TFrmCadastroNaturezaOperacao(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoNatureza(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroNaturezaOperacao"));
}
