// The CT-e record over the real database: the upgrade's column types (also from an older
// database that had the integers), the cascade of the detail tables, the one sequence of every
// store and its renumbering rule.

#include "fiscal/NumeracaoCte.h"
#include "platform/core/Failure.h"
#include "startup/AtualizacaoBD.h"
#include "startup/TiposAtualizacao.h"
#include "tests/support/CteTeste.h"
#include "tests/support/EsquemaTeste.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

namespace {
// Decoding as UTF-8 keeps accented literals intact, so the refusal message compared in
// renumeracao() matches letter for letter.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// Every test function, and every data row, starts on a database built by init() and dropped by
// cleanup(). The tests alter column types and draw from the number sequence, so a shared database
// would make their exact numbers depend on the order of the run.
class TstRegistroCte : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    db::Connection& c() { return db_->conn(); }
    // The table name is pasted into the text because SQL cannot bind an identifier, while the
    // number is bound. An unreadable count gives -1, which cannot be mistaken for the 0 that the
    // cascade test expects.
    qint64 Conta(const char* tabela, qint64 numero) {
        return c()
            .exec(S("select count(*) from %1 where numero = :n").arg(S(tabela)), {{S("n"), numero}})
            .integer(0, 0)
            .value_or(-1);
    }
    // Gives the date alone and lets the database choose the number, which "returning" brings back.
    // The connection is a parameter so that a test can draw numbers as another station would.
    qint64 NovoCte(db::Connection& conexao) {
        return conexao.exec(S("insert into cte (emissao) values (current_date) returning numero"))
            .integer(0, 0)
            .value_or(0);
    }

private Q_SLOTS:
    void init() { db_ = std::make_unique<test::TestDatabase>(); }
    void cleanup() { db_.reset(); }

