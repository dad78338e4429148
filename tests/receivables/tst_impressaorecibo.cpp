// The payment receipt printed again from a stored posting: loading the posting, each printer
// code's layout against golden files, the page report's text and boxes, and what the screen says.

#include "platform/core/Clock.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/print/ReceiptPrinter.h"
#include "platform/report/Render.h"
#include "receivables/ReimpressaoRecibo.h"
#include "receivables/uFrmImpressaoRecibo.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_texto.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/ImpressorasComprovante.h"
#include "tests/support/Literais.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

// Every date in the fixtures counts from here, so changing it changes the literals the tests
// compare: ten days back is 07/12/2026, forty back 07/11/2026, five ahead 22/12/2026, and the
// posting itself is dated the day before, 16/12/2026.
const QDate kHoje(2026, 12, 17);
// The two endings of a confirmed reprint. telaConfirma also uses the success text as its switch:
// bytes must have reached the printer exactly when this message is the expected one.
const QString kSucesso = S("Impressão Enviada Com Sucesso!");
const QString kNenhuma = S("Nenhuma Impressão Enviada !");

} // namespace

// Reprints posting 42 by two routes. imprime() queries and prints directly, returning the result
// code; tela() drives the screen, where ScriptedPrompts must meet each message. A typical test
// stores the printer choice with impressora(), stores the posting with lancamento(), prints, and
// reads back the captured bytes with impresso(). The parameters must be in the database before
// printing and the posting before its number is typed. The database lasts for the whole run, while
// the rows, the capture printers and the fixed clock are renewed by init() for each test and each
// data row.
class TstImpressaoRecibo : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // Rebuilt by init() and dropped by cleanup(), so impresso() sees what the current test printed
    // and an isEmpty() check means something.
    std::unique_ptr<ImpressorasComprovante> impressoras;
    db::Connection& c() { return tdb->conn(); }

    // Stores the till's printing parameters. The two digits that open `item` choose the layout,
    // and `outras` replaces base columns by name, as when brutoTitulosEMeios sets
    // numero_linhas_pular to 0. The second message is nothing but blanks, which is a different
    // case from an empty one.
    void impressora(const QString& item, const Colunas& outras = {}) {
        const Colunas base{{QStringLiteral("impressora"), item},
                           {QStringLiteral("porta"), QStringLiteral("02")},
                           {QStringLiteral("outra_impressora"), QStringLiteral("Caixa")},
                           {QStringLiteral("numero_linhas_pular"), 2},
                           {QStringLiteral("parcela_referente"), QStringLiteral("N")},
                           {QStringLiteral("mensagem1"), QStringLiteral("Obrigado pela preferencia")},
                           {QStringLiteral("mensagem2"), QStringLiteral("   ")}};
        insereParametrosCaixa(c(), 1, Sobrepoe(base, outras));
    }
    // Posting 42: three installments settled, in the order 2, 1, 3 (by caimov2.pk); the total and
    // its means of payment as given.
    void lancamento(const char* total = "1334.56", const Colunas& outras = {}) {
        // The receivables go in as 1500, 1499, 1501, while caimov2 below takes 1499 first. Keeping
        // the two orders different lets layouts tell the order of settlement from the order of
        // insertion.
        const qint64 a = insereParcela(c(), 1, dec("1200.00"), kHoje.addDays(-10),
                                       {{QStringLiteral("documento_vendas"), 1500},
                                        {QStringLiteral("documento"), 1500},
                                        {QStringLiteral("abc"), QStringLiteral("A")}});
        // Forty days before 17/12/2026 is 07/11/2026, the date layouts looks for beside 1499/B.
        // The caimov2 rows carry no due date, so the receipt has to take it from this table.
        const qint64 b = insereParcela(c(), 1, dec("100.00"), kHoje.addDays(-40),
                                       {{QStringLiteral("documento_vendas"), 1499},
                                        {QStringLiteral("documento"), 1499},
                                        {QStringLiteral("abc"), QStringLiteral("B")}});
        // Due five days after the fixed day, so the receipt also holds an installment paid before
        // it fell due.
        const qint64 d = insereParcela(c(), 1, dec("34.56"), kHoje.addDays(5),
                                       {{QStringLiteral("documento_vendas"), 1501},
                                        {QStringLiteral("documento"), 1501},
                                        {QStringLiteral("abc"), QStringLiteral("C")}});
        // With the default total the cash side balances: 1340.00 handed over less 5.44 of change
        // is 1334.56. A caller that passes another total changes that column alone; the cash, the
        // change and the installments stay as they are. Discount and card are stored as 0 so that
        // brutoTitulosEMeios can check that they are left out.
        insereLinha(c(), QStringLiteral("caimov1"),
                    Sobrepoe({{QStringLiteral("lancamento"), 42},
                              {QStringLiteral("data"), kHoje.addDays(-1)},
                              {QStringLiteral("operacao"), QStringLiteral("R")},
                              {QStringLiteral("codigo_cliente"), 1},
                              {QStringLiteral("nome_cliente"), QStringLiteral("MARIA SOUZA")},
                              {QStringLiteral("total"), dec(total)},
                              {QStringLiteral("dinheiro"), dec("1340.00")},
                              {QStringLiteral("troco"), dec("5.44")},
                              {QStringLiteral("desconto"), dec("0")},
                              {QStringLiteral("cartao"), dec("0")},
                              {QStringLiteral("juros"), dec("34.56")},
                              {QStringLiteral("vale_compra"), dec("12.30")},
                              {QStringLiteral("codigo_vendedor"), 7},
                              {QStringLiteral("nome_vendedor"), QStringLiteral("JOSE VENDEDOR")}},
                             outras));
        // `valor` is what was received and `devido`, stored in tmp_valor, what was owed.
        // parcelaReferente depends on the two being different for 1499 and 1500.
        const auto parcela = [&](qint64 receber, int doc, const char* abc, const char* valor,
                                 const char* devido) {
            insereLinha(c(), QStringLiteral("caimov2"),
                        {{QStringLiteral("lancamento"), 42},
                         {QStringLiteral("lanc_receber"), receber},
                         {QStringLiteral("documento"), doc},
                         {QStringLiteral("abc"), QString::fromLatin1(abc)},
                         {QStringLiteral("valor"), dec(valor)},
                         {QStringLiteral("tmp_valor"), dec(devido)},
                         {QStringLiteral("data"), kHoje.addDays(-1)}});
        };
        // The amounts received, 100.00 + 1200.00 + 34.56, add up to the default total of 1334.56;
        // the amounts owed, 106.00 + 1234.56 + 34.56, come to 1375.12.
        parcela(b, 1499, "B", "100.00", "106.00");
        parcela(a, 1500, "A", "1200.00", "1234.56");
        parcela(d, 1501, "*", "34.56", "34.56");
    }
    // The time is the same instant init() fixes the clock at, so imprime() and the screen work
    // from one date and the golden files stay stable. The city is padded with blanks, yet layouts
    // wants it as "Lages 17 de Dezembro de 2026", with a single blank before the day.
    TDadosReimpressao dados() {
        TDadosReimpressao d;
        d.titulo = S("Impressão De Recibo");
        d.empresa.NomeEmpresa = S("Mercado São João");
        d.empresa.DadosAdicionais.CidadeEmpresa = QStringLiteral("  Lages ");
        d.agora = QDateTime(kHoje, QTime(10, 5, 30));
        return d;
    }
    // Takes the company from dados(), so the receipt names the same one whether it is printed by
    // imprime() or from the screen.
    TDadosRecibo loja() {
        TDadosRecibo l;
        l.empresa = dados().empresa;
        return l;
    }
    // The caller owns the screen. It holds a pointer to the test's connection, which outlives it
    // because the database stays for the whole run. It is shown at once because telaConfirma sends
    // a mouse click to its button.
    std::unique_ptr<TFrmImpressaoRecibo> tela() {
        auto t = std::make_unique<TFrmImpressaoRecibo>(nullptr, &c(), 1, loja());
        t->show();
        return t;
    }
    // The route without the screen: the rows of posting 42 are queried and handed straight to the
    // reprint, so a test can compare the result code instead of a message. lancamento() has to
    // come first.
    TResultadoReimpressao imprime() {
        const db::Result r = ConsultaLancamentoRecibo(c(), 42);
        return ReimprimeRecibo(c(), 1, dados(), loja(), r);
    }
    // Takes the two-digit printer code, not the system name of the printer.
    QByteArray impresso(const QString& codigo) { return impressoras->deCodigo(codigo); }

