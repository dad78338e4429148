/*
 * A register screen built wholly from a declaration: the constructor hands the base form a table,
 * its key column and two fields, then sets an object name, and the behaviour comes from the base.
 */
#include "parties/uFrmCadastroParceiros.h"

TFrmCadastroParceiros* FrmCadastroParceiros = nullptr;

namespace {
DeclaracaoCadastro declaracaoParceiros() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De Parceiros");
    d.tabela = QStringLiteral("PARCEIROS");
    d.chave = QStringLiteral("CODIGO");
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                {QStringLiteral("nome"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true, 45}};
    return d;
}
} // namespace

TFrmCadastroParceiros::TFrmCadastroParceiros(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoParceiros(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroParceiros"));
}
