// What customers owe: the estimate of interest and fine that the database works out for each open
// installment, the report's filters and orderings, the summary, the sellers list, and the
// workbook of the open installments.

#include "platform/sheet/Reader.h"
#include "receivables/ConsultasContasReceber.h"
#include "receivables/PlanilhaContasReceber.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/receivables/ApoioContasReceber.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;

namespace {
// Runs the receivables queries with the clock held at kHojeContas, so days late and interest come
// out the same whenever the tests run. valorAtual() plants a single installment and checks its
// figure in both the listing and the workbook query; the other tests share the set laid down by
// insereContasReceber(), whose open March installments carry the labels L1 to L6. filtros() pairs
// its data rows with the branches of a switch by number, and planilha() takes a query result
// through the writer and reads the file back cell by cell.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

class TstConsultasContasReceber : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        // The fixed clock outlives the test object's database, so cleanup() has to release it. The
        // day is 5 March 2026, as planilha() shows by counting 1 March as 4 days late.
        Clock::setFixed(QDateTime(test::kHojeContas, QTime(10, 0)));
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // Simple interest from the due date past the grace days, the fine past its own, ROUND to one
    // decimal with "N" and to two otherwise; due today or later the value stays as it is.
    void valorAtual_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("dias");
        QTest::addColumn<int>("carencia");
        QTest::addColumn<int>("carenciaMulta");
        QTest::addColumn<QString>("juros");
        QTest::addColumn<QString>("multa");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado");
        // The monthly rate is spread over 30 days: 148.35 × 2% / 30 × 10 = 0.989, giving 149.339,
        // which becomes 149.34 here and 149.3 with "N" in the next row.
        QTest::newRow("148,35 com 10 dias a 2%")
            << S("148.35") << 10 << 0 << 30 << S("2") << S("0") << S("S") << S("149.34");
        QTest::newRow("o mesmo com N")
            << S("148.35") << 10 << 0 << 30 << S("2") << S("0") << S("N") << S("149.3");
        // Interest is 200 × 3% / 30 × 12 = 2.40 and the fine a flat 2% = 4.00, together 206.40.
        // The fine does not grow with the days.
        QTest::newRow("200,00 com 12 dias, juros e multa")
            << S("200.00") << 12 << 5 << 5 << S("3") << S("2") << S("S") << S("206.40");
        QTest::newRow("o mesmo com N")
            << S("200.00") << 12 << 5 << 5 << S("3") << S("2") << S("N") << S("206.4");
        // Once the grace is exceeded, interest covers the whole seven days and not just the two
        // beyond it: 100 × 3% / 30 × 7 = 0.70.
        QTest::newRow("carências 5 e 10, 7 dias: só juros")
            << S("100.00") << 7 << 5 << 10 << S("3") << S("2") << S("S") << S("100.70");
        // Interest for 11 days is 1.10 and the fine 2.00.
        QTest::newRow("carências 5 e 10, 11 dias: juros e multa")
            << S("100.00") << 11 << 5 << 10 << S("3") << S("2") << S("S") << S("103.10");
        QTest::newRow("carências 10 e 5, 7 dias: só multa")
            << S("100.00") << 7 << 10 << 5 << S("3") << S("2") << S("S") << S("102.00");
        // Five days against a grace of five is not yet past it, so neither charge applies; the
        // comparison is strict.
        QTest::newRow("no último dia da carência")
            << S("100.00") << 5 << 5 << 5 << S("3") << S("2") << S("S") << S("100.00");
        // With "N" a rounded figure would read 100.0, so the two decimals show that an installment
        // not yet late skips the rounding.
        QTest::newRow("vence hoje") << S("100.00") << 0 << 0 << 0 << S("3") << S("2") << S("N")
                                    << S("100.00");
        QTest::newRow("ainda a vencer")
            << S("100.00") << -5 << 0 << 0 << S("3") << S("2") << S("S") << S("100.00");
        // 1.00 × 0.5% over 30 days is 0.005, so 1.005 is an exact half and goes up to 1.01. The
        // fine's grace of 99 keeps it out of the sum.
        QTest::newRow("meio centavo para longe do zero")
            << S("1.00") << 30 << 0 << 99 << S("0.5") << S("0") << S("S") << S("1.01");
    }
    void valorAtual() {
        QFETCH(QString, valor);
        QFETCH(int, dias);
        QFETCH(int, carencia);
        QFETCH(int, carenciaMulta);
        QFETCH(QString, juros);
        QFETCH(QString, multa);
        QFETCH(QString, tipo);
        QFETCH(QString, esperado);
        test::limpaTabelasClientes(c());
        test::insereCliente(c(), 1, S("ANA"));
        // Negative days put the due date ahead: -5 gives five days after today.
        const QDate vencimento = test::kHojeContas.addDays(-dias);
        test::insereParcela(c(), 1, QVariant(valor), vencimento, {{S("nome_cliente"), S("ANA")}});
        parties::ParametrosJuros j;
        j.dias_carencia = carencia;
        j.dias_carencia_multa = carenciaMulta;
        // parse() gives a result that must hold a value before it is dereferenced, so the rates in
        // the data rows have to be valid numbers.
        j.juros_mensal = *Decimal::parse(juros);
        j.juros_multa = *Decimal::parse(multa);
        j.tipo_rec_parc = tipo;
        FiltroContasReceber f;
        // A period of one day, the due date itself, selects the planted installment whether it is
        // late or still to come.
        f.periodo = {vencimento, vencimento};
        const db::Result r = ConsultaContasReceber(c(), f, j, test::kHojeContas);
        QCOMPARE(r.rows(), 1);
        // The comparison is on text, so the number of decimals counts: 149.3 and 149.30 would
        // differ.
        QCOMPARE(r.text(0, S("valor_atual")), esperado);
        // The fallback -99 is not among the days tested, so a null column cannot pass for the 0 of
        // the row due today.
        QCOMPARE(r.integerOr(0, S("dias_atraso"), -99), qint64(dias));
        QCOMPARE(r.integerOr(0, S("dias_atraso_1"), -99), qint64(dias));
        // The workbook's column M comes from the same figure.
        const db::Result p =
            ConsultaPlanilhaContas(c(), f.periodo, OrdemContas::Vencimento, j, test::kHojeContas);
        QCOMPARE(p.rows(), 1);
        QCOMPARE(p.text(0, S("valor_atual")), esperado);
    }

    // Which open installments each choice of the screen selects, in the order of its ordering.
    void filtros_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("esperadas");
        const auto L = [](const char* s) { return S(s).split(u' '); };
        // k numbers the rows from 0 and filtros() switches on that number, so a row inserted or
        // moved here needs the same change in the switch.
        int k = 0;
        QTest::newRow("março por vencimento") << k++ << L("L1 L4 L3 L2 L6 L5");
        QTest::newRow("um cliente") << k++ << L("L1 L2");
        // L9 lies outside March and appears because the lower limit is dropped. L3, due on 5
        // March, shows that an installment due today is included.
        QTest::newRow("vencidas até hoje, sem limite inferior") << k++ << L("L9 L1 L4 L3");
        QTest::newRow("fora do SPC: só spc exatamente N") << k++ << L("L1 L2 L6");
        QTest::newRow("receitas fixas todas do departamento") << k++ << L("L4 L5");
        QTest::newRow("receitas fixas ativas") << k++ << L("L4");
        QTest::newRow("receitas fixas desativas") << k++ << L("L5");
        // Without a department L6 joins L4 and L5, the two that belong to department 10.
        QTest::newRow("receitas fixas sem departamento") << k++ << L("L4 L6 L5");
        QTest::newRow("estado") << k++ << L("L1 L3 L2 L6");
        QTest::newRow("estado e cidade") << k++ << L("L1 L2 L6");
        // The same list as the first row: a city given without its state is ignored.
        QTest::newRow("cidade sem estado não filtra") << k++ << L("L1 L4 L3 L2 L6 L5");
        QTest::newRow("por cliente") << k++ << L("L1 L2 L3 L4 L5 L6");
        QTest::newRow("por bairro") << k++ << L("L4 L5 L1 L2 L6 L3");
        QTest::newRow("por vendedor: vencimento e nome") << k++ << L("L1 L4 L3 L2 L6 L5");
    }
    void filtros() {
        QFETCH(int, caso);
        QFETCH(QStringList, esperadas);
        // The returned object is kept because nomes() turns result rows back into the labels L1,
        // L2 and so on.
        const test::ParcelasContas p = test::insereContasReceber(c());
        FiltroContasReceber f;
        f.periodo = test::marcoContas();
        switch (caso) {
        case 1:
            f.cliente = 1;
            break;
        case 2:
            f.vencidas = true;
            break;
        case 3:
            f.semSpc = true;
            break;
        case 4:
        case 5:
        case 6:
            f.receitasFixas = true;
            f.departamento = 10;
            // Cases 4, 5 and 6 become the enumerators 0, 1 and 2, meaning both kinds, active and
            // inactive, so this depends on their order in SelecaoReceitas.
            f.selecao = SelecaoReceitas(caso - 4);
            break;
        case 7:
            f.receitasFixas = true;
            break;
        case 8:
            f.estado = S("SP");
            break;
        case 9:
            f.estado = S("SP");
            f.cidade = S("CAMPINAS");
            break;
        case 10:
            f.cidade = S("CAMPINAS");
            break;
        case 11:
            f.ordem = OrdemContas::Cliente;
            break;
        case 12:
            f.ordem = OrdemContas::Bairro;
            break;
        case 13:
            f.ordem = OrdemContas::Vendedor;
            break;
        // Case 0 lands here and leaves the filter with nothing but the March period.
        default:
            break;
        }
        // Default interest parameters are enough, since the labels and their order are compared
        // and not the amounts.
        const db::Result r = ConsultaContasReceber(c(), f, {}, test::kHojeContas);
        QCOMPARE(p.nomes(r), esperadas);
    }

    // The summary adds each customer's installments issued in the period, open ones only, and
    // follows only the state and city.
    void resumo() {
        test::insereContasReceber(c());
        const parties::Periodo fevereiro{QDate(2026, 2, 1), QDate(2026, 2, 28)};
        FiltroContasReceber f;
        // Customer 2 and the SPC choice are set to prove that the summary ignores them: ANA,
        // customer 1, is still listed below.
        f.cliente = 2;
        f.semSpc = true;
        db::Result r = ConsultaResumoContas(c(), fevereiro, f);
        QCOMPARE(test::coluna(r, S("nome_cliente")), (QStringList{S("ANA LIMA"), S("BRUNO COSTA")}));
        QCOMPARE(test::coluna(r, S("valor")), (QStringList{S("150.00"), S("200.00")}));
        f.ordem = OrdemContas::Cliente;
        // The wider issue period brings in CARLA and DAVI, who have nothing issued in February.
        r = ConsultaResumoContas(c(), {QDate(2026, 1, 1), QDate(2026, 3, 31)}, f);
        QCOMPARE(test::coluna(r, S("nome_cliente")),
                 (QStringList{S("ANA LIMA"), S("BRUNO COSTA"), S("CARLA DIAS"), S("DAVI")}));
        f.estado = S("SP");
        f.cidade = S("SAO PAULO");
        r = ConsultaResumoContas(c(), {QDate(2026, 1, 1), QDate(2026, 3, 31)}, f);
        // State and city together leave a single customer, whose installments add up to 240.00.
        QCOMPARE(test::coluna(r, S("valor")), QStringList{S("240.00")});
    }

    // Sellers of customers who owe an installment that came from a sale, by name.
    void vendedores() {
        test::insereContasReceber(c());
        const db::Result r = ConsultaVendedoresContas(c());
        QCOMPARE(test::coluna(r, S("nome")), (QStringList{S("CARLOS"), S("DORA")}));
        // The codes are compared in the same order as the names, which ties CARLOS to 1 and DORA
        // to 2.
        QCOMPARE(test::coluna(r, S("vincula_vendedor")), (QStringList{S("1"), S("2")}));
    }

    // The workbook read back: heading, titles, widths, formats, one row per open installment of
    // the period in the chosen order, whatever the other choices; a second export replaces it.
    void planilha() {
        test::insereContasReceber(c());
        parties::ParametrosJuros j;
        j.juros_mensal = Decimal::fromInt(3);
        const db::Result r =
            ConsultaPlanilhaContas(c(), test::marcoContas(), OrdemContas::Cliente, j, test::kHojeContas);
        // By customer these are L1 to L6 in turn; by due date, 3 March would come second.
        QCOMPARE(test::coluna(r, S("vencimento")),
                 (S("2026-03-01 2026-03-10 2026-03-05 2026-03-03 2026-03-20 2026-03-15").split(u' ')));
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(S("RELATORIO_CONTAS_A_RECEBER.xlsx"));
        {
            // The inner block closes this file before the export writes to the same path. Its
            // content is no workbook, so the reading below succeeds only if the export replaced
            // it.
            QFile velho(arquivo);
            QVERIFY(velho.open(QIODevice::WriteOnly));
            velho.write("not a workbook");
        }
        QList<int> progresso;
        GravaPlanilhaContas(r, {S("Mercearia São João"), S("(19)3000-0000"), S("CAMPINAS"), S("SP")}, arquivo,
                            [&](int feitas) { progresso << feitas; });
        // The callback gets the running count of rows written, once per row, from 1 to 6.
        QCOMPARE(progresso, (QList<int>{1, 2, 3, 4, 5, 6}));
        QCOMPARE(sheet::sheetNames(arquivo), QStringList{S("Relatório de Contas a Receber")});
        const sheet::ReadSheet s = sheet::readSheet(arquivo);
        QCOMPARE(s.text(S("C1")), S("Relatório de Contas a Receber"));
        QCOMPARE(s.text(S("C2")), S("Mercearia São João"));
        QCOMPARE(s.text(S("C3")), S("Telefone: (19)3000-0000"));
        QCOMPARE(s.text(S("C4")), S("Cidade/Estado: CAMPINAS/SP"));
        const QStringList titulos{S("Nº Venda"),
                                  S("CÓDIGO"),
                                  S("CLIENTE"),
                                  S("TELEFONE"),
                                  S("CPF DO CLIENTE"),
                                  S("ENDEREÇO DO CLIENTE"),
                                  S("NÚMERO"),
                                  S("CEP"),
                                  S("FORMA DE PAGAMENTO"),
                                  S("PARCELA"),
                                  S("VENCIMENTO"),
                                  S("VALOR"),
                                  S("VALOR COM JUROS")};
        // One width per title, in the same order: index k is column k + 1, with the titles in row
        // 6.
        const double larguras[] = {22, 13, 45, 20, 14, 45, 5, 10, 10, 10, 10, 10, 10};
        for (int k = 0; k < titulos.size(); ++k) {
            QCOMPARE(s.text(6, k + 1), titulos[k]);
            // find() can return null for a missing cell, so the check below tests the pointer
            // before reading the style.
            const sheet::ReadCell* t = s.find(6, k + 1);
            QVERIFY(t && t->style.bold && t->style.align == sheet::HAlign::Center &&
                    t->style.border != sheet::Border::None);
            // The file keeps a little padding beside the width asked for.
            QVERIFY2(qAbs(s.widths.value(k + 1) - larguras[k]) < 1, qPrintable(QString::number(k + 1)));
        }
        QVERIFY(s.find(1, 3)->style.bold);
        QCOMPARE(s.find(1, 3)->style.align, sheet::HAlign::Center);
        // ANA's first installment: sale 500 with its description, due 01/03, 4 days late at 3%.
        const QStringList ana{S("500"),   S("1"),  S("ANA LIMA"),  S("(19)3333-0001"), S("111.222.333-01"),
                              S("RUA 1"), S("11"), S("13000-001"), S("3X CARTAO"),     S("A")};
        for (int k = 0; k < ana.size(); ++k)
            QCOMPARE(s.text(7, k + 1), ana[k]);
        // "@" is the spreadsheet's text format, which keeps the installment mark from being read
        // as a number.
        QCOMPARE(s.find(7, 10)->style.numberFormat, S("@"));
        QCOMPARE(s.find(7, 11)->style.numberFormat, S("dd/mm/yyyy"));
        // The due date is stored as a serial number with a date format, not as text, so it is
        // converted back before comparing.
        QCOMPARE(sheet::dateFromSerial(*s.find(7, 11)->number), QDate(2026, 3, 1));
        const QString dinheiro = S("\"R$ \"#,##0.00_);(\"R$ \"#,##0.00)");
        QCOMPARE(s.find(7, 12)->style.numberFormat, dinheiro);
        QCOMPARE(s.find(7, 13)->style.numberFormat, dinheiro);
        QCOMPARE(s.find(7, 12)->number->toString(), S("100"));
        // 100 × 3% / 30 × 4 = 0.40 of interest, with no fine.
        QCOMPARE(s.find(7, 13)->number->toString(), S("100.4"));
        // A sale without a description is paid "À VISTA"; no sale leaves the column empty.
        QCOMPARE(s.text(9, 9), S("À VISTA"));
        QCOMPARE(s.text(10, 9), QString());
        QCOMPARE(s.text(12, 3), S("DAVI"));
        // Six installments fill rows 7 to 12, so row 13 must be empty.
        QCOMPARE(s.text(13, 3), QString());
    }
};

QTEST_MAIN(TstConsultasContasReceber)
#include "tst_consultascontasreceber.moc"
