// The payment rules of a settlement on the cases the cashier meets: the discount limit, the change
// and the debit, the store credit, the card operator's net and its installments, the post-dated
// cheque installments and the spreading of an edited one, due dates near a month's end, the
// interest of a post-dated cheque and the holder's document.

#include "pos/CartaoVenda.h"
#include "pos/ChequesVenda.h"
#include "pos/ParcelasVenda.h"
#include "receivables/PagamentoRecebimento.h"

#include "tests/support/Literais.h"

#include <QTest>

// Checks the arithmetic of a settlement and of its card and cheque plans, with no database and no
// clock: today's date is passed in as a fixed value. Where a slot has a partner ending in _data,
// Qt Test runs it once for each row the partner adds, and QFETCH reads the row's columns by name.
// Expected amounts are exact decimals built from text, so a difference of one centavo fails a row.
// Small helpers build the inputs and reduce the returned plans to lists that QCOMPARE can compare
// whole. The declaration here lets lists of TParcelaReceber be used as a test column.
Q_DECLARE_METATYPE(tulvar::receivables::TParcelaReceber)

using namespace tulvar;
using namespace tulvar::receivables;

namespace {

// Reduces a plan to its amounts in order, so that one QCOMPARE checks the count, the order and the
// values together.
QList<Decimal> Valores(const QList<pos::TParcelaCartao>& l) {
    QList<Decimal> r;
    for (const pos::TParcelaCartao& p : l)
        r << p.valor;
    return r;
}

// Takes the amounts as text so that a value like 33,33 does not pass through a binary double on
// its way to Decimal.
QList<Decimal> Ds(std::initializer_list<const char*> l) {
    QList<Decimal> r;
    for (const char* s : l)
        r << D(s);
    return r;
}

// Sets just the mark, the open amount and the part to be paid. The part matters for
// TipoBaixa::Partial rows; the default "0" serves rows paid in full or not marked.
TParcelaReceber Marcada(const QString& marca, const char* valor, const char* parcial = "0") {
    TParcelaReceber p;
    p.tmp_tiporec = marca;
    p.valor = D(valor);
    p.tmp_parcial = D(parcial);
    return p;
}

} // namespace

