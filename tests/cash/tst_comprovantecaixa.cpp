/*
 * Prints cash vouchers through the paths chosen by the printer item's two-digit code and checks
 * the bytes that come out. A voucher is built as a list of lines, handed to ImprimeComprovante
 * with a printer configuration, and read back from files registered as printers, so no real device
 * is needed. Message boxes are answered by ScriptedPrompts, and results of the receipt-printer
 * library can be scripted to fail. The registry, the default printer and the library's script are
 * shared by the whole process, so they are set again before each test. Layout is checked both by
 * short byte fragments and by whole golden files.
 */
#include "cash/ComprovanteCaixa.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/print/ReceiptPrinter.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_texto.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using print::PrinterRegistry;
using print::ReceiptCall;
using print::SinkKind;
using test::ScriptedPrompts;

namespace {

// The texts must match what the program shows character for character, since the tests expect them
// as whole messages.
const QString kFechaPorta = QStringLiteral("Problemas Ao Fechar A Porta De Comunicação !");
const QString kAbrePorta = QStringLiteral("Problemas Ao Abrir A Porta De Comunicação !");

// An opening voucher as its screen builds it: 48 columns, with an accented company name.
TComprovante abertura() {
    TComprovante c;
    c.documento = QStringLiteral("Abertura De Caixa");
    // The fixed text of the date line takes 6 + 18 + 6 = 30 columns, leaving 18 of the 48 for the
    // date and the time. The dashed rule must stay last: the raw test expects the cut right after
    // it.
    c.linha(TextoAoCentro(QStringLiteral("Mercado São João"), kLarguraComprovante))
        .linha(QString())
        .linha(TextoAoCentro(QStringLiteral("ABERTURA"), kLarguraComprovante))
        .linha(QStringLiteral("Data: ") + DataComprovante(QDate(2026, 3, 5)) + Space(18) +
               QStringLiteral("Hora: ") + HoraComprovante(QTime(9, 5, 7)))
        .linha(Replicate(QStringLiteral("-"), kLarguraComprovante))
        .linha(LinhaRotulo(QStringLiteral("Numero"), QStringLiteral("15")))
        .linha(LinhaRotulo(QStringLiteral("Data"), QDate(2026, 3, 5)))
        .linha(LinhaRotulo(QStringLiteral("Abertura"), D("1234.5")))
        .linha(QString())
        .linha(Replicate(QStringLiteral("_"), 31))
        .linha(TextoAoCentro(QStringLiteral("Ana Caixa"), kLarguraComprovante))
        .linha(QString())
        .linha(QString())
        .linha(Replicate(QStringLiteral("-"), kLarguraComprovante));
    return c;
}

// A closing voucher of the receipt-printer path: two title lines 25 wide, then the values.
TComprovante fechamentoBobina() {
    TComprovante c;
    c.documento = QStringLiteral("Fechamento de Caixa");
    // The second argument marks a title, which the receipt printer prints expanded and the text
    // mode bold. The 16-character name centred in 25 columns gets 4 leading spaces, the ones the
    // receipt-printer test looks for.
    c.linha(TextoAoCentro(QStringLiteral("Mercado São João"), kLarguraTituloBobina), true)
        .linha(TextoAoCentro(QStringLiteral("FECHAMENTO"), kLarguraTituloBobina), true)
        .linha(Replicate(QStringLiteral("-"), kLarguraComprovante))
        .linha(LinhaRotulo(QStringLiteral("Numero"), QStringLiteral("15")))
        .linha(LinhaRotulo(QStringLiteral("Fechamento"), D("98765.43")))
        .linha(QString())
        .linha(LinhaRotulo(QStringLiteral("Desconto"), D("0")));
    return c;
}

// The meaning of porta depends on the code in item: with "02" it names the port of the receipt
// printer, with "04" it holds the font code passed on to the raw job.
TImpressoraCaixa impressora(const QString& item, const QString& porta, const QString& outra, int pular) {
    TImpressoraCaixa i;
    i.impressora = item;
    i.porta = porta;
    i.outra_impressora = outra;
    i.numero_linhas_pular = pular;
    return i;
}

} // namespace

