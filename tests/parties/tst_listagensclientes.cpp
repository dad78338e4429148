// The customer report's three dot-matrix listings: golden files, one of them over two pages.

#include "parties/ConsultasRelatorioClientes.h"
#include "parties/ListagemMatricial.h"
#include "parties/ListagensClientes.h"
#include "platform/core/Clock.h"
#include "tests/parties/ClientesRelatorio.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::parties;
using namespace tulvar::test;

namespace {
// Passed with its accent; the golden files hold the text as it comes out on paper.
const QString kTitulo = QStringLiteral("Relatório De Clientes");
const QString kEmpresa = QStringLiteral("Mercearia São João");
} // namespace

// The two birthday tests share one database, while the plain listing fills its own, so its 30
// customers do not disturb the others.
class TstListagensClientes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<PaperFile> paper;
    print::TextPrinter printer;

private Q_SLOTS:
    void initTestCase() { db = bancoRelatorioClientes(); }
    void cleanupTestCase() { db.reset(); }
    void init() {
        paper = std::make_unique<PaperFile>(QStringLiteral("Matricial"));
        printer.setPrinterName(QStringLiteral("Matricial"));
        ConfigurarImpressoraListagem(printer);
        // The date comes from the constant that belongs to the report data, which keeps the banner
        // equal to the golden files on whatever day the tests run.
        Clock::setFixed(QDateTime(kHojeRelatorio, QTime(14, 7, 9)));
    }
    void cleanup() { Clock::release(); }

    // 30 customers of two lines each: 26 on the first page, the rest under a second banner.
    void listagemSimplesDuasPaginas() {
        TestDatabase dbl;
        // Emptied first, so that the 30 customers inserted next are the only ones and the page
        // arithmetic holds.
        limpaTabelasClientes(dbl.conn());
        for (int i = 1; i <= 30; ++i)
            insereCliente(dbl.conn(), i, QStringLiteral("CLIENTE NÚMERO %1").arg(i),
                          i == 3 ? Colunas{{QStringLiteral("fantasia"), QStringLiteral("BAR DO ZÉ")}}
                                 : Colunas{});
        ImprimirRelatorio(printer, kEmpresa, kTitulo, ConsultaClientes(dbl.conn(), OrdemRelatorio::Codigo));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("clientes_simples.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(p.size(), 3);
        QCOMPARE(p[0][5], QStringLiteral("Codigo     Cliente"));
        QCOMPARE(p[0][6], QStringLiteral("---------- ---------------------------------------------"));
        QCOMPARE(p[0][7].trimmed(), QStringLiteral("1          CLIENTE NUMERO 1"));
        // Customer 3 starts at 7 + 2 * 2 = 11. It is the one with a trade name, which is printed
        // in brackets after the name.
        QCOMPARE(p[0][11].trimmed(), QStringLiteral("3          CLIENTE NUMERO 3 (BAR DO ZE)"));
        // The space after the number makes sure the code is 26 itself and not a longer number that
        // begins with it.
        QVERIFY(p[0][57].startsWith(QStringLiteral("26 ")));
        QVERIFY(p[1][2].contains(QStringLiteral("Pagina: 2")));
        QVERIFY(p[1][7].startsWith(QStringLiteral("27 ")));
    }

    void aniversariantes() {
        // The month goes in twice, as the text of the banner and as the number 5 of the query;
        // nothing ties the two, so they must be changed together.
        ImprimirRelatorioAniversariantes(printer, kEmpresa, kTitulo, QStringLiteral("Maio"),
                                         ConsultaAniversariantes(db->conn(), 5, OrdemRelatorio::Codigo));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("clientes_aniversariantes.prn"));
        const QList<QStringList> p = paginasListagem(b);
        QCOMPARE(p[0][2], LinhaMoldura(QStringLiteral("Mes: Maio")));
        // The dashes are one line lower than in the children's listing below, whose rows already
        // start at index 8.
        QCOMPARE(p[0][8], QString(137, u'-'));
        QCOMPARE(
            p[0][9].trimmed(),
            QStringLiteral("1          ANA SOUZA                                     10/05/1980 10/01/2026"));
        // The second line of the same customer: salesperson code, address and phone.
        QCOMPARE(
            p[0][10].trimmed(),
            QStringLiteral("1               RUA DAS FLORES                                (48) 3222-0001"));
        // Without a salesperson code, address or phone the second line stays blank.
        QVERIFY(p[0][12].startsWith(QStringLiteral("3          CARLA DIAS")));
        // Customer 3 starts at 12, three lines after customer 1 at 9, so its second line is 13.
        QVERIFY(p[0][13].trimmed().isEmpty());
    }

    void filhosAniversariantes() {
        ImprimirRelatorioFilhosAniversariantes(
            printer, kEmpresa, kTitulo, QStringLiteral("Maio"),
            FilhosAniversariantes(db->conn(), QStringLiteral("1"), 5, OrdemRelatorio::Codigo));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("clientes_filhos.prn"));
        const QList<QStringList> p = paginasListagem(b);
        // Customer 2 comes before customer 1 even though the order asked for is by code: the rows
        // here do not follow the customer code.
        QCOMPARE(p[0][8].trimmed(), QStringLiteral("2          BRUNO LIMA                                    "
                                                   "DUDA                                          "
                                                   "02/05/2015"));
        // Two lines per child: the second child starts at 8 + 2 = 10.
        QVERIFY(p[0][10].startsWith(QStringLiteral("1          ANA SOUZA")));
        QVERIFY(p[0][10].contains(QStringLiteral("CAIO")));
    }
};

QTEST_GUILESS_MAIN(TstListagensClientes)
#include "tst_listagensclientes.moc"
