// The carrier, supplier and service lists (listings as golden files, page reports as PDF text),
// the tithe report's rows and total, and the salesperson averages.

#include "parties/ConsultasListasParceiros.h"
#include "parties/Dizimo.h"
#include "parties/ListagemMatricial.h"
#include "parties/ListagensListas.h"
#include "parties/RelatoriosListas.h"
#include "platform/core/Clock.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::parties;
using namespace tulvar::test;

namespace {
const QString kEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");

// Writes one sale and its items. Type "V" is a cash sale and "P" a credit sale. A salesperson of 0
// means none and stores NULL in both the code and the name. The total is taken as given and not
// worked out from the items, so a test can pair a total with whatever cost it needs.
void venda(db::Connection& c, int numero, const char* tipo, const QDate& emissao, const char* total,
           const QList<QPair<const char*, const char*>>& itens, int vendedor = 0) {
    insereLinha(c, QStringLiteral("vendas1"),
                {{QStringLiteral("numero"), numero},
                 {QStringLiteral("tipo"), QString::fromLatin1(tipo)},
                 {QStringLiteral("lancado"), QStringLiteral("S")},
                 {QStringLiteral("emissao"), emissao},
                 {QStringLiteral("total"), dec(total)},
                 {QStringLiteral("codigo_vendedor"), vendedor ? QVariant(vendedor) : QVariant()},
                 {QStringLiteral("nome_vendedor"),
                  vendedor ? QVariant(QStringLiteral("VENDEDOR %1").arg(vendedor)) : QVariant()}});
    // The cost is per unit, so a sale costs the sum of quantity times cost: sale 20, with 2 at
    // 30.00, costs 60.00.
    for (const auto& [qtd, custo] : itens)
        insereLinha(c, QStringLiteral("vendas2"),
                    {{QStringLiteral("numero"), numero},
                     {QStringLiteral("qtd"), dec(qtd)},
                     {QStringLiteral("custo_un"), dec(custo)}});
}

// The receipt points to its sale through the document column. The receivable number is the sale
// number times 10, so two receipts of one sale would share it.
void recebimento(db::Connection& c, int venda, const QDate& data, const char* valor) {
    insereLinha(c, QStringLiteral("caimov2"),
                {{QStringLiteral("documento"), venda},
                 {QStringLiteral("data"), data},
                 {QStringLiteral("valor"), dec(valor)},
                 {QStringLiteral("operacao"), QStringLiteral("R")},
                 {QStringLiteral("lanc_receber"), venda * 10}});
}

// Both ends count: in dizimo_data a period that ends on 3 December still includes the sale of that
// day.
const Periodo kDezembro{QDate(2026, 12, 1), QDate(2026, 12, 31)};
} // namespace

