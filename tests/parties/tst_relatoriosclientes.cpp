// The customer report screen's ten page reports on the small fixture, read from their PDF as a
// reader of the file would (pdftotext), and from the laid-out pages where the exact text or a
// fill colour matters.

#include "parties/AtualizaContas.h"
#include "parties/ConsultasRelatorioClientes.h"
#include "parties/RelatoriosClientes.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "tests/parties/ClientesRelatorio.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::parties;
using namespace tulvar::test;

namespace {
// The heading values shared by most of the page reports. Reports that do not take the company
// heading are bound without calling this.
void parametros(report::Report& r, const QString& obs = {}) {
    r.setParam(QStringLiteral("pEmpresa"), QStringLiteral("LOJA DO BAIRRO LTDA"));
    r.setParam(QStringLiteral("pCabecalho"), QStringLiteral("Relatório De Clientes"));
    r.setParam(QStringLiteral("pObs"), obs);
}

// The lines that hold one of the names, in reading order: how the nesting reads on paper.
QStringList ordemDosNomes(const report::PageDump& d, const QStringList& nomes) {
    // Matching is by substring, and a name is added once for every line that holds it, so a
    // repeated heading shows up repeatedly. When one line holds several names, they come in the
    // order of `nomes` and not in their order on the line.
    QStringList r;
    for (const QString& l : d.lines())
        for (const QString& n : nomes)
            if (l.contains(n))
                r << n;
    return r;
}

// Counts over all pages the boxes filled with exactly RGB 192, 192, 192. Text items make get_if
// return null and are skipped, and a box of any other shade does not count.
int fundosPrata(const report::PageDump& d) {
    int n = 0;
    for (const report::Page& p : d.pages)
        for (const report::PageItem& it : p.items)
            if (const auto* b = std::get_if<report::BoxItem>(&it); b && b->fill == QColor(192, 192, 192))
                ++n;
    return n;
}
} // namespace

// The tests share one database filled once, so they may only read from it. The one that has to
// write, debitosPorGrupo, builds a database of its own.
class TstRelatoriosClientes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Holds the PDFs written by the tests and is deleted with its contents when the test object
    // goes.
    QTemporaryDir dir;

    db::Connection& c() { return db->conn(); }
    // Writes the report to a file named after it and returns the text of each page. A second call
    // for the same report overwrites the file.
    QStringList pdf(report::Report& r) {
        const QString p = dir.filePath(r.name() + QStringLiteral(".pdf"));
        report::writePdf(r, p);
        return pdfPages(p);
    }

