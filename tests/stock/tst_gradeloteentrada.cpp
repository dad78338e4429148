// An entry item's breakdown by size and colour and by lot, as the rules store it: the merges into
// an equal row (whole pieces for a grade, decimals for a lot), the refusals and the deletions.

#include "stock/GradeLoteEntrada.h"
#include "tests/support/GradeLoteTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

// Codes must differ from 0, which the typed rows use for "none".
constexpr qint64 kM = 1, kG = 2, kAzul = 10, kVerde = 11;

// A typed grade row: size and colour (0: none) and the quantity.
struct Grade {
    qint64 tamanho, cor;
    const char* qtd;
};
// A typed lot row: lot, expiry (empty: none) and quantity.
struct Lote {
    const char* lote;
    const char* validade;
    const char* qtd;
};

// Turns the table's 0 into an empty optional, the form in which the rules receive a size or colour
// that was not chosen.
std::optional<qint64> codigo(qint64 c) {
    return c ? std::optional<qint64>(c) : std::nullopt;
}

} // namespace

// Lets QList<Grade> and QList<Lote> travel through QVariant as test data columns. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Grade)
Q_DECLARE_METATYPE(Lote)

class TstGradeLoteEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    // Two entries made anew for each test: numero is the one under test, outra shows that its
    // neighbour is left alone.
    qint64 numero = 0, outra = 0;

    // The item's rows as "size|colour|qty" or "lot|expiry|qty", quantities without trailing zeros.
    QStringList grade(qint64 n = 0) {
        // n = 0 stands for the current entry, since a default argument cannot name a member. The
        // left joins keep rows lacking a size or colour, which come out as an empty part, as in
        // "M||3". Ordering by pk gives insertion order, so the comparisons also check which row
        // came first.
        return LinhasConsulta(c(),
                              S("select coalesce(t.nome, ''), coalesce(c.nome, ''), trim_scale(g.qtd) "
                                "from entrad_grade g left join tamanhos t on t.codigo = g.codigo_tamanho "
                                "left join cores c on c.codigo = g.codigo_cor "
                                "where g.numero = :n and g.codigo_produto = 1 order by g.pk"),
                              {{S("n"), n ? n : numero}});
    }
    QStringList lotes() {
        return LinhasConsulta(c(),
                              S("select lote, to_char(validade, 'DD/MM/YYYY'), trim_scale(qtd) "
                                "from entrad_lote where numero = :n and codigo_produto = 1 order by pk"),
                              {{S("n"), numero}});
    }

