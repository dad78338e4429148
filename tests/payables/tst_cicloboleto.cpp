// A boleto's life over the real database: created over receivables (one nosso número each, or one
// for a grouped boleto), pending, sent, excluded with its receivables released.

#include "payables/CicloBoleto.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

// Runs the functions that create, send and exclude a boleto straight against a new database for
// each test, with no screen involved. Receivables are inserted first, a request is built over
// their keys, and the booking runs inside a transaction that is committed here. The outcome is
// then read back with SQL as rows joined by bars, so one comparison covers several columns.
// Expected numbers depend on creation order within a test, because boletos on the account draw
// from one counter.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

class TstCicloBoleto : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    qint64 conta = 0, cliente = 0;

    QStringList linhas(const QString& sql) { return test::LinhasConsulta(*c, sql, {}); }
    // Returns the keys in insertion order, with due dates a month apart: for n = 3 they fall on 10
    // January, 10 February and 10 March 2027.
    std::vector<qint64> receber(int n) {
        std::vector<qint64> v;
        for (int i = 0; i < n; ++i)
            v.push_back(test::InsereLinha(*c, S("receber"),
                                          {{S("codigo_cliente"), cliente},
                                           {S("emissao"), QDate(2026, 12, 1)},
                                           {S("vencimento"), QDate(2027, 1, 10).addMonths(i)},
                                           {S("valor"), S("50.00")},
                                           {S("recebido"), S("N")}},
                                          S("lancamento")));
        return v;
    }
    TNovoBoleto novo(const std::vector<qint64>& r) {
        TNovoBoleto b;
        b.configuracao.codigoConta = conta;
        b.configuracao.carteira = S("17");
        b.receber = r;
        return b;
    }
    TBoletoCriado cria(const TNovoBoleto& b) {
        // The booking needs the caller's transaction. If CriaBoleto throws, commit is never
        // reached and nothing it wrote stays.
        db::Transaction tr(*c);
        const TBoletoCriado r =
            CriaBoleto(*c, b, {S("CENTRO"), S(""), S("RUA A, 1"), S("1933334444"), S("13.015-000")});
        tr.commit();
        return r;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        conta = test::InsereContaBoleto(*c);
        // The tax number goes in with punctuation on purpose: the boleto row must hold it as bare
        // digits, 11222333000181.
        cliente = test::InsereLinha(
            *c, S("clientes"),
            {{S("nome"), S("ANA")}, {S("pessoa"), S("J")}, {S("cnpj"), S("11.222.333/0001-81")}},
            S("codigo"));
    }
    void cleanup() { tdb.reset(); }

    void umPorParcelaEAgrupado() {
        const auto dois = receber(2);
        const TBoletoCriado a = cria(novo(dois));
        QCOMPARE(a.nossosNumeros, (std::vector<qint64>{1001, 1002}));
        TNovoBoleto g = novo(receber(3));
        g.agrupado = true;
        g.vencimento = QDate(2027, 2, 1);
        g.emissao = QDate(2026, 12, 14);
        const TBoletoCriado b = cria(g);
        // The result has one entry per receivable even when grouped, so the shared number appears
        // three times. It is 1003 because the first boleto used 1001 and 1002.
        QCOMPARE(b.nossosNumeros, (std::vector<qint64>{1003, 1003, 1003}));
        // The ungrouped row has empty dates since each receivable keeps its own, while the grouped
        // one stores the two dates set above.
        QCOMPARE(
            linhas(
                S("SELECT gerar_um_boleto, vencimento, emissao, parcela_ini, parcela_fim, sacado_nome, "
                  "sacado_cnpjcpf, cedente_nome, cedente_cep, remessa_gerada, excluido FROM boletos ORDER BY "
                  "lancamento")),
            (QStringList{
                S("f|||1|1|ANA|11222333000181|LOJA EXEMPLO LTDA|13015000|N|f"),
                S("t|2027-02-01|2026-12-14|1|1|ANA|11222333000181|LOJA EXEMPLO LTDA|13015000|N|f")}));
        QCOMPARE(linhas(S("SELECT count(*), count(DISTINCT nosso_numero), min(boleto_referencia) = "
                          "max(boleto_referencia) "
                          "FROM receber WHERE boleto_referencia = ") +
                        QString::number(b.lancamento)),
                 QStringList{S("3|1|t")});
        // Grouping folds all five receivables into one line, so a single S|N proves that none of
        // them differs.
        QCOMPARE(linhas(S("SELECT gerar_boleto, boleto_gerado FROM receber GROUP BY 1, 2")),
                 QStringList{S("S|N")});
    }

    void pendenteEnviadoExcluido() {
        const TBoletoCriado a = cria(novo(receber(2)));
        QVERIFY(BoletoPendente(*c, a.lancamento));
        // A boleto whose receivables were all received is no longer pending.
        c->exec(S("UPDATE receber SET recebido = 'S'"));
        QVERIFY(!BoletoPendente(*c, a.lancamento));
        // Restored so that the next refusal can come only from the sending, not from the receipt.
        c->exec(S("UPDATE receber SET recebido = 'N'"));
        MarcaBoletoEnviado(*c, a.lancamento, 7);
        QVERIFY(!BoletoPendente(*c, a.lancamento));
        QCOMPARE(linhas(S("SELECT remessa_gerada, numero_remessa FROM boletos")), QStringList{S("S|7")});
        QCOMPARE(linhas(S("SELECT DISTINCT boleto_gerado FROM receber")), QStringList{S("S")});

        const TBoletoCriado b = cria(novo(receber(1)));
        ExcluiBoleto(*c, b.lancamento, S("CLIENTE DESISTIU"));
        QVERIFY(!BoletoPendente(*c, b.lancamento));
        // Exclusion keeps the row, flagged and with its reason, rather than deleting it.
        QCOMPARE(linhas(S("SELECT excluido, historico FROM boletos WHERE lancamento = ") +
                        QString::number(b.lancamento)),
                 QStringList{S("t|CLIENTE DESISTIU")});
        // Released, the nosso número kept.
        QCOMPARE(
            linhas(S("SELECT gerar_boleto, COALESCE(boleto_referencia::text, '-'), nosso_numero FROM receber "
                     "WHERE nosso_numero = 1003")),
            QStringList{S("N|-|1003")});
    }

    void semContaRecusado() {
        TNovoBoleto b = novo(receber(1));
        b.configuracao.codigoConta.reset();
        // The account is checked before anything lasts: the Failure leaves cria ahead of its
        // commit.
        QVERIFY_THROWS_EXCEPTION(Failure, cria(b));
        QCOMPARE(linhas(S("SELECT count(*) FROM boletos")), QStringList{S("0")});
    }
};

QTEST_GUILESS_MAIN(TstCicloBoleto)
#include "tst_cicloboleto.moc"
