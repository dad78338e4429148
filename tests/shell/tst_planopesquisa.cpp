#include "platform/db/Pipeline.h"
#include "shell/PesquisaDadosConsulta.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

// The type-ahead page read as a range with no value but its bounds runs, once prepared, with the
// server's one generic plan for every prefix (the walk along the name index, stopped at the page)
// and gives the rows the LIKE of the prefix gives; a page with a calling screen's own filter
// values keeps plans made for them, and the session's setting stays as it was.
class TstPlanoPesquisa : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;

    QStringList pagina(const QString& texto, const QStringList& filtro, const db::Params& valores) {
        const TConsultaPesquisa cons = ConsultaSimples(
            MontaSelect({QStringLiteral("codigo")}), MontaTabelas(QStringLiteral("pesq_plano")),
            MontaFiltro(filtro), valores, MontaColuna(QStringLiteral("nome")), texto);
        TPesquisaQuery q;
        q.Connection = &tdb->conn();
        q.TamanhoPagina = 5;
        q.SetSQL(cons.SQL, cons.Params);
        q.Open();
        QStringList r;
        for (int i = 0; i < q.loadedRows(); ++i)
            r << q.text(i, 0);
        return r;
    }

    QStringList comoLike(const QString& texto, int ate) {
        const db::Result r = tdb->conn().exec(
            QStringLiteral("select codigo from pesq_plano where codigo < :a and nome like :p escape '!' "
                           "order by nome limit 5"),
            {{QStringLiteral("a"), ate}, {QStringLiteral("p"), db::likePattern(texto, db::Like::Prefixo)}});
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.text(i, 0);
        return l;
    }

    // The generic and the custom plans the server made for the page with these conditions.
    QPair<qint64, qint64> planos(const QString& condicoes) {
        const db::Result r = tdb->conn().exec(
            QStringLiteral(
                "select generic_plans, custom_plans from pg_prepared_statements where statement = :p"),
            {{QStringLiteral("p"), QStringLiteral("SELECT \"codigo\" FROM \"pesq_plano\" WHERE 1 = 1%1 AND "
                                                  "\"nome\" >= $%2 AND \"nome\" < $%3 ORDER BY \"nome\" "
                                                  "LIMIT 5 OFFSET 0")
                                       .arg(condicoes)
                                       .arg(condicoes.isEmpty() ? 1 : 2)
                                       .arg(condicoes.isEmpty() ? 2 : 3)}});
        return {r.integerOr(0, "generic_plans", -1), r.integerOr(0, "custom_plans", -1)};
    }

    const QStringList prefixos = {QStringLiteral("A"),  QStringLiteral("A1"),  QStringLiteral("A1B"),
                                  QStringLiteral("A1"), QStringLiteral("F"),   QStringLiteral("FF"),
                                  QStringLiteral("0"),  QStringLiteral("7D9"), QStringLiteral("Z")};

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        tdb->conn().execBatch(QStringLiteral(
            "create table pesq_plano (codigo integer primary key, nome varchar(40)); "
            "create index pesq_plano_nome on pesq_plano (nome); "
            "insert into pesq_plano select i, upper(md5(i::text)) from generate_series(1, 3000) i; "
            "analyze pesq_plano"));
    }
    void cleanup() { tdb.reset(); }

    void oneGenericPlanForEveryPrefix() {
        for (const QString& t : prefixos)
            QCOMPARE(pagina(t, {}, {}), comoLike(t, 100000));
        // The first keystroke ran unprepared; every one after it with the one plan.
        QCOMPARE(planos(QString()), (QPair<qint64, qint64>(prefixos.size() - 1, 0)));
        QCOMPARE(tdb->conn().exec(QStringLiteral("show plan_cache_mode")).text(0, 0), QStringLiteral("auto"));
    }

    // What the pages need to know about the column is asked once a session, in one statement,
    // before the first keystroke (as the search window opens); every keystroke then takes one
    // round trip, the one that prepares the page too.
    void everyKeystrokeOneRoundTrip() {
        db::Connection& c = tdb->conn();
        const QString select = MontaSelect({QStringLiteral("codigo")});
        const QString tabelas = MontaTabelas(QStringLiteral("pesq_plano"));
        const QString filtro = MontaFiltro({});
        const QString coluna = MontaColuna(QStringLiteral("nome"));
        db::Traffic antes = db::traffic(c);
        AntecipaPesquisaSimples(c, select, tabelas, filtro, coluna);
        AntecipaPesquisaSimples(c, select, tabelas, filtro, coluna);
        QCOMPARE(db::traffic(c).roundTrips - antes.roundTrips, 1u);
        QCOMPARE(db::traffic(c).statements - antes.statements, 1u);
        for (const QString& t : prefixos) {
            antes = db::traffic(c);
            const QStringList linhas = pagina(t, {}, {});
            QCOMPARE(db::traffic(c).roundTrips - antes.roundTrips, 1u);
            QCOMPARE(linhas, comoLike(t, 100000));
        }
        QCOMPARE(planos(QString()), (QPair<qint64, qint64>(prefixos.size() - 1, 0)));
        QCOMPARE(c.exec(QStringLiteral("show plan_cache_mode")).text(0, 0), QStringLiteral("auto"));
    }

    void aFilterWithValuesKeepsPlansMadeForThem() {
        for (const QString& t : prefixos)
            QCOMPARE(pagina(t, {QStringLiteral("codigo < :pAte")}, {{QStringLiteral("pAte"), 2000}}),
                     comoLike(t, 2000));
        // The server's own choice: plans for the values at least for the first five runs.
        QVERIFY(planos(QStringLiteral(" AND codigo < $1")).second >= 5);
    }
};

QTEST_MAIN(TstPlanoPesquisa)
#include "tst_planopesquisa.moc"
