// The accounts' totals of counted bank entries that the database keeps: right after any writer's
// plain statement (the balance rule is only one of them), and made from the entries of a database
// that had none.

#include "shell/SaldoBancario.h"
#include "startup/TotaisBancoAtualizacao.h"
#include "tests/support/ConstrutoresBanco.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Each account's total as the balance defines it, summed from the entries, beside the kept one.
const char* const kConfere =
    "select c.codigo, coalesce((select sum(case when l.debito_credito = 'D' then -l.valor else l.valor end) "
    "from lancamentos_banco l where l.codigo_conta = c.codigo and l.baixa = 'S' and l.excluido = false and "
    "l.debito_credito in ('C', 'D')), 0), coalesce((select t.total from totais_lancamentos_banco t where "
    "t.codigo_conta = c.codigo), 0) from contas c order by 1";

} // namespace

class TstTotaisBanco : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    // Every account's summed total equals the kept one, and the rule's balance is the opening
    // balance plus it.
    void confere() {
        const db::Result r = c().exec(S(kConfere));
        for (int i = 0; i < r.rows(); ++i) {
            QCOMPARE(Decimal::fromString(r.text(i, 2)), Decimal::fromString(r.text(i, 1)));
            const qint64 conta = r.text(i, 0).toLongLong();
            const Decimal inicial =
                c().exec(S("select coalesce(saldo_incial, 0) as s from contas where codigo = :c"),
                         {{S("c"), conta}})
                    .decimalOr(0, S("s"));
            QCOMPARE(Encontra_Saldo_Anterior(c(), conta), inicial + Decimal::fromString(r.text(i, 1)));
        }
    }
    // Two accounts with a cleared credit, a cleared debit, one not cleared and one deleted.
    void entradas() {
        c().execBatch(S(
            "insert into contas (codigo, nome_conta, saldo_incial) values (1, 'A', 100), (2, 'B', -5);"
            "insert into lancamentos_banco (codigo, codigo_conta, nome_conta, data, data_cheque, baixa, "
            "valor, debito_credito, excluido) values (1001, 1, 'A', '2026-03-01', '2026-03-01', 'S', 40.10, "
            "'C', false), (1002, 1, 'A', '2026-03-02', '2026-03-02', 'S', 15.05, 'D', false), (1003, 1, 'A', "
            "'2026-03-03', '2026-03-03', 'N', 7, 'D', false), (1004, 2, 'B', '2026-03-01', '2026-03-01', "
            "'S', "
            "9, 'C', true), (1005, 2, 'B', '2026-03-04', '2026-03-04', 'S', 3.33, 'C', false)"));
    }

private Q_SLOTS:
    void init() { tdb = std::make_unique<test::TestDatabase>(); }
    void cleanup() { tdb.reset(); }

    // Another writer's statements, each on the fixture: every change of what counts moves the
    // kept total, every other change leaves it.
    void outroEscritor_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("novo crédito baixado") << S(
            "insert into lancamentos_banco (codigo_conta, nome_conta, data, data_cheque, baixa, valor, "
            "debito_credito, excluido) values (2, 'B', current_date, current_date, 'S', 1.01, 'C', false)");
        QTest::newRow("novo sem excluido")
            << S("insert into lancamentos_banco (codigo_conta, nome_conta, data, data_cheque, baixa, valor, "
                 "debito_credito, excluido) values (2, 'B', current_date, current_date, 'S', 8, 'D', null)");
        QTest::newRow("vários de uma vez")
            << S("insert into lancamentos_banco (codigo_conta, nome_conta, data, data_cheque, baixa, valor, "
                 "debito_credito, excluido) select 1 + i % 2, 'X', current_date, current_date, 'S', i, case "
                 "when i % 3 = 0 then 'D' else 'C' end, false from generate_series(1, 50) i");
        QTest::newRow("valor mudado") << S("update lancamentos_banco set valor = 99.99 where codigo = 1002");
        QTest::newRow("valor nulo") << S("update lancamentos_banco set valor = null where codigo = 1001");
        QTest::newRow("outra conta") << S(
            "update lancamentos_banco set codigo_conta = 2 where codigo = 1001");
        QTest::newRow("baixado") << S("update lancamentos_banco set baixa = 'S' where codigo = 1003");
        QTest::newRow("baixa desfeita") << S("update lancamentos_banco set baixa = 'N' where codigo = 1002");
        QTest::newRow("excluído") << S("update lancamentos_banco set excluido = true where codigo = 1001");
        QTest::newRow("restaurado") << S("update lancamentos_banco set excluido = false where codigo = 1004");
        QTest::newRow("débito vira crédito")
            << S("update lancamentos_banco set debito_credito = 'C' where codigo = 1002");
        QTest::newRow("nem débito nem crédito")
            << S("update lancamentos_banco set debito_credito = 'X' where codigo = 1005");
        QTest::newRow("só os saldos")
            << S("update lancamentos_banco set saldo_anterior = 1, saldo_contabil = 2, historico = 'H'");
        QTest::newRow("apagado") << S("delete from lancamentos_banco where codigo in (1001, 1005)");
        QTest::newRow("esvaziada") << S("truncate lancamentos_banco");
        QTest::newRow("conta apagada") << S("delete from contas where codigo = 1");
        QTest::newRow("conta renumerada") << S("update contas set codigo = 7 where codigo = 1");
    }
    void outroEscritor() {
        QFETCH(QString, sql);
        entradas();
        confere();
        c().exec(sql);
        confere();
    }

    // A database whose entries were written before the totals existed: the upgrade sums them
    // once; run again it finds the trigger and leaves the totals alone.
    void atualizacao() {
        c().execBatch(S("drop trigger lancamentos_banco_totais on lancamentos_banco;"
                        "drop trigger lancamentos_banco_totais_truncate on lancamentos_banco;"
                        "drop table totais_lancamentos_banco;"));
        entradas();
        startup::GaranteTotaisLancamentosBanco(c());
        QCOMPARE(
            test::LinhasConsulta(c(), S("select codigo_conta, total from totais_lancamentos_banco order by "
                                        "1")),
            (QStringList{S("1|25.05"), S("2|3.33")}));
        confere();
        c().exec(S("update totais_lancamentos_banco set total = 0"));
        startup::GaranteTotaisLancamentosBanco(c());
        QCOMPARE(test::LinhasConsulta(c(), S("select sum(total) from totais_lancamentos_banco")),
                 QStringList{S("0")});
    }
};

QTEST_GUILESS_MAIN(TstTotaisBanco)
#include "tst_totaisbanco.moc"
