// The customer's statement by printer code (the bytes each sink received against golden files),
// as a page report (its PDF's text), and the purchase behind an installment.

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/print/ReceiptPrinter.h"
#include "platform/report/Render.h"
#include "receivables/ExtratoRecebimento.h"
#include "receivables/uFrmRecebimentoConta4.h"
#include "shell/funcoes_impressoras.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

// Due dates and issue dates are offsets from this day; the report's "17/12/2026" and the golden
// files are tied to it.
const QDate kHoje(2026, 12, 17);
// The question that picks the output: No prints the voucher by printer code, Yes makes the page
// report.
const QString kPergunta = QStringLiteral("Deseja Imprimir na Impressora Tinta/Laser?");

// A file that cannot be opened reads as empty. codigosSemComprovante counts on this: init()
// removes both files, so one that was never written looks the same as nothing printed.
QByteArray le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The database is created once and shared by all the tests, unlike the printers and the clock,
// which init() sets up again for each. A voucher test first calls impressora() to choose the route
// and then imprime(), and compares the bytes of the sink that route leads to. The installments of
// customer 1 are common to all, so changing them changes several totals and golden files.
class TstExtratoRecebimento : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<PaperFile> caixa; // the station's other printer
    // Holds the two sink files and the PDF; the folder is deleted together with the test object.
    QTemporaryDir pasta;
    db::Connection& c() { return tdb->conn(); }
    // Output of the system's default printer, the destination for item "01".
    QString padrao() const { return pasta.filePath(QStringLiteral("padrao.prn")); }
    // Output of the port named "02", the destination for item "02".
    QString porta() const { return pasta.filePath(QStringLiteral("porta.prn")); }

    // Heading data handed over by the caller. The company here is "Mercado São João", while the
    // page report is expected to show "MERCADO SOL LTDA", the name stored in parametros_nota: the
    // two outputs take the company from different places.
    TDadosExtrato dados(const QString& cliente = QStringLiteral("1")) {
        TDadosExtrato d;
        d.titulo = QStringLiteral("Recebimento De Conta");
        d.codigo_cliente = cliente;
        d.nome_cliente = cliente == u"1" ? QStringLiteral("MARIA SOUZA") : QStringLiteral("PADARIA SOL LTDA");
        d.codigo_vendedor = QStringLiteral("4");
        d.nome_vendedor = QStringLiteral("ANA VENDAS");
        d.empresa.NomeEmpresa = S("Mercado São João");
        d.empresa.DadosAdicionais.EndEmpresa = QStringLiteral("Rua Um, 10");
        d.empresa.DadosAdicionais.TelefoneEmpresa = QStringLiteral("(48) 3333-0000");
        return d;
    }
    // Writes all the settings the vouchers depend on at every call, because the database is
    // shared: without this, an override made by one test would still be in force in the next.
    void impressora(const char* item, const Colunas& outras = {}) {
        c().exec(QStringLiteral("UPDATE parametros_caixa SET impressora = :i, porta = '02', "
                                "outra_impressora = 'Caixa', numero_linhas_pular = 2, extrato = :e, "
                                "extrato_cliente = 'N', recibo_extrato = true, seta_impressora_padrao = true "
                                "WHERE estacao = 1"),
                 {{QStringLiteral("i"), QString::fromUtf8(item)},
                  {QStringLiteral("e"), S("Imprime Valor Com Juros")}});
        // Overrides come after the defaults so that they win. A column name cannot be a bound
        // parameter, so it goes into the statement through db::identifier, while the value is
        // bound.
        for (const auto& o : outras)
            c().exec(QStringLiteral("UPDATE parametros_caixa SET ") + db::identifier(o.first) +
                         QStringLiteral(" = :v WHERE estacao = 1"),
                     {{QStringLiteral("v"), o.second}});
    }
    // The voucher printed, the question answered No.
    void imprime(const QString& cliente = QStringLiteral("1")) {
        bool ok = false;
        const qint64 n = cliente.toLongLong(&ok);
        // Must come before the installments are read for printing: it works out the customer's
        // accounts for kHoje with the station's interest settings, and the voucher shows those
        // values.
        IniciaContas(c(), n, parties::LeParametrosJuros(c(), 1), kHoje, TOrdemParcelas::Vencimento);
        ScriptedPrompts prompts;
        // Expected at every call, so the question comes even for the codes that print no voucher.
        prompts.expect(kPergunta, PromptAnswer::No);
        ImprimeExtrato(c(), 1, dados(cliente), LeParcelasAbertas(c(), n, TOrdemParcelas::Vencimento), nullptr,
                       nullptr);
        CONFERE(prompts);
    }

