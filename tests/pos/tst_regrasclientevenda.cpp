/*
 * Checks the customer rules of a sale against a real database connection but without any window.
 * Rows written by a helper give each case its own customer and, where needed, one installment. The
 * overdue answer read from them goes through ClienteIrregular into DecideCliente, whose messages
 * and answers are played by lambdas. Typed codes and the name and document to show are tested on
 * plain values, with no database access. The test database is created once and shared, so rows
 * from earlier cases stay in it and every query must go by the customer's key.
 */
#include "pos/RegrasClienteVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

// The customer's screening without a window: the irregular situation as a table of cases, the
// grace days of the overdue test and the reading of a typed code.
class TstRegrasClienteVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    // A customer with one open installment due `diasAtras` days before today (none when -1).
    qint64 cliente(const QString& credito, const QString& spc, int diasAtras, const QString& recebido = "N") {
        // The key returned here ties the installment to this customer and keeps cases apart in the
        // shared tables.
        const qint64 k =
            test::InsereCliente(c(), QStringLiteral("CLIENTE"),
                                {{QStringLiteral("credito"), credito}, {QStringLiteral("spc"), spc}});
        // Zero still inserts an installment, due on hoje() itself; a negative number inserts none.
        if (diasAtras >= 0)
            test::InsereLinha(c(), QStringLiteral("receber"),
                              {{QStringLiteral("codigo_cliente"), k},
                               {QStringLiteral("recebido"), recebido},
                               {QStringLiteral("valor"), QStringLiteral("100.00")},
                               {QStringLiteral("vencimento"), hoje().addDays(-diasAtras)}});
        return k;
    }
    // A fixed day used both for the due dates and for the overdue check, so results don't depend
    // on when the tests run. With diasAtras 3 the due date is 2026-03-07.
    static QDate hoje() { return QDate(2026, 3, 10); }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<test::TestDatabase>(); }

    // Each cause of an irregular situation against the three ways the station treats it.
    void irregular_data() {
        QTest::addColumn<QString>("credito");
        QTest::addColumn<QString>("spc");
        QTest::addColumn<int>("atraso"); // days the installment is overdue; -1 none
        QTest::addColumn<QString>("bloq");
        QTest::addColumn<int>("decisao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("sim"); // the answer to the question
        const QString bloqueia = QString::fromUtf8("Cliente com Situação Irregular, Conta bloqueada!");
        const QString pergunta = QString::fromUtf8("Cliente Com Situação Irregular, Deseja Continuar?");
        // Held as int to match the type of the decisao column.
        const int aceito = int(TDecisaoCliente::Aceito), bloqueado = int(TDecisaoCliente::Bloqueado),
                  recusado = int(TDecisaoCliente::Recusado);
        struct Causa {
            const char* nome;
            const char* credito;
            const char* spc;
            int atraso;
        };
        // Each entry trips exactly one cause and keeps the other two regular, so a failing row
        // points at the cause that was missed.
        for (const Causa& k : {Causa{"sem crédito", "N", "N", -1}, Causa{"no SPC", "S", "S", -1},
                               Causa{"parcela vencida", "S", "N", 5}}) {
            const QString n = QString::fromUtf8(k.nome);
            QTest::newRow(qPrintable(n + ", bloquear S"))
                << k.credito << k.spc << k.atraso << "S" << bloqueado << bloqueia << false;
            QTest::newRow(qPrintable(n + ", bloquear N, Sim"))
                << k.credito << k.spc << k.atraso << "N" << aceito << pergunta << true;
            QTest::newRow(qPrintable(n + ", bloquear N, Não"))
                << k.credito << k.spc << k.atraso << "N" << recusado << pergunta << false;
            // An empty setting, like B below, accepts without a word. The answer is false on
            // purpose: if the question were asked after all, the decision would come out as
            // Recusado and the row would fail.
            QTest::newRow(qPrintable(n + ", bloquear vazio"))
                << k.credito << k.spc << k.atraso << "" << aceito << QString() << false;
            QTest::newRow(qPrintable(n + ", bloquear B"))
                << k.credito << k.spc << k.atraso << "B" << aceito << QString() << false;
        }
        QTest::newRow("regular, bloquear S") << "S"
                                             << "N" << -1 << "S" << aceito << QString() << false;
        // The -2 is a marker, not a number of days: irregular() turns it into an installment 30
        // days late with recebido S.
        QTest::newRow("parcela paga, bloquear S") << "S"
                                                  << "N" << -2 << "S" << aceito << QString() << false;
    }
    void irregular() {
        QFETCH(QString, credito);
        QFETCH(QString, spc);
        QFETCH(int, atraso);
        QFETCH(QString, bloq);
        QFETCH(int, decisao);
        QFETCH(QString, mensagem);
        QFETCH(bool, sim);
        // -2: an installment long overdue but already received.
        const qint64 k =
            atraso == -2 ? cliente(credito, spc, 30, QStringLiteral("S")) : cliente(credito, spc, atraso);
        QStringList vistas;
        // The first lambda takes the notice, the second the question and returns the row's answer.
        // Both write to vistas, so an extra or missing message shows up too.
        const TDecisaoCliente d = DecideCliente(
            bloq, ClienteIrregular(credito, spc, ClienteEmAtraso(c(), k, 0, hoje())),
            [&](const QString& t) { vistas << t; },
            [&](const QString& t) {
                vistas << t;
                return sim;
            });
        QCOMPARE(int(d), decisao);
        // An empty mensagem means that nothing may be shown at all, not that an empty text is
        // shown.
        QCOMPARE(vistas, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // Due 3 days ago: overdue with 2 grace days, not with 3 or more.
    void carencia_data() {
        QTest::addColumn<int>("carencia");
        QTest::addColumn<bool>("atrasado");
        // The installment is 3 days late, so the limit is strict: 3 > 2 is overdue, 3 > 3 is not.
        QTest::newRow("0 dias") << 0 << true;
        QTest::newRow("2 dias") << 2 << true;
        QTest::newRow("3 dias") << 3 << false;
        QTest::newRow("4 dias") << 4 << false;
    }
    void carencia() {
        QFETCH(int, carencia);
        QFETCH(bool, atrasado);
        const qint64 k = cliente(QStringLiteral("S"), QStringLiteral("N"), 3);
        QCOMPARE(ClienteEmAtraso(c(), k, carencia, hoje()), atrasado);
        // Another customer's installment is not this one's.
        const qint64 outro = cliente(QStringLiteral("S"), QStringLiteral("N"), -1);
        // The first customer's late installment is still in the table, so this fails if the query
        // ignores the customer.
        QVERIFY(!ClienteEmAtraso(c(), outro, carencia, hoje()));
    }

    void codigo_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("codigo"); // -1: not a code
        QTest::newRow("número") << "42" << qint64(42);
        QTest::newRow("com brancos") << " 7 " << qint64(7);
        QTest::newRow("vazio") << "" << qint64(-1);
        QTest::newRow("letras") << "12a" << qint64(-1);
        QTest::newRow("sinal") << "-3" << qint64(-1);
        QTest::newRow("decimal") << "1,5" << qint64(-1);
        // This fits a qint64 but not 32 bits, so the accepted range is narrower than the return
        // type.
        QTest::newRow("grande demais") << "99999999999" << qint64(-1);
        QTest::newRow("injeção") << "1 or 1=1" << qint64(-1);
    }
    void codigo() {
        QFETCH(QString, texto);
        QFETCH(qint64, codigo);
        // A refused text gives an empty optional, shown as -1; no accepted code can be confused
        // with it, since signs are refused.
        QCOMPARE(CodigoDigitado(texto).value_or(-1), codigo);
    }

    // The person kind decides the name and the document shown.
    void apresentacao() {
        TClienteVenda k;
        k.nome = QStringLiteral("MERCEARIA SILVA LTDA");
        k.cpf = QStringLiteral("123.456.789-09");
        k.cnpj = QStringLiteral("11.222.333/0001-81");
        k.pessoa = QStringLiteral("J");
        TApresentacaoCliente a = ApresentacaoCliente(k);
        QCOMPARE(a.nome, k.nome); // no trade name
        QCOMPARE(a.pessoa.value_or(QString()), QStringLiteral("J"));
        QCOMPARE(a.documento.value_or(QString()), k.cnpj);
        k.fantasia = QStringLiteral("MERCADINHO DO ZE");
        QCOMPARE(ApresentacaoCliente(k).nome, k.fantasia);
        // The trade name is still set, which shows that it is ignored for kind F.
        k.pessoa = QStringLiteral("F");
        a = ApresentacaoCliente(k);
        QCOMPARE(a.nome, k.nome);
        QCOMPARE(a.documento.value_or(QString()), k.cpf);
        // Without a kind neither document is chosen, though both are filled in.
        k.pessoa = QString();
        a = ApresentacaoCliente(k);
        QVERIFY(!a.pessoa);
        QVERIFY(!a.documento);
    }
};

QTEST_GUILESS_MAIN(TstRegrasClienteVenda)
#include "tst_regrasclientevenda.moc"
