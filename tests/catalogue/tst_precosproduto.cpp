/*
 * Checks the price arithmetic first as plain functions and then as rules that a set of editors
 * runs by itself. The function tests pin half-to-even rounding, margins, interest, credit prices,
 * promotion dates and quantities by value. The editor tests load a row into TEditoresPreco, type
 * into fields with Digita or leave them with Sai, and compare the values after the rules have set
 * each other off. Flags for editing and for a modified row decide which rules run, and the product
 * and kit sets follow different ones.
 */
#include "catalogue/PrecosProduto.h"
#include "tests/support/Literais.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::precos;
using Campo = TEditoresPreco::Campo;

namespace {
// Trailing zeros are stripped, so 13.00 compares as "13"; an empty editor reads "vazio", which
// keeps it apart from a zero.
QString T(const std::optional<Decimal>& d) {
    return d ? d->normalized().toString() : QStringLiteral("vazio");
}

// Editors of a row being altered, with the given values (empty text: empty editor).
struct Editores {
    TEditoresPreco e;
    QList<Campo> mudancas;
    explicit Editores(TEditoresPreco::Conjunto conjunto = TEditoresPreco::Conjunto::Produto) : e(conjunto) {
        // The callback holds this, so an Editores must stay where it was built: a copy or move
        // would go on reporting to the old object.
        e.AoMudar = [this](Campo c) { mudancas << c; };
    }
    // Carrega takes the full set, so the values given so far are kept in valores and loaded again
    // with the new one. Call it before typing: what Digita or a rule has put in the editors is not
    // in valores and would be overwritten.
    Editores& com(Campo c, const char* v) {
        auto a = valores;
        a[size_t(c)] = QByteArray(v).isEmpty() ? std::nullopt : std::optional<Decimal>(D(v));
        valores = a;
        e.Carrega(valores);
        // Loading is not an edit, so any changes it reported are dropped and the list holds only
        // what the test does next.
        mudancas.clear();
        return *this;
    }
    // Puts the row in the state of an alteration. Passing false keeps editing enabled but leaves
    // the row unmodified, which separates the rules that need a modified row from those that
    // don't.
    Editores& editando(bool modificada = true) {
        e.SalvarHabilitado = true;
        e.LinhaModificada = modificada;
        return *this;
    }
    QString v(Campo c) const { return T(e.Valor(c)); }
    std::array<std::optional<Decimal>, TEditoresPreco::NCampos> valores{};
};
} // namespace

