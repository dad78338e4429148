/*
 * Feeds product codes to EntraCodigoItem against a real test database and checks what it leaves in
 * the sale. A test inserts its products, opens a line with linha(), passes the line's key and a
 * code to entra(), then reads the line and the sale's subtotal back as text. The dialogs are
 * lambdas that record messages in the fixture and give scripted answers, so no window opens. The
 * database is created once; init() empties the tables and resets parameters, sale and answers, so
 * a test must set what it needs before it calls entra().
 */
#include "platform/core/Format.h"
#include "pos/ItemVenda.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

namespace {
// The message constants and the expected texts hold accents, so they are decoded as UTF-8 before a
// comparison.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The code of an item line as the rule sees it, without the window: scale labels, products and
// kits, the price by sale type, promotion and price list, the line total by the rounding mode,
// the expiry questions and the refusals.
class TstItemVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<TTabelasVenda> t;
    TParametrosItem p;
    TVendaItem v;
    QStringList alertas, perguntas;
    // Answers given to the questions, first in, first out. A test queues them just before the
    // entry they are meant for.
    QList<bool> respostas;
    TTabelaPrecoEscolhida tabela;
    int tabelasOferecidas = 0;
    // A fixed day instead of the clock: dates in the tests are offsets from it, so two days back
    // is 15/12/2026 on whatever day the tests run.
    const QDate hoje{2026, 12, 17};

