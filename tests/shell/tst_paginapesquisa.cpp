/*
 * Compares two readings of one PostgreSQL table: the paged search that typing sets off, collected
 * by pagina, and a hand-written LIKE, collected by comoLike, which serves as the reference. Both
 * return the codigo values in the order read, so a missing row and a misplaced one fail alike. The
 * table is filled once, before the tests, and only read afterwards. The last test looks at the SQL
 * itself, in the server's list of prepared statements, because equal rows cannot tell which form
 * of search produced them. That list covers one session, so everything goes through the same
 * connection.
 */
#include "shell/PesquisaDadosConsulta.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

// The type-ahead page of a prefix is read as the range of texts that start with it: it must hold
// the rows the LIKE of the prefix selects, in the same order, whatever the prefix holds (the
// search's own wildcards and escape typed, the last Latin-1 character, a name equal to the prefix,
// the first name past it, letters with accents, another case) and over a fixed-width column too;
// a search that is no plain prefix is run as it is.
class TstPaginaPesquisa : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;

    // The search brings a filter and a parameter of its own, so the condition made from the typed
    // text has to join them without disturbing either.
    QStringList pagina(const QString& coluna, const QString& texto, db::Like modo) {
        const TConsultaPesquisa cons = ConsultaSimples(
            MontaSelect({QStringLiteral("codigo")}), MontaTabelas(QStringLiteral("pesq_pagina")),
            MontaFiltro({QStringLiteral("codigo < :pAte")}), {{QStringLiteral("pAte"), 1000}},
            MontaColuna(coluna), texto, modo);
        TPesquisaQuery q;
        q.Connection = &tdb->conn();
        // With three rows a page, longer results cross a page border: FF matches five names, which
        // fetchAll has to put together in order.
        q.TamanhoPagina = 3;
        q.SetSQL(cons.SQL, cons.Params);
        q.Open();
        q.fetchAll();
        QStringList r;
        for (int i = 0; i < q.loadedRows(); ++i)
            r << q.text(i, 0);
        return r;
    }

    // The order has no tie-breaker and needs none, as the texts within a column are distinct. Both
    // %1 marks are filled by the one quoted column name.
    QStringList comoLike(const QString& coluna, const QString& texto, db::Like modo) {
        const db::Result r = tdb->conn().exec(
            QStringLiteral("select codigo from pesq_pagina where codigo < 1000 and %1 like :p escape '!' "
                           "order by %1")
                .arg(db::identifier(coluna)),
            {{QStringLiteral("p"), db::likePattern(texto, modo)}});
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.text(i, 0);
        return l;
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        db::Connection& c = tdb->conn();
        // The two unique constraints also create indexes in each column's own sort order. apelido
        // gets none here, and char(6) pads shorter texts with blanks.
        c.exec(
            QStringLiteral("create table pesq_pagina (codigo integer primary key, nome varchar(20) unique, "
                           "sigla char(6) unique, apelido varchar(20))"));
        // An index of this operator class compares character by character, so it can serve a LIKE
        // prefix but not the column's usual ordering.
        c.exec(
            QStringLiteral("create index pesq_pagina_apelido on pesq_pagina (apelido varchar_pattern_ops)"));
        const QStringList nomes = {QStringLiteral("F"),
                                   QStringLiteral("FF"),
                                   QStringLiteral("FF1"),
                                   QStringLiteral("FFE"),
                                   QStringLiteral("FF\u00ff"),
                                   QStringLiteral("FF\u00ff\u00ff"),
                                   QStringLiteral("FG"),
                                   QStringLiteral("Ff"),
                                   QStringLiteral("FE\u00ff"),
                                   QStringLiteral("\u00ff"),
                                   QStringLiteral("\u00ff\u00ffA"),
                                   QStringLiteral("A%B"),
                                   QStringLiteral("A%C"),
                                   QStringLiteral("AX"),
                                   QStringLiteral("A_B"),
                                   QStringLiteral("AZB"),
                                   QStringLiteral("A!B"),
                                   QStringLiteral("A!!"),
                                   QStringLiteral("\u00c9DEN"),
                                   QStringLiteral("EDEN"),
                                   QStringLiteral("\u00e9den"),
                                   QStringLiteral("Z Y"),
                                   QStringLiteral("Z"),
                                   QStringLiteral("ZY"),
                                   QStringLiteral("")};
        // Codes run from 1 to 25, below the limit of 1000. The name is bound once and used for
        // both nome and apelido, and no name is longer than six characters, so left(6) cuts
        // nothing and sigla stays unique.
        for (int i = 0; i < nomes.size(); ++i)
            c.exec(QStringLiteral("insert into pesq_pagina values (:c, :n, :s, :n)"),
                   {{QStringLiteral("c"), i + 1},
                    {QStringLiteral("n"), nomes[i]},
                    {QStringLiteral("s"), nomes[i].left(6)}});
        // Row 100 has nulls, which match neither a LIKE nor a range. Row 1000 starts with FF but
        // fails codigo < 1000, so it would show up if the search lost its own filter.
        c.exec(QStringLiteral(
            "insert into pesq_pagina values (100, null, null, null), (1000, 'FF0', 'FF0', 'FF0')"));
    }

    // Each column gets fifteen prefixes and two other searches, 51 rows in all. E followed by
    // U+0301 looks like the stored É but is two code points, and Q matches nothing, which covers
    // the empty page.
    void theSameRowsAsTheLikeOfThePrefix_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("modo");
        const int prefixo = int(db::Like::Prefixo);
        for (const char* coluna : {"nome", "sigla", "apelido"}) {
            for (const QString& t :
                 {QStringLiteral("F"), QStringLiteral("FF"), QStringLiteral("FF\u00ff"),
                  QStringLiteral("\u00ff"), QStringLiteral("\u00ff\u00ff"), QStringLiteral("A%"),
                  QStringLiteral("A_"), QStringLiteral("A!"), QStringLiteral("A!!"), QStringLiteral("\u00c9"),
                  QStringLiteral("E\u0301"), QStringLiteral("f"), QStringLiteral("Z Y"), QStringLiteral("Z"),
                  QStringLiteral("Q")})
                QTest::addRow("%s %s", coluna, qPrintable(t)) << QString::fromLatin1(coluna) << t << prefixo;
            QTest::addRow("%s contains", coluna)
                << QString::fromLatin1(coluna) << QStringLiteral("F") << int(db::Like::Contem);
            QTest::addRow("%s pattern", coluna)
                << QString::fromLatin1(coluna) << QStringLiteral("A_") << int(db::Like::Padrao);
        }
    }
    void theSameRowsAsTheLikeOfThePrefix() {
        QFETCH(QString, coluna);
        QFETCH(QString, texto);
        QFETCH(int, modo);
        // The reference is read first and reused, so both runs of the page are held to the same
        // list.
        const QStringList esperado = comoLike(coluna, texto, db::Like(modo));
        QCOMPARE(pagina(coluna, texto, db::Like(modo)), esperado);
        // Again, as the next keystroke finds it: prepared by then.
        QCOMPARE(pagina(coluna, texto, db::Like(modo)), esperado);
    }

    // The page is read as the prefix's range where the column's order index serves it; a column
    // with only a pattern index is searched by its LIKE, which that index serves.
    void thePageIsReadAsARangeWhereAnIndexServesIt() {
        // The typed text travels as a parameter, so FF and A% run the same SQL for a column and
        // share one prepared statement.
        for (const char* coluna : {"nome", "apelido"})
            for (const char* texto : {"FF", "A%"})
                pagina(QString::fromLatin1(coluna), QString::fromLatin1(texto), db::Like::Prefixo);
        // The statement must match character for character, including LIMIT 3 OFFSET 0, so only
        // the first page is counted. The fallback of -1 cannot pass for the expected 1.
        const auto preparada = [&](const QString& condicao, const QString& coluna) {
            return tdb->conn()
                .exec(QStringLiteral("select count(*) from pg_prepared_statements where statement = :p"),
                      {{QStringLiteral("p"),
                        QStringLiteral("SELECT \"codigo\" FROM \"pesq_pagina\" WHERE 1 = 1 AND "
                                       "codigo < $1 AND %1 ORDER BY \"%2\" LIMIT 3 OFFSET 0")
                            .arg(condicao, coluna)}})
                .integerOr(0, "count", -1);
        };
        // The range includes its lower bound, which keeps a name equal to the prefix, and leaves
        // out its upper one.
        QCOMPARE(preparada(QStringLiteral("\"nome\" >= $2 AND \"nome\" < $3"), QStringLiteral("nome")), 1);
        QCOMPARE(preparada(QStringLiteral("\"apelido\" LIKE $2 ESCAPE '!'"), QStringLiteral("apelido")), 1);
    }
};

QTEST_MAIN(TstPaginaPesquisa)
#include "tst_paginapesquisa.moc"
