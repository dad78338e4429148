/*
 * Checks how a stock change moves a product's quantity, its log, its colour/size rows and its
 * lots. Table-driven cases load a starting state, run their steps in one transaction through
 * AlteraEstoqueProduto, MovimentaGrade and MovimentaLote, then compare the tables as joined text.
 * Further tests cover extra columns written along with the stock, an unknown product, and two
 * connections changing the same product at once. The clock is fixed because the log rows carry the
 * date.
 */
#include "catalogue/MovimentoEstoque.h"
#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Clock.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <chrono>
#include <future>
#include <thread>

using namespace tulvar;
using estoque::Sentido;
using estoque::TAlteracaoEstoque;
using estoque::TQtdGrade;
using estoque::TQtdLote;

namespace {

// One change of a case: the quantity, the document, the breakdown rows and their direction.
struct Passo {
    // Carries its own sign: a withdrawal is written as -1. The breakdown rows below hold positive
    // quantities instead and take their direction from sentido.
    const char* qtd;
    // Left empty, it shows as nothing after the last bar of the expected log, as in "4.00|3.00|".
    QVariant cupom = {};
    QList<TQtdGrade> grade = {};
    QList<TQtdLote> lotes = {};
    Sentido sentido = Sentido::Adiciona;
};

// A starting state, the steps to run on it and the state expected afterwards, all as text so that
// a case reads as one row. An empty text stands for no rows.
struct Caso {
    const char* nome;
    const char* estoqueInicial; // nullptr: NULL
    const char* gradeInicial;   // "tamanho cor qtd" rows joined by ";", or empty
    const char* loteInicial;    // "lote validade qtd"
    QList<Passo> passos;
    const char* estoqueFinal;
    const char* log; // "antiga|nova|cupom" per row, joined by ";"
    const char* gradeFinal;
    const char* loteFinal;
};

} // namespace

class TstMovimentoEstoque : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    // Codes the database gave to the sizes and the colour; init fills them again for each test
    // because the database is new.
    qint64 M = 0, G = 0, azul = 0;
    // CarimboUsuario drops the leading label but keeps the blank after it, so the log is expected
    // to hold " MARIA Caixa: 1 Turno: 2".
    const QString painel = S("Usuário: MARIA Caixa: 1 Turno: 2");

    // Meant for an insert with a returning clause: the new code is the first cell of the result,
    // or 0 if there is none.
    qint64 insere(const QString& sql) { return c->exec(sql).integer(0, 0).value_or(0); }
    // Puts ";" between rows so a whole table can be written as one literal in a case.
    QString linhas(const char* sql) { return Linhas(*c, S(sql)).replace(u'\n', u';'); }

    void confere(const Caso& k) {
        // Printed first, so a comparison that fails further down can be matched to its case.
        qInfo("%s", k.nome);
        {
            // The cases share one database, so each clears what the last one left. The product
            // goes last, after the rows that carry its code.
            for (const char* t : {"produto_lote", "produto_grade", "produtos_estoque", "produtos"})
                c->exec(S("delete from ") + S(t));
            c->exec(S("insert into produtos (codigo, nome, un, estoque) values (1, 'CAMISA POLO', 'UN', :e)"),
                    {{S("e"), k.estoqueInicial ? V(k.estoqueInicial) : QVariant()}});
            // Without SkipEmptyParts an empty text would still yield one blank part, and f[2]
            // would be read past its end.
            for (const QString& g : S(k.gradeInicial).split(u';', Qt::SkipEmptyParts)) {
                const QStringList f = g.split(u' ');
                // The colour word in the row is there for the reader: azul is bound whatever it
                // says, and a size other than M is taken as G.
                c->exec(S("insert into produto_grade (codigo_produto, codigo_cor, codigo_tamanho, qtd) "
                          "values (1, "
                          ":c, :t, :q)"),
                        {{S("c"), azul}, {S("t"), f[0] == S("M") ? M : G}, {S("q"), f[2].toInt()}});
            }
            for (const QString& l : S(k.loteInicial).split(u';', Qt::SkipEmptyParts)) {
                const QStringList f = l.split(u' ');
                c->exec(S("insert into produto_lote (codigo_produto, lote, validade, qtd) values (1, :l, :v, "
                          ":q)"),
                        {{S("l"), f[0]},
                         {S("v"), QDate::fromString(f[1], Qt::ISODate)},
                         {S("q"), QVariant::fromValue(Decimal::fromString(f[2]))}});
            }
            // All steps share one transaction, so a later step has to see the stock left by an
            // earlier one before anything is committed.
            db::Transaction t(*c);
            for (const Passo& p : k.passos) {
                TAlteracaoEstoque a;
                a.produto = 1;
                a.qtd = D(p.qtd);
                a.motivo = S("Inclusao Entradas");
                a.usuario = CarimboUsuario(painel);
                a.cupom = p.cupom;
                estoque::AlteraEstoqueProduto(*c, a);
                // Grade and lots do not feed the stock; each call moves its own table, and the
                // case has to give quantities that agree.
                estoque::MovimentaGrade(*c, 1, p.grade, p.sentido);
                estoque::MovimentaLote(*c, 1, p.lotes, p.sentido);
            }
            t.commit();
            QCOMPARE(linhas("select estoque from produtos"), S(k.estoqueFinal));
            QCOMPARE(linhas("select qtd_antiga, qtd_nova, cupom from produtos_estoque order by lancamento"),
                     S(k.log));
            // With distinct, one line is enough for a case of two steps: it proves that every log
            // row has the same product data, fixed date, motive, stamp and type.
            QCOMPARE(
                linhas("select distinct codigo_produto, nome_produto, un, data, motivo, nome_usuario, tipo "
                       "from produtos_estoque"),
                S("1|CAMISA POLO|UN|2026-05-04|Inclusao Entradas| MARIA "
                  "Caixa: 1 Turno: 2|P"));
            QCOMPARE(linhas("select t.nome, c.nome, g.qtd from produto_grade g join tamanhos t on t.codigo = "
                            "g.codigo_tamanho join cores c on c.codigo = g.codigo_cor order by g.pk"),
                     S(k.gradeFinal));
            QCOMPARE(linhas("select lote, validade, qtd from produto_lote order by pk"), S(k.loteFinal));
        }
    }

