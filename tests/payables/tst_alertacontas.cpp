// The bills-due window on the program's date: over an empty database and over installments due
// today, overdue, coming and settled with several stations' cash sessions (labels, lists and
// amounts), the coming days changed, and the start-up switch: the window opened by the start of
// the day, its box ticked and closed, the next start without it and the menu item still opening it.

#include "payables/TelasPagar.h"
#include "payables/uFrmContasPagarVencendo.h"
#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "shell/EditorValor.h"
#include "shell/TimersMenu.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;

namespace {

// Every due date and cash session here is an offset from this day, so the expected groups and day
// counts can be worked out by hand. desligaNoInicio seeds its bill from it while the shell opens
// the window with its own date, so the two dates have to agree.
const QDate kHoje(2026, 3, 5); // the test main window's date

// Flattens a list to one string per row, in the model's order, from the text its cells show, so
// order and formatting are compared together with the values. An empty last cell leaves a closing
// bar, as in "2|JOAO PEREIRA|28/02/2026|5|" for a customer without a telephone.
QStringList Linhas(ui::ResultModel* m) {
    QStringList l;
    for (int i = 0; i < m->rowCount(); ++i) {
        QStringList cel;
        for (int j = 0; j < m->columnCount(); ++j)
            cel << m->index(i, j).data().toString();
        l << cel.join(u'|');
    }
    return l;
}

} // namespace

// Each test makes its own JanelaTeste, empties the tables with limpa and then inserts its rows.
// The first two build the bills-due window directly through janela, on a fixed date;
// desligaNoInicio lets the shell open it. Rows have to be in place before the window is built,
// because its labels are not refreshed afterwards.
class TstAlertaContas : public QObject {
    Q_OBJECT

    static std::unique_ptr<TFrmAlertaContas> janela(db::Connection& c) {
        auto t = std::make_unique<TFrmAlertaContas>(nullptr, &c, kHoje);
        // The unique_ptr owns the window. Were it also deleted on close, the pointer would delete
        // it a second time.
        t->setAttribute(Qt::WA_DeleteOnClose, false);
        return t;
    }
    static void limpa(db::Connection& c) {
        // The counts checked below are exact, so rows already in these tables would upset them.
        // The installments in receber go before the clientes rows they name, an order that holds
        // even where a foreign key ties the two.
        for (const char* t : {"pagar", "receber", "caixa", "contas", "clientes"})
            c.exec(QStringLiteral("delete from ") + QLatin1String(t));
    }

private Q_SLOTS:
    // With nothing to add up, each label and amount has to show a written zero instead of a blank.
    void bancoVazio() {
        JanelaTeste j;
        limpa(j.c());
        const auto t = janela(j.c());
        QCOMPARE(t->windowTitle(), QStringLiteral("Contas Vencendo"));
        const QStringList rotulos = {t->lblContasHoje->text(),        t->lblTotalContashj->text(),
                                     t->lblContasVencidas->text(),    t->lblTotalContasVencidas->text(),
                                     t->lblContasrecHoje->text(),     t->lblTotalContasrechj->text(),
                                     t->lblContasrecVencidas->text(), t->lblTotalContasrecVencidas->text()};
        // Comparing one list instead of eight labels makes a failure report the index of the first
        // text that differs.
        QCOMPARE(
            rotulos,
            (QStringList{S("Você possui 0 Contas Vencendo hoje"),
                         S("Total de Contas a pagar hoje é de R$ 0,00"), S("Você possui 0 Contas vencidas"),
                         S("Total de Contas vencidas é de R$ 0,00"), S("Você possui 0 Contas a receber hoje"),
                         S("Total de Contas a receber hoje é de R$ 0,00"),
                         S("Você possui 0 Contas a receber"), S("Total de Contas a receber é de R$ 0,00")}));
        for (ui::ResultModel* m :
             {t->GridPagar, t->GridReceber, t->GridPagarFuturo, t->GridReceberFuturo, t->Bancos})
            QCOMPARE(m->rowCount(), 0);
        for (TEditorValor* e : {t->dinheiro, t->cheque_bom, t->cheque_pre, t->cartao, t->total})
            QCOMPARE(e->text(), QStringLiteral("0,00"));
        // contasDoDia relies on this starting value: thirty days take in its installment due in 10
        // days and leave out the bill due in 40.
        QCOMPARE(t->dias_futuros->value(), 30);
        QVERIFY(!t->VersaoImpressao->isEnabled());
    }

