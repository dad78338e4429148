/*
 * Covers three kinds of product label: the bar code label sent as bytes to a dot-matrix printer,
 * the sheet of labels and the name-and-price label, the last two drawn as PDF. The printer tests
 * read back what reached a fake printer, and the PDF tests count texts in the extracted pages.
 * Both PDF kinds go through a database table named after the station: the sheet print drops its
 * table itself, while the name-and-price table is created, filled, printed and dropped by separate
 * calls.
 */
#include "catalogue/EtiquetaCodigoBarra.h"
#include "catalogue/EtiquetasFolha.h"
#include "catalogue/EtiquetasNomePreco.h"
#include "catalogue/uFrmImpressaoEtiquetaCodigoBarra.h"
#include "platform/core/Clock.h"
#include "platform/report/Render.h"
#include "shell/funcoes_sql.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using ui::PromptAnswer;

namespace {
// Serves both as the fixed clock's date and as the date passed to the functions, so labels show
// 12/2026 and the offer limits below are counted from it.
const QDate kHoje(2026, 12, 16);
Decimal d(const char* s) {
    return Decimal::fromString(QString::fromLatin1(s));
}

// Runs the report to a PDF and returns its text.
QString textoPdf(report::Report& r) {
    // The folder and the PDF vanish when the function returns, so the text is extracted before
    // that. All pages are joined, which lets a count cover labels spread over several pages.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("etiquetas.pdf"));
    report::writePdf(r, pdf);
    return test::pdfPages(pdf).join(u'\n');
}
} // namespace

class TstEtiquetas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;

