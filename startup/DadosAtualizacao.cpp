#include "startup/DadosAtualizacao.h"

#include "shell/funcoes_sql.h"
#include "startup/AtualizacaoBD.h"

namespace tulvar::startup {

namespace {

struct ValorPadrao {
    const char* tabela;
    const char* coluna;
    const char* clausula;
};

// The last entry's default is what the start-up's eighth probe looks for.
const ValorPadrao kValoresPadrao[] = {
    {"PARAMETROS_CAIXA", "tipo_rec_parc", " SET DEFAULT 'A' ;"},
    {"DESPESASFIXAS", "dia_vencimento", " SET DEFAULT 10 ;"},
    {"clientes", "parcelamento_padrao", " SET DEFAULT '30 DIAS' ;"},
    {"produtos", "classifica_origem", " SET DEFAULT '0 - NACIONAL' ;"},
    {"produtos", "UN", " SET DEFAULT 'UN' ;"},
};

} // namespace

void AtualizarDadosNasTabelas(AtualizacaoBD& a) {
    // Municipality names older reference data spelled wrongly, and the SAT tax profile that
    // older versions left empty (it starts as the product's own tax profile).
    static const char* const kComandos[] = {
        "UPDATE CIDADES SET NOME_CIDADE = 'CAMPOS DOS GOYTACAZES' WHERE CODIGO_CIDADE = '3301009' AND "
        "NOME_CIDADE <> 'CAMPOS DOS GOYTACAZES';",
        "UPDATE CIDADES SET NOME_CIDADE = 'FRAIBURGO' WHERE CODIGO_CIDADE = '4205506' AND NOME_CIDADE <> "
        "'FRAIBURGO';",
        "UPDATE produtos SET codigo_perfil_fiscal_sat = codigo_perfil_fiscal WHERE codigo_perfil_fiscal_sat "
        "IS NULL;",
        "UPDATE cidades SET nome_cidade = 'GOVERNADOR VALADARES' WHERE codigo_cidade = '3127701' AND "
        "nome_cidade <> 'GOVERNADOR VALADARES';",
    };
    for (const char* comando : kComandos) {
        a.SQL = QString::fromLatin1(comando);
        ExecuteSQL(a.SQL, a.conexao());
    }
}

int AdicionaValorDefault(AtualizacaoBD& a) {
    a.SQL.clear();
    int n = 0;
    for (const ValorPadrao& v : kValoresPadrao) {
        a.NomeTabela = QString::fromLatin1(v.tabela);
        a.NomeColuna = QString::fromLatin1(v.coluna);
        if (a.verificadefault(a.NomeTabela, a.NomeColuna)) {
            a.SQL += QStringLiteral("ALTER TABLE ") + a.NomeTabela + QStringLiteral(" ALTER COLUMN ") +
                     a.NomeColuna + QString::fromLatin1(v.clausula);
            ++n;
        }
    }
    if (!a.SQL.isEmpty())
        ExecuteSQL(a.SQL, a.conexao());
    return n;
}

} // namespace tulvar::startup