    // The rows are chosen so that each falls in a single group: today, overdue, coming, beyond the
    // thirty days, or settled. The amounts differ as well, so a row counted in the wrong group
    // shows up in the total.
    void contasDoDia() {
        JanelaTeste j;
        db::Connection& c = j.c();
        limpa(c);
        // Only this customer has a telephone, so the receivables list is checked with that column
        // both filled and empty.
        insereCliente(c, 1, QStringLiteral("MARIA SOUZA"),
                      {{QStringLiteral("telefone"), QStringLiteral("3222-1111")}});
        insereCliente(c, 2, QStringLiteral("JOAO PEREIRA"));
        // The days are counted from kHoje: negative is overdue, zero is due today, positive is
        // still to come.
        const auto pagar = [&](const char* valor, int dias, const char* pago, const char* fornecedor) {
            InserePagar(c, QLatin1String(valor), kHoje.addDays(dias),
                        {{QStringLiteral("pago"), QLatin1String(pago)},
                         {QStringLiteral("nome_fornecedor"), QLatin1String(fornecedor)}});
        };
        pagar("1234.50", 0, "N", "ALFA");
        pagar("50.00", -1, "N", "BETA");
        pagar("20.00", 1, "N", "GAMA");
        // The two settled bills are dated to land in the groups being counted. If paid bills were
        // let in, today would show 2 bills and 2.233,50, and overdue 2 bills and 938,00.
        pagar("999.00", 0, "S", "PAGO HOJE");
        pagar("888.00", -3, "S", "PAGO ANTES");
        // Forty days ahead is 14/04/2026, outside the first thirty days but inside the sixty typed
        // later.
        pagar("7.00", 40, "N", "DELTA");
        // Works like pagar for a customer's installments; abc is the text that appears as "1/2" in
        // the coming receivables list.
        const auto receber = [&](int cliente, const char* valor, int dias, const char* recebido,
                                 const char* abc) {
            insereParcela(c, cliente, QVariant::fromValue(Decimal::fromString(QLatin1String(valor))),
                          kHoje.addDays(dias),
                          {{QStringLiteral("recebido"), QLatin1String(recebido)},
                           {QStringLiteral("abc"), QLatin1String(abc)},
                           {QStringLiteral("nome_cliente"),
                            cliente == 1 ? QStringLiteral("MARIA SOUZA") : QStringLiteral("JOAO PEREIRA")}});
        };
        receber(1, "30.00", 0, "N", "1/3");
        receber(2, "40.00", -5, "N", "2/3");
        // Received already, though dated yesterday: it must add nothing to the overdue count or
        // its 40,00.
        receber(1, "500.00", -1, "S", "3/3");
        receber(2, "60.00", 10, "N", "1/2");
        // Only the cash varies between sessions. The opening 50 is stored apart so the test can
        // tell whether it leaks into the cash shown.
        const auto caixa = [&](int estacao, int dias, const char* dinheiro) {
            InsereLinha(c, QStringLiteral("caixa"),
                        {{QStringLiteral("estacao"), estacao},
                         {QStringLiteral("data"), kHoje.addDays(dias)},
                         {QStringLiteral("fechado"), QStringLiteral("N")},
                         {QStringLiteral("abertura_dinheiro"),
                          QVariant::fromValue(Decimal::fromString(QStringLiteral("50")))},
                         {QStringLiteral("dinheiro"),
                          QVariant::fromValue(Decimal::fromString(QLatin1String(dinheiro)))},
                         {QStringLiteral("cheque_bom"),
                          QVariant::fromValue(Decimal::fromString(QStringLiteral("10")))},
                         {QStringLiteral("cheque_pre"),
                          QVariant::fromValue(Decimal::fromString(QStringLiteral("5")))},
                         {QStringLiteral("cartao"),
                          QVariant::fromValue(Decimal::fromString(QStringLiteral("20.25")))}});
        };
        // Two stations on the same day have to be added together. Yesterday's session carries a
        // cash figure large enough to be unmistakable if the date were ignored.
        caixa(1, 0, "100.00");
        caixa(2, 0, "1200.00");
        caixa(1, -1, "9999.00");
        InsereLinha(
            c, QStringLiteral("contas"),
            {{QStringLiteral("n_conta"), QStringLiteral("1234-5")},
             {QStringLiteral("nome_conta"), QStringLiteral("MOVIMENTO")},
             {QStringLiteral("nome_banco"), QStringLiteral("BANCO DO BRASIL")},
             {QStringLiteral("saldo_atual"),
              QVariant::fromValue(Decimal::fromString(QStringLiteral("1000.00")))},
             {QStringLiteral("limite"), QVariant::fromValue(Decimal::fromString(QStringLiteral("500.00")))},
             {QStringLiteral("ativo"), QStringLiteral("S")}});
        // An inactive account, which must stay out of the bank list.
        InsereLinha(c, QStringLiteral("contas"),
                    {{QStringLiteral("n_conta"), QStringLiteral("9")},
                     {QStringLiteral("nome_conta"), QStringLiteral("ENCERRADA")},
                     {QStringLiteral("saldo_atual"),
                      QVariant::fromValue(Decimal::fromString(QStringLiteral("1.00")))},
                     {QStringLiteral("ativo"), QStringLiteral("N")}});

        // Built only now, after all the rows are in, since this is when the figures are taken.
        const auto t = janela(c);
        QCOMPARE(t->lblContasHoje->text(), S("Você possui 1 Contas Vencendo hoje"));
        // The labels group the thousands, 1.234,50, while the list further down shows the same
        // bill as 1234,50.
        QCOMPARE(t->lblTotalContashj->text(), S("Total de Contas a pagar hoje é de R$ 1.234,50"));
        QCOMPARE(t->lblContasVencidas->text(), S("Você possui 1 Contas vencidas"));
        QCOMPARE(t->lblTotalContasVencidas->text(), S("Total de Contas vencidas é de R$ 50,00"));
        QCOMPARE(t->lblContasrecHoje->text(), S("Você possui 1 Contas a receber hoje"));
        QCOMPARE(t->lblTotalContasrechj->text(), S("Total de Contas a receber hoje é de R$ 30,00"));
        // Despite its wording this label counts overdue receivables only: JOAO's 40.00, five days
        // late, and not MARIA's installment due today.
        QCOMPARE(t->lblContasrecVencidas->text(), S("Você possui 1 Contas a receber"));
        QCOMPARE(t->lblTotalContasrecVencidas->text(), S("Total de Contas a receber é de R$ 40,00"));
        QCOMPARE(t->GridPagar->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Valor"));
        // Overdue and today's bills share this list in due-date order, so BETA comes first
        // although it was inserted after ALFA.
        QCOMPARE(Linhas(t->GridPagar), (QStringList{QStringLiteral("BETA|04/03/2026|50,00"),
                                                    QStringLiteral("ALFA|05/03/2026|1234,50")}));
        QCOMPARE(t->GridReceber->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Atraso"));
        // The delay is the number of days from the due date to kHoje: 28/02 to 05/03 is 5 in 2026,
        // and an installment due today shows 0.
        QCOMPARE(Linhas(t->GridReceber),
                 (QStringList{QStringLiteral("2|JOAO PEREIRA|28/02/2026|5|"),
                              QStringLiteral("1|MARIA SOUZA|05/03/2026|0|3222-1111")}));
        // The coming lists begin after today, so ALFA is absent, and GAMA, due tomorrow, is in.
        QCOMPARE(Linhas(t->GridPagarFuturo), QStringList{QStringLiteral("GAMA|06/03/2026|20,00")});
        QCOMPARE(Linhas(t->GridReceberFuturo), QStringList{QStringLiteral("2|JOAO PEREIRA|1/2|15/03/2026")});
        // The last column is the balance plus the limit: 1000,00 + 500,00 = 1500,00.
        QCOMPARE(Linhas(t->Bancos),
                 QStringList{QStringLiteral("1234-5|MOVIMENTO|BANCO DO BRASIL|1000,00|500,00|1500,00")});
        // Today's two sessions give 100 + 1200 = 1300, without the two openings of 50. The total
        // adds the other fields: 1300 + 20 + 10 + 40,50 = 1370,50.
        QCOMPARE(t->dinheiro->text(), QStringLiteral("1.300,00"));
        QCOMPARE(t->cheque_bom->text(), QStringLiteral("20,00"));
        QCOMPARE(t->cheque_pre->text(), QStringLiteral("10,00"));
        QCOMPARE(t->cartao->text(), QStringLiteral("40,50"));
        QCOMPARE(t->total->text(), QStringLiteral("1.370,50"));

        // the coming days typed: none, then sixty
        t->show();
        // Keyboard focus is only given inside an active window, so the window is shown and
        // activated before the field is focused and typed into.
        QApplication::setActiveWindow(t.get());
        t->dias_futuros->setFocus();
        // Zero days empties both lists at once, which also shows that bills due today do not count
        // as coming.
        SubstituiNoFoco(QStringLiteral("0"), false);
        QCOMPARE(t->GridPagarFuturo->rowCount(), 0);
        QCOMPARE(t->GridReceberFuturo->rowCount(), 0);
        SubstituiNoFoco(QStringLiteral("60"), false);
        // Sixty days reach 04/05/2026, so DELTA joins GAMA; the receivables list gets back its
        // single row of 15/03.
        QCOMPARE(Linhas(t->GridPagarFuturo), (QStringList{QStringLiteral("GAMA|06/03/2026|20,00"),
                                                          QStringLiteral("DELTA|14/04/2026|7,00")}));
        QCOMPARE(t->GridReceberFuturo->rowCount(), 1);
        // the snapshot stays as taken: a bill paid meanwhile still counts until the window is made again
        c.exec(QStringLiteral("update pagar set pago = 'S'"));
        QCOMPARE(t->lblContasHoje->text(), S("Você possui 1 Contas Vencendo hoje"));
    }

    // The start of the day opens the window at the top left; ticked and closed, the box switches
    // it off for the next start; the menu item still opens it.
    void desligaNoInicio() {
        JanelaTeste j;
        db::Connection& c = j.c();
        limpa(c);
        RegistraTelasPagar();
        // The shell opens the window through this hook, so it is checked first: an empty hook
        // would otherwise appear only as a missing window.
        QVERIFY(ServicosTimers().AbreContasPagar);
        InserePagar(c, QStringLiteral("80.00"), kHoje.addDays(-2));
        // No prompt is announced to it, as neither opening nor closing the window should ask
        // anything.
        ScriptedPrompts prompts;
        j.f().show();
        QApplication::setActiveWindow(&j.f());
        TTimersMenu& timers = TimersMenu(j.f());
        // Calling the routine directly stands for the start of the day, with no waiting on a
        // timer.
        timers.IniciaNovidadesTimer();
        // The global points to the open window and is null when there is none. The copy in f is
        // good only until the window is destroyed further down.
        TFrmAlertaContas* f = FrmAlertaContas;
        QVERIFY(f);
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->pos(), QPoint(0, 0));
        QCOMPARE(f->lblContasVencidas->text(), S("Você possui 1 Contas vencidas"));
        // Aimed at the box's indicator near the left edge; the default click goes to the widget's
        // centre, which may lie beyond the box and its text.
        QTest::mouseClick(f->cxCheckBox1, Qt::LeftButton, {}, QPoint(6, f->cxCheckBox1->height() / 2));
        QVERIFY(f->cxCheckBox1->isChecked());
        QTest::keyClick(f->cxCheckBox1, Qt::Key_Escape);
        // No event loop is running to carry out deferred deletions, so they are delivered by hand.
        // The second pass takes those posted during the first.
        for (int i = 0; i < 2; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmAlertaContas);
        QCOMPARE(c.exec(QStringLiteral("select exibir_contaspagar from parametros_nota where estacao = 1"))
                     .text(0, 0),
                 QStringLiteral("N"));
        // The choice must reach both the stored row and the parameters the main window already
        // holds in memory.
        QCOMPARE(j.f().ParametrosNFE.text(QStringLiteral("EXIBIR_CONTASPAGAR")), QStringLiteral("N"));
        timers.IniciaNovidadesTimer();
        QVERIFY(!FrmAlertaContas);
        QAction* item = j.acao(QStringLiteral("ContasapagareReceberVencendo1"));
        QVERIFY(item && item->isEnabled());
        // The menu item ignores the switch, which still says N here.
        item->trigger();
        QVERIFY(FrmAlertaContas);
        QVERIFY(j.log().contains(QStringLiteral("Contas A Pagar e Receber, Vencendo na Data")));
        CONFERE(prompts);
        // The hook outlives this test's window and database, so it is emptied at the end.
        ServicosTimers().AbreContasPagar = nullptr;
    }
};

QTEST_MAIN(TstAlertaContas)
#include "tst_alertacontas.moc"