// Qt Test runs init before and cleanup after each test function, and for each data row too, so no
// row sees the paper or the scripted failures of the one before.
class TstComprovanteCaixa : public QObject {
    Q_OBJECT

    // "Caixa" is the station's other printer; "Padrao" the program's default; "COM1" the port of the
    // receipt printer.
    std::unique_ptr<test::PaperFile> caixa;
    // Holds the files behind "Padrao" and "COM1". The directory lives as long as the test object,
    // so the files outlast each test and init has to remove them.
    QTemporaryDir pasta;
    QString padrao() const { return pasta.filePath(QStringLiteral("padrao.prn")); }
    QString porta() const { return pasta.filePath(QStringLiteral("com1.prn")); }
    // A file that is missing or cannot be opened reads as empty, so a printer that was never
    // written to counts as one with no output.
    static QByteArray le(const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Checks that none of the three outputs received a byte. A failing QVERIFY2 returns from this
    // helper only: the failure is recorded with the text in onde, but the calling test goes on.
    void nada(const char* onde) {
        QVERIFY2(caixa->bytes().isEmpty(), onde);
        QVERIFY2(le(padrao()).isEmpty(), onde);
        QVERIFY2(le(porta()).isEmpty(), onde);
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        caixa = std::make_unique<test::PaperFile>(QStringLiteral("Caixa"));
        // Bytes left by an earlier test would break both the emptiness checks and the golden
        // comparisons.
        QFile::remove(padrao());
        QFile::remove(porta());
        PrinterRegistry& r = PrinterRegistry::instance();
        r.addPrinter({QStringLiteral("Padrao"), SinkKind::File, padrao()});
        r.addPrinter({QStringLiteral("COM1"), SinkKind::File, porta()});
        // Several tests check that "Padrao" is the default again after a job, so each one must
        // start from it.
        r.setDefaultPrinter(QStringLiteral("Padrao"));
        // The script is cleared before the port is closed, so that a leftover scripted failure is
        // not used up by this closing call.
        print::clearReceiptPrinterScript();
        print::FechaPorta();
    }
    void cleanup() {
        print::clearReceiptPrinterScript();
        print::FechaPorta();
    }

    void linhaRotulo() {
        // The label is filled with dots to 19 columns and closed by a colon, 20 in all; the value
        // is right-aligned in the other 28. Here the value has 13 characters, so 15 spaces come
        // before it.
        const QString l = LinhaRotulo(QStringLiteral("Total Movimentacao"), D("-1234567.891"));
        QCOMPARE(l, QStringLiteral("Total Movimentacao.:") + QString(15, QLatin1Char(' ')) +
                        QStringLiteral("-1.234.567,89"));
        QCOMPARE(LinhaRotulo(QStringLiteral("Numero"), QStringLiteral("7")).size(), 48);
        QCOMPARE(LinhaRotulo(QStringLiteral("Data"), QDate(2026, 1, 2)).right(10),
                 QStringLiteral("02/01/2026"));
        // An empty value still leaves the whole label: 6 letters, 13 dots and the colon.
        QVERIFY(LinhaRotulo(QStringLiteral("Numero"), QString())
                    .startsWith(QStringLiteral("Numero.............:")));
        // a value wider than its 28 columns keeps its start
        QCOMPARE(LinhaRotulo(QStringLiteral("Cliente"), QString(30, QLatin1Char('x'))).size(), 48);
    }

    void comandoFonte_data() {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QByteArray>("bytes");
        // Code "01" sends no command at all, so the printer stays in the font its reset left.
        QTest::newRow("01 normal") << QStringLiteral("01") << QByteArray();
        QTest::newRow("02 compacta") << QStringLiteral("02") << QByteArray("\x1B\x21\x01", 3);
        // 09h is the 01h of code "02" plus the bold bit 08h, the same bit found in the 28h of the
        // receipt printer's titles.
        QTest::newRow("03 compacta negrito") << QStringLiteral("03") << QByteArray("\x1B\x21\x09", 3);
        // The configuration may hold the whole list item; it must give the same bytes as its
        // two-digit code.
        QTest::newRow("item inteiro")
            << QStringLiteral("03 - Compacta Negrito") << QByteArray("\x1B\x21\x09", 3);
        QTest::newRow("vazio") << QString() << QByteArray();
    }
    void comandoFonte() {
        QFETCH(QString, porta);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ComandoFonte(porta), bytes);
    }

