// The settlement marks of the bill selection: the totals, a double click, the partial amount, the
// spreading of "Baixar Valor", and the marks stored one installment at a time.

#include "payables/MarcasPagar.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

TParcelaPagar Parcela(qint64 lancamento, const char* valor, const char* marca = "",
                      const char* parcial = "0") {
    TParcelaPagar p;
    p.lancamento = lancamento;
    p.valor = Decimal::fromString(S(valor));
    p.tmp_tiporec = S(marca);
    p.tmp_parcial = Decimal::fromString(S(parcial));
    return p;
}

// "marca/parcial" of each installment.
QStringList Marcas(const QList<TParcelaPagar>& l) {
    QStringList r;
    for (const TParcelaPagar& p : l)
        r << p.marca() + u'/' + p.tmp_parcial.rounded(2, Rounding::HalfEven).toString();
    return r;
}

} // namespace

class TstMarcasPagar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Installments of 100.00 (A) and 50.00 (B): 120.00 pays A and 20.00 of B; 30.00 more pays B;
    // an amount above what is left to pay, none, zero or unreadable is refused and changes nothing.
    void espalhaValor() {
        QList<TParcelaPagar> l{Parcela(1, "100.00"), Parcela(2, "50.00")};
        TEspalhamento e = EspalhaValor(l, S("120,00"), TotalizaContas(l).total_pagar);
        QCOMPARE(e.recusa, QString());
        QCOMPARE(e.alteradas, (QList<int>{0, 1}));
        QCOMPARE(Marcas(l), (QStringList{S("T/0.00"), S("P/20.00")}));
        QCOMPARE(TotalizaContas(l).total_pago, Decimal::fromString(S("120.00")));
        QCOMPARE(TotalizaContas(l).total_pagar, Decimal::fromString(S("30.00")));

        e = EspalhaValor(l, S("30,00"), TotalizaContas(l).total_pagar);
        QCOMPARE(e.alteradas, QList<int>{1});
        QCOMPARE(Marcas(l), (QStringList{S("T/0.00"), S("T/20.00")}));
        QCOMPARE(TotalizaContas(l).total_pago, Decimal::fromString(S("150.00")));
        QCOMPARE(TotalizaContas(l).total_pagar, Decimal());

        struct Caso {
            const char* valor;
            const char* recusa;
        } const casos[] = {{"", "Valor Baixar Não Informado !"}, {"  ", "Valor Baixar Não Informado !"},
                           {"0,00", "Valor Baixar Inválido !"},  {"-5,00", "Valor Baixar Inválido !"},
                           {"abc", "Valor Baixar Inválido !"},   {"30,01", "Valor Baixar Inválido !"}};
        for (const Caso& c : casos) {
            QList<TParcelaPagar> m{Parcela(1, "10.00"), Parcela(2, "20.00")};
            QCOMPARE(EspalhaValor(m, S(c.valor), TotalizaContas(m).total_pagar).recusa, S(c.recusa));
            QCOMPARE(Marcas(m), (QStringList{S("/0.00"), S("/0.00")}));
        }
    }

    // A partial amount already marked goes on from where it was; an amount that ends exactly on an
    // installment pays it in full and touches nothing after it.
    void espalhaSobreParcial() {
        QList<TParcelaPagar> l{Parcela(1, "40.00", "T"), Parcela(2, "50.00", "P", "10.00"),
                               Parcela(3, "25.00")};
        const TEspalhamento e = EspalhaValor(l, S("40,00"), TotalizaContas(l).total_pagar);
        QCOMPARE(e.alteradas, QList<int>{1});
        QCOMPARE(Marcas(l), (QStringList{S("T/0.00"), S("T/10.00"), S("/0.00")}));
        QCOMPARE(TotalizaContas(l).total_pagar, Decimal::fromString(S("25.00")));
    }

    void parcial_data() {
        QTest::addColumn<QString>("parcial");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("igual ao valor") << "100.00" << false;
        QTest::newRow("um centavo abaixo") << "99.99" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("acima") << "150.00" << false;
    }
    void parcial() {
        QFETCH(QString, parcial);
        QFETCH(bool, aceito);
        QCOMPARE(ConferePagamentoParcial(Decimal::fromString(parcial), Parcela(1, "100.00")).isEmpty(),
                 aceito);
        if (!aceito)
            QCOMPARE(ConferePagamentoParcial(Decimal::fromString(parcial), Parcela(1, "100.00")),
                     S("Valor Parcial Inválido !"));
    }

    // A double click unmarks a chosen installment (a blank, no partial amount) and marks it again.
    void duploClique() {
        TParcelaPagar p = Parcela(1, "100.00", "P", "30.00");
        AlternaMarca(p);
        QCOMPARE(p.tmp_tiporec, S(" "));
        QCOMPARE(p.tmp_parcial, Decimal());
        AlternaMarca(p);
        QCOMPARE(p.tmp_tiporec, S("T"));
    }

    // The marks stored and read back; a supplier's open installments in the order they are paid,
    // a document's of every supplier.
    void gravaELe() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        test::InsereFornecedor(c, 1, S("FORNECEDOR UM"));
        test::InsereFornecedor(c, 2, S("FORNECEDOR DOIS"));
        const QDate d(2026, 7, 1);
        const qint64 b =
            test::InserePagar(c, S("50.00"), d.addDays(30),
                              {{S("codigo_fornecedor"), 1}, {S("documento"), 10}, {S("abc"), S("B")}});
        const qint64 a = test::InserePagar(
            c, S("100.00"), d, {{S("codigo_fornecedor"), 1}, {S("documento"), 10}, {S("abc"), S("A")}});
        test::InserePagar(c, S("7.00"), d, {{S("codigo_fornecedor"), 1}, {S("pago"), S("S")}});
        test::InserePagar(c, S("9.00"), d, {{S("codigo_fornecedor"), 2}, {S("documento"), 10}});
        QList<TParcelaPagar> l = LeParcelasFornecedor(c, 1);
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].lancamento, a);
        QCOMPARE(l[1].lancamento, b);
        l[1].tmp_tiporec = S("P");
        l[1].tmp_parcial = Decimal::fromString(S("20.00"));
        l[1].tmp_venc_parcial = d.addDays(45);
        GravaMarca(c, l[1]);
        const QList<TParcelaPagar> relido = LeParcelasFornecedor(c, 1);
        QCOMPARE(Marcas(relido), (QStringList{S("/0.00"), S("P/20.00")}));
        QCOMPARE(relido[1].tmp_venc_parcial, std::optional<QDate>(d.addDays(45)));
        QCOMPARE(LeParcelasDocumento(c, 10).size(), 3);
    }
};

QTEST_GUILESS_MAIN(TstMarcasPagar)
#include "tst_marcaspagar.moc"
