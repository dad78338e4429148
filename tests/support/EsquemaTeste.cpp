/*
 * Answers questions about table columns from PostgreSQL's own catalogue, so a test can check what
 * a schema change really left behind. Tables are matched by bare name, without a schema.
 */
#include "tests/support/EsquemaTeste.h"

namespace tulvar::test {

QString tipoColuna(db::Connection& c, const QString& tabela, const QString& coluna) {
    const auto r =
        c.exec(QStringLiteral("select format_type(a.atttypid, a.atttypmod) from pg_attribute a join "
                              "pg_class t on t.oid = a.attrelid where t.relname = :t and a.attname = :c "
                              "and not a.attisdropped"),
               {{QStringLiteral("t"), tabela}, {QStringLiteral("c"), coluna}});
    return r.rows() ? r.text(0, 0) : QString();
}

QStringList colunasTabela(db::Connection& c, const QString& tabela) {
    // System columns such as ctid have attnum below 1, and a dropped column keeps its pg_attribute
    // row, hence both filters.
    const auto r =
        c.exec(QStringLiteral("select a.attname from pg_attribute a join pg_class t on t.oid = a.attrelid "
                              "where t.relname = :t and a.attnum > 0 and not a.attisdropped order by 1"),
               {{QStringLiteral("t"), tabela}});
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, 0);
    return l;
}

} // namespace tulvar::test