class TstPrecosProduto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arredondamento_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("rt");
        QTest::addColumn<QString>("inteiro");
        // The digit kept is 2, already even, so the half goes down; in the next row it is 3, so
        // the half goes up to 4.
        QTest::newRow("meio para par abaixo") << "0.125"
                                              << "0.12"
                                              << "0";
        QTest::newRow("meio para par acima") << "0.135"
                                             << "0.14"
                                             << "0";
        // The exact value of 1.005 is a half: it goes to the even 1.00 (a float stored below the
        // half gets there too, for another reason).
        QTest::newRow("1.005") << "1.005"
                               << "1.00"
                               << "1";
        // With the row after it this shows the same tie rule for whole interest: 2.5 goes down to
        // 2 and 3.5 up to 4.
        QTest::newRow("2.5 inteiro") << "2.5"
                                     << "2.50"
                                     << "2";
        QTest::newRow("3.5 inteiro") << "3.5"
                                     << "3.50"
                                     << "4";
        QTest::newRow("5.4 inteiro") << "5.4"
                                     << "5.40"
                                     << "5";
        // The tie goes to the even digit below zero too, and the whole interest prints as 0
        // without a minus sign.
        QTest::newRow("negativo") << "-0.125"
                                  << "-0.12"
                                  << "0";
    }
    void arredondamento() {
        QFETCH(QString, valor);
        QFETCH(QString, rt);
        QFETCH(QString, inteiro);
        const Decimal d = Decimal::fromString(valor);
        // Uses toString without normalizing, so the two decimals of RT are checked along with the
        // value.
        QCOMPARE(RT(d).toString(), rt);
        QCOMPARE(JurosInteiro(d).toString(), inteiro);
    }

    void regras_data() {
        QTest::addColumn<QString>("regra");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("preco por margem") << "margem"
                                          << "10.00"
                                          << "30"
                                          << "13";
        // 10.005 with no margin is still rounded: the half goes to the even 10.00.
        QTest::newRow("preco por margem arredonda") << "margem"
                                                    << "10.005"
                                                    << "0"
                                                    << "10";
        // 12 x 1.054 is 12.648, rounded to 12.65; this function uses the interest with its
        // decimals.
        QTest::newRow("prazo por juros com decimais") << "prazo"
                                                      << "12.00"
                                                      << "5.4"
                                                      << "12.65";
        QTest::newRow("prazo por juros 5") << "prazo"
                                           << "13.00"
                                           << "5"
                                           << "13.65";
        // Price first, then cost: 10 / 8 is 1.25, a margin of 25.
        QTest::newRow("margem de 8 a 10") << "margemPor"
                                          << "10.00"
                                          << "8.00"
                                          << "25";
        QTest::newRow("margem sem preco") << "margemPor"
                                          << "0"
                                          << "8.00"
                                          << "-100";
        // No margin can be worked out over a zero cost, so the function returns an empty value,
        // shown here as "falha".
        QTest::newRow("margem com custo 0") << "margemPor"
                                            << "10.00"
                                            << "0"
                                            << "falha";
        // 12.65 / 12 is 1.05416..., which gives 5.42 after rounding.
        QTest::newRow("juros por prazo") << "jurosPor"
                                         << "12.65"
                                         << "12.00"
                                         << "5.42";
        QTest::newRow("juros sem vista") << "jurosPor"
                                         << "10.00"
                                         << "0"
                                         << "0";
        // A missing credit price gives interest 0, not -100 as the margin does for a missing
        // price.
        QTest::newRow("juros sem prazo") << "jurosPor"
                                         << "0"
                                         << "12.00"
                                         << "0";
        // RegraA prices with the interest rounded to a whole number but hands back the one it was
        // given: 2.5 counts as 2, hence 102, and 2.5 is returned.
        QTest::newRow("regra A 2.5") << "A"
                                     << "100.00"
                                     << "2.5"
                                     << "102|2.5";
        QTest::newRow("regra A 3.5") << "A"
                                     << "100.00"
                                     << "3.5"
                                     << "104|3.5";
        // The interest 5.4 counts as 5, so 12 x 1.05 gives 12.60, where PrazoPorJuros gives 12.65
        // for the same input.
        QTest::newRow("regra A 5.4") << "A"
                                     << "12.00"
                                     << "5.4"
                                     << "12.6|5.4";
        QTest::newRow("regra A sem juros") << "A"
                                           << "12.345"
                                           << "0"
                                           << "12.34|0";
        // An interest of 0.004 counts as 0 for the price but is still returned as it came.
        QTest::newRow("regra A juros quase zero") << "A"
                                                  << "12.00"
                                                  << "0.004"
                                                  << "12|0.004";
        // A cash price that rounds to 0.00 counts as none: the credit price and the interest both
        // become 0, even though 5 was passed.
        QTest::newRow("regra A sem vista") << "A"
                                           << "0.004"
                                           << "5"
                                           << "0|0";
        // The credit price from the cash price and back gives the interest of the price itself.
        QTest::newRow("ida e volta") << "idaVolta"
                                     << "12.00"
                                     << "5.4"
                                     << "5.42";
    }
    void regras() {
        QFETCH(QString, regra);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, esperado);
        // The meaning of the pair depends on the rule: cost and margin, cash price and interest,
        // price and cost, or credit price and cash price.
        const Decimal x = Decimal::fromString(a), y = Decimal::fromString(b);
        QString r;
        if (regra == QLatin1String("margem"))
            r = T(PrecoPorMargem(x, y));
        else if (regra == QLatin1String("prazo"))
            r = T(PrazoPorJuros(x, y));
        else if (regra == QLatin1String("margemPor")) {
            const auto m = MargemPorPreco(x, y);
            r = m ? T(m) : QStringLiteral("falha");
        } else if (regra == QLatin1String("jurosPor"))
            r = T(JurosPorPrazo(x, y));
        else if (regra == QLatin1String("A")) {
            // Both halves go into one text, credit price first, so the rows can expect "102|2.5".
            const PrazoEJuros p = RegraA(x, y);
            r = T(p.prazo) + QLatin1Char('|') + T(p.juros);
        } else if (regra == QLatin1String("idaVolta"))
            r = T(JurosPorPrazo(PrazoPorJuros(x, y), x));
        QCOMPARE(r, esperado);
    }

    // Every change of an editor, typed or made by a rule, runs that editor's rule.
    void cadeias_data() {
        QTest::addColumn<bool>("calcularML");
        QTest::addColumn<QString>("inicio");   // campo=valor as stored when the alteration began
        QTest::addColumn<QString>("passos");   // campo=valor (typed) or >campo (left), with blanks
        QTest::addColumn<QString>("esperado"); // custo ml sugerido vista juros prazo
        // 10 plus 30% gives 13 as suggested and cash price, and 5% interest on that gives 13.65.
        QTest::newRow("margem com calcular ml") << true << "custo=10.00 juros=5"
                                                << "ml=30 >ml"
                                                << "10 30 13 13 5 13.65";
        // With CalcularML off, the chain stops at the suggested price; the cash and credit prices
        // stay empty.
        QTest::newRow("margem sem calcular ml") << false << "custo=10.00 juros=5"
                                                << "ml=30 >ml"
                                                << "10 30 13 vazio 5 vazio";
        // Typing 5.4 sets the credit price to 12.65, and that change works the interest out again
        // as 5.42. The margin of 20 comes from 12 over a cost of 10.
        QTest::newRow("mudar juros usa decimais") << true << "custo=10.00 vista=12.00"
                                                  << "juros=5.4"
                                                  << "10 20 vazio 12 5.42 12.65";
        // Leaving the field prices with the whole interest, 5: the credit price falls to 12.60,
        // whose own rule then puts 5 in place of 5.42.
        QTest::newRow("sair dos juros usa juros inteiro") << true << "custo=10.00 vista=12.00"
                                                          << "juros=5.4 >juros"
                                                          << "10 20 vazio 12 5 12.6";
        QTest::newRow("sair da vista usa juros inteiro") << true << "custo=10.00 vista=12.00 juros=5.4"
                                                         << ">vista"
                                                         << "10 20 vazio 12 5 12.6";
        QTest::newRow("sair do prazo recalcula juros") << true << "custo=10.00 vista=12.00"
                                                       << "prazo=12.65 >prazo"
                                                       << "10 20 vazio 12 5.42 12.65";
        // The interest is 0 already, so setting it to 0 changes nothing and the credit price of 10
        // survives.
        QTest::newRow("prazo sem vista zera juros") << true << "vista=0 juros=0 prazo=10.00"
                                                    << ">prazo"
                                                    << "vazio vazio vazio 0 0 10";
        // The interest set to 0 is a change of its own, which recomputes the credit price.
        QTest::newRow("prazo sem vista com juros") << true << "vista=0 juros=3 prazo=10.00"
                                                   << ">prazo"
                                                   << "vazio 0 vazio 0 0 0";
        // The empty interest counts as 0, so the credit price equals the cash price, and the
        // margin is 10 / 8, or 25.
        QTest::newRow("sair da vista da margem") << true << "custo=8.00 vista=10.00"
                                                 << ">vista"
                                                 << "8 25 vazio 10 0 10";
        // With cost 0 the margin goes to 0 and the exit rule stops there: the interest stays empty
        // and the credit price stays at 11.
        QTest::newRow("sair da vista sem custo") << true << "custo=0 vista=10.00 prazo=11"
                                                 << ">vista"
                                                 << "0 0 vazio 10 vazio 11";
        // Typing the interest, unlike leaving the cash price, still computes the credit price when
        // the cost is 0: 10 x 1.05 is 10.5.
        QTest::newRow("mudar juros sem custo") << true << "custo=0 vista=10.00"
                                               << "juros=5"
                                               << "0 0 vazio 10 5 10.5";
        QTest::newRow("vista zero com custo") << true << "custo=8.00 vista=10 juros=5 prazo=10.5"
                                              << "vista=0 >vista"
                                              << "8 -100 vazio 0 0 0";
        // The 50 has no effect on the other prices; the interest is worked out from 11 over 10.
        QTest::newRow("gelado so recalcula juros") << true << "vista=10.00 prazo=11.00"
                                                   << "gelado=50 >gelado"
                                                   << "vazio 0 vazio 10 10 11";
        QTest::newRow("promocao so recalcula juros") << true << "vista=10.00 prazo=11.00 juros=0"
                                                     << "promocao=9"
                                                     << "vazio 0 vazio 10 10 11";
    }
    void cadeias() {
        QFETCH(bool, calcularML);
        QFETCH(QString, inicio);
        QFETCH(QString, passos);
        QFETCH(QString, esperado);
        // Each field name used in the rows needs an entry here: value() gives a default Campo for
        // an unknown name instead of failing.
        const QMap<QString, Campo> nomes{
            {QStringLiteral("custo"), Campo::Custo},           {QStringLiteral("ml"), Campo::Ml},
            {QStringLiteral("vista"), Campo::PrecoVista},      {QStringLiteral("juros"), Campo::Juros},
            {QStringLiteral("prazo"), Campo::PrecoPrazo},      {QStringLiteral("gelado"), Campo::PrecoGelado},
            {QStringLiteral("promocao"), Campo::PrecoPromocao}};
        Editores ed;
        for (const QString& p : inicio.split(QLatin1Char(' '))) {
            const QStringList kv = p.split(QLatin1Char('='));
            ed.com(nomes.value(kv[0]), kv[1].toLatin1().constData());
        }
        // Set once all starting values are loaded, so the steps below are the first edits of the
        // row.
        ed.editando();
        ed.e.CalcularML = calcularML;
        for (const QString& p : passos.split(QLatin1Char(' '))) {
            // A step with ">" leaves the field and takes no value; the others type one. They run
            // in the order written, since leaving a field acts on what the typing before it
            // produced.
            if (p.startsWith(QLatin1Char('>'))) {
                ed.e.Sai(nomes.value(p.mid(1)));
            } else {
                const QStringList kv = p.split(QLatin1Char('='));
                ed.e.Digita(nomes.value(kv[0]), Decimal::fromString(kv[1]));
            }
        }
        // The order has to match the one expected in the rows: cost, margin, suggested, cash,
        // interest, credit.
        const QStringList r{ed.v(Campo::Custo),      ed.v(Campo::Ml),    ed.v(Campo::PrecoSugerido),
                            ed.v(Campo::PrecoVista), ed.v(Campo::Juros), ed.v(Campo::PrecoPrazo)};
        QCOMPARE(r.join(QLatin1Char(' ')), esperado);
    }

    void promocao_data() {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<bool>("vigente");
        // Against the fixed day 2026-03-14, this row and the next show that the first and the last
        // day both count.
        QTest::newRow("no primeiro dia") << "2026-03-14"
                                         << "2026-03-20" << true;
        QTest::newRow("no ultimo dia") << "2026-03-01"
                                       << "2026-03-14" << true;
        QTest::newRow("antes") << "2026-03-15"
                               << "2026-03-20" << false;
        QTest::newRow("depois") << "2026-03-01"
                                << "2026-03-13" << false;
        // The two ends are not alike: without an end date the promotion is never in force, while
        // without a start it runs until its end.
        QTest::newRow("sem fim nunca") << "2026-03-01"
                                       << "" << false;
        QTest::newRow("sem inicio ate o fim") << ""
                                              << "2026-03-14" << true;
        QTest::newRow("sem datas") << ""
                                   << "" << false;
    }
    void promocao() {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(bool, vigente);
        const auto data = [](const QString& t) {
            // Empty text becomes a missing date, not an invalid QDate.
            return t.isEmpty() ? std::nullopt : std::optional<QDate>(QDate::fromString(t, Qt::ISODate));
        };
        QCOMPARE(PromocaoEmVigor(data(inicio), data(fim), QDate(2026, 3, 14)), vigente);
    }

    void quantidadePorValor() {
        // 10.00 over 3.00 a kilo: 3.3333… kg; a half at the fourth decimal goes to the even third.
        QCOMPARE(T(QuantidadePorValor(D("10.00"), D("3.00"))), QStringLiteral("3.333"));
        QCOMPARE(T(QuantidadePorValor(D("1.0025"), D("1"))), QStringLiteral("1.002"));
        QCOMPARE(T(QuantidadePorValor(D("1.0035"), D("1"))), QStringLiteral("1.004"));
        QCOMPARE(T(QuantidadePorValor(D("5.00"), D("2.00"))), QStringLiteral("2.5"));
        // A price of 0 gives an empty result instead of a division by zero.
        QVERIFY(!QuantidadePorValor(D("5.00"), D("0")));
    }

    void navegandoNadaRoda() {
        Editores ed;
        ed.com(Campo::Custo, "10").com(Campo::Ml, "30").com(Campo::PrecoVista, "12").com(Campo::Juros, "5");
        // editando() was not called, so typing changes this field and sets off no rule.
        ed.e.Digita(Campo::Juros, D("7"));
        for (Campo c : {Campo::Custo, Campo::Ml, Campo::PrecoVista, Campo::Juros, Campo::PrecoPrazo})
            ed.e.Sai(c);
        QCOMPARE(ed.v(Campo::PrecoPrazo), QStringLiteral("vazio"));
        QCOMPARE(ed.v(Campo::PrecoSugerido), QStringLiteral("vazio"));
        // Had the rules run, the margin would have become 20, from 12 over a cost of 10.
        QCOMPARE(ed.v(Campo::Ml), QStringLiteral("30"));
        QVERIFY(!ed.e.LinhaModificada);
        // The typed change is still reported, exactly once; leaving the five fields reports
        // nothing.
        QCOMPARE(ed.mudancas, QList<Campo>{Campo::Juros});
    }

    void linhaNaoModificadaSoAsSaidas() {
        // The value-changed rules wait for a modified row; leaving an editor does not.
        Editores ed;
        ed.com(Campo::PrecoVista, "12").com(Campo::Juros, "5").editando(false);
        ed.e.Sai(Campo::Juros);
        // Leaving the interest gives 12 x 1.05 = 12.60, and that change in turn marks the row as
        // modified.
        QCOMPARE(ed.v(Campo::PrecoPrazo), QStringLiteral("12.6"));
        QVERIFY(ed.e.LinhaModificada);
    }

    void kit() {
        // Leaving the kit row's interest recomputes its cash price from cost and margin.
        Editores ed(TEditoresPreco::Conjunto::Kit);
        ed.com(Campo::Custo, "10").com(Campo::Ml, "30").com(Campo::PrecoVista, "20").com(Campo::Juros, "5");
        ed.editando(false);
        ed.e.Sai(Campo::Juros);
        // The 20 loaded before is replaced by 10 plus 30%, and the credit price follows from the
        // new 13 with 5% interest.
        QCOMPARE(ed.v(Campo::PrecoVista), QStringLiteral("13"));
        QCOMPARE(ed.v(Campo::PrecoPrazo), QStringLiteral("13.65"));
        QCOMPARE(ed.v(Campo::PrecoSugerido), QStringLiteral("vazio"));
        // Cost 0 when leaving the kit cash price changes nothing.
        Editores k2(TEditoresPreco::Conjunto::Kit);
        k2.com(Campo::Custo, "0").com(Campo::Ml, "30").com(Campo::PrecoVista, "20").editando();
        k2.e.Sai(Campo::PrecoVista);
        // A product row sets the margin to 0 in this case; the kit keeps its 30.
        QCOMPARE(k2.v(Campo::Ml), QStringLiteral("30"));
        QVERIFY(k2.mudancas.isEmpty());
        // A zero cash price left with a cost gives a margin of -100.
        Editores k3(TEditoresPreco::Conjunto::Kit);
        k3.com(Campo::Custo, "8")
            .com(Campo::PrecoVista, "0")
            .com(Campo::Juros, "5")
            .com(Campo::PrecoPrazo, "9")
            .editando();
        k3.e.Sai(Campo::PrecoVista);
        QCOMPARE(k3.v(Campo::Ml), QStringLiteral("-100"));
        // With no cash price, the loaded interest of 5 and credit price of 9 are both cleared to
        // 0.
        QCOMPARE(k3.v(Campo::Juros), QStringLiteral("0"));
        QCOMPARE(k3.v(Campo::PrecoPrazo), QStringLiteral("0"));
        // The kit rules need no modified row, and the kit has no chilled price rule.
        Editores k4(TEditoresPreco::Conjunto::Kit);
        k4.com(Campo::PrecoVista, "10").com(Campo::PrecoPrazo, "11").editando(false);
        k4.e.Digita(Campo::PrecoGelado, D("50"));
        // On a product row the same typing would have given an interest of 10, from 11 over 10.
        QCOMPARE(k4.v(Campo::Juros), QStringLiteral("vazio"));
        k4.e.Digita(Campo::PrecoPrazo, D("12"));
        // Typing the credit price is enough here, although the row was not marked as modified: 12
        // over 10 gives 20.
        QCOMPARE(k4.v(Campo::Juros), QStringLiteral("20"));
    }
};

QTEST_GUILESS_MAIN(TstPrecosProduto)
#include "tst_precosproduto.moc"
