// The bank statement worked as a clerk does: the account typed, the period, the choice of
// entries, and the report read back from its PDF (the entries by number, the stored balances, the
// totals without the deleted entries), with the warnings that stop a run.

#include "parties/CampoCodigoNome.h"
#include "payables/TelasPagar.h"
#include "payables/UFrmRelatorioLancamentoBanco.h"
#include "platform/core/Clock.h"
#include "shell/RegistroTelas.h"
#include "tests/support/ConstrutoresCheques.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelaRelatorioTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {
// Decodes the literal as UTF-8, so accented text such as "Relatório" matches what the screen and
// the PDF give back.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// All the tests share one database, filled once in initTestCase and only read afterwards, so they
// don't depend on one another's data. Each opens its own screen with abre, fills it with preenche
// or key by key, and gets the report's text from executa.
class TstExtratoBanco : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Valid only between initTestCase, which creates tdb, and cleanupTestCase, which resets it.
    db::Connection& c() { return tdb->conn(); }
    QTemporaryDir dir;
    // Handed to ConfirmaRelatorio on each run; extrato requires it to be still empty after the
    // report is read.
    QStringList sobrepostas;
    // The link between abre and executa: the same list goes to the screen when it is built and to
    // ConfirmaRelatorio when it is confirmed. As a member it outlives the screens, which are local
    // to each test.
    QList<report::Report> rodados;

    std::unique_ptr<TFrmRelatorioLancamentoBanco> abre() {
        return test::AbreRelatorio<TFrmRelatorioLancamentoBanco>(c(), rodados);
    }
    // What the clerk types: the account, Tab, the two dates and the choice clicked.
    static void preenche(TFrmRelatorioLancamentoBanco& w, const QString& conta, const QString& de,
                         const QString& ate, int opcao) {
        // The typing helpers act on whatever widget has the focus, so the account field must get
        // it first.
        w.campoCodigo->codigo->setFocus();
        test::SubstituiNoFoco(conta, false);
        test::TeclaNoFoco(Qt::Key_Tab);
        // Tab from the account must land on the start date, or the digits that follow would go
        // into another field. A failed QCOMPARE returns from this helper only; the calling test
        // goes on with the failure recorded.
        QCOMPARE(QApplication::focusWidget(), w.de);
        test::DigitaNoFoco(de);
        test::TeclaNoFoco(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.ate);
        test::DigitaNoFoco(ate);
        // The button ids are the choices: 0 for settled entries, 1 for pending ones, 2 for all.
        QTest::mouseClick(w.opcao->button(opcao), Qt::LeftButton);
    }
    // Gives the text of the report, or "<nada>" when a warning stopped the run, which is what
    // recusas compares against.
    QString executa(TFrmRelatorioLancamentoBanco& w) {
        return test::ConfirmaRelatorio(w, rodados, dir, sobrepostas);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        // Fixed because the report prints the current date and time: extrato expects
        // "quinta-feira, 2 de abril de 2026 09:30:00".
        Clock::setFixed(QDateTime(QDate(2026, 4, 2), QTime(9, 30)));
        // Empties both tables so that accounts 1 and 2 and the six entries below are all there is;
        // recusas needs code 99 to be unknown.
        c().execBatch(S("DELETE FROM lancamentos_banco; DELETE FROM contas;"));
        test::InsereConta(c(), 1, S("CONTA MOVIMENTO"), S("1234-5"));
        test::InsereConta(c(), 2, S("CONTA POUPANCA"), S("9876-0"));
        c().exec(S("update contas set nome_banco = 'BANCO DO BRASIL' where codigo = 1"));
        c().exec(S("update contas set nome_banco = 'CAIXA' where codigo = 2"));
        // The first entry carries a later date than the second: the list goes by number.
        const struct {
            // The balances are stored as given, not summed: the pending cheque leaves 800,00 at
            // 800,00, and the April credit starts from 800,00, not from the 1300,00 of the deleted
            // entry.
            int conta;
            QDate data;
            const char *dc, *valor, *baixa, *historico, *anterior, *depois;
            bool excluido;
        } lancamentos[] = {
            {1, QDate(2026, 3, 5), "D", "300.00", "S", "PAGTO FORNECEDOR", "1000.00", "700.00", false},
            {1, QDate(2026, 3, 2), "C", "100.00", "S", "DEPOSITO BALCAO", "700.00", "800.00", false},
            {1, QDate(2026, 3, 3), "D", "45.10", "N", "CHEQUE PENDENTE", "800.00", "800.00", false},
            {1, QDate(2026, 3, 4), "C", "500.00", "S", "CREDITO ESTORNADO", "800.00", "1300.00", true},
            {1, QDate(2026, 4, 1), "C", "77.00", "S", "CREDITO DE ABRIL", "800.00", "877.00", false},
            {2, QDate(2026, 3, 10), "C", "45678.90", "S", "RESGATE POUPANCA", "0.00", "45678.90", false},
        };
        // Inserted in array order, which is the order the tests expect in the report. The cheque
        // number is 100 plus the day, so 5 March gives 105. Both closing balances take the same
        // value, hence the repeated "700,00 700,00" in linhaLancamento.
        for (const auto& l : lancamentos)
            test::InsereLancamentoBanco(c(), l.conta, l.data, l.data, S(l.historico),
                                        {{S("debito_credito"), S(l.dc)},
                                         {S("valor"), test::dec(l.valor)},
                                         {S("baixa"), S(l.baixa)},
                                         {S("cheque"), 100 + l.data.day()},
                                         {S("saldo_anterior"), test::dec(l.anterior)},
                                         {S("saldo_contabil"), test::dec(l.depois)},
                                         {S("saldo_bancario"), test::dec(l.depois)},
                                         {S("excluido"), l.excluido}});
    }
    void cleanupTestCase() {
        Clock::release();
        tdb.reset();
    }

    void itemDoMenu() {
        // Must run before anything else calls RegistraTelasPagar. Qt Test runs the slots in the
        // order declared, so this one stays first.
        QVERIFY(!ItemRegistrado(S("ExtratodeMovimentao1")));
        RegistraTelasPagar();
        QVERIFY(ItemRegistrado(S("ExtratodeMovimentao1")));
    }

    // Each choice lists its entries by number and totals exactly them; the deleted entry prints
    // marked and counts in no total.
    void extrato_data() {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<int>("opcao");
        // Texts that must appear in this sequence; "fora" holds texts that must not appear at all.
        QTest::addColumn<QStringList>("ordem");
        QTest::addColumn<QStringList>("fora");
        QTest::addColumn<QString>("totais");
        // Starts with the entry of 5 March, ahead of that of 2 March, so sorting by date would
        // fail. The last three rows reuse the list as what must be absent.
        const QStringList todos{S("PAGTO FORNECEDOR"), S("DEPOSITO BALCAO"), S("CHEQUE PENDENTE"),
                                S("CREDITO ESTORNADO")};
        // Debits are 300,00 + 45,10 = 345,10. The credit is 100,00, since the deleted 500,00 is
        // left out, and 100,00 - 345,10 = -245,10.
        QTest::newRow("todos") << S("1") << S("01032026") << S("31032026") << 2 << todos
                               << QStringList{S("CREDITO DE ABRIL"), S("RESGATE")}
                               << S("Total Débito: 345,10 Total Crédito: 100,00 Saldo: -245,10");
        // The deleted credit was settled, so it is listed here too, yet the balance is 100,00 -
        // 300,00 = -200,00.
        QTest::newRow("baixados") << S("1") << S("01032026") << S("31032026") << 0
                                  << QStringList{S("PAGTO FORNECEDOR"), S("DEPOSITO BALCAO"),
                                                 S("CREDITO ESTORNADO")}
                                  << QStringList{S("CHEQUE PENDENTE"), S("CREDITO DE ABRIL")}
                                  << S("Total Débito: 300,00 Total Crédito: 100,00 Saldo: -200,00");
        QTest::newRow("não baixados")
            << S("1") << S("01032026") << S("31032026") << 1
            << QStringList{S("03/03/2026 103 N 800,00 45,10 D 800,00 800,00"), S("CHEQUE PENDENTE")}
            << QStringList{S("PAGTO"), S("DEPOSITO"), S("ESTORNADO")}
            << S("Total Débito: 45,10 Total Crédito: 0,00 Saldo: -45,10");
        // A period without entries is no error: the report still runs and prints zero totals.
        QTest::newRow("período vazio") << S("1") << S("01052026") << S("31052026") << 2 << QStringList{}
                                       << todos << S("Total Débito: 0,00 Total Crédito: 0,00 Saldo: 0,00");
        // Reversed dates raise no warning either; they simply match nothing. Only a missing date
        // stops the run, as recusas shows.
        QTest::newRow("início depois do fim")
            << S("1") << S("31032026") << S("01032026") << 2 << QStringList{} << todos
            << S("Total Débito: 0,00 Total Crédito: 0,00 Saldo: 0,00");
        // The same amount prints as 45678,90 in the entry line and as 45.678,90 in the totals.
        QTest::newRow("milhares") << S("2") << S("01032026") << S("31032026") << 2
                                  << QStringList{S("Nome Conta/ Banco: CONTA POUPANCA - CAIXA"),
                                                 S("0,00 45678,90 C 45678,90 45678,90"),
                                                 S("RESGATE POUPANCA")}
                                  << todos
                                  << S("Total Débito: 0,00 Total Crédito: 45.678,90 Saldo: 45.678,90");
    }
    void extrato() {
        QFETCH(QString, conta);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(int, opcao);
        QFETCH(QStringList, ordem);
        QFETCH(QStringList, fora);
        QFETCH(QString, totais);
        auto w = abre();
        QCOMPARE(w->windowTitle(), S("Relatório Lançamentos Bancarios"));
        // Checked before preenche, which clicks a choice and would hide what the screen starts
        // with.
        QCOMPARE(w->opcao->checkedId(), 2);
        preenche(*w, conta, de, ate, opcao);
        const QString t = executa(*w);
        // Read from the fields, so the typed 01032026 is compared in the form the screen gives it.
        const QString periodo = S("Período De ") + w->de->text() + S(" Até ") + w->ate->text();
        for (const QString& parte :
             QStringList{S("EXTRATO DE MOVIMENTAÇÃO"), periodo,
                         S("Data/Hora: quinta-feira, 2 de abril de 2026 09:30:00"), S("Saldo Ant."),
                         S("Saldo Contabil"), S("Saldo Bancario"), totais})
            QVERIFY2(test::containsAsWords(t, parte), qPrintable(parte + S(": ") + t));
        const QString problema = test::ForaDeOrdem(t, ordem);
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        for (const QString& f : fora)
            QVERIFY2(!t.contains(f), qPrintable(f + S(" não devia sair: ") + t));
        // Compared both ways: the mark must appear when the deleted entry is listed and be absent
        // when it isn't.
        QCOMPARE(t.contains(S("excluído")), ordem.contains(S("CREDITO ESTORNADO")));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }

    // The entry line: the date, the cheque, "S", the stored balances with no thousands separator.
    void linhaLancamento() {
        auto w = abre();
        // One day as both start and end still finds the entry of that day, so both ends of the
        // period are included.
        preenche(*w, S("1"), S("05032026"), S("05032026"), 2);
        QCOMPARE(w->campoCodigo->nome->text(), S("CONTA MOVIMENTO"));
        const QString t = executa(*w);
        QVERIFY2(test::containsAsWords(
                     t, S("05/03/2026 105 S 1000,00 300,00 D 700,00 700,00\nHistorico\nPAGTO FORNECEDOR")),
                 qPrintable(t));
        QVERIFY2(test::containsAsWords(t, S("Nome Conta/ Banco: CONTA MOVIMENTO - BANCO DO BRASIL")),
                 qPrintable(t));
    }

    // The warnings in their order, each with nothing run and the focus where the clerk must type.
    void recusas() {
        auto w = abre();
        {
            ScriptedPrompts p;
            p.expect(S("Codigo Não Informado !"));
            QCOMPARE(executa(*w), S("<nada>"));
            CONFERE(p);
        }
        // The refused run must leave the focus here, because the next digits are typed without
        // setting it again.
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        {
            ScriptedPrompts p;
            p.expect(S("Código Não Encontrado !"));
            // The code is looked up on leaving the field, so Tab alone brings the warning, before
            // any confirmation. The field is then emptied and keeps the focus.
            test::DigitaNoFoco(S("99"));
            test::TeclaNoFoco(Qt::Key_Tab);
            CONFERE(p);
        }
        QCOMPARE(w->campoCodigo->codigo->text(), S(""));
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        // A known code gets past the account check, so the next warning is about the period.
        test::DigitaNoFoco(S("1"));
        {
            ScriptedPrompts p;
            p.expect(S("Período Incorreto !"));
            QCOMPARE(executa(*w), S("<nada>"));
            CONFERE(p);
        }
        QCOMPARE(QApplication::focusWidget(), w->de);
        // With the start date filled, the same warning now concerns the end date; only the focus
        // tells the two cases apart.
        test::DigitaNoFoco(S("01032026"));
        {
            ScriptedPrompts p;
            p.expect(S("Período Incorreto !"));
            QCOMPARE(executa(*w), S("<nada>"));
            CONFERE(p);
        }
        QCOMPARE(QApplication::focusWidget(), w->ate);
        test::DigitaNoFoco(S("31032026"));
        // Nothing is missing any more, so the same screen, after four warnings, must still produce
        // a report.
        QVERIFY(executa(*w) != S("<nada>"));
        // Esc closes the screen.
        test::TeclaNoFoco(Qt::Key_Escape);
        QTRY_VERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TstExtratoBanco)
#include "tst_extratobanco.moc"