    // Code "04": raw bytes on the other printer, made the default for the job and put back.
    void bruta_data() {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<bool>("fonte");
        QTest::addColumn<int>("pular");
        QTest::addColumn<QByteArray>("inicio");
        QTest::addColumn<QByteArray>("fim");
        QTest::addColumn<QString>("golden");
        // The cut is ESC m. The hexadecimal escape ends by itself here because "m" is not a
        // hexadecimal digit.
        const QByteArray corte("\x1Bm");
        const QByteArray tracos = QByteArray(48, '-') + "\r\n";
        // With fonte off the code "02" in porta is ignored: the job goes from the reset ESC @
        // straight to the spaces that centre the first line.
        QTest::newRow("abertura: sem fonte, sem avanço")
            << QStringLiteral("02") << false << 0 << QByteArray("\x1B@ ") << QByteArray(tracos + corte)
            << QStringLiteral("bruta_abertura_pular0.prn");
        // The line feeds asked for come after the cut, not before it: three of them give three
        // line ends behind ESC m.
        QTest::newRow("abertura: sem fonte, 3 linhas")
            << QStringLiteral("02") << false << 3 << QByteArray("\x1B@ ")
            << QByteArray(tracos + corte + "\r\n\r\n\r\n") << QStringLiteral("bruta_abertura_pular3.prn");
        QTest::newRow("recibo: fonte 01")
            << QStringLiteral("01") << true << 1 << QByteArray("\x1B@ ") << QByteArray(corte + "\r\n")
            << QStringLiteral("bruta_fonte01.prn");
        // The font command goes between the reset and the text. The six bytes are ESC @, ESC ! 01h
        // and the first centring space.
        QTest::newRow("recibo: fonte 02")
            << QStringLiteral("02") << true << 1 << QByteArray("\x1B@\x1B!\x01 ", 6)
            << QByteArray(corte + "\r\n") << QStringLiteral("bruta_fonte02.prn");
        QTest::newRow("recibo: fonte 03")
            << QStringLiteral("03") << true << 1 << QByteArray("\x1B@\x1B!\x09 ", 6)
            << QByteArray(corte + "\r\n") << QStringLiteral("bruta_fonte03.prn");
    }
    void bruta() {
        QFETCH(QString, porta);
        QFETCH(bool, fonte);
        QFETCH(int, pular);
        QFETCH(QByteArray, inicio);
        QFETCH(QByteArray, fim);
        QFETCH(QString, golden);
        TComprovante c = abertura();
        c.fonte = fonte;
        // The feed is taken from the voucher. The printer configuration gets the same number here,
        // but the withdrawal test shows that its own value does not feed lines.
        c.avanco = pular;
        ScriptedPrompts prompts;
        QVERIFY(ImprimeComprovante(
            impressora(QStringLiteral("04 - Genérico"), porta, QStringLiteral("Caixa"), pular), c));
        QVERIFY(prompts.verify());
        const QByteArray b = caixa->bytes();
        // On failure the bytes are shown in hexadecimal, since control codes would not be readable
        // in the log.
        QVERIFY2(b.startsWith(inicio), b.left(8).toHex().constData());
        QVERIFY2(b.endsWith(fim), b.right(12).toHex().constData());
        // The accented letter goes out as the single byte E3h, as in Latin-1, and not as the two
        // bytes of UTF-8.
        QVERIFY(b.contains("Mercado S\xE3o Jo\xE3o"));
        // The amount gains thousands and decimal separators and two decimals: 1234.5 becomes 8
        // characters, with 20 spaces before them to fill the 28 value columns.
        QVERIFY(b.contains("Abertura...........:                    1.234,50\r\n"));
        TULVAR_COMPARE_GOLDEN(b, golden);
        // The job made "Caixa" the default while it printed; afterwards the former default is back
        // and has received nothing.
        QCOMPARE(PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        QVERIFY(le(padrao()).isEmpty());
    }

    // The withdrawal's ending: eight empty lines, then the cut; on the current default printer
    // when the station does not switch it.
    void brutaNaImpressoraPadrao() {
        TComprovante c;
        c.documento = QStringLiteral("Sangria De Caixa");
        c.fonte = true;
        // Without the switch the job goes to whatever printer is the default, even though the
        // configuration names "Caixa" as the other printer.
        c.tornaPadrao = false;
        c.linha(TextoAoCentro(QStringLiteral("SANGRIA DE CAIXA"), 48))
            .linha(Replicate(QStringLiteral("-"), 48));
        for (int i = 0; i < 8; ++i)
            c.linha(QString());
        ScriptedPrompts prompts;
        // The configuration asks for 5 lines to skip, but the voucher's avanco is left alone, so
        // no line end may follow the cut.
        QVERIFY(ImprimeComprovante(
            impressora(QStringLiteral("04 - Genérico"), QStringLiteral("02"), QStringLiteral("Caixa"), 5),
            c));
        QVERIFY(prompts.verify());
        QVERIFY(caixa->bytes().isEmpty());
        const QByteArray b = le(padrao());
        // Nine line ends come before the cut: one closes the dashed line and eight are the empty
        // lines.
        QVERIFY(b.endsWith(QByteArray(QByteArray(48, '-') + QByteArray("\r\n").repeated(9) + "\x1Bm")));
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("bruta_sangria.prn"));
    }

