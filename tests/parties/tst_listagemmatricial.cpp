/*
 * Prints dot-matrix listings through a TextPrinter and compares the bytes that reach the paper
 * with golden files, with exact byte strings and, once split into pages, with single lines. Before
 * each test init() puts in a new paper, points the printer at it and pins the clock, because the
 * banner prints date and time. Small builders supply a header and numbered rows whose positions on
 * the page can be worked out. The two-page golden file serves twice: for the paper and for the job
 * sent through a CUPS queue.
 */
#include "parties/ListagemMatricial.h"

#include "platform/core/Clock.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/CupsQueue.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"

#include <QFile>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::parties;
using print::TextPrinter;

namespace {
// Accented on purpose: the same line is expected on paper as "Codigo", so the headings also show
// that accents are dropped.
const QString kColunas = QStringLiteral("Código     Nome                                     Telefone");
const QString kRegua = QString(78, QLatin1Char('-'));

// With no subtitle and two heading lines, seven lines precede the rows: rule, title, date, rule,
// empty line, headings, dashes. The first row is therefore at index 7 of a page.
CabecalhoListagem clientes() {
    CabecalhoListagem c;
    c.NomeEmpresa = QStringLiteral("Mercearia São João");
    c.Titulo = QStringLiteral("Relatório De Clientes");
    c.Colunas = {kColunas, kRegua};
    return c;
}

// Rows count from 1 and take two lines, so on page 1 row r starts at index 7 + 2 * (r - 1): row 26
// gives 57. Changing the number of lines per row moves the indexes the tests use.
QList<QStringList> linhasDeClientes(int n) {
    QList<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QStringList{
            QStringLiteral("%1 Cliente %2 Ação").arg(i, 10, 10, QLatin1Char('0')).arg(i, -30) +
                QStringLiteral("(11) 5555-0000"),
            kRegua};
    return rows;
}

// Text after an eject counts as a page, so a finished listing yields one more entry than it has
// sheets, and a page that ends in a line break has an empty last string.
QList<QStringList> pages(const QByteArray& bytes) {
    return test::paginasListagem(bytes);
}
} // namespace

class TstListagemMatricial : public QObject {
    Q_OBJECT
    std::unique_ptr<test::PaperFile> paper;
    // One printer serves the tests in turn. init() names and configures it again but does not
    // create a new one, so a test that depends on other state, such as the font size, sets it
    // itself.
    TextPrinter printer;

private Q_SLOTS:
    void init() {
        paper = std::make_unique<test::PaperFile>(QStringLiteral("Matricial"));
        printer.setPrinterName(QStringLiteral("Matricial"));
        ConfigurarImpressoraListagem(printer);
        // Day, month, minute and second have one digit, so the expected "05/03/2026" and
        // "14:07:09" also prove zero padding and day before month.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    }
    // Qt Test calls this after a failed test as well, so the pinned time does not outlive the
    // test.
    void cleanup() { Clock::release(); }

    // 30 rows of two lines: rows 1 to 26 fill the first page (row 26 starts on line 58 and is
    // printed whole); row 27 would start on line 60, so it opens page 2 under a new banner.
    void twoPageListing() {
        ImprimirListagem(printer, clientes(), linhasDeClientes(30),
                         {QStringLiteral("Total De Clientes: 30")});
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("listagem_duas_paginas.prn"));

        const QList<QStringList> p = pages(b);
        QCOMPARE(p.size(), 3); // two pages and what follows the final eject
        QCOMPARE(p[0][0], QString(80, QLatin1Char('=')));
        // The expected text is written without accents, while clientes() supplies "São João" and
        // "Relatório".
        QCOMPARE(p[0][1], LinhaMoldura(QStringLiteral("Mercearia Sao Joao - Relatorio De Clientes")));
        QCOMPARE(p[0][2], LinhaMoldura(QStringLiteral("Data: 05/03/2026   Hora: 14:07:09   Pagina: 1")));
        QCOMPARE(p[0][3], QString(80, QLatin1Char('=')));
        QCOMPARE(p[0][4], QString());
        QCOMPARE(p[0][5], QStringLiteral("Codigo     Nome                                     Telefone"));
        QVERIFY(p[0][7].startsWith(QStringLiteral("0000000001 Cliente 1 ")));
        QVERIFY(p[0][57].startsWith(QStringLiteral("0000000026 Cliente 26 "))); // line 58
        QCOMPARE(p[0][58], kRegua);
        QCOMPARE(p[0].size(), 60); // 59 lines, then the eject
        QCOMPARE(p[1][2], LinhaMoldura(QStringLiteral("Data: 05/03/2026   Hora: 14:07:09   Pagina: 2")));
        // Rows 27 to 30 fill indexes 7 to 14, which puts the totals line at 15.
        QVERIFY(p[1][7].startsWith(QStringLiteral("0000000027 Cliente 27 ")));
        QCOMPARE(p[1][15], QStringLiteral("Total De Clientes: 30"));
        QCOMPARE(p[1][16], QString());
        // The signature comes with its accent, so it is folded here the way the paper shows it.
        QCOMPARE(p[1][17], AssinaturaListagem().replace(QStringLiteral("ã"), QStringLiteral("a")));
        QCOMPARE(p[2], QStringList{QString()});
        // Banner in bold, headings and rows plain, footer in bold after the empty line.
        QVERIFY(b.contains("\x1B"
                           "E====="));
        // The literal is split because a hex escape takes in the hex digits that follow: "\x1BF"
        // would be one escape, not ESC and F. ESC E turns bold on and ESC F turns it off.
        QVERIFY(b.contains("\r\n\r\n\x1B"
                           "FCodigo"));
        QVERIFY(b.contains("Total De Clientes: 30\r\n\r\n\x1B"
                           "ETulvar - Sistema De Gestao Comercial\r\n\x0C"));
        QCOMPARE(b.count('\x0C'), 2);
    }

