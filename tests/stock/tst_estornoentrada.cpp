// Reversing a posted purchase entry without its window, against a database of the test's own:
// the refusal of a paid installment, the money and stock it takes back for a credit and a cash
// entry, the reverse average cost, the colour/size and lot rows, and what is left when it fails.

#include "platform/core/Clock.h"
#include "stock/EstornoEntrada.h"
#include "stock/LancamentoEntrada.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresEntrada.h"
#include "tests/support/GradeLoteTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

// Works through cases that begin by building a purchase entry in tables init() has just refilled.
// Most then post it with lanca(), reverse it with estorna() and compare rows read back as text;
// custoMedioEstorno() touches no table. Where a reversal must be refused or must fail, retrato()
// is taken before and after, and the two have to be equal. The reversal needs the rows the posting
// wrote, so a case changes parameters or stock before lanca() and tampers with posted rows after
// it. Dates come from one day, hoje, shared by the builders and the fixed clock.
const QString kCarimbo = S(" maria Caixa: 1 Turno: 1");

// Every table the posting or the reversal writes.
const QStringList kTabelas{S("pagar"),    S("pagamentos1"),       S("pagamentos2"),   S("pagamentos3"),
                           S("contas"),   S("lancamentos_banco"), S("caimov1"),       S("caimov2"),
                           S("produtos"), S("produtos_estoque"),  S("produto_grade"), S("produto_lote")};

} // namespace