    // Code "02": the library's calls on the port named by `porta`, titles expanded and bold.
    void bobina_data() {
        QTest::addColumn<int>("pular");
        QTest::addColumn<QString>("golden");
        QTest::newRow("sem avanço") << 0 << QStringLiteral("bobina_pular0.prn");
        QTest::newRow("3 linhas") << 3 << QStringLiteral("bobina_pular3.prn");
    }
    void bobina() {
        QFETCH(int, pular);
        QFETCH(QString, golden);
        TComprovante c = fechamentoBobina();
        c.avanco = pular;
        ScriptedPrompts prompts;
        // The blanks around the port name are deliberate: the name must be trimmed before it is
        // looked up, or "COM1" would not be found.
        QVERIFY(ImprimeComprovante(impressora(QStringLiteral("02 - Bematech MP20MI"),
                                              QStringLiteral(" COM1 "), QStringLiteral("Caixa"), pular),
                                   c));
        QVERIFY(prompts.verify());
        const QByteArray b = le(porta());
        // the port's reset, the title expanded and bold (ESC ! 28h), the body normal (ESC ! 00h)
        QVERIFY(b.startsWith(QByteArray("\x1B@\x1Bt\x10\x1B!\x28    Mercado S\xE3o Jo\xE3o", 28)));
        // The length is given because the command holds a zero byte, at which a plain C string
        // would end.
        QVERIFY(b.contains(QByteArray(QByteArray("\x1B!\x00", 3) + QByteArray(48, '-') + "\r\n")));
        // An empty line reaches this printer as one space and a line end, after its own font
        // command, unlike the raw path, which sends the line end alone.
        QVERIFY(b.contains(QByteArray(QByteArray("\x1B!\x00 \r\n\x1B!\x00", 9) + "Desconto")));
        // The job ends with a space in normal font followed by one line end for each line of feed;
        // with a feed of 0 the space is the last byte.
        QVERIFY(b.endsWith(QByteArray(QByteArray("\x1B!\x00 ", 4) + QByteArray("\r\n").repeated(pular))));
        TULVAR_COMPARE_GOLDEN(b, golden);
        QVERIFY(caixa->bytes().isEmpty());
    }