private Q_SLOTS:
    void init() {
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        M = insere(S("insert into tamanhos (nome) values ('M') returning codigo"));
        G = insere(S("insert into tamanhos (nome) values ('G') returning codigo"));
        azul = insere(S("insert into cores (nome) values ('AZUL') returning codigo"));
    }
    void cleanup() {
        tdb.reset();
        Clock::release();
    }

    // The rule's cases over one product each: the product's stock, its log rows with the motive,
    // stamp and document, and the colour/size and lot rows left.
    void casos() {
        // In the chaining case 10 goes to 13 and then to 15.50, the second log row starting at the
        // first one's 13. In the lot case L1 goes from 2 to 5 and keeps 2027-01-31 although the
        // step brings 2028; L2 is created with 2 and falls to 1 by a withdrawal that passes no
        // date. A withdrawal from a missing row creates none, yet the stock still falls from 4 to
        // 3. In the last case 1.245 is logged as 1.24 while the product keeps all three decimals.
        const QList<Caso> casos{
            {"estoque nulo conta como zero", nullptr, "", "", {{"5", 12}}, "5.000", "0.00|5.00|12", "", ""},
            {"duas linhas do mesmo produto encadeiam",
             "10",
             "",
             "",
             {{"3", 7}, {"2.5", 7}},
             "15.500",
             "10.00|13.00|7;13.00|15.50|7",
             "",
             ""},
            {"retirada sem linha de grade ou lote não muda nada",
             "4",
             "",
             "",
             {{"-1", {}, {{azul, M, D("1")}}, {{S("L9"), QDate(2027, 1, 1), D("1")}}, Sentido::Retira}},
             "3.000",
             "4.00|3.00|",
             "",
             ""},
            {"grade somada, nova e retirada",
             "2",
             "M AZUL 2",
             "",
             {{"4", 3, {{azul, M, D("3")}, {azul, G, D("1")}}, {}},
              {"-1", {}, {{azul, M, D("1")}}, {}, Sentido::Retira}},
             "5.000",
             "2.00|6.00|3;6.00|5.00|",
             "M|AZUL|4.0000;G|AZUL|1.0000",
             ""},
            {"lote existente guarda a primeira validade",
             "2",
             "",
             "L1 2027-01-31 2",
             {{"5", 9, {}, {{S("L1"), QDate(2028, 6, 30), D("3")}, {S("L2"), QDate(2028, 6, 30), D("2")}}},
              {"-1", {}, {}, {{S("L2"), QDate(), D("1")}}, Sentido::Retira}},
             "6.000",
             "2.00|7.00|9;7.00|6.00|",
             "",
             "L1|2027-01-31|5.00;L2|2028-06-30|1.00"},
            {"terceira casa do estoque arredondada no log, metade para o par",
             "1.245",
             "",
             "",
             {{"1"}},
             "2.245",
             "1.24|2.24|",
             "",
             ""},
        };
        // A failed QCOMPARE leaves only confere, so the next case still runs; a Failure ends the
        // loop through QFAIL.
        for (const Caso& k : casos)
            try {
                confere(k);
            } catch (const Failure& f) {
                QFAIL(qPrintable(S(k.nome) + S(": ") + f.message() + S(" ") + f.details()));
            }
    }

    // The writer's own columns change in the stock's statement; the stamp of a long login is cut
    // to the log's 30 characters.
    void colunasDoEscritorECarimboLongo() {
        c->exec(S("insert into produtos (codigo, nome, un, estoque, custo) values (2, 'BONE', 'PC', 1, 3)"));
        TAlteracaoEstoque a;
        a.produto = 2;
        a.qtd = D("2");
        a.motivo = S("Inclusao Entradas");
        // The stamp without its label is " ADMINISTRADORA_LOJA Caixa: 12 Turno: 3"; its first 30
        // characters end right after the 12, so the shift is lost.
        a.usuario = CarimboUsuario(S("Usuário: ADMINISTRADORA_LOJA Caixa: 12 Turno: 3"));
        a.colunas = {{S("custo"), V("4.5")}, {S("ultima_entrada"), QDate(2026, 5, 4)}};
        // The old and new stock are also returned to the caller: 1 before, 1 + 2 = 3 after.
        const auto log = estoque::AlteraEstoqueProduto(*c, a);
        QCOMPARE(log.antiga, D("1"));
        QCOMPARE(log.nova, D("3"));
        QCOMPARE(linhas("select estoque, custo, ultima_entrada from produtos"), S("3.000|4.500|2026-05-04"));
        QCOMPARE(linhas("select nome_usuario from produtos_estoque"), S(" ADMINISTRADORA_LOJA Caixa: 12"));
    }

    // A product that is not registered is refused and the transaction keeps nothing of it.
    void produtoInexistente() {
        TAlteracaoEstoque a;
        a.produto = 99;
        a.qtd = D("1");
        try {
            estoque::AlteraEstoqueProduto(*c, a);
            // Reached only if the call returns normally; the refusal has to arrive as a Failure.
            QFAIL("aceitou um produto inexistente");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), S("Produto 99 não encontrado no cadastro."));
        }
        QCOMPARE(Conta(*c, S("select count(*) as n from produtos_estoque")), 0);
    }

    // Two stations change one product at once: the second reads the old stock only after the
    // first committed, so its log row starts where the first one's ended.
    void duasEstacoesEncadeiam() {
        c->exec(S("insert into produtos (codigo, nome, un, estoque) values (3, 'MEIA', 'PR', 10)"));
        auto outra = tdb->connect();
        // Read before the thread starts, while nobody else is using that connection; the watcher
        // needs it to find the session.
        const qint64 pidOutra = test::backendPid(*outra);
        TAlteracaoEstoque a;
        a.produto = 3;
        a.motivo = S("Inclusao Entradas");
        // Under read committed, PostgreSQL lets a blocked statement go on with the row as just
        // committed; from repeatable read upwards it would fail with a serialization error.
        db::Transaction t(*c, db::Isolation::ReadCommitted);
        a.qtd = D("2");
        estoque::AlteraEstoqueProduto(*c, a);
        std::thread fio([&] {
            db::Transaction t2(*outra, db::Isolation::ReadCommitted);
            // The thread copies a while the main thread leaves it alone; only the copy gets the
            // new quantity.
            TAlteracaoEstoque b = a;
            b.qtd = D("3");
            estoque::AlteraEstoqueProduto(*outra, b);
            t2.commit();
        });
        // A third connection does the watching, because c is in the middle of its transaction and
        // outra is busy in the thread.
        auto vigia = tdb->connect();
        bool esperando = false;
        // At most 200 tries 20 ms apart, about four seconds, so a second station that never blocks
        // cannot hang the test.
        for (int i = 0; i < 200 && !esperando; ++i) {
            esperando =
                Conta(*vigia,
                      S("select count(*) as n from pg_stat_activity where pid = :p and wait_event_type = "
                        "'Lock'"),
                      {{S("p"), pidOutra}}) == 1;
            if (!esperando)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The commit frees the row and lets the thread finish. The join has to precede QVERIFY:
        // returning with the thread still joinable would terminate the program.
        t.commit();
        fio.join();
        // Without proof that the second station really waited, the chained log could come from two
        // changes that simply ran one after the other.
        QVERIFY(esperando);
        QCOMPARE(linhas("select qtd_antiga, qtd_nova from produtos_estoque order by lancamento"),
                 S("10.00|12.00;12.00|15.00"));
        QCOMPARE(linhas("select estoque from produtos"), S("15.000"));
    }
};

QTEST_GUILESS_MAIN(TstMovimentoEstoque)
#include "tst_movimentoestoque.moc"