private Q_SLOTS:
    // Runs once, before the first test. The database made here is shared by all of them, which is
    // why init() has to empty the tables that the tests fill.
    void initTestCase() {
        ListarImpressorasDoSistema(false);
        tdb = std::make_unique<TestDatabase>();
    }
    // Runs before each test and again for each row of a _data table. The clock is fixed first,
    // then the customer tables are cleared and customer 1 is stored again, because the
    // installments and postings refer to it. Settlement rows are deleted before the postings they
    // belong to.
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(10, 5, 30)));
        limpaTabelasClientes(c());
        insereCliente(c(), 1, QStringLiteral("MARIA SOUZA"));
        c().exec(QStringLiteral("DELETE FROM caimov2"));
        c().exec(QStringLiteral("DELETE FROM caimov1"));
        impressoras = std::make_unique<ImpressorasComprovante>();
    }
    // Qt Test calls this after a failed test too, so a failure leaves neither the fixed clock nor
    // the capture printers to the next one.
    void cleanup() {
        impressoras.reset();
        Clock::release();
    }

    // Nothing but setText is called, so loading has to hang on the change of the text itself: Qt
    // does not emit editingFinished or textEdited for a text set by the program.
    void carregaLancamento() {
        lancamento();
        // a posting that settled no installment counts as unknown
        insereLinha(c(), QStringLiteral("caimov1"),
                    {{QStringLiteral("lancamento"), 43},
                     {QStringLiteral("codigo_cliente"), 1},
                     {QStringLiteral("total"), dec("10")}});
        // The screen is opened after both postings are stored; from here each number typed is
        // looked up at once.
        const auto t = tela();
        t->lancamento->setText(QStringLiteral("42"));
        QCOMPARE(t->codigo->text(), QStringLiteral("1"));
        QCOMPARE(t->nome->text(), QStringLiteral("MARIA SOUZA"));
        QCOMPARE(t->data->text(), QStringLiteral("16/12/2026"));
        QCOMPARE(t->valor->text(), QStringLiteral("1.334,56"));
        // 43 has a row in caimov1 and none in caimov2, while 999 has neither; both must end in the
        // same message. The prompt is scripted before setText because the message comes up during
        // that call. Afterwards the number and the four fields filled by posting 42 must be empty,
        // so no old data stays beside an unknown number.
        for (const char* numero : {"43", "999"}) {
            ScriptedPrompts p;
            p.expect(S("Número Do Lançamento Não Encontrado !"));
            t->lancamento->setText(QString::fromLatin1(numero));
            CONFERE(p);
            QVERIFY(t->lancamento->text().isEmpty());
            for (QLineEdit* e : {t->codigo, t->nome, t->data, t->valor})
                QVERIFY(e->text().isEmpty());
        }
        // One row for each installment settled, each repeating the posting; this is the shape
        // ReimprimeRecibo is given.
        QCOMPARE(ConsultaLancamentoRecibo(c(), 42).rows(), 3);
    }

    // The layouts of the text printers, each on its own printer.
    void layouts_data() {
        // `item` is the stored parameter as the user would pick it, `onde` the code whose captured
        // bytes are read, and `golden` the file they must equal.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("onde");
        QTest::addColumn<QString>("golden");
        QTest::newRow("02") << QStringLiteral("02 - Bematech MP20MI") << QStringLiteral("02")
                            << QStringLiteral("reimpressao_02.prn");
        QTest::newRow("04") << S("04 - Genérico") << QStringLiteral("04")
                            << QStringLiteral("reimpressao_04.prn");
        QTest::newRow("05") << QStringLiteral("05 - Matricial") << QStringLiteral("05")
                            << QStringLiteral("reimpressao_05.prn");
    }
    // The substring checks come before the golden comparison, so a lost line or a wrong order
    // fails on the rule it breaks rather than as a plain difference of bytes. For 05 the closing
    // loop leaves 04 out, and it reads no capture for 05 itself.
    void layouts() {
        QFETCH(QString, item);
        QFETCH(QString, onde);
        QFETCH(QString, golden);
        impressora(item);
        lancamento();
        QCOMPARE(imprime(), TResultadoReimpressao::Enviada);
        const QByteArray b = impresso(onde);
        // The total is grouped with a point and has a decimal comma: the stored 1334.56 prints as
        // 1.334,56.
        QVERIFY(b.contains("A Quantia De: 1.334,56"));
        // in the order they were settled, with the amounts received
        const qsizetype b1 = b.indexOf("1499/B       07/11/2026         100,00");
        // 1.200,00 and not 1.234,56, because impressora() stores parcela_referente as N. indexOf
        // gives -1 for a line that is absent, and the increasing positions also prove that 1499
        // precedes 1500 and 1500 precedes 1501.
        const qsizetype b2 = b.indexOf("1500/A       07/12/2026       1.200,00");
        const qsizetype b3 = b.indexOf("1501/*       22/12/2026          34,56");
        QVERIFY(b1 > 0 && b2 > b1 && b3 > b2);
        QVERIFY(b.contains("Lages 17 de Dezembro de 2026"));
        QVERIFY(b.contains("Obrigado pela preferencia"));
        TULVAR_COMPARE_GOLDEN(b, golden);
        // the other printers took nothing
        for (const QString& outro : {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("04")})
            if (outro != onde && !(onde == u"05" && outro == u"04"))
                QVERIFY2(impresso(outro).isEmpty(), qPrintable(outro));
    }

    // The raw layout: each title struck three times over its line, only the means above 0.
    void brutoTitulosEMeios() {
        // Zero lines to skip, in place of the usual 2, so that the end of the job can be compared
        // exactly: blank lines fed there would break the endsWith below.
        impressora(S("04 - Genérico"), {{QStringLiteral("numero_linhas_pular"), 0}});
        lancamento();
        QCOMPARE(imprime(), TResultadoReimpressao::Enviada);
        const QByteArray b = impresso(QStringLiteral("04"));
        // The job opens with ESC @, which initializes an ESC/POS printer, and the rule of dashes
        // follows with no byte in between.
        QVERIFY(b.startsWith("\x1B\x40-----"));
        // Centred in the 48 columns of this layout and turned to Latin-1, one byte per character,
        // because the comparison is made on raw bytes.
        const QByteArray titulo = TextoAoCentro(QStringLiteral("RECIBO DE PAGAMENTO"), 48).toLatin1();
        // A carriage return without a line feed sends the head back over the same line, so the
        // title is struck again in place and looks bold. Only the third strike ends with a line
        // feed.
        QVERIFY(b.contains(QByteArray(titulo + '\r' + titulo + '\r' + titulo + "\r\n")));
        QVERIFY(b.contains("Dinheiro....: 1.340,00\r\n"));
        QVERIFY(b.contains("Troco.......: 5,44\r\n"));
        // Discount and card are stored as 0 and lancamento() gives no value for the other three.
        // In both cases the label must be absent altogether, not printed with 0,00.
        for (const char* zero : {"Desconto", "Cart", "Ticket", "Outros", "Cheque"})
            QVERIFY2(!b.contains(zero), zero);
        // no font choice, no cut, nothing fed after the signature
        QVERIFY(!b.contains("\x1B\x21") && !b.contains("\x1B\x6D"));
        // The job ends with the company name centred under the signature, its own line end and one
        // blank line.
        QVERIFY(b.endsWith(QByteArray(TextoAoCentro(S("Mercado São João"), 48).toLatin1() + "\r\n\r\n")));
        // the default printer is the one it was
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Padrao"));
    }

    // The first two rows look at 1500, received 1.200,00 against 1.234,56 owed. The last uses
    // 1499, received 100,00 against 106,00 owed, and shows that an empty parameter behaves like S.
    void parcelaReferente_data() {
        QTest::addColumn<QString>("referente");
        QTest::addColumn<QByteArray>("linha");
        QTest::newRow("N: recebido") << QStringLiteral("N")
                                     << QByteArray("1500/A       07/12/2026       1.200,00");
        QTest::newRow("S: devido") << QStringLiteral("S")
                                   << QByteArray("1500/A       07/12/2026       1.234,56");
        QTest::newRow("vazio: devido") << QString() << QByteArray("1499/B       07/11/2026         106,00");
    }
    // The line end is part of the text searched for, so the amount has to be the last thing on its
    // line.
    void parcelaReferente() {
        QFETCH(QString, referente);
        QFETCH(QByteArray, linha);
        impressora(S("04 - Genérico"), {{QStringLiteral("parcela_referente"), referente}});
        lancamento();
        QCOMPARE(imprime(), TResultadoReimpressao::Enviada);
        QVERIFY(impresso(QStringLiteral("04")).contains(QByteArray(linha + "\r\n")));
    }

    // The words of the amount never cut: two lines at least, more of 48 when they run longer.
    void extenso() {
        // A short text still gives two entries, the second empty, so the receipt keeps its two
        // lines for the words.
        QCOMPARE(LinhasExtenso(QStringLiteral("dez reais")),
                 QStringList({QStringLiteral("dez reais"), QString()}));
        // 130 characters give 48 + 48 + 34. The cut falls at the column and not at a blank, and
        // the last piece is not padded.
        const QString longo = QString(130, u'x');
        QCOMPARE(LinhasExtenso(longo),
                 QStringList({QString(48, u'x'), QString(48, u'x'), QString(34, u'x')}));
        impressora(S("04 - Genérico"));
        // An amount whose words are long. The cash and the installments keep their usual values,
        // which does not matter here because just the wording is examined.
        lancamento("987777777.77");
        QCOMPARE(imprime(), TResultadoReimpressao::Enviada);
        const QString b = QString::fromLatin1(impresso(QStringLiteral("04")));
        const QString palavras = Extenso(Decimal::parse(QStringLiteral("987777777.77")).value());
        QVERIFY(palavras.size() > 92);
        // Cutting the job at its line ends lets the lines be counted from the one with the amount
        // in figures, the fixed point for the two checks that follow.
        QStringList linhas = b.split(QStringLiteral("\r\n"));
        const int i = int(linhas.indexOf(QStringLiteral("A Quantia De: 987.777.777,77")));
        QVERIFY(i > 0);
        // Joined without a separator, the printed pieces must give back the whole text, blanks at
        // the cuts included.
        QCOMPARE(linhas.mid(i + 1, LinhasExtenso(palavras).size()).join(QString()), palavras);
        // The heading comes right after the last piece, so there is neither a spare line nor a
        // leftover between the words and what follows.
        QCOMPARE(linhas.value(i + 1 + int(LinhasExtenso(palavras).size())),
                 QStringLiteral("Referente Ao Pagamento Do(s) Seguinte(s)"));
    }

    // A port that will not open: the library's warning, and no word of success.
    void portaNaoAbre() {
        // Layout 02 prints through the receipt printer library, whose calls can be given a
        // scripted result.
        impressora(QStringLiteral("02 - Bematech MP20MI"));
        lancamento();
        const auto t = tela();
        t->lancamento->setText(QStringLiteral("42"));
        // The call that opens the port is made to answer 0, its failure value. This has to be set
        // before the confirmation, which is where the port is opened.
        print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        ScriptedPrompts p;
        p.expect(S("Problemas Ao Abrir A Porta De Comunicação !"));
        t->confirmarClick();
        CONFERE(p);
        // The number is cleared after a failure as after a success, and the button must come back
        // enabled so that the user can try again.
        QVERIFY(t->lancamento->text().isEmpty());
        QVERIFY(t->confirmar->isEnabled());
    }

    // A printer that cannot be opened: its message, no word of success, the default put back.
    void impressoraSumida_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("04") << S("04 - Genérico");
        QTest::newRow("05") << QStringLiteral("05 - Matricial");
    }
    // The printer is registered, so its name is known, but its device path does not exist; the
    // failure therefore comes when it is opened and not when it is looked up.
    void impressoraSumida() {
        QFETCH(QString, item);
        print::PrinterRegistry::instance().addPrinter({QStringLiteral("Sumida"), print::SinkKind::Device,
                                                       QStringLiteral("/dev/tulvar-sem-impressora")});
        impressora(item, {{QStringLiteral("outra_impressora"), QStringLiteral("Sumida")}});
        lancamento();
        const auto t = tela();
        t->lancamento->setText(QStringLiteral("42"));
        ScriptedPrompts p;
        // Matched by a part of the text, since the rest of the message is not what this test is
        // about.
        p.expectContaining(S("dispositivo não encontrado"));
        t->confirmarClick();
        CONFERE(p);
        // Must hold although the print failed: a default left on the missing device would send the
        // user's next jobs there.
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Padrao"));
        QVERIFY(t->confirmar->isEnabled());
    }

    // One code that prints against four that do not: 00, 06, a code with no description, and no
    // code at all. Those four must say that nothing was sent, not stay silent.
    void telaConfirma_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("04") << S("04 - Genérico") << kSucesso;
        QTest::newRow("00") << QStringLiteral("00 - Nenhuma") << kNenhuma;
        QTest::newRow("06") << QStringLiteral("06 - 40 colunas") << kNenhuma;
        QTest::newRow("vazio") << QString() << kNenhuma;
        QTest::newRow("07") << QStringLiteral("07") << kNenhuma;
    }
    // Uses a real mouse click where other tests call confirmarClick(), so the link between the
    // button and its handler is tested as well.
    void telaConfirma() {
        QFETCH(QString, item);
        QFETCH(QString, mensagem);
        impressora(item);
        lancamento();
        const auto t = tela();
        t->lancamento->setText(QStringLiteral("42"));
        ScriptedPrompts p;
        p.expect(mensagem);
        QTest::mouseClick(t->confirmar, Qt::LeftButton);
        CONFERE(p);
        // Ties the message to the facts in both directions: success with an empty printer fails,
        // and so does output with the message that nothing was sent.
        QCOMPARE(!impresso(QStringLiteral("04")).isEmpty(), mensagem == kSucesso);
        QVERIFY(t->lancamento->text().isEmpty() && t->codigo->text().isEmpty());
        QVERIFY(t->confirmar->isEnabled());
    }

    // A printing layout is configured, so the empty number is what stops the job, and the printer
    // must receive nothing.
    void semNumero() {
        impressora(S("04 - Genérico"));
        const auto t = tela();
        ScriptedPrompts p;
        p.expect(S("Número Do Lançamento Não Informado !"));
        t->confirmarClick();
        CONFERE(p);
        QVERIFY(impresso(QStringLiteral("04")).isEmpty());
    }

    // Codes "01" and "03": the page report with the posting's seller, interest and store credit,
    // nothing printed over anything else.
    void paginaRecibo() {
        // The note parameters give the company name in capitals, unlike dados(), and the capitals
        // are what the page is expected to show.
        impressora(QStringLiteral("03 - Outra Impressora"));
        insereParametrosNota(c(), 1, S("MERCADO SÃO JOÃO"), QStringLiteral("LAGES"));
        lancamento();
        // An installment still open that posting 42 does not settle. It has to appear as 77/D with
        // R$ 80,00 under "Parcelas Restantes", apart from the three received.
        insereParcela(c(), 1, dec("80.00"), kHoje.addDays(30),
                      {{QStringLiteral("documento"), 77},
                       {QStringLiteral("abc"), QStringLiteral("D")},
                       {QStringLiteral("tmp_valor"), dec("80.00")},
                       {QStringLiteral("tmp_juros"), dec("0")},
                       {QStringLiteral("recebido"), QStringLiteral("N")}});
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("recibo.pdf"));
        // Stands in for the output dialog and sends the report to a file. It holds references to
        // locals of this test, so it must not stay installed after they are gone.
        report::setOutputChooser([&](const report::Report&, QWidget*) {
            report::OutputChoice o;
            o.destination = report::Destination::File;
            o.fileName = arquivo;
            return std::optional(o);
        });
        // The result is kept and the chooser removed before anything is compared, because a
        // failing QCOMPARE returns from the function at once.
        const TResultadoReimpressao r = imprime();
        report::setOutputChooser({});
        QCOMPARE(r, TResultadoReimpressao::Enviada);
        const QStringList paginas = pdfPages(arquivo);
        QCOMPARE(paginas.size(), 1);
        const QString t = paginas[0];
        // Each text is looked for on its own, so the layout may move without breaking the test. On
        // failure the message shows the text of the whole page.
        for (const QString& esperado :
             {S("MERCADO SÃO JOÃO"), QStringLiteral("Recibo"), S("Nº Lancamento:42"),
              QStringLiteral("7 - JOSE VENDEDOR"), QStringLiteral("1 - MARIA SOUZA"),
              QStringLiteral("Data: 16/12/2026"), QStringLiteral("Parcelas Recebidas"),
              QStringLiteral("1499/B"), QStringLiteral("Juros"), QStringLiteral("34,56"),
              QStringLiteral("Vale compra"), QStringLiteral("12,30"), QStringLiteral("Parcelas Restantes"),
              QStringLiteral("77/D"), QStringLiteral("R$ 80,00")})
            QVERIFY2(containsAsWords(t, esperado), qPrintable(esperado + QStringLiteral(" em: ") + t));
        // Text search cannot see two fields printed in the same place; this compares the boxes of
        // the words instead.
        QCOMPARE(overlappingWords(pdfWords(arquivo)), QStringList());
        // the dialog given up: nothing was sent
        report::setOutputChooser(
            [](const report::Report&, QWidget*) { return std::optional<report::OutputChoice>(); });
        // An empty choice means the dialog was cancelled. The posting and printer are the same as
        // above, so the choice alone turns Enviada into Nenhuma.
        QCOMPARE(imprime(), TResultadoReimpressao::Nenhuma);
        report::setOutputChooser({});
    }
};

// Supplies main() with the application object that the widgets need. The .moc include below is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstImpressaoRecibo)
#include "tst_impressaorecibo.moc"