private Q_SLOTS:
    void initTestCase() { db = bancoRelatorioClientes(); }
    void cleanupTestCase() { db.reset(); }
    // The reports print the current day and time, so the clock is fixed for each test: 14:07:09 on
    // the fixture's day appears as "17/12/2026 Às: 14:07", without the seconds. cleanup() releases
    // it again.
    void init() { Clock::setFixed(QDateTime(kHojeRelatorio, QTime(14, 7, 9))); }
    void cleanup() { Clock::release(); }

    void simplesComFundoAlternado() {
        report::Report r = RelatorioClientes();
        parametros(r);
        // The name given to bind() must be the one the layout uses for its data. Other reports
        // here expect "Clientes", "tabela1" or "Grupos".
        r.bind(QStringLiteral("Tabela"), ConsultaClientes(c(), OrdemRelatorio::Codigo));
        const QStringList p = pdf(r);
        QCOMPARE(p.size(), 1);
        // The texts are UTF-8 literals, hence fromUtf8 for the accents. The raw pointer also
        // serves as the failure message, which tells which text was missing.
        for (const char* t :
             {"LOJA DO BAIRRO LTDA", "Relatório De Clientes", "Impresso Em: 17/12/2026 Às: 14:07", "Código",
              "Cliente", "ANA SOUZA (ANA MODAS)", "DANIEL SEM GRUPO", "1/1"})
            QVERIFY2(p[0].contains(QString::fromUtf8(t)), t);
        // Four rows: white, silver, white, silver.
        QCOMPARE(fundosPrata(r.dump()), 2);
    }

    void comEndereco() {
        report::Report r = RelatorioClientesEndereco();
        parametros(r);
        r.bind(QStringLiteral("Tabela"), ConsultaClientes(c(), OrdemRelatorio::Codigo));
        // The address has to match a whole line exactly, so it is looked up in the laid-out page.
        // The PDF text below is only searched for a fragment.
        const QStringList lines = r.dump().lines();
        QVERIFY(
            lines.contains(QStringLiteral("RUA DAS FLORES, CENTRO, Nº 10, FLORIANOPOLIS/SC - 88000-000")));
        QVERIFY(pdf(r)[0].contains(QStringLiteral("(48) 99999-0001")));
    }

    // Each salesperson in bold with its customers under it; one without customers prints alone.
    void porVendedor() {
        report::Report r = RelatorioClientesPorVendedor();
        parametros(r);
        // Salespeople and customers are bound as two separate, complete sets. The report itself
        // has to pick each salesperson's customers.
        r.bind(QStringLiteral("Vendedor"),
               c().exec(QStringLiteral("SELECT codigo, nome FROM vendedores ORDER BY codigo")));
        r.bind(QStringLiteral("Tabela"), ConsultaClientes(c(), OrdemRelatorio::Codigo));
        const report::PageDump d = r.dump();
        // "VENDAS" is part of two salespeople's names, so it appears twice: the first has ANA
        // SOUZA and CARLA under it, the second BRUNO. "SEM CLIENTES" comes last with nothing after
        // it. DANIEL is not in the list of names, so this check says nothing about him.
        QCOMPARE(
            ordemDosNomes(d, {QStringLiteral("VENDAS"), QStringLiteral("SEM CLIENTES"),
                              QStringLiteral("ANA SOUZA"), QStringLiteral("BRUNO"), QStringLiteral("CARLA")}),
            (QStringList{QStringLiteral("VENDAS"), QStringLiteral("ANA SOUZA"), QStringLiteral("CARLA"),
                         QStringLiteral("VENDAS"), QStringLiteral("BRUNO"), QStringLiteral("SEM CLIENTES")}));
        QVERIFY(d.pages[0].find(QStringLiteral("PEDRO SEM CLIENTES"))->font.bold);
        const QStringList p = pdf(r);
        QVERIFY(p[0].contains(QStringLiteral("Data Cadastro")));
        QVERIFY(p[0].contains(QStringLiteral("01/03/2025")));
    }

    // Group, then the group's salespeople, then each one's customers of that group.
    void porGrupoEVendedor() {
        report::Report r = RelatorioClientesPorGrupoVendedor();
        parametros(r);
        // std::nullopt asks for no particular group, so both VAREJO and ATACADO are expected.
        r.bind(QStringLiteral("Grupos"), ConsultaGruposClientes(c(), std::nullopt));
        r.bind(QStringLiteral("Vendedor"), ConsultaVendedoresGrupo(c(), std::nullopt));
        r.bind(QStringLiteral("Tabela"), ConsultaClientes(c(), OrdemRelatorio::Codigo));
        const QStringList nomes{QStringLiteral("VAREJO"),    QStringLiteral("ATACADO"),
                                QStringLiteral("JOAO"),      QStringLiteral("MARIA"),
                                QStringLiteral("ANA SOUZA"), QStringLiteral("BRUNO"),
                                QStringLiteral("CARLA"),     QStringLiteral("DANIEL")};
        // JOAO appears once under each group, with ANA SOUZA in VAREJO and CARLA in ATACADO, so
        // his customers must be split by group. DANIEL is searched for but not expected: without a
        // group he has no place in this report.
        QCOMPARE(ordemDosNomes(r.dump(), nomes),
                 (QStringList{QStringLiteral("VAREJO"), QStringLiteral("JOAO"), QStringLiteral("ANA SOUZA"),
                              QStringLiteral("MARIA"), QStringLiteral("BRUNO"), QStringLiteral("ATACADO"),
                              QStringLiteral("JOAO"), QStringLiteral("CARLA")}));
        QVERIFY(pdf(r)[0].contains(QStringLiteral("Grupo")));
    }

    void aniversariantes() {
        report::Report r = RelatorioAniversariantes();
        parametros(r, QStringLiteral("Mes De: Maio"));
        // Month 5 must bring the birthdays of 10/05 and 30/05 whatever their year, and leave BRUNO
        // out.
        r.bind(QStringLiteral("Tabela"), ConsultaAniversariantes(c(), 5, OrdemRelatorio::Codigo));
        const QStringList p = pdf(r);
        for (const char* t :
             {"Mes De: Maio", "Último Vendedor", "10/05/1980", "30/05/1990", "RUA DAS FLORES"})
            QVERIFY2(p[0].contains(QString::fromUtf8(t)), t);
        QVERIFY(!p[0].contains(QStringLiteral("BRUNO")));
    }

    void filhosAniversariantes() {
        report::Report r = RelatorioFilhosAniversariantes();
        parametros(r, QStringLiteral("Mês: Maio"));
        // Here the month is matched against the dependents' birth dates: DUDA and CAIO were born
        // in May, and BIA must not be printed.
        r.bind(QStringLiteral("Tabela"),
               FilhosAniversariantes(c(), QStringLiteral("1"), 5, OrdemRelatorio::Codigo));
        const QStringList p = pdf(r);
        for (const char* t :
             {"Nome Do Dependente Aniversariante", "DUDA", "02/05/2015", "CAIO", "20/05/2012"})
            QVERIFY2(p[0].contains(QString::fromUtf8(t)), t);
        QVERIFY(!p[0].contains(QStringLiteral("BIA")));
    }

    // One letter-size page per customer.
    void cartaDeCobranca() {
        report::Report r = CartaCobranca();
        // The period covers the whole of December 2026, both end dates given. Three customers are
        // expected, and so three pages.
        r.bind(QStringLiteral("tabela1"),
               ConsultaCartaCobranca(c(), {QDate(2026, 12, 1), QDate(2026, 12, 31)}, std::nullopt));
        r.bind(QStringLiteral("tabela2"), ConsultaEmpresaCarta(c(), 1));
        const QString arquivo = dir.filePath(QStringLiteral("carta.pdf"));
        report::writePdf(r, arquivo);
        const QStringList p = pdfPages(arquivo);
        QCOMPARE(p.size(), 3);
        // Letter size is 8.5 by 11 inches, that is 215.9 by 279.4 mm. The tolerance of 1 mm
        // absorbs rounding in the PDF's page size.
        for (const QSizeF& s : pdfPageSizesMm(arquivo)) {
            QVERIFY(std::abs(s.width() - 215.9) < 1);
            QVERIFY(std::abs(s.height() - 279.4) < 1);
        }
        const QStringList l = r.dump().pages[0].lines();
        // The town, the weekday and the month in Portuguese have to form one line. The date comes
        // from the fixed clock, and 17 December 2026 is a Thursday.
        QVERIFY(l.contains(QStringLiteral("FLORIANOPOLIS, quinta-feira, 17 de dezembro de 2026")));
        QVERIFY(l.contains(QStringLiteral("Ao Sr(a) ANA SOUZA")));
        QVERIFY(l.contains(QStringLiteral("RUA DAS FLORES Nº 10 - FLORIANOPOLIS/SC")));
        for (const char* t :
             {"Prezado (a) Senhor (a)", "SCPC/SERASA", "(dois)", "Depto Financeiro", "LOJA DO BAIRRO"})
            QVERIFY2(p[0].contains(QString::fromUtf8(t)), t);
        QVERIFY(p[1].contains(QStringLiteral("Ao Sr(a) BRUNO LIMA")));
        QVERIFY(p[2].contains(QStringLiteral("Ao Sr(a) DANIEL SEM GRUPO")));
    }

    // Each group's footer sums only its own customers, landscape.
    void debitosPorGrupo() {
        // This test adds an installment and updates the accounts, which would change the figures
        // the other tests read from the shared database.
        TestDatabase d2;
        fixtureRelatorioClientes(d2.conn());
        // Customer 3 belongs to ATACADO, so the second group has a debt of its own. It falls due
        // after the fixed day of 17/12/2026 and therefore carries no interest: 80,00 in both
        // columns.
        insereParcela(d2.conn(), 3, dec("80.00"), QDate(2027, 1, 10));
        // Must run before the query below, which reads the debts with their interest as of the
        // fixed day.
        QVERIFY(AtualizaContas(d2.conn(), 1, std::nullopt, kHojeRelatorio));
        report::Report r = RelatorioClientesGrupo();
        parametros(r);
        r.bind(QStringLiteral("tabela1"),
               ConsultaDebitosGrupo(d2.conn(), std::nullopt, OrdemRelatorio::Codigo));
        r.bind(QStringLiteral("tabela2"), ConsultaGruposDebito(d2.conn(), std::nullopt));
        const QString arquivo = dir.filePath(QStringLiteral("grupos.pdf"));
        report::writePdf(r, arquivo);
        QVERIFY(pdfPageSizesMm(arquivo)[0].width() > pdfPageSizesMm(arquivo)[0].height());
        const QStringList l = r.dump().lines();
        // indexOf gives -1 for a missing heading. The check after the next line rules that out and
        // also fixes the order of the groups, so the slices below have valid bounds.
        const qsizetype varejo = l.indexOf(QStringLiteral("1 VAREJO"));
        const qsizetype atacado = l.indexOf(QStringLiteral("2 ATACADO"));
        QVERIFY(varejo >= 0 && atacado > varejo);
        // The slice runs from one heading up to the next, so an extra or missing line fails as
        // well. The footer adds both columns: 150,00 + 200,00 = 350,00 and 151,00 + 200,20 =
        // 351,20.
        QCOMPARE(l.mid(varejo, atacado - varejo),
                 (QStringList{QStringLiteral("1 VAREJO"), QStringLiteral("1 ANA SOUZA 150,00 151,00"),
                              QStringLiteral("2 BRUNO LIMA 200,00 200,20"),
                              QStringLiteral("TOTAIS : 350,00 351,20")}));
        // The second footer shows only CARLA's 80,00. Had the sums not been reset after VAREJO, it
        // would read 430,00 and 431,20.
        QCOMPARE(l.mid(atacado, 3),
                 (QStringList{QStringLiteral("2 ATACADO"), QStringLiteral("3 CARLA DIAS 80,00 80,00"),
                              QStringLiteral("TOTAIS : 80,00 80,00")}));
        QVERIFY(pdfPages(arquivo)[0].contains(QStringLiteral("Total Devedor Com Juros")));
    }

    void semCompras() {
        report::Report r = RelatorioClientesSemVendas();
        // The limit is 1 June 2026, so the date 10/01/2026 looked for below lies before it.
        r.bind(QStringLiteral("Clientes"),
               ConsultaSemCompras(c(), QDate(2026, 6, 1), OrdemRelatorio::Codigo));
        const QStringList l = r.dump().lines();
        // An exact comparison, including the two spaces before "Período".
        QCOMPARE(l.first(), QStringLiteral("Relatório de Clientes sem Compras por  Período"));
        const QStringList p = pdf(r);
        QVERIFY(p[0].contains(QStringLiteral("10/01/2026")));
        // Unlike the plain customer list, this report prints neither a page counter nor the
        // company's name.
        QVERIFY(!r.dump().lines().contains(QStringLiteral("1/1")));
        QVERIFY(!p[0].contains(QStringLiteral("LOJA DO BAIRRO")));
    }

    void fichaDeVisita() {
        report::Report r = RelatorioClientesVisitantes();
        r.bind(QStringLiteral("Clientes"), ConsultaFichaVisita(c(), 1));
        const report::PageDump d = r.dump();
        // find() returns a pointer to an item inside the dump, so the dump is kept in `d` for as
        // long as the items are used.
        const report::TextItem* obs = d.pages[0].find(QStringLiteral("OBSERVAÇÃO:"));
        const report::TextItem* ass = d.pages[0].find(QStringLiteral("ASSINATURA"));
        QVERIFY(obs && ass);
        // About three inches between the notes label and the signature, the signature at the right.
        QVERIFY(ass->rect.top() - obs->rect.top() > 60);
        // Tests the right edge of the text and not its start, so the signature's width does not
        // matter.
        QVERIFY(ass->rect.right() > 150);
        const QStringList p = pdf(r);
        for (const char* t :
             {"Relatório Visita de Cliente", "Nome Fantasia", "ANA MODAS", "JOAO VENDAS", "10/01/2026"})
            QVERIFY2(p[0].contains(QString::fromUtf8(t)), t);
    }
};

QTEST_MAIN(TstRelatoriosClientes)
#include "tst_relatoriosclientes.moc"
