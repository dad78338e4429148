/*
 * Sets up the tax profile lookup on `configuracao_cfop` and hands it to PesquisaCadastro, whose
 * result it returns.
 */
#include "nfe/PesquisaPerfilFiscal.h"

#include "parties/ControlesCadastro.h"
#include "shell/PesquisaDados.h"

bool PesquisaPerfilFiscal(TPesquisaDados& p, QWidget* janela, tulvar::db::Connection& conexao) {
    // Matches the six columns named in the select below.
    p.GridPesquisa.NumeroColunas = 6;
    return PesquisaCadastro(p, janela, conexao, QStringLiteral("Pesquisa De CFOP "),
                            QStringLiteral("configuracao_cfop"), QStringLiteral("codigo"),
                            QStringLiteral("descricao_cfop"),
                            QStringLiteral("codigo, cfop, descricao_cfop, cst_icms, cst_pis, cst_cofins"));
}
