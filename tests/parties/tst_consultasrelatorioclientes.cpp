// The rows of the customer report's ten types on one fixture.

#include "parties/AtualizaContas.h"
#include "parties/ConsultasRelatorioClientes.h"
#include "tests/parties/ClientesRelatorio.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <functional>

using namespace tulvar;
using namespace tulvar::parties;
using namespace tulvar::test;

namespace {
// "codigo nome" of each row (or the columns asked).
QStringList linhas(const db::Result& r,
                   const QStringList& colunas = {QStringLiteral("codigo"), QStringLiteral("nome")}) {
    // Each row becomes one string, its columns read by name and joined with a single space, so a
    // whole result compares as an ordered QStringList. With the three columns of the sellers by
    // group, a row reads "1 JOAO VENDAS 2": code, name, group code.
    QStringList out;
    for (int i = 0; i < r.rows(); ++i) {
        QStringList c;
        for (const QString& col : colunas)
            c << r.text(i, col);
        out << c.join(u' ');
    }
    return out;
}

// Both ends are given, which is what makes the period filter; compare the case below that passes
// one date only.
Periodo ano2026() {
    return {QDate(2026, 1, 1), QDate(2026, 12, 31)};
}
} // namespace

// The tests share one database. Qt Test runs the slots in the order they are declared, so the
// table of cases reads the fixture before debitosPorGrupo runs AtualizaContas on it. A new test
// that writes to the database belongs after the ones that count on the untouched rows.
class TstConsultasRelatorioClientes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Valid only between initTestCase and cleanupTestCase, as db is null outside them.
    db::Connection& c() { return db->conn(); }

