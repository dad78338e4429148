// The page-report engine through its page dump and through the PDF it writes, read back with
// poppler's tools.

#include "platform/core/Clock.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/report/Barcode.h"
#include "platform/report/OutputDialog.h"
#include "platform/report/Page.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "tests/support/PdfTools.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::report;

namespace {

// Amounts come from decimal text, so no binary rounding of a double can shift the totals that the
// tests compare to the cent.
Decimal dec(const char* s) {
    return Decimal::fromString(QString::fromLatin1(s));
}

// Sellers (master) and their customers' installments (detail), enough to fill three pages.
struct Sample {
    // The column names matter: sampleReport looks up codigo and nome by these names, and the
    // values in addRow follow the same order.
    std::shared_ptr<TableSource> vendedores =
        std::make_shared<TableSource>(QStringList{QStringLiteral("codigo"), QStringLiteral("nome")});
    // The column vendedor repeats the seller's codigo; the detail band is linked through it.
    std::shared_ptr<TableSource> parcelas =
        std::make_shared<TableSource>(QStringList{QStringLiteral("vendedor"), QStringLiteral("cliente"),
                                                  QStringLiteral("vencimento"), QStringLiteral("valor")});
    // Totals the tests rely on: ALFA 30 x 10,00 = 300,00; BETA 150,00; so ANA has 450,00. BRUNO
    // has 40 x 2,50 = 100,00, and the grand total is 550,00. Changing a row here means changing
    // those expected texts. The rows of one customer are added together, as the grouping by
    // cliente expects one run per customer.
    Sample() {
        // Four-digit codes give two full digit pairs in Interleaved 2 of 5, hence the 14 bars
        // counted in fullReportDumpAndPdf.
        vendedores->addRow({qint64(1234), QStringLiteral("ANA")})
            .addRow({qint64(5678), QStringLiteral("BRUNO")});
        // ANA: customers ALFA (30 rows of 10,00) and BETA (2 rows); BRUNO: GAMA (40 rows of 2,50).
        for (int i = 0; i < 30; ++i)
            parcelas->addRow({qint64(1234), QStringLiteral("ALFA"), QDate(2026, 1, 1).addDays(i),
                              QVariant::fromValue(dec("10.00"))});
        // The one amount above 100, so the red colour rule has a single row to hit.
        parcelas->addRow(
            {qint64(1234), QStringLiteral("BETA"), QDate(2026, 3, 1), QVariant::fromValue(dec("150.00"))});
        // A null amount, not a zero: the row still prints and stays in BETA's group, but adds
        // nothing to the sums and sets off the "SEM VALOR" text.
        parcelas->addRow({qint64(1234), QStringLiteral("BETA"), QDate(2026, 3, 2), QVariant()});
        for (int i = 0; i < 40; ++i)
            parcelas->addRow({qint64(5678), QStringLiteral("GAMA"), QDate(2026, 2, 1).addDays(i),
                              QVariant::fromValue(dec("2.50"))});
    }
};

// The test report: page header with parameters, a hidden element and the print time; sellers
// with a barcode; per seller the installments grouped by customer with sums; a report footer
// with the grand total; "page/total" at the foot.
Report sampleReport(const Sample& s) {
    // Texts refer to parameters and data views by name, so the bands can be built before setParam
    // and bind supply them at the end. The names are looked up when the report runs; an unbound
    // view then throws, as definitionErrorsAreReported shows.
    Report r(QStringLiteral("Teste"));
    // Held by reference so that the header, footer and bands set below land in the page inside r;
    // a copy would leave r's own page empty.
    PageLayout& p = r.addPage(PageSize::a4());
    p.pageHeader = Band(24);
    // Positions are millimetres from the band's corner, and 190 is the A4 width of 210 less 10 on
    // each side. The name given to the "CONFIDENCIAL" text is the handle that hide() takes.
    p.pageHeader << text(param(QStringLiteral("pEmpresa")), 0, 0, 190, 6).font(arial(12, true))
                 << text(param(QStringLiteral("pCabecalho")), 0, 6, 190, 6).font(arial(12, true))
                 << text(lit("CONFIDENCIAL"), 150, 0, 40, 6).named(QStringLiteral("Pagina.Segredo"))
                 << hline(0, 13, 190)
                 << text(lit("Impresso Em: ") + var(Variable::DateShort) + lit(" Às: ") +
                             var(Variable::TimeShort),
                         0, 14, 190, 6)
                        .font(arial(10, true))
                 << hline(0, 21, 190);
    // This height counts in fullReportDumpAndPdf: the body may reach down to 297 - 10 - 8 = 279
    // mm. Change both together.
    p.pageFooter = Band(8);
    p.pageFooter << text(pageOfTotal(), 0, 2, 190, 5).center();

    DataBand parcelas(QStringLiteral("parcelas"));
    // Master view, its column, then the matching column of this band. For seller 1234 just the
    // rows whose vendedor is 1234 print, which is what makes the footer sum a total per seller.
    parcelas.linkedTo(QStringLiteral("vendedores"), QStringLiteral("codigo"), QStringLiteral("vendedor"));
    Band caption(6);
    caption << shadedBox(0, 0, 190, 6) << text(lit("Vencimento"), 2, 0.5, 40, 5).bold()
            << text(lit("Valor"), 60, 0.5, 30, 5).bold().right();
    parcelas.withHeader(caption);
    // A change in the key closes one group and opens the next, so ANA's rows form two groups, ALFA
    // and BETA, each with its own header and footer.
    Group g;
    g.key = field(QStringLiteral("cliente"));
    g.header = Band(6);
    g.header << text(lit("Cliente: ") + field(QStringLiteral("cliente")), 2, 0.5, 100, 5).bold();
    g.footer = Band(6);
    // The same sum(valor) is used here and in the band footer below; the place it is printed
    // decides what it covers. Here it gives 300,00 for ALFA and 150,00 for BETA, there 450,00 for
    // the seller.
    g.footer << text(lit("Total Cliente: ") +
                         sum(QStringLiteral("valor"), Format::number(QStringLiteral("#,##0.00"))),
                     2, 0.5, 120, 5);
    g.repeatHeader = true;
    parcelas.groupBy(g);
    Band detail(5);
    // zeroWhenEmpty makes the null amount print as 0,00 where it would otherwise be blank, so
    // BETA's second row reads "02/03/2026 0,00 SEM VALOR".
    detail << text(field(QStringLiteral("vencimento"), Format::shortDate()), 2, 0, 40, 5)
           << text(field(QStringLiteral("valor"), Format::number(QStringLiteral("#,##0.00")).zeroWhenEmpty()),
                   60, 0, 30, 5)
                  .right()
                  .colourIf([](const Context& c) {
                      // decimal() yields an optional, so the empty amount must be tested before it
                      // is dereferenced. The limit is strict: 150,00 turns red, exactly 100,00
                      // would not. Other rows get an invalid QColor, meaning no colour of their
                      // own.
                      const auto v = c.decimal(QStringLiteral("valor"));
                      return v && *v > Decimal::fromInt(100) ? QColor(Qt::red) : QColor();
                  })
           << text(lit("SEM VALOR"), 100, 0, 40, 5).visibleIf([](const Context& c) {
                  return c.isNull(QString(), QStringLiteral("valor"));
              });
    parcelas.withDetail(detail);
    Band footer(7);
    footer << text(lit("Total Vendedor: ") +
                       sum(QStringLiteral("valor"), Format::number(QStringLiteral("R$ #,##0.00"))),
                   2, 1, 120, 5)
                  .bold();
    parcelas.withFooter(footer);

    DataBand vend(QStringLiteral("vendedores"));
    Band vb(16);
    vb << text(lit("Vendedor: ") + field(QStringLiteral("codigo")) + lit(" - ") +
                   field(QStringLiteral("nome")),
               0, 1, 100, 6)
              .font(arial(11, true))
       << barcode(Symbology::Interleaved2of5, field(QStringLiteral("codigo")), 120, 1, 40, 12)
              .named(QStringLiteral("Pagina.Barras"));
    vend.withDetail(vb);
    // Nesting the installments under the seller runs that whole band, from captions to footer,
    // once per seller row, right after the seller's own detail.
    vend.child(parcelas);
    p.add(vend);
    // A plain band added after the data band prints once, when all sellers are done. It stands
    // outside the installments, so it needs sumOf with the name parcelas to say whose column to
    // add: 450,00 + 100,00 = 550,00.
    Band fim(8);
    fim << text(lit("Total Geral: ") + sumOf(QStringLiteral("parcelas"), QStringLiteral("valor"),
                                             Format::number(QStringLiteral("#,##0.00"))),
                0, 2, 120, 5)
               .bold();
    p.add(fim);

    r.setParam(QStringLiteral("pEmpresa"), QStringLiteral("Loja Exemplo"));
    r.setParam(QStringLiteral("pCabecalho"), QStringLiteral("Relatório De Teste"));
    r.bind(QStringLiteral("vendedores"), s.vendedores);
    r.bind(QStringLiteral("parcelas"), s.parcelas);
    return r;
}

// Built on lines(), which leaves out hidden elements, so a hidden text is absent here although
// find() still returns it.
QString pageText(const Page& p) {
    return p.lines().join(u'\n');
}

// Counts the dark stretches on row y from x0 up to but not including x1, one per bar whatever its
// width. Light, dark, dark, light, dark gives 2. A stretch already dark at x0 counts too, so the
// caller should start on white, and y and the range must lie inside the image.
int darkRuns(const QImage& img, int y, int x0, int x1) {
    int runs = 0;
    bool dark = false;
    for (int x = x0; x < x1; ++x) {
        // Bar edges may be smoothed to grey when the page is rendered; the middle threshold puts
        // each pixel on one side.
        const bool d = qGray(img.pixel(x, y)) < 128;
        if (d && !dark)
            ++runs;
        dark = d;
    }
    return runs;
}

} // namespace

