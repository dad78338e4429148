/*
 * Sets up the agreements screen by passing TFrmCadastro a declaration of the CONVENIOS table, its
 * key and three columns, with the discount as a money field; beyond its object name, the
 * constructor adds nothing to what the base class does.
 */
#include "parties/uFrmCadastroConvenios.h"

TFrmCadastroConvenios* FrmCadastroConvenios = nullptr;

namespace {
DeclaracaoCadastro declaracaoConvenios() {
    using T = CampoCadastro::Tipo;
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De Convenios");
    d.tabela = QStringLiteral("CONVENIOS");
    d.chave = QStringLiteral("CODIGO");
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                {QStringLiteral("nome"), QStringLiteral("Nome"), T::Texto, true, 45},
                {QStringLiteral("desconto"), QStringLiteral("Desconto"), T::Moeda}};
    return d;
}
} // namespace

TFrmCadastroConvenios::TFrmCadastroConvenios(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoConvenios(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroConvenios"));
}
