/*
 * Decides whether the database schema is current by looking for thirteen traces of past changes
 * (keys, tables, columns, a default, a trigger) and giving the number of the first that is not as
 * expected. One form gathers the facts in a single catalogue query and then walks them in order;
 * the other asks the shell's probes one at a time and stops at the first that fails. Both forms
 * and the message texts share the same numbering, so a probe added, removed or moved must change
 * in all three. The start-up calls the single-query form before the upgrade and again after it,
 * and a number other than 0 the second time stops the restart.
 */
#include "startup/Sondagens.h"

#include "shell/funcoes_sql.h"
#include "startup/AtualizacaoBD.h"

namespace tulvar::startup {

namespace {

// The station's number completes the name: station "3" gives TMPVENDAS1_3. The query lowers it
// before comparing, since it matches against lower-case names.
QString tmpVendas1(const QString& estacao) {
    return QStringLiteral("TMPVENDAS1_") + estacao;
}
QString tmpVendas2(const QString& estacao) {
    return QStringLiteral("TMPVENDAS2_") + estacao;
}

// Each fact below answers what the shell's probe of the same probe answers, read from the system
// catalogue directly (the information_schema views the shell's probes read cost more to plan than
// the eight probes themselves): ConstraintExiste the constraints of ordinary tables, TabelaExiste
// any ordinary table outside the system schemas, ConsultaTipoColunas the columns of schema public
// (precision and scale as information_schema reports them), CampoExiste the columns of what the
// name resolves to, and the default probe pg_attrdef.
const char* const kConsulta = R"SQL(
with tabelas as (
  select c.oid, lower(c.relname) as nome
  from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = c.relnamespace
  where c.relkind in ('r', 'p') and n.nspname not in ('pg_catalog', 'information_schema')
    and n.nspname not like 'pg\_toast%' and n.nspname not like 'pg\_temp\_%'
),
restricoes as (
  select lower(r.relname) as tabela, lower(k.conname) as nome
  from pg_catalog.pg_constraint k join pg_catalog.pg_class r on r.oid = k.conrelid
  where k.contype not in ('t', 'x') and r.relkind in ('r', 'p')
    and not pg_catalog.pg_is_other_temp_schema(r.relnamespace)
    and lower(r.relname) in ('nota_volumes', 'produtos_estoque')
),
tipo as (
  select c.relname as tabela, a.attname as coluna, a.atttypid = 'pg_catalog.numeric'::pg_catalog.regtype as numerico,
         information_schema._pg_numeric_precision(a.atttypid, a.atttypmod) as precisao,
         information_schema._pg_numeric_scale(a.atttypid, a.atttypmod) as escala
  from pg_catalog.pg_attribute a join pg_catalog.pg_class c on c.oid = a.attrelid
  where c.relnamespace = 'public'::regnamespace and a.attnum > 0 and not a.attisdropped
    and ((c.relname = 'produto_grade' and a.attname = 'qtd') or (c.relname = lower(:pTv2) and a.attname = 'valor_un'))
)
select
  exists(select 1 from restricoes where tabela = 'nota_volumes' and nome = 'new_nota_volumes_numero_fkey') as s1,
  exists(select 1 from restricoes where tabela = 'produtos_estoque' and nome = 'produtos_estoque_codigo_produto_fkey') as s2,
  exists(select 1 from tipo where tabela = 'produto_grade' and coluna = 'qtd'
         and not (numerico and precisao is not distinct from 10 and escala is not distinct from 4)) as s3,
  exists(select 1 from tabelas where nome = lower(:pTv2)) as s4_tabela,
  exists(select 1 from tipo where tabela = lower(:pTv2) and coluna = 'valor_un'
         and not (numerico and precisao is not distinct from 14 and escala is not distinct from 5)) as s4,
  exists(select 1 from tabelas where nome = 'importacao_boletos') as s5,
  exists(select 1 from pg_catalog.pg_attribute a
         where a.attrelid = to_regclass('inventario_periodico') and a.attnum > 0 and not a.attisdropped
           and lower(a.attname) = 'custo') as s6,
  exists(select 1 from tabelas where nome = lower(:pTv1)) as s7_tabela,
  exists(select 1 from pg_catalog.pg_attribute a
         where a.attrelid = to_regclass(lower(:pTv1)) and a.attnum > 0 and not a.attisdropped
           and lower(a.attname) = 'adiantamento') as s7,
  exists(select 1 from pg_class c
         inner join pg_attribute a on (c.oid = a.attrelid)
         inner join pg_attrdef d on (c.oid = d.adrelid and d.adnum = a.attnum)
         where c.relname = 'produtos' and a.attname = 'un') as s8,
  exists(select 1 from pg_catalog.pg_attribute a
         where a.attrelid = to_regclass('orcamentos1') and a.attnum > 0 and not a.attisdropped
           and lower(a.attname) = 'estoque_reservado') as s9,
  exists(select 1 from pg_catalog.pg_attribute a
         where a.attrelid = to_regclass('importapedidos_nfe') and a.attnum > 0 and not a.attisdropped
           and lower(a.attname) = 'estacao') as s10,
  exists(select 1 from pg_catalog.pg_attribute a
         where a.attrelid = to_regclass('entrad1') and a.attnum > 0 and not a.attisdropped
           and lower(a.attname) = 'chave_nfe') as s11,
  exists(select 1 from pg_catalog.pg_attribute a
         where a.attrelid = to_regclass('confereentradas') and a.attnum > 0 and not a.attisdropped
           and lower(a.attname) = 'pk_matriz') as s12,
  exists(select 1 from pg_catalog.pg_trigger t
         where t.tgrelid = to_regclass('lancamentos_banco') and t.tgname = 'lancamentos_banco_totais') as s13
)SQL";

} // namespace