    // A port that fails shows its message and the voucher goes on as far as the port lets it.
    void bobinaComFalhaDePorta() {
        const TImpressoraCaixa i =
            impressora(QStringLiteral("02 - Bematech MP20MI"), QStringLiteral("COM1"), QString(), 0);
        {
            ScriptedPrompts prompts;
            prompts.expect(kAbrePorta);
            // A result of 0 means the call failed. When the port does not open, the job stops
            // there and not a single byte may reach any printer.
            print::scriptReceiptPrinterResult(ReceiptCall::IniciaPorta, 0);
            QVERIFY(!ImprimeComprovante(i, fechamentoBobina()));
            CONFERE(prompts);
            nada("porta que não abre");
        }
        {
            ScriptedPrompts prompts;
            prompts.expect(kFechaPorta);
            // A failure on closing comes after everything was sent: the paper equals that of a
            // good job, yet the result is false. The comparison with the whole file also relies on
            // the block before having written nothing.
            print::scriptReceiptPrinterResult(ReceiptCall::FechaPorta, 0);
            QVERIFY(!ImprimeComprovante(i, fechamentoBobina()));
            CONFERE(prompts);
            TULVAR_COMPARE_GOLDEN(le(porta()), QStringLiteral("bobina_pular0.prn"));
        }
        {
            // the port of another name is not configured
            ScriptedPrompts prompts;
            // The configuration now holds "02" as its port, a name no printer is registered under,
            // so the opening fails without a scripted result.
            prompts.expect(kAbrePorta);
            QVERIFY(!ImprimeComprovante(
                impressora(QStringLiteral("02 - Bematech MP20MI"), QStringLiteral("02"), QString(), 0),
                fechamentoBobina()));
            QVERIFY(prompts.verify());
        }
    }

    // The opening, withdrawal and supply only check the port: it opens and closes, nothing prints.
    void conferePorta() {
        ScriptedPrompts prompts;
        QVERIFY(ConferePortaComprovante(QStringLiteral(" COM1 ")));
        QCOMPARE(le(porta()), QByteArray("\x1B@\x1Bt\x10", 5)); // the library's own reset on opening
        // The last argument makes the closing fail twice, and two messages are queued for the
        // single check that follows: a failed closing is tried once more before the check gives
        // up.
        print::scriptReceiptPrinterResult(ReceiptCall::FechaPorta, 0, 2);
        prompts.expect(kFechaPorta).expect(kFechaPorta);
        QVERIFY(!ConferePortaComprovante(QStringLiteral("COM1")));
        // An unknown port fails on opening, so only the opening message is expected and no closing
        // one.
        prompts.expect(kAbrePorta);
        QVERIFY(!ConferePortaComprovante(QStringLiteral("LPT9")));
        CONFERE(prompts);
    }

    void gaveta() {
        ScriptedPrompts prompts;
        QVERIFY(AbreGavetaImpressora(
            impressora(QStringLiteral("02 - Bematech MP20MI"), QStringLiteral("COM1"), {}, 0)));
        // The library's five bytes on opening the port come first, then the three of the drawer
        // command, ESC v 8Ch.
        QCOMPARE(le(porta()), QByteArray("\x1B@\x1Bt\x10\x1Bv\x8C", 8));
        // Removes the bytes of the drawer just opened, so that the emptiness check after the loop
        // sees only what the other codes send.
        QFile::remove(porta());
        // These codes have no drawer command: the result is false, no port is opened and, as no
        // prompt is expected yet, no message may appear.
        for (const char* item : {"04 - Genérico", "01 - Padrão Windows", "00 - Não Imprimir Recibo"})
            QVERIFY(
                !AbreGavetaImpressora(impressora(QString::fromUtf8(item), QStringLiteral("COM1"), {}, 0)));
        nada("gaveta de outros códigos");
        prompts.expect(kAbrePorta);
        print::scriptReceiptPrinterResult(ReceiptCall::IniciaPorta, 0);
        QVERIFY(!AbreGavetaImpressora(
            impressora(QStringLiteral("02 - Bematech MP20MI"), QStringLiteral("COM1"), {}, 0)));
        QVERIFY(prompts.verify());
    }

