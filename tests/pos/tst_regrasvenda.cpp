/*
 * Checks the general sale rules against a test database: cutting decimals, clearing the temporary
 * tables, the stock and reorder check, and the lookups of a fiscal profile and a mechanic. The
 * sale tables are created once with the suffix 3, together with a settings row for station 3 that
 * the stock check depends on. Nothing is reset between tests, so those that use the sale tables
 * either clear them first or rely on the previous one having left them empty. The stock check runs
 * over a table of cases, each giving the settings, the answer to a question, the messages expected
 * in order and the part of the line that must be cleared.
 */
#include "pos/InicioVenda.h"
#include "pos/RegrasVenda.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

class TstRegrasVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<TTabelasVenda> t;

    db::Connection& c() { return tdb->conn(); }
    // Counts the rows of one sale table, whose real name comes from t. The result is looked up as
    // count, the name PostgreSQL gives to an unnamed count(*).
    qint64 conta(TabelaVenda v) {
        return c()
            .exec(QStringLiteral("select count(*) from ") + t->sql(v))
            .integerOr(0, QStringLiteral("count"), 0);
    }
    // Puts one row of defaults into each sale table. It adds to whatever is there, so callers that
    // expect exactly one row must start from empty tables.
    void enche() {
        for (TabelaVenda v : kTabelasVenda)
            c().exec(QStringLiteral("insert into ") + t->sql(v) + QStringLiteral(" default values"));
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        t = std::make_unique<TTabelasVenda>(QStringLiteral("3"));
        CriaTabelasVenda(c(), *t);
        // Deleted first so that exactly one row exists for the station. The stock test later
        // changes it with an update, which would silently do nothing if the row were missing.
        c().exec(QStringLiteral("delete from parametros_orcamento where estacao = 3"));
        c().exec(QStringLiteral("insert into parametros_orcamento (estacao) values (3)"));
    }

    // Digits beyond the requested places are dropped, never rounded, and missing places are filled
    // with zeros.
    void trunca_data() {
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("12.349") << 2 << "12.349"
                                << "12.34";
        // Cut toward zero: rounding, or going down to the next lower value, would both give -1.24.
        QTest::newRow("negativo, para o zero") << 2 << "-1.239"
                                               << "-1.23";
        // Guards against a detour through binary floating point, where 0.29 times 100 comes out
        // just under 29 and would be cut to 0.28.
        QTest::newRow("0.29 fica 0.29") << 2 << "0.29"
                                        << "0.29";
        // Rounding half up would give 1.001 here. The zeros kept after the cut are part of the
        // expected result.
        QTest::newRow("três casas") << 3 << "1.0005"
                                    << "1.000";
        QTest::newRow("menos casas que as pedidas") << 2 << "5"
                                                    << "5.00";
        // Going down instead of toward zero would give -8.
        QTest::newRow("nenhuma casa") << 0 << "-7.9"
                                      << "-7";
        // Rounding would carry all the way up to 20.00.
        QTest::newRow("muitas casas") << 2 << "19.999999999999"
                                      << "19.99";
    }
    void trunca() {
        QFETCH(int, casas);
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        // Compared as text, not as numbers, so that the count of decimal places is checked too: 5
        // and 5.00 would be equal as values.
        QCOMPARE(Trunca(casas, Decimal::fromString(valor)).toString(), esperado);
    }

    // The nine tables are emptied together.
    void limpaNoveTabelas() {
        // Filled first, and checked to hold one row each, so that the zero counts afterwards prove
        // a deletion and not tables that were empty all along.
        enche();
        for (TabelaVenda v : kTabelasVenda)
            QCOMPARE(conta(v), 1);
        LimparTabelasTemporarias(c(), *t);
        for (TabelaVenda v : kTabelasVenda)
            QCOMPARE(conta(v), 0);
    }

    // A table that cannot be emptied: three tries, then a message naming it, and every table keeps
    // its rows (the sale is not passed off as cleared).
    void limpaFalhaTresVezes() {
        // The trigger below fires per row, so the blocked table needs a row for the deletion to be
        // refused at all.
        enche();
        // The trigger counts each attempt in a sequence and then raises an error. A sequence is
        // used because nextval is not undone by a rollback; a counter kept in a table would lose
        // its count with each failed try.
        c().execBatch(
            QStringLiteral("create sequence tentativas_limpeza; "
                           "create function recusa_limpeza() returns trigger language plpgsql as $$ begin "
                           "perform nextval('tentativas_limpeza'); raise exception 'tabela presa'; end $$; "
                           "create trigger recusa before delete on tmplote_3 for each row execute function "
                           "recusa_limpeza()"));
        try {
            LimparTabelasTemporarias(c(), *t);
            // Reached only if the clearing reports success. QFAIL records the failure and leaves
            // the function.
            QFAIL("a limpeza recusada passou por feita");
        } catch (const Failure& e) {
            // The message has to name the table that refused, and also say that the sale was not
            // cleared.
            QVERIFY2(e.message().contains(QStringLiteral("tmplote_3")), qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("A venda não foi limpa.")));
        }
        // The table holds one row, so each try fires the trigger once: a sequence starting at 1
        // stands at 3 after three tries.
        QCOMPARE(c().exec(QStringLiteral("select last_value from tentativas_limpeza"))
                     .integerOr(0, QStringLiteral("last_value"), 0),
                 3);
        // The connection must be usable again after giving up, with no failed transaction left
        // open on it.
        QVERIFY(!c().inTransaction());
        // All the tables are checked, not just the blocked one: deletions that worked before the
        // refusal must have been undone as well.
        for (TabelaVenda v : kTabelasVenda)
            QCOMPARE(conta(v), 1);
        // The trigger goes before its function, since PostgreSQL refuses to drop a function that a
        // trigger still uses.
        c().execBatch(QStringLiteral("drop trigger recusa on tmplote_3; drop function recusa_limpeza(); "
                                     "drop sequence tentativas_limpeza"));
        // With the obstacle gone the same call works, which also leaves the tables empty for the
        // tests that follow.
        LimparTabelasTemporarias(c(), *t);
        QCOMPARE(conta(TabelaVenda::Lote), 0);
    }

    void estoque_data() {
        QTest::addColumn<bool>("retirar");   // quotes already took their items out of stock
        QTest::addColumn<bool>("orcamento"); // the item came from a quote
        QTest::addColumn<QString>("estoque");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("permitir"); // PERMITIR_PRODUTO_SEM_ESTOQUE
        QTest::addColumn<QString>("ponto");    // AVISAR_PONTO_PEDIDO
        QTest::addColumn<QString>("avisar");   // AVISAR_PRODUTO_SEM_ESTOQUE
        QTest::addColumn<bool>("ativar");      // AtivarAviso
        QTest::addColumn<bool>("sim");         // the answer to a question
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("limpa"); // "" nothing, "item", "qtd"
        // One-letter marks for information, warning and question. The callbacks in estoque() add
        // the same ones, so a text shown through the wrong kind of message fails the comparison.
        const QString I = QStringLiteral("I:"), W = QStringLiteral("W:"), Q = QStringLiteral("Q:");
        const QString ponto = I + QString::fromUtf8(kPontoPedido);
        const QString sem = W + QString::fromUtf8(kSemEstoque);
        const QString qSem = Q + QString::fromUtf8(kPerguntaSemEstoque);
        const QString sup = W + QString::fromUtf8(kQtdSuperior);
        const QString qSup = Q + QString::fromUtf8(kPerguntaQtdSuperior);
        // Stock 0 with 5 wanted would normally bring messages. Both flags together skip the check,
        // because the quote has already taken the item out of stock; the next two rows turn off
        // one flag each and the warning returns.
        QTest::newRow("do orçamento que já baixou: sem verificação")
            << true << true << "0"
            << "5"
            << "N"
            << "S"
            << "S" << true << true << QStringList{} << "";
        QTest::newRow("o mesmo produto digitado: verificado")
            << true << false << "0"
            << "5"
            << "N"
            << "N"
            << "S" << true << true << QStringList{sem} << "item";
        QTest::newRow("do orçamento que não baixou: verificado")
            << false << true << "0"
            << "5"
            << "N"
            << "N"
            << "S" << true << true << QStringList{sem} << "item";
        // The limit case: quantity 10 reaches the stock of 10, which is enough for the reorder
        // notice but does not exceed the stock, so the line stays as it is.
        QTest::newRow("estoque 10, qtd 10: ponto de pedido")
            << false << false << "10"
            << "10"
            << "N"
            << "S"
            << "S" << true << true << QStringList{ponto} << "";
        QTest::newRow("ponto de pedido sem avisos") << false << false << "10"
                                                    << "10"
                                                    << "N"
                                                    << "S"
                                                    << "S" << false << true << QStringList{} << "";
        QTest::newRow("ponto de pedido desligado") << false << false << "10"
                                                   << "10"
                                                   << "N"
                                                   << "N"
                                                   << "S" << true << true << QStringList{} << "";
        // One below the stock, 4 against 5, is still too little for the reorder notice.
        QTest::newRow("qtd abaixo do estoque") << false << false << "5"
                                               << "4"
                                               << "N"
                                               << "S"
                                               << "S" << true << true << QStringList{} << "";
        // With selling without stock permitted and the warning setting off, not even the question
        // is asked.
        QTest::newRow("sem estoque permitido, sem aviso") << false << false << "0"
                                                          << "1"
                                                          << "S"
                                                          << "N"
                                                          << "N" << true << true << QStringList{} << "";
        QTest::newRow("sem estoque permitido, continua") << false << false << "0"
                                                         << "1"
                                                         << "S"
                                                         << "N"
                                                         << "S" << true << true << QStringList{qSem} << "";
        // Answering no turns the permitted case into the prohibited one: the warning follows the
        // question and the item is cleared.
        QTest::newRow("sem estoque permitido, não continua")
            << false << false << "0"
            << "1"
            << "S"
            << "N"
            << "S" << true << false << QStringList{qSem, sem} << "item";
        // Negative stock counts as no stock, so this gives the out-of-stock warning and not the
        // one for too large a quantity.
        QTest::newRow("sem estoque proibido") << false << false << "-2"
                                              << "1"
                                              << "N"
                                              << "N"
                                              << "S" << true << true << QStringList{sem} << "item";
        // Turning AtivarAviso off silences the out-of-stock case altogether: no message, and the
        // line is kept even though the setting does not permit it.
        QTest::newRow("sem estoque proibido, sem avisos") << false << false << "0"
                                                          << "1"
                                                          << "N"
                                                          << "S"
                                                          << "S" << false << true << QStringList{} << "";
        // The answer is set to no on purpose: if the question were asked after all, the message
        // list would no longer be empty.
        QTest::newRow("sem estoque permitido, sem avisos") << false << false << "0"
                                                           << "1"
                                                           << "S"
                                                           << "S"
                                                           << "S" << false << false << QStringList{} << "";
        // Both conditions apply to stock 0, and the reorder notice has to come first.
        QTest::newRow("ponto de pedido e sem estoque")
            << false << false << "0"
            << "1"
            << "N"
            << "S"
            << "S" << true << true << QStringList{ponto, sem} << "item";
        // There is some stock, but 6.5 is more than 5. Only the quantity is rejected, and the
        // product stays on the line.
        QTest::newRow("qtd acima, proibido") << false << false << "5"
                                             << "6.5"
                                             << "N"
                                             << "N"
                                             << "S" << true << true << QStringList{sup} << "qtd";
        // Unlike the out-of-stock case, this warning ignores AtivarAviso, and the quantity is
        // cleared all the same.
        QTest::newRow("qtd acima, proibido, sem avisos: avisa igual")
            << false << false << "5"
            << "6"
            << "N"
            << "N"
            << "S" << false << true << QStringList{sup} << "qtd";
        QTest::newRow("qtd acima, permitido, continua") << false << false << "5"
                                                        << "6"
                                                        << "S"
                                                        << "N"
                                                        << "S" << true << true << QStringList{qSup} << "";
        // The refusal follows the same pattern as without stock, a question and then a warning,
        // but only the quantity is cleared.
        QTest::newRow("qtd acima, permitido, não continua")
            << false << false << "5"
            << "6"
            << "S"
            << "N"
            << "S" << true << false << QStringList{qSup, sup} << "qtd";
        QTest::newRow("qtd acima, permitido, sem aviso") << false << false << "5"
                                                         << "6"
                                                         << "S"
                                                         << "N"
                                                         << "N" << true << true << QStringList{} << "";
        // 6 against 5 also reaches the reorder point, so the notice comes before the warning about
        // the quantity.
        QTest::newRow("qtd acima e ponto de pedido")
            << false << false << "5"
            << "6"
            << "N"
            << "S"
            << "S" << true << true << QStringList{ponto, sup} << "qtd";
    }
    // The stock and reorder check of one item line over its settings.
    void estoque() {
        QFETCH(bool, retirar);
        QFETCH(bool, orcamento);
        QFETCH(QString, estoque);
        QFETCH(QString, qtd);
        QFETCH(QString, permitir);
        QFETCH(QString, ponto);
        QFETCH(QString, avisar);
        QFETCH(bool, ativar);
        QFETCH(bool, sim);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, limpa);
        // Rows of the data table share the database, so the line left by the previous one must go
        // before this one is inserted.
        LimparTabelasTemporarias(c(), *t);
        // This setting is read by the check from the database, while the others are passed to it
        // in TParametrosEstoque.
        c().exec(QStringLiteral("update parametros_orcamento set retirar_estoque = :r where estacao = 3"),
                 {{QStringLiteral("r"), retirar}});
        c().exec(QStringLiteral("delete from produtos where codigo = 4321"));
        c().exec(QStringLiteral(
                     "insert into produtos (codigo, nome, un, estoque) values (4321, 'ARROZ', 'KG', :e)"),
                 {{QStringLiteral("e"), QVariant::fromValue(Decimal::fromString(estoque))}});
        // The total is fixed at 9 with a unit price of 3. No case uses quantity 3, so a total
        // recalculated by the check would differ from 9 and be noticed.
        const qint64 pk =
            c().exec(QStringLiteral("insert into ") + t->sql(TabelaVenda::Vendas2) +
                         QStringLiteral(
                             " (codigo_produto, nome_produto, un, valor_un, qtd, valor_total, "
                             "puxou_orcamento) values (4321, 'ARROZ', 'KG', 3, :q, 9, :o) returning pk"),
                     {{QStringLiteral("q"), QVariant::fromValue(Decimal::fromString(qtd))},
                      {QStringLiteral("o"), orcamento}})
                .integerOr(0, QStringLiteral("pk"), 0);
        // Collects the messages in the order they are shown, each with its mark. The callbacks
        // refer to this list and to sim, so both must outlive the call to the check.
        QStringList vistas;
        TAvisosEstoque a;
        a.informacao = [&](const QString& s) { vistas << QStringLiteral("I:") + s; };
        a.aviso = [&](const QString& s) { vistas << QStringLiteral("W:") + s; };
        a.pergunta = [&](const QString& s) {
            vistas << QStringLiteral("Q:") + s;
            return sim;
        };
        TParametrosEstoque p{permitir, ponto, avisar, ativar};
        const TResultadoEstoque r = verificaEstoqueEPontoPedido(c(), *t, pk, p, a);
        QCOMPARE(vistas, mensagens);
        // The check reports itself as skipped only when the item came from a quote and quotes
        // already took their items out of stock.
        QCOMPARE(r.verificado, !(retirar && orcamento));
        // Focus on the grid is expected exactly when the reorder notice is among the messages,
        // whatever else happens to the line.
        QCOMPARE(r.focoGrade, mensagens.contains(QStringLiteral("I:") + QString::fromUtf8(kPontoPedido)));
        // Clearing the item and clearing the quantity ask for different focus. The second sets two
        // flags at once, and a line left untouched sets none of these three.
        QCOMPARE(r.Focus_vi, limpa == u"item");
        QCOMPARE(r.Focus_Qtd, limpa == u"qtd");
        QCOMPARE(r.focoValorUn, limpa == u"qtd");
        const auto l = c().exec(QStringLiteral("select * from ") + t->sql(TabelaVenda::Vendas2));
        QCOMPARE(l.rows(), 1);
        // A cleared item keeps its row in the table. Product, name, unit and total become null,
        // but quantity and unit price become zero, so the two kinds of empty must not be mixed up.
        if (limpa == u"item") {
            for (const char* col : {"codigo_produto", "nome_produto", "un", "valor_total"})
                QVERIFY2(l.isNull(0, QLatin1String(col)), col);
            QCOMPARE(l.decimal(0, QStringLiteral("qtd")), Decimal());
            QCOMPARE(l.decimal(0, QStringLiteral("valor_un")), Decimal());
        } else if (limpa == u"qtd") {
            // Here the quantity becomes null instead of zero, and the total goes with it, while
            // the product and its unit price of 3 remain for a new quantity to be typed.
            QCOMPARE(l.integer(0, QStringLiteral("codigo_produto")), 4321);
            QVERIFY(l.isNull(0, QStringLiteral("qtd")));
            QVERIFY(l.isNull(0, QStringLiteral("valor_total")));
            QCOMPARE(l.decimal(0, QStringLiteral("valor_un")), Decimal::fromInt(3));
        } else {
            // With nothing to clear, the line must be just as it was inserted, even when messages
            // were shown.
            QCOMPARE(l.integer(0, QStringLiteral("codigo_produto")), 4321);
            QCOMPARE(l.decimal(0, QStringLiteral("qtd")), Decimal::fromString(qtd));
            QCOMPARE(l.decimal(0, QStringLiteral("valor_total")), Decimal::fromInt(9));
        }
        // Read, never reserved.
        QCOMPARE(c().exec(QStringLiteral("select estoque from produtos where codigo = 4321")).decimal(0, 0),
                 Decimal::fromString(estoque));
    }

    // A line without a product, or with a code no product has, is not the check's to judge.
    void estoqueSemProduto() {
        LimparTabelasTemporarias(c(), *t);
        const qint64 vazia = IncluiLinhaProduto(c(), *t);
        const qint64 desconhecida =
            c().exec(QStringLiteral("insert into ") + t->sql(TabelaVenda::Vendas2) +
                     QStringLiteral(" (codigo_produto, qtd) values (99999999, 1) returning pk"))
                .integerOr(0, QStringLiteral("pk"), 0);
        // One counter for all three kinds of message, since none of them may appear. The question
        // answers no, the answer that would lead to clearing.
        int mostradas = 0;
        TAvisosEstoque a{[&](const QString&) { ++mostradas; }, [&](const QString&) { ++mostradas; },
                         [&](const QString&) {
                             ++mostradas;
                             return false;
                         }};
        // Settings under which a known product without stock would bring both the reorder notice
        // and the warning, so silence here is due to the missing product alone.
        const TParametrosEstoque p{QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("S"), true};
        QVERIFY(!verificaEstoqueEPontoPedido(c(), *t, vazia, p, a).verificado);
        QVERIFY(!verificaEstoqueEPontoPedido(c(), *t, desconhecida, p, a).verificado);
        QCOMPARE(mostradas, 0);
        // Both lines are still there: being skipped by the check does not remove them.
        QCOMPARE(conta(TabelaVenda::Vendas2), 2);
    }

    void perfilFiscal() {
        c().exec(QStringLiteral("delete from configuracao_cfop where codigo = 9077"));
        c().exec(QStringLiteral(
            "insert into configuracao_cfop (codigo, cfop, cst_icms, cst_ipi, cst_pis, cst_cofins) "
            "values (9077, 5102, '102', '99', '49', '49')"));
        // The same object serves both lookups, which is what lets the second one show that old
        // values do not linger.
        TParametros perfil(QStringLiteral("BuscaPerfilFiscal"));
        BuscaDadosPerfilFiscal(c(), perfil, 9077);
        QCOMPARE(perfil.rows(), 1);
        // Trimmed before comparing, so padding from a fixed-width column would not matter.
        QCOMPARE(perfil.text(QStringLiteral("cfop")).trimmed(), QStringLiteral("5102"));
        QCOMPARE(perfil.text(QStringLiteral("cst_icms")).trimmed(), QStringLiteral("102"));
        QCOMPARE(perfil.text(QStringLiteral("cst_pis")).trimmed(), QStringLiteral("49"));
        // A code with no profile must empty the object. If the values of 9077 stayed, a sale could
        // go on with the wrong taxes.
        BuscaDadosPerfilFiscal(c(), perfil, 9078);
        QVERIFY(perfil.isEmpty());
    }

    void mecanico() {
        // The database assigns the code and the insert returns it, so the test does not depend on
        // which mechanics already exist.
        const qint64 codigo =
            c().exec(
                   QStringLiteral("insert into mecanico (nome) values ('JOSE DA OFICINA') returning codigo"))
                .integerOr(0, QStringLiteral("codigo"), 0);
        QCOMPARE(NomeMecanico(c(), codigo), std::optional<QString>(QStringLiteral("JOSE DA OFICINA")));
        // An unknown code gives no value at all, which a caller can tell apart from a mechanic
        // whose name is empty.
        QCOMPARE(NomeMecanico(c(), codigo + 1000), std::nullopt);
    }
};

// A main without a GUI is enough because the stock messages go through callbacks, not through
// windows.
QTEST_GUILESS_MAIN(TstRegrasVenda)
#include "tst_regrasvenda.moc"