    db::Connection& c() { return tdb->conn(); }
    // Built anew for each entry. The lambdas hold this, so they read respostas and tabela as they
    // stand at the moment of the call. Stock messages land in alertas with the others, so a check
    // that alertas is empty covers them too; the stock question is answered yes without being
    // recorded, which keeps perguntas to the item's own questions.
    TDialogosItem dialogos() {
        TDialogosItem d;
        d.alerta = [this](const QString& s) { alertas << s; };
        d.pergunta = [this](const QString& s) {
            perguntas << s;
            // With nothing queued the answer is yes, so a test that sets no answers is never
            // stopped by a question.
            return respostas.isEmpty() ? true : respostas.takeFirst();
        };
        d.tabelaPreco = [this](qint64) {
            ++tabelasOferecidas;
            return tabela;
        };
        d.estoque.informacao = [this](const QString& s) { alertas << s; };
        d.estoque.aviso = [this](const QString& s) { alertas << s; };
        d.estoque.pergunta = [](const QString&) { return true; };
        return d;
    }
    // Inserts a line made of column defaults and returns the key the database gave it, the handle
    // for entra() and col().
    qint64 linha() {
        return c()
            .exec(QStringLiteral("insert into ") + t->sql(TabelaVenda::Vendas2) +
                  QStringLiteral(" default values returning pk"))
            .integerOr(0, QStringLiteral("pk"), 0);
    }
    // Hands over p and v as they are now; changing them afterwards does not touch a line already
    // entered.
    TResultadoItem entra(qint64 pk, const QString& codigo) {
        return EntraCodigoItem(c(), *t, pk, codigo, p, v, dialogos());
    }
    // A line's column as text ("" for null), by the line's key.
    QString col(qint64 pk, const char* coluna) {
        // A column name cannot be a bound parameter, so it is quoted by db::identifier, while the
        // key is bound. The cast to text is done by the database and keeps the number's scale,
        // which lets tests compare "12.50" literally.
        return c()
            .exec(QStringLiteral("select ") + db::identifier(QLatin1String(coluna)) +
                      QStringLiteral("::text from ") + t->sql(TabelaVenda::Vendas2) +
                      QStringLiteral(" where pk = :p"),
                  {{QStringLiteral("p"), pk}})
            .text(0, 0);
    }
    // Counts the whole table with no filter, which works because init() empties it before each
    // test.
    qint64 linhas() {
        return c()
            .exec(QStringLiteral("select count(*) from ") + t->sql(TabelaVenda::Vendas2))
            .integerOr(0, QStringLiteral("count"), 0);
    }
    // Has no where clause: it relies on the single sale row that init() inserts.
    QString subTotal() {
        return c()
            .exec(QStringLiteral("select sub_total::text from ") + t->sql(TabelaVenda::Vendas1))
            .text(0, 0);
    }
    // The line's total as a decimal of two places ("2.48").
    QString total(qint64 pk) {
        // Rounds while reading, so a stored 2.478 would also show as 2.48. Tests about the
        // rounding itself must read valor_total through col().
        return Decimal::fromString(col(pk, "valor_total")).rounded(2, Rounding::HalfEven).toString();
    }
    // Drops trailing zeros, so the comparison does not depend on the column's scale: 0.500 reads
    // as "0.5".
    QString qtd(qint64 pk) { return Decimal::fromString(col(pk, "qtd")).normalized().toString(); }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        // Station 5 gives the tables their suffix. init() and kit() write tmpvendas1_5 and
        // tmpvendas2_5 out by hand, so a change of station has to be made there as well.
        t = std::make_unique<TTabelasVenda>(QStringLiteral("5"));
        CriaTabelasVenda(c(), *t);
        c().exec(
            QStringLiteral("insert into parametros_orcamento (estacao) values (5) on conflict do nothing"));
    }
    // Qt Test runs this before every test function and again before every data row, so rows of one
    // table do not see each other's products or lines.
    void init() {
        // The sale row is put back after the delete because subTotal() needs exactly one.
        c().execBatch(
            QStringLiteral("delete from produtos_kit; delete from tabela_preco_produtos; "
                           "delete from produtos; delete from tmpvendas2_5; delete from tmpvendas1_5; "
                           "insert into tmpvendas1_5 (numero) values (0)"));
        p = TParametrosItem();
        // Label layout, with positions counted from 1: in 2000812012507 the first digit is the
        // identifier 2, positions 2 to 7 hold 000812 (product 812), positions 8 to 12 hold 01250
        // (12.50), and the last digit belongs to neither field.
        p.identificadorBalanca = 2;
        p.posicaoCodigo = 2;
        p.tamanhoCodigo = 6;
        p.posicaoValor = 8;
        p.tamanhoValor = 5;
        p.ModoArredondar = QStringLiteral("A");
        p.estoque.PERMITIR_PRODUTO_SEM_ESTOQUE = QStringLiteral("S");
        // Renewed as well because promocao() and perfilFiscal() write into it.
        v = TVendaItem{QStringLiteral("P"), QStringLiteral("V"), hoje};
        alertas.clear();
        perguntas.clear();
        respostas.clear();
        tabela = TTabelaPrecoEscolhida();
        tabelasOferecidas = 0;
    }

    // The label 2000812012507 of scale product 812 at 25.00: the label's 12.50 and 0.500 kg. The
    // same label for a product that is not sold by weight is read as a whole code.
    void etiquetaBalanca() {
        test::InsereProdutoBalanca(c(), 812, QStringLiteral("QUEIJO"), QStringLiteral("25.00"));
        const qint64 l = linha();
        const TResultadoItem r = entra(l, QStringLiteral("2000812012507"));
        QVERIFY(r.encontrado);
        QVERIFY(r.PRODUTO_BALANCA);
        QCOMPARE(col(l, "codigo_produto"), QStringLiteral("812"));
        QCOMPARE(total(l), QStringLiteral("12.50"));
        // The label carries money, not weight: 12.50 divided by the price of 25.00 gives 0.5.
        QCOMPARE(qtd(l), QStringLiteral("0.5"));
        QCOMPARE(subTotal(), QStringLiteral("12.50"));

        // Product 812 still exists, so it is the balanca flag alone that stops the label from
        // being split. The product inserted next has the full 13 digits as its code, giving the
        // unsplit reading something to find.
        c().exec(QStringLiteral("update produtos set balanca = 'N' where codigo = 812"));
        test::InsereProdutoVenda(c(), 2000812012507, QStringLiteral("ETIQUETA COMO CODIGO"));
        const qint64 l2 = linha();
        const TResultadoItem r2 = entra(l2, QStringLiteral("2000812012507"));
        QVERIFY(!r2.PRODUTO_BALANCA);
        QCOMPARE(col(l2, "codigo_produto"), QStringLiteral("2000812012507"));
        QCOMPARE(qtd(l2), QStringLiteral("1"));
        QVERIFY(alertas.isEmpty());
    }

    // Twelve digits are never a label, even starting with the label's digit; a 13-digit code
    // starting with another digit neither.
    void codigoComumComIdentificador() {
        // Both codes below carry 000812 and 01250 in the label's positions, so a wrong split would
        // find this product and total 12.50 instead of 10.00.
        test::InsereProdutoBalanca(c(), 812, QStringLiteral("QUEIJO"), QStringLiteral("25.00"));
        test::InsereProdutoVenda(c(), 200081201250, QStringLiteral("DOZE DIGITOS"));
        test::InsereProdutoVenda(c(), 7000812012507, QStringLiteral("OUTRO DIGITO"));
        for (const char* codigo : {"200081201250", "7000812012507"}) {
            const qint64 l = linha();
            const TResultadoItem r = entra(l, QLatin1String(codigo));
            QVERIFY(r.encontrado);
            QVERIFY(!r.PRODUTO_BALANCA);
            QCOMPARE(col(l, "codigo_produto"), QLatin1String(codigo));
            QCOMPARE(total(l), QStringLiteral("10.00"));
        }
    }

    // A scale product without a price cannot give a quantity: the line is cleared like a code
    // not found, nothing divided by zero.
    void etiquetaSemPreco() {
        test::InsereProdutoBalanca(c(), 812, QStringLiteral("QUEIJO"), 0);
        const qint64 l = linha();
        const TResultadoItem r = entra(l, QStringLiteral("2000812012507"));
        // The alert names the missing price, although the result carries the same
        // CodigoNaoEncontrado flag as an unknown code.
        QCOMPARE(alertas, QStringList{u8(kSemPrecoVenda)});
        QVERIFY(r.CodigoNaoEncontrado);
        QVERIFY(!r.encontrado);
        QCOMPARE(col(l, "codigo_produto"), QString());
    }

    // The price by the sale type and the promotion's days, both ends included; an empty end date
    // is never in force; "Preço Promocional a Prazo?" takes the promotion into credit sales.
    void promocao_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("aPrazo");
        QTest::addColumn<int>("inicio"); // days from today; 99: no date
        QTest::addColumn<int>("fim");
        QTest::addColumn<QString>("preco");
        // In force from 16/12 to 18/12, with today in the middle.
        QTest::newRow("à vista, em vigor") << "V" << false << -1 << 1 << "7.00";
        QTest::newRow("à vista, começa hoje") << "V" << false << 0 << 0 << "7.00";
        QTest::newRow("à vista, acabou ontem") << "V" << false << -3 << -1 << "10.00";
        QTest::newRow("à vista, sem fim") << "V" << false << -3 << 99 << "10.00";
        // The two empty dates are not symmetric: without a start the promotion already counts,
        // without an end it does not.
        QTest::newRow("à vista, sem início") << "V" << false << 99 << 2 << "7.00";
        // Same dates as the first row, so only the sale type keeps the promotion out and leaves
        // the credit price.
        QTest::newRow("a prazo") << "P" << false << -1 << 1 << "12.00";
        QTest::newRow("a prazo com promoção") << "P" << true << -1 << 1 << "7.00";
        // An expired promotion falls back to the credit price of 12.00, not to the cash price of
        // 10.00.
        QTest::newRow("a prazo com promoção vencida") << "P" << true << -3 << -1 << "12.00";
    }
    void promocao() {
        QFETCH(QString, tipo);
        QFETCH(bool, aPrazo);
        QFETCH(int, inicio);
        QFETCH(int, fim);
        QFETCH(QString, preco);
        // Maps 99 to a null date, so 99 cannot serve as a real offset; -3 becomes 14/12/2026.
        auto data = [&](int d) { return d == 99 ? QVariant() : QVariant(hoje.addDays(d)); };
        // Cash 10.00 (the helper's default), credit 12 and promotion 7 all differ, so the
        // resulting price tells which one was chosen.
        test::InsereProdutoVenda(c(), 10, QStringLiteral("CAFE"),
                                 {{QStringLiteral("preco_prazo"), 12},
                                  {QStringLiteral("preco_promocao"), 7},
                                  {QStringLiteral("data_inicio_promocao"), data(inicio)},
                                  {QStringLiteral("data_fim_promocao"), data(fim)}});
        v.tipo = tipo;
        p.promocaoAPrazo = aPrazo;
        const qint64 l = linha();
        entra(l, QStringLiteral("10"));
        QCOMPARE(Decimal::fromString(col(l, "valor_un")).rounded(2, Rounding::HalfEven).toString(), preco);
        // The quantity is 1, so the total has to equal the unit price.
        QCOMPARE(total(l), preco);
    }

    // A kit sold as its components, each at the kit's price for it, with the component's own
    // expiry and profile; controlled as one line it lists its components in the name cell.
    void kit() {
        // Only this component has an ncm. The expected strings of the other two therefore end in a
        // space followed by nothing.
        test::InsereProdutoVenda(c(), 21, QStringLiteral("ESCOVA"),
                                 {{QStringLiteral("ncm"), QStringLiteral("9603")}});
        test::InsereProdutoVenda(c(), 22, QStringLiteral("PASTA"));
        test::InsereProdutoVenda(c(), 23, QStringLiteral("FIO"));
        // The values after the name are quantity, two prices and cost. This cash sale must take
        // the first price, so 4.00, 7.00 and 3.00 must not show up in the lines.
        test::InsereKit(c(), 20, QStringLiteral("KIT DENTAL"),
                        {{21, QStringLiteral("ESCOVA"), 2, QStringLiteral("3.50"), QStringLiteral("4.00"), 1},
                         {22, QStringLiteral("PASTA"), 1, QStringLiteral("6.00"), QStringLiteral("7.00"), 2},
                         {23, QStringLiteral("FIO"), 1, QStringLiteral("2.25"), QStringLiteral("3.00"), 1}});
        const qint64 l = linha();
        const TResultadoItem r = entra(l, QStringLiteral("20"));
        QVERIFY(r.encontrado);
        // The single empty line has become three, so a caller holding only its key has to read the
        // lines again.
        QVERIFY(r.linhasIncluidas);
        // Ordered by key, which must follow the order of the kit's components.
        const auto rs =
            c().exec(QStringLiteral("select codigo_produto, qtd::text, valor_un::text, valor_total::text, "
                                    "custo_un::text, ncm from tmpvendas2_5 order by pk"));
        QCOMPARE(rs.rows(), 3);
        const QStringList esperado{"21 2 3.5 7.00 1 9603", "22 1 6 6.00 2 ", "23 1 2.25 2.25 1 "};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rs.text(i, 0) + u' ' + Decimal::fromString(rs.text(i, 1)).normalized().toString() +
                         u' ' + Decimal::fromString(rs.text(i, 2)).normalized().toString() + u' ' +
                         rs.text(i, 3) + u' ' + Decimal::fromString(rs.text(i, 4)).normalized().toString() +
                         u' ' + rs.text(i, 5),
                     esperado[i]);
        // 2 x 3.50 + 6.00 + 2.25 = 15.25.
        QCOMPARE(subTotal(), QStringLiteral("15.25"));

        c().exec(QStringLiteral("delete from tmpvendas2_5"));
        p.controlarKits = true;
        const qint64 k = linha();
        entra(k, QStringLiteral("20"));
        QCOMPARE(linhas(), 1);
        QCOMPARE(col(k, "tipo"), QStringLiteral("K"));
        // As one line the kit sells at its own price of 10.00, not at the 15.25 its components add
        // up to.
        QCOMPARE(total(k), QStringLiteral("10.00"));
        // Each component's quantity is multiplied by the kits sold: 2 x 3 gives 6,00 for ESCOVA
        // and 1 x 3 gives 3,00 for the others. The entries are joined by a carriage return, with
        // none after the last.
        const auto dica = InformaProdutosKit(c(), QStringLiteral("K"), 20, Decimal::fromInt(3));
        QCOMPARE(dica.value_or(QString()),
                 QStringLiteral("21 - ESCOVA - 6,00\r22 - PASTA - 3,00\r23 - FIO - 3,00"));
        // The line's type decides: with "P" there is no list, even though code 20 is a kit. A kit
        // with no components, below, does return a value, a message of its own.
        QVERIFY(!InformaProdutosKit(c(), QStringLiteral("P"), 20, Decimal::fromInt(1)));
        test::InsereKit(c(), 30, QStringLiteral("KIT VAZIO"), {});
        QCOMPARE(InformaProdutosKit(c(), QStringLiteral("K"), 30, Decimal::fromInt(1)).value_or(QString()),
                 u8(kKitVazio));
    }

    // The line total by the station's mode on the exact value: half to even, truncation, and the
    // specific product truncated also when rounding.
    void arredondamento_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("especifico");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QString>("esperado");
        // 2.478 tells the modes apart: rounding gives 2.48, truncation 2.47.
        QTest::newRow("A 2.478") << "A" << false << "2.478"
                                 << "2.48";
        QTest::newRow("T 2.478") << "T" << false << "2.478"
                                 << "2.47";
        QTest::newRow("A específico") << "A" << true << "2.478"
                                      << "2.47";
        QTest::newRow("T 1.239") << "T" << false << "1.239"
                                 << "1.23";
        // 0.125 lies midway between 0.12 and 0.13 and goes to the even 0.12; rounding halves up
        // would give 0.13.
        QTest::newRow("A meio para o par 0.125") << "A" << false << "0.125"
                                                 << "0.12";
        // The exact value of 1.015 is a half: the even neighbour, not a float's 1.01.
        QTest::newRow("A 1.015 exato") << "A" << false << "1.015"
                                       << "1.02";
        // Midway between 1.00 and 1.01, so the even neighbour lies below, while for 1.015 it lies
        // above. A rule that pushed halves in one direction would fail one of the two rows.
        QTest::newRow("A 1.005 exato") << "A" << false << "1.005"
                                       << "1.00";
    }
    void arredondamento() {
        QFETCH(QString, modo);
        QFETCH(bool, especifico);
        QFETCH(QString, preco);
        QFETCH(QString, esperado);
        // The price stays text in the test data, so no binary float can shift a half before it
        // reaches the helper.
        test::InsereProdutoVenda(c(), 40, QStringLiteral("AVULSO"),
                                 {{QStringLiteral("preco_vista"), preco},
                                  {QStringLiteral("produto_especifico"), especifico ? "S" : "N"}});
        p.ModoArredondar = modo;
        const qint64 l = linha();
        entra(l, QStringLiteral("40"));
        // Read raw on purpose of the check: total() would round the value itself and hide a total
        // stored with too many decimals.
        QCOMPARE(col(l, "valor_total"), esperado);
    }

    // The expiry questions: ten days ahead, already past (No removes the line and leaves the
    // total), expiring today (nothing asked).
    void vencimento_data() {
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("sim");
        QTest::addColumn<QString>("pergunta");
        QTest::newRow("faltam 10, sim")
            << 10 << true << "Faltam 10 Dias para o vencimento do produto, Deseja prosseguir?";
        QTest::newRow("faltam 10, não")
            << 10 << false << "Faltam 10 Dias para o vencimento do produto, Deseja prosseguir?";
        // Thirty days is the last distance that still asks; the next row, at 31, asks nothing.
        QTest::newRow("faltam 30") << 30 << true
                                   << "Faltam 30 Dias para o vencimento do produto, Deseja prosseguir?";
        QTest::newRow("faltam 31") << 31 << true << "";
        QTest::newRow("vence hoje") << 0 << true << "";
        // 17/12/2026 less two days gives the 15/12/2026 of the question.
        QTest::newRow("venceu, não") << -2 << false
                                     << "Este produto venceu dia 15/12/2026, Deseja prosseguir?";
        QTest::newRow("venceu, sim") << -2 << true
                                     << "Este produto venceu dia 15/12/2026, Deseja prosseguir?";
    }
    void vencimento() {
        QFETCH(int, dias);
        QFETCH(bool, sim);
        QFETCH(QString, pergunta);
        test::InsereProdutoVenda(c(), 50, QStringLiteral("IOGURTE"));
        test::InsereProdutoVenda(c(), 51, QStringLiteral("LEITE"),
                                 {{QStringLiteral("data_vencimento"), hoje.addDays(dias)}});
        p.controleVencimento = true;
        // A first line without an expiry date gives the sale 10.00, so a No to the second product
        // must leave exactly this line and this subtotal.
        entra(linha(), QStringLiteral("50"));
        QCOMPARE(subTotal(), QStringLiteral("10.00"));
        // Queued after the first entry, so it can only answer for product 51. Where no question is
        // expected it stays unused, and those rows carry sim as true because the line must remain.
        respostas << sim;
        const qint64 l = linha();
        const TResultadoItem r = entra(l, QStringLiteral("51"));
        QCOMPARE(perguntas, pergunta.isEmpty() ? QStringList() : QStringList{pergunta});
        QCOMPARE(r.linhaExcluida, !sim);
        // Set only when a question was asked and answered yes; a line accepted without a question
        // leaves it false.
        QCOMPARE(r.Focus_vi, sim && !pergunta.isEmpty());
        QCOMPARE(linhas(), sim ? 2 : 1);
        QCOMPARE(subTotal(), sim ? QStringLiteral("20.00") : QStringLiteral("10.00"));
    }

    // A code that names no product, or is no whole number or too long for the key, empties the
    // line: never a database error.
    void naoEncontrado_data() {
        QTest::addColumn<QString>("codigo");
        QTest::newRow("inexistente") << "999";
        QTest::newRow("letras") << "12A";
        // Product 10 exists, so a sign that was silently dropped would find CAFE.
        QTest::newRow("sinal") << "-10";
        // Twenty digits, beyond the 19 of the largest 64-bit integer.
        QTest::newRow("grande demais") << "99999999999999999999";
        // Splits as a label into 000999 and 01250, and there is no product 999.
        QTest::newRow("etiqueta de produto inexistente") << "2000999012507";
    }
    void naoEncontrado() {
        QFETCH(QString, codigo);
        test::InsereProdutoVenda(c(), 10, QStringLiteral("CAFE"));
        const qint64 l = linha();
        // The line is filled first, so the checks below show that the failed code wipes the old
        // product and takes its 10.00 out of the subtotal.
        entra(l, QStringLiteral("10"));
        QCOMPARE(subTotal(), QStringLiteral("10.00"));
        const TResultadoItem r = entra(l, codigo);
        QCOMPARE(alertas, QStringList{u8(kCodigoNaoEncontrado)});
        QVERIFY(r.CodigoNaoEncontrado);
        QVERIFY(!r.encontrado);
        QCOMPARE(col(l, "codigo_produto"), QString());
        QCOMPARE(col(l, "nome_produto"), QString());
        QCOMPARE(total(l), QStringLiteral("0.00"));
        QCOMPARE(subTotal(), QStringLiteral("0.00"));
    }

    // Size/colour and batch products wait for their pages: quantity 0, total 0.
    void gradeLote_data() {
        QTest::addColumn<QString>("coluna");
        QTest::newRow("grade") << "controlar_grade";
        QTest::newRow("lote") << "controlar_lote";
    }
    void gradeLote() {
        QFETCH(QString, coluna);
        // The column named by the data row is the only setting that differs from an ordinary
        // product.
        test::InsereProdutoVenda(c(), 60, QStringLiteral("CAMISA"), {{coluna, QStringLiteral("S")}});
        const qint64 l = linha();
        QVERIFY(entra(l, QStringLiteral("60")).encontrado);
        QCOMPARE(qtd(l), QStringLiteral("0"));
        QCOMPARE(total(l), QStringLiteral("0.00"));
        // The product's flag is carried to the line under a shorter name: controlar_grade to
        // grade, controlar_lote to lote.
        QCOMPARE(col(l, coluna == u"controlar_grade" ? "grade" : "lote"), QStringLiteral("S"));
    }

    // A product sold by price lists: none (the line emptied), the picker cancelled (the line
    // removed), a list taken (its price, quantity, commission and name).
    void tabelaPreco() {
        test::InsereProdutoVenda(c(), 70, QStringLiteral("RACAO"),
                                 {{QStringLiteral("usa_tabela_preco"), "S"}});
        const qint64 l = linha();
        // The picker returns whatever tabela holds at the call, so changing the result between
        // entries plays the three outcomes in turn.
        tabela.resultado = TResultadoTabelaPreco::SemTabelas;
        entra(l, QStringLiteral("70"));
        QCOMPARE(alertas, QStringList{u8(kSemTabelaPreco)});
        QCOMPARE(col(l, "codigo_produto"), QString());

        tabela.resultado = TResultadoTabelaPreco::Recusada;
        // Reuses the line emptied above. Refusing the list deletes the row itself, so l is no
        // longer a valid key and the next case opens a new line.
        QVERIFY(entra(l, QStringLiteral("70")).linhaExcluida);
        QCOMPARE(linhas(), 0);

        tabela.resultado = TResultadoTabelaPreco::Escolhida;
        tabela.tabela = QStringLiteral("ATACADO");
        tabela.preco = Decimal::fromString(QStringLiteral("8.50"));
        tabela.qtd = Decimal::fromInt(3);
        tabela.comissao = Decimal::fromInt(2);
        // Makes the list's name part of the product's name on the line, hence "RACAO ATACADO".
        p.mesclarTabelaPreco = true;
        const qint64 l2 = linha();
        entra(l2, QStringLiteral("70"));
        // The list's own price and quantity: 8.50 x 3 = 25.50.
        QCOMPARE(total(l2), QStringLiteral("25.50"));
        QCOMPARE(qtd(l2), QStringLiteral("3"));
        QCOMPARE(col(l2, "nome_produto"), QStringLiteral("RACAO ATACADO"));
        QCOMPARE(col(l2, "nome_tabela_preco"), QStringLiteral("ATACADO"));
        QCOMPARE(col(l2, "comissao_tabela_preco"), QStringLiteral("2.00"));
        // One offer for each of the three entries, including the one that found no list.
        QCOMPARE(tabelasOferecidas, 3);

        // With questions off (a table account being loaded) no list is offered.
        p.AtivarAviso = false;
        const qint64 l3 = linha();
        entra(l3, QStringLiteral("70"));
        QCOMPARE(tabelasOferecidas, 3);
        // Without a list the product keeps its ordinary price of 10.00.
        QCOMPARE(total(l3), QStringLiteral("10.00"));
    }

    // The fiscal profile by the document type, its ICMS into the line, and the SAT's missing fields.
    void perfilFiscal() {
        // Two profiles that differ in code, CFOP and rate, so the line shows which one was used.
        test::InserePerfilFiscal(c(), 901, QStringLiteral("5102"), 18);
        test::InserePerfilFiscal(c(), 902, QStringLiteral("5405"), 0);
        test::InsereProdutoVenda(c(), 80, QStringLiteral("SABAO"),
                                 {{QStringLiteral("codigo_perfil_fiscal"), 901},
                                  {QStringLiteral("codigo_perfil_fiscal_sat"), 902},
                                  {QStringLiteral("ncm"), QStringLiteral("34011190")}});
        test::InsereProdutoVenda(c(), 81, QStringLiteral("SEM DADOS"), {{QStringLiteral("un"), QVariant()}});
        const qint64 l = linha();
        entra(l, QStringLiteral("80"));
        QCOMPARE(col(l, "codigo_cfop"), QStringLiteral("901"));
        QCOMPARE(col(l, "cfop"), QStringLiteral("5102"));
        QCOMPARE(col(l, "cst_icms"), QStringLiteral("000"));
        QCOMPARE(col(l, "icms"), QStringLiteral("18.00"));
        // 18% of the 10.00 line.
        QCOMPARE(col(l, "valor_icms"), QStringLiteral("1.80"));

        v.np = QStringLiteral("S");
        const qint64 s = linha();
        entra(s, QStringLiteral("80"));
        // The same product now takes its profile from codigo_perfil_fiscal_sat, 902, instead of
        // 901.
        QCOMPARE(col(s, "codigo_cfop"), QStringLiteral("902"));
        QCOMPARE(col(s, "cfop"), QStringLiteral("5405"));
        QVERIFY(alertas.isEmpty());
        // Product 81 has no unit, profile or ncm; one alert lists all the missing fields instead
        // of one alert for each.
        entra(linha(), QStringLiteral("81"));
        QCOMPARE(alertas, QStringList{QStringLiteral("Favor Verifique os Campos UN CFOP Perfil Fiscal NCM "
                                                     "Para prosseguir com a emissão do SAT.")});
    }

    // In a pharmacy a programme product is priced by the programme over its units per package.
    void farmaciaPopular() {
        test::InsereProdutoVenda(c(), 90, QStringLiteral("LOSARTANA"),
                                 {{QStringLiteral("fp"), QStringLiteral("S")},
                                  {QStringLiteral("qtd_fracionada"), 30},
                                  {QStringLiteral("preco_farmaciapopular"), QStringLiteral("0.25")}});
        p.tipoNegocio = kTipoFarmacia;
        const qint64 l = linha();
        const TResultadoItem r = entra(l, QStringLiteral("90"));
        QVERIFY(r.farmaciapopular);
        QCOMPARE(col(l, "fp"), QStringLiteral("S"));
        // 0.25 a unit x 30 units in the package = 7.50, in place of the ordinary 10.00.
        QCOMPARE(col(l, "valor_fp"), QStringLiteral("7.50"));
        QCOMPARE(col(l, "valor_total"), QStringLiteral("7.50"));
        p.ModoArredondar = QStringLiteral("T");
        // Entering the code again reprices the same line. 7.50 is exact at two places, so
        // truncation must not change it.
        entra(l, QStringLiteral("90"));
        QCOMPARE(col(l, "valor_total"), QStringLiteral("7.50"));
    }

    // The auto-include asks for the next line only after a product was found.
    void incluiAutomaticamente() {
        test::InsereProdutoVenda(c(), 10, QStringLiteral("CAFE"));
        p.incluirAutomaticamente = true;
        QVERIFY(entra(linha(), QStringLiteral("10")).iniciaTempo);
        // Product 11 was never inserted, so the entry fails and no next line is requested.
        QVERIFY(!entra(linha(), QStringLiteral("11")).iniciaTempo);
    }

    // An empty code on an empty line leaves it empty; on a filled line its own code is read again.
    void codigoVazio() {
        test::InsereProdutoVenda(c(), 10, QStringLiteral("CAFE"));
        const qint64 l = linha();
        QVERIFY(!entra(l, QString()).encontrado);
        QVERIFY(alertas.isEmpty());
        QCOMPARE(col(l, "codigo_produto"), QString());
        entra(l, QStringLiteral("10"));
        // Blanks count as an empty code, so the line's own 10 is looked up again instead of being
        // reported as not found.
        QVERIFY(entra(l, QStringLiteral("  ")).encontrado);
        QCOMPARE(col(l, "codigo_produto"), QStringLiteral("10"));
    }
};

// Supplies main() and runs the private slots. The moc output is included after it because a
// Q_OBJECT class defined in a .cpp needs its generated code in the same translation unit.
QTEST_MAIN(TstItemVenda)
#include "tst_itemvenda.moc"