    // Company and caption together longer than 74 are cut inside the stars.
    void longTitleIsCutAt74() {
        CabecalhoListagem c = clientes();
        // The company has 72 characters; with " - " it reaches 75, so the cut at 74 drops the last
        // space and the whole caption.
        c.NomeEmpresa =
            QStringLiteral("Comercial De Materiais De Construção E Ferragens Irmãos Albuquerque Ltda");
        c.Subtitulos = {QStringLiteral("Mês: Março")};
        ImprimirListagem(printer, c, linhasDeClientes(1));
        const QList<QStringList> p = pages(paper->bytes());
        QCOMPARE(p[0][1],
                 QStringLiteral(
                     "*  Comercial De Materiais De Construcao E Ferragens Irmaos Albuquerque Ltda -  *"));
        // Star and two spaces on both sides: 3 + 74 + 3 = 80.
        QCOMPARE(p[0][1].size(), 80);
        QCOMPARE(p[0][2], LinhaMoldura(QStringLiteral("Mes: Marco")));
        QCOMPARE(p[0][2].size(), 80);
        // The subtitle takes index 2 and pushes the date line down to 3.
        QVERIFY(p[0][3].contains(QStringLiteral("Pagina: 1")));
    }

    // No rows: no banner, only the totals line, the empty line and the footer.
    void emptyListing() {
        ImprimirListagem(printer, clientes(), {}, {QStringLiteral("Total Geral:           0,00")},
                         QStringLiteral("Mercearia São João"));
        const QByteArray b = paper->bytes();
        // The length is explicit because the setup bytes contain a NUL, where a plain C string
        // would end. "2", "C" and "B" are written as hex since they would otherwise extend the
        // escape before them.
        QCOMPARE(b, QByteArray("\x1B@\x1Bx\x00\x1B\x32\x1B\x43\x42\x1BP", 12) +
                        "Total Geral:           0,00\r\n\r\n\x1B"
                        "EMercearia Sao Joao\r\n\x0C");
    }

    // A wide listing: banner in normal size, headings and rows condensed, footer normal.
    void wideListing() {
        CabecalhoListagem c = clientes();
        c.Larga = true;
        c.Subtitulos = {QStringLiteral("Período De: 01/03/2026   Até: 31/03/2026")};
        // 8 + 120 + 8 = 136 columns, the width of the rule below it and far more than the 80 of
        // the banner.
        c.Colunas = {QStringLiteral("Vendedor") + QString(120, QLatin1Char(' ')) + QStringLiteral("Comissão"),
                     QString(136, QLatin1Char('-'))};
        printer.font().size = TextPrinter::FontSize::Condensed; // left by an earlier job
        ImprimirListagem(printer, c, linhasDeClientes(2));
        const QByteArray b = paper->bytes();
        // 12 setup bytes, ESC E and five "=" make 19: no condensed code comes before the banner,
        // although the font was left condensed.
        QVERIFY(b.startsWith(QByteArray("\x1B@\x1Bx\x00\x1B\x32\x1B\x43\x42\x1BP\x1B"
                                        "E=====",
                                        19)));
        QVERIFY(b.contains("\r\n\r\n\x0F\x1B"
                           "FVendedor"));
        // 0x12 ends condensed mode before the footer turns bold on.
        QVERIFY(b.contains("\r\n\r\n\x12\x1B"
                           "ETulvar"));
        QVERIFY(pages(b)[0][2].contains(QStringLiteral("Periodo De: 01/03/2026   Ate: 31/03/2026")));
        QCOMPARE(printer.font().size, TextPrinter::FontSize::Default);
        QVERIFY(printer.font().bold);
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("listagem_larga.prn"));
    }

    // The same listing through lp to a CUPS raw queue arrives byte for byte.
    void sameListingThroughACupsRawQueue() {
        test::CupsQueue queue;
        if (!queue.available())
            QSKIP(qPrintable(QStringLiteral("CUPS raw queue not set up: ") + queue.unavailableReason()));
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Matricial CUPS"), print::SinkKind::CupsQueue, queue.queueName()});
        // Registered as "Matricial CUPS" and asked for in lower case, so the lookup has to ignore
        // case.
        printer.setPrinterName(QStringLiteral("matricial cups"));
        printer.setTitle(QStringLiteral("Relatório De Clientes"));
        ImprimirListagem(printer, clientes(), linhasDeClientes(30),
                         {QStringLiteral("Total De Clientes: 30")});
        // Read directly instead of through the compare macro, because delivered() needs the
        // expected size.
        QFile golden(test::goldenPath(__FILE__, QStringLiteral("listagem_duas_paginas.prn")));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QByteArray expected = golden.readAll();
        QCOMPARE(queue.delivered(expected.size()), expected);
    }

    // A printer that cannot be opened is an error for the screen, never a silent success.
    void printerThatCannotBeOpened() {
        printer.setPrinterName(QStringLiteral("Desligada"));
        QVERIFY_THROWS_EXCEPTION(print::PrintError,
                                 ImprimirListagem(printer, clientes(), linhasDeClientes(1)));
        // The failed job must not leave the printer in the printing state.
        QVERIFY(!printer.printing());
    }
};

QTEST_GUILESS_MAIN(TstListagemMatricial)
#include "tst_listagemmatricial.moc"
