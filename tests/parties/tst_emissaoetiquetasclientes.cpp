// Customers' labels on A4 sheets: the four filters on a fixture, the blank labels of a used first
// sheet, a "Não" row skipped without a gap, the label positions of both templates, the PDF text,
// and no scratch table left after a print or a failure.

#include "parties/EmissaoEtiquetasClientes.h"
#include "platform/core/Failure.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::parties;
using namespace tulvar::test;

namespace {
QStringList nomes(const QList<EtiquetaCliente>& l) {
    QStringList n;
    for (const EtiquetaCliente& e : l)
        n << e.Cliente;
    return n;
}

// The visible name lines of the labels, in page order, with their top left corner in mm.
QList<report::TextItem> nomesImpressos(const report::PageDump& d) {
    // Relies on the made-up names of etiqueta(), which all begin with "CLI". Other text on the
    // label, and items that are not visible, are passed over.
    QList<report::TextItem> l;
    for (const report::Page& p : d.pages)
        for (const report::PageItem& it : p.items)
            if (const auto* t = std::get_if<report::TextItem>(&it);
                t && t->visible && t->text.startsWith(u"CLI"))
                l << *t;
    return l;
}

// Each field follows from i, so the printed text tells which label it came from: 7 gives "CLIENTE
// 7", "RUA 7" and number 70. The number is ten times i so that it cannot be mistaken for the code.
EtiquetaCliente etiqueta(int i, const char* imprimir = "S") {
    EtiquetaCliente e;
    e.Codigo = i;
    e.Cliente = QStringLiteral("CLIENTE %1").arg(i);
    e.endereco = QStringLiteral("RUA %1").arg(i);
    e.numero = QString::number(i * 10);
    e.bairro = QStringLiteral("CENTRO");
    e.cidade = QStringLiteral("LAGES");
    e.estado = QStringLiteral("SC");
    e.cep = QStringLiteral("88500-000");
    e.Imprimir = QString::fromLatin1(imprimir);
    return e;
}

// pg_tables covers all schemas, temporary ones included, so the scratch table is found wherever it
// was made. The pattern takes only "temp" followed by digits and nothing else.
int tabelasTemp(db::Connection& c) {
    return c.exec(QStringLiteral("SELECT 1 FROM pg_tables WHERE tablename ~ '^temp[0-9]+$'")).rows();
}
} // namespace