// Keeps no fields: each slot builds its own input, so the slots can run alone or in another order.
class TstPagamentoRecebimento : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The column limite is in ten-thousandths: 10 % of 100,00 is 10,00, written 100000. The column
    // gerente tells whether the discount needs the manager. A discount equal to the limit does
    // not.
    void limiteDoDesconto_data() {
        QTest::addColumn<QString>("subTotal");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<qint64>("limite");
        QTest::addColumn<bool>("gerente");
        QTest::newRow("10,00 of 100,00 at 10%") << "100.00"
                                                << "10"
                                                << "10.00" << qint64(100000) << false;
        // One centavo more is 100100 against a limit of 100000, so the manager is asked.
        QTest::newRow("10,01 asks") << "100.00"
                                    << "10"
                                    << "10.01" << qint64(100000) << true;
        // With 0 % the limit is 0, and a discount of 0,00 is not above it.
        QTest::newRow("no discount") << "100.00"
                                     << "0"
                                     << "0.00" << qint64(0) << false;
        // 33,33 × 7,5 % = 2,49975: the limit is the exact product's ten-thousandths, the half to even
        QTest::newRow("half to even, up") << "33.33"
                                          << "7.5"
                                          << "2.50" << qint64(24998) << true;
        // 2,49 is 24900 ten-thousandths, below 24998, while the 2,50 of the row before is 25000
        // and passes it by 2.
        QTest::newRow("under the limit") << "33.33"
                                         << "7.5"
                                         << "2.49" << qint64(24998) << false;
        // 33,31 × 7,5 % = 2,49825, that is 24982,5 ten-thousandths. The even neighbour is now the
        // lower one, 24982; rounding halves up would give 24983.
        QTest::newRow("half to even, down") << "33.31"
                                            << "7.5"
                                            << "2.49" << qint64(24982) << false;
    }
    void limiteDoDesconto() {
        QFETCH(QString, subTotal);
        QFETCH(QString, percentual);
        QFETCH(QString, desconto);
        QFETCH(qint64, limite);
        QFETCH(bool, gerente);
        const Decimal s = Decimal::fromString(subTotal), p = Decimal::fromString(percentual);
        // The limit and the decision are checked from the same subtotal and percentage, so a
        // change to the rounding of one that the other does not follow shows up here.
        QCOMPARE(LimiteDesconto(s, p), limite);
        QCOMPARE(DescontoPedeGerente(Decimal::fromString(desconto), s, p), gerente);
    }

    // Walks one payment through three states by changing only v.outros: paid exactly, one centavo
    // short, and half a centavo short. The checks depend on this order, because v is carried from
    // one to the next.
    void trocoEDebito() {
        TValoresRecebimento v;
        v.sub_total = D("100.00");
        v.juros = D("5.00");
        v.valor_adicional = D("3.00");
        v.desconto = D("8.00");
        // 100,00 + 5,00 of interest + 3,00 added - 8,00 of discount = 100,00.
        QCOMPARE(TotalRecebimento(v), D("100.00"));
        v.dinheiro = D("40.00");
        v.cheque_bom = D("10.00");
        v.cheque_pre = D("20.00");
        v.cartao = D("15.00");
        v.ticket = D("5.00");
        v.outros = D("10.00");
        // The six means add up to the total: 40 + 10 + 20 + 15 + 5 + 10 = 100,00. A means left out
        // of the sum would show here as a debit.
        QCOMPARE(TrocoRecebimento(v), D("0.00"));
        QVERIFY(!DeixaDebito(TrocoRecebimento(v)));
        // The label for change starts with a space and the one for a debit does not; the
        // comparison is exact, so the space is part of the expected text.
        QCOMPARE(RotuloTroco(TrocoRecebimento(v)), QStringLiteral(" Troco"));
        v.outros = D("9.99");
        // A negative change is what is still owed: 99,99 paid against 100,00 gives -0,01, the
        // smallest debit in whole centavos.
        QCOMPARE(TrocoRecebimento(v), D("-0.01"));
        QVERIFY(DeixaDebito(TrocoRecebimento(v)));
        QCOMPARE(RotuloTroco(TrocoRecebimento(v)), QStringLiteral("Débito"));
        // half a centavo missing rounds to no debit
        v.outros = D("9.995");
        // 99,995 paid leaves -0,005. Rounded half to even it is 0,00; rounded away from zero it
        // would be -0,01 and a debit.
        QVERIFY(!DeixaDebito(TrocoRecebimento(v)));
    }

    // The store credit counts only while its box is ticked, and only for what the other means
    // leave of the total: the change shown is the change the booking records.
    void creditoDeCompra_data() {
        // The columns semCredito and comCredito are the change for the same payment before and
        // after the box is ticked. Negative values are amounts still owed.
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("credito");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("semCredito");
        QTest::addColumn<QString>("comCredito");
        // Only 100,00 of the 150,00 is used. Counting the whole credit as money paid would show
        // 50,00 of change.
        QTest::newRow("credito cobre tudo") << "100.00"
                                            << "150.00"
                                            << "0.00"
                                            << "-100.00"
                                            << "0.00";
        QTest::newRow("30,00 de credito numa conta de 25,00") << "25.00"
                                                              << "30.00"
                                                              << "0.00"
                                                              << "-25.00"
                                                              << "0.00";
        // The cash goes first: 25,00 - 10,00 leaves 15,00, and the credit covers just that, not
        // its full 30,00.
        QTest::newRow("dinheiro e credito") << "25.00"
                                            << "30.00"
                                            << "10.00"
                                            << "-15.00"
                                            << "0.00";
        // The cash alone passes the total, so nothing is left for the credit and the change stays
        // at 5,00 with the box ticked.
        QTest::newRow("dinheiro que sobra") << "25.00"
                                            << "30.00"
                                            << "30.00"
                                            << "5.00"
                                            << "5.00";
        // After 5,00 in cash 20,00 is owed. The credit has only 10,00, all of it is used, and
        // 10,00 remains as a debit.
        QTest::newRow("credito que falta") << "25.00"
                                           << "10.00"
                                           << "5.00"
                                           << "-20.00"
                                           << "-10.00";
    }
    void creditoDeCompra() {
        QFETCH(QString, total);
        QFETCH(QString, credito);
        QFETCH(QString, dinheiro);
        QFETCH(QString, semCredito);
        QFETCH(QString, comCredito);
        TValoresRecebimento v;
        v.sub_total = Decimal::fromString(total);
        v.credito_compra = Decimal::fromString(credito);
        v.dinheiro = Decimal::fromString(dinheiro);
        // The credit is already filled in but its flag has not been set yet, so the result must be
        // that of the cash alone.
        QCOMPARE(TrocoRecebimento(v), Decimal::fromString(semCredito));
        v.usar_credito_compra = true;
        QCOMPARE(TrocoRecebimento(v), Decimal::fromString(comCredito));
    }

    // The flags passed to TotalRecebeCartao choose the rate: the first picks debit or credit, the
    // second tells whether a credit sale is anticipated, at the rate given last.
    void liquidoDoCartao() {
        pos::TTaxasBandeira b;
        b.debito = D("2");
        b.avista = D("4");
        b.faixas[0] = {2, 6, D("3.5")};
        b.faixas[1] = {7, 12, D("5")};
        // Debit loses only its 2 %. The anticipation flag is on here as well, and its 1,5 % must
        // not be taken off.
        QCOMPARE(pos::TotalRecebeCartao(D("100.00"), true, b, true, D("1.5")), D("98.00"));
        QCOMPARE(pos::TotalRecebeCartao(D("100.00"), false, b, false, D("1.5")), D("96.00"));
        // anticipated: 96,00 less 1,5 % = 94,56
        QCOMPARE(pos::TotalRecebeCartao(D("100.00"), false, b, true, D("1.5")), D("94.56"));
        // The rate is looked up by the number of installments, with both ends of a range included:
        // 3 falls in 2 to 6, and 12 is the last number of 7 to 12.
        QCOMPARE(pos::JurosCartao(b, 3), D("3.5"));
        QCOMPARE(pos::JurosCartao(b, 12), D("5"));
        // A number beyond the ranges gets a rate of 0 and does not borrow the one of the nearest
        // range.
        QCOMPARE(pos::JurosCartao(b, 13), D("0"));
    }

    // Three installments fall in the range 2 to 6, so 3,5 % comes off. The total is worked out on
    // the whole amount, 100,00 - 3,50 = 96,50, apart from the installments.
    void parcelasDoCartao() {
        pos::TTaxasBandeira b;
        b.faixas[0] = {2, 6, D("3.5")};
        const QDate hoje(2026, 11, 15);
        const pos::TParcelasCartao r = pos::ParcelasCartao(D("100.00"), 3, b, false, D("0"), hoje, hoje);
        QCOMPARE(r.totalRecebe, D("96.50"));
        // 33,33 less 1,16655: each 32,16, summing 96,48 and not corrected to the total
        QCOMPARE(Valores(r.parcelas), Ds({"32.16", "32.16", "32.16"}));
        // The first installment is due a month after the sale, not on its day, and the second must
        // carry into the new year.
        QCOMPARE(r.parcelas[0].vencimento, QDate(2026, 12, 15));
        QCOMPARE(r.parcelas[1].vencimento, QDate(2027, 1, 15));
        QCOMPARE(r.parcelas[2].vencimento, QDate(2027, 2, 15));
    }

    // Unlike the card's, these installments must add up to the exact amount, so the rounding
    // difference is put on one end of the list.
    void parcelasDeCheque_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<Decimal>>("esperado");
        // 100,00 / 3 rounds to 33,33 and three of them make 99,99; the missing 0,01 is added to
        // the last.
        QTest::newRow("short: the rest to the last") << "100.00" << 3 << Ds({"33.33", "33.33", "33.34"});
        // 200,00 / 3 rounds to 66,67 and three of them make 200,01; the extra 0,01 comes off the
        // first.
        QTest::newRow("over: the rest to the first") << "200.00" << 3 << Ds({"66.66", "66.67", "66.67"});
        QTest::newRow("one cheque") << "123.45" << 1 << Ds({"123.45"});
        QTest::newRow("even") << "100.00" << 4 << Ds({"25.00", "25.00", "25.00", "25.00"});
    }
    void parcelasDeCheque() {
        QFETCH(QString, valor);
        QFETCH(int, n);
        QFETCH(QList<Decimal>, esperado);
        const QDate hoje(2026, 12, 17);
        QCOMPARE(Valores(pos::PlanoCheques(Decimal::fromString(valor), n, hoje, hoje)), esperado);
    }

    // Up to the 28th the due day exists in every month and is kept. From the 29th on, the plan
    // counts steps of 30 days from the start, so the day of the month moves.
    void vencimentos_data() {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QList<QDate>>("esperado");
        QTest::newRow("15th: same day")
            << QDate(2026, 11, 15) << QList<QDate>{{2026, 12, 15}, {2027, 1, 15}, {2027, 2, 15}};
        // The 28th is the last day kept: February 2027 has 28 days, so the first due date still
        // fits.
        QTest::newRow("28th: same day")
            << QDate(2027, 1, 28) << QList<QDate>{{2027, 2, 28}, {2027, 3, 28}, {2027, 4, 28}};
        const QDate d29(2027, 1, 29), d30(2027, 1, 30), d31(2026, 12, 31);
        // In dates: 28 February, 30 March and 29 April 2027.
        QTest::newRow("29th: every 30 days")
            << d29 << QList<QDate>{d29.addDays(30), d29.addDays(60), d29.addDays(90)};
        QTest::newRow("30th: every 30 days")
            << d30 << QList<QDate>{d30.addDays(30), d30.addDays(60), d30.addDays(90)};
        // Counting days passes over a short month: 31 December gives 30 January, 1 March and 31
        // March 2027.
        QTest::newRow("31st: every 30 days")
            << d31 << QList<QDate>{d31.addDays(30), d31.addDays(60), d31.addDays(90)};
    }
    void vencimentos() {
        QFETCH(QDate, hoje);
        QFETCH(QList<QDate>, esperado);
        const QList<pos::TParcelaCartao> l = pos::PlanoCheques(D("90.00"), 3, hoje, hoje);
        QList<QDate> datas;
        for (const pos::TParcelaCartao& p : l)
            datas << p.vencimento;
        QCOMPARE(datas, esperado);
    }

    // The edited row keeps the typed amount and the rows after it share the difference; rows
    // before it stay as they are. When the last row is edited there is none after it, and the
    // earlier ones share.
    void valorEditado_data() {
        QTest::addColumn<QList<Decimal>>("antes");
        QTest::addColumn<int>("linha");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<QList<Decimal>>("depois");
        // 80,00 is left for three rows: 26,67 each makes 80,01, and the extra 0,01 comes off the
        // last of them.
        QTest::newRow("first of four to 20,00") << Ds({"25.00", "25.00", "25.00", "25.00"}) << 0 << "20.00"
                                                << Ds({"20.00", "26.67", "26.67", "26.66"});
        QTest::newRow("last of three: over the first two")
            << Ds({"33.33", "33.33", "33.34"}) << 2 << "30.00" << Ds({"35.00", "35.00", "30.00"});
        // 100,00 - 33,33 - 40,00 = 26,67, all on the last row; the first is not touched.
        QTest::newRow("second of three: over the last only")
            << Ds({"33.33", "33.33", "33.34"}) << 1 << "40.00" << Ds({"33.33", "40.00", "26.67"});
        // 30,01 over three rows is 10,00 each, and the 0,01 left goes to the first of them.
        // PlanoCheques puts its differences at the opposite ends, so the two roundings cannot be
        // swapped.
        QTest::newRow("a rest above 0 to the first of them")
            << Ds({"10.00", "10.00", "10.00", "10.00"}) << 0 << "9.99"
            << Ds({"9.99", "10.01", "10.00", "10.00"});
    }
    void valorEditado() {
        QFETCH(QList<Decimal>, antes);
        QFETCH(int, linha);
        QFETCH(QString, novo);
        QFETCH(QList<Decimal>, depois);
        const std::optional<QList<Decimal>> r = pos::Redistribui(antes, linha, Decimal::fromString(novo));
        // Redistribui may return nothing. QVERIFY leaves the slot in that case, before the result
        // is dereferenced below.
        QVERIFY(r);
        QCOMPARE(*r, depois);
        Decimal soma, somaAntes;
        for (int i = 0; i < r->size(); ++i) {
            soma += r->at(i);
            somaAntes += antes[i];
        }
        // Whatever the rounding did, the sum must not move: the cheques still cover the amount
        // they were planned for.
        QCOMPARE(soma, somaAntes);
    }
    // With a single cheque no other row can take the 10,00 of difference, so the edit gives no
    // result.
    void chequeUnicoNaoEspalha() { QVERIFY(!pos::Redistribui(Ds({"100.00"}), 0, D("90.00"))); }

    // The test passes a rate of 3 % for 30 days, which is 0,1 % a day on the amount being paid.
    void jurosDoChequePre_data() {
        QTest::addColumn<QList<TParcelaReceber>>("parcelas");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("esperado");
        const QList<TParcelaReceber> cem{Marcada(TipoBaixa::Total, "100.00")};
        QTest::newRow("30 days at 3 %") << cem << 30 << "3.00";
        QTest::newRow("15 days") << cem << 15 << "1.50";
        // Only the 50,00 being paid bears interest: 50,00 × 3 % = 1,50. The open 100,00 would give
        // 3,00.
        QTest::newRow("a part paid counts its part")
            << QList<TParcelaReceber>{Marcada(TipoBaixa::Parcial, "100.00", "50.00")} << 30 << "1.50";
        // Counting the unmarked 500,00 would add another 15,00.
        QTest::newRow("unmarked rows add nothing")
            << QList<TParcelaReceber>{Marcada(TipoBaixa::Nenhuma, "500.00"),
                                      Marcada(TipoBaixa::Total, "100.00")}
            << 30 << "3.00";
        // 25,00 × 10 days × 0,1 % = 0,25: to the tenth, the half to the even 0,2
        QTest::newRow("tenth, half to even")
            << QList<TParcelaReceber>{Marcada(TipoBaixa::Total, "25.00")} << 10 << "0.20";
        // Together with the row above this tells half to even from the other roundings: 0,25 goes
        // down to 0,2 and 0,35 goes up to 0,4.
        QTest::newRow("35,00: 0,35 to 0,4")
            << QList<TParcelaReceber>{Marcada(TipoBaixa::Total, "35.00")} << 10 << "0.40";
        QTest::newRow("today adds nothing") << cem << 0 << "0.00";
        // a reduction is a discount, under its limit: a past date adds nothing
        QTest::newRow("a past date adds nothing") << cem << -30 << "0.00";
    }
    void jurosDoChequePre() {
        QFETCH(QList<TParcelaReceber>, parcelas);
        QFETCH(int, dias);
        QFETCH(QString, esperado);
        const QDate hoje(2026, 12, 17);
        QCOMPARE(JurosChequePre(parcelas, hoje.addDays(dias), hoje, D("3")), Decimal::fromString(esperado));
    }

    // An empty message stands for an accepted document. The rows also fix which of the two
    // messages a wrong one gets.
    void documentoDoTitular_data() {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("mensagem");
        const QString cpf = QStringLiteral("CPF do Titular inválido, Verifique!");
        const QString cnpj = QStringLiteral("CNPJ do Titular inválido, Verifique!");
        QTest::newRow("CPF with its punctuation") << "529.982.247-25" << QString();
        QTest::newRow("bare CPF") << "52998224725" << QString();
        QTest::newRow("CNPJ with its punctuation") << "11.222.333/0001-81" << QString();
        // Fourteen digits without punctuation must be checked as a CNPJ, not refused as a long
        // CPF.
        QTest::newRow("bare CNPJ is a CNPJ") << "11222333000181" << QString();
        QTest::newRow("CPF check digit wrong") << "529.982.247-26" << cpf;
        QTest::newRow("CNPJ check digit wrong") << "11.222.333/0001-82" << cnpj;
        QTest::newRow("bare CNPJ wrong") << "11222333000182" << cnpj;
        // A document that is too short is reported as a CPF, one that is too long as a CNPJ.
        QTest::newRow("ten digits") << "5299822472" << cpf;
        QTest::newRow("fifteen digits, typed long") << "11.222.333/0001-811" << cnpj;
    }
    void documentoDoTitular() {
        QFETCH(QString, documento);
        QFETCH(QString, mensagem);
        // No value from ConfereDocumentoTitular means accepted; it becomes an empty string here to
        // match the column.
        QCOMPARE(ConfereDocumentoTitular(documento).value_or(QString()), mensagem);
    }
};

// A QCoreApplication is enough, so no display is needed. The .moc include below must stay, because
// the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TstPagamentoRecebimento)
#include "tst_pagamentorecebimento.moc"