// The query is a select of exists() values with no FROM of its own, so it gives exactly one row
// whatever the schema holds, and row 0 can be read without a check. All the facts are already
// fetched here; the order of the tests below alone decides which number is returned when several
// are behind.
int PrimeiraSondagemAtrasada(db::Connection& conexao, const QString& estacao) {
    const auto r =
        conexao.exec(QString::fromUtf8(kConsulta), {{QStringLiteral("pTv1"), tmpVendas1(estacao)},
                                                    {QStringLiteral("pTv2"), tmpVendas2(estacao)}});
    // The names passed in must match the column aliases of the query. A value without an answer
    // counts as false, which means "behind" for the facts tested with ! and "passes" for the
    // others.
    auto f = [&](const char* nome) { return r.flag(0, QString::fromLatin1(nome)).value_or(false); };
    if (!f("s1"))
        return 1;
    // The opposite sense of the first probe: here the old key must be gone, so finding it means
    // behind.
    if (f("s2"))
        return 2;
    // True only when the column exists with another type, so a missing column passes.
    // NUMERIC(10,2) has scale 2 instead of 4 and gives 3; a NUMERIC without precision has null
    // there, which "is not distinct from" treats as different instead of letting the null hide the
    // mismatch.
    if (f("s3"))
        return 3;
    if (f("s4_tabela") && f("s4"))
        return 4;
    if (!f("s5"))
        return 5;
    // to_regclass gives null for a table that does not exist, so no column row matches and a
    // missing table is reported as a missing column. The same holds for probes 9 to 12, and for
    // the trigger of probe 13.
    if (!f("s6"))
        return 6;
    // The table is tested first because a station that has no such work table yet is not behind;
    // without that test the absent column would give 7.
    if (f("s7_tabela") && !f("s7"))
        return 7;
    if (!f("s8"))
        return 8;
    if (!f("s9"))
        return 9;
    if (!f("s10"))
        return 10;
    if (!f("s11"))
        return 11;
    if (!f("s12"))
        return 12;
    if (!f("s13"))
        return 13;
    return 0;
}