// The customers are inserted once and only read by the filter test. The printing tests bring their
// own labels and use the database just for the scratch table, which each print has to remove.
class TstEmissaoEtiquetasClientes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    QTemporaryDir dir;

    db::Connection& c() { return db->conn(); }

    // Prints through the real function and captures the result in its callback, the place where
    // the finished report is handed over. The dump is copied out so that it outlives the report;
    // the PDF is written and read back only when the caller passes a list for its pages.
    report::PageDump imprime(const QList<EtiquetaCliente>& l, int modelo, int linha, int coluna,
                             QStringList* pdf = nullptr) {
        report::PageDump d;
        ImprimeEmissaoEtiquetaClientes(c(), l, modelo, linha, coluna, 1, 1, [&](report::Report& r) {
            d = r.dump();
            if (pdf) {
                // Each call reuses this name, so a PDF lasts only until the next one; its text is
                // read out at once. The directory goes with the test object.
                const QString p = dir.filePath(QStringLiteral("etiquetas.pdf"));
                report::writePdf(r, p);
                *pdf = pdfPages(p);
            }
        });
        return d;
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>();
        limpaTabelasClientes(c());
        // receitasfixas refers to departamentos through codigo_departamento, so its rows go first.
        c().execBatch(QStringLiteral("DELETE FROM receitasfixas; DELETE FROM departamentos;"));
        insereLinha(c(), QStringLiteral("departamentos"),
                    {{QStringLiteral("codigo"), 5}, {QStringLiteral("nome"), QStringLiteral("ESCOLA")}});
        insereCliente(c(), 1, QStringLiteral("ANIVERSARIANTE DE MAIO"),
                      {{QStringLiteral("nascimento"), QDate(1980, 5, 3)}});
        insereCliente(c(), 2, QStringLiteral("DEVEDOR"));
        insereCliente(c(), 3, QStringLiteral("MENSALISTA ATIVO"));
        insereCliente(c(), 4, QStringLiteral("MENSALISTA INATIVO"));
        // No date is passed to the overdue filter, so the due dates stand far to either side of
        // the day of the run: 2020 is overdue and 2099 is not. Customers 3 and 4 owe as well,
        // which shows that the due date decides and not the mere debt.
        insereParcela(c(), 2, dec("10.00"), QDate(2020, 1, 10));
        insereParcela(c(), 3, dec("10.00"), QDate(2099, 1, 10));
        insereParcela(c(), 4, dec("10.00"), QDate(2099, 1, 10));
        // Both customers have a fixed revenue in department 5 and differ only in ativo, so the
        // filter must tell them apart by that field.
        for (const auto& [cliente, ativo] : QList<QPair<int, const char*>>{{3, "S"}, {4, "N"}})
            insereLinha(c(), QStringLiteral("receitasfixas"),
                        {{QStringLiteral("codigo_cliente"), cliente},
                         {QStringLiteral("codigo_departamento"), 5},
                         {QStringLiteral("ativo"), QString::fromLatin1(ativo)}});
    }
    void cleanupTestCase() { db.reset(); }

    // The arguments after the filter are the chosen customer, the month and the department; each
    // filter reads the one it needs, and {} or 0 stands for none.
    void filtros() {
        using F = FiltroEtiquetas;
        QCOMPARE(CarregaEtiquetasClientes(c(), F::Todos, {}, 0, {}).size(), 4);
        QCOMPARE(nomes(CarregaEtiquetasClientes(c(), F::Aniversariantes, {}, 5, {})),
                 QStringList{"ANIVERSARIANTE DE MAIO"});
        // "Selecione o Mês" is month 0 and finds nobody.
        QVERIFY(CarregaEtiquetasClientes(c(), F::Aniversariantes, {}, 0, {}).isEmpty());
        QCOMPARE(nomes(CarregaEtiquetasClientes(c(), F::ContasEmAtraso, {}, 0, {})), QStringList{"DEVEDOR"});
        QCOMPARE(nomes(CarregaEtiquetasClientes(c(), F::ReceitasFixas, {}, 0, 5)),
                 QStringList{"MENSALISTA ATIVO"});
        // A chosen customer wins over the filter.
        QCOMPARE(nomes(CarregaEtiquetasClientes(c(), F::ContasEmAtraso, 4, 0, {})),
                 QStringList{"MENSALISTA INATIVO"});
        // value(0) gives an empty label if the list is empty, so a missing customer fails the
        // comparisons below instead of reading out of range. A loaded row starts out marked for
        // printing.
        const EtiquetaCliente e = CarregaEtiquetasClientes(c(), F::Todos, 1, 0, {}).value(0);
        QCOMPARE(e.Imprimir, QStringLiteral("S"));
        QCOMPARE(e.Codigo, 1);
    }

    // Line 2, column 2 of three columns: four blank labels, so the first customer is the second
    // label of the second row; 1 and 1 leave none. A "Não" row leaves no gap.
    void brancosEPosicoes_data() {
        QTest::addColumn<int>("modelo");
        QTest::addColumn<int>("linha");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("xSegunda");
        // The sums are in millimetres: the sheet's offset, the labels passed, then the text's
        // inset. Here x is 1 + 69.3667 + 1.0 = 71.3667 and y is 1 + 25 + 1.8 = 27.8. The next
        // customer stands one label further to the right.
        QTest::newRow("3 colunas 2x2")
            << 1 << 2 << 2 << 1 + 69.3667 + 1.0 << 1 + 25 + 1.8 << 1 + 2 * 69.3667 + 1.0;
        QTest::newRow("3 colunas 1x1") << 1 << 1 << 1 << 2.0 << 2.8 << 1 + 69.3667 + 1.0;
        QTest::newRow("2 colunas 1x1") << 0 << 1 << 1 << 4.4 << 6.6 << 1 + 101 + 3.4;
        // One blank puts the first customer in the last of the two columns, so the second wraps to
        // the next row and its x falls back to 4.4, left of the first.
        QTest::newRow("2 colunas 1x2") << 0 << 1 << 2 << 1 + 101 + 3.4 << 6.6 << 4.4;
    }
    void brancosEPosicoes() {
        QFETCH(int, modelo);
        QFETCH(int, linha);
        QFETCH(int, coluna);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, xSegunda);
        // The label marked "N" stands between the two others, so a gap left for it would push
        // CLIENTE 3 one place on and fail the check of xSegunda.
        const QList<report::TextItem> n =
            nomesImpressos(imprime({etiqueta(1), etiqueta(2, "N"), etiqueta(3)}, modelo, linha, coluna));
        QCOMPARE(n.size(), 2);
        QCOMPARE(n[0].text, QStringLiteral("CLIENTE 1"));
        QCOMPARE(n[1].text, QStringLiteral("CLIENTE 3"));
        // The tolerance of 0.05 mm covers the rounded column width of 69.3667 and is far smaller
        // than any step between labels.
        QVERIFY2(std::abs(n[0].rect.left() - x) < 0.05, qPrintable(QString::number(n[0].rect.left())));
        QVERIFY2(std::abs(n[0].rect.top() - y) < 0.05, qPrintable(QString::number(n[0].rect.top())));
        QVERIFY2(std::abs(n[1].rect.left() - xSegunda) < 0.05, qPrintable(QString::number(n[1].rect.left())));
        QCOMPARE(tabelasTemp(c()), 0);
    }

    void textoPdf() {
        QStringList pdf;
        const report::PageDump d = imprime({etiqueta(7)}, 0, 1, 1, &pdf);
        QCOMPARE(d.pageCount(), 1);
        QCOMPARE(pdf.size(), 1);
        // Two of the lines are put together from several fields: the district with the number, and
        // the city with the state and the postal code.
        for (const char* t : {"CLIENTE 7", "RUA 7", "CENTRO, 70", "LAGES - SC - 88500-000"})
            QVERIFY2(pdf[0].contains(QString::fromLatin1(t)), t);
        QCOMPARE(d.pages[0].size, report::PageSize::a4());
    }

    // Forty labels of three columns at 25 mm: 11 rows (33 labels) on the first sheet, the rest on the next.
    void duasFolhas() {
        QList<EtiquetaCliente> l;
        for (int i = 1; i <= 40; ++i)
            l << etiqueta(i);
        QCOMPARE(imprime(l, 1, 1, 1).pageCount(), 2);
    }

    void falhaNaoDeixaTabela() {
        // The failure is thrown from the callback, when the scratch table is already in use. It
        // must reach the caller as a Failure, and the table must be gone all the same.
        QVERIFY_THROWS_EXCEPTION(
            Failure, ImprimeEmissaoEtiquetaClientes(c(), {etiqueta(1)}, 0, 1, 1, 1, 1, [](report::Report&) {
                throw Failure(QStringLiteral("sem papel"));
            }));
        QCOMPARE(tabelasTemp(c()), 0);
    }
};

QTEST_MAIN(TstEmissaoEtiquetasClientes)
#include "tst_emissaoetiquetasclientes.moc"