private Q_SLOTS:
    void initTestCase() { db = bancoRelatorioClientes(); }
    void cleanupTestCase() { db.reset(); }

    // Runs each query in turn and compares its rows, order included, with the expected list. The
    // order is part of the check: the same four customers come as 1, 2, 3, 4 by code and as 4, 1,
    // 3, 2 by last purchase.
    void linhasDosTipos() {
        using O = OrdemRelatorio;
        struct Caso {
            const char* nome;
            // Held as a function so that the query runs in the loop below and not while the table
            // is being built; a query that throws does so at its own turn.
            std::function<db::Result()> consulta;
            QStringList esperado;
            // The default lets a case leave out its fourth value when code and name are enough to
            // tell the rows apart.
            QStringList colunas = {QStringLiteral("codigo"), QStringLiteral("nome")};
        };
        // Some cases explain each other. Customer 2 comes last by last purchase and is absent from
        // both lists of customers without purchases. Customer 3 is listed for the cutoff of June
        // 2027 but not for that of June 2026, so the cutoff date itself is seen to work.
        const QList<Caso> casos{
            {"0 por codigo com fantasia",
             [&] { return ConsultaClientes(c(), O::Codigo); },
             {"1 ANA SOUZA (ANA MODAS)", "2 BRUNO LIMA", "3 CARLA DIAS", "4 DANIEL SEM GRUPO"}},
            {"0 por ultima compra",
             [&] { return ConsultaClientes(c(), O::UltimaCompra); },
             {"4 DANIEL SEM GRUPO", "1 ANA SOUZA (ANA MODAS)", "3 CARLA DIAS", "2 BRUNO LIMA"}},
            {"2 cadastrados no periodo",
             [&] { return ConsultaClientes(c(), O::Nome, ano2026()); },
             {"2 BRUNO LIMA", "3 CARLA DIAS"}},
            {"2 com uma data so lista todos",
             [&] {
                 // The second date is null, so the period is incomplete and must not filter: all
                 // four customers come back, against two for the full year.
                 return ConsultaClientes(c(), O::Codigo, Periodo{QDate(2026, 1, 1), QDate()});
             },
             {"1 ANA SOUZA (ANA MODAS)", "2 BRUNO LIMA", "3 CARLA DIAS", "4 DANIEL SEM GRUPO"}},
            {"2 vendedores do periodo",
             [&] { return ConsultaVendedoresClientes(c(), std::nullopt, ano2026(), O::Codigo); },
             {"1 JOAO VENDAS", "2 MARIA VENDAS"}},
            {"2 um vendedor",
             [&] { return ConsultaVendedoresClientes(c(), qint64(2), std::nullopt, O::Nome); },
             {"2 MARIA VENDAS"}},
            {"3 vendedores por grupo",
             [&] { return ConsultaVendedoresGrupo(c(), std::nullopt); },
             {"1 JOAO VENDAS 1", "1 JOAO VENDAS 2", "2 MARIA VENDAS 1"},
             {"codigo", "nome", "codigo_grupo"}},
            {"3 grupos",
             [&] { return ConsultaGruposClientes(c(), std::nullopt); },
             {"1 VAREJO", "2 ATACADO"}},
            {"3 um grupo", [&] { return ConsultaGruposClientes(c(), qint64(2)); }, {"2 ATACADO"}},
            {"4 maio por nome",
             [&] { return ConsultaAniversariantes(c(), 5, O::Nome); },
             {"1 ANA SOUZA", "3 CARLA DIAS"}},
            {"4 dezembro", [&] { return ConsultaAniversariantes(c(), 12, O::Codigo); }, {"2 BRUNO LIMA"}},
            {"4 ninguem em julho", [&] { return ConsultaAniversariantes(c(), 7, O::Codigo); }, {}},
            {"5 maio pelo dia do ano",
             [&] { return FilhosAniversariantes(c(), QStringLiteral("1"), 5, O::Codigo); },
             {"2 BRUNO LIMA DUDA", "1 ANA SOUZA CAIO"},
             {"codigo", "nome", "dependente"}},
            {"5 marco so o primeiro filho",
             [&] { return FilhosAniversariantes(c(), QStringLiteral("1"), 3, O::Codigo); },
             {"1 ANA SOUZA BIA"},
             {"codigo", "nome", "dependente"}},
            {"5 ninguem", [&] { return FilhosAniversariantes(c(), QStringLiteral("1"), 8, O::Codigo); }, {}},
            {"6 so parcelas em aberto",
             [&] {
                 // No customer is given, so every customer with an open instalment in December is
                 // expected; customer 3 is the one left out.
                 return ConsultaCartaCobranca(c(), {QDate(2026, 12, 1), QDate(2026, 12, 31)}, std::nullopt);
             },
             {"1 ANA SOUZA", "2 BRUNO LIMA", "4 DANIEL SEM GRUPO"}},
            {"6 cliente que pagou",
             [&] {
                 // Naming customer 3 outright must still give no row: the choice of a customer
                 // narrows the list and does not lift the condition on open instalments.
                 return ConsultaCartaCobranca(c(), {QDate(2026, 12, 1), QDate(2026, 12, 31)}, qint64(3));
             },
             {}},
            {"6 um cliente",
             [&] {
                 return ConsultaCartaCobranca(c(), {QDate(2026, 12, 1), QDate(2026, 12, 10)}, qint64(1));
             },
             {"1 ANA SOUZA"}},
            {"6 empresa",
             [&] { return ConsultaEmpresaCarta(c(), 1); },
             {"LOJA DO BAIRRO FLORIANOPOLIS"},
             {"emitente_nomefantasia", "emitente_cidade"}},
            {"7 grupos com debito", [&] { return ConsultaGruposDebito(c(), std::nullopt); }, {"1 VAREJO"}},
            {"7 grupo sem debito", [&] { return ConsultaDebitosGrupo(c(), qint64(2), O::Codigo); }, {}},
            {"8 nunca lista quem nunca comprou",
             [&] { return ConsultaSemCompras(c(), QDate(2027, 6, 1), O::Codigo); },
             {"1 ANA SOUZA", "3 CARLA DIAS", "4 DANIEL SEM GRUPO"}},
            {"8 antes de junho por ultima compra",
             [&] { return ConsultaSemCompras(c(), QDate(2026, 6, 1), O::UltimaCompra); },
             {"4 DANIEL SEM GRUPO", "1 ANA SOUZA"}},
            {"9 ficha",
             [&] { return ConsultaFichaVisita(c(), 1); },
             {"ANA SOUZA ANA MODAS JOAO VENDAS"},
             {"nome", "fantasia", "nome_vendedor"}},
            {"exportacao vendedores",
             [&] { return ConsultaVendedoresExportacao(c()); },
             {"1 JOAO VENDAS", "2 MARIA VENDAS"},
             {"vincula_vendedor", "nome"}},
            {"exportacao clientes",
             [&] { return ConsultaClientesDoVendedor(c(), 1); },
             {"1 ANA SOUZA", "3 CARLA DIAS"}},
        };
        for (const Caso& k : casos) {
            const QStringList obtido = linhas(k.consulta(), k.colunas);
            // QVERIFY2 is used for its message, which names the case and prints the rows obtained,
            // joined by " | ". A failure returns from the slot, so the cases after it do not run.
            QVERIFY2(obtido == k.esperado,
                     qPrintable(QString::fromUtf8(k.nome) + u": " + obtido.join(QStringLiteral(" | "))));
        }
    }

    // The group report's sums after the debt update: exact decimals, the group name as nome_1.
    void debitosPorGrupo() {
        // This must come before the query, since the sums compared below are those left by the
        // update. The reference day is passed in, so the interest does not hang on a clock read
        // here.
        QVERIFY(AtualizaContas(c(), 1, std::nullopt, kHojeRelatorio));
        const db::Result r = ConsultaDebitosGrupo(c(), std::nullopt, OrdemRelatorio::Codigo);
        // The values are compared as text, so 200.20 must keep its final zero. The interest shows
        // as the difference of the two columns: 1.00 on 150.00 and 0.20 on 200.00. Here codigo is
        // not the group's code, because both rows belong to VAREJO, whose code is 1.
        QCOMPARE(linhas(r, {QStringLiteral("codigo"), QStringLiteral("nome_1"),
                            QStringLiteral("valor_receber"), QStringLiteral("valor_receber_juros")}),
                 (QStringList{QStringLiteral("1 VAREJO 150.00 151.00"),
                              QStringLiteral("2 VAREJO 200.00 200.20")}));
    }

    // The scratch table of the children's birthdays is gone after the run, with rows or without.
    void tabelaTemporariaRemovida() {
        // Month 5 returns two rows and month 8 none, as the table of cases shows, so both ways out
        // of the function are covered.
        for (int mes : {5, 8}) {
            FilhosAniversariantes(c(), QStringLiteral("1"), mes, OrdemRelatorio::Codigo);
            // to_regclass gives null for a name that does not exist instead of raising an error.
            // pg_temp is the temporary schema of the current session, so the question has to go
            // through the same connection that ran the query.
            QVERIFY(c().exec(QStringLiteral("SELECT to_regclass('pg_temp.frmrelatorioclientes_1')"))
                        .isNull(0, 0));
        }
        // The first argument matches the suffix of the scratch table's name, "1" above. Text that
        // is not a plain number, such as this one, has to end in a Failure.
        QVERIFY_THROWS_EXCEPTION(
            Failure, FilhosAniversariantes(c(), QStringLiteral("1; drop"), 5, OrdemRelatorio::Codigo));
    }
};

// The queries need no window, so the test runs on a QCoreApplication. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstConsultasRelatorioClientes)
#include "tst_consultasrelatorioclientes.moc"
