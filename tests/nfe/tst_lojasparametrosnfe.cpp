/*
 * Exercises the functions that add a further store to a station, against a database created anew
 * for each test and each data row. The helpers seed rows in parametros_nota with plain SQL, the
 * nfe functions then work on the same connection, and the outcome is read back by SQL, so a wrong
 * return value and a wrong row are both noticed. One test brings in a second connection on its own
 * thread, to have two stations write at the same time.
 */
#include "nfe/LojasParametrosNFE.h"
#include "platform/core/Segredo.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace tulvar;

namespace {
// Kept with its punctuation, since the duplicate check compares the text and not just the digits.
const QString kCnpj = QStringLiteral("11.222.333/0001-81");

// Inserts directly, bypassing GravaNovaLoja, so the caller picks the store number and no duplicate
// check of that function applies.
void linha(db::Connection& c, int estacao, int loja, const QString& cnpj) {
    c.exec(QStringLiteral("insert into parametros_nota (estacao, loja, emitente_cnpj) values (:e, :l, :c)"),
           {{QStringLiteral("e"), estacao}, {QStringLiteral("l"), loja}, {QStringLiteral("c"), cnpj}});
}
// A missing count becomes -1, a value no test expects, so it fails the comparison instead of
// passing for an empty table.
int conta(db::Connection& c) {
    return int(c.exec(QStringLiteral("select count(*) from parametros_nota")).integer(0, 0).value_or(-1));
}
} // namespace

// Further stores of a station: the next number over all stations, the model row copied without
// the company, the duplicate tax number refused, and numbers that never collide between stations.
class TstLojasParametrosNFE : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // Lives as long as the test object and deletes its directory at the end, so the path set in
    // initTestCase stays valid through all tests.
    QTemporaryDir dir_;

