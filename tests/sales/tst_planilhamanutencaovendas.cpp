/*
 * Exports the sales of a date range to an .xlsx file in a temporary folder, reads the file back
 * and compares its cells, formats and column widths with fixed values. The rows come from sales
 * inserted once into the test database, before the first test. The tests share that database, the
 * folder and one output path, so their order matters: the first writes the workbook, the second
 * overwrites it, and the last adds a stray file to the same folder.
 */
#include "platform/sheet/Reader.h"
#include "sales/PlanilhaManutencaoVendas.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {
// Literals are decoded as UTF-8 so that accented text such as "LANÇAMENTO" compares correctly with
// what the workbook holds.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The period's sales as a workbook: the layout, the formats and one row per sale in order.
class TstPlanilhaManutencaoVendas : public QObject {
    Q_OBJECT

    test::TestDatabase tdb;
    QTemporaryDir pasta;
    // Numbers of the two sales inside the period, in insertion order: index 0 is expected in sheet
    // row 7 and index 1 in row 8.
    QList<qint64> vendas;

    QString arquivo() const { return QDir(pasta.path()).filePath(S("RELATORIO_DE_MANUTENCAO_VENDAS.xlsx")); }
    // Inserts a sale and returns its generated "numero". Fields in outras win over the defaults
    // here, which is how the second sale becomes MARIA instead of JOAO.
    qint64 venda(const QDate& emissao, const QVariantMap& outras) {
        return test::InsereLinha(tdb.conn(), S("vendas1"),
                                 test::Junta({{S("emissao"), emissao},
                                              {S("np"), S("P")},
                                              {S("lancado"), S("N")},
                                              {S("tipo"), S("V")},
                                              {S("nome_cliente"), S("JOAO")},
                                              {S("sub_total"), S("1234.50")},
                                              {S("desconto"), S("0.50")},
                                              {S("total"), S("1234.00")}},
                                             outras),
                                 S("numero"));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(pasta.isValid());
        // This sale and the one of 6 March fall one day outside the period of 1 to 5 March, on
        // either side. Their numbers are not kept because they must not reach the sheet, while the
        // two kept sales sit exactly on the first and last day, so both limits have to be
        // inclusive.
        venda(QDate(2026, 2, 28), {});
        vendas << venda(QDate(2026, 3, 1),
                        {{S("numero_protocolo"), S("1234567890123")}, {S("obs1"), S("LEVAR")}});
        vendas << venda(QDate(2026, 3, 5),
                        {{S("nome_cliente"), S("MARIA")}, {S("codigo_rastreio"), S("BR123")}});
        venda(QDate(2026, 3, 6), {});
    }

