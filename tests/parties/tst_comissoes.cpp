// The commission screens' queries, listings (golden files) and page reports (PDF text) on a
// small fixture of December 2026.

#include "parties/ConsultasComissoes.h"
#include "parties/ListagemMatricial.h"
#include "parties/ListagensComissoes.h"
#include "parties/RelatoriosComissoes.h"
#include "platform/core/Clock.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/parties/Comissoes.h"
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
// Feeds the results of the two commission queries to the matrix-printer listings and to the page
// reports, and checks each stage against the same sales. The fixture is loaded once, in
// initTestCase(), and the tests only query it, so their order does not matter. The paper and the
// fixed clock are renewed for each test. Listings are compared byte by byte with golden files and
// then at a few telling lines; page reports are read back as PDF text and as a line dump.
const QString kEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");

// The period text comes from the same function that paginaResumo() uses to look for it, so that
// check follows any change of wording.
void parametros(report::Report& r, const QString& titulo) {
    r.setParam(QStringLiteral("pEmpresa"), kEmpresa);
    r.setParam(QStringLiteral("pCabecalho"), titulo);
    r.setParam(QStringLiteral("pObs"), TextoPeriodoComissoes(kDezembro));
}
} // namespace

class TstComissoes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Collects what the listings print; replaced in init(), so a test reads only its own output.
    std::unique_ptr<PaperFile> paper;
    print::TextPrinter printer;
    QTemporaryDir dir;

    db::Connection& c() { return db->conn(); }
    // Returns the text of the PDF, one entry for each page.
    QStringList pdf(report::Report& r) { return paginasPdf(r, dir); }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>();
        fixtureComissoes(c());
    }
    void cleanupTestCase() { db.reset(); }
    void init() {
        // Paper and printer are tied by the shared name "Matricial"; change one and the other must
        // follow, or the listing does not reach paper->bytes().
        paper = std::make_unique<PaperFile>(QStringLiteral("Matricial"));
        printer.setPrinterName(QStringLiteral("Matricial"));
        ConfigurarImpressoraListagem(printer);
        // Fixed because the page report prints the moment of printing: 14:07:09 here shows as "Às:
        // 14:07".
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(14, 7, 9)));
    }
    void cleanup() { Clock::release(); }

    // Every salesperson, by name; only booked sales of the period; zeros for one without sales.
    void resumo() {
        const db::Result r = ConsultaComissoesResumo(c(), kDezembro);
        QCOMPARE(coluna(r, QStringLiteral("nome_vendedor")),
                 QStringList({"ANA VENDEDORA", "BETO VENDEDOR", "CARLOS SEM VENDAS"}));
        // The values are compared as text: someone without sales gives a plain 0, while a real sum
        // keeps its two decimals, as in Beto's credit commission of 0.00 below.
        QCOMPARE(coluna(r, QStringLiteral("total")), QStringList({"380.00", "200.00", "0"}));
        // Ana's 9.00 is the cash commission of sales 10 and 13, 5.00 + 4.00. Her credit sale 11
        // brings the 8.00 of the next column.
        QCOMPARE(coluna(r, QStringLiteral("valor_comissao")), QStringList({"9.00", "10.00", "0"}));
        QCOMPARE(coluna(r, QStringLiteral("valor_comissao_prazo")), QStringList({"8.00", "0.00", "0"}));
        QCOMPARE(coluna(r, QStringLiteral("atendimentos")), QStringList({"3", "2", "0"}));
    }

    void vendedor_data() {
        QTest::addColumn<int>("vendedor");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QStringList>("numeros");
        QTest::addColumn<QStringList>("totais");
        QTest::addColumn<QStringList>("comissoes");
        // Booked only, by kind (credit first), date and number; an empty cash commission adds as 0.
        QTest::newRow("lancadas") << 1 << false << QStringList{"11", "10", "13"}
                                  << QStringList{"200.00", "100.00", "80.00"}
                                  << QStringList{"8.00", "5.00", "4.00"};
        // Every sale without a cancelled document, booked or not, by date: the cancelled ones out.
        QTest::newRow("validadas") << 1 << true << QStringList{"10", "11", "12"}
                                   << QStringList{"100.00", "200.00", "50.00"}
                                   << QStringList{"5.00", "8.00", "2.50"};
        // 100,00 less a voucher of 10,00 and a returned item of 30,00 with 5,00 off: 65,00;
        // the same item without a discount: 60,00. The commissions stay as stored.
        QTest::newRow("devolucoes") << 2 << true << QStringList{"14", "17"} << QStringList{"65.00", "60.00"}
                                    << QStringList{"5.00", "5.00"};
        // The same two sales without the deductions. They add up to the 200.00 and 10.00 of the
        // summary, which therefore works on the unreduced values.
        QTest::newRow("sem validar") << 2 << false << QStringList{"14", "17"}
                                     << QStringList{"100.00", "100.00"} << QStringList{"5.00", "5.00"};
        // Unlike the summary, which keeps a line of zeros for this person, the detailed query
        // returns no rows.
        QTest::newRow("sem vendas") << 3 << true << QStringList{} << QStringList{} << QStringList{};
    }
    void vendedor() {
        QFETCH(int, vendedor);
        QFETCH(bool, valida);
        QFETCH(QStringList, numeros);
        QFETCH(QStringList, totais);
        QFETCH(QStringList, comissoes);
        const db::Result r = ConsultaComissoesVendedor(c(), vendedor, kDezembro, valida);
        // The columns are read in row order, so these comparisons also hold the sorting in place.
        QCOMPARE(coluna(r, QStringLiteral("numero")), numeros);
        QCOMPARE(coluna(r, QStringLiteral("total")), totais);
        QCOMPARE(coluna(r, QStringLiteral("total_comissoes")), comissoes);
    }

    // The total line sums the cash commission only (9,00 + 10,00), not the credit one.
    void listagemResumo() {
        ImprimirRelatorioComissoesResumo(printer, kEmpresa,
                                         QStringLiteral("Relatório De Comissões Não Descriminado"), kDezembro,
                                         ConsultaComissoesResumo(c(), kDezembro));
        const QByteArray b = paper->bytes();
        // The golden file guards the whole output, control bytes included; the checks after it
        // spell out the lines that matter, so a regenerated file cannot quietly change them.
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("comissoes_resumo.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(p[0][2], LinhaMoldura(QStringLiteral("Periodo De: 01/12/2026   Ate: 31/12/2026")));
        // Data starts at index 8 of the page and takes every second line: the third person is at
        // 12 and the total at 14. Trimming leaves the outer padding to the golden file.
        QCOMPARE(p[0][8].trimmed(),
                 QStringLiteral("1          ANA VENDEDORA                                         "
                                "380,00           9,00 3"));
        QCOMPARE(p[0][12].trimmed(),
                 QStringLiteral("3          CARLOS SEM VENDAS                                     "
                                "  0,00           0,00 0"));
        // 580,00 is 380,00 + 200,00 + 0,00.
        QCOMPARE(p[0][14].trimmed(), QStringLiteral("Total") + QString(60, u' ') + QStringLiteral("580,00") +
                                         QString(10, u' ') + QStringLiteral("19,00"));
    }

    void listagemVendedor() {
        ImprimirRelatorioComissoesVendedor(printer, kEmpresa,
                                           QStringLiteral("Relatório De Comissões Descriminado"), kDezembro,
                                           ConsultaComissoesVendedor(c(), 1, kDezembro, false));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("comissoes_vendedor.prn"));
        const QList<QStringList> p = paginasListagem(b);
        // Sale 11 is on credit, so its commission column prints 0,00 here although the query
        // returns 8.00 in total_comissoes.
        QCOMPARE(p[0][8].trimmed(),
                 QStringLiteral("11         C 511        06/12/2026         200,00           "
                                "0,00 3          CLIENTE 3"));
        QVERIFY(p[0][14].startsWith(QStringLiteral("Total")));
        // The 9,00 is 0,00 + 5,00 + 4,00, the cash commissions of sales 11, 10 and 13, and agrees
        // with Ana's line in the summary listing.
        QVERIFY(p[0][14].endsWith(QStringLiteral("380,00           9,00")));
    }

    // Without sales the listing is only the totals line with zeros and the footer.
    void listagemVendedorSemVendas() {
        ImprimirRelatorioComissoesVendedor(printer, kEmpresa,
                                           QStringLiteral("Relatório De Comissões Descriminado"), kDezembro,
                                           ConsultaComissoesVendedor(c(), 3, kDezembro, false));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("comissoes_vendedor_vazio.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QStringList linhas;
        // Only lines with text are kept, so the check does not depend on how many blank ones fill
        // the page. value(0) gives an empty list when there is no page, which then fails the
        // comparison instead of an index.
        for (const QString& l : p.value(0))
            if (!l.trimmed().isEmpty())
                linhas << l.trimmed();
        QCOMPARE(linhas, QStringList({QStringLiteral("Total") + QString(40, u' ') + QStringLiteral("0,00") +
                                          QString(11, u' ') + QStringLiteral("0,00"),
                                      QStringLiteral("Tulvar - Sistema De Gestao Comercial")}));
    }

    // The page report shows both commissions and their totals.
    void paginaResumo() {
        report::Report r = RelatorioComissoesNaoDescriminado();
        parametros(r, QStringLiteral("Relatório De Comissões Não Descriminado"));
        r.bind(QStringLiteral("Tabela"), ConsultaComissoesResumo(c(), kDezembro));
        const QStringList p = pdf(r);
        QCOMPARE(p.size(), 1);
        // Looked up in the dump, where the period is one whole line; in the PDF text its two
        // halves are searched for separately.
        QVERIFY(r.dump().lines().contains(TextoPeriodoComissoes(kDezembro)));
        for (const char* t :
             {"LOJA DO BAIRRO LTDA", "Relatório De Comissões Não Descriminado", "Período De: 01/12/2026",
              "Até: 31/12/2026", "Impresso Em: 17/12/2026 Às: 14:07", "Total de Vendas", "Comissão à Vista",
              "Comissão à Prazo", "Atendimentos", "ANA VENDEDORA", "CARLOS SEM VENDAS", "380,00", "580,00",
              "19,00", "1/1"})
            QVERIFY2(p[0].contains(QString::fromUtf8(t)), t);
        const QStringList linhas = r.dump().lines();
        // Gives the first dump line that contains the text, at any position, or an empty string,
        // which fails the comparisons below.
        const auto linha = [&](const QString& inicio) {
            for (const QString& l : linhas)
                if (l.contains(inicio))
                    return l;
            return QString();
        };
        // Comparing sorted words leaves out spacing and the order of the columns; what counts is
        // that the code, name, total, both commissions and the number of sales share one line.
        QVERIFY(sortedWords(linha(QStringLiteral("ANA VENDEDORA"))) ==
                sortedWords(QStringLiteral("1 ANA VENDEDORA 380,00 9,00 8,00 3")));
        // The credit total is 8,00 + 0,00 + 0,00, a figure that the matrix listing leaves out.
        QCOMPARE(sortedWords(linha(QStringLiteral("580,00"))),
                 sortedWords(QStringLiteral("Total 580,00 19,00 8,00")));
    }

    // The kind of each sale decides the label and which commission shows.
    void paginaVendedor() {
        report::Report r = RelatorioComissoesDescriminado();
        parametros(r, QStringLiteral("Relatório De Comissões Descriminado"));
        r.bind(QStringLiteral("Tabela"), ConsultaComissoesVendedor(c(), 1, kDezembro, false));
        const QStringList p = pdf(r);
        QCOMPARE(p.size(), 1);
        for (const char* t :
             {"Lançamento", "Tipo de Venda", "À Prazo", "À Vista", "CLIENTE 3", "Comissão de vendas à Vista:",
              "Comissão de Vendas à Prazo:", "Vendas Total:", "Total de Comissões"})
            QVERIFY2(p[0].contains(QString::fromUtf8(t)), t);
        const QStringList linhas = r.dump().lines();
        QStringList vendas;
        // Sale lines are recognised by their December date. The fixed clock and the period fall in
        // the same month, so the printing line and the period line have to be excluded by their
        // words.
        for (const QString& l : linhas)
            if (l.contains(QStringLiteral("/12/2026")) && !l.contains(QStringLiteral("Impresso")) &&
                !l.contains(QStringLiteral("Período")))
                vendas << l.simplified();
        QCOMPARE(vendas.size(), 3);
        // Credit sales come first in the query, so sale 11 leads with its credit commission and
        // sale 10 follows with its cash one.
        QVERIFY2(vendas[0].contains(QStringLiteral("200,00 À Prazo 8,00")), qPrintable(vendas[0]));
        QVERIFY2(vendas[1].contains(QStringLiteral("100,00 À Vista 5,00")), qPrintable(vendas[1]));
        // A missing footer gives an empty string here, so the next check fails with a message
        // instead of stopping on an index.
        const QString rodape = linhas.filter(QStringLiteral("Total de Comissões")).value(0).simplified();
        // 17,00 is the cash commission of 9,00 plus the credit one of 8,00.
        QVERIFY2(rodape.contains(QStringLiteral("17,00")), qPrintable(rodape));
        QVERIFY(p[0].contains(QStringLiteral("380,00")));
    }

    // Without sales the page report still prints its headings and zero totals.
    void paginaVendedorSemVendas() {
        report::Report r = RelatorioComissoesDescriminado();
        parametros(r, QStringLiteral("Relatório De Comissões Descriminado"));
        // The bound result has no rows, so whatever appears on the page comes from the headings
        // and the totals, not from data lines.
        r.bind(QStringLiteral("Tabela"), ConsultaComissoesVendedor(c(), 3, kDezembro, true));
        const QStringList p = pdf(r);
        QVERIFY(p[0].contains(QStringLiteral("Vendas Total:")));
        QVERIFY(p[0].contains(QStringLiteral("0,00")));
    }
};

QTEST_MAIN(TstComissoes)
#include "tst_comissoes.moc"
