/*
 * Declares the client groups register as data, table grupos_clientes keyed by codigo with a code,
 * a name and a discount, and passes it to the TFrmCadastro constructor; the subclass adds only its
 * object name.
 */
#include "catalogue/uFrmCadastroGrupoCliente.h"

TFrmCadastroGrupoClientes* FrmCadastroGrupoClientes = nullptr;

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = QStringLiteral("Cadastro De Grupos Clientes");
    d.tabela = QStringLiteral("grupos_clientes");
    d.chave = QStringLiteral("codigo");
    // The discount differs from the two text fields: its type is Moeda and its last value is "% ".
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código"), CampoCadastro::Tipo::Texto, false, 0,
                 QStringLiteral("")},
                {QStringLiteral("nome"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true, 0,
                 QStringLiteral("")},
                {QStringLiteral("desconto"), QStringLiteral("Desconto"), CampoCadastro::Tipo::Moeda, false, 0,
                 QStringLiteral("% ")}};
    return d;
}
} // namespace

TFrmCadastroGrupoClientes::TFrmCadastroGrupoClientes(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroGrupoClientes"));
}
