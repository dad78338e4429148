#include "pos/BoletosLancamento.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

// The nosso-número counter of an account and wallet: the first number above the account's starting
// one, the next after it, a starting number changed later changing nothing, and the five texts
// matched trimmed and whole, so that accounts whose numbers begin alike never share a counter.

using namespace tulvar;
using namespace tulvar::pos;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

class TstNossoNumero : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;

    qint64 reserva(const TContaNossoNumero& conta, qint64 inicial, int quantidade = 1) {
        db::Transaction tr(tdb->conn());
        const qint64 n = ReservaNossoNumero(tdb->conn(), conta, inicial, quantidade);
        tr.commit();
        return n;
    }

private Q_SLOTS:
    void init() { tdb = std::make_unique<test::TestDatabase>(); }
    void cleanup() { tdb.reset(); }

    void primeiroEProximos() {
        const TContaNossoNumero conta{S("67890"), S("1"), S("1234"), S("5"), S("09")};
        QCOMPARE(reserva(conta, 1000), 1001);
        QCOMPARE(reserva(conta, 1000), 1002);
        // A new starting number: the counter row already exists.
        QCOMPARE(reserva(conta, 5000), 1003);
        // Three at once take the three after it.
        QCOMPARE(reserva(conta, 1000, 3), 1004);
        QCOMPARE(reserva(conta, 1000), 1007);
        // Another wallet of the same account has its own counter.
        QCOMPARE(reserva({S("67890"), S("1"), S("1234"), S("5"), S("17")}, 0), 1);
    }

    void chaveInteiraESemBrancos() {
        const QString longa = S("12345678901234567890");
        QCOMPARE(reserva({longa, S("1"), S("1234"), S("5"), S("09")}, 100), 101);
        // The same first characters are another account.
        QCOMPARE(reserva({longa.left(15), S("1"), S("1234"), S("5"), S("09")}, 200), 201);
        QCOMPARE(reserva({longa.left(5), S("1"), S("1234"), S("5"), S("09")}, 300), 301);
        // Blanks around a text are the same account.
        QCOMPARE(reserva({u' ' + longa + u' ', S(" 1"), S("1234 "), S("5"), S(" 09 ")}, 100), 102);
        const auto r = tdb->conn().exec(S("SELECT numero_conta, nosso_numero_seq FROM nosso_numero ORDER BY "
                                          "lancamento"));
        QCOMPARE(r.rows(), 3);
        QCOMPARE(r.text(0, 0), longa);
        QCOMPARE(r.text(0, 1), S("102"));
    }

    // A counter the transaction made is gone with its rollback.
    void desfeito() {
        const TContaNossoNumero conta{S("1"), S(""), S("2"), S(""), S("3")};
        {
            db::Transaction tr(tdb->conn());
            QCOMPARE(ReservaNossoNumero(tdb->conn(), conta, 10, 2), 11);
        }
        QCOMPARE(reserva(conta, 10), 11);
    }
};

QTEST_GUILESS_MAIN(TstNossoNumero)
#include "tst_nossonumero.moc"
