#include "pos/GradeLoteVenda.h"
#include "tests/support/GradeLoteTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TextoDecimal.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

// A product sold split over sizes/colours and batches, as the rules see the station's work tables:
// the stock limits of each inclusion, which row an inclusion grows, and the check that aligns the
// lines' quantities and refuses a payment whose two splits disagree.
class TstGradeLoteVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<TTabelasVenda> t;
    QStringList mensagens;
    QStringList perguntas;
    bool resposta = true;
    TParametrosLoteGrade p;

    db::Connection& c() { return tdb->conn(); }
    std::function<void(const QString&)> alerta() {
        return [this](const QString& s) { mensagens << s; };
    }
    TAvisosEstoque avisos() {
        TAvisosEstoque a;
        a.informacao = alerta();
        a.aviso = alerta();
        a.pergunta = [this](const QString& s) {
            perguntas << s;
            return resposta;
        };
        return a;
    }
    QString grades() {
        return c()
            .exec(S("select coalesce(string_agg(concat_ws('/', codigo_tamanho, codigo_cor, trim_scale(qtd)), "
                    "' ' order "
                    "by pk), "
                    "'') from tmpgrade_5"))
            .text(0, 0);
    }
    QString lotes() {
        return c()
            .exec(S("select coalesce(string_agg(concat_ws('/', lote, lote_pk, qtd::numeric(10,1)), ' ' order "
                    "by pk), "
                    "'') from tmplote_5"))
            .text(0, 0);
    }
    // An item line of the product 50 (price 10.00) flagged for sizes and/or batches.
    qint64 item(const char* grade, const char* lote, const char* qtd = "1") {
        return c()
            .exec(
                S("insert into tmpvendas2_5 (codigo_produto, nome_produto, qtd, valor_un, valor_total, "
                  "grade, lote) "
                  "values (50, 'CAMISA', :q::numeric, 10, 10 * :q::numeric, :g, :l) returning pk"),
                {{S("q"), QLatin1String(qtd)}, {S("g"), QLatin1String(grade)}, {S("l"), QLatin1String(lote)}})
            .integer(0, 0)
            .value_or(0);
    }
    QString col(qint64 pk, const char* coluna) {
        return test::DuasCasas(c().exec(S("select ") + db::identifier(QLatin1String(coluna)) +
                                            S("::text from tmpvendas2_5 where pk = :p"),
                                        {{S("p"), pk}})
                                   .text(0, 0));
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        t = std::make_unique<TTabelasVenda>(S("5"));
        CriaTabelasVenda(c(), *t);
    }
    void init() {
        c().execBatch(S("delete from tmpgrade_5; delete from tmplote_5; delete from tmpvendas2_5; "
                        "delete from tmpvendas1_5; insert into tmpvendas1_5 (numero) values (0); "
                        "delete from produto_grade; delete from produto_lote; delete from produtos; "
                        "delete from cores; delete from tamanhos"));
        test::InsereProdutoVenda(c(), 50, S("CAMISA"), {{S("estoque"), 100}});
        test::InsereTamanho(c(), 1, S("M"));
        test::InsereTamanho(c(), 2, S("G"));
        test::InsereCor(c(), 1, S("AZUL"));
        test::InsereCor(c(), 2, S("VERDE"));
        mensagens.clear();
        perguntas.clear();
        resposta = true;
        p = TParametrosLoteGrade();
        p.ModoArredondar = S("A");
        p.estoque.PERMITIR_PRODUTO_SEM_ESTOQUE = S("S");
    }

    // Size M in blue with 3 in stock: 2 pass, 2 more would be 4 and are refused, the row staying
    // at 2; an unknown combination and a quantity of 0 are refused before anything is read.
    void gradeNoEstoque() {
        test::InsereGradeProduto(c(), 50, 1, 1, 3);
        QVERIFY(IncluiGrade(c(), *t, 50, 1, 1, 2, alerta()).incluida);
        QVERIFY(!IncluiGrade(c(), *t, 50, 1, 1, 2, alerta()).incluida);
        QCOMPARE(mensagens,
                 QStringList{S("Quantidade Superior a Disponível No Estoque, Impossivel Continuar!")});
        QCOMPARE(grades(), S("1/1/2"));
        QVERIFY(!IncluiGrade(c(), *t, 50, 2, 2, 1, alerta()).incluida);
        QCOMPARE(mensagens.last(), S("Grade não cadastrada, verifique!\nImpossivel Continuar!"));
        QVERIFY(IncluiGrade(c(), *t, 50, 1, 1, 0, alerta()).focoQuantidade);
        QCOMPARE(mensagens.last(), S("Selecione a quantidade desejada!"));
        QCOMPARE(grades(), S("1/1/2"));
    }

    // Only a size grows the first row of that size whatever its colour; only a colour the first
    // of that colour; a new row lacks what was not chosen. Neither adds nothing.
    void gradeSoTamanhoOuCor() {
        test::InsereGradeProduto(c(), 50, 1, 1, 10);
        test::InsereGradeProduto(c(), 50, 2, 2, 10);
        QVERIFY(IncluiGrade(c(), *t, 50, 1, 1, 1, alerta()).incluida);
        QVERIFY(IncluiGrade(c(), *t, 50, 1, std::nullopt, 2, alerta()).incluida);
        QCOMPARE(grades(), S("1/1/3"));
        QVERIFY(IncluiGrade(c(), *t, 50, std::nullopt, 1, 1, alerta()).incluida);
        QCOMPARE(grades(), S("1/1/4"));
        QVERIFY(IncluiGrade(c(), *t, 50, std::nullopt, 2, 1, alerta()).incluida);
        QVERIFY(IncluiGrade(c(), *t, 50, 2, std::nullopt, 1, alerta()).incluida);
        QCOMPARE(grades(), S("1/1/4 2/1 2/1"));
        QVERIFY(IncluiGrade(c(), *t, 50, std::nullopt, std::nullopt, 1, alerta()).incluida);
        QCOMPARE(grades(), S("1/1/4 2/1 2/1"));
        QVERIFY(mensagens.isEmpty());
    }

    // A batch of 5: 3 twice makes two rows of 6 in all (each inclusion weighed alone), 6 at once is
    // refused; no batch or no quantity is refused with its own message.
    void loteNoEstoque() {
        const qint64 l = test::InsereLoteProduto(c(), 50, S("L1"), 5);
        QVERIFY(IncluiLote(c(), *t, 50, l, S("L1"), D("3"), alerta()).incluida);
        QVERIFY(IncluiLote(c(), *t, 50, l, S("L1"), D("3"), alerta()).incluida);
        QCOMPARE(lotes(), QStringLiteral("L1/%1/3.0 L1/%1/3.0").arg(l));
        QVERIFY(!IncluiLote(c(), *t, 50, l, S("L1"), D("6"), alerta()).incluida);
        QCOMPARE(mensagens,
                 QStringList{S("Quantidade Superior a Disponível No Estoque, Impossivel Continuar!")});
        QVERIFY(!IncluiLote(c(), *t, 50, std::nullopt, QString(), D("1"), alerta()).incluida);
        QCOMPARE(mensagens.last(), S("Lote não foi selecionado!"));
        QVERIFY(IncluiLote(c(), *t, 50, l, S("L1"), D("0"), alerta()).focoQuantidade);
        QCOMPARE(mensagens.last(), S("Quantidade não foi selecionada!"));
        QVERIFY(!IncluiLote(c(), *t, 50, l + 99, S("L9"), D("1"), alerta()).incluida);
        QCOMPARE(lotes().count(u' '), 1);
    }

    // The lists offer only what has stock, the batches largest first; a deleted row leaves the split.
    void listasEExclusao() {
        test::InsereGradeProduto(c(), 50, 1, 1, 0);
        test::InsereGradeProduto(c(), 50, 2, 2, 4);
        test::InsereLoteProduto(c(), 50, S("L1"), 2);
        test::InsereLoteProduto(c(), 50, S("L2"), 7);
        test::InsereLoteProduto(c(), 50, S("L0"), 0);
        QCOMPARE(CoresComEstoque(c(), 50).rows(), 1);
        QCOMPARE(CoresComEstoque(c(), 50).text(0, QStringLiteral("nome")), S("VERDE"));
        QCOMPARE(TamanhosComEstoque(c(), 50).text(0, QStringLiteral("nome")), S("G"));
        const db::Result l = LotesComEstoque(c(), 50);
        QCOMPARE(l.rows(), 2);
        QCOMPARE(l.text(0, QStringLiteral("lote")), S("L2"));
        IncluiGrade(c(), *t, 50, 2, 2, 1, alerta());
        const db::Result g = GradesDaVenda(c(), *t, 50);
        QCOMPARE(g.text(0, QStringLiteral("tamanho")), S("G"));
        QCOMPARE(g.text(0, QStringLiteral("cor")), S("VERDE"));
        ExcluiGradeVenda(c(), *t, g.integerOr(0, QStringLiteral("pk"), 0));
        QCOMPARE(grades(), QString());
        IncluiLote(c(), *t, 50, l.integerOr(0, QStringLiteral("pk"), 0), S("L2"), D("1"), alerta());
        ExcluiLoteVenda(c(), *t, LotesDaVenda(c(), *t, 50).integerOr(0, QStringLiteral("pk"), 0));
        QCOMPARE(lotes(), QString());
    }

    // 2 units in sizes and 3 in batches: the payment's check names the product and stops; the
    // check after an inclusion aligns the line to the sizes' sum; each sum alone rules its flag.
    void verificacao() {
        const qint64 a = item("S", "S", "1");
        c().execBatch(S(
            "insert into tmpgrade_5 (codigo_produto, codigo_tamanho, codigo_cor, qtd) values (50, 1, 1, 2); "
            "insert into tmplote_5 (codigo_produto, lote, lote_pk, qtd) values (50, 'L1', 1, 3)"));
        TVerificacaoLoteGrade r = VERIFICA_LOTE_GRADE(c(), *t, true, p, avisos());
        QVERIFY(r.divergente);
        QCOMPARE(
            mensagens,
            QStringList{S("Quantidade Lote superior que Grade, Verifique! Codigo\\Nome.: 50 \\ CAMISA")});
        QCOMPARE(col(a, "qtd"), S("1.00"));
        c().exec(S("update tmplote_5 set qtd = 1"));
        QVERIFY(VERIFICA_LOTE_GRADE(c(), *t, true, p, avisos()).divergente);
        QCOMPARE(mensagens.last(),
                 S("Quantidade Grade superior que Lote, Verifique! Codigo\\Nome.: 50 \\ CAMISA"));

        r = VERIFICA_LOTE_GRADE(c(), *t, false, p, avisos());
        QVERIFY(!r.divergente);
        QCOMPARE(col(a, "qtd"), S("2.00"));
        QCOMPARE(col(a, "valor_total"), S("20.00"));
        QVERIFY(r.totais);
        QCOMPARE(r.totais->sub_total.toString(), S("20.00"));

        // A second line of the same product shares the split; a batch-only line takes the batches'.
        const qint64 b = item("S", "N", "5");
        const qint64 lote = item("N", "S", "5");
        c().exec(S("update tmpvendas2_5 set codigo_produto = 51 where pk = :p"), {{S("p"), lote}});
        test::InsereProdutoVenda(c(), 51, S("REMEDIO"), {{S("estoque"), 100}});
        c().exec(S("insert into tmplote_5 (codigo_produto, lote, lote_pk, qtd) values (51, 'X', 2, 1.5)"));
        c().exec(S("update tmplote_5 set qtd = 2 where codigo_produto = 50"));
        QVERIFY(!VERIFICA_LOTE_GRADE(c(), *t, true, p, avisos()).divergente);
        QCOMPARE(col(b, "qtd"), S("2.00"));
        QCOMPARE(col(lote, "qtd"), S("1.50"));
        QCOMPARE(col(lote, "valor_total"), S("15.00"));
    }

    // A sized line without any size at all comes to 0.
    void semLinhas() {
        const qint64 a = item("S", "N", "3");
        VERIFICA_LOTE_GRADE(c(), *t, true, p, avisos());
        QCOMPARE(col(a, "qtd"), S("0.00"));
        QCOMPARE(col(a, "valor_total"), S("0.00"));
        QVERIFY(mensagens.isEmpty());
    }

    // The stock behind the new quantity: none left clears the item, too little clears its
    // quantity, each asked first when the station sells without stock; the reorder point informs.
    void estoque_data() {
        QTest::addColumn<int>("estoque");
        QTest::addColumn<QString>("permitir");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("qtd");
        QTest::newRow("sem estoque, proibido") << 0 << "N" << true << ""
                                               << "Produto Sem Estoque!"
                                               << ""
                                               << "0.00";
        QTest::newRow("sem estoque, recusado")
            << 0 << "S" << false << "Produto Sem Estoque. Deseja Continuar ?"
            << "Produto Sem Estoque!"
            << ""
            << "0.00";
        QTest::newRow("sem estoque, aceito") << 0 << "S" << true << "Produto Sem Estoque. Deseja Continuar ?"
                                             << ""
                                             << "50"
                                             << "2.00";
        QTest::newRow("estoque curto, proibido") << 1 << "N" << true << ""
                                                 << "Quantidade Superior a Disponível No Estoque"
                                                 << "50"
                                                 << "";
        QTest::newRow("estoque curto, recusado")
            << 1 << "S" << false << "Quantidade Superior a Disponível No Estoque.Deseja Continuar ?"
            << "Quantidade Superior a Disponível No Estoque"
            << "50"
            << "";
        QTest::newRow("estoque bastante") << 9 << "N" << true << ""
                                          << ""
                                          << "50"
                                          << "2.00";
    }
    void estoque() {
        QFETCH(int, estoque);
        QFETCH(QString, permitir);
        QFETCH(bool, resposta);
        QFETCH(QString, pergunta);
        QFETCH(QString, aviso);
        QFETCH(QString, codigo);
        QFETCH(QString, qtd);
        c().exec(S("update produtos set estoque = :e"), {{S("e"), estoque}});
        p.estoque.PERMITIR_PRODUTO_SEM_ESTOQUE = permitir;
        this->resposta = resposta;
        const qint64 a = item("S", "N", "1");
        c().exec(S("insert into tmpgrade_5 (codigo_produto, qtd) values (50, 2)"));
        const TVerificacaoLoteGrade r = VERIFICA_LOTE_GRADE(c(), *t, false, p, avisos());
        QCOMPARE(perguntas, pergunta.isEmpty() ? QStringList() : QStringList{pergunta});
        QCOMPARE(mensagens, aviso.isEmpty() ? QStringList() : QStringList{aviso});
        QCOMPARE(col(a, "codigo_produto"), codigo);
        QCOMPARE(col(a, "qtd"), qtd);
        QCOMPARE(r.Focus_vi, codigo.isEmpty());
    }

    // Questions not allowed (the table map is open): the warnings come without asking.
    void semPerguntas() {
        p.estoque.AtivarAviso = false;
        c().exec(S("update produtos set estoque = 1"));
        const qint64 a = item("S", "N", "1");
        c().exec(S("insert into tmpgrade_5 (codigo_produto, qtd) values (50, 2)"));
        VERIFICA_LOTE_GRADE(c(), *t, false, p, avisos());
        QVERIFY(perguntas.isEmpty());
        QCOMPARE(mensagens, QStringList{S("Quantidade Superior a Disponível No Estoque")});
        QCOMPARE(col(a, "qtd"), QString());
    }

    void pontoDePedido() {
        c().exec(S("update produtos set estoque = 10, ponto_pedido = 8"));
        p.estoque.AVISAR_PONTO_PEDIDO = S("S");
        item("S", "N", "1");
        c().exec(S("insert into tmpgrade_5 (codigo_produto, qtd) values (50, 2)"));
        QVERIFY(VERIFICA_LOTE_GRADE(c(), *t, false, p, avisos()).focoValorUn);
        QCOMPARE(mensagens, QStringList{S("Produto em Ponto de Pedido!")});
    }
};

QTEST_GUILESS_MAIN(TstGradeLoteVenda)
#include "tst_gradelotevenda.moc"
