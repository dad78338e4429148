/*
 * Runs the size and colour grid, lot and stock-total functions of the catalogue against a
 * TestDatabase built anew for each test. Most tests write rows through the functions or plain SQL,
 * then compare the tables, read back as text, with the expected lines. Sales and purchase rows are
 * inserted directly, because they are what makes a deletion be refused. The final tests compare
 * the grid and lot totals and the decision drawn from them.
 */
#include "catalogue/GradeProduto.h"
#include "catalogue/LotesProduto.h"
#include "catalogue/ProdutoCadastro.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

class TstGradeLotes : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into the object held by tdb, so it may be used only between init and cleanup.
    db::Connection* c = nullptr;
    // Generated keys of the two sizes and two colours, filled again by init because the rows are
    // new each time.
    qint64 M = 0, G = 0, azul = 0, vermelho = 0;

    // The statement must return its key in the first column, as "returning codigo" does; when no
    // integer comes back the result is 0.
    qint64 insere(const QString& sql) {
        const db::Result r = c->exec(sql);
        return r.integer(0, 0).value_or(0);
    }
    // Gives one line per grid row as size|colour|quantity, in pk order, so the tests can see which
    // row came first. The left joins keep rows lacking a size or colour and show "-" for it. The
    // cast to int means quantities compared here should be whole numbers.
    QString grade(qint64 produto = 1) {
        return Linhas(
            *c,
            S("select coalesce(t.nome, '-'), coalesce(c.nome, '-'), g.qtd::int from produto_grade g "
              "left join tamanhos t on t.codigo = g.codigo_tamanho left join cores c on c.codigo = "
              "g.codigo_cor "
              "where g.codigo_produto = :p order by g.pk"),
            {{S("p"), produto}});
    }
    // The cast fixes two decimals, so a stock of 12 reads "12.00" however it was written.
    QString estoque(qint64 produto = 1) {
        return Linhas(*c, S("select estoque::numeric(14,2) from produtos where codigo = :p"),
                      {{S("p"), produto}});
    }
    // The inner joins skip rows without a size or a colour, and the result is then -1. The product
    // is not part of the search, so the size and colour pair must belong to one product only.
    qint64 pkGrade(const char* tamanho, const char* cor) {
        return c
            ->exec(S("select g.pk from produto_grade g join tamanhos t on t.codigo = g.codigo_tamanho "
                     "join cores c on c.codigo = g.codigo_cor where t.nome = :t and c.nome = :c"),
                   {{S("t"), S(tamanho)}, {S("c"), S(cor)}})
            .integer(0, 0)
            .value_or(-1);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row
    // depends on what another one wrote.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The stock of 12 matches none of the grid or lot totals used below, so an unwanted stock
        // write would show.
        c->exec(S("insert into produtos (codigo, nome, un, custo, preco_vista, estoque) values (1, 'CAMISA', "
                  "'UN', 5, 10, 12)"));
        M = insere(S("insert into tamanhos (nome) values ('M') returning codigo"));
        G = insere(S("insert into tamanhos (nome) values ('G') returning codigo"));
        azul = insere(S("insert into cores (nome) values ('AZUL') returning codigo"));
        vermelho = insere(S("insert into cores (nome) values ('VERMELHO') returning codigo"));
    }
    void cleanup() { tdb.reset(); }

    // The second call finds the M and AZUL row and adds to it, 2 + 3 = 5, instead of creating a
    // duplicate.
    void inclusaoJuntaMesmoTamanhoECor() {
        QCOMPARE(IncluiGrade(*c, 1, M, azul, 2), TInclusaoGrade::Nova);
        QCOMPARE(IncluiGrade(*c, 1, M, azul, 3), TInclusaoGrade::Somada);
        QCOMPARE(grade(), S("M|AZUL|5"));
        // Another colour of the same size is a row of its own.
        QCOMPARE(IncluiGrade(*c, 1, M, vermelho, 1), TInclusaoGrade::Nova);
        QCOMPARE(grade(), S("M|AZUL|5\nM|VERMELHO|1"));
        // The grade does not move the product's stock: the totals check does.
        QCOMPARE(estoque(), S("12.00"));
    }

    void inclusaoSoTamanhoOuSoCorVaiParaAPrimeira() {
        IncluiGrade(*c, 1, M, vermelho, 2);
        IncluiGrade(*c, 1, M, azul, 4);
        // Both M rows fit when no colour is given; the one with the lowest pk takes the quantity,
        // so VERMELHO goes from 2 to 3 and AZUL stays at 4.
        QCOMPARE(IncluiGrade(*c, 1, M, std::nullopt, 1), TInclusaoGrade::Somada);
        QCOMPARE(grade(), S("M|VERMELHO|3\nM|AZUL|4"));
        IncluiGrade(*c, 1, G, azul, 1);
        // The same rule holds for a colour alone: M|AZUL is older than G|AZUL, so it receives the
        // 2 and reaches 6.
        QCOMPARE(IncluiGrade(*c, 1, std::nullopt, azul, 2), TInclusaoGrade::Somada);
        QCOMPARE(grade(), S("M|VERMELHO|3\nM|AZUL|6\nG|AZUL|1"));
        // The size alone finds the G row of any colour.
        QCOMPARE(IncluiGrade(*c, 1, G, std::nullopt, 1), TInclusaoGrade::Somada);
        // With neither size nor colour nothing is written; the 2 on G|AZUL below comes from the
        // call before this one.
        QCOMPARE(IncluiGrade(*c, 1, std::nullopt, std::nullopt, 1), TInclusaoGrade::NadaEscolhido);
        QCOMPARE(grade(), S("M|VERMELHO|3\nM|AZUL|6\nG|AZUL|2"));
        // Another product's rows are not searched.
        c->exec(S("insert into produtos (codigo, nome, un) values (2, 'CALCA', 'UN')"));
        // Product 2 has no grid rows yet, so the size alone creates a row with no colour, printed
        // as "-".
        QCOMPARE(IncluiGrade(*c, 2, M, std::nullopt, 7), TInclusaoGrade::Nova);
        QCOMPARE(grade(2), S("M|-|7"));
        // An alteration replaces the quantity rather than adding to it: 6 becomes 9, not 15.
        AlteraGrade(*c, pkGrade("M", "AZUL"), 9);
        QCOMPARE(grade(), S("M|VERMELHO|3\nM|AZUL|9\nG|AZUL|2"));
    }

    void exclusaoDeGrade() {
        IncluiGrade(*c, 1, M, azul, 5);
        IncluiGrade(*c, 1, G, vermelho, 1);
        const qint64 pk = pkGrade("M", "AZUL");
        c->exec(S("insert into entrad1 (numero) values (31), (7)"));
        c->exec(S("insert into vendas1 (numero) values (40)"));
        // A purchase entry of another size does not count.
        c->exec(S("insert into entrad_grade (numero, codigo_produto, codigo_cor, codigo_tamanho, qtd) values "
                  "(7, 1, :c, :t, 1)"),
                {{S("c"), vermelho}, {S("t"), M}});
        c->exec(S("insert into vendas_grade (numero, codigo_produto, codigo_cor, codigo_tamanho, qtd) values "
                  "(40, 1, :c, :t, 1)"),
                {{S("c"), azul}, {S("t"), M}});
        // Purchase 7 is for M in VERMELHO and shares only the size with this row, so size and
        // colour must both match. Since entries are reported before sales, a match on it would
        // have hidden sale 40.
        QCOMPARE(RecusaExclusaoGrade(*c, pk), S("Existe venda(s) desta grade, impossivel excluir!\rPara "
                                                "continuar estorne e exclua a venda! Nº Venda .: 40"));
        // The sale row is still there, so this case has both kinds of movement and shows which one
        // is reported. The numbers are expected as 31, 7, not in ascending order.
        c->exec(S("insert into entrad_grade (numero, codigo_produto, codigo_cor, codigo_tamanho, qtd) values "
                  "(31, 1, :c, :t, 1), "
                  "(7, 1, :c, :t, 1)"),
                {{S("c"), azul}, {S("t"), M}});
        // Entries are named before sales.
        QCOMPARE(RecusaExclusaoGrade(*c, pk),
                 S("Existe entrada(s) desta grade, impossivel excluir!\rPara continuar estorne e "
                   "exclua a entrada! Nº Entrada .: 31, 7"));
        // Once no movement refers to the row, the refusal text is empty, which is how the function
        // says that deletion may go ahead.
        c->exec(S("delete from entrad_grade"));
        c->exec(S("delete from vendas_grade"));
        QCOMPARE(RecusaExclusaoGrade(*c, pk), QString());
        ExcluiGrade(*c, pk);
        QCOMPARE(grade(), S("G|VERMELHO|1"));
        // Deleting a grid row takes its quantity off the product, 12 - 5 = 7, although including
        // it never added to the stock.
        QCOMPARE(estoque(), S("7.00"));
        QCOMPARE(Conta(*c, S("select count(*) as n from produtos_estoque")), 0);
    }

    // In SQL null = null is not true, so a plain equality on the colour would miss this sale. The
    // refusal proves that a grid row without colour is matched to a sale without colour.
    void gradeSemCorRecusadaPelaVendaSemCor() {
        IncluiGrade(*c, 1, M, std::nullopt, 2);
        // pkGrade cannot find a row without colour, so the key of the only row is read directly.
        const qint64 pk = c->exec(S("select pk from produto_grade")).integer(0, 0).value_or(-1);
        c->exec(S("insert into vendas1 (numero) values (8)"));
        c->exec(
            S("insert into vendas_grade (numero, codigo_produto, codigo_tamanho, qtd) values (8, 1, :t, 1)"),
            {{S("t"), M}});
        QVERIFY(RecusaExclusaoGrade(*c, pk).endsWith(S("Nº Venda .: 8")));
    }

    // The expected text is the message, a bar and the name of the control at fault, or "ok" when
    // nothing is wrong.
    void checagemDoLote_data() {
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QDate>("validade");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("esperado");
        const QDate d(2027, 5, 1);
        // A lot made only of spaces counts as empty.
        QTest::newRow("sem lote") << "  " << d << "3" << S("Lote não foi Informada!|lote");
        QTest::newRow("sem validade") << "A1" << QDate() << "3" << S("Validade não foi Informada!|validade");
        QTest::newRow("quantidade zero")
            << "A1" << d << "0.00" << S("Quantidade não foi Informada!|qtd_lote");
        // An empty text must be refused just like a zero quantity.
        QTest::newRow("quantidade vazia") << "A1" << d << "" << S("Quantidade não foi Informada!|qtd_lote");
        // All three fields are bad here, which pins the order: the lot is reported first.
        QTest::newRow("lote antes da validade") << "" << QDate() << "0" << S("Lote não foi Informada!|lote");
        QTest::newRow("certo") << "A1" << d << "0.5"
                               << "ok";
    }
    void checagemDoLote() {
        QFETCH(QString, lote);
        QFETCH(QDate, validade);
        QFETCH(QString, qtd);
        QFETCH(QString, esperado);
        TLoteProduto l;
        l.codigo_produto = 1;
        l.lote = lote;
        // An invalid QDate stands for a field left blank, so validade is then not assigned at all.
        if (validade.isValid())
            l.validade = validade;
        l.qtd = Decimal::parse(qtd);
        const auto f = ChecaLote(l);
        QCOMPARE(f ? f->mensagem + S("|") + f->controle : S("ok"), esperado);
    }

    // The first save has no pk and inserts; the second carries the returned pk and updates that
    // row from 4.5 to 6. The lot typed as "ab12" is stored in capitals, which is why the later
    // searches use "AB12".
    void loteGravadoEExcluido() {
        TLoteProduto l;
        l.codigo_produto = 1;
        l.lote = S("ab12");
        l.validade = QDate(2027, 1, 31);
        l.qtd = D("4.5");
        l.pk = GravaLote(*c, l);
        l.qtd = D("6");
        GravaLote(*c, l);
        // After an alteration a new lot is a row of its own.
        TLoteProduto outro = l;
        // The copy carries the key of AB12; without this reset the save would alter that row
        // instead of adding CD34.
        outro.pk.reset();
        outro.lote = S("CD34");
        outro.pk = GravaLote(*c, outro);
        QCOMPARE(Linhas(*c, S("select lote, validade, qtd from produto_lote order by pk")),
                 S("AB12|2027-01-31|6.00\nCD34|2027-01-31|6.00"));
        c->exec(S("insert into entrad1 (numero) values (3)"));
        c->exec(S("insert into vendas1 (numero) values (9), (4)"));
        c->exec(S("insert into vendas_lote (numero, codigo_produto, lote, qtd) values (9, 1, 'AB12', 1), (4, "
                  "1, 'AB12', 1)"));
        QCOMPARE(RecusaExclusaoLote(*c, 1, S("AB12")),
                 S("Existe venda(s) deste lote, impossivel excluir!\rPara continuar estorne e exclua a "
                   "venda! Nº Venda .: 9, 4"));
        // The sales remain, so this shows that entries are reported before sales for lots as well.
        c->exec(S("insert into entrad_lote (numero, codigo_produto, lote, qtd) values (3, 1, 'AB12', 1)"));
        QCOMPARE(RecusaExclusaoLote(*c, 1, S("AB12")),
                 S("Existe entrada(s) deste lote, impossivel excluir!\rPara continuar estorne e exclua a "
                   "entrada! Nº "
                   "Entrada .: 3"));
        QCOMPARE(RecusaExclusaoLote(*c, 1, S("CD34")), QString());
        ExcluiLote(*c, *outro.pk);
        QCOMPARE(Conta(*c, S("select count(*) as n from produto_lote")), 1);
        // Unlike a grid deletion, deleting a lot leaves the stock alone: 12 stays 12 although the
        // lot held 6.
        QCOMPARE(estoque(), S("12.00"));
    }

    // The two flags choose which totals take part. With both on, 10 against 8 is refused; with one
    // on, that total becomes the stock; with both off there is neither refusal nor stock.
    void checagemDosTotais_data() {
        QTest::addColumn<bool>("grade");
        QTest::addColumn<bool>("lote");
        QTest::addColumn<QString>("esperado");
        // Grade rows total 10, lots total 8.
        QTest::newRow("os dois") << true << true << S("Quantidade Grade superior que Lote, Verifique!");
        QTest::newRow("so grade") << true << false << S("estoque 10");
        QTest::newRow("so lote") << false << true << S("estoque 8");
        QTest::newRow("nenhum") << false << false << S("nada");
    }
    void checagemDosTotais() {
        QFETCH(bool, grade);
        QFETCH(bool, lote);
        QFETCH(QString, esperado);
        IncluiGrade(*c, 1, M, azul, 6);
        IncluiGrade(*c, 1, G, azul, 4);
        c->exec(S("insert into produto_lote (codigo_produto, lote, validade, qtd) values (1, 'L1', "
                  "'2027-01-01', 8)"));
        const TTotaisLoteGrade t = TotaisLoteGrade(*c, 1);
        const TDecisaoTotais d = DecideTotaisLoteGrade(grade, lote, t);
        // Folds the decision into one text for the data table, looking at the refusal before the
        // stock.
        const QString r = !d.recusa.isEmpty() ? d.recusa
                          : d.estoque         ? S("estoque ") + FormatoGeral(*d.estoque)
                                              : S("nada");
        QCOMPARE(r, esperado);
    }

    void totaisIguaisESemLinhas() {
        // A product with no grid and no lot rows must give two zeros, not missing values.
        TTotaisLoteGrade t = TotaisLoteGrade(*c, 1);
        QVERIFY(t.grade.isZero() && t.lote.isZero());
        t.grade = D("3");
        QCOMPARE(DecideTotaisLoteGrade(true, true, t).recusa,
                 S("Quantidade Grade superior que Lote, Verifique!"));
        t.lote = D("5");
        QCOMPARE(DecideTotaisLoteGrade(true, true, t).recusa,
                 S("Quantidade Lote superior que Grade, Verifique!"));
        // 3 and 3.00 are equal by value, so the different number of decimals causes no refusal and
        // the stock becomes 3.
        t.lote = D("3.00");
        const TDecisaoTotais d = DecideTotaisLoteGrade(true, true, t);
        QVERIFY(d.recusa.isEmpty());
        QCOMPARE(d.estoque, std::optional<Decimal>(D("3")));
    }
};

// Nothing here draws or needs fonts, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TstGradeLotes)
#include "tst_gradelotes.moc"