private Q_SLOTS:
    // The database, product, sizes and colours are made once and shared; the tests change only the
    // entries and their breakdowns, which init clears.
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        InsereProduto(c(), 1, S("CAMISA"));
        InsereTamanho(c(), kM, S("M"));
        InsereTamanho(c(), kG, S("G"));
        InsereCor(c(), kAzul, S("Azul"));
        InsereCor(c(), kVerde, S("Verde"));
    }
    void init() {
        // Both breakdown tables refer to an entry by numero, so they are emptied before entrad1.
        c().exec(S("delete from entrad_grade"));
        c().exec(S("delete from entrad_lote"));
        c().exec(S("delete from entrad1"));
        numero = InsereLinha(c(), S("entrad1"), {{S("lancado"), S("N")}}, S("numero"));
        outra = InsereLinha(c(), S("entrad1"), {{S("lancado"), S("N")}}, S("numero"));
    }

    void gradeSomaOuSepara_data() {
        QTest::addColumn<QList<Grade>>("digitadas");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("mesmo par duas vezes")
            << QList<Grade>{{kM, kAzul, "2"}, {kM, kAzul, "2"}} << QStringList{S("M|Azul|4")};
        // The merged quantity counts whole pieces, the half going to the even one.
        QTest::newRow("1,5 somado vira 2")
            << QList<Grade>{{kM, kAzul, "2"}, {kM, kAzul, "1.5"}} << QStringList{S("M|Azul|4")};
        // The row that tells the rounding apart: 2 and 2.5 give 4, where rounding halves up would
        // give 5. The neighbouring 1.5 and 3.5 would come out the same either way, but exclude
        // cutting off the fraction.
        QTest::newRow("2,5 somado vira 2")
            << QList<Grade>{{kM, kAzul, "2"}, {kM, kAzul, "2.5"}} << QStringList{S("M|Azul|4")};
        QTest::newRow("3,5 somado vira 4")
            << QList<Grade>{{kM, kAzul, "2"}, {kM, kAzul, "3.5"}} << QStringList{S("M|Azul|6")};
        // A new row keeps what was typed.
        QTest::newRow("nova linha fracionada")
            << QList<Grade>{{kM, kAzul, "1.5"}} << QStringList{S("M|Azul|1.5")};
        // A typed pair needs a row with that same pair: the colourless M row does not take the
        // blue pieces.
        QTest::newRow("tamanho sem cor, depois com cor")
            << QList<Grade>{{kM, 0, "3"}, {kM, kAzul, "2"}} << QStringList{S("M||3"), S("M|Azul|2")};
        // The reverse order does merge: with no colour typed, the size alone is enough to match,
        // so 2 + 1 = 3 lands on the blue row.
        QTest::newRow("só o tamanho cai na linha colorida")
            << QList<Grade>{{kM, kAzul, "2"}, {kM, 0, "1"}} << QStringList{S("M|Azul|3")};
        // G|Verde is passed over for its size, and of the two M rows the one stored first takes
        // the pieces: 1 + 2 = 3 on green, with blue still 1.
        QTest::newRow("só o tamanho: a primeira linha dele")
            << QList<Grade>{{kG, kVerde, "1"}, {kM, kVerde, "1"}, {kM, kAzul, "1"}, {kM, 0, "2"}}
            << QStringList{S("G|Verde|1"), S("M|Verde|3"), S("M|Azul|1")};
        // The same rule by colour alone: G|Azul was stored before M|Azul, so it becomes 1 + 5 = 6.
        QTest::newRow("só a cor: a primeira linha dela")
            << QList<Grade>{{kG, kAzul, "1"}, {kM, kAzul, "1"}, {0, kAzul, "5"}}
            << QStringList{S("G|Azul|6"), S("M|Azul|1")};
        QTest::newRow("outra cor é outra linha") << QList<Grade>{{kM, kAzul, "1"}, {kM, kVerde, "1"}}
                                                 << QStringList{S("M|Azul|1"), S("M|Verde|1")};
        // Nothing is stored, and the typed-row check does not refuse it either; only the result of
        // the write tells.
        QTest::newRow("nem tamanho nem cor") << QList<Grade>{{0, 0, "3"}} << QStringList{};
    }
    void gradeSomaOuSepara() {
        QFETCH(QList<Grade>, digitadas);
        QFETCH(QStringList, esperado);
        // A row of the same pair on another entry is not this item's.
        GravaGradeEntrada(c(), outra, 1, {kM, kAzul, D("7")});
        for (const Grade& g : digitadas) {
            const TLinhaGradeEntrada l{codigo(g.tamanho), codigo(g.cor), D(g.qtd)};
            // An empty result means the row is accepted; a refusal would carry a message and the
            // name of a control.
            QVERIFY(!ConfereGradeEntrada(l));
            const TGravacaoLinha r = GravaGradeEntrada(c(), numero, 1, l);
            // Compares two truth values: NadaEscolhido must come back exactly when neither size
            // nor colour was given, and for no other row.
            QCOMPARE(r == TGravacaoLinha::NadaEscolhido, !g.tamanho && !g.cor);
        }
        QCOMPARE(grade(), esperado);
        // Still 7: merging looks only at rows of the same entry, even for an equal size and
        // colour.
        QCOMPARE(grade(outra), QStringList{S("M|Azul|7")});
    }

    void gradeSemQuantidade() {
        // Zero counts as not informed however many decimals it is written with.
        const auto r = ConfereGradeEntrada({kM, kAzul, D("0.000")});
        QVERIFY(r);
        QCOMPARE(r->mensagem, S("Quantidade não foi Informada!"));
        QCOMPARE(r->controle, S("qtd"));
    }

    // Unlike a grade, a lot's sum keeps its fraction: 3 + 2.5 = 5.5 for A1.
    void loteSomaOuSepara_data() {
        QTest::addColumn<QList<Lote>>("digitados");
        QTest::addColumn<QStringList>("esperado");
        // "A10" is not "A1": the lot is compared whole.
        QTest::newRow("prefixo comum, decimais somados")
            << QList<Lote>{{"A1", "01/06/2027", "3"}, {"A10", "01/07/2027", "5"}, {"A1", "01/06/2027", "2.5"}}
            << QStringList{S("A1|01/06/2027|5.5"), S("A10|01/07/2027|5")};
        // The lot alone decides the match. The second row adds 1.25 + 1.25 = 2.5 and its expiry is
        // dropped, so the first date stays.
        QTest::newRow("segunda validade ignorada")
            << QList<Lote>{{"L7", "10/10/2027", "1.25"}, {"L7", "11/11/2028", "1.25"}}
            << QStringList{S("L7|10/10/2027|2.5")};
        // Lots are stored trimmed and in capitals, so "b2" and " B2 " meet in one row, B2.
        QTest::newRow("digitado com brancos e minúsculas")
            << QList<Lote>{{"b2", "01/01/2028", "1"}, {" B2 ", "01/01/2028", "1"}}
            << QStringList{S("B2|01/01/2028|2")};
    }
    void loteSomaOuSepara() {
        QFETCH(QList<Lote>, digitados);
        QFETCH(QStringList, esperado);
        for (const Lote& d : digitados) {
            // Qt's pattern needs capital MM for months; lower-case mm would mean minutes.
            const TLinhaLoteEntrada l{S(d.lote), QDate::fromString(S(d.validade), S("dd/MM/yyyy")), D(d.qtd)};
            QVERIFY(!ConfereLoteEntrada(l));
            GravaLoteEntrada(c(), numero, 1, l);
        }
        QCOMPARE(lotes(), esperado);
    }

    void loteRecusado_data() {
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QDate>("validade");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("controle");
        const QDate d(2027, 1, 1);
        // Examined in this order: every case also lacks what is checked after it.
        QTest::newRow("sem lote") << S("  ") << QDate() << S("0") << S("Lote não foi Informada!")
                                  << S("lote");
        // The quantity is zero here as well, yet the expiry is reported: only the first thing
        // lacking gives the message, along with the control it belongs to.
        QTest::newRow("sem validade")
            << S("A1") << QDate() << S("0") << S("Validade não foi Informada!") << S("validade");
        QTest::newRow("sem quantidade")
            << S("A1") << d << S("0.00") << S("Quantidade não foi Informada!") << S("qtd");
    }
    void loteRecusado() {
        QFETCH(QString, lote);
        QFETCH(QDate, validade);
        QFETCH(QString, qtd);
        QFETCH(QString, mensagem);
        QFETCH(QString, controle);
        // The column holds a plain QDate, so an invalid one stands for "no expiry" and is turned
        // into an empty optional; wrapped as it is, it would still count as a value.
        const auto r =
            ConfereLoteEntrada({lote, validade.isValid() ? std::optional<QDate>(validade) : std::nullopt,
                                Decimal::fromString(qtd)});
        QVERIFY(r);
        QCOMPARE(r->mensagem, mensagem);
        QCOMPARE(r->controle, controle);
    }

    void exclusoes() {
        GravaGradeEntrada(c(), numero, 1, {kM, kAzul, D("2")});
        GravaGradeEntrada(c(), numero, 1, {kG, kAzul, D("1")});
        GravaLoteEntrada(c(), numero, 1, {S("A1"), QDate(2027, 1, 1), D("3")});
        const db::Result g = LinhasGradeEntrada(c(), numero, 1);
        QCOMPARE(g.rows(), 2);
        // In these rows "nome" is the colour's name, not the size's.
        QCOMPARE(g.text(0, S("nome")), S("Azul"));
        // A deletion takes the row's own pk, read from the listing, and not the entry and product.
        // Row 0 is the M line stored first, so only G is left.
        ExcluiGradeEntrada(c(), g.integerOr(0, S("pk"), 0));
        QCOMPARE(grade(), QStringList{S("G|Azul|1")});
        const db::Result l = LinhasLoteEntrada(c(), numero, 1);
        QCOMPARE(l.rows(), 1);
        ExcluiLoteEntrada(c(), l.integerOr(0, S("pk"), 0));
        QVERIFY(lotes().isEmpty());
    }
};

// No widgets are used here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TstGradeLoteEntrada)
#include "tst_gradeloteentrada.moc"