// The shell's probes differ in sense: ConsultaTipoColunas and ColunaSemValorPadrao answer true
// when something is wrong, while the existence probes answer true when the object is there. Each
// return ends the chain, so the requests of later probes are not sent.
int PrimeiraSondagemAtrasadaUmaAUma(db::Connection& c, const QString& estacao) {
    if (!ConstraintExiste(QStringLiteral("NOTA_VOLUMES"), QStringLiteral("NEW_NOTA_VOLUMES_NUMERO_FKEY"), c))
        return 1;
    if (ConstraintExiste(QStringLiteral("produtos_estoque"),
                         QStringLiteral("produtos_estoque_codigo_produto_fkey"), c))
        return 2;
    if (ConsultaTipoColunas(QStringLiteral("produto_grade"), QStringLiteral("QTD"), QStringLiteral("NUMERIC"),
                            10, 4, c))
        return 3;
    // The && order matters: the type is asked about only once the station's table is known to
    // exist.
    if (TabelaExiste(tmpVendas2(estacao), c) &&
        ConsultaTipoColunas(tmpVendas2(estacao), QStringLiteral("VALOR_UN"), QStringLiteral("NUMERIC"), 14, 5,
                            c))
        return 4;
    if (!TabelaExiste(QStringLiteral("IMPORTACAO_BOLETOS"), c))
        return 5;
    if (!CampoExiste(QStringLiteral("inventario_periodico"), QStringLiteral("CUSTO"), c))
        return 6;
    if (TabelaExiste(tmpVendas1(estacao), c) &&
        !CampoExiste(tmpVendas1(estacao), QStringLiteral("Adiantamento"), c))
        return 7;
    if (ColunaSemValorPadrao(c, QStringLiteral("produtos"), QStringLiteral("UN")))
        return 8;
    if (!CampoExiste(QStringLiteral("orcamentos1"), QStringLiteral("ESTOQUE_RESERVADO"), c))
        return 9;
    if (!CampoExiste(QStringLiteral("importapedidos_nfe"), QStringLiteral("ESTACAO"), c))
        return 10;
    if (!CampoExiste(QStringLiteral("entrad1"), QStringLiteral("CHAVE_NFE"), c))
        return 11;
    if (!CampoExiste(QStringLiteral("ConfereEntradas"), QStringLiteral("PK_MATRIZ"), c))
        return 12;
    // The bank balances read each account's total, which only this trigger keeps.
    if (c.exec(QStringLiteral("select 1 from pg_trigger where tgrelid = to_regclass('lancamentos_banco') and "
                              "tgname = 'lancamentos_banco_totais'"))
            .isEmpty())
        return 13;
    return 0;
}

// Each text is a clause with no capital and no full stop, because the start-up places it after a
// colon and adds the full stop itself. The station matters only for probes 4 and 7: number 4 with
// station "3" names the table TMPVENDAS2_3.
QString DescricaoSondagem(int numero, const QString& estacao) {
    switch (numero) {
    case 1:
        return QStringLiteral("a chave NEW_NOTA_VOLUMES_NUMERO_FKEY da tabela NOTA_VOLUMES não existe");
    case 2:
        return QStringLiteral(
            "a chave antiga produtos_estoque_codigo_produto_fkey da tabela produtos_estoque "
            "ainda existe");
    case 3:
        return QStringLiteral("a coluna QTD da tabela produto_grade não é NUMERIC(10,4)");
    case 4:
        return QStringLiteral("a coluna VALOR_UN da tabela ") + tmpVendas2(estacao) +
               QStringLiteral(" não é NUMERIC(14,5)");
    case 5:
        return QStringLiteral("a tabela IMPORTACAO_BOLETOS não existe");
    case 6:
        return QStringLiteral("a coluna CUSTO da tabela inventario_periodico não existe");
    case 7:
        return QStringLiteral("a coluna Adiantamento da tabela ") + tmpVendas1(estacao) +
               QStringLiteral(" não existe");
    case 8:
        return QStringLiteral("a coluna UN da tabela produtos não tem valor padrão");
    case 9:
        return QStringLiteral("a coluna ESTOQUE_RESERVADO da tabela orcamentos1 não existe");
    case 10:
        return QStringLiteral("a coluna ESTACAO da tabela IMPORTAPEDIDOS_NFE não existe");
    case 11:
        return QStringLiteral("a coluna CHAVE_NFE da tabela entrad1 não existe");
    case 12:
        return QStringLiteral("a coluna PK_MATRIZ da tabela ConfereEntradas não existe");
    case 13:
        return QStringLiteral("o gatilho LANCAMENTOS_BANCO_TOTAIS da tabela LANCAMENTOS_BANCO não existe");
    // Covers 0, the current schema, as well as numbers outside 1 to 13; a new probe without its
    // own case would leave the message with no reason in it.
    default:
        return QString();
    }
}

} // namespace tulvar::startup
