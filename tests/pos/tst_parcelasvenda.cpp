/*
 * Checks the arithmetic that splits a sale into instalments, card receipts and cheques, with
 * amounts and dates worked out beforehand. Most checks are table driven: a slot ending in _data
 * fills the rows and the slot of the same base name runs once per row, fetching by column name, so
 * a column and its QFETCH change together. Amounts travel through the tables as text and become
 * Decimal just before the comparison, which keeps cents exact. The sale date and today are passed
 * in as arguments, so no result depends on the day of the run.
 */
#include "pos/CartaoVenda.h"
#include "pos/ChequesVenda.h"
#include "pos/ParcelasVenda.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::pos;

namespace {

// Amounts are built from text because a double such as 33.33 would bring in a binary fraction, and
// the comparisons here are exact to the cent.
Decimal D(const char* texto) {
    return Decimal::fromString(QLatin1String(texto));
}

// Order is kept: the lists are compared position by position, which is how the tests tell which
// instalment took the odd cent.
QList<Decimal> Ds(const QStringList& textos) {
    QList<Decimal> r;
    for (const QString& t : textos)
        r << Decimal::fromString(t);
    return r;
}

// Drops the dates and numbers, so a rounding test fails on amounts alone; the dates have their own
// tests.
QList<Decimal> Valores(const QList<TParcela>& p) {
    QList<Decimal> r;
    for (const TParcela& x : p)
        r << x.valor;
    return r;
}

QList<Decimal> Valores(const QList<TParcelaCartao>& p) {
    QList<Decimal> r;
    for (const TParcelaCartao& x : p)
        r << x.valor;
    return r;
}

// A day that exists in each month, so a 30 day offset can move by whole months. November also
// makes the 60 day offset cross into the next year.
const QDate kDia10(2026, 11, 10);

// A refusal with its text and focus, or none when no text is expected.
void Confere(const std::optional<TRecusa>& r, const QString& mensagem, const QString& foco) {
    // An empty expected message means that no refusal may come back. QtTest macros return from
    // this helper alone and not from the test that called it, so the call stays the last step of
    // its callers. The kind of box is not compared here; edicao_recusada compares the whole
    // TRecusa.
    if (mensagem.isEmpty()) {
        QVERIFY(!r);
        return;
    }
    QVERIFY(r);
    QCOMPARE(r->mensagem, mensagem);
    QCOMPARE(r->foco, foco);
}

// Sample fees in percent: 1.5 for debit, 3.5 for credit in one payment, 4 for 2 to 6 instalments
// and 5 for 7 to 12. The third range is all zeros and matches none of the counts used here;
// juros_cartao overwrites the last two.
TTaxasBandeira Visa() {
    TTaxasBandeira b;
    b.debito = D("1.5");
    b.avista = D("3.5");
    b.faixas = {TTaxasBandeira::Faixa{2, 6, D("4")}, TTaxasBandeira::Faixa{7, 12, D("5")},
                TTaxasBandeira::Faixa{0, 0, D("0")}};
    return b;
}

} // namespace

