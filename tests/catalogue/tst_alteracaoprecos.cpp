/*
 * Tests two ways of changing products in bulk, rewriting chosen fields of the filtered products
 * and readjusting prices across the table, and the report of logged price changes. Some slots call
 * the calculation and checking functions directly; the others work on four products that init()
 * writes into a fresh database. A change goes through the fixture's connection and is read back
 * with col(). Where locking matters, a callback handed to the change runs while the lock is held
 * and tries the same table from a second connection.
 */
#include "catalogue/AlteracaoProdutosGrupo.h"
#include "catalogue/PrecosAlteracaoLote.h"
#include "catalogue/ReajustePrecos.h"
#include "catalogue/RelatorioAlteracaoPreco.h"
#include "platform/report/Render.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {
Decimal d(const char* s) {
    return Decimal::fromString(QString::fromLatin1(s));
}
} // namespace

class TstAlteracaoPrecos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, so it is usable between init() and cleanup().
    db::Connection* c = nullptr;

    QString col(qint64 codigo, const QString& coluna) { return test::ColunaProduto(*c, codigo, coluna); }
    // Whether another station could write a product now.
    bool outraEstacaoEscreve() {
        // A second connection is needed because a session does not conflict with its own locks.
        // The timeout turns the wait into an error after 100 ms; without it, a call from inside
        // the change's callback would wait for a lock that the same thread has yet to release.
        auto outra = tdb->connect();
        outra->exec(QStringLiteral("set lock_timeout = '100ms'"));
        try {
            // Assigning the name to itself asks for the write lock without altering data that a
            // slot compares later.
            outra->exec(QStringLiteral("update produtos set nome = nome where codigo = 1"));
            return true;
        } catch (const db::Error&) {
            return false;
        }
    }
    // In PostgreSQL a plain select conflicts with the access exclusive lock alone, so false here
    // tells that lock from the weaker ones that let readers in.
    bool outraEstacaoLe() {
        auto outra = tdb->connect();
        outra->exec(QStringLiteral("set lock_timeout = '100ms'"));
        try {
            outra->exec(QStringLiteral("select count(*) from produtos"));
            return true;
        } catch (const db::Error&) {
            return false;
        }
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The rows are chosen for the slots: product 1 alone has both group 1 and brand 7, product
        // 3 has a zero price with interest, product 4 has null interest, and two promotions end on
        // the 20th while one ends a day later.
        c->execBatch(
            QStringLiteral("insert into produtos (codigo, nome, un, preco_vista, juros, preco_prazo, "
                           "codigo_grupo, grupo, codigo_subgrupo, "
                           "subgrupo, codigo_marca, data_fim_promocao) values "
                           "(1, 'A', 'UN', 20.00, 5, 21, 1, 'BEBIDAS', 10, 'SUCOS', 7, '2026-12-20'),"
                           "(2, 'B', 'UN', 3.00, 0, 3, 1, 'BEBIDAS', 11, 'AGUAS', 8, null),"
                           "(3, 'C', 'KG', 0, 10, 0, 2, 'FRIOS', 20, 'QUEIJOS', 7, '2026-12-20'),"
                           "(4, 'D', 'UN', 9.99, null, 9.99, 2, 'FRIOS', 20, 'QUEIJOS', 8, '2026-12-21')"));
    }
    void cleanup() {
        c = nullptr;
        tdb.reset();
    }

    void precosLigados() {
        using namespace alteracao_lote;
        // The values are cost, margin, cash price, interest and credit price. A margin of 35 on a
        // cost of 10.00 gives 10.00 x 1.35 = 13.50; the next block goes the other way and recovers
        // 35.00 from 13.50.
        Precos p{d("10.00"), d("35"), {}, {}, {}};
        SaiCustoOuMargem(p);
        QCOMPARE(p.preco_vista, d("13.50"));
        p = {d("10.00"), {}, d("13.50"), {}, {}};
        SaiPrecoVista(p);
        QCOMPARE(p.ml, d("35.00"));
        // Interest of 5.4 % on 12.00 is exactly 12.648. RegraA brings it to 12.60 while MudaJuros
        // gives 12.65, so the two are not interchangeable.
        p = {{}, {}, d("12.00"), d("5.4"), {}};
        RegraA(p);
        QCOMPARE(p.preco_prazo, d("12.60"));
        MudaJuros(p);
        QCOMPARE(p.preco_prazo, d("12.65"));
        QCOMPARE(p.ml, Decimal()); // no cost: the margin cannot be computed
        // A zero cost gives the margin nothing to work on, and the cash price of 7.00 stays.
        p = {Decimal(), d("20"), d("7.00"), {}, {}};
        SaiCustoOuMargem(p);
        QCOMPARE(p.preco_vista, d("7.00"));
        // The interest follows from the two prices: 15.00 / 12.00 = 1.25, hence 25.00.
        p = {{}, {}, d("12.00"), {}, d("15.00")};
        MudaPrecoPrazo(p);
        QCOMPARE(p.juros, d("25.00"));
        // A zero cash price clears both interest and credit price, even when they held values.
        p = {{}, {}, Decimal(), d("3"), d("1")};
        RegraA(p);
        QVERIFY(p.preco_prazo.isZero() && p.juros.isZero());
        // This tie does not go up: 0.125 becomes 0.12, not 0.13.
        QCOMPARE(RT(d("0.125")), d("0.12"));
    }

    void checagens() {
        FiltroAlteracao f;
        f.grupo = 1;
        CamposAlteracao cp;
        // A filter alone is not enough: with no field to change, the check returns a failure that
        // names an editor. An empty result means the change may proceed.
        QCOMPARE(ChecaAlteracao(f, cp, {})->editor, QStringLiteral("AlterarUN"));
        cp.ncm = QStringLiteral("1234567");
        QCOMPARE(ChecaAlteracao(f, cp, {})->mensagem, QStringLiteral("Informe o ncm para continuar!"));
        // Nine digits fail as seven did; eight is the accepted length.
        cp.ncm = QStringLiteral("123456789");
        QVERIFY(ChecaAlteracao(f, cp, {}));
        cp.ncm = QStringLiteral("12345678");
        QVERIFY(!ChecaAlteracao(f, cp, {}));
        // A promotion of a single day passes, since start and end may be equal. It fails once the
        // start moves past the end.
        cp.promocao = CamposAlteracao::Promocao{QDate(2026, 12, 1), QDate(2026, 12, 1), d("5")};
        QVERIFY(!ChecaAlteracao(f, cp, {}));
        cp.promocao->inicio = QDate(2026, 12, 2);
        QCOMPARE(ChecaAlteracao(f, cp, {})->mensagem,
                 QStringLiteral("A data final da promoção deve ser maior que a data inicial"));
        // Filtering by promotion date has its own requirement: the new end date, passed as the
        // third argument, must be given.
        FiltroAlteracao promo;
        promo.promocao = true;
        promo.dataPromocao = QDate(2026, 12, 20);
        QCOMPARE(ChecaAlteracao(promo, {}, {})->mensagem,
                 QStringLiteral("Favor Informe a Data da Prorrogação da Promoção!"));
        QVERIFY(!SqlPreviewAlteracao(FiltroAlteracao{}));
    }

    // Group without subgroup: the subgroups stay; only the filtered products change.
    void alteraGrupo() {
        FiltroAlteracao f;
        f.grupo = 1;
        f.marca = 7;
        CamposAlteracao cp;
        cp.grupo = CodigoNome{2, QStringLiteral("FRIOS")};
        cp.origem = QStringLiteral("0 - Nacional");
        cp.custo = d("4.5");
        // Group 1 holds products 1 and 2, and brand 7 narrows that to product 1, so one row
        // changes and product 2 keeps its group.
        QCOMPARE(AplicaAlteracaoProdutos(*c, SqlAlteracaoProdutos(f, cp, {})), 1);
        QCOMPARE(col(1, QStringLiteral("grupo")), QStringLiteral("FRIOS"));
        QCOMPARE(col(1, QStringLiteral("codigo_grupo")), QStringLiteral("2"));
        QCOMPARE(col(1, QStringLiteral("subgrupo")), QStringLiteral("SUCOS"));
        QCOMPARE(col(1, QStringLiteral("classifica_origem")), QStringLiteral("0 - Nacional"));
        QCOMPARE(col(1, QStringLiteral("custo")), QStringLiteral("4.500"));
        QCOMPARE(col(2, QStringLiteral("grupo")), QStringLiteral("BEBIDAS"));
        QVERIFY(!c->inTransaction());
    }

    void prorrogaPromocao() {
        FiltroAlteracao f;
        f.promocao = true;
        f.dataPromocao = QDate(2026, 12, 20);
        // The old end date picks products 1 and 3; product 4 ends one day later and stays as it
        // was.
        QCOMPARE(AplicaAlteracaoProdutos(*c, SqlAlteracaoProdutos(f, {}, QDate(2026, 12, 31))), 2);
        QCOMPARE(col(1, QStringLiteral("data_fim_promocao")), QStringLiteral("2026-12-31"));
        QCOMPARE(col(3, QStringLiteral("data_fim_promocao")), QStringLiteral("2026-12-31"));
        QCOMPARE(col(4, QStringLiteral("data_fim_promocao")), QStringLiteral("2026-12-21"));
    }

    // While the change runs other stations may read but not write; after an error nothing changed.
    void travaEErro() {
        FiltroAlteracao f;
        f.grupo = 2;
        CamposAlteracao cp;
        cp.ncm = QStringLiteral("22021000");
        // Both flags start at the opposite of the expected value, so a callback that is not run
        // fails the test. The write is tried on product 1, outside the filtered group 2, which
        // shows that the lock covers more than the changed rows.
        bool leu = false, escreveu = true;
        AplicaAlteracaoProdutos(*c, SqlAlteracaoProdutos(f, cp, {}), [&] {
            leu = outraEstacaoLe();
            escreveu = outraEstacaoEscreve();
        });
        QVERIFY(leu);
        QVERIFY(!escreveu);
        QCOMPARE(col(3, QStringLiteral("ncm")), QStringLiteral("22021000"));

        cp.ncm.reset();
        cp.un = QStringLiteral("CAIXA"); // wider than the column: the database refuses it
        // The cost is valid by itself; finding it still null afterwards shows that the refused
        // unit undid the whole change.
        cp.custo = d("1");
        bool falhou = false;
        try {
            AplicaAlteracaoProdutos(*c, SqlAlteracaoProdutos(f, cp, {}));
        } catch (const db::Error&) {
            falhou = true;
        }
        QVERIFY(falhou);
        QVERIFY(!c->inTransaction());
        QCOMPARE(col(3, QStringLiteral("un")), QStringLiteral("KG"));
        QVERIFY(col(3, QStringLiteral("custo")).isEmpty());
        QVERIFY(outraEstacaoEscreve());
    }

    void reajustePercentual() {
        bool leu = true;
        const ResultadoReajuste r =
            ReajustaPrecos(*c, TipoValorReajuste::Percentual, SentidoReajuste::Acrescentar, d("10"),
                           [&] { leu = outraEstacaoLe(); });
        QVERIFY(!leu); // access exclusive: not even a read gets through
        // The product at zero counts as changed although 0 plus 10 % is still 0. Credit prices
        // come from the new cash price: 22.00 x 1.05 = 23.10.
        QCOMPARE(r.alterados, 4);
        QCOMPARE(col(1, QStringLiteral("preco_vista")), QStringLiteral("22.000"));
        QCOMPARE(col(1, QStringLiteral("preco_prazo")), QStringLiteral("23.100"));
        QCOMPARE(col(2, QStringLiteral("preco_prazo")), QStringLiteral("3.300"));
        QCOMPARE(col(3, QStringLiteral("preco_vista")), QStringLiteral("0.000"));
        // 9.99 + 10 % = 10.989, within the column's three decimals; no interest: credit = cash
        QCOMPARE(col(4, QStringLiteral("preco_vista")), QStringLiteral("10.989"));
        QCOMPARE(col(4, QStringLiteral("preco_prazo")), QStringLiteral("10.989"));
        QVERIFY(!c->inTransaction());
    }

    void reajusteNegativoRecusado() {
        const ResultadoReajuste r =
            ReajustaPrecos(*c, TipoValorReajuste::Reais, SentidoReajuste::Descontar, d("5"));
        // Taking off 5.00 would put product 2 (3.00) and product 3 (0) below zero. Nothing is
        // written then, although products 1 and 4 could have borne the discount.
        QCOMPARE(r.negativos, 2);
        QCOMPARE(r.alterados, 0);
        QCOMPARE(col(2, QStringLiteral("preco_vista")), QStringLiteral("3.000"));
        QVERIFY(!c->inTransaction());
        const ResultadoReajuste ok =
            ReajustaPrecos(*c, TipoValorReajuste::Reais, SentidoReajuste::Descontar, d("0.5"));
        QCOMPARE(ok.negativos, 1); // the product at 0 would go to -0.50
    }

    void formatos() {
        // The two sections around the semicolon are identical: the sign comes from the direction
        // and the unit from the value type.
        QCOMPARE(FormatoValorReajuste(TipoValorReajuste::Percentual, SentidoReajuste::Descontar),
                 QStringLiteral("-, 0, %;-, 0, %"));
        QCOMPARE(FormatoValorReajuste(TipoValorReajuste::Reais, SentidoReajuste::Acrescentar),
                 QStringLiteral("+, R$ ,0.00;+, R$ ,0.00"));
    }

    // Three products changed in the period: three master lines, each with its changes in log order.
    void relatorioDoLog() {
        c->execBatch(QStringLiteral(
            "insert into alteracao_preco (codigo_produto, data, preco_anterior, preco_atual, usuario) values "
            "(2, '2026-12-10', 3.00, 3.50, ' ANA'), (1, '2026-12-11', 20.00, 21.00, ' ANA'),"
            "(2, '2026-12-12', 3.50, 3.75, ' BETO'), (4, '2026-12-12', 9.00, 9.99, ' ANA'),"
            "(3, '2026-11-30', 1.00, 2.00, ' ANA')"));
        ConsultasAlteracaoPreco q =
            ConsultaAlteracaoPreco(*c, QDate(2026, 12, 1), QDate(2026, 12, 31), std::nullopt);
        QCOMPARE(q.log.rows(), 4);
        QCOMPARE(q.produtos.rows(), 3);
        report::Report r =
            RelatorioAlteracaoPrecoProdutos(QStringLiteral("LOJA"), QDate(2026, 12, 1), QDate(2026, 12, 31));
        // The rows are bound under these dataset names before the report is rendered.
        r.bind(QStringLiteral("log"), q.log);
        r.bind(QStringLiteral("produtos"), q.produtos);
        QTemporaryDir dir;
        report::writePdf(r, dir.filePath(QStringLiteral("r.pdf")));
        const QString t = test::pdfPages(dir.filePath(QStringLiteral("r.pdf"))).join(u'\n');
        QVERIFY(t.contains(QStringLiteral("Período De 01/12/2026 Até 31/12/2026")));
        const qsizetype b = t.indexOf(QStringLiteral("3,50"));
        const qsizetype b2 = t.indexOf(QStringLiteral("3,75"));
        QVERIFY(b >= 0 && b2 > b);
        QVERIFY(t.contains(QStringLiteral("9,99")));
        // This price belongs to the November row alone, so finding it would mean the period was
        // not applied.
        QVERIFY(!t.contains(QStringLiteral("2,00")));
        QCOMPARE(ConsultaAlteracaoPreco(*c, QDate(2026, 12, 1), QDate(2026, 12, 31), 2).log.rows(), 2);
    }
};

QTEST_MAIN(TstAlteracaoPrecos)
#include "tst_alteracaoprecos.moc"
