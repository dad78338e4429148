// The manual stock movements without their window, against a database of the test's own: what
// recording, choosing a product and typing a quantity store, posting and undoing with their log
// rows, deleting, the refusals that write nothing, two stations at once, and failures inside.

#include "platform/core/Clock.h"
#include "stock/MovimentoExtraEstoque.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresEntrada.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <thread>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

const QString kCarimbo = S(" maria Caixa: 1 Turno: 1");

} // namespace

class TstMovimentoExtraEstoque : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QDate servidor;

    QStringList linhas(const QString& sql, qint64 n = 0) {
        return LinhasConsulta(c(), sql, n ? db::Params{{S("n"), n}} : db::Params{});
    }
    QStringList retrato() {
        return RetratoTabelas(c(), {S("produtos"), S("produtos_estoque"), S("produtos_extra")});
    }
    // A recorded movement of `qtd` of product 1 of type `tipo`.
    qint64 movimento(const char* tipo, const char* qtd, qint64 produto = 1) {
        const qint64 n = IncluiMovimentoExtra(c(), Clock::today(), S("maria"));
        EscolheProdutoExtra(c(), n, LeProdutoExtra(c(), produto));
        GravaQtdExtra(c(), n, Decimal::fromString(S(qtd)));
        GravaCampoExtra(c(), n, S("saida_entrada"), S(tipo));
        return n;
    }
    QString estoque() { return linhas(S("select estoque from produtos where codigo = 1")).join(u';'); }
    QStringList log() {
        return linhas(S("select qtd_antiga, qtd_nova, motivo from produtos_estoque order by lancamento"));
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        servidor = dataServidor(c());
        // the program's day is not the server's: the log must take the server's
        Clock::setFixed(QDateTime(servidor.addDays(-10), QTime(9, 0)));
    }
    void cleanupTestCase() { Clock::release(); }
    void init() {
        for (const char* t : {"produtos_extra", "produtos_estoque", "produtos"})
            c().exec(S("delete from ") + S(t));
        InsereProdutoVenda(c(), 1, S("PRODUTO 1"), {{S("estoque"), 3}, {S("custo"), V("2.50")}});
    }

    // A new movement is an exit of the workstation's day by its user, not posted, with no product;
    // choosing one copies its name, unit and cost and sets 1 but leaves the value empty; the
    // quantity typed computes it; an unknown code clears the product.
    void gravacao() {
        const qint64 n = IncluiMovimentoExtra(c(), Clock::today(), S("maria"));
        const QString dia = Clock::today().toString(Qt::ISODate);
        const QString sql =
            S("select codigo_produto, nome_produto, un, data, valor_un, qtd, valor_total, "
              "saida_entrada, lancado, nome_usuario from produtos_extra where lancamento = :n");
        QCOMPARE(linhas(sql, n), QStringList{S("|||%1||||S|N|maria").arg(dia)});
        EscolheProdutoExtra(c(), n, LeProdutoExtra(c(), 1));
        QCOMPARE(linhas(sql, n), QStringList{S("1|PRODUTO 1|UN|%1|2.50|1.000||S|N|maria").arg(dia)});
        GravaQtdExtra(c(), n, Decimal::fromString(S("3")));
        QCOMPARE(linhas(sql, n), QStringList{S("1|PRODUTO 1|UN|%1|2.50|3.000|7.50|S|N|maria").arg(dia)});
        GravaCampoExtra(c(), n, S("valor_un"), V("4"));
        GravaCampoExtra(c(), n, S("motivo"), S("quebra na prateleira"));
        QCOMPARE(linhas(S("select valor_un, valor_total, motivo from produtos_extra")),
                 QStringList{S("4.00|7.50|QUEBRA NA PRATELEIRA")});
        QVERIFY(!LeProdutoExtra(c(), 99));
        EscolheProdutoExtra(c(), n, std::nullopt);
        QCOMPARE(linhas(S("select codigo_produto, nome_produto, un from produtos_extra")),
                 QStringList{S("||")});
    }

    // Worked examples of posting and undoing.
    void exemplos() {
        struct Caso {
            const char* nome;
            std::function<void(qint64&)> faz; // works on the movement; may make its own
            QString estoque;
            QStringList log; // with %1 for the movement's number
        };
        const QList<Caso> casos{
            {"saída maior que o estoque",
             [this](qint64& n) {
                 n = movimento("S", "5");
                 QCOMPARE(LancaMovimentoExtra(c(), n, kCarimbo), ResultadoExtra::Feito);
             },
             S("-2.000"),
             {S("3.00|-2.00|Movimentação Extra de Estoque Nº %1")}},
            {"estoque vazio",
             [this](qint64& n) {
                 c().exec(S("update produtos set estoque = null"));
                 n = movimento("E", "4");
                 LancaMovimentoExtra(c(), n, kCarimbo);
             },
             S("4.000"),
             {S("0.00|4.00|Movimentação Extra de Estoque Nº %1")}},
            {"lançar e estornar, entrada",
             [this](qint64& n) {
                 n = movimento("E", "2");
                 LancaMovimentoExtra(c(), n, kCarimbo);
                 QCOMPARE(EstornaMovimentoExtra(c(), n, kCarimbo), ResultadoExtra::Feito);
             },
             S("3.000"),
             {S("3.00|5.00|Movimentação Extra de Estoque Nº %1"),
              S("5.00|3.00|ESTORNO de Mov. Extra de Estoque Nº %1")}},
            {"lançar e estornar, saída",
             [this](qint64& n) {
                 n = movimento("S", "1");
                 LancaMovimentoExtra(c(), n, kCarimbo);
                 EstornaMovimentoExtra(c(), n, kCarimbo);
             },
             S("3.000"),
             {S("3.00|2.00|Movimentação Extra de Estoque Nº %1"),
              S("2.00|3.00|ESTORNO de Mov. Extra de Estoque Nº %1")}},
            {"excluir lançado",
             [this](qint64& n) {
                 n = movimento("S", "1");
                 LancaMovimentoExtra(c(), n, kCarimbo);
                 ExcluiMovimentoExtra(c(), n, kCarimbo);
             },
             S("3.000"),
             {S("3.00|2.00|Movimentação Extra de Estoque Nº %1"),
              S("2.00|3.00|ESTORNO de Mov. Extra de Estoque Nº %1")}},
            {"excluir gravado",
             [this](qint64& n) {
                 n = movimento("S", "1");
                 ExcluiMovimentoExtra(c(), n, kCarimbo);
             },
             S("3.000"),
             {}},
        };
        for (const Caso& k : casos) {
            qInfo("%s", k.nome);
            init();
            qint64 n = 0;
            k.faz(n);
            QCOMPARE(estoque(), k.estoque);
            QStringList esperado;
            for (const QString& l : k.log)
                esperado << l.arg(n);
            QCOMPARE(log(), esperado);
            const bool excluido = QString::fromUtf8(k.nome).startsWith(S("excluir"));
            QCOMPARE(linhas(S("select count(*) from produtos_extra")),
                     QStringList{excluido ? S("0") : S("1")});
        }
    }

    // Posting a posted movement, undoing a recorded one, posting one without a product or without
    // a valid type: nothing written, and what the screen shows.
    void nadaEscrito() {
        struct Caso {
            const char* nome;
            std::function<qint64()> prepara;
            std::function<ResultadoExtra(qint64)> faz;
            ResultadoExtra esperado;
        };
        const auto lanca = [this](qint64 n) { return LancaMovimentoExtra(c(), n, kCarimbo); };
        const QList<Caso> casos{
            {"lançar um lançado",
             [&] {
                 const qint64 n = movimento("S", "1");
                 lanca(n);
                 return n;
             },
             lanca, ResultadoExtra::Feito},
            {"estornar um gravado", [this] { return movimento("S", "1"); },
             [this](qint64 n) { return EstornaMovimentoExtra(c(), n, kCarimbo); }, ResultadoExtra::Feito},
            {"sem produto", [this] { return IncluiMovimentoExtra(c(), Clock::today(), S("maria")); }, lanca,
             ResultadoExtra::SemProduto},
            {"tipo vazio",
             [this] {
                 const qint64 n = movimento("S", "1");
                 c().exec(S("update produtos_extra set saida_entrada = null"));
                 return n;
             },
             lanca, ResultadoExtra::SemTipo},
            {"tipo desconhecido",
             [this] {
                 const qint64 n = movimento("S", "1");
                 c().exec(S("update produtos_extra set saida_entrada = 'X'"));
                 return n;
             },
             lanca, ResultadoExtra::SemTipo},
        };
        for (const Caso& k : casos) {
            qInfo("%s", k.nome);
            init();
            const qint64 n = k.prepara();
            const QStringList antes = retrato();
            QCOMPARE(k.faz(n), k.esperado);
            QCOMPARE(retrato(), antes);
        }
    }

    // The log takes the product record's name and unit when posting, not the movement's, and the
    // server's day; the movement keeps the day it was made.
    void nomeUnidadeEData() {
        const qint64 n = movimento("E", "1");
        c().exec(S("update produtos set nome = 'PRODUTO NOVO', un = 'CX' where codigo = 1"));
        LancaMovimentoExtra(c(), n, kCarimbo);
        QCOMPARE(
            linhas(S(
                "select codigo_produto, nome_produto, un, data, cupom, nome_usuario from produtos_estoque")),
            QStringList{S("1|PRODUTO NOVO|CX|%1||").arg(servidor.toString(Qt::ISODate)) + kCarimbo});
        QCOMPARE(linhas(S("select nome_produto, un, data from produtos_extra")),
                 QStringList{S("PRODUTO 1|UN|") + servidor.addDays(-10).toString(Qt::ISODate)});
    }

    // Two stations posting movements of one product at once: every log row starts where the one
    // before it ended, and the stock holds all of them.
    void duasEstacoes() {
        QList<qint64> a, b;
        for (int i = 0; i < 10; ++i) {
            a << movimento("E", "1");
            b << movimento("S", "2");
        }
        auto outra = tdb->connect();
        std::thread t([&] {
            for (qint64 n : b)
                LancaMovimentoExtra(*outra, n, S(" joao Caixa: 2 Turno: 1"));
        });
        for (qint64 n : a)
            LancaMovimentoExtra(c(), n, kCarimbo);
        t.join();
        QCOMPARE(estoque(), S("-7.000"));
        const QStringList l =
            linhas(S("select qtd_antiga, qtd_nova from produtos_estoque order by lancamento"));
        QCOMPARE(l.size(), 20);
        QCOMPARE(l.first().section(u'|', 0, 0), S("3.00"));
        for (int i = 1; i < l.size(); ++i)
            QCOMPARE(l[i].section(u'|', 0, 0), l[i - 1].section(u'|', 1, 1));
        QCOMPARE(l.last().section(u'|', 1, 1), S("-7.00"));
    }

    // A failure inside posting, undoing or deleting: the database's error reaches the caller and
    // every row stays as it was, the movement's mark included.
    void falhaNoMeio() {
        struct Caso {
            const char* nome;
            bool lancado; // the movement before
            const char* gatilho;
            std::function<void(qint64)> faz;
        };
        const QList<Caso> casos{
            {"lançar, no registro", false, "before insert on produtos_estoque",
             [this](qint64 n) { LancaMovimentoExtra(c(), n, kCarimbo); }},
            {"lançar, na marca", false, "before update on produtos_extra",
             [this](qint64 n) { LancaMovimentoExtra(c(), n, kCarimbo); }},
            {"estornar, na marca", true, "before update on produtos_extra",
             [this](qint64 n) { EstornaMovimentoExtra(c(), n, kCarimbo); }},
            {"excluir, na exclusão", true, "before delete on produtos_extra",
             [this](qint64 n) { ExcluiMovimentoExtra(c(), n, kCarimbo); }},
        };
        c().exec(
            S("create or replace function falha_teste() returns trigger language plpgsql as $$ begin raise "
              "exception 'falha de teste'; end $$"));
        for (const Caso& k : casos) {
            qInfo("%s", k.nome);
            init();
            const qint64 n = movimento("S", "1");
            if (k.lancado)
                LancaMovimentoExtra(c(), n, kCarimbo);
            c().exec(S("create trigger falha_teste ") + S(k.gatilho) +
                     S(" for each row execute function falha_teste()"));
            const QStringList antes = retrato();
            try {
                k.faz(n);
                QFAIL("não falhou");
            } catch (const db::Error& e) {
                const QString texto = e.message() + S(" | ") + e.details();
                QVERIFY2(texto.contains(S("falha de teste")), qPrintable(texto));
            }
            c().exec(S("drop trigger falha_teste on ") + S(k.gatilho).section(u' ', 3));
            QCOMPARE(retrato(), antes);
        }
    }
};

QTEST_GUILESS_MAIN(TstMovimentoExtraEstoque)
#include "tst_movimentoextraestoque.moc"
