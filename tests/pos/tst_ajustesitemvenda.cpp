#include "pos/AjustesItemVenda.h"
#include "tests/support/Literais.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TextoDecimal.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

// The discount, margin and fiscal profile typed into a product line, as the rules see them.
class TstAjustesItemVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<TTabelasVenda> t;
    TParametrosAjuste p;
    QStringList mensagens;
    int gerentes = 0;
    bool gerenteAutoriza = false;

    db::Connection& c() { return tdb->conn(); }
    TDialogosEdicao dialogos() {
        TDialogosEdicao d;
        d.alerta = [this](const QString& s) { mensagens << s; };
        d.informacao = d.alerta;
        d.gerente = [this] {
            ++gerentes;
            return gerenteAutoriza;
        };
        return d;
    }
    qint64 linha(const char* qtd, const char* valorUn, const char* custo = "5", const char* ml = "0") {
        return c()
            .exec(
                S("insert into tmpvendas2_8 (codigo_produto, qtd, valor_un, valor_total, custo_un, ml, "
                  "desconto, codigo_cfop, cfop, valor_icms, base_icms) values (10, :q::numeric, :v::numeric, "
                  ":q::numeric * :v::numeric, :c::numeric, :m::numeric, 0, 7, 5405, 1.50, 10) returning pk"),
                {{S("q"), QLatin1String(qtd)},
                 {S("v"), QLatin1String(valorUn)},
                 {S("c"), QLatin1String(custo)},
                 {S("m"), QLatin1String(ml)}})
            .integer(0, 0)
            .value_or(0);
    }
    QString col(qint64 pk, const char* coluna) {
        return test::DuasCasas(c().exec(S("select ") + db::identifier(QLatin1String(coluna)) +
                                            S("::text from tmpvendas2_8 where pk = :p"),
                                        {{S("p"), pk}})
                                   .text(0, 0));
    }
    QString subTotal() { return c().exec(S("select sub_total::text from tmpvendas1_8")).text(0, 0); }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        t = std::make_unique<TTabelasVenda>(S("8"));
        CriaTabelasVenda(c(), *t);
    }
    void init() {
        c().execBatch(S("delete from tmpvendas2_8; delete from tmpvendas1_8; "
                        "insert into tmpvendas1_8 (numero, desconto) values (0, 0)"));
        p = TParametrosAjuste();
        p.edicao.ModoArredondar = S("A");
        p.mostraDesconto = true;
        p.totalDescontoPermitido = D("10");
        mensagens.clear();
        gerentes = 0;
        gerenteAutoriza = false;
    }

    // A line of 100.00 with 10 % allowed: 10.00 passes, 10.01 asks a manager, refused leaves no
    // discount; the sale's own discount counts against the same limit.
    void descontoNoLimite() {
        const qint64 l = linha("1", "100.00");
        TResultadoEdicao r = AlteraDesconto(c(), *t, l, D("10.00"), p, dialogos());
        QCOMPARE(gerentes, 0);
        QCOMPARE(col(l, "valor_total"), S("90.00"));
        QCOMPARE(subTotal(), S("90.00"));

        c().exec(S("update tmpvendas2_8 set valor_total = 100, desconto = 0"));
        r = AlteraDesconto(c(), *t, l, D("10.01"), p, dialogos());
        QCOMPARE(gerentes, 1);
        QVERIFY(r.recusada);
        QCOMPARE(col(l, "desconto"), S("0.00"));
        QCOMPARE(col(l, "valor_total"), S("100.00"));
        QCOMPARE(subTotal(), S("100.00"));

        gerenteAutoriza = true;
        r = AlteraDesconto(c(), *t, l, D("10.01"), p, dialogos());
        QVERIFY(!r.recusada);
        QCOMPARE(col(l, "valor_total"), S("89.99"));

        c().execBatch(S(
            "update tmpvendas2_8 set valor_total = 100, desconto = 0; update tmpvendas1_8 set desconto = 5"));
        gerenteAutoriza = false;
        r = AlteraDesconto(c(), *t, l, D("6.00"), p, dialogos());
        QCOMPARE(gerentes, 3);
        QCOMPARE(col(l, "desconto"), S("0.00"));
        QVERIFY(mensagens.isEmpty());
    }

    // Without the discount column's setting there is no limit; an empty cell is no discount.
    void descontoSemLimite() {
        p.mostraDesconto = false;
        const qint64 l = linha("2", "5.00");
        AlteraDesconto(c(), *t, l, D("9.00"), p, dialogos());
        QCOMPARE(gerentes, 0);
        QCOMPARE(col(l, "valor_total"), S("1.00"));
        AlteraDesconto(c(), *t, l, std::nullopt, p, dialogos());
        QCOMPARE(col(l, "desconto"), S("0.00"));
        QCOMPARE(col(l, "valor_total"), S("10.00"));
    }

    // Cost 7.00 with 35 % is 9.45 a unit; lowering the margin behind the manager's refusal
    // changes nothing; without the setting it is applied.
    void margem() {
        const qint64 l = linha("2", "9.00", "7.00", "30");
        AlteraMargem(c(), *t, l, D("35"), p, dialogos());
        QCOMPARE(col(l, "valor_un"), S("9.45"));
        QCOMPARE(col(l, "valor_total"), S("18.90"));
        QCOMPARE(subTotal(), S("18.90"));
        c().exec(S("update tmpvendas2_8 set ml = 30, valor_un = 9.10"));
        p.edicao.pedirSenhaValorUn = true;
        const TResultadoEdicao r = AlteraMargem(c(), *t, l, D("20"), p, dialogos());
        QVERIFY(r.recusada);
        QCOMPARE(gerentes, 1);
        QCOMPARE(col(l, "ml"), S("30.00"));
        QCOMPARE(col(l, "valor_un"), S("9.10"));
        // A higher margin asks nobody.
        AlteraMargem(c(), *t, l, D("40"), p, dialogos());
        QCOMPARE(gerentes, 1);
        QCOMPARE(col(l, "valor_un"), S("9.80"));
        p.edicao.pedirSenhaValorUn = false;
        AlteraMargem(c(), *t, l, D("20"), p, dialogos());
        QCOMPARE(gerentes, 1);
        QCOMPARE(col(l, "valor_un"), S("8.40"));
    }

    // The price from a margin goes to centavos halves to even, whatever the total rule; the
    // discount comes off only while its column is shown.
    void margemArredondada() {
        const qint64 l = linha("1", "1.00", "0.25", "0");
        c().exec(S("update tmpvendas2_8 set desconto = 0.10"));
        p.edicao.ModoArredondar = S("T");
        AlteraMargem(c(), *t, l, D("10"), p, dialogos());
        // 0.25 × 1.10 = 0.275: to the even neighbour 0.28.
        QCOMPARE(col(l, "valor_un"), S("0.28"));
        QCOMPARE(col(l, "valor_total"), S("0.28"));
        p.edicao.descontoVisivel = true;
        AlteraMargem(c(), *t, l, D("10"), p, dialogos());
        QCOMPARE(col(l, "valor_total"), S("0.18"));
    }

    // With neither rounding nor truncation the edits leave the line total as it was.
    void modoSemTotal() {
        p.edicao.ModoArredondar = S("X");
        const qint64 l = linha("1", "10.00");
        AlteraDesconto(c(), *t, l, D("1.00"), p, dialogos());
        QCOMPARE(col(l, "desconto"), S("1.00"));
        QCOMPARE(col(l, "valor_total"), S("10.00"));
        AlteraMargem(c(), *t, l, D("50"), p, dialogos());
        QCOMPARE(col(l, "valor_un"), S("7.50"));
        QCOMPARE(col(l, "valor_total"), S("10.00"));
    }

    // A profile found replaces the line's CFOP, rates and CSTs and clears its taxes; one not found
    // empties the cell with the warning; an empty cell is profile 1 with nothing looked up.
    void perfil() {
        test::InserePerfilFiscal(c(), 3, S("5102"), 18, {{S("pis"), V("0.65")}, {S("cofins"), V("3.00")}});
        const qint64 l = linha("1", "10.00");
        QVERIFY(!AlteraPerfil(c(), *t, l, S(" 3 "), dialogos()).recusada);
        QCOMPARE(col(l, "codigo_cfop"), S("3"));
        QCOMPARE(col(l, "cfop"), S("5102"));
        QCOMPARE(col(l, "pis"), S("0.65"));
        QCOMPARE(col(l, "cofins"), S("3.00"));
        QCOMPARE(col(l, "cst_icms"), S("000"));
        QCOMPARE(col(l, "cst_ipi"), S("53"));
        QCOMPARE(col(l, "valor_icms"), S("0.00"));
        QCOMPARE(col(l, "base_icms"), S("0.00"));
        QVERIFY(mensagens.isEmpty());

        QVERIFY(AlteraPerfil(c(), *t, l, S("99"), dialogos()).recusada);
        QCOMPARE(mensagens, QStringList{S("Perfil Não Encontrado !")});
        QCOMPARE(col(l, "codigo_cfop"), QString());
        QCOMPARE(col(l, "cfop"), S("5102"));

        c().exec(S("delete from configuracao_cfop"));
        AlteraPerfil(c(), *t, l, S("  "), dialogos());
        QCOMPARE(col(l, "codigo_cfop"), S("1"));
        QCOMPARE(col(l, "cfop"), S("5102"));
        QCOMPARE(mensagens.size(), 1);

        QVERIFY_THROWS_EXCEPTION(Failure, AlteraPerfil(c(), *t, l, S("A1"), dialogos()));
        QCOMPARE(col(l, "codigo_cfop"), S("1"));
    }
};

QTEST_GUILESS_MAIN(TstAjustesItemVenda)
#include "tst_ajustesitemvenda.moc"
