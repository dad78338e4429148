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

// Defaults that replace an older one: the layout an older upgrade gave new rows is retired by
// the authorities, so a new settings row starts on 4.00.
const ValorPadrao kPadroesSubstituidos[] = {
    {"PARAMETROS_NOTA", "webservice_versao", " SET DEFAULT '4.00' ;"},
};

// True when the column exists and its default is not the text the clause sets.
bool PadraoDiferente(db::Connection& c, const ValorPadrao& v) {
    const auto r = c.exec(
        QStringLiteral("SELECT pg_get_expr(d.adbin, d.adrelid) AS padrao FROM pg_class c "
                       "INNER JOIN pg_attribute a ON (c.oid = a.attrelid) "
                       "LEFT JOIN pg_attrdef d ON (c.oid = d.adrelid AND d.adnum = a.attnum) "
                       "WHERE c.relname = lower(:pTab) and a.attname = lower(:pCol) and not a.attisdropped"),
        {{QStringLiteral("pTab"), QString::fromLatin1(v.tabela)},
         {QStringLiteral("pCol"), QString::fromLatin1(v.coluna)}});
    if (r.rows() == 0)
        return false;
    const QString clausula = QString::fromLatin1(v.clausula);
    const qsizetype i = clausula.indexOf(u'\''), f = clausula.lastIndexOf(u'\'');
    return !r.text(0, QStringLiteral("padrao")).startsWith(clausula.mid(i, f - i + 1));
}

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
    for (const ValorPadrao& v : kPadroesSubstituidos) {
        if (PadraoDiferente(a.conexao(), v)) {
            a.SQL += QStringLiteral("ALTER TABLE ") + QString::fromLatin1(v.tabela) +
                     QStringLiteral(" ALTER COLUMN ") + QString::fromLatin1(v.coluna) +
                     QString::fromLatin1(v.clausula);
            ++n;
        }
    }
    if (!a.SQL.isEmpty())
        ExecuteSQL(a.SQL, a.conexao());
    return n;
}

} // namespace tulvar::startup
