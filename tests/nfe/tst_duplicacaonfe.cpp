// "Duplicar Nota": the copy of note 40 of store 2 into store 2's next number with all its line
// sets, the original untouched and the copy's fiscal state empty; a note that is not there; and
// two stations duplicating notes of one store at the same time.

#include "nfe/DuplicacaoNFe.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <thread>

using namespace tulvar;
using namespace tulvar::nfe;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Volumes differ in especie alone, so a copy that repeated one of them or swapped their order
// would still show in the comparison.
QVariantMap Volume(const char* especie) {
    return {{S("quantidade"), 3},
            {S("especie"), S(especie)},
            {S("marca"), S("TULVAR")},
            {S("peso_liq"), S("12.500")}};
}

// The rows of a line table of a note, their key left out, in key order.
QStringList Linhas(db::Connection& c, const QString& tabela, const QString& chave, qint64 numero, int loja) {
    // Table and key names become part of the SQL text, so they must be fixed literals. The order
    // by key makes two lists comparable line by line.
    const db::Result r =
        c.exec(S("select * from ") + tabela + S(" where numero = :n and loja = :l order by ") + chave,
               {{S("n"), numero}, {S("l"), loja}});
    QStringList linhas;
    for (int i = 0; i < r.rows(); ++i) {
        QStringList cels;
        for (int k = 0; k < r.columnNames().size(); ++k) {
            const QString col = r.columnNames()[k].toLower();
            // The key and numero necessarily differ between a note and its copy, so they are
            // skipped; loja stays in, since the copy belongs to the same store. Null is written as
            // "<null>" to keep it apart from empty text.
            if (col != chave && col != S("numero"))
                cels << col + u'=' + (r.isNull(i, k) ? S("<null>") : r.text(i, k));
        }
        linhas << cels.join(u'|');
    }
    return linhas;
}
} // namespace