    void tiposDasColunas_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("seguradora") << S("cte") << S("nome_seguradora") << S("character varying(60)");
        QTest::newRow("caracteristicas") << S("cte") << S("outras_caracteristicas") << S("text");
        QTest::newRow("reducao") << S("cte") << S("reducao_bc_icms") << S("numeric(5,2)");
        QTest::newRow("credito") << S("cte") << S("valor_credito_icms") << S("numeric(14,2)");
        QTest::newRow("codigo outros") << S("cte") << S("codigo_outros") << S("integer");
        QTest::newRow("nome outros") << S("cte") << S("nome_outros") << S("character varying(60)");
        QTest::newRow("unidade") << S("cte_unidades") << S("un") << S("character varying(5)");
        QTest::newRow("protocolo") << S("cte") << S("protocolo_cte") << S("character varying(17)");
        QTest::newRow("recibo") << S("cte") << S("recibo_cte") << S("character varying(17)");
        QTest::newRow("cancelamento")
            << S("cte") << S("protocolo_cancelamento_cte") << S("character varying(17)");
    }
    // No upgrade step is called here, so what is checked is the schema exactly as init() leaves
    // it.
    void tiposDasColunas() {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QString, tipo);
        QCOMPARE(test::tipoColuna(c(), tabela, coluna), tipo);
    }

    // A database upgraded before the correction holds integers there; their values are kept as
    // text and the integer's default goes, then a name and free text are stored.
    void correcaoDeUmBancoAntigo() {
        // Four statements put three columns back to their old types, hence the count of 3 below.
        // "using null" is needed because PostgreSQL does not cast text to integer by itself in a
        // type change.
        for (const char* sql : {"alter table cte alter column nome_seguradora type integer using null",
                                "alter table cte alter column outras_caracteristicas type integer using null",
                                "alter table cte alter column outras_caracteristicas set default 0",
                                "alter table cte_unidades alter column un type varchar(3)"})
            c().exec(S(sql));
        // Inserted while the old default is in force, so outras_caracteristicas receives 0 without
        // being named; nome_seguradora is then set to 7.
        const qint64 n = NovoCte(c());
        c().exec(S("update cte set nome_seguradora = 7 where numero = :n"), {{S("n"), n}});
        startup::AtualizacaoBD a(c(), S("1"));
        QCOMPARE(startup::AlterarTipoColunas(a), 3);
        QCOMPARE(test::tipoColuna(c(), S("cte"), S("outras_caracteristicas")), S("text"));
        // In SQL, || gives null when either side is null, so a value lost in the conversion would
        // also fail this comparison.
        QCOMPARE(
            c().exec(S("select nome_seguradora || '|' || outras_caracteristicas from cte where numero = :n"),
                     {{S("n"), n}})
                .text(0, 0),
            S("7|0"));
        // A row created after the upgrade and silent about the column must hold null; a surviving
        // default would put 0 there.
        const qint64 novo = NovoCte(c());
        QVERIFY(
            c().exec(S("select outras_caracteristicas is null from cte where numero = :n"), {{S("n"), novo}})
                .flag(0, 0)
                .value_or(false));
        c().exec(S("update cte set nome_seguradora = :s, outras_caracteristicas = :o where numero = :n"),
                 {{S("s"), S("SEGURADORA BRASIL S.A.")}, {S("o"), S("PALETIZADO")}, {S("n"), novo}});
        // Five letters fill varchar(5) exactly and would be refused by the old varchar(3).
        c().exec(S("insert into cte_unidades (numero, un) values (:n, 'MMBTU')"), {{S("n"), novo}});
        // A second run finds the three columns already right and changes none, so the upgrade can
        // be repeated.
        QCOMPARE(startup::AlterarTipoColunas(a), 0);
    }

    void apagarOCteApagaOsDetalhes() {
        const qint64 n = test::GravaCte(c(), test::CenarioCte{});
        // A second record shows that the cascade follows the number and does not empty the tables.
        // Its counts above zero also prove that the fixture fills all three tables, without which
        // the zeros would mean nothing.
        const qint64 outro = test::GravaCte(c(), test::CenarioCte{});
        c().exec(S("delete from cte where numero = :n"), {{S("n"), n}});
        for (const char* t : {"cte_notas_referenciadas", "cte_unidades", "cte_componentes"}) {
            QCOMPARE(Conta(t, n), 0);
            QVERIFY(Conta(t, outro) > 0);
        }
    }

    // Two stores (two stations' connections) draw from the one sequence.
    void duasLojasUmaSequencia() {
        auto loja2 = db_->connect();
        const qint64 a = NovoCte(c());
        const qint64 b = NovoCte(*loja2);
        const qint64 d = NovoCte(c());
        // With a = 1 the numbers are 1, 2 and 3 although the second came through another
        // connection. A sequence that set numbers aside per connection would leave gaps here.
        QCOMPARE(b, a + 1);
        QCOMPARE(d, b + 1);
        // Written by the second connection and counted by the first, whatever the store in the
        // row.
        loja2->exec(S("insert into cte_unidades (numero, un, loja) values (:n, 'KG', 2)"), {{S("n"), b}});
        QCOMPARE(Conta("cte_unidades", b), 1);
    }

    // The dialog shows the last value without a number drawn here; the next CT-e receives exactly
    // the value confirmed; a value at or below a number in use is refused and changes nothing.
    void renumeracao() {
        // An unused sequence already reads 1, the number that the first CT-e will receive.
        QCOMPARE(cte::NumeracaoAtualCte(c()), 1);
        for (int i = 0; i < 3; ++i)
            NovoCte(c());
        auto outra = db_->connect();
        // This connection has drawn no number, so a reading that needed a previous draw in the
        // same session would fail here.
        QCOMPARE(cte::NumeracaoAtualCte(*outra), 3);
        // 3 is the highest number in use and 2 lies below it, so both the equal and the lower case
        // are refused.
        for (qint64 recusado : {3, 2}) {
            try {
                cte::AlteraNumeracaoCte(*outra, recusado);
                QFAIL("aceitou um número em uso");
            } catch (const Failure& f) {
                QCOMPARE(f.message(), S("Já existe CTe com número igual ou superior a este"));
            }
        }
        QCOMPARE(cte::NumeracaoAtualCte(*outra), 3);
        // After the change 500 is still free although it reads as the current value, just as 1 did
        // at the start.
        cte::AlteraNumeracaoCte(*outra, 500);
        QCOMPARE(cte::NumeracaoAtualCte(*outra), 500);
        QCOMPARE(cte::MensagemNumeracaoCte(500),
                 S("O Valor atual da Sequencia dos CTes foi alterado para 500"));
        // Drawn by the other connection: 500 itself comes first, not 501, and counting goes on
        // from there.
        QCOMPARE(NovoCte(c()), 500);
        QCOMPARE(NovoCte(c()), 501);
    }
};

QTEST_MAIN(TstRegistroCte)
#include "tst_registrocte.moc"
