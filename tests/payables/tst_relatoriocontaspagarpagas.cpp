// The payables report worked as a clerk does: per supplier the open installments due in the
// period and the standing payments of the period with what each settled, by the four choices,
// read back from its PDF; the hand-marked list of a station that marks installments paid by hand;
// and the export of the period's installments read back from the workbook (cells, fills, formats,
// widths, the heading).

#include "parties/CampoCodigoNome.h"
#include "payables/PlanilhaContasPagar.h"
#include "payables/TelasPagar.h"
#include "payables/uFrmRelatorioContasPagarPagas.h"
#include "platform/core/Clock.h"
#include "platform/sheet/Reader.h"
#include "platform/sheet/Show.h"
#include "shell/RegistroTelas.h"
#include "tests/support/CliqueCaixa.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelaRelatorioTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Each test opens its own window on rows written once by initTestCase, and the expected totals are
// sums over those rows, so a new installment or payment there must be weighed against every total
// below. Two measures of "paid" run through the data: payment records, which the normal report
// adds up, and the paid mark on the installment itself, which the manual list and the export go
// by.
class TstRelatorioContasPagarPagas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QTemporaryDir dir;
    QStringList sobrepostas;
    QList<report::Report> rodados;
    // Numbers the database gave the rows, kept because the printed lines and the worksheet start
    // with them. a1, a2 and d1 are open installments, b1 and b2 BETA's, e1 the one marked by hand,
    // p1 and p2 the payments.
    qint64 a1 = 0, a2 = 0, b1 = 0, b2 = 0, d1 = 0, e1 = 0, p1 = 0, p2 = 0;

    // The flag opens the form as a station that marks installments paid by hand, which leads to
    // another report. The company name is set from outside and must be there before a run, since
    // the headings print it.
    std::unique_ptr<TFrmRelatorioContasPagarPagas> abre(bool manual = false) {
        auto w = test::AbreRelatorio<TFrmRelatorioContasPagarPagas>(c(), rodados, manual);
        w->NomeEmpresa = S("Mercearia São João");
        return w;
    }
    // The supplier typed (empty: all), the period, the four choices clicked.
    static void escolhe(TFrmRelatorioContasPagarPagas& w, const QString& fornecedor, const QString& de,
                        const QString& ate, int escolha, int nota, int ordem, int ordemContas) {
        // Needs a window just opened, while the supplier code still has the focus. Inside the
        // lambda a failed QCOMPARE returns from the lambda alone, so the failure is recorded and
        // the typing goes on.
        [&] { QCOMPARE(QApplication::focusWidget(), w.campoCodigo->codigo); }();
        test::SubstituiNoFoco(fornecedor, false);
        test::TeclaNoFoco(Qt::Key_Tab);
        // The focus is set outright, so the dates do not depend on where Tab leads from the
        // supplier. From the start date, though, Tab must reach the end date, as the next text
        // goes to whatever has the focus.
        w.de->setFocus();
        test::SubstituiNoFoco(de, false);
        test::TeclaNoFoco(Qt::Key_Tab);
        test::SubstituiNoFoco(ate, false);
        // Ids as the tests use them: report 0 both, 1 paid, 2 open; invoice 0 either, 1 with, 2
        // without; suppliers 0 by code, 1 by name; installments 2 by due date.
        test::ClicaOpcao(w.EscolheRelatorio->button(escolha));
        test::ClicaOpcao(w.PossuiNota->button(nota));
        test::ClicaOpcao(w.ordenar->button(ordem));
        test::ClicaOpcao(w.ordenar_contas->button(ordemContas));
    }
    // Gives the text of the printed PDF, or "<nada>" when the form ran no report.
    QString executa(TFrmRelatorioContasPagarPagas& w) {
        return test::ConfirmaRelatorio(w, rodados, dir, sobrepostas);
    }
    static QString L(qint64 n) { return QString::number(n); }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        // The page header prints this moment as 02/04/2026 Às: 09:30. It lies after the March
        // period, so the report's dates come from what is typed and not from today.
        Clock::setFixed(QDateTime(QDate(2026, 4, 2), QTime(9, 30)));
        const struct {
            int codigo;
            const char* nome;
        } fornecedores[] = {{10, "MERCADO ACME"}, {20, "BETA"}, {30, "CASA"}, {40, "DELTA"}, {50, "EXTRA"}};
        // EXTRA gets no installment at all, which makes it the supplier for the empty section in
        // "fornecedor escolhido".
        for (const auto& f : fornecedores)
            test::InsereFornecedor(c(), f.codigo, S(f.nome));
        // Default columns of an installment, with outras laid over them by Junta. That is how a2
        // loses its issue date: its invalid QVariant replaces the 01/03/2026 given here.
        auto de = [](int codigo, const char* nome, int documento, const char* nota, const char* historico,
                     const QVariantMap& outras = {}) {
            return test::Junta({{S("codigo_fornecedor"), codigo},
                                {S("nome_fornecedor"), S(nome)},
                                {S("documento"), documento},
                                {S("possui_nota"), S(nota)},
                                {S("historico"), S(historico)},
                                {S("emissao"), QDate(2026, 3, 1)}},
                               outras);
        };
        // Open: two of MERCADO ACME (with and without an invoice, the later due first) and one
        // due after the period; one of DELTA without an invoice.
        a1 = test::InserePagar(c(), S("100.00"), QDate(2026, 3, 20),
                               de(10, "MERCADO ACME", 111, "S", "ACME COM NOTA"));
        a2 = test::InserePagar(
            c(), S("50.00"), QDate(2026, 3, 5),
            de(10, "MERCADO ACME", 112, "N", "ACME SEM NOTA", {{S("emissao"), QVariant()}}));
        // Due on 10/04, so it must stay out of each March run; counted by mistake, it would raise
        // the open total from 190,00 to 260,00.
        test::InserePagar(c(), S("70.00"), QDate(2026, 4, 10),
                          de(10, "MERCADO ACME", 113, "S", "ACME DE ABRIL"));
        d1 = test::InserePagar(c(), S("40.00"), QDate(2026, 3, 18),
                               de(40, "DELTA", 441, "N", "DELTA SEM NOTA"));
        // BETA: one settled in full by the payment of 12/03; one due in April, settled in part by it
        // and again on 25/03.
        b1 = test::InserePago(c(), S("200.00"), QDate(2026, 3, 12),
                              de(20, "BETA", 221, "S", "BETA PAGA", {{S("vencimento"), QDate(2026, 3, 15)}}));
        // Due on 30/04, outside the March period, so BETA shows no open line for it. It still
        // appears in March under the payments that settled 100,00 and 50,00 of it.
        b2 =
            test::InserePagar(c(), S("150.00"), QDate(2026, 4, 30), de(20, "BETA", 222, "N", "BETA PARCIAL"));
        // Every means of payment is given as zero because the payment line prints each one as
        // 0,00; Junta then adds the cash amount.
        const QVariantMap meios{{S("desconto"), test::dec("0")},   {S("juros"), test::dec("0")},
                                {S("cheque_bom"), test::dec("0")}, {S("cheque_pre"), test::dec("0")},
                                {S("cartao"), test::dec("0")},     {S("ticket"), test::dec("0")},
                                {S("outros"), test::dec("0")},     {S("troco"), test::dec("0")},
                                {S("nome_usuario"), S("ADMIN")}};
        // One payment over two installments: 200,00 for b1 and 100,00 for b2. The parts recorded
        // below must add up to these 300,00.
        p1 = test::InserePagamento(c(), QDate(2026, 3, 12), 20, S("BETA"), S("300.00"),
                                   test::Junta(meios, {{S("dinheiro"), test::dec("300.00")}}));
        test::InserePagamentoParcela(c(), p1, b1, S("200.00"), {{S("documento"), 221}, {S("abc"), S("A")}});
        test::InserePagamentoParcela(
            c(), p1, b2, S("100.00"),
            {{S("documento"), 222}, {S("abc"), S("B")}, {S("tipo_rec_parc"), S("P")}});
        p2 = test::InserePagamento(c(), QDate(2026, 3, 25), 20, S("BETA"), S("50.00"),
                                   test::Junta(meios, {{S("dinheiro"), test::dec("50.00")}}));
        test::InserePagamentoParcela(
            c(), p2, b2, S("50.00"),
            {{S("documento"), 222}, {S("abc"), S("B")}, {S("tipo_rec_parc"), S("P")}});
        // CASA's only payment was reversed.
        const qint64 c1 =
            test::InserePago(c(), S("30.00"), QDate(2026, 3, 15),
                             de(30, "CASA", 331, "S", "CASA", {{S("vencimento"), QDate(2026, 5, 10)}}));
        // Paid on 15/03, inside the period, so only estornado = S keeps CASA out of the paid
        // totals. The installment falls due on 10/05, which keeps it out of the lists that go by
        // due date.
        const qint64 p3 = test::InserePagamento(c(), QDate(2026, 3, 15), 30, S("CASA"), S("30.00"),
                                                {{S("estornado"), S("S")}});
        test::InserePagamentoParcela(c(), p3, c1, S("30.00"));
        // Marked paid by hand in the grid: no payment record.
        e1 = test::InserePago(c(), S("25.00"), QDate(2026, 3, 8),
                              de(10, "MERCADO ACME", 114, "N", "ACME PAGA A MAO",
                                 {{S("vencimento"), QDate(2026, 3, 7)},
                                  {S("abc"), S("A")},
                                  {S("codigo_despesa"), 3},
                                  {S("nome_despesa"), S("LUZ")}}));
    }
    void cleanupTestCase() {
        Clock::release();
        tdb.reset();
    }

    void itemDoMenu() {
        // Holds only while nothing in this program has registered the payables screens yet, so no
        // test placed before this one may call RegistraTelasPagar.
        QVERIFY(!ItemRegistrado(S("RelatrioDeContasAPagar1")));
        RegistraTelasPagar();
        QVERIFY(ItemRegistrado(S("RelatrioDeContasAPagar1")));
    }

    // The suppliers listed and the totals of each choice; a reversed payment counts nowhere.
    void escolhas_data() {
        // The texts in partes must follow one another in the PDF. In "todas com nota" PAGO is
        // 200,00 and not p1's 300,00, because only the part that settled b1, which has an invoice,
        // counts. p2 settled nothing but b2, which has none, so its line of 25/03/2026 disappears.
        QTest::addColumn<QString>("fornecedor");
        QTest::addColumn<int>("escolha");
        QTest::addColumn<int>("nota");
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QStringList>("partes");
        QTest::addColumn<QStringList>("fora");
        const QString acme = S("10 - MERCADO ACME"), beta = S("20 - BETA"), delta = S("40 - DELTA");
        const QString pagar = S("-------------PAGAR-------------"),
                      pagas = S("-------------PAGAS-------------");
        // Open: 100 + 50 + 40 = 190,00 by due date. Paid: 300 + 50 = 350,00 by payment date. The
        // suppliers follow their codes 10, 20 and 40.
        QTest::newRow("todas") << S("") << 0 << 0 << 0
                               << QStringList{acme,
                                              pagar,
                                              S("ACME COM NOTA"),
                                              S("ACME SEM NOTA"),
                                              beta,
                                              pagas,
                                              delta,
                                              pagar,
                                              S("DELTA SEM NOTA"),
                                              S("Total:............ A PAGAR : 190,00 PAGO : 350,00")}
                               << QStringList{S("CASA"), S("EXTRA"), S("ACME DE ABRIL")};
        QTest::newRow("por nome") << S("") << 0 << 0 << 1 << QStringList{beta, delta, acme}
                                  << QStringList{S("CASA")};
        // MERCADO ACME is missing although e1 is marked paid: a supplier enters this choice
        // through payment records.
        QTest::newRow("pagas") << S("") << 1 << 0 << 0
                               << QStringList{beta, pagas,
                                              S("Total:............ A PAGAR : 0,00 PAGO : 350,00")}
                               << QStringList{acme, delta, pagar, S("CASA")};
        QTest::newRow("a pagar") << S("") << 2 << 0 << 0
                                 << QStringList{acme, pagar, delta, pagar,
                                                S("Total:............ A PAGAR : 190,00 PAGO : 0,00")}
                                 << QStringList{beta, pagas};
        // a2 and d1 remain, 50,00 + 40,00 = 90,00.
        QTest::newRow("a pagar sem nota") << S("") << 2 << 2 << 0
                                          << QStringList{acme, S("ACME SEM NOTA"), delta, S("DELTA SEM NOTA"),
                                                         S("Total:............ A PAGAR : 90,00 PAGO : 0,00")}
                                          << QStringList{beta, S("ACME COM NOTA")};
        // DELTA is listed by its open installment without an invoice, whose line is left out.
        QTest::newRow("todas com nota")
            << S("") << 0 << 1 << 0
            << QStringList{acme,  S("ACME COM NOTA"),
                           beta,  pagas,
                           delta, S("Total:............ A PAGAR : 100,00 PAGO : 200,00")}
            << QStringList{S("ACME SEM NOTA"), S("DELTA SEM NOTA"), S("25/03/2026")};
        // Only the chosen supplier's section, empty: the others' rows pass the empty-result test.
        QTest::newRow("fornecedor escolhido")
            << S("50") << 0 << 0 << 0
            << QStringList{S("50 - EXTRA"), S("Total:............ A PAGAR : 0,00 PAGO : 0,00")}
            << QStringList{acme, beta, delta, pagar, pagas};
    }
    void escolhas() {
        QFETCH(QString, fornecedor);
        QFETCH(int, escolha);
        QFETCH(int, nota);
        QFETCH(int, ordem);
        QFETCH(QStringList, partes);
        QFETCH(QStringList, fora);
        auto w = abre();
        escolhe(*w, fornecedor, S("01032026"), S("31032026"), escolha, nota, ordem, 0);
        const QString t = executa(*w);
        // The button must have its caption back and be enabled after the run, ready for another
        // report.
        QCOMPARE(w->Confirmar->text(), S("&Confirmar"));
        QVERIFY(w->Confirmar->isEnabled());
        const QString problema =
            test::ForaDeOrdem(t, QStringList{S("Mercearia São João"), S("Relatório De Contas A Pagar/Pagas"),
                                             S("Período De 01/03/2026 Até 31/03/2026"),
                                             S("Impresso Em: 02/04/2026 Às: 09:30")} +
                                     partes + QStringList{S("1/1")});
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        for (const QString& f : fora)
            QVERIFY2(!test::containsAsWords(t, f), qPrintable(f + S(" não devia sair: ") + t));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }

    // The lines: the installments in the chosen order, each payment once with what it settled
    // three to a line; the installment paid twice stands under both payments.
    void linhas() {
        auto w = abre();
        escolhe(*w, S(""), S("01032026"), S("31032026"), 0, 0, 0, 2);
        const QString t = executa(*w);
        // a2 precedes a1 because installments are ordered by due date here, 05/03 before 20/03.
        // Its line carries a single date, as it has no issue date. b2 is expected twice, with
        // 100,00 under p1 and 50,00 under p2, each time with the part settled and not its full
        // 150,00.
        const QString problema = test::ForaDeOrdem(
            t, {S("Lançamento Emissão Vencimento Documento Valor (R$) Histórico"),
                L(a2) + S(" 05/03/2026 112 50,00 ACME SEM NOTA"),
                L(a1) + S(" 01/03/2026 20/03/2026 111 100,00 ACME COM NOTA"),
                S("Lançamento Data Total Desconto Juros Dinheiro Chq.Bom Chq.Pre Cartão Ticket Outros Troco "
                  "Usuario"),
                S("Lanc. Contas Pagar Documento Parcela Valor"),
                L(p1) + S(" 12/03/2026 300,00 0,00 0,00 300,00 0,00 0,00 0,00 0,00 0,00 0,00 ADMIN"),
                L(b1) + S(" 221 A 200,00 ") + L(b2) + S(" 222 B 100,00"),
                L(p2) + S(" 25/03/2026 50,00 0,00 0,00 50,00 0,00 0,00 0,00 0,00 0,00 0,00 ADMIN"),
                L(b2) + S(" 222 B 50,00"), L(d1) + S(" 01/03/2026 18/03/2026 441 40,00 DELTA SEM NOTA")});
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        // Both of BETA's payments stand under one heading; a heading per payment would make this
        // 2.
        QCOMPARE(t.count(S("-------------PAGAS-------------")), 1);
    }

    // Both dates equal: that one day, both bounds included.
    void umDia() {
        auto w = abre();
        // A period open at either end would miss p1, dated 12/03, and print 0,00. p2 of 25/03
        // stays out, so the total is 300,00 and not 350,00.
        escolhe(*w, S(""), S("12032026"), S("12032026"), 1, 0, 0, 0);
        const QString t = executa(*w);
        QVERIFY2(test::containsAsWords(t, S("Total:............ A PAGAR : 0,00 PAGO : 300,00")),
                 qPrintable(t));
    }

    // Nothing in the period, or an empty date: the warning, no report, the button as it was.
    void recusas() {
        auto w = abre();
        escolhe(*w, S(""), S("01012026"), S("31012026"), 0, 0, 0, 0);
        {
            // The script lives only for this block, so the prompt of the second refusal is checked
            // by a script of its own.
            ScriptedPrompts p;
            p.expect(S("Nenhum Registro Encontrado!"));
            QCOMPARE(executa(*w), S("<nada>"));
            CONFERE(p);
        }
        QCOMPARE(w->Confirmar->text(), S("&Confirmar"));
        QVERIFY(w->Confirmar->isEnabled());
        // Only the end date is emptied; the start keeps 01/01/2026. That is why the focus is
        // expected on the end date afterwards.
        w->ate->setFocus();
        test::SubstituiNoFoco(S(""), false);
        {
            ScriptedPrompts p;
            p.expect(S("Período Incorreto !"));
            QCOMPARE(executa(*w), S("<nada>"));
            CONFERE(p);
        }
        QCOMPARE(QApplication::focusWidget(), w->ate);
        QVERIFY(w->Confirmar->isEnabled());
    }

    // Marked paid by hand: the installments marked paid due in the period, per supplier, whatever
    // the supplier, the choice and the invoice; an empty period prints no supplier, unwarned.
    void pagamentoManual() {
        auto w = abre(true);
        // The choices are set against the result on purpose: DELTA, open only, with invoice. Still
        // BETA and MERCADO ACME come out paid, e1 among them without an invoice. Only the period
        // and the order by name take effect, and the name puts BETA first. Paid: 200,00 + 25,00 =
        // 225,00.
        escolhe(*w, S("40"), S("01032026"), S("31032026"), 2, 1, 1, 2);
        QString t = executa(*w);
        // The manual station runs a report of its own, so its name is checked as well as its text.
        QCOMPARE(rodados.last().name(), S("RelatorioContasPagasManutencao"));
        const QString problema = test::ForaDeOrdem(
            t, {S("Relatório De Contas A Pagar/Pagas"), S("20 - BETA"), S("-------------PAGAS-------------"),
                S("Lançamento Data Pagto Valor Valor Pago ABC Cód. Despesa Nome Despesa Histórico"),
                L(b1) + S(" 12/03/2026 200,00 200,00 BETA PAGA"), S("10 - MERCADO ACME"),
                L(e1) + S(" 08/03/2026 25,00 25,00 A 3 LUZ ACME PAGA A MAO"),
                S("Total:............ PAGO : 225,00")});
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        QVERIFY2(!t.contains(S("DELTA")) && !t.contains(S("CASA")) && !t.contains(S("-PAGAR-")),
                 qPrintable(t));
        // Only the dates are typed again; the window keeps its other choices. No installment falls
        // due in January, yet a report with a total of 0,00 must come out where the normal one
        // refuses.
        w->de->setFocus();
        test::SubstituiNoFoco(S("01012026"), false);
        test::TeclaNoFoco(Qt::Key_Tab);
        test::SubstituiNoFoco(S("31012026"), false);
        t = executa(*w);
        QVERIFY2(test::containsAsWords(t, S("Total:............ PAGO : 0,00")), qPrintable(t));
        QVERIFY2(!t.contains(S("BETA")), qPrintable(t));
    }

    // The export of the period's installments by due date, paid green and open red, read back.
    void exportacao() {
        // Switched on before the path is asked for, so that a location taken from QStandardPaths
        // is the test one and not the user's own folder.
        QStandardPaths::setTestModeEnabled(true);
        const QString arquivo = payables::ArquivoPlanilhaContasPagar();
        // A workbook left by an earlier run would defeat the later check that a refused export
        // writes no file.
        QFile::remove(arquivo);
        QStringList abertos;
        // Replaces the program that would open the workbook with one that notes the path and
        // reports success. The lambda holds abertos by reference, so the former opener is put back
        // at the end, before that list goes out of scope.
        const sheet::Opener anterior = sheet::setOpener([&](const QString& p) {
            abertos << p;
            return true;
        });
        auto w = abre();
        // The supplier and its order play no part.
        escolhe(*w, S("40"), S("01012026"), S("31012026"), 0, 0, 1, 2);
        {
            ScriptedPrompts p;
            p.expect(S("Nenhum Registro encontrado no periodo Selecionado"));
            QTest::mouseClick(w->cxButton2, Qt::LeftButton);
            CONFERE(p);
        }
        QVERIFY(!QFile::exists(arquivo));
        QVERIFY(abertos.isEmpty());
        w->de->setFocus();
        test::SubstituiNoFoco(S("01032026"), false);
        test::TeclaNoFoco(Qt::Key_Tab);
        test::SubstituiNoFoco(S("31032026"), false);
        // DELTA is still typed as the supplier, yet the rows of all suppliers due in March are
        // expected.
        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        QCOMPARE(abertos, QStringList{arquivo});
        QCOMPARE(w->cxButton2->text(), S("GERAR NO EXCEL"));
        QVERIFY(w->cxButton2->isEnabled());
        // The maximum is the number of rows exported, five here, and the bar is back at zero once
        // the file is written.
        QCOMPARE(w->cxProgressBar->maximum(), 5);
        QCOMPARE(w->cxProgressBar->value(), 0);
        QCOMPARE(w->StatusBar1->currentMessage(), QDir::toNativeSeparators(arquivo));

        QCOMPARE(sheet::sheetNames(arquivo), QStringList{S("Relatório de Contas a Pagar")});
        const sheet::ReadSheet s = sheet::readSheet(arquivo);
        // The company has a name but no phone or city in this test, so the last two headings keep
        // only their labels and the slash.
        const QStringList cabecalho{S("Relatório de Contas a Pagar"), S("Mercearia São João"),
                                    S("Telefone: "), S("Cidade/Estado: /")};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(s.text(i + 1, 3), cabecalho[i]);
            const sheet::CellStyle& e = s.find(i + 1, 3)->style;
            QVERIFY(e.bold && e.align == sheet::HAlign::Center && e.border != sheet::Border::None);
            QVERIFY(!e.fill.isValid());
        }
        QVERIFY(!s.find(5, 1) && !s.find(5, 3));
        const QStringList titulos{S("LANÇAMENTO"),   S("FORNECEDOR"), S("DOCUMENTO"),
                                  S("POSSUI NOTA?"), S("EMISSÃO"),    S("VENCIMENTO"),
                                  S("VALOR"),        S("DATA PAGTO"), S("HISTÓRICO")};
        const double larguras[] = {22, 45, 5, 10, 16, 16, 16, 16, 16};
        for (int k = 1; k <= 9; ++k) {
            QCOMPARE(s.text(6, k), titulos[k - 1]);
            const sheet::CellStyle& e = s.find(6, k)->style;
            QVERIFY(e.bold && e.align == sheet::HAlign::Center && e.border != sheet::Border::None);
            QCOMPARE(e.fill, QColor(255, 255, 0));
            // The width read back need not equal the one asked for to the last digit, so a
            // difference below 0.8 passes.
            QVERIFY2(qAbs(s.widths.value(k) - larguras[k - 1]) < 0.8,
                     qPrintable(QString::number(s.widths.value(k))));
        }
        // By due date: a2, e1 (paid), b1 (paid), d1, a1; nothing after them.
        const struct {
            // Due dates 05, 07, 15, 18 and 20 March give this order. Amounts are plain numbers
            // here, since the cells hold numbers and only their format adds the currency.
            qint64 lancamento;
            const char *fornecedor, *documento, *nota, *emissao, *vencimento, *valor, *pagto, *historico;
        } linhas[] = {
            {a2, "10-MERCADO ACME", "112", "N", "", "05/03/2026", "50", "", "ACME SEM NOTA"},
            {e1, "10-MERCADO ACME", "114", "N", "01/03/2026", "07/03/2026", "25", "08/03/2026",
             "ACME PAGA A MAO"},
            {b1, "20-BETA", "221", "S", "01/03/2026", "15/03/2026", "200", "12/03/2026", "BETA PAGA"},
            {d1, "40-DELTA", "441", "N", "01/03/2026", "18/03/2026", "40", "", "DELTA SEM NOTA"},
            {a1, "10-MERCADO ACME", "111", "S", "01/03/2026", "20/03/2026", "100", "", "ACME COM NOTA"},
        };
        // Returns the format and the date of a numeric cell, such as "dd/mm/yyyy 05/03/2026", and
        // nothing for an empty one. A date stored as text comes back as "<texto ...>", so it fails
        // the comparison although it would look right on the sheet.
        auto data = [&s](int linha, int coluna) -> QString {
            const sheet::ReadCell* c = s.find(linha, coluna);
            if (!c || !c->number)
                return c && !c->text.isEmpty() ? S("<texto ") + c->text + u'>' : QString();
            return c->style.numberFormat + u' ' + sheet::dateFromSerial(*c->number).toString(S("dd/MM/yyyy"));
        };
        for (int i = 0; i < 5; ++i) {
            const int r = 7 + i;
            const auto& l = linhas[i];
            QCOMPARE(s.text(r, 1), L(l.lancamento));
            QCOMPARE(s.text(r, 2), S(l.fornecedor));
            QCOMPARE(s.text(r, 3), S(l.documento));
            QCOMPARE(s.text(r, 4), S(l.nota));
            // An empty expected text means the cell must hold nothing, as with a2's issue date and
            // the payment date of the open rows.
            for (const auto& [coluna, esperado] :
                 {std::pair{5, l.emissao}, std::pair{6, l.vencimento}, std::pair{8, l.pagto}})
                QCOMPARE(data(r, coluna), *esperado ? S("dd/mm/yyyy ") + S(esperado) : QString());
            QCOMPARE(s.find(r, 7)->number, Decimal::fromString(S(l.valor)));
            QCOMPARE(s.find(r, 7)->style.numberFormat, S("\"R$ \"#,##0.00_);(\"R$ \"#,##0.00)"));
            QCOMPARE(s.text(r, 9), S(l.historico));
            // The paid mark decides the colour, and each of the nine cells in the row must carry
            // it, the empty ones included.
            const bool pago = l.lancamento == e1 || l.lancamento == b1;
            for (int k = 1; k <= 9; ++k)
                QCOMPARE(s.find(r, k)->style.fill, pago ? QColor(0, 128, 0) : QColor(255, 0, 0));
        }
        // Five rows from row 7 end at row 11, so row 12 must not exist.
        QVERIFY(!s.find(12, 1) && !s.find(12, 7));

        // "Pagas": the installments marked paid by due date, whenever paid; run again, the file is
        // replaced without a question.
        test::ClicaOpcao(w->EscolheRelatorio->button(1));
        // Without an invoice and paid leaves e1 alone, as b1 has one. The new file therefore has a
        // single row, and an empty row 8 proves that the five earlier rows did not survive the
        // rewrite.
        test::ClicaOpcao(w->PossuiNota->button(2));
        QTest::mouseClick(w->cxButton2, Qt::LeftButton);
        const sheet::ReadSheet pagas = sheet::readSheet(arquivo);
        QCOMPARE(pagas.text(7, 1), L(e1));
        QVERIFY(!pagas.find(8, 1));
        QCOMPARE(abertos.size(), 2);
        // The opener and the test mode are settings of the whole process, so both are put back for
        // whatever runs next.
        sheet::setOpener(anterior);
        QFile::remove(arquivo);
        QStandardPaths::setTestModeEnabled(false);
    }
};

QTEST_MAIN(TstRelatorioContasPagarPagas)
#include "tst_relatoriocontaspagarpagas.moc"