// The tests read one database filled once in initTestCase(). The sales are kept apart by month,
// December for the tithe and October for the averages, so a new sale has to be dated with both
// groups in mind.
class TstListasParceiros : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<PaperFile> paper;
    print::TextPrinter printer;
    QTemporaryDir dir;

    // Valid only between initTestCase() and cleanupTestCase(), while db holds a database.
    db::Connection& c() { return db->conn(); }
    QStringList pdf(report::Report& r) { return paginasPdf(r, dir); }
    // Sets the three parameters that the page reports here have in common. The tests call it
    // before pdf(), and the note stays empty unless one is given.
    void parametros(report::Report& r, const QString& titulo, const QString& obs = {}) {
        r.setParam(QStringLiteral("pEmpresa"), kEmpresa);
        r.setParam(QStringLiteral("pCabecalho"), titulo);
        r.setParam(QStringLiteral("pObs"), obs);
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>();
        // Receipts and items go before the sales they refer to.
        c().execBatch(QStringLiteral("DELETE FROM caimov2; DELETE FROM vendas2; DELETE FROM vendas1; "
                                     "DELETE FROM transportadoras; DELETE FROM servicos;"));
        // The carrier with code 2 has the first name in the alphabet and is also inserted first.
        // Sorting by code must give 1, 2 and sorting by name 2, 1, so a query that ignores its
        // order flag fails.
        insereLinha(
            c(), QStringLiteral("transportadoras"),
            {{QStringLiteral("codigo"), 2}, {QStringLiteral("nome"), QStringLiteral("ANDORINHA CARGAS")}});
        insereLinha(
            c(), QStringLiteral("transportadoras"),
            {{QStringLiteral("codigo"), 1}, {QStringLiteral("nome"), QStringLiteral("ZEBU TRANSPORTES")}});
        // Inserted by code, while by name ATACADO (2) comes before MOINHO (1), so the order by
        // name cannot come from the insertion order.
        for (const auto& [codigo, nome, fantasia] : QList<std::tuple<int, const char*, const char*>>{
                 {1, "MOINHO SUL LTDA", "FARINHAS SUL"}, {2, "ATACADO NORTE SA", "NORTAO"}})
            insereLinha(c(), QStringLiteral("fornecedores"),
                        {{QStringLiteral("codigo"), codigo},
                         {QStringLiteral("nome"), QString::fromLatin1(nome)},
                         {QStringLiteral("nome_fantasia"), QString::fromLatin1(fantasia)}});
        // The rate is text: "05" has to keep its leading zero, and the other service holds "FF".
        insereLinha(c(), QStringLiteral("servicos"),
                    {{QStringLiteral("codigo"), 7},
                     {QStringLiteral("nome"), QStringLiteral("INSTALAÇÃO")},
                     {QStringLiteral("valor"), dec("1250.00")},
                     {QStringLiteral("aliquota"), QStringLiteral("05")},
                     {QStringLiteral("custo"), dec("300.50")}});
        // No cost is given, so this service shows how the listing prints a row without one.
        insereLinha(c(), QStringLiteral("servicos"),
                    {{QStringLiteral("codigo"), 3},
                     {QStringLiteral("nome"), QStringLiteral("FRETE")},
                     {QStringLiteral("valor"), dec("20.00")},
                     {QStringLiteral("aliquota"), QStringLiteral("FF")}});
        // The tithe: a cash sale of 100,00 costing 60,00; a receipt of 50,00 of a credit sale of
        // 200,00 costing 120,00; a credit sale issued in the period; a receipt of a sale of 0,00.
        venda(c(), 20, "V", QDate(2026, 12, 3), "100.00", {{"2", "30.00"}});
        // Issued before December, so only its receipt brings it into the period. It costs 3 *
        // 40.00 = 120.00, and the receipt of 50.00 is a quarter of 200.00, which gives a cost of
        // 30.00 and a profit of 20.00.
        venda(c(), 21, "P", QDate(2026, 11, 20), "200.00", {{"3", "40.00"}});
        // With a total of 0.00 there is no share to work out for its receipt, as that would divide
        // by zero.
        venda(c(), 22, "P", QDate(2026, 11, 21), "0.00", {{"1", "10.00"}});
        // Issued in the period but without a receipt, so it must not appear in the tithe.
        venda(c(), 23, "P", QDate(2026, 12, 4), "80.00", {{"1", "50.00"}});
        recebimento(c(), 21, QDate(2026, 12, 5), "50.00");
        recebimento(c(), 22, QDate(2026, 12, 6), "5.00");
        // The averages, in October: salesperson 1 with two sales, salesperson 2 only in September.
        venda(c(), 30, "V", QDate(2026, 10, 2), "10.00", {{"2", "10.00"}, {"3", "20.00"}}, 1);
        // A credit sale next to the cash sale above: both types count in the averages.
        venda(c(), 31, "P", QDate(2026, 10, 3), "10.00", {{"1", "5.00"}}, 1);
        // One day before October starts, so it also tests the lower limit of the period.
        venda(c(), 32, "V", QDate(2026, 9, 30), "10.00", {{"9", "1.00"}}, 2);
    }
    void cleanupTestCase() { db.reset(); }
    void init() {
        paper = std::make_unique<PaperFile>(QStringLiteral("Matricial"));
        printer.setPrinterName(QStringLiteral("Matricial"));
        ConfigurarImpressoraListagem(printer);
        // The pinned date only affects what is printed; the tithe and the averages receive their
        // periods as arguments.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(14, 7, 9)));
    }
    void cleanup() { Clock::release(); }

    void ordem() {
        // The flag chooses the order: false sorts by code, true by name.
        QCOMPARE(coluna(ConsultaTransportadoras(c(), false), QStringLiteral("codigo")),
                 QStringList({"1", "2"}));
        QCOMPARE(coluna(ConsultaTransportadoras(c(), true), QStringLiteral("codigo")),
                 QStringList({"2", "1"}));
        QCOMPARE(coluna(ConsultaFornecedores(c(), true), QStringLiteral("codigo")), QStringList({"2", "1"}));
        QCOMPARE(coluna(ConsultaServicos(c(), false), QStringLiteral("codigo")), QStringList({"3", "7"}));
    }

    void listagemTransportadoras() {
        ImprimirRelatorioTransportadoras(printer, kEmpresa, QStringLiteral("Relatório de Transportadoras"),
                                         ConsultaTransportadoras(c(), true));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("transportadoras.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(p[0][5], QStringLiteral("Codigo     Transportadora"));
        // Sorted by name, so code 2 is the first row, at index 7.
        QCOMPARE(p[0][7].trimmed(), QStringLiteral("2          ANDORINHA CARGAS"));
        QVERIFY(b.contains("Sistema De Gestao Comercial"));
    }

    // The supplier listing closes with the company name.
    void listagemFornecedores() {
        ImprimirRelatorioFornecedores(printer, kEmpresa, QStringLiteral("Relatório de Fornecedores"),
                                      ConsultaFornecedores(c(), false));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("fornecedores.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(p[0][7].trimmed(), QStringLiteral("1          MOINHO SUL LTDA"));
        // The literal is split before the E because "\x1bE" would be read as one longer hex
        // escape. The footer is bold, follows an empty line and is the last text before the eject.
        QVERIFY(b.contains("\r\n\r\n\x1b"
                           "ELOJA DO BAIRRO LTDA\r\n\f"));
        // The company name replaces the usual signature and is not added to it.
        QVERIFY(!b.contains("Sistema De Gestao"));
    }

    void listagemServicos() {
        ImprimirRelatorioServicos(printer, kEmpresa, QStringLiteral("Relatório De Serviços"),
                                  ConsultaServicos(c(), false));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("servicos.prn"));
        const QList<QStringList> p = paginasListagem(b);
        // Value and rate stand side by side with no space between them: "20,00" and "FF" here,
        // "1.250,00" and "05" in the next row. The missing cost stays blank, so the trimmed line
        // ends at the rate.
        QCOMPARE(p[0][7].trimmed(), QStringLiteral("3             FRETE                            20,00FF"));
        QCOMPARE(p[0][9].trimmed(),
                 QStringLiteral("7             INSTALACAO                    1.250,0005             300,50"));
    }

    void paginas() {
        report::Report t = RelatorioTransportadoras();
        parametros(t, QStringLiteral("Relatório de Transportadoras"));
        // Parameters and data are set before pdf() renders the report; the name "Tabela" is the
        // one under which these reports receive their rows.
        t.bind(QStringLiteral("Tabela"), ConsultaTransportadoras(c(), false));
        QStringList p = pdf(t);
        // The wanted text is also the failure message, so a failed check names what the page
        // lacks.
        for (const char* s : {"LOJA DO BAIRRO LTDA", "Relatório de Transportadoras", "Transportadora",
                              "ZEBU TRANSPORTES", "ANDORINHA CARGAS", "1/1"})
            QVERIFY2(p[0].contains(QString::fromUtf8(s)), s);
        report::Report f = RelatorioFornecedores();
        parametros(f, QStringLiteral("Relatório De Fornecedores"), QStringLiteral("Relatório por Nome"));
        f.bind(QStringLiteral("Tabela"), ConsultaFornecedores(c(), true));
        p = pdf(f);
        for (const char* s :
             {"Relatório De Fornecedores", "Relatório por Nome", "Fantasia", "NORTAO", "FARINHAS SUL"})
            QVERIFY2(p[0].contains(QString::fromUtf8(s)), s);
        // Both names are on the page in either order, so only their positions show that the rows
        // are sorted by name.
        QVERIFY(p[0].indexOf(QStringLiteral("ATACADO NORTE")) < p[0].indexOf(QStringLiteral("MOINHO SUL")));
        report::Report s = RelatorioServicos();
        parametros(s, QStringLiteral("Relatório De Serviços"));
        s.bind(QStringLiteral("Tabela"), ConsultaServicos(c(), false));
        p = pdf(s);
        for (const char* t : {"Aliquota", "INSTALAÇÃO", "1.250,00", "300,50", "FRETE", "20,00"})
            QVERIFY2(p[0].contains(QString::fromUtf8(t)), t);
    }

    void dizimo_data() {
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<QStringList>("lucros");
        QTest::addColumn<QString>("total");
        // One cash sale of 100,00 costing 60,00 at 10%: 4,00.
        QTest::newRow("venda a vista") << QDate(2026, 12, 3) << "10" << QStringList{"40.00"} << "4.00";
        // With the receipt of 50,00 of a sale of 200,00 costing 120,00: cost 30,00, profit 20,00.
        QTest::newRow("com recebimento")
            << QDate(2026, 12, 31) << "10" << QStringList{"40.00", "20.00"} << "6.00";
        // The rows stay in the result at 0%; only the total becomes zero.
        QTest::newRow("zero por cento")
            << QDate(2026, 12, 31) << "0" << QStringList{"40.00", "20.00"} << "0.00";
        // Rounded after each row: 1,332 -> 1,33; 1,33 + 0,666 -> 2,00.
        QTest::newRow("arredondado") << QDate(2026, 12, 31) << "3.33" << QStringList{"40.00", "20.00"}
                                     << "2.00";
    }
    // A credit sale counts only through its receipts; a receipt of a sale of 0,00 is left out.
    void dizimo() {
        // QFETCH finds a column by the name of the variable, so these names must match the ones in
        // dizimo_data().
        QFETCH(QDate, ate);
        QFETCH(QString, percentual);
        QFETCH(QStringList, lucros);
        QFETCH(QString, total);
        const Dizimo d = CalculaDizimo(c(), {QDate(2026, 12, 1), ate}, Decimal::fromString(percentual));
        QCOMPARE(coluna(d.linhas, QStringLiteral("lucro")), lucros);
        QCOMPARE(d.total.rescaled(2).toString(), total);
        // With two rows, sales 22 and 23 are proved absent, and sale 21 carries the share of its
        // cost, 30.00, instead of the full 120.00.
        if (lucros.size() == 2) {
            QCOMPARE(coluna(d.linhas, QStringLiteral("numero")), QStringList({"20", "21"}));
            QCOMPARE(coluna(d.linhas, QStringLiteral("custo")), QStringList({"60.00", "30.00"}));
        }
        // The scratch table must be gone after the run. pg_tables lists temporary tables of other
        // sessions too, so a connection left open with such a table would make this check fail.
        QVERIFY(c().exec(QStringLiteral("SELECT 1 FROM pg_tables WHERE tablename = 'relatorio_dizimo'"))
                    .isEmpty());
    }

    // Another station's rows, in its own scratch table mid-run, survive this station's run.
    void dizimoDuasConexoes() {
        auto outra = db->connect();
        // PostgreSQL keeps temporary tables per session, so both connections can have a table of
        // this name at once.
        outra->exec(QStringLiteral("CREATE TEMPORARY TABLE relatorio_dizimo(numero integer, emissao date, "
                                   "total numeric(10,2), custo numeric(10,2), lucro numeric(10,2))"));
        outra->exec(QStringLiteral("INSERT INTO relatorio_dizimo (numero) VALUES (999)"));
        const Dizimo d = CalculaDizimo(c(), kDezembro, Decimal::fromInt(10));
        QCOMPARE(d.linhas.rows(), 2);
        QCOMPARE(coluna(outra->exec(QStringLiteral("SELECT numero FROM relatorio_dizimo")),
                        QStringLiteral("numero")),
                 QStringList{"999"});
        // Now the connection that already has the table runs the calculation: the leftover table
        // must not stop it, and the total is still 10% of 40.00 + 20.00.
        const Dizimo e = CalculaDizimo(*outra, kDezembro, Decimal::fromInt(10));
        QCOMPARE(e.total.rescaled(2).toString(), QStringLiteral("6.00"));
    }

    void paginaDizimo() {
        const Dizimo d = CalculaDizimo(c(), kDezembro, Decimal::fromInt(10));
        report::Report r = RelatorioDizimoPeriodo();
        parametros(r, QStringLiteral("Balanço de Vendas por Periodo"),
                   QStringLiteral("Período De 01/12/2026 Até 31/12/2026"));
        // The total reaches the page as finished text and is not read from the bound rows, so it
        // is written here by hand.
        r.setParam(QStringLiteral("dizimo"), QStringLiteral("R$ 6,00"));
        r.bind(QStringLiteral("Tabela"), d.linhas);
        const QStringList p = pdf(r);
        // The sums come from the rows: 100,00 + 50,00 = 150,00 received and 60,00 + 30,00 = 90,00
        // of cost. The credit sale enters with the 50,00 received and not with its total of
        // 200,00.
        for (const char* t :
             {"Balanço de Vendas por Periodo", "Período De 01/12/2026 Até 31/12/2026", "Numero Venda",
              "Lucro Líquido", "R$ 100,00", "R$ 60,00", "R$ 40,00", "R$ 30,00",
              "Total de Recebimentos:", "R$ 150,00", "R$ 90,00", "Total de Dizimo:", "R$ 6,00"})
            QVERIFY2(p[0].contains(QString::fromUtf8(t)), t);
    }

    // Salesperson 1: 2 sales, 6 items, unit costs 35,00; salesperson 2 only outside the period.
    void medias() {
        const db::Result r = ConsultaMediaVendedores(c(), {QDate(2026, 10, 1), QDate(2026, 10, 31)});
        // A salesperson without sales in the period gets no row at all, not a row of zeros.
        QCOMPARE(coluna(r, QStringLiteral("id")), QStringList{"1"});
        // Items per sale: (2 + 3 + 1) / 2 = 3.00.
        QCOMPARE(r.decimal(0, QStringLiteral("mpv"))->rescaled(2).toString(), QStringLiteral("3.00"));
        // The unit costs are added without their quantities: (10 + 20 + 5) / 2 = 17.50. Weighted
        // by quantity they would give 85 / 2 = 42.50.
        QCOMPARE(r.decimal(0, QStringLiteral("custo_medio"))->rescaled(2).toString(),
                 QStringLiteral("17.50"));
        // Sale 30 has two item lines, so counting the joined lines would give 3 instead of 2.
        QCOMPARE(r.text(0, QStringLiteral("vendas")), QStringLiteral("2"));
    }
};

// Starts a GUI application, unlike the guiless listing tests; Qt needs one before fonts can be
// used.
QTEST_MAIN(TstListasParceiros)
#include "tst_listasparceiros.moc"