// One database serves the whole class; init() puts the tables back to a known start, so the test
// functions do not depend on the order they run in.
class TstEstornoEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    // The database server's date, set once in initTestCase(). Due dates, bank rows and the till
    // are built from it, so nothing depends on the day the tests run.
    QDate hoje;

    // The same person, till and stamp are used to post and to reverse. The stamp reaches the stock
    // log as it stands, leading space included, as the stock log example shows.
    TQuemLanca quem() const { return {1, {5, S("MARIA")}, kCarimbo}; }
    // Posts the entry (every question answered Yes); it must post.
    void lanca(qint64 numero) {
        // The last argument answers the questions the posting may ask; answering yes keeps a
        // confirmation from stopping a case. The result's message goes into the failure text, so a
        // refused posting shows its reason.
        const TResultadoLancamento r = LancaEntrada(c(), numero, quem(), [](const QString&) { return true; });
        QVERIFY2(r.lancado, qPrintable(r.mensagem));
    }
    // Returns the result unchecked, because some cases expect a refusal. An unexpected error comes
    // out as a Failure exception instead, which falhaNoMeio() catches.
    TResultadoLancamento estorna(qint64 numero) { return EstornaEntrada(c(), numero, quem()); }
    // A numero of 0 means the query has no parameter; any other value is bound to :n, so the SQL
    // must then contain it. Rows come back as one string each, columns joined by "|".
    QStringList linhas(const QString& sql, qint64 numero = 0) {
        return LinhasConsulta(c(), sql, numero ? db::Params{{S("n"), numero}} : db::Params{});
    }
    // The picture used to prove that nothing changed. The entry and its installments are read only
    // for the columns the posting marks, in a fixed order so that two pictures can be compared
    // line by line.
    QStringList retrato() {
        return RetratoTabelas(c(), kTabelas) +
               linhas(S("select numero, lancado, pagar from entrad1 order by numero")) +
               linhas(S("select pk, pagar from entrad3 order by pk"));
    }
    // Takes the raw text of a SQL set clause and changes the row of station 1, which init()
    // inserts. Call it after init() and before lanca(), so that posting and reversal both see the
    // setting.
    void parametros(const char* colunas) {
        c().exec(S("update parametros_produtos set ") + S(colunas) + S(" where estacao = 1"));
    }
    // A cash entry of `total`, paid in cash, with `qtd` of product 1 at `custo_un`.
    qint64 vista(const char* total, const char* qtd = "2", const char* custo_un = "7") {
        // The total is not worked out from the item: vista("14") agrees with its default 2 × 7,
        // while vista("100") keeps the same item and only needs the larger amount of money.
        const qint64 n = InsereEntrada(
            c(), {{S("total"), V(total)}, {S("sub_total"), V(total)}, {S("dinheiro"), V(total)}});
        InsereItemEntrada(c(), n, 1, {{S("qtd"), V(qtd)}, {S("custo_un"), V(custo_un)}});
        return n;
    }
    // A credit entry of 100,00 in two installments of 50,00, with 2 of product 1.
    qint64 prazo() {
        // Type P makes it a credit entry. Its two installments fall due one and two months after
        // hoje, and the posting turns them into payables.
        const qint64 n =
            InsereEntrada(c(), {{S("tipo"), S("P")}, {S("total"), V("100")}, {S("sub_total"), V("100")}});
        InsereItemEntrada(c(), n, 1, {{S("qtd"), V("2")}, {S("custo_un"), V("50")}});
        for (int m : {1, 2})
            InsereParcelaEntrada(c(), n, hoje.addMonths(m), V("50"));
        return n;
    }
    // A cash entry of 100,00: 30,00 from each of two accounts and 40,00 from the till. Account
    // "A" also holds a cleared credit of 200,00 of its own.
    qint64 vistaDoisBancos() {
        // The full 100,00 is entered as cash; the two bank rows added below cover 60,00 of it,
        // which leaves 100 - 30 - 30 = 40,00 for the till.
        const qint64 n = vista("100");
        // After posting, A stands at 1200 - 30 = 1170 and B at 500 - 30 = 470. The different
        // balances show up a withdrawal given back to the wrong account.
        const qint64 a = InsereConta(c(), S("A"), V("1000")), b = InsereConta(c(), S("B"), V("500"));
        InsereLinha(c(), S("lancamentos_banco"),
                    {{S("codigo_conta"), a},
                     {S("nome_conta"), S("A")},
                     {S("data"), hoje},
                     {S("data_cheque"), hoje},
                     {S("historico"), S("DEPOSITO")},
                     {S("debito_credito"), S("C")},
                     {S("baixa"), S("S")},
                     {S("valor"), V("200")},
                     // cleared before the purchase, with its running balances
                     {S("data_baixa"), QDateTime(hoje, QTime(0, 0))},
                     {S("saldo_anterior"), V("1000")},
                     {S("saldo_contabil"), V("1200")},
                     {S("saldo_bancario"), V("1200")}});
        // Brings the account in line with the deposit inserted by hand above: 1000 + 200 = 1200.
        // The reversal has to return to this figure, not to the opening 1000.
        c().exec(S("update contas set saldo_atual = 1200 where codigo = :a"), {{S("a"), a}});
        InsereLinhaBancoEntrada(c(), n, a, V("30"));
        InsereLinhaBancoEntrada(c(), n, b, V("30"));
        return n;
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // Read from the server rather than the local clock, so that dates the database supplies
        // and dates the program supplies fall on the same day.
        hoje = dataServidor(c());
        // Midday hours keep the fixed time later than the deposit of vistaDoisBancos(), which is
        // cleared at midnight of the same day.
        Clock::setFixed(QDateTime(hoje, QTime(10, 30)));
        // Colours and sizes are inserted once for the class; init() does not insert them again.
        InsereCor(c(), 1, S("AZUL"));
        InsereTamanho(c(), 1, S("P"));
        InsereTamanho(c(), 2, S("M"));
    }
    // Gives the clock back so that the fixed time does not outlive this class.
    void cleanupTestCase() { Clock::release(); }
    // Qt Test runs this before each test function, and the loops over cases call it again by hand.
    // It must therefore work any number of times in a row, which is why it empties the tables
    // before inserting its fixed keys.
    void init() {
        EsvaziaTabelasEntrada(c());
        // Average cost starts switched off, so a case that wants it turns it on through
        // parametros().
        c().exec(S("insert into parametros_produtos (estacao, calcular_custo_ratear, calcular_media_custo, "
                   "efetuar_sangria, ajustar_margem_valor) values (1, 'N', 'N', true, '0')"));
        insereCaixa(c(), 1, hoje, 1, false);
        InsereFornecedorEntrada(c());
        // Three products, so that an entry can fail partway through its lines. Each begins with 10
        // in stock, the figure the examples expect to find again after a reversal.
        for (qint64 p = 1; p <= 3; ++p)
            InsereProdutoVenda(c(), p, S("PRODUTO %1").arg(p));
    }

    // Worked examples, each posted first and then reversed, with every row it leaves.
    void exemplos() {
        // lancada builds and posts the entry and returns its number; confere checks the rows after
        // a successful reversal. A case that expects a refusal has a null confere, which the loop
        // never reaches.
        struct Caso {
            const char* nome;
            std::function<qint64()> lancada; // the posted entry
            QString mensagem;
            std::function<void(qint64)> confere;
        };
        const QList<Caso> casos{
            {"a prazo com uma parcela paga",
             [this] {
                 const qint64 n = prazo();
                 lanca(n);
                 // Done after the posting, since that is what creates the payables. One paid
                 // installment out of two is enough to refuse the whole reversal.
                 c().exec(S("update pagar set pago = 'S', valor_pago = valor where abc = 'A'"));
                 return n;
             },
             kContaPaga, nullptr},
            {"a prazo em aberto",
             [this] {
                 const qint64 n = prazo();
                 lanca(n);
                 return n;
             },
             kEstornadaComSucesso,
             [this](qint64 n) {
                 QCOMPARE(linhas(S("select count(*) from pagar")), QStringList{S("0")});
                 // The installments themselves stay, two rows as before; only their link to the
                 // deleted payables is emptied.
                 QCOMPARE(linhas(S("select pagar from entrad3 where numero = :n"), n),
                          (QStringList{S(""), S("")}));
                 QCOMPARE(linhas(S("select estoque from produtos where codigo = 1")),
                          QStringList{S("10.000")});
             }},
            {"à vista por dois movimentos do banco",
             [this] {
                 const qint64 n = vistaDoisBancos();
                 lanca(n);
                 return n;
             },
             kEstornadaComSucesso,
             [this](qint64 n) {
                 // The two withdrawals are deleted, not offset by new credits; the account's own
                 // deposit is left alone.
                 QCOMPARE(linhas(S("select historico, valor from lancamentos_banco")),
                          QStringList{S("DEPOSITO|200.00")});
                 QCOMPARE(linhas(S("select nome_conta, saldo_atual from contas order by nome_conta")),
                          (QStringList{S("A|1200.00"), S("B|500.00")}));
                 // The payment is kept as history and marked as reversed, together with its detail
                 // rows and its till movement, while the payable and the bank rows disappear.
                 QCOMPARE(linhas(S("select numero_entrada, estornado from pagamentos1")),
                          QStringList{S("%1|S").arg(n)});
                 QCOMPARE(linhas(S("select count(*) from pagamentos2")), QStringList{S("1")});
                 QCOMPARE(linhas(S("select valor from pagamentos3 order by pk")),
                          (QStringList{S("30.00"), S("30.00")}));
                 QCOMPARE(linhas(S("select total, estornado from caimov1")), QStringList{S("40.00|S")});
                 QCOMPARE(linhas(S("select count(*) from caimov2")), QStringList{S("1")});
                 QCOMPARE(linhas(S("select count(*) from pagar")), QStringList{S("0")});
                 QCOMPARE(linhas(S("select pagar from entrad1 where numero = :n"), n), QStringList{S("")});
             }},
            {"linha abaixo do estoque, custo médio",
             [this] {
                 // Posting 10 at 7 onto 10 at 5 gives 20 at 6. The reversal works back: (20 × 6 -
                 // 10 × 7) / (20 - 10) = 5.
                 parametros("calcular_media_custo = 'S'");
                 const qint64 n = vista("70", "10", "7");
                 lanca(n);
                 return n;
             },
             kEstornadaComSucesso,
             [this](qint64) {
                 QCOMPARE(linhas(S("select estoque, custo from produtos where codigo = 1")),
                          QStringList{S("10.000|5.000")});
             }},
            {"linha não abaixo do estoque, custo médio",
             [this] {
                 parametros("calcular_media_custo = 'S'");
                 // With no stock to begin with, the posting leaves exactly the 10 of the line.
                 // Taking 10 from 10 leaves nothing to average over, so the cost stays at 7 while
                 // the stock goes to 0.
                 c().exec(S("update produtos set estoque = null where codigo = 1"));
                 const qint64 n = vista("70", "10", "7");
                 lanca(n);
                 return n;
             },
             kEstornadaComSucesso,
             [this](qint64) {
                 QCOMPARE(linhas(S("select estoque, custo from produtos where codigo = 1")),
                          QStringList{S("0.000|7.000")});
             }},
            {"cor e tamanho que faltam no produto",
             [this] {
                 // The 5 units are split 3 and 2 between two sizes and also belong to one lot, so
                 // three kinds of stock have to come down together.
                 const qint64 n = vista("35", "5", "7");
                 InsereGradeEntrada(c(), n, 1, 1, 1, V("3"));
                 InsereGradeEntrada(c(), n, 1, 1, 2, V("2"));
                 InsereLoteEntrada(c(), n, 1, S("L1"), hoje.addYears(1), V("5"));
                 lanca(n);
                 // Removed after the posting, so the reversal finds no row for the 2 units of size
                 // 2. It must carry on without failing and without creating the row again.
                 c().exec(S("delete from produto_grade where codigo_tamanho = 2"));
                 return n;
             },
             kEstornadaComSucesso,
             [this](qint64) {
                 // Size 1 goes from 3 to 0 and its row remains. The product's own stock still
                 // falls by the full 5, from 15 to 10, whatever sizes were found.
                 QCOMPARE(linhas(S("select codigo_tamanho, qtd from produto_grade")),
                          QStringList{S("1|0.0000")});
                 QCOMPARE(linhas(S("select lote, qtd from produto_lote")), QStringList{S("L1|0.00")});
                 QCOMPARE(linhas(S("select estoque from produtos where codigo = 1")),
                          QStringList{S("10.000")});
             }},
            {"o registro do estoque sem documento",
             [this] {
                 const qint64 n = vista("14");
                 lanca(n);
                 return n;
             },
             kEstornadaComSucesso,
             [this](qint64 n) {
                 // The posting logs 10 to 12 with the entry's number in cupom; the reversal logs
                 // 12 to 10 with that column empty. The stamp is appended after the arg() calls,
                 // so its text is never searched for place markers.
                 QCOMPARE(
                     linhas(S("select codigo_produto, nome_produto, un, data, qtd_antiga, qtd_nova, motivo, "
                              "cupom, nome_usuario from produtos_estoque order by lancamento")),
                     (QStringList{S("1|PRODUTO 1|UN|%1|10.00|12.00|Inclusao Entradas|%2|")
                                          .arg(hoje.toString(Qt::ISODate))
                                          .arg(n) +
                                      kCarimbo,
                                  S("1|PRODUTO 1|UN|%1|12.00|10.00|Estorno de Entrada||")
                                          .arg(hoje.toString(Qt::ISODate)) +
                                      kCarimbo}));
             }},
        };
        for (const Caso& k : casos) {
            // The cases share one test function, so the name printed here tells which one a
            // failure belongs to.
            qInfo("%s", k.nome);
            init();
            const qint64 n = k.lancada();
            // Taken after the posting: a refused reversal must leave the entry posted, not return
            // it to its unposted state.
            const QStringList antes = retrato();
            const TResultadoLancamento r = estorna(n);
            QCOMPARE(r.mensagem, k.mensagem);
            // The reversal uses the posting's result type, so lancado here means that the reversal
            // went through.
            QCOMPARE(r.lancado, k.mensagem == kEstornadaComSucesso);
            if (!r.lancado) {
                QCOMPARE(retrato(), antes);
                continue;
            }
            QCOMPARE(linhas(S("select lancado from entrad1 where numero = :n"), n), QStringList{S("N")});
            k.confere(n);
        }
    }

    // Posting then reversing gives back the payables, the bank, the accounts, the products with
    // their colour/size and lot stock and the entry's marks as they were before the posting.
    void estornoDevolveORetrato() {
        // Payments, till movements and the stock log are left out on purpose: a reversal keeps
        // their rows and marks or adds to them, so they cannot match the picture from before the
        // posting.
        const QStringList tabelas{S("pagar"),         S("contas"),       S("lancamentos_banco"),
                                  S("produto_grade"), S("produto_lote"), S("entrad3")};
        const auto retratoParcial = [&] {
            return RetratoTabelas(c(), tabelas) +
                   linhas(S("select codigo, estoque from produtos order by 1")) +
                   linhas(S("select numero, lancado, pagar from entrad1"));
        };
        for (const bool aVista : {false, true}) {
            init();
            const qint64 n = aVista ? vistaDoisBancos() : prazo();
            InsereGradeEntrada(c(), n, 1, 1, 1, V("2"));
            // The product needs its colour/size row beforehand. A row created by the posting would
            // stay behind with 0 after the reversal, and the two pictures would differ.
            InsereGradeProduto(c(), 1, 1, 1, 4);
            const QStringList antes = retratoParcial();
            lanca(n);
            // Shows that the chosen tables do register the posting; without this, the equality
            // below could hold simply because nothing had been written.
            QVERIFY(retratoParcial() != antes);
            QCOMPARE(estorna(n).mensagem, kEstornadaComSucesso);
            QCOMPARE(retratoParcial(), antes);
        }
    }

    // Posted, reversed and posted again: a second payment, the first one still reversed, the
    // stock as after the first posting.
    void lancaEstornaLancaDeNovo() {
        const qint64 n = vistaDoisBancos();
        lanca(n);
        // The stock after the first posting, compared at the end: if the reversal took back too
        // little, the second posting would end higher.
        const QStringList estoque = linhas(S("select estoque from produtos order by codigo"));
        QVERIFY(estorna(n).lancado);
        lanca(n);
        QCOMPARE(linhas(S("select estornado from pagamentos1 order by lancamento")),
                 (QStringList{S("S"), S("N")}));
        QCOMPARE(linhas(S("select estornado from caimov1 order by lancamento")),
                 (QStringList{S("S"), S("N")}));
        // The deposit has no payment number and is not counted. The first two withdrawals were
        // deleted by the reversal, so the 2 rows are those of the second posting.
        QCOMPARE(linhas(S("select count(*) from lancamentos_banco where lancamento_pagamento is not null")),
                 QStringList{S("2")});
        QCOMPARE(linhas(S("select nome_conta, saldo_atual from contas order by nome_conta")),
                 (QStringList{S("A|1170.00"), S("B|470.00")}));
        QCOMPARE(linhas(S("select estoque from produtos order by codigo")), estoque);
        QCOMPARE(linhas(S("select count(*) from pagar")), QStringList{S("1")});
    }

    // An entry that is not posted (another station reversed it meanwhile) is not reversed twice.
    void naoLancada() {
        // Built but never posted, which gives the reversal the same state as an entry already
        // reversed.
        const qint64 n = vista("14");
        const QStringList antes = retrato();
        const TResultadoLancamento r = estorna(n);
        QVERIFY(!r.lancado);
        QCOMPARE(r.mensagem, S("Entrada Não Lançada!"));
        QCOMPARE(retrato(), antes);
    }

    // A failure inside the transaction, in the money and in the middle of the products: the
    // unexpected error's text, and every row as it was.
    void falhaNoMeio() {
        // gatilho holds the trigger's moment, event and table; condicao is the expression that
        // decides on which row it raises the error.
        struct Caso {
            const char* nome;
            const char* gatilho;
            const char* condicao;
        };
        const Caso casos[] = {
            {"ao marcar a retirada do caixa", "before update on caimov1", "true"},
            {"na metade dos produtos", "before insert on produtos_estoque", "new.codigo_produto = 3"},
        };
        for (const Caso& k : casos) {
            qInfo("%s", k.nome);
            init();
            const qint64 n = vistaDoisBancos();
            // Adds products 2 and 3 to the entry, so the second case has a line for product 3 on
            // which to fail.
            for (qint64 p = 2; p <= 3; ++p)
                InsereItemEntrada(c(), n, p);
            InsereGradeEntrada(c(), n, 1, 1, 1, V("2"));
            // Posted before the trigger exists, because the posting writes to the stock log too
            // and would itself be stopped.
            lanca(n);
            // "or replace" matters: only the trigger is dropped at the end of a case, so the
            // second case finds the function already there.
            c().exec(S("create or replace function falha_teste() returns trigger language plpgsql as $$ "
                       "begin if ") +
                     S(k.condicao) + S(" then raise exception 'falha de teste'; end if; return new; end $$"));
            c().exec(S("create trigger falha_teste ") + S(k.gatilho) +
                     S(" for each row execute function falha_teste()"));
            const QStringList antes = retrato();
            // The reversal must leave by exception; returning normally, even with a refusal,
            // reaches QFAIL.
            try {
                estorna(n);
                QFAIL("estornou");
            } catch (const Failure& f) {
                QVERIFY2(f.message().startsWith(kErroInesperado), qPrintable(f.message()));
                // The database's own text may be in the message or in the details, so both are
                // searched together.
                const QString texto = f.message() + S(" | ") + f.details();
                QVERIFY2(texto.contains(S("falha de teste")), qPrintable(texto));
            }
            // Takes the table name out of the trigger text: "before update on caimov1" split at
            // spaces has caimov1 as field 3. The drop keeps the trigger from breaking the next
            // case.
            c().exec(S("drop trigger falha_teste on ") + S(k.gatilho).section(u' ', 3));
            QCOMPARE(retrato(), antes);
        }
    }

    // The reverse average cost, exact, to the column's three decimals with halves to even.
    void custoMedioEstorno() {
        struct Caso {
            const char *estoque, *custo, *qtd, *custo_un;
            std::optional<const char*> esperado;
        };
        // The rule is (stock × cost - qty × unit cost) / (stock - qty), with no result when the
        // quantity is not below the stock. Halves go to the even digit: (3 × 1.001 - 1) / 2 =
        // 1.0015 gives 1.002, and (3 × 1.003 - 1) / 2 = 1.0045 gives 1.004.
        const Caso casos[] = {
            {"20", "6", "10", "7", "5.000"},     {"10", "5", "10", "7", std::nullopt},
            {"5", "5", "10", "7", std::nullopt}, {"3", "1.001", "1", "1", "1.002"},
            {"3", "1.003", "1", "1", "1.004"},   {"3", "1", "1", "0.33333", "1.333"},
        };
        for (const Caso& k : casos) {
            const auto r =
                CustoMedioEstorno(Decimal::fromString(S(k.estoque)), Decimal::fromString(S(k.custo)),
                                  Decimal::fromString(S(k.qtd)), Decimal::fromString(S(k.custo_un)));
            QCOMPARE(r.has_value(), k.esperado.has_value());
            // Compared as text, so the three decimals are checked along with the value.
            if (r)
                QCOMPARE(r->toString(), S(*k.esperado));
        }
    }
};

// No window is opened here, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TstEstornoEntrada)
#include "tst_estornoentrada.moc"