class TstParcelasVenda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void vencimento_data() {
        QTest::addColumn<QDate>("emissao");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QDate>("esperado");
        // A multiple of 30 days counts as whole months: 30 / 30 = 1 month, so 10 November gives 10
        // December. For 1080 days it is 36 months, with the same day of the month three years on.
        QTest::newRow("dia 10, 30 dias") << kDia10 << kDia10 << 30 << QDate(2026, 12, 10);
        QTest::newRow("dia 10, 60 dias passa o ano") << kDia10 << kDia10 << 60 << QDate(2027, 1, 10);
        QTest::newRow("dia 10, hoje") << kDia10 << kDia10 << 0 << kDia10;
        QTest::newRow("36 meses") << kDia10 << kDia10 << 1080 << QDate(2029, 11, 10);
        QTest::newRow("25 meses") << QDate(2026, 12, 10) << QDate(2026, 12, 10) << 750 << QDate(2029, 1, 10);
        // 45 is not a multiple of 30, so plain days are counted even on day 10: 20 days reach 30
        // November and 25 more give 25 December.
        QTest::newRow("45 dias no dia 10") << kDia10 << kDia10 << 45 << QDate(2026, 12, 25);
        QTest::newRow("45 dias no dia 30")
            << QDate(2026, 1, 30) << QDate(2026, 1, 30) << 45 << QDate(2026, 3, 16);
        // Day 28 is the last one that moves by months. Counting days from 28 February would give
        // 30 March, so the expected 28 March tells the two rules apart.
        QTest::newRow("dia 28 de fevereiro")
            << QDate(2026, 2, 28) << QDate(2026, 2, 28) << 30 << QDate(2026, 3, 28);
        // From day 29 on, multiples of 30 are counted in days too, because not every month has
        // such a day. 29 January plus 30 days is 28 February.
        QTest::newRow("dia 29 conta dias")
            << QDate(2026, 1, 29) << QDate(2026, 1, 29) << 30 << QDate(2026, 2, 28);
        QTest::newRow("dia 30 conta dias")
            << QDate(2026, 1, 30) << QDate(2026, 1, 30) << 60 << QDate(2026, 3, 31);
        QTest::newRow("dia 31") << QDate(2026, 1, 31) << QDate(2026, 1, 31) << 30 << QDate(2026, 3, 2);
        QTest::newRow("29 de fevereiro")
            << QDate(2028, 2, 29) << QDate(2028, 2, 29) << 30 << QDate(2028, 3, 30);
        // With the sale dated the 9th and today the 10th, the month rule takes its day from today,
        // hence 10 December and not 9 December.
        QTest::newRow("dia do mes de hoje, data da venda")
            << QDate(2026, 11, 9) << kDia10 << 30 << QDate(2026, 12, 10);
        // The day rule starts from the sale date instead: 9 November plus 45 days is 24 December.
        // Starting from today would give the 25th, so swapping the first two arguments breaks this
        // row.
        QTest::newRow("dias da data da venda") << QDate(2026, 11, 9) << kDia10 << 45 << QDate(2026, 12, 24);
    }
    void vencimento() {
        QFETCH(QDate, emissao);
        QFETCH(QDate, hoje);
        QFETCH(int, dias);
        QFETCH(QDate, esperado);
        QCOMPARE(VencimentoParcela(emissao, hoje, dias), esperado);
    }

    void trinta_e_seis_meses_validos() {
        QList<int> prazos;
        // Offsets 30, 60 up to 1080, a long plan that crosses February three times; the 10th has
        // to come out in every month.
        for (int k = 1; k <= 36; ++k)
            prazos << 30 * k;
        const TParcelamento p = CalculaParcelas(D("3600"), prazos, {}, kDia10, kDia10);
        QCOMPARE(p.parcelas.size(), 36);
        for (int k = 0; k < 36; ++k) {
            QVERIFY(p.parcelas[k].vencimento.isValid());
            QCOMPARE(p.parcelas[k].vencimento.day(), 10);
            // Numbering starts at 1 because the plan has no zero offset in front; a down payment
            // would take number 0.
            QCOMPARE(p.parcelas[k].numero, k + 1);
        }
        QCOMPARE(p.parcelas.last().vencimento, QDate(2029, 11, 10));
    }

    void plano_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QList<int>>("prazos");
        QTest::addColumn<bool>("aplicar");
        QTest::addColumn<int>("acima");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("arredondar");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QString>("soma");
        QTest::addColumn<bool>("juros");
        // The trailing 0 is an unused slot and yields no instalment, unlike a 0 in first place.
        // 100 / 3 rounds to 33.33, three of them make 99.99, and the missing cent goes to the
        // last.
        QTest::newRow("30/60/90") << "100" << QList<int>{30, 60, 90, 0} << false << 0 << "S" << false
                                  << QStringList{"33.33", "33.33", "33.34"} << "100.00" << false;
        // With rounding to ten cents, 33.33, 33.33 and 33.34 are all cut to 33.30. The 0.10 lost
        // on the way goes to the first instalment, so the total is still 100.00.
        QTest::newRow("30/60/90 dezenas") << "100" << QList<int>{30, 60, 90} << false << 0 << "S" << true
                                          << QStringList{"33.40", "33.30", "33.30"} << "100.00" << false;
        QTest::newRow("0/30") << "100" << QList<int>{0, 30} << false << 0 << "S" << false
                              << QStringList{"50.00", "50.00"} << "100.00" << false;
        // 100.01 / 3 rounds up to 33.34, and three of them make 100.02. The cent too many is taken
        // from the first instalment, while a missing cent is added to the last.
        QTest::newRow("a sobra negativa vai a primeira")
            << "100.01" << QList<int>{30, 60, 90} << false << 0 << "S" << false
            << QStringList{"33.33", "33.34", "33.34"} << "100.01" << false;
        // Simple interest puts the same 2% on each share: 50.00 becomes 51.00 twice. The first
        // instalment is charged although its own 30 days do not exceed the limit of 30; the 60 day
        // term is what switches interest on for the whole plan.
        QTest::newRow("juros simples") << "100" << QList<int>{30, 60} << true << 30 << "S" << false
                                       << QStringList{"51.00", "51.00"} << "102.00" << true;
        // Compound interest grows with the position: 50 x 1.02 = 51.00, then 50 x 1.02 x 1.02 =
        // 52.02.
        QTest::newRow("juros compostos") << "100" << QList<int>{30, 60} << true << 30 << "C" << false
                                         << QStringList{"51.00", "52.02"} << "103.02" << true;
        // The odd cent is not added to the share before interest: 33.33 x 1.02 three times over
        // gives 35.37, whereas 33.34 would give 35.38. The total becomes the sum of the charged
        // instalments, 104.05.
        QTest::newRow("juros compostos de tres")
            << "100" << QList<int>{30, 60, 90} << true << 30 << "C" << false
            << QStringList{"34.00", "34.68", "35.37"} << "104.05" << true;
        // An unknown interest type leaves the amounts as a plain split, yet jurosAplicados is
        // still true: the flag follows the setting and the term limit, not the type.
        QTest::newRow("outro tipo de juros") << "100" << QList<int>{30, 60, 90} << true << 30 << "X" << false
                                             << QStringList{"33.33", "33.33", "33.34"} << "100.00" << true;
        // The comparison is strict: a longest term of 60 against a limit of 60 charges nothing,
        // and the next row lowers the limit to 59 to cross it.
        QTest::newRow("acima_prazo no limite") << "100" << QList<int>{30, 60} << true << 60 << "S" << false
                                               << QStringList{"50.00", "50.00"} << "100.00" << false;
        QTest::newRow("acima_prazo um dia abaixo")
            << "100" << QList<int>{30, 60} << true << 59 << "S" << false << QStringList{"51.00", "51.00"}
            << "102.00" << true;
        QTest::newRow("juros desligados") << "100" << QList<int>{30, 60} << false << 0 << "S" << false
                                          << QStringList{"50.00", "50.00"} << "100.00" << false;
        // Interest comes first and the cut to ten cents after it: 51.00 and 52.02 become 51.00 and
        // 52.00, and the 0.02 left over makes the first 51.02.
        QTest::newRow("juros e dezenas") << "100" << QList<int>{30, 60} << true << 30 << "C" << true
                                         << QStringList{"51.02", "52.00"} << "103.02" << true;
        QTest::newRow("a parcela unica") << "99.99" << QList<int>{30} << false << 0 << "S" << false
                                         << QStringList{"99.99"} << "99.99" << false;
    }
    void plano() {
        QFETCH(QString, total);
        QFETCH(QList<int>, prazos);
        QFETCH(bool, aplicar);
        QFETCH(int, acima);
        QFETCH(QString, tipo);
        QFETCH(bool, arredondar);
        QFETCH(QStringList, valores);
        QFETCH(QString, soma);
        QFETCH(bool, juros);
        TRegrasParcelas r;
        r.aplicarJuros = aplicar;
        r.acimaPrazo = acima;
        r.tipoJuros = tipo;
        r.valorJuros = D("2");
        r.arredondar = arredondar;
        const TParcelamento p = CalculaParcelas(Decimal::fromString(total), prazos, r, kDia10, kDia10);
        QCOMPARE(Valores(p.parcelas), Ds(valores));
        QCOMPARE(p.total, Decimal::fromString(soma));
        QCOMPARE(p.jurosAplicados, juros);
        // totalJuros is a sum of percentages and not of money: 2 times the number of instalments,
        // so 6 for three of them, even where the amounts grew by 4.05.
        QCOMPARE(p.totalJuros, juros ? D("2") * Decimal::fromInt(valores.size()) : Decimal(0, 2));
    }

    void datas_e_numeros_do_plano() {
        const TParcelamento p = CalculaParcelas(D("100"), {30, 60, 90}, {}, kDia10, kDia10);
        QCOMPARE(p.parcelas, (QList<TParcela>{{QDate(2026, 12, 10), D("33.33"), 1},
                                              {QDate(2027, 1, 10), D("33.33"), 2},
                                              {QDate(2027, 2, 10), D("33.34"), 3}}));
        QVERIFY(!p.entrada);
        // A zero offset in first place is a down payment: due today, numbered 0, with the
        // following instalment numbered 1, and entrada is set.
        const TParcelamento e = CalculaParcelas(D("100"), {0, 30}, {}, kDia10, kDia10);
        QCOMPARE(e.parcelas,
                 (QList<TParcela>{{kDia10, D("50.00"), 0}, {QDate(2026, 12, 10), D("50.00"), 1}}));
        QVERIFY(e.entrada);
        // On day 30 monthly offsets count days from the sale date.
        const QDate dia30(2026, 4, 30);
        const TParcelamento m = CalculaParcelas(D("90"), {30, 60, 90}, {}, dia30, dia30);
        QCOMPARE(m.parcelas[0].vencimento, dia30.addDays(30));
        QCOMPARE(m.parcelas[1].vencimento, dia30.addDays(60));
        QCOMPARE(m.parcelas[2].vencimento, dia30.addDays(90));
    }

    void dezenas() {
        // Digits are cut and not rounded: 33.39 becomes 33.30 and 33.27 becomes 33.20. The three
        // cut values make 99.80, so the first takes the missing 0.20 and ends at 33.50.
        QList<Decimal> v = Ds({"33.34", "33.39", "33.27"});
        ArredondaDezenas(v);
        QCOMPARE(v, Ds({"33.50", "33.30", "33.20"}));
    }

    void redistribui_data() {
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<int>("atual");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<QStringList>("depois");
        // Instalments before the edited one keep their value and those after it share the rest:
        // 100 - 33.33 - 40 = 26.67.
        QTest::newRow("a segunda de tres")
            << QStringList{"33.33", "33.33", "33.34"} << 1 << "40" << QStringList{"33.33", "40.00", "26.67"};
        // The last one has nothing after it, so the rest is shared by those before it: (100 - 30)
        // / 2 = 35.00.
        QTest::newRow("a ultima reparte em todas")
            << QStringList{"33.33", "33.33", "33.34"} << 2 << "30" << QStringList{"35.00", "35.00", "30.00"};
        // 80 / 3 rounds up to 26.67, which makes 80.01, and the extra cent comes off the last.
        // This is the reverse of CalculaParcelas, where an excess comes off the first.
        QTest::newRow("o residuo negativo vai a ultima") << QStringList{"25", "25", "25", "25"} << 0 << "20"
                                                         << QStringList{"20.00", "26.67", "26.67", "26.66"};
        // 70 / 3 rounds down to 23.33, which makes 69.99; the missing cent goes to the first of
        // the recalculated instalments, not to the edited one.
        QTest::newRow("o residuo positivo vai a primeira") << QStringList{"25", "25", "25", "25"} << 0 << "30"
                                                           << QStringList{"30.00", "23.34", "23.33", "23.33"};
        QTest::newRow("o cheque do meio") << QStringList{"25", "25", "25", "25"} << 1 << "40"
                                          << QStringList{"25.00", "40.00", "17.50", "17.50"};
    }
    void redistribui() {
        QFETCH(QStringList, antes);
        QFETCH(int, atual);
        QFETCH(QString, novo);
        QFETCH(QStringList, depois);
        const auto r = Redistribui(Ds(antes), atual, Decimal::fromString(novo));
        QVERIFY(r);
        QCOMPARE(*r, Ds(depois));
        // Whatever the rounding did, the sum before and after the edit has to be equal, or the
        // instalments would no longer match the sale.
        Decimal a, b;
        for (const Decimal& x : Ds(antes))
            a += x;
        for (const Decimal& x : *r)
            b += x;
        QCOMPARE(b, a);
    }

    void redistribui_sem_outras() {
        // With no other instalment to absorb the difference, the result is empty instead of a list
        // with a changed sum. An empty list is accepted and gives the same answer.
        QVERIFY(!Redistribui(Ds({"100"}), 0, D("50")));
        QVERIFY(!Redistribui({}, 0, D("50")));
        QCOMPARE(QString::fromUtf8(kSemOutrasParcelas),
                 QStringLiteral("Impossível Atualizar Parcelas Restantes !"));
    }

    void edicao_recusada_data() {
        QTest::addColumn<QDate>("vencimento");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("entrada");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("caixa");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem vencimento") << QDate() << "10" << false << "Vencimento Não Informado !"
                                        << int(TCaixa::Aviso) << "vencimento_parcela";
        // 0.004 is above zero but vanishes at two decimals, so the check works on the amount in
        // cents.
        QTest::newRow("valor zero") << QDate(2026, 12, 1) << "0.004" << false << "Valor Inválido !"
                                    << int(TCaixa::Aviso) << "valor_parcela";
        // An instalment due on the day of issue is accepted only as a down payment. This refusal
        // names no field to focus and uses a different box from the other two.
        QTest::newRow("hoje sem entrada")
            << kDia10 << "10" << false << "Vencimento igual a data de emissão, verifique o parcelamento!"
            << int(TCaixa::Alerta) << "";
        QTest::newRow("hoje com entrada") << kDia10 << "10" << true << "" << 0 << "";
        QTest::newRow("outro dia") << QDate(2026, 12, 1) << "10" << false << "" << 0 << "";
    }
    void edicao_recusada() {
        QFETCH(QDate, vencimento);
        QFETCH(QString, valor);
        QFETCH(bool, entrada);
        QFETCH(QString, mensagem);
        QFETCH(int, caixa);
        QFETCH(QString, foco);
        // The table holds an invalid QDate for a missing date, while the function expects an empty
        // optional.
        const std::optional<QDate> v = vencimento.isValid() ? std::optional<QDate>(vencimento) : std::nullopt;
        const auto r = ConfereEdicaoParcela(v, Decimal::fromString(valor), entrada, kDia10);
        if (mensagem.isEmpty()) {
            QVERIFY(!r);
            return;
        }
        QVERIFY(r);
        QCOMPARE(*r, (TRecusa{mensagem, TCaixa(caixa), foco}));
    }

    void juros_cartao_data() {
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<QString>("juro");
        QTest::newRow("primeira faixa") << 3 << "4";
        QTest::newRow("limite da primeira") << 6 << "4";
        QTest::newRow("segunda faixa") << 7 << "5";
        QTest::newRow("a primeira que casa vence") << 5 << "4";
        QTest::newRow("terceira faixa") << 13 << "7";
        QTest::newRow("fora de todas") << 1 << "0";
        QTest::newRow("acima de todas") << 20 << "0";
    }
    void juros_cartao() {
        QFETCH(int, parcelas);
        QFETCH(QString, juro);
        TTaxasBandeira b = Visa();
        // The ranges now overlap on purpose: 5 and 6 lie in both 2 to 6 and 5 to 12, and the
        // earlier range wins with 4. Both bounds are inclusive, and a count outside all ranges,
        // such as 1 or 20, costs 0.
        b.faixas[1] = {5, 12, D("5")};
        b.faixas[2] = {13, 15, D("7")};
        QCOMPARE(JurosCartao(b, parcelas), Decimal::fromString(juro));
    }

    void total_recebe_cartao_data() {
        QTest::addColumn<bool>("debito");
        QTest::addColumn<bool>("antecipa");
        QTest::addColumn<QString>("liquido");
        QTest::newRow("credito a vista") << false << false << "96.50";
        // Anticipation is charged on what is left after the card fee: 100 less 3.5% is 96.50, and
        // 2% off that gives 94.57. Debit takes its 1.5% and ignores anticipation.
        QTest::newRow("credito antecipado") << false << true << "94.57";
        QTest::newRow("debito") << true << false << "98.50";
        QTest::newRow("debito ignora a antecipacao") << true << true << "98.50";
    }
    void total_recebe_cartao() {
        QFETCH(bool, debito);
        QFETCH(bool, antecipa);
        QFETCH(QString, liquido);
        QCOMPARE(TotalRecebeCartao(D("100"), debito, Visa(), antecipa, D("2")), Decimal::fromString(liquido));
    }

    void parcelas_cartao() {
        // Three instalments fall in the 4% range: 100 becomes 96.00, split into 32.00 a month.
        const TParcelasCartao s = ParcelasCartao(D("100"), 3, Visa(), false, D("2"), kDia10, kDia10);
        QCOMPARE(s.totalRecebe, D("96.00"));
        QCOMPARE(s.parcelas, (QList<TParcelaCartao>{{QDate(2026, 12, 10), D("32.00")},
                                                    {QDate(2027, 1, 10), D("32.00")},
                                                    {QDate(2027, 2, 10), D("32.00")}}));
        // Anticipated: each row is the net of its share; they are not corrected to the total.
        const TParcelasCartao a = ParcelasCartao(D("100"), 3, Visa(), true, D("2"), kDia10, kDia10);
        // 96.00 less 2% is 94.08, while the three rows of 31.35 add up to 94.05; the total, not
        // the sum of the rows, is the amount received.
        QCOMPARE(a.totalRecebe, D("94.08"));
        QCOMPARE(Valores(a.parcelas), Ds({"31.35", "31.35", "31.35"}));
        // A count outside every range has no fee: the rows are plain shares.
        TTaxasBandeira semFaixa = Visa();
        // Emptying the second range leaves 8 instalments without a match, since the first one
        // stops at 6.
        semFaixa.faixas[1] = {};
        const TParcelasCartao f = ParcelasCartao(D("100"), 8, semFaixa, false, D("2"), kDia10, kDia10);
        QCOMPARE(f.totalRecebe, D("100.00"));
        QCOMPARE(Valores(f.parcelas), QList<Decimal>(8, D("12.50")));
        QCOMPARE(f.parcelas.last().vencimento, QDate(2027, 7, 10));
    }

    void cartao_entrada_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("bandeira");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem tipo") << ""
                                  << "V"
                                  << "Selecione o tipo do cartão!"
                                  << "tipo_cartao2";
        QTest::newRow("sem bandeira") << "C"
                                      << ""
                                      << "Selecione a Bandeira do cartão!"
                                      << "bandeira_cartao2";
        QTest::newRow("completo") << "D"
                                  << "M"
                                  << ""
                                  << "";
    }
    void cartao_entrada() {
        QFETCH(QString, tipo);
        QFETCH(QString, bandeira);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // The last two members, credit kind and instalment count, stay empty: neither is demanded
        // by this check.
        Confere(ConfereCartaoEntrada({tipo, bandeira, {}, {}}), mensagem, foco);
    }

    void copia_cartao_entrada() {
        using L = QList<TColunaCartao>;
        // For debit the credit kind and the count are dropped even when they are filled in. Credit
        // adds the kind, and the count follows only for kind P.
        QCOMPARE(CopiaCartaoEntrada({"D", "V", "P", "3"}), (L{{"tipo_cartao", "D"}, {"bandeira", "V"}}));
        QCOMPARE(CopiaCartaoEntrada({"C", "M", "V", "3"}),
                 (L{{"tipo_cartao", "C"}, {"bandeira", "M"}, {"tipo_cartao_credito", "V"}}));
        QCOMPARE(CopiaCartaoEntrada({"C", "O", "P", "4"}), (L{{"tipo_cartao", "C"},
                                                              {"bandeira", "O"},
                                                              {"tipo_cartao_credito", "P"},
                                                              {"descricao_cartao", "4"}}));
    }

    void plano_cheques_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("valores");
        // Cheques follow the same cent rule as CalculaParcelas: a missing cent goes to the last
        // cheque, an extra one comes off the first.
        QTest::newRow("a sobra a ultima") << "100" << 3 << QStringList{"33.33", "33.33", "33.34"};
        QTest::newRow("o excesso a primeira") << "100.01" << 3 << QStringList{"33.33", "33.34", "33.34"};
        QTest::newRow("um cheque") << "80" << 1 << QStringList{"80.00"};
        QTest::newRow("exato") << "100" << 4 << QStringList{"25.00", "25.00", "25.00", "25.00"};
    }
    void plano_cheques() {
        QFETCH(QString, valor);
        QFETCH(int, n);
        QFETCH(QStringList, valores);
        const auto p = PlanoCheques(Decimal::fromString(valor), n, kDia10, kDia10);
        QCOMPARE(Valores(p), Ds(valores));
        for (int k = 0; k < n; ++k)
            QCOMPARE(p[k].vencimento, kDia10.addMonths(k + 1));
    }

    void registro_cheque_data() {
        QTest::addColumn<QString>("titular");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("vencimento");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // A holder made of blanks counts as missing, just like an empty text.
        QTest::newRow("sem titular") << " "
                                     << "1" << true << "Nome do Titular não foi preenchido!"
                                     << "TITULAR";
        QTest::newRow("sem documento") << "ANA"
                                       << "" << true << "CPF/CNPJ não foi preenchido!"
                                       << "CPF_CNPJ_TITULAR";
        QTest::newRow("sem vencimento") << "ANA"
                                        << "1" << false << "Vencimento não foi preenchido!"
                                        << "VENCIMENTO";
        QTest::newRow("completo") << "ANA"
                                  << "1" << true << ""
                                  << "";
    }
    void registro_cheque() {
        QFETCH(QString, titular);
        QFETCH(QString, documento);
        QFETCH(bool, vencimento);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        Confere(ConfereRegistroCheque({titular, documento, vencimento}), mensagem, foco);
    }

    void documento_do_cliente() {
        // The person type picks the document: J returns the second number and F the first, with
        // both filled in so that a mix-up shows.
        TClienteCheque c{"LOJA", "111", "222", "", "", "J"};
        QCOMPARE(c.documento(), QStringLiteral("222"));
        c.pessoa = QStringLiteral("F");
        QCOMPARE(c.documento(), QStringLiteral("111"));
    }
};

// These are plain calculations, so the test runs without a GUI application or a display.
QTEST_GUILESS_MAIN(TstParcelasVenda)
#include "tst_parcelasvenda.moc"
