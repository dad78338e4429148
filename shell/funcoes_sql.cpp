/*
 * Sends statements and catalogue questions over a connection the caller owns, and turns the
 * results into a yes or no or into a table name. Names that are compared go in as bound
 * parameters; names and column lists that are part of the statement itself are joined into its
 * text. Where a failing statement is an expected outcome, it runs in a nested Transaction if the
 * caller already has one open, since PostgreSQL refuses further statements in a transaction after
 * an error until it is rolled back.
 */
#include "shell/funcoes_sql.h"

using tulvar::db::Connection;
using tulvar::db::Params;

void ExecuteSQL(const QString& sql, Connection& conexao) {
    conexao.execBatch(sql);
}

bool TabelaExiste(const QString& NomeTabela, Connection& conexao) {
    // The kinds "r" and "p" are ordinary and partitioned tables, so a view or an index of that
    // name does not count. The backslash makes "_" a plain character in LIKE, where it would
    // otherwise match any single one.
    const auto r = conexao.exec(
        QStringLiteral(
            "select 1 from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
            "where lower(c.relname) = lower(:nTab) and c.relkind in ('r', 'p') "
            "and n.nspname not in ('pg_catalog', 'information_schema') "
            "and n.nspname not like 'pg\\_toast%' and n.nspname not like 'pg\\_temp\\_%' "
            "limit 1"),
        {{QStringLiteral("nTab"), NomeTabela}});
    return r.rows() > 0;
}

bool TabelaExisteZeosPG(const QString& NomeTabela, Connection& ConexaoBancoDados) {
    // information_schema.tables lists only the tables the connected user has some right on. Both
    // sides are trimmed and lowered, so blanks or capitals in the argument do not matter.
    const auto r = ConexaoBancoDados.exec(
        QStringLiteral("select lower(table_name) as nome_tabela from information_schema.tables where "
                       "lower(table_type) = :nBT and lower(table_schema) = :nP and trim(lower(table_name)) = "
                       "trim(lower(:nTab)) order by table_name"),
        {{QStringLiteral("nBT"), QStringLiteral("base table")},
         {QStringLiteral("nP"), QStringLiteral("public")},
         {QStringLiteral("nTab"), NomeTabela}});
    return r.rows() > 0;
}

QString TabelaTempZeosPG(const QString& EstruturaTabela, Connection& ConexaoBancoDados) {
    // With temp1 and temp2 present the third round creates temp3. The test only skips names known
    // to be taken; the create itself decides who gets the name.
    for (int n = 1;; ++n) {
        const QString nome = QStringLiteral("temp") + QString::number(n);
        if (TabelaExisteZeosPG(nome, ConexaoBancoDados))
            continue;
        try {
            // Inside a caller's transaction a failed CREATE must not abort the whole of it.
            if (ConexaoBancoDados.inTransaction()) {
                tulvar::db::Transaction sp(ConexaoBancoDados);
                // EstruturaTabela goes into the statement as it stands, so it must be a ready
                // column list without the outer parentheses.
                ConexaoBancoDados.exec(QStringLiteral("create table ") + nome + QStringLiteral(" (") +
                                       EstruturaTabela + u')');
                sp.commit();
            } else {
                ConexaoBancoDados.exec(QStringLiteral("create table ") + nome + QStringLiteral(" (") +
                                       EstruturaTabela + u')');
            }
            return nome;
        } catch (const tulvar::db::Error& e) {
            // Another station took this name between the test and the create: take the next.
            if (e.isDuplicateTable() || e.isUniqueViolation())
                continue;
            // Any other error, such as a bad column list, would come back with every name, so it
            // leaves the loop instead of trying the next one.
            throw;
        }
    }
}

bool CampoExiste(const QString& tabela, const QString& coluna, Connection& conexao) {
    try {
        // The condition is never true, so no rows travel; the result still describes the table's
        // columns, which is all that is needed.
        const QString sql =
            QStringLiteral("select * from ") + tulvar::db::identifier(tabela) + QStringLiteral(" where 1=-1");
        tulvar::db::Result r;
        if (conexao.inTransaction()) {
            // A missing table makes the select fail, and that must not spoil the caller's
            // transaction.
            tulvar::db::Transaction sp(conexao);
            r = conexao.exec(sql);
            sp.commit();
        } else {
            r = conexao.exec(sql);
        }
        return r.column(coluna.trimmed()) >= 0;
    } catch (const std::exception&) {
        // A missing table ends here as well, so false does not tell a missing column from a
        // missing table or a lost connection.
        return false;
    }
}

bool ConstraintExiste(const QString& NomeTabela, const QString& NomeConstraint, Connection& conexao) {
    // No schema is asked for, so the same table and constraint names in any schema visible to the
    // user count. The arguments are lowered here and the columns in the query.
    const auto r = conexao.exec(
        QStringLiteral(
            "SELECT tc.constraint_name, tc.table_name FROM information_schema.table_constraints AS tc  "
            "WHERE LOWER(tc.table_name)=:wTable and LOWER(tc.constraint_name) =:wConstraint"),
        {{QStringLiteral("wTable"), NomeTabela.toLower()},
         {QStringLiteral("wConstraint"), NomeConstraint.toLower()}});
    return r.rows() > 0;
}

bool ConsultaTipoColunas(const QString& Tabela, const QString& Coluna, const QString& Tipo, int Tamanho,
                         int TamanhoScale, Connection& conexao) {
    // Only the arguments are lowered, not the catalogue's columns, so a table or column created
    // with quoted capitals is not found.
    const auto r = conexao.exec(
        QStringLiteral(
            "select table_name, column_name, data_type, character_maximum_length, numeric_precision, "
            "numeric_scale from information_schema.columns where table_schema = 'public' and table_name "
            "= LOWER(:wTAB) and column_name = LOWER(:wCOL)"),
        {{QStringLiteral("wTAB"), Tabela}, {QStringLiteral("wCOL"), Coluna}});
    if (r.rows() == 0)
        return false;
    const QString tipo = Tipo.toLower();
    const QString dataType = r.text(0, QStringLiteral("data_type"));
    if (tipo == u"character" || tipo == u"character varying") {
        // A column without a length limit has null here and counts as 0, so it differs from every
        // positive Tamanho.
        const qint64 len = r.integer(0, QStringLiteral("character_maximum_length")).value_or(0);
        return !(dataType == tipo && len == Tamanho);
    }
    if (tipo == u"numeric") {
        const auto prec = r.integer(0, QStringLiteral("numeric_precision"));
        const auto scale = r.integer(0, QStringLiteral("numeric_scale"));
        // For a numeric(10,2) column, 10 and 2 give false, while 12 and 2 give true. A numeric
        // without declared precision has nulls here and so always differs.
        return !(dataType == u"numeric" && prec && *prec == Tamanho && scale && *scale == TamanhoScale);
    }
    // The other types are compared by name alone; Tamanho and TamanhoScale play no part.
    return dataType != tipo;
}

bool ConsultaTipoColunas(const QString& Tabela, const QString& Coluna, const QString& Tipo, int Tamanho,
                         Connection& conexao) {
    // The scale of 1 matters only when Tipo is "numeric"; the other types ignore it.
    return ConsultaTipoColunas(Tabela, Coluna, Tipo, Tamanho, 1, conexao);
}
