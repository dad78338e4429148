// The NF-e line rule per regime and code, and the header sums built from it: every case of the
// shared table, and the totals of a note equal to the sums of what its lines carry in any order.

#include "nfe/RegraLinhaNFe.h"
#include "tests/support/CasosRegraLinhaNFe.h"

#include <QTest>

#include <algorithm>

using namespace tulvar;

namespace {
// Parses an amount kept as text in the case table, so expected values are exact decimals and never
// pass through binary floating point.
Decimal D(const char* t) {
    return Decimal::fromString(QString::fromLatin1(t));
}
QString T(const Decimal& d) {
    return d.rounded(2, Rounding::HalfEven).toString();
}
} // namespace

// casos checks the rule line by line against the shared table, colunasGravadas checks its two
// storing flags, and the last two tests feed the rule's results to TTotaisImpostosNFe::Soma.
// Expected totals are built from the table's own figures, so an error in the rule cannot cancel
// itself out in the header.
class TstRegraLinhaNFe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void casos_data() {
        QTest::addColumn<int>("indice");
        // Each row carries only its index, because a test data column needs a type known to Qt's
        // meta-type system; casos() reaches the same entry again through that index, under the
        // entry's own name.
        const auto& casos = test::CasosRegraLinhaNFe();
        for (int i = 0; i < int(casos.size()); ++i)
            QTest::newRow(casos[i].nome) << i;
    }
    void casos() {
        QFETCH(int, indice);
        const test::CasoRegraLinhaNFe& c = test::CasosRegraLinhaNFe()[indice];
        const nfe::TImpostosLinhaNFe r = nfe::RegraLinhaNFe(c.Colunas(), c.regime, c.finalidade);
        // Both sides go through T, so a result of 18.004 would still pass here against 18.00. The
        // scale check after these comparisons is what catches such leftover decimals, for the five
        // amounts it lists; base_ipi and base_iss are compared only as rounded.
        QCOMPARE(T(r.base_icms), T(D(c.e_base_icms)));
        QCOMPARE(T(r.valor_icms), T(D(c.e_valor_icms)));
        QCOMPARE(T(r.base_subs), T(D(c.e_base_subs)));
        QCOMPARE(T(r.valor_subs), T(D(c.e_valor_subs)));
        QCOMPARE(T(r.base_ipi), T(D(c.e_base_ipi)));
        QCOMPARE(T(r.valor_ipi), T(D(c.e_valor_ipi)));
        QCOMPARE(r.ipiNoCabecalho, c.e_ipiNoCabecalho);
        QCOMPARE(T(r.base_iss), T(D(c.e_base_iss)));
        // Stored amounts keep two decimals.
        for (const Decimal& v : {r.base_icms, r.valor_icms, r.base_subs, r.valor_subs, r.valor_ipi})
            QVERIFY2(v.normalized().scale() <= 2, qPrintable(v.toString()));
    }

    // A code the rule does not compute from leaves what the tax dialog typed on the line alone,
    // and a code whose base comes from the line's value says so: the recomputation stores those.
    void colunasGravadas_data() {
        QTest::addColumn<int>("regime");
        QTest::addColumn<int>("finalidade");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<bool>("icms");
        QTest::addColumn<bool>("subs");
        // The first four rows show that the two flags are independent: 000 stores only ICMS, 030
        // only the substitution, 010 both and 090 neither.
        QTest::newRow("000") << 2 << 0 << "000" << true << false;
        QTest::newRow("010") << 2 << 0 << "010" << true << true;
        QTest::newRow("030") << 2 << 0 << "030" << false << true;
        QTest::newRow("090") << 2 << 0 << "090" << false << false;
        // Finalidade 1 drops the ICMS flag but not the other one: 070 still stores its
        // substitution.
        QTest::newRow("complementary 020") << 2 << 1 << "020" << false << false;
        QTest::newRow("complementary 070") << 2 << 1 << "070" << false << true;
        QTest::newRow("201") << 0 << 0 << "201" << false << true;
        QTest::newRow("202") << 0 << 0 << "202" << false << false;
        QTest::newRow("900") << 0 << 0 << "900" << false << false;
        // Code 000 again, which stores ICMS under regime 2 but nothing under regime 1, so the code
        // alone does not decide.
        QTest::newRow("excess") << 1 << 0 << "000" << false << false;
        // A code that cannot be read as a number must come back with both flags false rather than
        // fail.
        QTest::newRow("not a number") << 2 << 0 << "X0" << false << false;
    }
    void colunasGravadas() {
        QFETCH(int, regime);
        QFETCH(int, finalidade);
        QFETCH(QString, cst);
        QFETCH(bool, icms);
        QFETCH(bool, subs);
        nfe::TColunasLinhaNFe l;
        l.cst_icms = cst;
        // The amounts are the same and non-zero for every row, so a false flag can come only from
        // the regime, the finalidade or the code.
        l.valor_total = D("100.00");
        l.icms = D("18");
        l.icms_subst = D("140");
        const auto r = nfe::RegraLinhaNFe(l, nfe::TRegimeNFe(regime), finalidade);
        QCOMPARE(r.gravaIcms, icms);
        QCOMPARE(r.gravaSubs, subs);
    }

    // The header adds exactly what each line carries, whatever the order of the lines: the
    // regime-0 note with a 900 and a 202 line gives the 900 line's values both ways.
    void totaisSomamAsLinhas_data() {
        QTest::addColumn<int>("regime");
        QTest::newRow("simples") << 0;
        QTest::newRow("excess") << 1;
        QTest::newRow("normal") << 2;
    }
    void totaisSomamAsLinhas() {
        QFETCH(int, regime);
        std::vector<const test::CasoRegraLinhaNFe*> linhas;
        for (const auto& c : test::CasosRegraLinhaNFe())
            if (int(c.regime) == regime && c.finalidade == 0)
                linhas.push_back(&c);
        // With a single line, reversing the order would prove nothing.
        QVERIFY(linhas.size() >= 2);
        // Empty during the first pass, so only the second pass compares its snapshot with an
        // earlier one.
        std::optional<QString> primeira;
        for (int volta = 0; volta < 2; ++volta) {
            // The header and the expected sums start afresh in each pass; kept across passes, they
            // would count every line twice.
            nfe::TTotaisImpostosNFe t;
            Decimal icms, subs, ipi, produtos, iss;
            for (const auto* c : linhas) {
                const auto l = c->Colunas();
                const auto r = nfe::RegraLinhaNFe(l, nfe::TRegimeNFe(regime), 0);
                t.Soma(l, r);
                // Expected sums come from the table's texts and not from r, which keeps them
                // independent of the rule under test.
                icms += D(c->e_valor_icms);
                subs += D(c->e_valor_subs);
                if (c->e_ipiNoCabecalho)
                    ipi += D(c->e_valor_ipi);
                // A line marked "S" adds to the ISS base and stays out of the product total; other
                // lines add their valor_total to the products.
                if (QString::fromLatin1(c->p_s) == u"S")
                    iss += D(c->e_base_iss);
                else
                    produtos += l.valor_total;
            }
            QCOMPARE(T(t.valor_icms), T(icms));
            QCOMPARE(T(t.icms_subs), T(subs));
            QCOMPARE(T(t.valor_ipi), T(ipi));
            QCOMPARE(T(t.valor_produtos), T(produtos));
            QCOMPARE(T(t.base_iss), T(iss));
            // The snapshot also holds base_icms, base_subs and base_ipi, which have no expected
            // sum above; for these the test proves only that the order of the lines makes no
            // difference.
            const QString foto = QStringList{T(t.base_icms), T(t.valor_icms), T(t.base_subs),
                                             T(t.icms_subs), T(t.base_ipi),   T(t.valor_ipi)}
                                     .join(u'|');
            if (primeira)
                QCOMPARE(foto, *primeira);
            primeira = foto;
            // Reversed in place after the snapshot is kept, so the second pass meets the same
            // lines from last to first.
            std::reverse(linhas.begin(), linhas.end());
        }
    }

    // Both lines carry base 100.00 and rate 18, yet the header must show 100.00 and 18.00. Had the
    // 202 line counted as well it would show 200.00 and 36.00, and a header that kept only its
    // last line would differ between the two orders.
    void simplesNovecentosEDuzentosEDois() {
        test::CasoRegraLinhaNFe novecentos{.nome = "900",
                                           .regime = nfe::TRegimeNFe::SimplesNacional,
                                           .cst_icms = "900",
                                           .icms = "18",
                                           .base_icms = "100.00"};
        test::CasoRegraLinhaNFe duzentosDois{.nome = "202",
                                             .regime = nfe::TRegimeNFe::SimplesNacional,
                                             .cst_icms = "202",
                                             .icms = "18",
                                             .base_icms = "100.00"};
        for (bool inverte : {false, true}) {
            nfe::TTotaisImpostosNFe t;
            const auto* a = inverte ? &duzentosDois : &novecentos;
            const auto* b = inverte ? &novecentos : &duzentosDois;
            for (const auto* c : {a, b})
                t.Soma(c->Colunas(), nfe::RegraLinhaNFe(c->Colunas(), c->regime, 0));
            QCOMPARE(T(t.base_icms), QStringLiteral("100.00"));
            QCOMPARE(T(t.valor_icms), QStringLiteral("18.00"));
        }
    }
};

// Runs without a GUI application object, so nothing in this test may create a widget.
QTEST_GUILESS_MAIN(TstRegraLinhaNFe)
#include "tst_regralinhanfe.moc"