private Q_SLOTS:
    void initTestCase() { Clock::setFixed(QDateTime(kHoje, QTime(9, 30))); }
    void cleanupTestCase() { Clock::release(); }
    // Just the tests that need a database create one; for the others this reset does nothing.
    void cleanup() { tdb.reset(); }

    void linhaDaEtiqueta() {
        // The price ends at the same column whatever the length of the code: 123, 17 spaces and
        // 4.567,50 make 28 characters, as do 123456789, 15 spaces and 0,00. The month and year
        // follow after three spaces.
        QCOMPARE(LinhaCodigoPrecoEtiqueta(QStringLiteral("123"), d("4567.5"), kHoje),
                 QStringLiteral("123                 4.567,50   12/2026"));
        QCOMPARE(LinhaCodigoPrecoEtiqueta(QStringLiteral("123456789"), Decimal(), QDate(2027, 3, 1)),
                 QStringLiteral("123456789               0,00   03/2027"));
    }

    // One label document: the bytes of the dot-matrix printer, Code 128 in code set A.
    void documentoMatricial() {
        test::PaperFile papel;
        print::TextPrinter p(papel.printerName());
        // The setup is sent before the label, and its bytes are part of the stream compared with
        // the golden file.
        ConfiguraImpressoraEtiqueta(p);
        ImprimeEtiquetaCodigoBarra(p, QStringLiteral("7891"), QStringLiteral("CANETA AZUL"), d("4567.5"),
                                   kHoje);
        const QByteArray b = papel.bytes();
        // The expected command is built by the same printer class, so this checks the code set and
        // the arguments used; the golden file fixes the actual bytes.
        QVERIFY(b.contains(print::TextPrinter::code128Command(QStringLiteral("7891"), 60, false,
                                                              print::TextPrinter::Code128Set::A)));
        QVERIFY(b.contains(QByteArray("7891                4.567,50   12/2026")));
        QVERIFY(b.contains(QByteArray("CANETA AZUL")));
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("etiqueta_codigo_barra.prn"));
    }

    // Three copies: three documents, the printer chosen once, the positioning test refused.
    void tresCopias() {
        tdb = std::make_unique<test::TestDatabase>();
        tdb->conn().exec(
            QStringLiteral("insert into produtos (codigo, nome, preco_prazo) values (55, 'LAPIS', 1.5)"));
        test::PaperFile papel;
        TFrmImpressaoEtiquetaCodigoBarra w(nullptr, &tdb->conn());
        int escolhas = 0;
        // Replaces the printer choice and counts the calls, to prove that several copies ask for
        // the printer once.
        w.EscolheImpressora = [&] {
            ++escolhas;
            return std::optional<QString>(papel.printerName());
        };
        w.show();
        w.codigo->setText(QStringLiteral("55"));
        // Called directly instead of moving the focus; it looks the code up and fills in the name
        // and the price.
        w.codigoExit();
        QCOMPARE(w.nome->text(), QStringLiteral("LAPIS"));
        w.QtdCopias->setText(QStringLiteral("3"));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Deseja Fazer Teste De Posicionamento ?"), PromptAnswer::No);
            w.confirmar->click();
            CONFERE(prompts);
        }
        QCOMPARE(escolhas, 1);
        // The price printed is preco_prazo, 1.5 shown as 1,50, and the line appears once per copy.
        QCOMPARE(papel.bytes().count(QByteArray("55                      1,50")), 3);

        // An unknown code clears the product; an empty code prints nothing.
        test::ScriptedPrompts prompts;
        // The prompts come in this order: the failed lookup speaks first, then the confirm button.
        // It reports a missing code although 99 was typed, so the lookup leaves no code to print.
        prompts.expect(QStringLiteral("Código Não Encontrado !"));
        prompts.expect(QStringLiteral("Codigo Não Informado !"));
        w.codigo->setText(QStringLiteral("99"));
        w.codigoExit();
        QVERIFY(w.nome->text().isEmpty());
        QVERIFY(w.PrecoPrazo.isZero());
        w.confirmar->click();
        CONFERE(prompts);
        // Still 1: the missing code stops the print before a printer is asked for.
        QCOMPARE(escolhas, 1);
    }

    void etiquetasEmBranco_data() {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<int>("linha");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<int>("brancos");
        QTest::newRow("7 colunas, linha 2 coluna 3") << 0 << 2 << 3 << 9;
        QTest::newRow("2 col/7 lin, linha 3") << 9 << 3 << 1 << 4;
        // The count uses the labels per line, 4 in this model, and not the 5 of its name: two full
        // lines make 8.
        QTest::newRow("5 colunas (4 por linha), linha 3") << 1 << 3 << 1 << 8;
        QTest::newRow("primeira etiqueta") << 0 << 1 << 1 << 0;
        QTest::newRow("só a coluna") << 11 << 1 << 4 << 3;
    }
    void etiquetasEmBranco() {
        QFETCH(int, modelo);
        QFETCH(int, linha);
        QFETCH(int, coluna);
        QFETCH(int, brancos);
        // The modelo column of the data is an index into this list, so adding or reordering models
        // changes what the rows mean.
        QCOMPARE(ModelosFolha().size(), 12);
        QCOMPARE(EtiquetasEmBranco(linha, coluna, ModelosFolha().at(modelo).porLinha), brancos);
    }

    // The scratch table of a print: blanks first, rows per label count, sizes, then dropped.
    void folhaDeEtiquetas() {
        tdb = std::make_unique<test::TestDatabase>();
        db::Connection& c = tdb->conn();
        c.execBatch(
            QStringLiteral("insert into produtos (codigo, nome, preco_vista) values (1, 'CAMISA POLO', "
                           "59.9), (2, 'MEIA', 9.5);"
                           "insert into tamanhos (codigo, nome) values (7, 'GG');"
                           "insert into produto_grade (codigo_produto, codigo_tamanho) values (1, 7)"));
        const QString tabela = TabelaEtiquetasFolha(QStringLiteral("3"));
        // The name comes back already quoted for use in SQL. TabelaExiste() further down takes it
        // without the quotes.
        QCOMPARE(tabela, QStringLiteral("\"frmrelatorioemissaoetiquetaproduto_3\""));
        // Two shirts, an entry without a product, a sock with count 0 and a sock with count 1.
        // With two blanks in front the table gets 2 + 2 + 0 + 0 + 1 = 5 rows: the entry without a
        // code adds none in spite of its count of 5.
        QList<ItemEtiquetaFolha> itens = {
            {1, QStringLiteral("CAMISA POLO"), 2, d("59.9")},
            {std::nullopt, QString(), 5, Decimal()},
            {2, QStringLiteral("MEIA"), 0, d("9.5")},
            {2, QStringLiteral("MEIA"), 1, d("11.25")},
        };
        PreparaEtiquetasFolha(c, tabela, itens, 2);
        const db::Result r = c.exec(QStringLiteral("select codigo, nome, preco_vista, tamanho from ") +
                                    tabela + QStringLiteral(" order by pk"));
        QCOMPARE(r.rows(), 5);
        QVERIFY(r.isNull(0, 0) && r.isNull(1, 0));
        // The size is not part of the item; it is found through the product's grade. The sock has
        // no grade, so its size stays null.
        QCOMPARE(r.text(2, QStringLiteral("tamanho")), QStringLiteral("GG"));
        QCOMPARE(r.text(3, QStringLiteral("nome")), QStringLiteral("CAMISA POLO"));
        // The price is the one in the item, 11.25, not the 9.5 in the product table.
        QCOMPARE(r.text(4, QStringLiteral("preco_vista")), QStringLiteral("11.25"));
        QVERIFY(r.isNull(4, QStringLiteral("tamanho")));

        QString pdf;
        // The table from the direct call above still exists under the same name. Two shirts in the
        // PDF, not four, show that the print starts from fresh rows.
        ImprimeEtiquetasFolha(c, QStringLiteral("3"), itens, 2, 1, 3, 1, 1, QStringLiteral("LOJA DO ZE"),
                              [&](report::Report& rep) { pdf = textoPdf(rep); });
        QCOMPARE(pdf.count(QStringLiteral("CAMISA POLO")), 2);
        // Three and not five: the company name is printed on the labels with a product and not on
        // the two blanks.
        QCOMPARE(pdf.count(QStringLiteral("LOJA DO ZE")), 3);
        QVERIFY(pdf.contains(QStringLiteral("59,90")));
        QVERIFY(pdf.contains(QStringLiteral("GG")));
        QVERIFY(!TabelaExiste(QStringLiteral("frmrelatorioemissaoetiquetaproduto_3"), c));
    }

    void partesDoNome() {
        const QString sessenta = QString(45, u'A') + QString(15, u'B');
        // A typed name is cut after 45 characters and the rest goes to the second part; an
        // imported one, below, is cut into pieces of 15. Unused parts are empty strings, so the
        // list keeps three entries.
        QCOMPARE(PartesNomeDigitado(sessenta),
                 (QStringList{QString(45, u'A'), QString(15, u'B'), QString()}));
        const QString quarenta = QString(15, u'X') + QString(15, u'Y') + QString(10, u'Z');
        QCOMPARE(PartesNomeImportado(quarenta),
                 (QStringList{QString(15, u'X'), QString(15, u'Y'), QString(10, u'Z')}));
        // With 8 as the second argument the name is cut again at 35: the other 10 letters become
        // nome2 and take the place of the 15 B given there.
        const QList<ItemNomePreco> oito =
            LinhasImpressaoNomePreco({{1, QString(45, u'A'), QString(15, u'B'), {}, 1, {}}}, 8);
        QCOMPARE(oito.size(), 1);
        QCOMPARE(oito.at(0).nome, QString(35, u'A'));
        QCOMPARE(oito.at(0).nome2, QString(10, u'A'));
        // A count of 3 becomes three entries, one for each label.
        const QList<ItemNomePreco> tres =
            LinhasImpressaoNomePreco({{1, QStringLiteral("X"), {}, {}, 3, {}}}, 0);
        QCOMPARE(tres.size(), 3);
    }

    // The offer price of 7.50 needs an end date that has not passed, and the last day still
    // counts. A missing end gives the normal price even after the start, while a missing start
    // does not prevent the offer.
    void precoDaEtiqueta_data() {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("preco");
        QTest::newRow("acabou ontem") << kHoje.addDays(-9) << kHoje.addDays(-1) << "10.00";
        QTest::newRow("começa hoje") << kHoje << kHoje.addDays(3) << "7.50";
        QTest::newRow("sem fim") << kHoje.addDays(-1) << QDate() << "10.00";
        QTest::newRow("só fim") << QDate() << kHoje << "7.50";
    }
    void precoDaEtiqueta() {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, preco);
        // The data rows use an invalid QDate for a missing limit, which is turned into the empty
        // optional the function expects.
        const auto opt = [](const QDate& x) { return x.isValid() ? std::optional<QDate>(x) : std::nullopt; };
        QCOMPARE(PrecoEtiquetaProduto(d("10.00"), d("7.50"), opt(inicio), opt(fim), kHoje),
                 Decimal::fromString(preco));
    }

    // The work table: copies become labels, and the print empties the list.
    void impressaoNomePreco() {
        tdb = std::make_unique<test::TestDatabase>();
        db::Connection& c = tdb->conn();
        const QString tabela = TabelaEtiquetasNomePreco(QStringLiteral("2"));
        // The work table has to exist before the first insert; unlike the sheet print, nothing
        // creates it along the way.
        CriaTabelaEtiquetasNomePreco(c, tabela);
        InsereEtiquetaNomePreco(
            c, tabela, {10, QStringLiteral("SABONETE"), QStringLiteral("ERVA DOCE"), {}, 3, d("2.5")});
        ParametrosNomePreco p;
        p.empresa = QStringLiteral("MERCADO CENTRAL");
        QString pdf;
        QVERIFY(ImprimeEtiquetasNomePreco(c, tabela, 5, p, [&](report::Report& r) { pdf = textoPdf(r); }));
        QCOMPARE(pdf.count(QStringLiteral("SABONETE")), 3);
        QCOMPARE(pdf.count(QStringLiteral("R$ 2,50")), 3);
        QCOMPARE(pdf.count(QStringLiteral("MERCADO CENTRAL")), 3);
        // Printing removes the rows but keeps the table, so the next print finds an empty list,
        // returns false and does not call the callback.
        QVERIFY(LeEtiquetasNomePreco(c, tabela).isEmpty());
        QVERIFY(
            !ImprimeEtiquetasNomePreco(c, tabela, 5, p, [&](report::Report&) { QFAIL("nada a imprimir"); }));
        // Dropping the table is a separate step, needed because it outlives the prints.
        ApagaTabelaEtiquetasNomePreco(c, tabela);
        QVERIFY(!TabelaExiste(QStringLiteral("frmimpetiquetasprodutosnomepreco_2"), c));
    }
};

QTEST_MAIN(TstEtiquetas)
#include "tst_etiquetas.moc"
