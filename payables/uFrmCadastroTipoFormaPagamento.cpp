/*
 * Sets up the register of payment forms purely by declaration: the base form receives the table,
 * key and fields and does the rest.
 */
#include "payables/uFrmCadastroTipoFormaPagamento.h"

TFrmCadastroTipoFormaPagamento* FrmCadastroTipoFormaPagamento = nullptr;

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.caption = QStringLiteral("Cadastro Tipos De Formas Pagamentos");
    // The fixed expenses screen reads descricao and codigo from this same table for its payment
    // form combo, so a renamed table or column must change there too.
    d.tabela = QStringLiteral("tipoformapagmento");
    d.chave = QStringLiteral("codigo");
    d.foco = QStringLiteral("descricao");
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                {QStringLiteral("descricao"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true, 45}};
    return d;
}
} // namespace

TFrmCadastroTipoFormaPagamento::TFrmCadastroTipoFormaPagamento(QWidget* parent,
                                                               tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroTipoFormaPagamento"));
}
