/*
 * Sets up the register of fixed revenue types purely by declaration, leaving the behaviour to the
 * base form.
 */
#include "payables/uFrmCadastroTipoReceitaFixa.h"

TFrmCadastroTipoReceitaFixa* FrmCadastroTipoReceitaFixa = nullptr;

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = QStringLiteral("Cadastro Tipos De Receitas Fixas");
    d.tabela = QStringLiteral("tiporeceitafixa");
    d.chave = QStringLiteral("codigo");
    d.foco = QStringLiteral("nome");
    // The fixed revenue screen reads these columns: nome fills its type combo, and descricao
    // becomes the contract's description when a type is picked, with nome used where descricao is
    // blank.
    d.campos = {
        {QStringLiteral("codigo"), QStringLiteral("Código")},
        {QStringLiteral("nome"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true, 45},
        {QStringLiteral("descricao"), QStringLiteral("Descrição"), CampoCadastro::Tipo::Texto, true, 45}};
    return d;
}
} // namespace

TFrmCadastroTipoReceitaFixa::TFrmCadastroTipoReceitaFixa(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroTipoReceitaFixa"));
}
