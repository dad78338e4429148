/*
 * Fills a TPesquisaDados for a search of `parametros_nota`: the key, the search column, the select
 * list and the grid headings. One shared column list feeds the select and is open to callers, so
 * code that copies a chosen row can use the same names and order. The function sets fields and
 * runs no query itself.
 */
#include "nfe/PesquisaConfig.h"

#include "shell/PesquisaDados.h"

namespace tulvar::nfe {

namespace {
QString U(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Index i here is index i + 1 in the select and in the headings, where `estacao` comes first:
// `emitente_cnpj`, index 0, sits under heading 1.
const QStringList& ColunasEmpresaConfig() {
    static const QStringList colunas{
        QStringLiteral("emitente_cnpj"),        QStringLiteral("emitente_ie"),
        QStringLiteral("emitente_razaosocial"), QStringLiteral("emitente_nomefantasia"),
        QStringLiteral("emitente_telefone"),    QStringLiteral("emitente_cep"),
        QStringLiteral("emitente_logradouro"),  QStringLiteral("emitente_numero"),
        QStringLiteral("emitente_complemento"), QStringLiteral("emitente_bairro"),
        QStringLiteral("emitente_cod_cidade"),  QStringLiteral("emitente_cidade"),
        QStringLiteral("emitente_uf")};
    return colunas;
}

void PreparaPesquisaConfig(TPesquisaDados& p) {
    p.TituloPesquisa = U("Pesquisa De Estação");
    p.TipoPesquisa = pdSimples;
    p.TabelaPesquisa.Nome = QStringLiteral("parametros_nota");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("estacao");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("emitente_razaosocial");
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("estacao, ") +
                                      ColunasEmpresaConfig().join(QStringLiteral(", "))};
    p.GridPesquisa.DescricaoColunas = {U("Estação"),
                                       QStringLiteral("CNPJ"),
                                       U("Inscrição Estadual"),
                                       U("Razão Social"),
                                       QStringLiteral("Nome Fantasia"),
                                       QStringLiteral("Telefone"),
                                       QStringLiteral("Cep"),
                                       U("Endereço"),
                                       U("Número"),
                                       QStringLiteral("Complemento"),
                                       QStringLiteral("Bairro"),
                                       QStringLiteral("Cod.Cidade"),
                                       QStringLiteral("Cidade"),
                                       QStringLiteral("UF")};
    // Counted from the headings, 14 in all: `estacao` plus the 13 company columns. A new column
    // needs its heading at the same position, or the later headings shift against the data.
    p.GridPesquisa.NumeroColunas = int(p.GridPesquisa.DescricaoColunas.size());
}

} // namespace tulvar::nfe