private Q_SLOTS:
    void initTestCase() {
        ListarImpressorasDoSistema(false);
        tdb = std::make_unique<TestDatabase>();
        limpaTabelasClientes(c());
        insereCliente(c(), 1, QStringLiteral("MARIA SOUZA"),
                      {{QStringLiteral("endereco"), QStringLiteral("RUA DAS FLORES, 12")},
                       {QStringLiteral("bairro"), QStringLiteral("CENTRO")},
                       {QStringLiteral("nome_cidade"), QStringLiteral("LAGES")},
                       {QStringLiteral("telefone"), QStringLiteral("(49) 3222-1111")}});
        // Has no installments; clienteSemParcelas prints the voucher of this customer.
        insereCliente(c(), 3, QStringLiteral("PADARIA SOL LTDA"));
        // 3% a month, with 10 days of grace. The first installment is 11 days overdue, just past
        // them, and interest then counts from the due date: 100.00 x 3% / 30 x 11 = 1.10, not the
        // 0.10 of a single day. The fine is zero, so 101,10 holds interest only.
        insereParametrosCaixa(c(), 1,
                              {{QStringLiteral("juros_mensal"), dec("3")},
                               {QStringLiteral("dias_carencia"), 10},
                               {QStringLiteral("juros_multa"), dec("0")},
                               {QStringLiteral("dias_carencia_multa"), 999},
                               {QStringLiteral("arredondar_ultima_casa"), QStringLiteral("N")}});
        insereParametrosNota(c(), 1, QStringLiteral("Mercado Sol"), QStringLiteral("LAGES"));
        // The page report prints these issuer fields; its test looks for the name, the CNPJ and
        // the state.
        c().exec(QStringLiteral("UPDATE parametros_nota SET emitente_razaosocial = 'MERCADO SOL LTDA', "
                                "emitente_cnpj = '11222333000181', emitente_uf = 'SC' WHERE estacao = 1"));
        // The receivable's own document, 500, and that of the sale, 1500, differ on purpose: the
        // vouchers for "02" print the first and those for "04" the second, and the tests tell them
        // apart.
        insereParcela(c(), 1, dec("100.00"), kHoje.addDays(-11),
                      {{QStringLiteral("documento"), 500},
                       {QStringLiteral("documento_vendas"), 1500},
                       {QStringLiteral("abc"), QStringLiteral("1/2")},
                       {QStringLiteral("emissao"), kHoje.addDays(-41)},
                       {QStringLiteral("valor_t_parc"), dec("0")}});
        // Not yet due, so without interest. The page report shows 1.300,00 for it, 1280.00 plus
        // the 20.00 of valor_t_parc, but the totals take 1280.00: with 101.10 they make 1.381,10.
        insereParcela(c(), 1, dec("1280.00"), kHoje.addDays(19),
                      {{QStringLiteral("documento"), 501},
                       {QStringLiteral("documento_vendas"), 1501},
                       {QStringLiteral("abc"), QStringLiteral("2/2")},
                       {QStringLiteral("emissao"), kHoje.addDays(-41)},
                       {QStringLiteral("valor_t_parc"), dec("20.00")}});
    }
    // Gives each test empty sinks and the same printers. Without it, bytes from one voucher could
    // pass for the output of the next.
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(10, 5, 30)));
        caixa = std::make_unique<PaperFile>(QStringLiteral("Caixa"));
        QFile::remove(padrao());
        QFile::remove(porta());
        print::PrinterRegistry& r = print::PrinterRegistry::instance();
        r.addPrinter({QStringLiteral("Padrao"), print::SinkKind::File, padrao()});
        // The name must equal the porta value that impressora() stores, as that is how item "02"
        // finds this file.
        r.addPrinter({QStringLiteral("02"), print::SinkKind::File, porta()});
        // Set again for each test because the default printer is global to the process.
        r.setDefaultPrinter(QStringLiteral("Padrao"));
        print::clearReceiptPrinterScript();
        // Closes a port an earlier test may have left open, so the next voucher opens the new one.
        print::FechaPorta();
    }
    // The database stays for the next test; the port and the clock are global and are given back
    // here.
    void cleanup() {
        print::FechaPorta();
        Clock::release();
    }

    // Each path's lines against its golden file.
    void comprovantes_data() {
        // One row for each item that prints. The first two characters are the code, and they
        // decide the sink: "01" the default printer, "02" the port, "03" and "04" the other
        // printer, "Caixa".
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("golden");
        QTest::newRow("01") << S("01 - Padrão Windows") << QStringLiteral("extrato_01.prn");
        QTest::newRow("03") << QStringLiteral("03 - Outra Impressora") << QStringLiteral("extrato_03.prn");
        QTest::newRow("02") << QStringLiteral("02 - Bematech MP20MI") << QStringLiteral("extrato_02.prn");
        QTest::newRow("04") << S("04 - Genérico") << QStringLiteral("extrato_04.prn");
    }
    void comprovantes() {
        QFETCH(QString, item);
        QFETCH(QString, golden);
        // The temporary byte array lives until the end of this statement, so the pointer is good
        // for the whole call; impressora() turns it back into text before returning.
        impressora(item.toUtf8().constData());
        imprime();
        const QString codigo = item.left(2);
        // Reads just the sink that belongs to the code, so a voucher sent to another one leaves
        // this empty and fails the next check.
        const QByteArray b =
            codigo == u"01" ? le(padrao()) : (codigo == u"02" ? le(porta()) : caixa->bytes());
        QVERIFY(!b.isEmpty());
        // today's values: 101,10 and 1.280,00
        QVERIFY(
            b.contains(QByteArray("Total ---------------------------> " + QByteArray(5, ' ') + "1.381,10")));
        // Only this path is checked for its raw commands. The initialize command has to come
        // first, since it resets the printer and would undo a font chosen before it.
        if (codigo == u"04") {
            QVERIFY(b.contains("EXTRATO DEBITO"));
            QVERIFY(b.contains("Rua Um, 10"));
            QVERIFY(b.startsWith(QByteArray("\x1B@\x1B!\x01", 5)));
            // the paper fed, then the cut
            QVERIFY(b.endsWith(QByteArray("\r\n\r\n\r\n\x1Bm")));
            // Sale document 1500 followed by the installment's "1/2".
            QVERIFY(b.contains("1500/1/2"));
        }
        // Both checks are needed: "1500/1/2" contains "500/1/2", so the first alone would also
        // pass with the document of the sale.
        if (codigo == u"02") {
            QVERIFY(b.contains("500/1/2")); // the receivable's own document on this path
            QVERIFY(!b.contains("1500/1/2"));
        }
        // Compared last, after the targeted checks, which say more clearly what is wrong than a
        // difference in the whole file.
        TULVAR_COMPARE_GOLDEN(b, golden);
        // Whatever printer the voucher went to, the system's default must be the same afterwards
        // as before.
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
    }

    // "04" without the installment rows but with the address block; face values asked by a setting
    // written in lower case with a trailing blank.
    void brutaSemParcelasComEndereco() {
        // Turning recibo_extrato off removes the installment rows, and "I" in extrato_cliente adds
        // the customer's address block.
        impressora("04 - Genérico", {{QStringLiteral("recibo_extrato"), false},
                                     {QStringLiteral("extrato_cliente"), QStringLiteral("I")},
                                     {QStringLiteral("extrato"), QStringLiteral("imprime valor nominal ")}});
        imprime();
        const QByteArray b = caixa->bytes();
        // The heading of the rows goes away together with the rows.
        QVERIFY(!b.contains("Vencimento"));
        QVERIFY(!b.contains("1500/1/2"));
        // District and city share one line; the address and the telephone have their own.
        QVERIFY(b.contains("RUA DAS FLORES, 12\r\nCENTRO LAGES\r\n(49) 3222-1111\r\n"));
        // The rule of 48 dashes is followed at once by the total, so nothing is printed between
        // them. Face values give 100.00 + 1280.00 = 1.380,00, that is 1,10 less than with
        // interest.
        QVERIFY(b.contains(QByteArray(QByteArray(48, '-') + "\r\nTotal ---------------------------> " +
                                      QByteArray(5, ' ') + "1.380,00\r\n\r\n")));
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("extrato_04_sem_parcelas.prn"));
    }

    // A customer with nothing open: the heading and a total of 0,00.
    void clienteSemParcelas() {
        impressora("04 - Genérico");
        // IniciaContas and the reading of installments also run for a customer without any; the
        // voucher is still printed.
        imprime(QStringLiteral("3"));
        const QByteArray b = caixa->bytes();
        QVERIFY(b.contains("Cliente: 3\r\nPADARIA SOL LTDA\r\n"));
        // The amount is right-aligned in 13 columns: nine blanks before "0,00", as against five
        // before "1.381,10".
        QVERIFY(b.contains(QByteArray("Total ---------------------------> " + QByteArray(9, ' ') + "0,00")));
    }

    void codigosSemComprovante() {
        // Two codes that give no voucher and an item with no code at all. The sinks are not
        // emptied between the rounds, so one check after the loop covers all three.
        for (const char* item : {"00 - Não Imprimir Recibo", "05 - LX-300", ""}) {
            impressora(item);
            imprime();
        }
        // All three sinks are checked, so output sent to a wrong printer is noticed too.
        QVERIFY(caixa->bytes().isEmpty());
        QVERIFY(le(padrao()).isEmpty());
        QVERIFY(le(porta()).isEmpty());
    }

    // Yes: the page report, here to a PDF file.
    void relatorio() {
        const QString arquivo = pasta.filePath(QStringLiteral("extrato.pdf"));
        // Takes the place of the output dialog and sends the report to a file, so that the test
        // does not wait for a user.
        report::setOutputChooser([&](const report::Report&, QWidget*) {
            report::OutputChoice o;
            o.destination = report::Destination::File;
            o.fileName = arquivo;
            return std::optional(o);
        });
        // The accounts are worked out here as in imprime(), since the report shows the values with
        // interest.
        IniciaContas(c(), 1, parties::LeParametrosJuros(c(), 1), kHoje, TOrdemParcelas::Vencimento);
        ScriptedPrompts prompts;
        prompts.expect(kPergunta, PromptAnswer::Yes);
        // The list of installments is passed empty, yet the report shows both: on this path the
        // rows do not come from that argument.
        ImprimeExtrato(c(), 1, dados(), {}, nullptr, nullptr);
        CONFERE(prompts);
        // The chooser is global and refers to a local variable of this test, so it must not
        // outlive it.
        report::setOutputChooser({});
        const QStringList p = pdfPages(arquivo);
        QCOMPARE(p.size(), 1);
        const QString t = p[0];
        // The figures agree with each other: 101,10 includes 1,10 of interest, the only interest
        // there is, and the total is 101.10 + 1280.00 = 1.381,10. The line of the second
        // installment shows 1.300,00, with its valor_t_parc of 20.00.
        for (const QString& esperado :
             {QStringLiteral("MERCADO SOL LTDA"), QStringLiteral("Cidade : LAGES UF: SC"),
              QStringLiteral("CNPJ: 11222333000181"), QStringLiteral("Extrato"),
              QStringLiteral("Data: 17/12/2026"), QStringLiteral("Vendedor:"),
              QStringLiteral("4 - ANA VENDAS"), QStringLiteral("1 - MARIA SOUZA"),
              QStringLiteral("Parcelas Restantes"), S("Valor do Débito"), QStringLiteral("500/1/2"),
              QStringLiteral("501/2/2"), QStringLiteral("101,10"), QStringLiteral("1.300,00"),
              S("Total de Débitos"), QStringLiteral("R$ 1.381,10"), QStringLiteral("Total de Juros"),
              QStringLiteral("R$ 1,10")})
            QVERIFY2(t.contains(esperado), qPrintable(esperado + QStringLiteral(" em: ") + t));
    }

    // The sale behind an installment: header, items, installments, and today's prices: 1,5 units
    // of a product now at 10,00 cash and 12,00 credit add 15,00 and 18,00; a product no longer in
    // the register adds nothing.
    void oQueComprou() {
        // Only product 10 is put in the register; product 99, sold below, is left out.
        InsereProduto(
            c(), 10, QStringLiteral("ARROZ"),
            {{QStringLiteral("preco_vista"), V("10.00")}, {QStringLiteral("preco_prazo"), V("12.00")}});
        // The amounts of the sale fit together: items of 13.50 and 26.50 make 40.00, less a
        // discount of 2.50 is 37.50, which the two installments of 18.75 cover.
        InsereLinha(c(), QStringLiteral("vendas1"),
                    {{QStringLiteral("numero"), 1500},
                     {QStringLiteral("emissao"), kHoje.addDays(-41)},
                     {QStringLiteral("sub_total"), V("40.00")},
                     {QStringLiteral("desconto"), V("2.50")},
                     {QStringLiteral("total"), V("37.50")},
                     {QStringLiteral("codigo_vendedor"), 4},
                     {QStringLiteral("nome_vendedor"), QStringLiteral("ANA VENDAS")},
                     {QStringLiteral("descricao"), QStringLiteral("30/60")}});
        // Sold at 9.00 while the register now says 10.00 and 12.00. The expected totals of 15,00
        // and 18,00 therefore show that today's prices are used; the price of the sale would give
        // 13,50.
        InsereLinha(c(), QStringLiteral("vendas2"),
                    {{QStringLiteral("numero"), 1500},
                     {QStringLiteral("codigo_produto"), 10},
                     {QStringLiteral("nome_produto"), QStringLiteral("ARROZ")},
                     {QStringLiteral("un"), QStringLiteral("KG")},
                     {QStringLiteral("valor_un"), V("9.00")},
                     {QStringLiteral("qtd"), V("1.5")},
                     {QStringLiteral("valor_total"), V("13.50")}});
        // Not in the register, so it has no price of today. It must still appear in the grid,
        // which counts two rows.
        InsereLinha(c(), QStringLiteral("vendas2"),
                    {{QStringLiteral("numero"), 1500},
                     {QStringLiteral("codigo_produto"), 99},
                     {QStringLiteral("nome_produto"), QStringLiteral("FEIJAO")},
                     {QStringLiteral("qtd"), V("2")},
                     {QStringLiteral("valor_total"), V("26.50")}});
        // Two identical installments, same date and same value; the grid must keep them as two
        // rows.
        for (const char* v : {"18.75", "18.75"})
            InsereLinha(c(), QStringLiteral("vendas3"),
                        {{QStringLiteral("numero"), 1500},
                         {QStringLiteral("vencimento"), kHoje.addDays(-11)},
                         {QStringLiteral("valor"), V(v)}});
        // The constructor loads everything from the sale number, so the fields can be read without
        // showing the window.
        TFrmRecebimentoConta4 w(c(), qint64(1500));
        QCOMPARE(w.windowTitle(), S("Venda Número 1500"));
        QCOMPARE(w.emissao->text(), formatDate(kHoje.addDays(-41)));
        QCOMPARE(w.sub_total->text(), QStringLiteral("40,00"));
        QCOMPARE(w.desconto->text(), QStringLiteral("2,50"));
        QCOMPARE(w.total->text(), QStringLiteral("37,50"));
        QCOMPARE(w.codigo_vendedor->text(), QStringLiteral("4"));
        QCOMPARE(w.nome_vendedor->text(), QStringLiteral("ANA VENDAS"));
        QCOMPARE(w.descricao->text(), QStringLiteral("30/60"));
        QCOMPARE(w.Paginas->tabText(0), QStringLiteral("Produtos"));
        QCOMPARE(w.Paginas->tabText(1), QStringLiteral("Parcelamento"));
        const QAbstractItemModel* itens = w.GridProdutos->model();
        // Both items are listed, including the one whose product is no longer registered.
        QCOMPARE(itens->rowCount(), 2);
        QCOMPARE(itens->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Valor UN"));
        QCOMPARE(itens->index(0, 1).data().toString(), QStringLiteral("ARROZ"));
        QCOMPARE(w.GridParcelas->model()->rowCount(), 2);
        // Cash total 1.5 x 10.00 and credit total 1.5 x 12.00; product 99 adds zero to both.
        QCOMPARE(w.total_vista->text(), QStringLiteral("15,00"));
        QCOMPARE(w.total_prazo->text(), QStringLiteral("18,00"));
        // The totals are worked out from the items, so they cannot be typed over.
        QVERIFY(w.total_vista->isReadOnly());

        // a document that is no sale: an empty window with zero totals
        TFrmRecebimentoConta4 vazio(c(), qint64(424242));
        QCOMPARE(vazio.windowTitle(), S("Venda Número 424242"));
        QCOMPARE(vazio.GridProdutos->model()->rowCount(), 0);
        // The header field stays blank because there is no sale to fill it, while the two totals
        // of today's prices are sums and show 0,00 when there is nothing to add.
        QCOMPARE(vazio.total->text(), QString());
        QCOMPARE(vazio.total_vista->text(), QStringLiteral("0,00"));
        QCOMPARE(vazio.total_prazo->text(), QStringLiteral("0,00"));
    }
};

// The .moc include goes after the class because the generated code needs its full definition.
QTEST_MAIN(TstExtratoRecebimento)
#include "tst_extratorecebimento.moc"