    void layout() {
        sales::GravaPlanilhaManutencaoVendas(tdb.conn(), QDate(2026, 3, 1), QDate(2026, 3, 5), arquivo());
        QCOMPARE(sheet::sheetNames(arquivo()), QStringList{S("Relatório Manutenção de Vendas")});
        const sheet::ReadSheet s = sheet::readSheet(arquivo());
        QCOMPARE(s.text(1, 3), S("RELATÓRIO MANUTENÇÃO DE VENDAS"));
        QVERIFY(s.find(1, 3)->style.bold);
        QCOMPARE(s.find(1, 3)->style.border, sheet::Border::Thin);
        QVERIFY(!s.find(1, 3)->style.fill.isValid());
        const QStringList titulos{
            S("LANÇAMENTO"), S("NP"),     S("DOCUMENTO"),     S("N° PROTOCOLO"), S("EMISSAO"),  S("HORA"),
            S("VENDA A"),    S("CODIGO"), S("CLIENTE"),       S("CODIGO"),       S("VENDEDOR"), S("SUBTOTAL"),
            S("DESCONTO"),   S("TOTAL"),  S("LANÇADO"),       S("USUARIO"),      S("OBS1"),     S("OBS2"),
            S("OBS3"),       S("OBS4"),   S("ESPECIFICAÇÕES")};
        const QList<double> larguras{22, 5,  12, 20, 10, 8,  8,  8,  24, 8, 16,
                                     16, 18, 16, 16, 16, 25, 25, 25, 25, 20};
        for (int k = 0; k < titulos.size(); ++k) {
            // Titles count from 0 and sheet columns from 1, so titulos[0] is read from column 1 of
            // row 6. The pointer is checked before use because a missing cell comes back as null.
            const sheet::ReadCell* c = s.find(6, k + 1);
            QVERIFY(c);
            QCOMPARE(c->text, titulos[k]);
            QVERIFY(c->style.bold);
            QCOMPARE(c->style.align, sheet::HAlign::Center);
            QCOMPARE(c->style.border, sheet::Border::Thin);
            QCOMPARE(c->style.fill, QColor(0xFF, 0xFF, 0x00));
            // The file keeps the width with the padding the format adds to the characters.
            QVERIFY2(qAbs(s.widths.value(k + 1) - larguras[k]) < 1, qPrintable(titulos[k]));
        }
        // One row per sale of the period, in number order; nothing after them.
        QCOMPARE(s.find(7, 1)->number, Decimal::fromInt(vendas[0]));
        QCOMPARE(s.find(8, 1)->number, Decimal::fromInt(vendas[1]));
        // An empty row 9 shows that the sales of 28 February and 6 March were left out.
        QVERIFY(!s.find(9, 1));
        // The long protocol whole, an empty one 0.
        QCOMPARE(s.find(7, 4)->number->toString(), S("1234567890123"));
        // With the plain "0" format a spreadsheet shows all 13 digits; a general format would
        // switch to scientific notation.
        QCOMPARE(s.find(7, 4)->style.numberFormat, S("0"));
        QCOMPARE(s.find(8, 4)->number, Decimal());
        // The date is stored as a serial number and only looks like a date through its format, so
        // it is converted back before comparing.
        QCOMPARE(sheet::dateFromSerial(*s.find(7, 5)->number), QDate(2026, 3, 1));
        QCOMPARE(s.find(7, 5)->style.numberFormat, S("dd/mm/yyyy"));
        QCOMPARE(*s.find(7, 12)->number, *Decimal::parse(S("1234.50")));
        QCOMPARE(s.find(7, 12)->style.numberFormat, S("\"R$ \"#,##0.00_);(\"R$ \"#,##0.00)"));
        // The total was inserted as 1234.00 and must equal the whole number 1234, so the
        // comparison is by value and not by text.
        QCOMPARE(*s.find(7, 14)->number, Decimal::fromInt(1234));
        QCOMPARE(s.text(7, 9), S("JOAO"));
        QCOMPARE(s.text(8, 9), S("MARIA"));
        QCOMPARE(s.text(7, 17), S("LEVAR"));
        QCOMPARE(s.text(8, 21), S("BR123"));
    }

    // An empty period: the title and the header only; the second export replaces the first and
    // leaves no temporary file.
    void vazioESubstitui() {
        // Qt Test runs the slots in declaration order, so layout() has already written this path
        // and the export here has a file to replace. Run alone, this test would still pass but
        // would replace nothing.
        sales::GravaPlanilhaManutencaoVendas(tdb.conn(), QDate(2025, 1, 1), QDate(2025, 1, 2), arquivo());
        const sheet::ReadSheet s = sheet::readSheet(arquivo());
        QCOMPARE(s.text(6, 1), S("LANÇAMENTO"));
        QVERIFY(!s.find(7, 1));
        // Expects exactly one file in the folder, so it has to run before falha(), which creates
        // another one there.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files),
                 QStringList{S("RELATORIO_DE_MANUTENCAO_VENDAS.xlsx")});
    }

    // A folder that cannot take the file: the failure is told and nothing is left behind.
    void falha() {
        // An ordinary file stands where the export expects a folder. No file can be created
        // beneath it, which makes the write fail on any platform without touching permissions.
        const QString bloqueio = QDir(pasta.path()).filePath(S("arquivo"));
        QFile f(bloqueio);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY_THROWS_EXCEPTION(
            Failure, sales::GravaPlanilhaManutencaoVendas(tdb.conn(), QDate(2026, 3, 1), QDate(2026, 3, 5),
                                                          QDir(bloqueio).filePath(S("x.xlsx"))));
    }
};

QTEST_MAIN(TstPlanilhaManutencaoVendas)
#include "tst_planilhamanutencaovendas.moc"
