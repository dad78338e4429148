#include "startup/TabelasAtualizacao.h"
#include "tests/startup/ApoioPartida.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::startup;

namespace {

// Records what the step shows, as the splash window would.
struct ProgressoGravado : ProgressoAtualizacao {
    QStringList legendas;
    std::vector<int> posicoes;
    void mostraLegenda(const QString& l) override { legendas << l; }
    void mostraBarra(int, int, int p) override { posicoes.push_back(p); }
};

QStringList nomesEsperados(const QString& estacao) {
    QStringList r;
    for (const auto& t : TabelasAtualizacao())
        r << t.nomePara(estacao).toLower();
    return r;
}

} // namespace

class TstTabelasAtualizacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogo() {
        const auto& t = TabelasAtualizacao();
        QCOMPARE(int(t.size()), 162);
        QSet<QString> nomes;
        for (int i = 0; i < int(t.size()); ++i) {
            QCOMPARE(t[i].numero, i + 1);
            QVERIFY2(!nomes.contains(t[i].nome.toLower()), qPrintable(t[i].nome));
            nomes.insert(t[i].nome.toLower());
            QVERIFY(!t[i].definicao.isEmpty());
        }
        QCOMPARE(t[0].nome, QStringLiteral("IMPORTACAO_BOLETOS"));
        QCOMPARE(t[59].nome, QStringLiteral("ORCAMENTOS2"));
        QCOMPARE(t[59].depois,
                 QStringList{QStringLiteral("CREATE INDEX ORCAMENTOS2_NUMERO ON ORCAMENTOS2(NUMERO)")});
        QCOMPARE(t[60].depois,
                 QStringList{QStringLiteral("CREATE INDEX ORCAMENTOS3_NUMERO ON ORCAMENTOS3(NUMERO)")});
        QCOMPARE(t[160].nome, QStringLiteral("ficha_visita"));
        int comDepois = 0, daEstacao = 0;
        for (const auto& e : t) {
            comDepois += int(!e.depois.isEmpty());
            daEstacao += int(e.daEstacao);
        }
        QCOMPARE(comDepois, 2);
        QCOMPARE(daEstacao, 2);
        QVERIFY(t[103].daEstacao && t[104].daEstacao);
        QCOMPARE(t[103].nomePara(QStringLiteral("7")), QStringLiteral("TMPCAIMOV4_7"));
        QCOMPARE(t[3].comando(t[3].nome).left(38), QStringLiteral("CREATE TABLE ConfereEntradas (PK SERIA"));
    }

    // A database with only the base tables: every table in order, both indexes, every reference
    // resolved, and the bar at 91; a second run creates nothing and still ends at 91.
    void criaTudoEmOrdem() {
        test::TestDatabase db(false);
        auto& c = db.conn();
        CriaTabelasBase(c);
        apoio::registraDDL(c);
        const qint64 ultimoOid =
            c.exec(QStringLiteral("select max(oid::text::bigint) from pg_class")).integer(0, 0).value_or(0);
        ProgressoGravado p;
        AtualizacaoBD a(c, QStringLiteral("1"), &p);
        QCOMPARE(a.CriandoTabelas(), 162);
        QCOMPARE(a.posicaoAtual(), 91);
        QCOMPARE(p.posicoes.back(), 91);
        QCOMPARE(p.legendas.value(0), QStringLiteral("Verificando Tabelas...") + QString(40, u' '));

        // In the order of the catalogue: the tables' own order of creation in the catalogue.
        const auto r =
            c.exec(QStringLiteral("select c.relname from pg_class c where c.relkind = 'r' and "
                                  "c.relnamespace = 'public'::regnamespace and c.oid::text::bigint > :pOid "
                                  "order by c.oid::text::bigint"),
                   {{QStringLiteral("pOid"), ultimoOid}});
        QStringList criadas;
        for (int i = 0; i < r.rows(); ++i)
            criadas << r.text(i, 0);
        QCOMPARE(criadas, nomesEsperados(QStringLiteral("1")));
        QCOMPARE(apoio::contaDDL(c, QStringLiteral("CREATE TABLE")), 162);
        QCOMPARE(apoio::contaDDL(c, QStringLiteral("CREATE INDEX")), 2);
        const auto idx = c.exec(
            QStringLiteral("select indexname from pg_indexes where indexname like 'orcamentos_\\_numero' "
                           "order by 1"));
        QCOMPARE(idx.rows(), 2);
        QCOMPARE(idx.text(0, 0), QStringLiteral("orcamentos2_numero"));
        QCOMPARE(idx.text(1, 0), QStringLiteral("orcamentos3_numero"));
        // SERIAL keys own their sequences by the expected names.
        QVERIFY(c.exec(QStringLiteral("select to_regclass('nota1_numero_seq') is not null"))
                    .flag(0, 0)
                    .value_or(false));

        // Again: nothing to create, no statement, the bar still at 91.
        const int antes = apoio::contaDDL(c);
        ProgressoGravado p2;
        AtualizacaoBD b(c, QStringLiteral("1"), &p2);
        QCOMPARE(b.CriandoTabelas(), 0);
        QCOMPARE(b.posicaoAtual(), 91);
        QCOMPARE(apoio::contaDDL(c), antes);
    }

    // The bar advances before the probe of No. 40 to 130, two before No. 63, none before No. 128.
    void regraDaBarra() {
        test::TestDatabase db; // the template: every table there, so only the probes run
        ProgressoGravado p;
        AtualizacaoBD a(db.conn(), QStringLiteral("1"), &p);
        QCOMPARE(a.CriandoTabelas(), 0);
        // posicoes: 0 (range), 0 (reset), then one entry per advance.
        std::vector<int> avancos(p.posicoes.begin() + 2, p.posicoes.end());
        QCOMPARE(int(avancos.size()), 90); // 91 tables from 40 to 130, less No. 128
        QCOMPARE(avancos[0], 1);           // before No. 40
        QCOMPARE(avancos[22], 23);         // before No. 62
        QCOMPARE(avancos[23], 25);         // before No. 63: two
        QCOMPARE(avancos[87], 89);         // before No. 127; none before No. 128
        QCOMPARE(avancos[88], 90);         // before No. 129
        QCOMPARE(avancos[89], 91);         // before No. 130, the last advance
        QCOMPARE(a.posicaoAtual(), 91);
    }

    // A run stopped after some tables creates only the missing ones, and no index for a quote
    // line table that already existed.
    void retomaSemIndice() {
        test::TestDatabase db(false);
        auto& c = db.conn();
        CriaTabelasBase(c);
        AtualizacaoBD a(c, QStringLiteral("1"));
        a.CriandoTabelas();
        c.exec(QStringLiteral("DROP INDEX orcamentos2_numero"));
        c.execBatch(QStringLiteral("DROP TABLE ficha_visita; DROP TABLE clientes_renovacao;"));
        apoio::registraDDL(c);
        AtualizacaoBD b(c, QStringLiteral("1"));
        QCOMPARE(b.CriandoTabelas(), 2);
        QCOMPARE(apoio::contaDDL(c, QStringLiteral("CREATE TABLE")), 2);
        QCOMPARE(apoio::contaDDL(c, QStringLiteral("CREATE INDEX")), 0);
        QVERIFY(apoio::tabelas(c).contains(QStringLiteral("ficha_visita")));
    }

    // Station " 7 " (already trimmed to "7" by the start-up): its two work tables, not station 1's.
    void tabelasDaEstacao() {
        test::TestDatabase db(false);
        auto& c = db.conn();
        CriaTabelasBase(c);
        AtualizacaoBD a(c, *NumeroEstacao(QStringLiteral(" 7 ")));
        a.CriandoTabelas();
        const auto t = apoio::tabelas(c);
        QVERIFY(t.contains(QStringLiteral("tmpcaimov4_7")));
        QVERIFY(t.contains(QStringLiteral("tmpcaimov5_7")));
        QVERIFY(!t.contains(QStringLiteral("tmpcaimov4_1")));
        QVERIFY(!t.contains(QStringLiteral("tmpcaimov4_ 7 ")));
    }

    // Without ALIQUOTAS the statement of ORCAMENTOS2 (No. 60) fails: 1 to 59 exist, 60 on do not.
    void semAliquotas() {
        test::TestDatabase db(false);
        auto& c = db.conn();
        CriaTabelasBase(c);
        c.exec(QStringLiteral("DROP TABLE aliquotas CASCADE"));
        AtualizacaoBD a(c, QStringLiteral("1"));
        try {
            a.CriandoTabelas();
            QFAIL("the table step should have stopped");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("aliquotas")), qPrintable(e.message()));
        }
        QCOMPARE(a.NomeTabela, QStringLiteral("ORCAMENTOS2"));
        const auto t = apoio::tabelas(c);
        const QStringList nomes = nomesEsperados(QStringLiteral("1"));
        for (int i = 0; i < nomes.size(); ++i)
            QVERIFY2(t.contains(nomes[i]) == (i < 59), qPrintable(nomes[i]));
    }

    // A view with a table's name is no table to the probe: the statement runs and fails on the name.
    void vistaComONome() {
        test::TestDatabase db(false);
        auto& c = db.conn();
        CriaTabelasBase(c);
        c.exec(QStringLiteral("CREATE VIEW convenios AS SELECT 1 AS codigo"));
        AtualizacaoBD a(c, QStringLiteral("1"));
        QVERIFY_THROWS_EXCEPTION(db::Error, a.CriandoTabelas());
        QCOMPARE(a.NomeTabela, QStringLiteral("CONVENIOS"));
    }
};

QTEST_GUILESS_MAIN(TstTabelasAtualizacao)
#include "tst_tabelasatualizacao.moc"
