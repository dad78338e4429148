// The monthly transfers of fixed expenses and fixed revenues over the real database: due dates at
// month ends, the skip of what is transferred, the supplier and category columns, hidden, inactive
// and not yet started items, two stations at once, a failure midway, the revaluation by the
// minimum wage, and the transfer's report as its PDF reads.

#include "payables/RelatorioReceitasFixas.h"
#include "payables/TransferenciasFixas.h"
#include "platform/report/Render.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaLancada.h"

#include <QTemporaryDir>
#include <QTest>

#include <latch>
#include <thread>

using namespace tulvar;
using namespace tulvar::payables;

// Runs the monthly transfers against a fresh database for each test row and reads the resulting
// payables and receivables back with plain SQL, so the expectations are about stored rows rather
// than return values alone. Tests insert fixed items through the test helpers, call a transfer
// with an explicit date, then compare text rows. That explicit date makes results independent of
// the day the tests run. The trigger helper makes the database fail or slow down in the middle of
// a run, which the rollback and two-station tests depend on. Two tests need no rows: the due date
// and start month rules are checked as plain functions.
class TstTransferenciasFixas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into `tdb`, which owns the connection, so it is usable only between init() and
    // cleanup(). Worker threads must not share it; they open their own connection.
    db::Connection* c = nullptr;

    // Gives one string per row with the columns joined by '|'. A column without a value reads as
    // empty text, so a payable without supplier shows as "|||" between its id and its due date.
    QStringList linhas(const QString& sql) { return test::LinhasConsulta(*c, sql); }
    // A trigger on `tabela` before each insert: `corpo` in PL/pgSQL.
    void gatilho(const QString& tabela, const QString& corpo) {
        // `corpo` has to end with its own semicolon, since " return new;" is appended directly,
        // and it must not contain "$$", which would close the function body early. Returning `new`
        // from a before-insert trigger is what lets the row go in. The function name is fixed and
        // created without "or replace", so a test can call this once per database.
        c->execBatch(S("create function gatilho_teste() returns trigger language plpgsql as $$ begin ") +
                     corpo + S(" return new; end $$; create trigger gatilho_teste before insert on ") +
                     tabela + S(" for each row execute function gatilho_teste();"));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so counts such
    // as "6 rows in the table" start from an empty slate and a trigger left by one row cannot
    // reach the next.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() { tdb.reset(); }

    // The day column is the configured due day, which may not exist in the month; the expected
    // date is then the month's last day.
    void vencimentos_data() {
        QTest::addColumn<int>("dia");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QDate>("vencimento");
        QTest::newRow("31 em fevereiro") << 31 << QDate(2026, 2, 3) << QDate(2026, 2, 28);
        // 2028 is a leap year, so day 31 falls back to the 29th where the row above gives the
        // 28th.
        QTest::newRow("31 em fevereiro bissexto") << 31 << QDate(2028, 2, 29) << QDate(2028, 2, 29);
        QTest::newRow("31 em abril") << 31 << QDate(2026, 4, 15) << QDate(2026, 4, 30);
        QTest::newRow("30 em mes de 30") << 30 << QDate(2026, 6, 1) << QDate(2026, 6, 30);
        QTest::newRow("31 em dezembro") << 31 << QDate(2026, 12, 31) << QDate(2026, 12, 31);
        QTest::newRow("dia 1") << 1 << QDate(2026, 5, 20) << QDate(2026, 5, 1);
        // A day beyond any month's length is cut down in the same way: 45 in May gives the 31st
        // and does not run over into June.
        QTest::newRow("dia alem de 31") << 45 << QDate(2026, 5, 20) << QDate(2026, 5, 31);
    }
    void vencimentos() {
        QFETCH(int, dia);
        QFETCH(QDate, hoje);
        QFETCH(QDate, vencimento);
        // Only the month and year of `hoje` are passed on. A due date already past is therefore
        // kept: day 1 seen on 20 May still gives 1 May.
        QCOMPARE(VencimentoDoMes(dia, hoje.month(), hoje.year()), vencimento);
    }

    // The supplier and the category go into the payable only when the expense has them; inactive
    // and hidden ones stay out; a second run inserts nothing; a due day changed afterwards makes a
    // second installment of the month.
    void despesas() {
        test::InsereFornecedor(*c, 7, S("IMOBILIARIA"));
        test::InsereDespesa(*c, 3, S("ALUGUEL"));
        // Three transferable expenses cover the combinations: supplier and category, category
        // only, supplier only. Their ids are kept because the rows are matched by id further down.
        const qint64 ambos = test::InsereDespesaFixa(*c, "1500.00", 31,
                                                     {{S("codigo_fornecedor"), 7},
                                                      {S("nome_fornecedor"), S("IMOBILIARIA")},
                                                      {S("codigo_despesa"), 3},
                                                      {S("nome_despesa"), S("ALUGUEL")}});
        const qint64 semFornecedor = test::InsereDespesaFixa(
            *c, "89.90", 5, {{S("codigo_despesa"), 3}, {S("nome_despesa"), S("ALUGUEL")}});
        const qint64 semDespesa = test::InsereDespesaFixa(
            *c, "40.00", 10, {{S("codigo_fornecedor"), 7}, {S("nome_fornecedor"), S("IMOBILIARIA")}});
        // These two differ from the transferable ones by a single flag each, and their odd values
        // 1.00 and 2.00 would stand out in the payables if either slipped through.
        test::InsereDespesaFixa(*c, "1.00", 10, {{S("ativo"), S("N")}});
        test::InsereDespesaFixa(*c, "2.00", 10, {{S("ocultar"), S("S")}});

        const QDate hoje(2026, 2, 3);
        const TransferenciaFixas t = TransfereDespesasFixas(*c, hoje);
        QCOMPARE(t.quantidade(), 3);
        const QString consulta =
            S("select id_despesafixa, codigo_fornecedor, nome_fornecedor, vencimento, valor, codigo_despesa, "
              "nome_despesa, pago, emissao, documento, historico from pagar order by id_despesafixa");
        const QString a = QString::number(ambos), b = QString::number(semFornecedor),
                      d = QString::number(semDespesa);
        // With `hoje` at 3 February, days 31, 5 and 10 become the 28th, 5th and 10th. The rows
        // come in id order, which is the order of insertion. The two empty fields at the end are
        // document and history, which the transfer leaves without text for expenses.
        QCOMPARE(linhas(consulta),
                 (QStringList{a + S("|7|IMOBILIARIA|2026-02-28|1500.00|3|ALUGUEL|N|2026-02-03||"),
                              b + S("|||2026-02-05|89.90|3|ALUGUEL|N|2026-02-03||"),
                              d + S("|7|IMOBILIARIA|2026-02-10|40.00|||N|2026-02-03||")}));
        QCOMPARE(linhas(S("select lancamento from pagar order by lancamento")).size(), 3);
        // Each number returned by the transfer must lead to exactly one payable; the count of
        // three alone would not show that the returned numbers are the stored ones.
        for (qint64 l : t.lancamentos)
            QCOMPARE(
                linhas(S("select id_despesafixa from pagar where lancamento = ") + QString::number(l)).size(),
                1);

        // A later day of the same month yields the same three due dates, so the skip depends on
        // the item and its due date, not on the day the transfer is run.
        QCOMPARE(TransfereDespesasFixas(*c, QDate(2026, 2, 27)).quantidade(), 0);
        QCOMPARE(linhas(S("select count(*) from pagar")), QStringList{S("3")});

        // Moving day 5 to day 20 leaves no payable for this expense on 20 February, so one is
        // inserted while the other two are skipped. The installment of the 5th is left in place,
        // as the next query shows.
        c->exec(S("update despesasfixas set dia_vencimento = 20 where id = :i"), {{S("i"), semFornecedor}});
        QCOMPARE(TransfereDespesasFixas(*c, hoje).quantidade(), 1);
        QCOMPARE(linhas(S("select vencimento from pagar where id_despesafixa = ") + b + S(" order by 1")),
                 (QStringList{S("2026-02-05"), S("2026-02-20")}));
        // The next month is a month of its own.
        QCOMPARE(TransfereDespesasFixas(*c, QDate(2026, 3, 1)).quantidade(), 3);
        // The transfer must close the transaction it opens; one left open would hold its locks and
        // keep the rows from other stations.
        QVERIFY(!c->inTransaction());
    }

    // Payments held back until their start month; inactive contracts stay out; the receivable
    // carries the contract's customer, value and id and the history with its due date.
    void receitas() {
        const qint64 cli = test::InsereCliente(*c, S("ESCOLA ABC"));
        const qint64 fim = test::InsereReceitaFixa(*c, cli, S("ESCOLA ABC"), "350.00", 31);
        // The start date, 28 April, is later than `hoje` and also later than the due date of 5
        // April, yet the contract is transferred: only year and month of the start count.
        const qint64 esteMes = test::InsereReceitaFixa(*c, cli, S("ESCOLA ABC"), "10.00", 5,
                                                       {{S("data_inicio_pagamento"), QDate(2026, 4, 28)}});
        // The first day of the following month is the nearest start that is held back. This
        // contract is the one that joins in the May run at the end.
        test::InsereReceitaFixa(*c, cli, S("ESCOLA ABC"), "11.00", 5,
                                {{S("data_inicio_pagamento"), QDate(2026, 5, 1)}});
        // January 2027 has a lower month number than April 2026, so comparing months without the
        // year would wrongly let it through. The December 2025 contract below is the opposite
        // case: higher month number, earlier year, not held back.
        test::InsereReceitaFixa(*c, cli, S("ESCOLA ABC"), "12.00", 5,
                                {{S("data_inicio_pagamento"), QDate(2027, 1, 1)}});
        const qint64 anoPassado = test::InsereReceitaFixa(*c, cli, S("ESCOLA ABC"), "13.00", 5,
                                                          {{S("data_inicio_pagamento"), QDate(2025, 12, 1)}});
        test::InsereReceitaFixa(*c, cli, S("ESCOLA ABC"), "14.00", 5, {{S("ativo"), S("N")}});

        const QDate hoje(2026, 4, 15);
        const TransferenciaFixas t = TransfereReceitasFixas(*c, hoje);
        QCOMPARE(t.quantidade(), 3);
        const QString ccli = QString::number(cli);
        // The history text is compared letter for letter, and writes the due date as
        // day/month/year while the due date column itself reads in ISO form. Day 31 becomes 30
        // April in both places.
        QCOMPARE(
            linhas(S("select id_receitafixa, codigo_cliente, nome_cliente, vencimento, valor, abc, emissao, "
                     "recebido, historico, documento, valor_recebido from receber order by id_receitafixa")),
            (QStringList{QString::number(fim) + u'|' + ccli +
                             S("|ESCOLA ABC|2026-04-30|350.00|A|2026-04-15|N|RECEITA FIXA - MESALIDADE - "
                               "VENCIMENTO: 30/04/2026||"),
                         QString::number(esteMes) + u'|' + ccli +
                             S("|ESCOLA ABC|2026-04-05|10.00|A|2026-04-15|N|RECEITA FIXA - MESALIDADE - "
                               "VENCIMENTO: 05/04/2026||"),
                         QString::number(anoPassado) + u'|' + ccli +
                             S("|ESCOLA ABC|2026-04-05|13.00|A|2026-04-15|N|RECEITA FIXA - MESALIDADE - "
                               "VENCIMENTO: 05/04/2026||")}));
        // value() yields 0 for a missing entry instead of reading past the end of the list. A
        // count of 3 also proves that the three numbers differ, because a repeated number in the
        // "in" list would match one row only.
        QCOMPARE(linhas(S("select count(*) from receber where lancamento in (") +
                        QString::number(t.lancamentos.value(0)) + u',' +
                        QString::number(t.lancamentos.value(1)) + u',' +
                        QString::number(t.lancamentos.value(2)) + u')'),
                 QStringList{S("3")});
        QCOMPARE(TransfereReceitasFixas(*c, hoje).quantidade(), 0);
        // In May the contract starting in May joins.
        QCOMPARE(TransfereReceitasFixas(*c, QDate(2026, 5, 2)).quantidade(), 4);
    }

    void inicioPagamento_data() {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<bool>("retida");
        // An invalid QDate stands for "no start date" in this table, since the column holds plain
        // dates; the test turns it into an empty optional before the call.
        QTest::newRow("sem inicio") << QDate() << false;
        QTest::newRow("este mes") << QDate(2026, 4, 30) << false;
        QTest::newRow("mes passado") << QDate(2026, 3, 31) << false;
        QTest::newRow("proximo mes") << QDate(2026, 5, 1) << true;
        QTest::newRow("ano seguinte, mes anterior") << QDate(2027, 1, 1) << true;
        QTest::newRow("ano anterior, mes posterior") << QDate(2025, 12, 1) << false;
    }
    void inicioPagamento() {
        QFETCH(QDate, inicio);
        QFETCH(bool, retida);
        const std::optional<QDate> i = inicio.isValid() ? std::optional<QDate>(inicio) : std::nullopt;
        // The reference month is fixed at April 2026, and the row names ("este mes", "proximo
        // mes") are relative to it.
        QCOMPARE(PagamentoNaoIniciado(i, 4, 2026), retida);
    }

    // A due day that makes no date, or a failure of the database after the first insert: nothing
    // of the run stays, and the failure reaches the caller.
    void falhaNadaInsere_data() {
        QTest::addColumn<bool>("receita");
        QTest::addColumn<bool>("diaZero");
        QTest::newRow("despesa, falha do banco") << false << false;
        QTest::newRow("despesa, dia zero") << false << true;
        QTest::newRow("receita, falha do banco") << true << false;
        QTest::newRow("receita, dia zero") << true << true;
    }
    // Runs both transfers through both kinds of failure. The day-zero rows need no trigger,
    // because the due date itself cannot be formed: days too large are cut down to the month's
    // end, but zero is not raised to 1.
    void falhaNadaInsere() {
        QFETCH(bool, receita);
        QFETCH(bool, diaZero);
        const qint64 cli = test::InsereCliente(*c, S("CLIENTE"));
        // The third item carries the difference: day 0 in the date case, a normal day 7 in the
        // database case. The two valid items give the run something to insert that must then be
        // undone.
        for (int dia : {5, 6, diaZero ? 0 : 7}) {
            if (receita)
                test::InsereReceitaFixa(*c, cli, S("CLIENTE"), "10.00", dia);
            else
                test::InsereDespesaFixa(*c, "10.00", dia);
        }
        const QString tabela = receita ? S("receber") : S("pagar");
        // The trigger counts the rows already in the table before each insert. The first insert
        // sees 0 and passes, the second sees 1 and raises, so the failure comes with one row
        // already written in the open transaction.
        if (!diaZero)
            gatilho(tabela, S("if (select count(*) from ") + tabela +
                                S(") >= 1 then raise exception 'falha injetada'; "
                                  "end if;"));
        bool falhou = false;
        try {
            if (receita)
                TransfereReceitasFixas(*c, QDate(2026, 4, 1));
            else
                TransfereDespesasFixas(*c, QDate(2026, 4, 1));
        } catch (const Failure&) {
            // Only Failure is accepted as the way the error reaches the caller; an exception of
            // another type would leave the test function and not count as a pass.
            falhou = true;
        }
        QVERIFY(falhou);
        // Checked before the count below, which uses the same connection: PostgreSQL refuses
        // further queries in a transaction that has failed until it is rolled back.
        QVERIFY(!c->inTransaction());
        QCOMPARE(linhas(S("select count(*) from ") + tabela), QStringList{S("0")});
    }

    // Two stations pressing the transfer at the same moment: each installment exists once. Every
    // insert sleeps a little, so that without the lock both runs would read "none yet" together.
    void duasEstacoesAoMesmoTempo_data() {
        QTest::addColumn<bool>("receita");
        QTest::newRow("despesas") << false;
        QTest::newRow("receitas") << true;
    }
    void duasEstacoesAoMesmoTempo() {
        QFETCH(bool, receita);
        const qint64 cli = test::InsereCliente(*c, S("CLIENTE"));
        // Days 5, 10, 15, 20, 25 and 30, the last becoming 28 February, give six items with six
        // different due dates.
        for (int dia = 1; dia <= 6; ++dia) {
            if (receita)
                test::InsereReceitaFixa(*c, cli, S("CLIENTE"), "10.00", dia * 5);
            else
                test::InsereDespesaFixa(*c, "10.00", dia * 5);
        }
        const QString tabela = receita ? S("receber") : S("pagar");
        // Six inserts at 0.05 s each keep the first run's transaction open for at least 0.3 s,
        // long enough for the other station to start reading meanwhile.
        gatilho(tabela, S("perform pg_sleep(0.05);"));
        // Both threads open their connection first and only then meet here, so a slow connect does
        // not separate the two starts. The count must equal the number of threads.
        std::latch largada(2);
        // Each thread writes only its own slot, so no mutex is needed, and the slots are read
        // after the joins. A station that fails leaves its -1 behind.
        int quantidades[2] = {-1, -1};
        QString erros[2];
        auto estacao = [&](int i) {
            try {
                const auto conexao = tdb->connect();
                largada.arrive_and_wait();
                quantidades[i] = receita ? TransfereReceitasFixas(*conexao, QDate(2026, 2, 10)).quantidade()
                                         : TransfereDespesasFixas(*conexao, QDate(2026, 2, 10)).quantidade();
            } catch (const std::exception& e) {
                // An exception leaving a std::thread function would end the whole process through
                // std::terminate, so the text is stored and compared in the main thread.
                erros[i] = QString::fromUtf8(e.what());
            }
        };
        std::thread a(estacao, 0), b(estacao, 1);
        a.join();
        b.join();
        QCOMPARE(erros[0] + erros[1], QString());
        QCOMPARE(quantidades[0] + quantidades[1], 6);
        // The sum alone would also accept a split such as 2 and 4. A minimum of 0 with a sum of 6
        // means one station transferred the whole month and the other, running after it, found
        // nothing left.
        QCOMPARE(qMin(quantidades[0], quantidades[1]), 0);
        const QString id = receita ? S("id_receitafixa") : S("id_despesafixa");
        // Equal counts of rows and of distinct item and due date pairs rule out a duplicate in the
        // table itself, whatever the two runs reported.
        QCOMPARE(linhas(S("select count(*), count(distinct (") + id + S(", vencimento)) from ") + tabela),
                 QStringList{S("6|6")});
    }

    // Typing the index computes the value from the station's wage; opening on a station with
    // another wage revalues the active indexed contracts, and only those.
    void revalorizacao() {
        QCOMPARE(ValorPorIndice(Decimal::fromString(S("1.5")), Decimal::fromString(S("1000.00"))).toString(),
                 S("1500.00"));
        // 0.333 x 1412.00 is 470.196, rounded to 470.20. The next case lands exactly on a half:
        // 0.0005 x 1010.00 is 0.505 and must become 0.51, so halves go up, not to the even cent
        // 0.50.
        QCOMPARE(
            ValorPorIndice(Decimal::fromString(S("0.333")), Decimal::fromString(S("1412.00"))).toString(),
            S("470.20"));
        QCOMPARE(
            ValorPorIndice(Decimal::fromString(S("0.0005")), Decimal::fromString(S("1010.00"))).toString(),
            S("0.51"));

        // An unset wage, a wage of zero and a station with no parameters defined here (99) must
        // each read as "no wage", so that a caller does not revalue contracts with a zero or
        // missing wage.
        test::DefineParametrosEstacao(*c, S("parametros_caixa"), 1, {{S("salario_minimo"), QVariant()}});
        QVERIFY(!SalarioMinimoEstacao(*c, 1));
        test::DefineParametrosEstacao(*c, S("parametros_caixa"), 1, {{S("salario_minimo"), V("0")}});
        QVERIFY(!SalarioMinimoEstacao(*c, 1));
        QVERIFY(!SalarioMinimoEstacao(*c, 99));
        test::DefineParametrosEstacao(*c, S("parametros_caixa"), 1, {{S("salario_minimo"), V("1100.00")}});
        QCOMPARE(SalarioMinimoEstacao(*c, 1).value_or(Decimal()).toString(), S("1100.00"));

        const qint64 cli = test::InsereCliente(*c, S("CLIENTE"));
        // The wage stored in the contract, 1000.00, is the one its current value was computed
        // from: 1.5 x 1000.00 = 1500.00. It differs from the station's 1100.00, which is what
        // calls for a revaluation.
        const QVariantMap indexado = {
            {S("uti_indice"), S("S")}, {S("indice"), V("1.5")}, {S("salario_minimo"), V("1000.00")}};
        const qint64 a = test::InsereReceitaFixa(*c, cli, S("CLIENTE"), "1500.00", 10, indexado);
        // Has an index and an old wage but not the `uti_indice` flag, so the index must be ignored
        // and 700.00 kept.
        const qint64 fixo =
            test::InsereReceitaFixa(*c, cli, S("CLIENTE"), "700.00", 10,
                                    {{S("indice"), V("2")}, {S("salario_minimo"), V("1000.00")}});
        QVariantMap inativo = indexado;
        inativo.insert(S("ativo"), S("N"));
        const qint64 parado = test::InsereReceitaFixa(*c, cli, S("CLIENTE"), "1500.00", 10, inativo);
        // Flagged as indexed but without an index value: there is nothing to multiply, so both its
        // value and its stored wage must stay.
        QVariantMap semIndice = indexado;
        semIndice.insert(S("indice"), QVariant());
        const qint64 vazio = test::InsereReceitaFixa(*c, cli, S("CLIENTE"), "900.00", 10, semIndice);

        // The optional can be dereferenced because station 1 was given 1100.00 above. Of the four
        // contracts only the first qualifies.
        QCOMPARE(RevalorizaReceitasFixas(*c, *SalarioMinimoEstacao(*c, 1)), 1);
        const auto valores = [&] {
            return linhas(S("select id, valor, salario_minimo from receitasfixas order by id"));
        };
        const auto l = [](qint64 id, const char* resto) -> QString {
            return QString::number(id) + u'|' + S(resto);
        };
        // The revalued contract becomes 1.5 x 1100.00 = 1650.00 and takes over the new wage as
        // well; that stored wage is why a second run with 1100.00 finds nothing to change. The
        // three others keep both columns.
        QCOMPARE(valores(), (QStringList{l(a, "1650.00|1100.00"), l(fixo, "700.00|1000.00"),
                                         l(parado, "1500.00|1000.00"), l(vazio, "900.00|1000.00")}));
        // The same wage again changes nothing; another station's wage brings it back.
        QCOMPARE(RevalorizaReceitasFixas(*c, Decimal::fromString(S("1100.00"))), 0);
        QCOMPARE(RevalorizaReceitasFixas(*c, Decimal::fromString(S("1000.00"))), 1);
        QCOMPARE(valores().value(0), l(a, "1500.00|1000.00"));
    }

    // The report of a transfer: the company's heading, one block per new receivable, the page
    // numbers; an empty run prints the heading alone.
    void relatorio() {
        // Defined for station 1, the same station number handed to the report below, which is
        // where the heading's company data comes from.
        test::DefineParametrosEstacao(*c, S("parametros_nota"), 1,
                                      {{S("emitente_nomefantasia"), S("MERCADINHO SOL")},
                                       {S("emitente_logradouro"), S("RUA DAS FLORES")},
                                       {S("emitente_numero"), S("120")},
                                       {S("emitente_cidade"), S("CAMPINAS")},
                                       {S("emitente_uf"), S("SP")},
                                       {S("emitente_cep"), S("13010-000")},
                                       {S("emitente_telefone"), S("(19) 3232-1000")},
                                       {S("emitente_cnpj"), S("12.345.678/0001-95")},
                                       {S("emitente_ie"), S("244.555.666.777")}});
        const qint64 cli = test::InsereCliente(*c, S("ESCOLA ABC LTDA"),
                                               {{S("endereco"), S("AV BRASIL")},
                                                {S("numero"), S("45")},
                                                {S("bairro"), S("CENTRO")},
                                                {S("nome_cidade"), S("CAMPINAS")},
                                                {S("nome_estado"), S("SP")},
                                                {S("cnpj"), S("11.222.333/0001-81")},
                                                {S("ie"), S("ISENTO")}});
        // Unlike the customer above, this one has only a city, so the golden text also covers a
        // block with most of the address absent. It owns two contracts and therefore gets two
        // blocks.
        const qint64 outro = test::InsereCliente(*c, S("JOSE DA SILVA"), {{S("nome_cidade"), S("VALINHOS")}});
        test::InsereReceitaFixa(*c, cli, S("ESCOLA ABC LTDA"), "1234.50", 31,
                                {{S("descricao"), S("MENSALIDADE")}});
        test::InsereReceitaFixa(*c, outro, S("JOSE DA SILVA"), "80.00", 10,
                                {{S("descricao"), S("MANUTENCAO")}});
        test::InsereReceitaFixa(*c, outro, S("JOSE DA SILVA"), "99.00", 12, {{S("descricao"), S("SUPORTE")}});
        // A receivable of an earlier run is not in this run's report.
        TransfereReceitasFixas(*c, QDate(2026, 3, 10));
        // The March run has already left three receivables for the same contracts. The report is
        // given only April's numbers, so a report that read the whole table would differ from the
        // golden text.
        const TransferenciaFixas t = TransfereReceitasFixas(*c, QDate(2026, 4, 10));
        QCOMPARE(t.quantidade(), 3);

        QTemporaryDir dir;
        // Writes the report to a real PDF and reads its text back page by page, so the comparison
        // covers what is printed. Files go to the temporary directory, which is deleted when the
        // test ends.
        const auto pdf = [&](const QList<qint64>& lancamentos, const QString& nome) {
            report::Report r = RelatorioReceitasFixas(*c, lancamentos, 1, nullptr);
            const QString caminho = dir.filePath(nome);
            report::writePdf(r, caminho);
            QStringList paginas = test::pdfLayoutPages(caminho);
            // The receivable numbers are the database's: the golden file reads them as N1, N2, N3.
            for (int i = 0; i < lancamentos.size(); ++i)
                paginas.replaceInStrings(S("NUMERO: ") + QString::number(lancamentos[i]),
                                         S("NUMERO: N%1").arg(i + 1));
            return paginas;
        };
        const QStringList paginas = pdf(t.lancamentos, S("receitas.pdf"));
        // Three receivables take two pages, so the golden text also covers a page break and the
        // numbering across pages.
        QCOMPARE(paginas.size(), 2);
        TULVAR_COMPARE_GOLDEN(paginas.join(S("\f")).toUtf8(), S("relatorio_receitas_fixas.txt"));
        // An empty list must still give one page instead of failing or producing a PDF without
        // pages.
        const QStringList vazio = pdf({}, S("vazio.pdf"));
        QCOMPARE(vazio.size(), 1);
        TULVAR_COMPARE_GOLDEN(vazio.join(S("\f")).toUtf8(), S("relatorio_receitas_fixas_vazio.txt"));
    }
};

// Supplies main() for the test program. The .moc include after it is needed because the Q_OBJECT
// class is declared in a .cpp file, so its generated code has to be compiled in here.
QTEST_MAIN(TstTransferenciasFixas)
#include "tst_transferenciasfixas.moc"