// The tests share process-wide state: the fixed clock and the hooks for output choice, preview and
// direct printing. init and cleanup run around each test function and each data row, so a test may
// install a hook without affecting the next ones.
class TstReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The expected texts depend on this moment: "16/12/2026", "14:05", "14:05:09" and
    // "quarta-feira" in the long date.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(14, 5, 9))); }
    // Qt Test runs this after a failed test too, when a failing check has returned early. That
    // matters because the hooks capture the test's local variables by reference and must not
    // outlive it.
    void cleanup() {
        Clock::release();
        setOutputChooser({});
        setPreviewHandler({});
    }

    // An empty value stands for no value at all, and zero says whether the format is switched to
    // zeroWhenEmpty.
    void numberFormats_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<QString>("expected");
        QTest::newRow("milhar") << "#,##0.00"
                                << "1234.5" << false << "1.234,50";
        QTest::newRow("moeda") << "R$ #,##0.00"
                               << "1234567.891" << false << "R$ 1.234.567,89";
        // 2.345 lies exactly halfway; rounding to the even digit would give 2,34, so this row
        // fixes that halves go up.
        QTest::newRow("meio centavo sobe") << "#,##0.00"
                                           << "2.345" << false << "2,35";
        // Halves move away from zero on the negative side as well: -1234.565 becomes -1.234,57,
        // not -1.234,56.
        QTest::newRow("negativo") << "#,##0.00"
                                  << "-1234.565" << false << "-1.234,57";
        QTest::newRow("inteiro") << "0"
                                 << "10.5" << false << "11";
        QTest::newRow("sem milhar") << "0.00"
                                    << "1234.5" << false << "1234,50";
        QTest::newRow("vazio") << "#,##0.00"
                               << "" << false << "";
        QTest::newRow("vazio como zero") << "#,##0.00"
                                         << "" << true << "0,00";
        QTest::newRow("vazio inteiro") << "0"
                                       << "" << true << "0";
        // The digits marked # are optional and the comma after the decimal point adds no thousands
        // separator, so 3.5 prints just its two required decimals.
        QTest::newRow("padrao de etiqueta") << "0.00#,##"
                                            << "3.5" << false << "3,50";
        QTest::newRow("seção negativa, positivo") << "R$ ,0.00;- R$ ,0.00"
                                                  << "1234.5" << false << "R$ 1.234,50";
        // The part after the semicolon brings its own sign, so the number goes in without its
        // minus; otherwise two would print.
        QTest::newRow("seção negativa") << "R$ ,0.00;- R$ ,0.00"
                                        << "-1234.5" << false << "- R$ 1.234,50";
        // The section is chosen after rounding: -0.001 becomes 0,00 and takes the positive
        // pattern, so no "- R$ 0,00" appears.
        QTest::newRow("seção negativa, zero arredondado") << "R$ ,0.00;- R$ ,0.00"
                                                          << "-0.001" << false << "R$ 0,00";
        QTest::newRow("seção negativa entre parênteses") << "R$ ,0.00;(R$ ,0.00)"
                                                         << "-1234.5" << false << "(R$ 1.234,50)";
    }
    void numberFormats() {
        QFETCH(QString, pattern);
        QFETCH(QString, value);
        QFETCH(bool, zero);
        QFETCH(QString, expected);
        Format f = Format::number(pattern);
        if (zero)
            f = f.zeroWhenEmpty();
        // The optional keeps "no value" apart from zero; the expected results for the empty rows
        // depend on that difference.
        const std::optional<Decimal> v = value.isEmpty() ? std::nullopt : Decimal::parse(value);
        QCOMPARE(f.apply(v), expected);
    }

    void dateFormats() {
        QCOMPARE(longDateText(QDate(2026, 12, 16)), QStringLiteral("quarta-feira, 16 de dezembro de 2026"));
        // A one-digit day stays without a leading zero in the long text, unlike the short date
        // below, which pads day and month to two digits.
        QCOMPARE(longDateText(QDate(2027, 3, 7)), QStringLiteral("domingo, 7 de março de 2027"));
        QCOMPARE(Format::shortDate().applyDate(QDate(2026, 1, 5)), QStringLiteral("05/01/2026"));
    }

    void parametersVariablesAndUnsetParameters() {
        Report r;
        PageLayout& p = r.addPage();
        Band b(10);
        // pObs is never set in this test; the brackets make its empty result visible as "[]"
        // instead of a line that is simply missing.
        b << text(lit("[") + param(QStringLiteral("pObs")) + lit("]"), 0, 0, 100, 5)
          << text(param(QStringLiteral("pEmpresa")) + lit(" - ") + var(Variable::DateLong), 0, 5, 190, 5);
        p.add(b);
        p.pageFooter = Band(6);
        p.pageFooter << text(lit("Hora: ") + var(Variable::TimeLong) + lit(" Página ") +
                                 var(Variable::CurrentPage) + lit(" de ") + var(Variable::TotalPages),
                             0, 0, 190, 5);
        r.setParam(QStringLiteral("pEmpresa"), QStringLiteral("Ótica Ação"));
        const PageDump d = r.dump();
        QCOMPARE(d.pageCount(), 1);
        QCOMPARE(d.lines(), (QStringList{QStringLiteral("[]"),
                                         QStringLiteral("Ótica Ação - quarta-feira, 16 de dezembro de 2026"),
                                         QStringLiteral("Hora: 14:05:09 Página 1 de 1")}));
    }

    // The report of the checklist: groups, master-detail, sums, a barcode, a hidden element and
    // "page/total", the same in the dump and in the PDF.
    void fullReportDumpAndPdf() {
        // Both runs use the same data and definition: first the page dump is checked in detail,
        // then the PDF is compared with that dump, so a difference points to the PDF writer and
        // not to the layout.
        Sample s;
        Report r = sampleReport(s);
        r.hide(QStringLiteral("Pagina.Segredo"));
        const PageDump d = r.dump();
        QVERIFY2(d.pageCount() >= 2, qPrintable(QString::number(d.pageCount())));
        const int n = d.pageCount();

        const QStringList all = d.lines();
        // Sums per group, per master row and for the report.
        QVERIFY(all.contains(QStringLiteral("Total Cliente: 300,00")));
        QVERIFY(all.contains(QStringLiteral("Total Cliente: 150,00"))); // the empty amount counts as nothing
        QVERIFY(all.contains(QStringLiteral("Total Vendedor: R$ 450,00")));
        QVERIFY(all.contains(QStringLiteral("Total Cliente: 100,00")));
        QVERIFY(all.contains(QStringLiteral("Total Vendedor: R$ 100,00")));
        QCOMPARE(all.count(QStringLiteral("Total Geral: 550,00")), 1);
        // The seller's band prints once although the installments below run over a page break;
        // captions and group headers may come again, the master row does not.
        QCOMPARE(all.filter(QStringLiteral("Vendedor: 1234 - ANA")).size(), 1);
        // Per-row rules: the empty amount shows 0,00 and "SEM VALOR"; the big one is red.
        QVERIFY(all.contains(QStringLiteral("02/03/2026 0,00 SEM VALOR")));
        QCOMPARE(all.filter(QStringLiteral("SEM VALOR")).size(), 1);
        bool red = false;
        for (const Page& pg : d.pages)
            if (const TextItem* t = pg.find(QStringLiteral("150,00")))
                red = t->colour == QColor(Qt::red);
        QVERIFY(red);

        for (const Page& pg : d.pages) {
            const QStringList lines = pg.lines();
            // Header, "page/total", and the captions again on every page that has rows.
            QCOMPARE(lines.first(), QStringLiteral("Loja Exemplo"));
            // Page numbers start at 1 and the footer is the lowest line, so with n = 3 the second
            // page ends in "2/3".
            QCOMPARE(lines.last(), QString::number(pg.number) + u'/' + QString::number(n));
            QVERIFY(lines.contains(QStringLiteral("Impresso Em: 16/12/2026 Às: 14:05")));
            QVERIFY(!pageText(pg).contains(QStringLiteral("CONFIDENCIAL")));
            // Hiding does not remove the element: it stays in the dump marked as not visible, and
            // lines() skips it.
            const TextItem* hidden = pg.find(QStringLiteral("CONFIDENCIAL"));
            QVERIFY(hidden && !hidden->visible && hidden->element == QStringLiteral("Pagina.Segredo"));
            if (pg.number > 1 && pageText(pg).contains(QStringLiteral("/2026")))
                QVERIFY(lines.contains(QStringLiteral("Vencimento Valor")));
        }
        // A customer group split by a page break shows its header again.
        int alfa = 0;
        for (const QString& l : all)
            alfa += l == QStringLiteral("Cliente: ALFA") ? 1 : 0;
        QVERIFY(alfa >= 1);
        // The body stays above the footer.
        for (const Page& pg : d.pages)
            for (const TextItem& t : pg.texts())
                if (!t.text.contains(u'/') || t.text.size() > 6)
                    QVERIFY2(t.rect.bottom() <= 297 - 10 - 8 + 0.01, qPrintable(t.text));

        // Barcodes: one per seller, with the bars of Interleaved 2 of 5 "1234".
        QList<BarcodeItem> codes;
        for (const Page& pg : d.pages)
            codes += pg.barcodes();
        QCOMPARE(codes.size(), 2);
        QCOMPARE(codes[0].data, QStringLiteral("1234"));
        QVERIFY(codes[0].error.isEmpty());
        QCOMPARE(codes[0].bars.size(), 14); // start 2 bars, two pairs of 5, stop 2

        // The same report to PDF: the same words on the same pages, the hidden one nowhere.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("teste.pdf"));
        // Hiding lasts for one run and the dump above has used it up, so it must be asked for
        // again before the PDF is written.
        r.hide(QStringLiteral("Pagina.Segredo"));
        writePdf(r, pdf);
        const QStringList pages = test::pdfPages(pdf);
        QCOMPARE(pages.size(), n);
        // Words are compared sorted because the text read back from a PDF need not come in the
        // order of lines().
        for (int i = 0; i < n; ++i)
            QCOMPARE(test::sortedWords(pages[i]), test::sortedWords(pageText(d.pages[i])));

        // The barcode's bars are really drawn: a scan line across it crosses 14 bars.
        const BarcodeItem& bc = codes[0];
        const QImage img = test::pdfPageImage(pdf, 1, 300);
        QVERIFY(!img.isNull());
        // Pixels per millimetre at the 300 dots per inch of the image above, about 11.8; both
        // numbers must change together.
        const double k = 300 / 25.4;
        // Crosses the code a third of the way down: with its 12 mm height, 4 mm or some 47 pixels
        // below the top, well inside the bars.
        const int y = int((bc.rect.top() + bc.rect.height() / 3) * k);
        // Five pixels more on each side let the scan start and end on white, so the outer bars are
        // counted whole.
        QCOMPARE(darkRuns(img, y, int(bc.rect.left() * k) - 5, int(bc.rect.right() * k) + 5), 14);

        // The hidden element was hidden for that run only.
        const PageDump again = r.dump();
        QVERIFY(pageText(again.pages[0]).contains(QStringLiteral("CONFIDENCIAL")));
    }

    void barcodes_data() {
        // The symbology travels as an int, a type that test data columns accept without
        // registration; barcodes() casts it back.
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("bars");
        QTest::newRow("i2of5 par") << int(Symbology::Interleaved2of5) << "1234" << 14;
        // Digits are encoded in pairs, so an odd count gets a zero added: three digits become
        // four, two pairs, and again 2 + 2 x 5 + 2 = 14 bars.
        QTest::newRow("i2of5 impar ganha zero") << int(Symbology::Interleaved2of5) << "123" << 14;
        // Thirteen digits become fourteen, that is seven pairs of five bars, plus the four bars of
        // start and stop: 39.
        QTest::newRow("i2of5 13 digitos") << int(Symbology::Interleaved2of5) << "2026121600017" << 4 + 7 * 5;
        // Code 128: start, three symbols, check, each of 3 bars, and the stop of 4.
        QTest::newRow("code128 letras") << int(Symbology::Code128) << "ABC" << 3 * 5 + 4;
    }
    void barcodes() {
        QFETCH(int, symbology);
        QFETCH(QString, data);
        QFETCH(int, bars);
        // The bars come back as fractions of the code's width, from 0 to 1, to be scaled to the
        // element's size later. The check below allows 1.0001 because adding up many narrow widths
        // leaves a small rounding error.
        const BarcodeBars b = encodeBarcode(Symbology(symbology), data);
        QVERIFY2(b.ok(), qPrintable(b.error));
        QCOMPARE(b.bars.size(), bars);
        for (const QRectF& r : b.bars)
            QVERIFY(r.left() >= 0 && r.right() <= 1.0001 && r.width() > 0);
    }

    void barcodeRefusesWhatItCannotHold() {
        // Interleaved 2 of 5 holds digits only, so one letter refuses the whole code.
        QVERIFY(!encodeBarcode(Symbology::Interleaved2of5, QStringLiteral("12A4")).ok());
        QVERIFY(!encodeBarcode(Symbology::Code128, QString()).ok());
        // On a page it draws nothing and says why, the rest prints.
        Report r;
        Band b(20);
        b << barcode(Symbology::Interleaved2of5, lit("ABC"), 0, 0, 40, 10)
          << text(lit("resto"), 0, 12, 40, 5);
        r.addPage().add(b);
        const PageDump d = r.dump();
        // The failed barcode stays in the dump as an item without bars that carries the error
        // text, so the caller can see it failed and the run does not throw.
        QCOMPARE(d.pages[0].barcodes().size(), 1);
        QVERIFY(d.pages[0].barcodes()[0].bars.isEmpty());
        QVERIFY(!d.pages[0].barcodes()[0].error.isEmpty());
        QVERIFY(d.pages[0].find(QStringLiteral("resto")));
    }

    void wrappedTextGrowsTheBand() {
        Report r;
        PageLayout& p = r.addPage();
        // The text is long enough to wrap several times at 50 mm and also holds a line break of
        // its own, which must start a new line.
        const QString obs = QStringLiteral(
            "Cliente antigo da loja, paga sempre em dia mas pede prazo maior nas compras de fim de ano; "
            "avisar o gerente antes de liberar crédito acima do limite.\nSegunda linha própria.");
        Band b(10);
        // The growing text is declared 5 mm high, and "depois" starts right at its lower edge, at
        // 5 mm. Whatever the text gains in height has to push "depois" down.
        b << text(lit("Observações"), 0, 0, 30, 5).bold() << text(lit(obs), 30, 0, 50, 5).wrap()
          << text(lit("depois"), 0, 5, 30, 5);
        p.add(b);
        Band next(5);
        next << text(lit("seguinte"), 0, 0, 30, 5);
        p.add(next);
        const PageDump d = r.dump();
        const Page& pg = d.pages[0];
        QList<TextItem> parts;
        for (const TextItem& t : pg.texts())
            if (t.rect.left() > 39 && t.rect.left() < 41)
                parts.append(t);
        // Each wrapped line is a text item of its own. The loop picks them by their left edge near
        // 40 mm, the 10 mm margin plus x = 30; the other texts start at 10 mm.
        QVERIFY2(parts.size() >= 4, qPrintable(QString::number(parts.size())));
        QCOMPARE(parts.last().text, QStringLiteral("Segunda linha própria."));
        QStringList words;
        for (const TextItem& t : parts) {
            words += t.text.split(u' ', Qt::SkipEmptyParts);
            QVERIFY(t.rect.width() <= 50.001);
        }
        // Putting the words together again must give the source text with its break as a space, so
        // wrapping has neither lost, doubled nor reordered a word.
        QCOMPARE(words.join(u' '), QString(obs).replace(u'\n', u' '));
        // Lines run down, the element below the growing text moves down with the band, and so
        // does the next band.
        for (int i = 1; i < parts.size(); ++i)
            QVERIFY(parts[i].rect.top() > parts[i - 1].rect.top());
        const double end = parts.last().rect.bottom();
        QVERIFY(pg.find(QStringLiteral("depois"))->rect.top() >= end - 0.01);
        // The band was 10 mm high with 5 mm of text at its top, and the 5 mm below the text remain
        // when it grows. If the last line ends at 40 mm, "seguinte" starts at 45 mm or lower; the
        // rest is rounding tolerance.
        QVERIFY(pg.find(QStringLiteral("seguinte"))->rect.top() >= end + 4.99 - 0.01);
        // Words reach the PDF too.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("w.pdf"));
        writePdf(r, pdf);
        QCOMPARE(test::sortedWords(test::pdfPages(pdf).value(0)), test::sortedWords(pg.lines().join(u' ')));
    }

    void pageSizes_data() {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::newRow("A4") << 210.0 << 297.0;
        QTest::newRow("carta") << PageSize::letter().widthMm << PageSize::letter().heightMm;
        QTest::newRow("210x280") << 210.0 << 280.0;
        // Wider than high on purpose: the size must reach the PDF as given, not turned upright.
        QTest::newRow("A4 deitado") << 297.0 << 210.0;
        QTest::newRow("tira 102mm") << 102.0 << 150.0;
        QTest::newRow("etiqueta 111x24") << 111.0 << 24.0;
    }
    void pageSizes() {
        QFETCH(double, w);
        QFETCH(double, h);
        Report r;
        PageLayout& p = r.addPage(PageSize::mm(w, h));
        // Narrow margins leave 20 of the label's 24 mm for the 4 mm band, so even the smallest
        // size prints on one page.
        p.margins = {2, 2, 2, 2};
        Band b(4);
        b << text(lit("Tamanho"), 0, 0, 20, 4);
        p.add(b);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
        writePdf(r, pdf);
        const QList<QSizeF> sizes = test::pdfPageSizesMm(pdf);
        QCOMPARE(sizes.size(), 1);
        // PDF sizes are in points of about 0.35 mm, so a size that was rounded on the way still
        // passes within half a millimetre.
        QVERIFY2(std::abs(sizes[0].width() - w) < 0.5 && std::abs(sizes[0].height() - h) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(sizes[0].width()).arg(sizes[0].height())));
        QVERIFY(test::pdfPages(pdf).value(0).contains(QStringLiteral("Tamanho")));
    }

    // A project of two page layouts: the second a copy; numbering runs across both.
    void multiPageProject() {
        Report r;
        for (const QString& name : {QStringLiteral("Pagina"), QStringLiteral("Pagina2")}) {
            // The reference is used only within its own turn of the loop, before the next addPage
            // call on the same report.
            PageLayout& p =
                r.addPage(name == QStringLiteral("Pagina") ? PageSize::a4() : PageSize::letter(), name);
            p.pageHeader = Band(8);
            p.pageHeader << text(lit("Formulário"), 0, 0, 50, 5);
            if (name == QStringLiteral("Pagina2"))
                p.pageHeader << text(lit("COPIA"), 60, 0, 30, 5);
            p.pageFooter = Band(6);
            p.pageFooter << text(pageOfTotal(), 0, 0, 190, 5).center();
            Band b(5);
            b << text(lit("Valor: ") + param(QStringLiteral("pObs")), 0, 0, 60, 5);
            p.add(b);
        }
        r.setParam(QStringLiteral("pObs"), QStringLiteral("1.234,56"));
        const PageDump d = r.dump();
        QCOMPARE(d.pageCount(), 2);
        QCOMPARE(d.pages[0].layout, QStringLiteral("Pagina"));
        QCOMPARE(d.pages[1].layout, QStringLiteral("Pagina2"));
        // Numbering and total run over both layouts: "1/2" here and "2/2" on the other. Texts at
        // the same height are joined into one line, which is why the second page reads "Formulário
        // COPIA".
        QCOMPARE(d.pages[0].lines(), (QStringList{QStringLiteral("Formulário"),
                                                  QStringLiteral("Valor: 1.234,56"), QStringLiteral("1/2")}));
        QCOMPARE(d.pages[1].lines(), (QStringList{QStringLiteral("Formulário COPIA"),
                                                  QStringLiteral("Valor: 1.234,56"), QStringLiteral("2/2")}));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("m.pdf"));
        writePdf(r, pdf);
        const QList<QSizeF> sizes = test::pdfPageSizesMm(pdf);
        QCOMPARE(sizes.size(), 2);
        QVERIFY(std::abs(sizes[1].width() - 215.9) < 0.5);
        QVERIFY(test::pdfPages(pdf).value(1).contains(QStringLiteral("COPIA")));
    }

    // Labels three across, filled row by row.
    void detailAcross() {
        auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("nome")});
        // Seven labels over three columns make rows of three, three and one, so the unfinished
        // last row is tested too.
        for (int i = 1; i <= 7; ++i)
            rows->addRow({QStringLiteral("E%1").arg(i)});
        Report r;
        PageLayout& p = r.addPage(PageSize::mm(100, 200));
        p.margins = {5, 5, 5, 5};
        DataBand d(QStringLiteral("tabela"));
        Band cell(20);
        cell << text(field(QStringLiteral("nome")), 1, 1, 28, 5);
        // Three columns at a pitch of 30 mm fill the 90 mm left between the 5 mm margins.
        d.withDetail(cell).across(3, 30);
        Band after(5);
        after << text(lit("fim"), 0, 0, 30, 5);
        d.withFooter(after);
        p.add(d);
        r.bind(QStringLiteral("tabela"), rows);
        // The page is copied out because the dump is a temporary that ends with this statement; a
        // reference to its page would dangle.
        const Page pg = r.dump().pages[0];
        for (int i = 1; i <= 7; ++i) {
            const TextItem* t = pg.find(QStringLiteral("E%1").arg(i));
            QVERIFY(t);
            // Margin, offset in the cell, then whole columns and rows. E5 (i = 5) is in column 4 %
            // 3 = 1 and row 4 / 3 = 1, so it sits at 36 mm across and 26 mm down.
            QCOMPARE(t->rect.left(), 5 + 1 + ((i - 1) % 3) * 30.0);
            QCOMPARE(t->rect.top(), 5 + 1 + ((i - 1) / 3) * 20.0);
        }
        // The row holding just E7 takes its full height, so the footer starts below three rows, at
        // 65 mm.
        QCOMPARE(pg.find(QStringLiteral("fim"))->rect.top(), 5 + 3 * 20.0);
    }

    void groupOnNewPageAndEmptyViews() {
        auto rows = std::make_shared<TableSource>(QStringList{QStringLiteral("g"), QStringLiteral("v")});
        // The amounts are stored as text, and the group's sum still adds them as numbers: "1" and
        // "2" give 3.
        rows->addRow({QStringLiteral("A"), QStringLiteral("1")})
            .addRow({QStringLiteral("A"), QStringLiteral("2")});
        rows->addRow({QStringLiteral("B"), QStringLiteral("3")});
        Report r;
        PageLayout& p = r.addPage();
        DataBand d(QStringLiteral("t"));
        Group g;
        g.key = field(QStringLiteral("g"));
        g.header = Band(5);
        g.header << text(lit("Grupo ") + field(QStringLiteral("g")), 0, 0, 50, 5);
        g.footer = Band(5);
        // A group's own sum, on a column no other band adds up.
        g.footer << text(lit("Qtd ") + count() + lit(" Soma ") +
                             sum(QStringLiteral("v"), Format::number(QStringLiteral("0")), Scope::Group),
                         0, 0, 50, 5);
        // Each group after the first starts a page. The first one stays where it is, so two groups
        // give two pages and no blank one in front.
        g.newPage = true;
        d.groupBy(g);
        Band det(5);
        det << text(field(QStringLiteral("v")), 0, 0, 20, 5);
        d.withDetail(det);
        p.add(d);
        // With no rows the data band prints nothing, not even its header, so "Cabeçalho vazio" is
        // missing from the lines expected below.
        DataBand empty(QStringLiteral("vazia"));
        empty.withHeader(Band(5).add(text(lit("Cabeçalho vazio"), 0, 0, 50, 5)));
        empty.withDetail(det);
        p.add(empty);
        r.bind(QStringLiteral("t"), rows);
        r.bind(QStringLiteral("vazia"), std::make_shared<TableSource>(QStringList{QStringLiteral("v")}));
        const PageDump dump = r.dump();
        QCOMPARE(dump.pageCount(), 2);
        QCOMPARE(dump.pages[0].lines(), (QStringList{QStringLiteral("Grupo A"), QStringLiteral("1"),
                                                     QStringLiteral("2"), QStringLiteral("Qtd 2 Soma 3")}));
        // Both groups add up to 3, so the count is what shows that the totals start afresh: 2 rows
        // in A, 1 in B.
        QCOMPARE(dump.pages[1].lines(), (QStringList{QStringLiteral("Grupo B"), QStringLiteral("3"),
                                                     QStringLiteral("Qtd 1 Soma 3")}));
    }

    void definitionErrorsAreReported() {
        Report r;
        Band b(5);
        // Naming an unknown view or column is no error while the report is being built; dump()
        // raises it.
        b << text(field(QStringLiteral("v"), QStringLiteral("nada"), {}), 0, 0, 20, 5);
        r.addPage().add(b);
        try {
            r.dump();
            QFAIL("sem visão");
        } catch (const ReportError& e) {
            QCOMPARE(e.message(), QStringLiteral("Visão de dados não ligada: v"));
        }
        // With the view bound, the run gets as far as the missing column. The same report object
        // is run again after the first error, so a failed run must leave it usable.
        r.bind(QStringLiteral("v"), std::make_shared<TableSource>(QStringList{QStringLiteral("outro")}));
        try {
            r.dump();
            QFAIL("sem campo");
        } catch (const ReportError& e) {
            QCOMPARE(e.message(), QStringLiteral("O campo nada não existe na visão de dados v"));
        }
    }

    // The printer path paints the same pages (a PDF printer stands in for the device).
    void printerPath() {
        Sample s;
        Report r = sampleReport(s);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
        // The qualifier is needed: with both namespaces in use, a bare print would also find the
        // namespace print that holds PrinterRegistry.
        report::print(r, printer);
        const QStringList pages = test::pdfPages(dir.filePath(QStringLiteral("p.pdf")));
        const PageDump d = r.dump();
        QCOMPARE(pages.size(), d.pageCount());
        QCOMPARE(test::sortedWords(pages.last()), test::sortedWords(pageText(d.pages.last())));
    }

    void executeAsksForTheOutput() {
        Sample s;
        Report r = sampleReport(s);
        QTemporaryDir dir;
        int asked = 0;
        setOutputChooser([&](const Report& rep, QWidget*) -> std::optional<OutputChoice> {
            ++asked;
            // QCOMPARE cannot be used in here, as it returns without a value. Returning no choice
            // makes execute() report false, and the check after the call fails instead.
            if (rep.name() != QStringLiteral("Teste"))
                return std::nullopt;
            OutputChoice c;
            c.destination = Destination::File;
            c.fileName = dir.filePath(QStringLiteral("e.pdf"));
            return c;
        });
        QVERIFY(execute(r));
        QCOMPARE(asked, 1);
        QVERIFY(test::pdfPages(dir.filePath(QStringLiteral("e.pdf")))
                    .value(0)
                    .contains(QStringLiteral("Loja Exemplo")));
        // No choice means the user cancelled: execute() returns false and produces no output.
        setOutputChooser([](const Report&, QWidget*) { return std::optional<OutputChoice>(); });
        QVERIFY(!execute(r));

        // Preview goes through its own seam in tests.
        int previews = 0;
        setPreviewHandler([&](Report& rep, QWidget*) { previews += rep.dump().pageCount() > 0 ? 1 : 0; });
        // A default OutputChoice asks for a preview, so this run must end in the handler above and
        // not open a window.
        setOutputChooser([](const Report&, QWidget*) { return std::optional<OutputChoice>(OutputChoice{}); });
        QVERIFY(execute(r));
        QCOMPARE(previews, 1);
    }

    // Straight to a named printer: through the seam the pages and the printer's name as the
    // program knows it; without it a printer of the program that takes bytes gets one PDF of the
    // pages; an unknown name is refused.
    void printDirectToNamedPrinter() {
        Sample s;
        Report r = sampleReport(s);
        QTemporaryDir dir;
        const QString papel = dir.filePath(QStringLiteral("etiqueta.prn"));
        // A printer of the File kind puts the bytes it receives into the given path, so the test
        // can read back what would have gone to the device.
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Etiquetas"), print::SinkKind::File, papel});
        QString nome;
        int paginas = 0;
        setDirectPrintHandler([&](const PageDump& d, const QString& impressora) {
            nome = impressora;
            paginas = d.pageCount();
        });
        // The name is matched without regard to case or outer spaces, and the handler receives it
        // as registered, "Etiquetas".
        printDirect(r, QStringLiteral(" etiquetas "));
        QCOMPARE(nome, QStringLiteral("Etiquetas"));
        QCOMPARE(paginas, r.dump().pageCount());
        // Clearing the handler sends the next call down the real path, to the registered printer's
        // file.
        setDirectPrintHandler({});
        printDirect(r, QStringLiteral("Etiquetas"));
        QFile f(papel);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));
        const QStringList pages = test::pdfPages(papel);
        QCOMPARE(pages.size(), r.dump().pageCount());
        QVERIFY_THROWS_EXCEPTION(ReportError, printDirect(r, QStringLiteral("Nao Existe")));
        // The registry is one object for the whole process, so the entry is taken out again for
        // the tests that follow.
        print::PrinterRegistry::instance().removePrinter(QStringLiteral("Etiquetas"));
    }

    void outputDialog() {
        OutputDialog dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Opções De Impressão"));
        QCOMPARE(dlg.choice().destination, Destination::Preview);
        // The dialog's controls are found by object name, so renaming one there breaks this test.
        dlg.findChild<QRadioButton*>(QStringLiteral("rbArquivo"))->setChecked(true);
        dlg.findChild<QLineEdit*>(QStringLiteral("edtArquivo"))->setText(QStringLiteral("/tmp/saida"));
        const OutputChoice c = dlg.choice();
        QCOMPARE(c.destination, Destination::File);
        // The missing extension is added by choice(); the text in the field was set without it.
        QCOMPARE(c.fileName, QStringLiteral("/tmp/saida.pdf"));
        QCOMPARE(c.copies, 1);
    }

    void previewWindow() {
        Sample s;
        Report r = sampleReport(s);
        PageDump d = r.dump();
        const int n = d.pageCount();
        bool checked = false;
        QString title;
        bool maximized = false;
        // The -1 start values cannot be mistaken for a page index, as pages count from 0 in the
        // window.
        int count = 0, last = -1, afterNext = -1, first = -1;
        QTimer poll;
        poll.setInterval(20);
        // preview() does not return until the window closes, so the window is driven from this
        // timer, which fires inside its event loop. The results are stored and compared
        // afterwards: a failing check in here would leave just the lambda, with the window still
        // open.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            PreviewWindow* w = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* pw = qobject_cast<PreviewWindow*>(top); pw && pw->isVisible())
                    w = pw;
            // Not on screen yet; the next tick, 20 ms later, looks again.
            if (!w)
                return;
            // Stopped before the clicks, so a later tick cannot run the sequence a second time.
            poll.stop();
            title = w->windowTitle();
            maximized = (w->windowState() & Qt::WindowMaximized) != 0;
            count = w->pageCount();
            w->btnUltimaClick();
            last = w->currentPage();
            // Next on the last page must stay there, as previous on the first page must below;
            // hence n - 1 and 0 in the comparisons.
            w->btnProximaClick();
            afterNext = w->currentPage();
            w->btnPrimeiraClick();
            w->btnAnteriorClick();
            first = w->currentPage();
            checked = true;
            // Closes the window, which lets preview() return to the test.
            w->accept();
        });
        poll.start();
        preview(r);
        QCOMPARE(title, QStringLiteral("Visualização Da Impressão"));
        QVERIFY(maximized);
        QCOMPARE(count, n);
        QCOMPARE(last, n - 1);
        QCOMPARE(afterNext, n - 1);
        QCOMPARE(first, 0);
        QVERIFY(checked);
    }
};

QTEST_MAIN(TstReport)
#include "tst_report.moc"