    // Codes "01" and "03": text-mode lines, titles bold, on the default printer or the other one.
    void texto_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("naOutra");
        QTest::addColumn<bool>("condensado");
        QTest::addColumn<QString>("golden");
        QTest::newRow("01 padrão") << QStringLiteral("01 - Padrão Windows") << false << false
                                   << QStringLiteral("texto_01.prn");
        // This row changes two things at once, the printer and the condensed mode, so its golden
        // file covers both.
        QTest::newRow("03 outra, condensado") << QStringLiteral("03 - Outra Impressora") << true << true
                                              << QStringLiteral("texto_03_condensado.prn");
    }
    void texto() {
        QFETCH(QString, item);
        QFETCH(bool, naOutra);
        QFETCH(bool, condensado);
        QFETCH(QString, golden);
        TComprovante c = fechamentoBobina();
        // The titles were centred in 25 columns for expanded letters. Text mode only makes them
        // bold, so they are centred again over the full 48.
        c.linhas[0].texto = TextoAoCentro(QStringLiteral("Mercado São João"), 48);
        c.linhas[1].texto = TextoAoCentro(QStringLiteral("FECHAMENTO"), 48);
        c.avanco = 2;
        c.condensado = condensado;
        ScriptedPrompts prompts;
        QVERIFY(ImprimeComprovante(impressora(item, QStringLiteral("02"), QStringLiteral("Caixa"), 2), c));
        QVERIFY(prompts.verify());
        const QByteArray b = naOutra ? caixa->bytes() : le(padrao());
        // The printer that was not chosen must stay empty, which would reveal a job sent to both
        // or to the wrong one.
        QVERIFY((naOutra ? le(padrao()) : caixa->bytes()).isEmpty());
        // The literal is split because "E" is a hexadecimal digit: written together, it would be
        // read as part of the escape. The same holds for "F" below.
        QVERIFY(b.contains("\x1B"
                           "E")); // bold on for the titles
        QVERIFY(b.contains("\x1B"
                           "F")); // and off after them
        TULVAR_COMPARE_GOLDEN(b, golden);
        QCOMPARE(PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
    }

    void codigosSemComprovante_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("00") << QStringLiteral("00 - Não Imprimir Recibo");
        QTest::newRow("05") << QStringLiteral("05 - LX-300");
        QTest::newRow("06") << QStringLiteral("06 - Generica 40 Colunas");
        QTest::newRow("vazio") << QString();
        // A lone "4" is not taken for "04": the code needs its two digits.
        QTest::newRow("um caractere") << QStringLiteral("4");
    }
    void codigosSemComprovante() {
        QFETCH(QString, item);
        ScriptedPrompts prompts;
        QCOMPARE(SaidaComprovante(item), TSaidaComprovante::Nenhuma);
        // The port, the other printer and the voucher are all usable here, so the item's code
        // alone is what stops the printing.
        QVERIFY(!ImprimeComprovante(impressora(item, QStringLiteral("COM1"), QStringLiteral("Caixa"), 3),
                                    abertura()));
        QVERIFY(prompts.verify()); // no message either
        nada(qPrintable(item));
    }

    // A printer that cannot be opened: its message, nothing printed, the default printer as it was.
    void impressoraQueNaoAbre() {
        // The path does not exist inside the temporary directory, so the printer is registered but
        // opening it fails.
        PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Quebrada"), SinkKind::Device, pasta.filePath(QStringLiteral("nao-existe"))});
        {
            ScriptedPrompts prompts;
            // Only this part of the message is compared, so any text around it is left unchecked.
            prompts.expectContaining(QStringLiteral("Não foi possível abrir a impressora \"Quebrada\""));
            QVERIFY(!ImprimeComprovante(impressora(QStringLiteral("04 - Genérico"), QStringLiteral("02"),
                                                   QStringLiteral("Quebrada"), 0),
                                        abertura()));
            CONFERE(prompts);
            // The raw path switches the default printer for the job, so it must put it back when
            // the printer fails to open as well.
            QCOMPARE(PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        }
        {
            ScriptedPrompts prompts;
            // This name was never registered, which gives a message of its own, different from
            // that of a registered printer that fails to open.
            prompts.expect(QStringLiteral("A impressora \"Sumiu\" não está configurada."));
            QVERIFY(!ImprimeComprovante(impressora(QStringLiteral("03 - Outra Impressora"),
                                                   QStringLiteral("02"), QStringLiteral("Sumiu"), 0),
                                        abertura()));
            CONFERE(prompts);
            QCOMPARE(PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        }
        nada("impressora que não abre");
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated .moc must be included after it or
// its meta-object code would be missing at link time.
QTEST_MAIN(TstComprovanteCaixa)
#include "tst_comprovantecaixa.moc"