// Each test starts from a new database and writes its notes with Nota, then duplicates them and
// compares rows read back through SQL.
class TstDuplicacaoNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Not owned: it points into tdb, so it is valid from init until cleanup.
    db::Connection* c = nullptr;

    // Writes a note with two items, two instalments, one coupon and the given volumes, so that the
    // line tables compared have rows to copy.
    qint64 Nota(int loja, qint64 numero, int volumes = 2) {
        test::CenarioNFe55 s;
        s.loja = loja;
        s.numero = numero;
        s.itens = {{}, {{S("nome_produto"), S("BONE")}, {S("qtd"), 1}}};
        s.parcelas = {{{S("vencimento"), QDate(2027, 1, 18)}, {S("valor"), 150}},
                      {{S("vencimento"), QDate(2027, 2, 18)}, {S("valor"), 50}}};
        s.cupons = {{{S("ecf"), 1}, {S("coo"), 123}, {S("modelo"), S("2D")}}};
        for (int i = 0; i < volumes; ++i)
            s.volumes << Volume(i ? "FARDO" : "CAIXA");
        // The fiscal fields are filled and the note is cancelled on purpose: a copy that carried
        // any of this over would be noticed. The special natureza is the opposite case, a value
        // the copy must keep.
        s.nota = {{S("chave_nfe"), S("35261211222333000181550010000000401234567890")},
                  {S("status"), S("Cancelada")},
                  {S("nome_arquivo"), S("x-nfe.xml")},
                  {S("protocolo_nfe"), S("135260000000040")},
                  {S("cancela"), S("S")},
                  {S("arquivo_transmitido"), S("<nfeProc/>")},
                  {S("arquivo_gerado"), S("<NFe/>")},
                  {S("natureza"), S("VENDA ESPECIAL")}};
        return test::GravaNotaNFe55(*c, s);
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() { tdb.reset(); }

    void copiaDaNota40() {
        // The highest number of store 2 is 57, although note 40 is the one copied, so the copy
        // must be 58 and not 41. Counting store 1 as well would give 91.
        Nota(2, 57);
        Nota(2, 40);
        Nota(1, 90); // another store's larger numbers and keys do not count
        const QStringList tabelas{S("nota2"), S("nota3"), S("nota4"), S("nota_volumes")};
        // Paired by position with tabelas; the volumes are keyed by codigo instead of pk.
        const QStringList chaves{S("pk"), S("pk"), S("pk"), S("codigo")};
        QList<QStringList> antes;
        for (int t = 0; t < tabelas.size(); ++t)
            antes << Linhas(*c, tabelas[t], chaves[t], 40, 2);
        test::ScriptedPrompts p;
        QCOMPARE(DuplicaNFe(*c, {40, 2}), std::optional<qint64>(58));
        CONFERE(p);
        for (int t = 0; t < tabelas.size(); ++t) {
            // Two empty lists would compare as equal, so the source must have rows for the
            // comparison to mean anything.
            QVERIFY2(!antes[t].isEmpty(), qPrintable(tabelas[t]));
            QCOMPARE(Linhas(*c, tabelas[t], chaves[t], 58, 2), antes[t]);
            QCOMPARE(Linhas(*c, tabelas[t], chaves[t], 40, 2), antes[t]);
        }
        QCOMPARE(Linhas(*c, S("nota_volumes"), S("codigo"), 58, 2).size(), 2);
        // Keys per store: the next of store 2, whatever store 1 holds.
        const db::Result k = c->exec(S("select pk from nota2 where numero = 58 and loja = 2 order by pk"));
        // The copy's own rows are left out, which gives the highest key before the duplication.
        // The two copied items must then take the next two keys, without a gap.
        const qint64 maiorLoja2 =
            *c->exec(S("select max(pk) from nota2 where loja = 2 and numero <> 58")).integer(0, 0);
        QCOMPARE(*k.integer(0, 0), maiorLoja2 + 1);
        QCOMPARE(*k.integer(1, 0), maiorLoja2 + 2);

        const db::Result copia = c->exec(S("select * from nota1 where numero = 58 and loja = 2"));
        for (const char* vazia : {"chave_nfe", "status", "nome_arquivo", "protocolo_nfe",
                                  "arquivo_transmitido", "arquivo_gerado"})
            QVERIFY2(copia.text(0, S(vazia)).trimmed().isEmpty(), vazia);
        QVERIFY(copia.text(0, S("cancela")) != S("S"));
        QCOMPARE(copia.text(0, S("natureza")), S("VENDA ESPECIAL"));
        QCOMPARE(copia.text(0, S("valor_nota")),
                 c->exec(S("select valor_nota from nota1 where numero = 40 and loja = 2")).text(0, 0));
        const db::Result original =
            c->exec(S("select status, cancela from nota1 where numero = 40 and loja = 2"));
        QCOMPARE(original.text(0, 0), S("Cancelada"));
        QCOMPARE(original.text(0, 1), S("S"));
    }

    // Number 3 exists, but in store 1, while the request is for store 2. The lookup must use both,
    // and the count of 1 shows that nothing was written.
    void notaInexistente() {
        Nota(1, 3);
        test::ScriptedPrompts p;
        p.expect(S("Nenhuma Nota Selecionada"));
        QCOMPARE(DuplicaNFe(*c, {3, 2}), std::nullopt);
        CONFERE(p);
        QCOMPARE(*c->exec(S("select count(*) from nota1")).integer(0, 0), 1);
    }

    // Two stations duplicating notes of store 1 at once: distinct numbers and distinct keys.
    void duasEstacoes() {
        Nota(1, 10);
        Nota(1, 11);
        // One connection per thread, so that the two stations meet in the database as separate
        // sessions.
        std::unique_ptr<db::Connection> a = tdb->connect(), b = tdb->connect();
        const int vezes = 4;
        QList<qint64> numerosA, numerosB;
        QString erro;
        std::mutex m;
        // An exception leaving a std::thread function would end the program, so it is caught and
        // kept for the main thread. The text is shared and takes the mutex; each list is written
        // by one thread and needs none. A missing result becomes -1.
        const auto estacao = [&](db::Connection& con, qint64 nota, QList<qint64>& numeros) {
            try {
                for (int i = 0; i < vezes; ++i)
                    numeros << DuplicaNFe(con, {nota, 1}).value_or(-1);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(m);
                erro = QString::fromUtf8(e.what());
            }
        };
        std::thread ta([&] { estacao(*a, 10, numerosA); });
        std::thread tb([&] { estacao(*b, 11, numerosB); });
        // Both threads must have ended before erro and the lists are read, since these reads take
        // no lock.
        ta.join();
        tb.join();
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QSet<qint64> numeros;
        for (qint64 n : numerosA + numerosB)
            numeros << n;
        // The set drops repeated numbers, so its size is 2 * 4 = 8 only if no two duplications got
        // the same one.
        QCOMPARE(numeros.size(), 2 * vezes);
        QVERIFY(!numeros.contains(-1));
        // Two originals and eight copies make ten distinct numbers.
        QCOMPARE(*c->exec(S("select count(distinct numero) from nota1 where loja = 1")).integer(0, 0),
                 2 + 2 * vezes);
        // The difference is 0 exactly when no pk is repeated or null within the store.
        for (const char* t : {"nota2", "nota3", "nota4"})
            QCOMPARE(*c->exec(S("select count(*) - count(distinct pk) from ") + S(t) + S(" where loja = 1"))
                          .integer(0, 0),
                     0);
        // Two items for each of the ten notes: 20 rows, so no copy lost or doubled its items.
        QCOMPARE(*c->exec(S("select count(*) from nota2 where loja = 1")).integer(0, 0), 2 * (2 + 2 * vezes));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TstDuplicacaoNFe)
#include "tst_duplicacaonfe.moc"
