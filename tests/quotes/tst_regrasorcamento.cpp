// The quote's rules without a window: the station's work tables and their names, the customer's
// name, the irregular checks by `bloquear_cliente`, the grace days and the debt face.

#include "platform/core/Failure.h"
#include "quotes/RegrasClienteOrcamento.h"
#include "quotes/TabelasOrcamento.h"
#include "shell/funcoes_sql.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {
// The functions take today as an argument, so a fixed date keeps the overdue cases independent of
// the clock.
const QDate kHoje(2026, 5, 20);
// This differs from the lookup's question only by the blanks before "!" and "?". The texts are
// compared exactly, so the two must not be merged.
const QString kPergunta = QString::fromUtf8("Cliente Com Situação Irregular! Deseja Continuar Mesmo Assim?");
const QString kPerguntaPesquisa =
    QString::fromUtf8("Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?");
// A notice and not a question: it goes to the callback that returns no answer.
const QString kBloqueado = QString::fromUtf8("Cliente com Situação Irregular!");
} // namespace

// There is no `init` here, so rows stay in the shared database from one test to the next. The
// tests keep apart by using new customers and different station numbers.
class TstRegrasOrcamento : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Usable only once `initTestCase` has run, since it dereferences `tdb`.
    db::Connection& c() { return tdb->conn(); }

    bool existe(const TTabelasOrcamento& t, TabelaOrcamento x) { return TabelaExisteZeosPG(t.nome(x), c()); }
    // A count that cannot be read gives -1, which matches none of the expected values.
    qint64 linhas(const TTabelasOrcamento& t, TabelaOrcamento x) {
        return c().exec(QStringLiteral("select count(*) from ") + t.sql(x)).integer(0, 0).value_or(-1);
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<test::TestDatabase>(); }

    // Only a whole number names a station's tables, and the names are quoted.
    void nomesDaEstacao_data() {
        QTest::addColumn<QString>("estacao");
        QTest::addColumn<QString>("nome"); // empty: refused
        QTest::newRow("número") << "3"
                                << "tmporcamentos2_3";
        // The number is trimmed first, so the blanks do not end up in the table's name.
        QTest::newRow("com brancos") << " 12 "
                                     << "tmporcamentos2_12";
        QTest::newRow("letras") << "1a"
                                << "";
        // The station becomes part of a table name, so text after a valid number is refused and
        // not cut off.
        QTest::newRow("injeção") << "1; drop table clientes"
                                 << "";
        QTest::newRow("negativo") << "-2"
                                  << "";
        // A missing station number is refused too. It does not lead to a name that ends in a bare
        // underscore.
        QTest::newRow("vazio") << ""
                               << "";
    }
    void nomesDaEstacao() {
        QFETCH(QString, estacao);
        QFETCH(QString, nome);
        // The refusal happens in the constructor, so there is nothing further to check for such a
        // row.
        if (nome.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(Failure, TTabelasOrcamento{estacao});
            return;
        }
        const TTabelasOrcamento t(estacao);
        QCOMPARE(t.nome(TabelaOrcamento::Orcamentos2), nome);
        QCOMPARE(t.sql(TabelaOrcamento::Orcamentos2), u'"' + nome + u'"');
    }

    // Created when missing with the columns the booking copies by name, emptied, dropped; the
    // tables of another station are never touched.
    void cicloDasTabelas() {
        // Every step from here on is done to station 7, and station 8 shows that it stayed there.
        const TTabelasOrcamento t(QStringLiteral("7")), outra(QStringLiteral("8"));
        CriaTabelasOrcamento(c(), t);
        CriaTabelasOrcamento(c(), outra);
        for (TabelaOrcamento x : kTabelasOrcamento)
            QVERIFY(existe(t, x));
        // The header is a copy of orcamentos1; the lines' columns are those of the stored lines.
        const auto colunas = [&](const QString& tabela) {
            // The names are joined in alphabetical order, so two tables compare equal when they
            // have the same column names, whatever their positions. The cast turns the catalogue's
            // own name type into plain text for string_agg.
            return c()
                .exec(QStringLiteral("select string_agg(column_name::text, ',' order by column_name) from "
                                     "information_schema.columns where table_name = :t"),
                      {{QStringLiteral("t"), tabela}})
                .text(0, 0)
                .split(u',');
        };
        QCOMPARE(colunas(t.nome(TabelaOrcamento::Orcamentos1)), colunas(QStringLiteral("orcamentos1")));
        // The check goes one way only: each work column must exist in the stored table, which may
        // have more. A name unknown to the stored table would break a copy by name, and the
        // failure message prints that name.
        for (const auto& [tmp, base] : {std::pair{TabelaOrcamento::Orcamentos2, "orcamentos2"},
                                        std::pair{TabelaOrcamento::Orcamentos3, "orcamentos3"}})
            for (const QString& k : colunas(t.nome(tmp)))
                QVERIFY2(colunas(QLatin1String(base)).contains(k), qPrintable(k));
        // Both stations get one line, so emptying or dropping the tables of one can be seen to
        // spare the other.
        for (const TTabelasOrcamento* e : {&t, &outra})
            c().exec(QStringLiteral("insert into ") + e->sql(TabelaOrcamento::Orcamentos2) +
                     QStringLiteral(" (qtd, codigo_produto) values (1.5, 10)"));
        // A second creation keeps what the tables hold.
        CriaTabelasOrcamento(c(), t);
        // Still the one line inserted above, neither lost nor doubled by the second creation.
        QCOMPARE(linhas(t, TabelaOrcamento::Orcamentos2), 1);
        EsvaziaTabelasOrcamento(c(), t);
        QCOMPARE(linhas(t, TabelaOrcamento::Orcamentos2), 0);
        QCOMPARE(linhas(outra, TabelaOrcamento::Orcamentos2), 1);
        DescartaTabelasOrcamento(c(), t);
        // Goes through the whole list, so a table added to `kTabelasOrcamento` but forgotten in
        // the drop would be caught here.
        for (TabelaOrcamento x : kTabelasOrcamento) {
            QVERIFY(!existe(t, x));
            QVERIFY(existe(outra, x));
        }
        // Dropping what is gone already is no failure.
        DescartaTabelasOrcamento(c(), t);
        // The tables of station 8 were kept for the comparison, so they are removed at the end to
        // leave nothing for later tests.
        DescartaTabelasOrcamento(c(), outra);
        QVERIFY(!existe(outra, TabelaOrcamento::Orcamentos1));
    }

    // A table that cannot be made stops the creation with the server's error.
    void falhaNaCriacao() {
        const TTabelasOrcamento t(QStringLiteral("9"));
        // In PostgreSQL a view and a table cannot share a name, so this view blocks the table of
        // station 9.
        c().exec(QStringLiteral("create view tmporcamentos2_9 as select 1 as x"));
        QVERIFY_THROWS_EXCEPTION(db::Error, CriaTabelasOrcamento(c(), t));
        c().exec(QStringLiteral("drop view tmporcamentos2_9"));
        // Tables made before the failure may remain, so they are dropped too. The view goes first
        // because DROP TABLE does not accept a view.
        DescartaTabelasOrcamento(c(), t);
    }

    // A company's trade name, its name when it has none; a person's name; any other kind keeps
    // the header's name.
    void nomeDoCliente_data() {
        QTest::addColumn<QString>("pessoa");
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<QString>("nome");
        // A trade name made only of blanks counts as none, so the company's name is used.
        QTest::newRow("jurídica sem fantasia") << "J"
                                               << "  "
                                               << "MERCEARIA SILVA LTDA";
        QTest::newRow("jurídica com fantasia") << "J"
                                               << "MERCADINHO DO ZE"
                                               << "MERCADINHO DO ZE";
        // A person's trade name is ignored even when it is filled in.
        QTest::newRow("física") << "F"
                                << "APELIDO"
                                << "MERCEARIA SILVA LTDA";
        // With an unknown kind neither stored name is used, and the result is the "ANTERIOR"
        // passed in by the caller.
        QTest::newRow("outra") << "X"
                               << "APELIDO"
                               << "ANTERIOR";
    }
    void nomeDoCliente() {
        QFETCH(QString, pessoa);
        QFETCH(QString, fantasia);
        QFETCH(QString, nome);
        const qint64 k =
            test::InsereCliente(c(), {{QStringLiteral("nome"), QStringLiteral("MERCEARIA SILVA LTDA")},
                                      {QStringLiteral("fantasia"), fantasia},
                                      {QStringLiteral("pessoa"), pessoa}});
        // The reading gives an optional, empty for a key that has no customer, as the last check
        // of this test shows.
        const auto cliente = LeClienteOrcamento(c(), k);
        QVERIFY(cliente);
        QCOMPARE(NomeClienteOrcamento(*cliente, QStringLiteral("ANTERIOR")), nome);
        QVERIFY(!LeClienteOrcamento(c(), 999999));
    }

    // The typed customer's checks by `bloquear_cliente`: the prompts shown in order (answers
    // "S" Yes, "N" No) and the outcome.
    void clienteDigitado_data() {
        QTest::addColumn<QString>("bloquear");
        QTest::addColumn<QString>("spc");
        QTest::addColumn<bool>("atraso");
        // One letter for each question expected, in order. It stays empty where no question may
        // appear.
        QTest::addColumn<QString>("respostas");
        QTest::addColumn<QStringList>("mostrados");
        QTest::addColumn<bool>("aceito");
        const QString P = kPergunta, B = kBloqueado;
        QTest::newRow("S spc, sim") << "S"
                                    << "S" << false << "S" << QStringList{P} << true;
        QTest::newRow("S spc, não") << "S"
                                    << "S" << false << "N" << QStringList{P} << false;
        // The Yes settles only the credit question. The overdue check still runs, and its notice
        // refuses the customer.
        QTest::newRow("S spc em atraso, sim e recusado") << "S"
                                                         << "S" << true << "S" << QStringList{P, B} << false;
        QTest::newRow("S em atraso") << "S"
                                     << "N" << true << "" << QStringList{B} << false;
        QTest::newRow("S regular") << "S"
                                   << "N" << false << "" << QStringList{} << true;
        // Under "N" the `spc` flag alone raises nothing: with no overdue debt the customer is
        // accepted without a prompt.
        QTest::newRow("N spc sem atraso") << "N"
                                          << "S" << false << "" << QStringList{} << true;
        // The same overdue debt that refuses under "S" is only a question under "N", so a Yes
        // accepts the customer.
        QTest::newRow("N em atraso, sim") << "N"
                                          << "N" << true << "S" << QStringList{P} << true;
        QTest::newRow("N em atraso, não") << "N"
                                          << "N" << true << "N" << QStringList{P} << false;
        QTest::newRow("B spc em atraso") << "B"
                                         << "S" << true << "" << QStringList{} << true;
        // Accepted without a prompt as under "B", but the overdue check is still expected to be
        // made once, as the count below shows.
        QTest::newRow("vazio em atraso") << ""
                                         << "S" << true << "" << QStringList{} << true;
    }
    void clienteDigitado() {
        QFETCH(QString, bloquear);
        QFETCH(QString, spc);
        QFETCH(bool, atraso);
        QFETCH(QString, respostas);
        QFETCH(QStringList, mostrados);
        QFETCH(bool, aceito);
        TClienteOrcamento k;
        // Fixed for all rows, so within this table the credit question depends on `spc` alone.
        k.credito = QStringLiteral("S");
        k.spc = spc;
        QStringList vistos;
        int consultas = 0, continuou = 0;
        // The decision sees its surroundings only through four callbacks: the overdue check, the
        // notice, the question and the step after a Yes. That lets the test count the calls and
        // script the answers.
        const TDecisaoCliente d = DecideClienteDigitado(
            bloquear, k,
            [&] {
                ++consultas;
                return atraso;
            },
            [&](const QString& m) { vistos << m; },
            [&](const QString& m) {
                vistos << m;
                // The question has just been added, so the first one makes the count 1 and reads
                // answer 0. This relies on the text being exactly `kPergunta`: any other wording
                // would leave the index one too low.
                return respostas.at(vistos.count(kPergunta) - 1) == u'S';
            },
            [&] { ++continuou; });
        QCOMPARE(vistos, mostrados);
        QCOMPARE(d == TDecisaoCliente::Aceito, aceito);
        // The overdue check is never made under "B", nor after a No to the credit question.
        QCOMPARE(consultas,
                 bloquear == u"B" || (bloquear == u"S" && spc == u"S" && respostas == u"N") ? 0 : 1);
        // The fourth callback runs only after a Yes to the credit question under "S". A Yes to the
        // overdue question under "N" does not call it.
        QCOMPARE(continuou, bloquear == u"S" && spc == u"S" && respostas == u"S" ? 1 : 0);
    }

    // The lookup asks only under "S", with its own wording, and makes no overdue check.
    void clientePesquisado() {
        QStringList vistos;
        // Builds a question callback with a fixed answer. The answer is captured by value because
        // the parameter is gone once the outer lambda returns, while `vistos` outlives both and
        // collects the texts of all the calls.
        auto pergunta = [&](bool resposta) {
            return [&vistos, resposta](const QString& m) {
                vistos << m;
                return resposta;
            };
        };
        QVERIFY(!AceitaClientePesquisado(QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"),
                                         pergunta(false)));
        QVERIFY(AceitaClientePesquisado(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"),
                                        pergunta(true)));
        // The callback would answer No, so being accepted shows that under "N" it was never asked.
        QVERIFY(AceitaClientePesquisado(QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("S"),
                                        pergunta(false)));
        // The setting is "S", but these two flags give no reason to ask, so the prepared No is not
        // used.
        QVERIFY(AceitaClientePesquisado(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("N"),
                                        pergunta(false)));
        // Four calls but only two questions, which come from the first two.
        QCOMPARE(vistos, (QStringList{kPerguntaPesquisa, kPerguntaPesquisa}));
    }

    // With 5 grace days an installment due 5 days ago is not overdue, one due 6 days ago is; a
    // received one never is; the station's days are read by its number.
    void diasCarencia_data() {
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<QString>("recebido");
        QTest::addColumn<bool>("atraso");
        // Due on 15 May, and 5 grace days reach 20 May, which is today, so it is not overdue yet.
        QTest::newRow("5 dias") << 5 << "N" << false;
        // Due on 14 May, so the grace ended on 19 May, one day before today.
        QTest::newRow("6 dias") << 6 << "N" << true;
        QTest::newRow("6 dias, recebida") << 6 << "S" << false;
    }
    void diasCarencia() {
        QFETCH(int, diasAtras);
        QFETCH(QString, recebido);
        QFETCH(bool, atraso);
        // The body runs once per data row and nothing clears this table in between, so the rows of
        // the previous run are removed before they are inserted again.
        c().exec(QStringLiteral("delete from parametros_orcamento where estacao in (4, 5)"));
        c().exec(QStringLiteral(
            "insert into parametros_orcamento (estacao, dias_carencia) values (4, 5), (5, 0)"));
        QCOMPARE(DiasCarencia(c(), 4), 5);
        QCOMPARE(DiasCarencia(c(), 5), 0);
        // Station 77 is given no parameters here, and a station without them has 0 grace days.
        QCOMPARE(DiasCarencia(c(), 77), 0);
        // A new customer each time keeps the installments of earlier rows out of the result.
        const qint64 k = test::InsereCliente(c(), {{QStringLiteral("nome"), QStringLiteral("DEVEDOR")}});
        if (recebido == u"N")
            test::InsereParcelaAberta(c(), k, kHoje.addDays(-diasAtras), QStringLiteral("10"));
        else
            test::InsereRecebimento(c(), k, kHoje.addDays(-diasAtras), kHoje, QStringLiteral("10"));
        // Uses the days read for station 4, so the stored parameter and the overdue check are
        // tested together.
        QCOMPARE(ClienteEmAtraso(c(), k, DiasCarencia(c(), 4), kHoje), atraso);
        // Without grace days any installment due before today is overdue.
        QCOMPARE(ClienteEmAtraso(c(), k, 0, kHoje), recebido == u"N");
    }

    // Thresholds 0, 100, 500 and 1000: the first not exceeded gives the face; above all, none.
    // Only what fell due before today counts.
    void faceDebito_data() {
        QTest::addColumn<QString>("vencido");
        QTest::addColumn<int>("face"); // -1 none
        // Nothing overdue gives 0, which does not exceed the first threshold of 0, so the face is
        // 0.
        QTest::newRow("sem débito") << "" << 0;
        // 50 exceeds 0 but not 100, so the second threshold decides and the face is 1.
        QTest::newRow("50") << "50" << 1;
        QTest::newRow("250") << "250" << 2;
        // The thresholds are inclusive: exactly 1000 does not exceed 1000 and still gets face 3.
        QTest::newRow("1000") << "1000" << 3;
        // 1500 exceeds all four thresholds, so there is no face.
        QTest::newRow("1500") << "1500" << -1;
    }
    void faceDebito() {
        QFETCH(QString, vencido);
        QFETCH(int, face);
        const qint64 k = test::InsereCliente(c(), {{QStringLiteral("nome"), QStringLiteral("DEVEDOR")}});
        if (!vencido.isEmpty())
            test::InsereParcelaAberta(c(), k, kHoje.addDays(-1), vencido);
        // This 5000 falls due today. If it were counted, the sum would pass the last threshold and
        // every row would end without a face.
        test::InsereParcelaAberta(c(), k, kHoje, QStringLiteral("5000"));
        TLimitesDebito l;
        // The first argument holds the digits and the second the number of decimals, so
        // Decimal(10000, 2) is 100.00. The thresholds must rise, because the first one not
        // exceeded is taken.
        l.ate = {Decimal(0, 2), Decimal(10000, 2), Decimal(50000, 2), Decimal(100000, 2)};
        const auto f = FaceDebitoCliente(c(), k, kHoje, l);
        // No face becomes -1, which cannot be confused with the valid face 0.
        QCOMPARE(f.value_or(-1), face);
        // Without a customer the result is empty, not the face 0 of a customer who owes nothing.
        QVERIFY(!FaceDebitoCliente(c(), std::nullopt, kHoje, l));
    }
};

// A core application is enough because prompts are passed in as callbacks and no window is opened.
QTEST_GUILESS_MAIN(TstRegrasOrcamento)
#include "tst_regrasorcamento.moc"
