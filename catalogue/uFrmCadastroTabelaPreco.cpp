/*
 * Declares the register of price tables, with a name and a commission field, and leaves loading,
 * editing and saving to TFrmCadastro.
 */
#include "catalogue/uFrmCadastroTabelaPreco.h"

TFrmCadastroTabelaPreco* FrmCadastroTabelaPreco = nullptr;

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De Tabelas de Preços ");
    d.tabela = QStringLiteral("NOME_TABELA_PRECO");
    // The name itself is the key, so the declaration has no separate code field, and the name the
    // user types identifies the row.
    d.chave = QStringLiteral("NOME");
    d.campos = {{QStringLiteral("nome"), QStringLiteral("Nome da Tabela de Preço"),
                 CampoCadastro::Tipo::Texto, true, 45, QStringLiteral("")},
                {QStringLiteral("comissao"), QStringLiteral("% Comissão"), CampoCadastro::Tipo::Moeda, false,
                 0, QStringLiteral("")}};
    return d;
}
} // namespace

TFrmCadastroTabelaPreco::TFrmCadastroTabelaPreco(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroTabelaPreco"));
}