private Q_SLOTS:
    // Runs once, before the first init, so the variable is in the environment before any test
    // protects a password.
    void initTestCase() {
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(dir_.filePath(QStringLiteral("chave"))));
    }
    // QTest calls this before each data row too, which is why the tests can count on
    // parametros_nota holding no rows but their own.
    void init() { db_ = std::make_unique<test::TestDatabase>(); }
    void cleanup() { db_.reset(); }

    void proximaLojaDeTodasAsEstacoes() {
        auto& c = db_->conn();
        QCOMPARE(nfe::ProximaLoja(c), 1);
        linha(c, 1, 1, kCnpj);
        linha(c, 2, 3, QStringLiteral("44.555.666/0001-99"));
        // Stores 1 and 3 give 4: highest number plus one. Counting rows would give 3, and looking
        // at station 1 alone would give 2.
        QCOMPARE(nfe::ProximaLoja(c), 4);
    }

    // The tax number is compared as shown, on this station only.
    void empresaCadastrada_data() {
        QTest::addColumn<int>("estacao");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<bool>("recusa");
        QTest::newRow("mesma estacao") << 1 << kCnpj << true;
        QTest::newRow("outra estacao") << 2 << kCnpj << false;
        QTest::newRow("sem pontuacao") << 1 << QStringLiteral("11222333000181") << false;
    }
    void empresaCadastrada() {
        QFETCH(int, estacao);
        QFETCH(QString, cnpj);
        QFETCH(bool, recusa);
        auto& c = db_->conn();
        linha(c, 1, 1, kCnpj);
        QCOMPARE(nfe::EmpresaCadastrada(c, estacao, cnpj), recusa);
        // The tax number goes in twice, as the argument of its own and as a column of the row to
        // write.
        const db::Params colunas{{QStringLiteral("emitente_cnpj"), cnpj},
                                 {QStringLiteral("emitente_nomefantasia"), QStringLiteral("LOJA NOVA")}};
        if (recusa) {
            try {
                nfe::GravaNovaLoja(c, estacao, cnpj, colunas);
                // Reached only when nothing was thrown; another exception type is not caught here
                // and fails the test as well.
                QFAIL("a empresa repetida devia ser recusada");
            } catch (const nfe::EmpresaJaCadastrada& e) {
                QCOMPARE(e.message(),
                         QStringLiteral("Essa empresa já foi cadastrada, impossível continuar!"));
            }
            // The refusal must leave just the seeded row behind.
            QCOMPARE(conta(c), 1);
        } else {
            // Also 2 for station 2, which has no store yet: the number follows store 1 of station
            // 1.
            QCOMPARE(nfe::GravaNovaLoja(c, estacao, cnpj, colunas), 2);
            QCOMPARE(conta(c), 2);
        }
    }

    // The new store keeps the model's settings, protected passwords as stored, and starts with no
    // company data and no certificate file.
    void novaLojaCopiaOModeloSemAEmpresa() {
        auto& c = db_->conn();
        const QString senha = ProtegeSegredo(QStringLiteral("senha do email"));
        // The logo is written in PostgreSQL's hex form for bytea and read back below with encode
        // as the text JPG.
        c.exec(
            QStringLiteral(
                "insert into parametros_nota (estacao, loja, certificado_caminho, certificado_numserie, "
                "emitente_cnpj, emitente_razaosocial, emitente_nomefantasia, emitente_ie, emitente_im, "
                "emitente_cnae, codigo_empresa, emitente_pessoa, emitente_logradouro, email_host, "
                "email_pass, "
                "geral_pathnfe, utilizar_sat, logo_pdv) values (1, 1, '/cert/a.pfx', '1A2B', :c, 'SOL LTDA', "
                "'SOL', '123', '456', '4711', 9, 'J', 'RUA A', 'smtp.sol', :s, '/nfe', 'S', '\\x4a5047')"),
            {{QStringLiteral("c"), kCnpj}, {QStringLiteral("s"), senha}});
        const db::Params nova = nfe::LinhaNovaLoja(c, 1);
        QVERIFY(!nova.isEmpty());
        QCOMPARE(nova.first().first, QStringLiteral("certificado_senha"));
        // A copy to fill in, as nova is const; the loop binds each pair by reference, so the
        // assignment changes the list itself.
        db::Params preenchida = nova;
        for (auto& [coluna, valor] : preenchida)
            if (coluna == QLatin1String("emitente_cnpj"))
                valor = QStringLiteral("44.555.666/0001-99");
        QCOMPARE(nfe::GravaNovaLoja(c, 1, QStringLiteral("44.555.666/0001-99"), preenchida), 2);
        const auto r = c.exec(QStringLiteral(
            "select certificado_caminho, certificado_numserie, emitente_cnpj, emitente_razaosocial, "
            "emitente_nomefantasia, emitente_ie, emitente_im, emitente_cnae, codigo_empresa, "
            "emitente_pessoa, "
            "emitente_logradouro, email_host, email_pass, geral_pathnfe, utilizar_sat, "
            "encode(logo_pdv, 'escape') from parametros_nota where estacao = 1 and loja = 2"));
        QCOMPARE(r.rows(), 1);
        QVERIFY(r.isNull(0, 0));
        QCOMPARE(r.text(0, 1), QStringLiteral("1A2B"));
        QCOMPARE(r.text(0, 2), QStringLiteral("44.555.666/0001-99"));
        // Columns 3 to 9 of the select, from emitente_razaosocial to emitente_pessoa, must all be
        // null; a change to the select list shifts these indexes.
        for (int i = 3; i <= 9; ++i)
            QVERIFY2(r.isNull(0, i), qPrintable(QString::number(i)));
        QCOMPARE(r.text(0, 10), QStringLiteral("RUA A"));
        QCOMPARE(r.text(0, 11), QStringLiteral("smtp.sol"));
        // Compared with the protected text itself, not with the plain password.
        QCOMPARE(r.text(0, 12), senha);
        QCOMPARE(r.text(0, 13), QStringLiteral("/nfe"));
        QCOMPARE(r.text(0, 14), QStringLiteral("S"));
        QCOMPARE(r.text(0, 15), QStringLiteral("JPG"));
        // Station 5 has no row to serve as model, and the result is an empty list, not an error.
        QVERIFY(nfe::LinhaNovaLoja(c, 5).isEmpty());
    }

    // Two stations confirming a new store at once: the second waits for the first's commit and
    // takes the next number.
    void duasConexoesNumerosDiferentes() {
        auto& a = db_->conn();
        linha(a, 1, 1, kCnpj);
        auto b = db_->connect();
        // Written by the thread and read here while it runs, hence atomic. Zero means not
        // finished, as store numbers start at 1.
        std::atomic<int> lojaB{0};
        int lojaA = 0;
        {
            // Keeps the first insert uncommitted while the second station tries its own.
            db::Transaction t(a, db::Isolation::ReadCommitted);
            lojaA = nfe::GravaNovaLoja(a, 1, QStringLiteral("44.555.666/0001-99"), {});
            std::thread outra(
                [&] { lojaB = nfe::GravaNovaLoja(*b, 2, QStringLiteral("77.888.999/0001-00"), {}); });
            QTest::qWait(300);
            QCOMPARE(lojaB.load(), 0); // waiting for the lock
            t.commit();
            // Must follow the commit: the thread is waiting for this transaction, so joining first
            // would never return.
            outra.join();
        }
        // Store 1 was seeded, so the first station takes 2 and the one that waited takes 3.
        QCOMPARE(lojaA, 2);
        QCOMPARE(lojaB.load(), 3);
        QCOMPARE(conta(a), 3);
    }
};

QTEST_GUILESS_MAIN(TstLojasParametrosNFE)
#include "tst_lojasparametrosnfe.moc"
