// The cheque reports read back from their PDF: the bank-account movements by cheque date under
// their own account, and the post-dated cheques of booked sales by customer with their totals.

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "receivables/RelatoriosCheques.h"
#include "receivables/TelasRecebimento.h"
#include "receivables/uFrmRelatorioCheque.h"
#include "receivables/uFrmRelatorioVendasChequesPre.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/ConstrutoresCheques.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;

namespace {
// Decodes the literal as UTF-8, so accented Portuguese text compares equal with what the windows
// and the PDF give back.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// The frozen current day. The default start date, the printed date and the long form
// "quinta-feira, 5 de março de 2026" expected below all follow from it, so changing it means
// changing those texts too.
const QDate kHoje(2026, 3, 5);
} // namespace

// Each test opens a real report window on a fresh database, fills its fields, clicks Confirmar and
// reads the resulting PDF back as text. init() freezes the clock and stores the movements, abre()
// shows the window, executa() catches the report and returns its words, and posicoes() turns the
// expected texts into positions whose growth proves the print order.
class TstRelatoriosCheques : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Valid only between init() and cleanup(). The windows are given this connection's address, so
    // each must be gone before cleanup() drops the database; as locals of the test functions they
    // are, even when a check fails and returns early.
    db::Connection& c() { return tdb->conn(); }
    // Receives the PDFs. One directory serves all the tests of the object, and a report is found
    // in it by its own name.
    QTemporaryDir dir;
    // The overlapping words of the last report that ran. A run stopped by a message leaves the
    // previous value, so it means something only after executa() returned real text.
    QStringList sobrepostas;

    // Opens a window with no parent, so the returned pointer is its only owner. Delete-on-close is
    // switched off for that reason: a window deleting itself on close would be destroyed a second
    // time by the pointer.
    template <class W> std::unique_ptr<W> abre() {
        auto w = std::make_unique<W>(nullptr, &c());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->NomeEmpresa = S("Mercearia São João");
        w->show();
        w->activateWindow();
        // The focus checks need an active window. QVERIFY cannot be used here because it returns
        // without a value, so a failure ends the whole program through qFatal.
        if (!QTest::qWaitForWindowActive(w.get()))
            qFatal("window not active");
        return w;
    }
    // The pages of the report the window ran, as one text of words.
    template <class W> QString executa(W& w) {
        // Puts a hook in the window's Executa and clicks Confirmar. The hook writes to locals of
        // this call, so it serves only the click made here; a further run goes through executa()
        // again, which installs a new one.
        QString texto;
        bool rodou = false;
        w.Executa = [&](report::Report& r) {
            rodou = true;
            // This line must come before the overlap check, which reads the PDF file written here.
            // simplified() turns line breaks and runs of blanks into single spaces, so a label and
            // its amount can be expected as one text.
            texto = test::paginasPdf(r, dir).join(u' ').simplified();
            sobrepostas = test::overlappingWords(test::pdfWords(dir.filePath(r.name() + S(".pdf"))));
        };
        w.Confirmar->click();
        // Tells a run that never reached the report from a report that printed no text.
        if (!rodou)
            return QStringLiteral("<nada>");
        return texto;
    }
    // Where each text stands in `t` (-1 when missing).
    static QList<qsizetype> posicoes(const QString& t, const QStringList& partes) {
        QList<qsizetype> l;
        // Every search starts at the beginning of the text. An expected text must therefore not
        // occur earlier inside another one, or the order check would take the earlier place.
        for (const QString& p : partes)
            l << t.indexOf(p);
        return l;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(14, 7)));
        // Empties both tables so that the reports can list nothing but the two accounts and five
        // movements stored below.
        c().execBatch(S("DELETE FROM lancamentos_banco; DELETE FROM contas;"));
        test::InsereConta(c(), 1, S("CONTA UM"), S("11111-1"));
        test::InsereConta(c(), 2, S("CONTA DOIS"), S("22222-2"));
        // The dates separate the two possible filters. The February movement has its cheque on 4
        // March and must list, while "HIST UM FORA" is issued on 1 March, inside the period, but
        // its cheque is for 1 April and must not. The null state is neither "S" nor "N", so only
        // the unfiltered report shows that movement.
        const struct {
            int conta;
            QDate emissao, cheque;
            const char *historico, *baixa, *valor;
        } lancamentos[] = {
            {1, QDate(2026, 3, 2), QDate(2026, 3, 2), "HIST UM ABERTO", "N", "1234.50"},
            {2, QDate(2026, 3, 3), QDate(2026, 3, 3), "HIST DOIS BAIXADO", "S", "20.00"},
            {1, QDate(2026, 2, 10), QDate(2026, 3, 4), "HIST UM EMITIDO FEVEREIRO", "S", "30.00"},
            {2, QDate(2026, 3, 5), QDate(2026, 3, 5), "HIST DOIS SEM ESTADO", nullptr, "40.00"},
            {1, QDate(2026, 3, 1), QDate(2026, 4, 1), "HIST UM FORA", "N", "50.00"},
        };
        // A null state is stored as a null value, not as empty text. The cheque number follows the
        // account: 701 for account 1 and 702 for account 2.
        for (const auto& l : lancamentos)
            test::InsereLancamentoBanco(c(), l.conta, l.emissao, l.cheque, S(l.historico),
                                        {{S("baixa"), l.baixa ? QVariant(S(l.baixa)) : QVariant()},
                                         {S("valor"), test::dec(l.valor)},
                                         {S("debito_credito"), S("C")},
                                         {S("cheque"), 700 + l.conta},
                                         {S("saldo_bancario"), test::dec("1000.00")}});
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // The settled-state filter and the account: every account lists its own movements only,
    // by cheque date (a cheque issued last month for the period lists).
    void relatorioCheques_data() {
        // The number is the id of the button to check in the filter group: 0 for all, 1 for
        // settled, 2 for open. "ordem" holds texts that must appear in that sequence, "fora" texts
        // that must not appear at all.
        QTest::addColumn<int>("baixa");
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QStringList>("ordem");
        QTest::addColumn<QStringList>("fora");
        // By date alone the accounts would alternate, on 2, 3, 4 and 5 March, so this order also
        // proves the grouping by account.
        QTest::newRow("todas, todas as contas")
            << 0 << S("")
            << QStringList{S("CONTA UM"),   S("HIST UM ABERTO"),    S("HIST UM EMITIDO FEVEREIRO"),
                           S("CONTA DOIS"), S("HIST DOIS BAIXADO"), S("HIST DOIS SEM ESTADO")}
            << QStringList{S("HIST UM FORA")};
        // Account 2 has no open movement, yet its heading is still expected. The movement without
        // a state does not count as open.
        QTest::newRow("não") << 2 << S("") << QStringList{S("CONTA UM"), S("HIST UM ABERTO"), S("CONTA DOIS")}
                             << QStringList{S("HIST UM EMITIDO"), S("HIST DOIS"), S("HIST UM FORA")};
        // Nor does the movement without a state count as settled.
        QTest::newRow("sim") << 1 << S("")
                             << QStringList{S("CONTA UM"), S("HIST UM EMITIDO FEVEREIRO"), S("CONTA DOIS"),
                                            S("HIST DOIS BAIXADO")}
                             << QStringList{S("HIST UM ABERTO"), S("SEM ESTADO")};
        QTest::newRow("uma conta") << 0 << S("2")
                                   << QStringList{S("CONTA DOIS"), S("HIST DOIS BAIXADO"),
                                                  S("HIST DOIS SEM ESTADO")}
                                   << QStringList{S("CONTA UM"), S("HIST UM")};
    }
    void relatorioCheques() {
        QFETCH(int, baixa);
        QFETCH(QString, conta);
        QFETCH(QStringList, ordem);
        QFETCH(QStringList, fora);
        auto w = abre<TFrmRelatorioCheque>();
        // The start date begins as the frozen day, and an empty account code reads as all
        // accounts.
        QCOMPARE(w->de->text(), S("05/03/2026"));
        QCOMPARE(w->campoCodigo->nome->text(), S("TODAS"));
        w->de->setText(S("01/03/2026"));
        w->ate->setText(S("10/03/2026"));
        w->selecionar->button(baixa)->setChecked(true);
        if (!conta.isEmpty()) {
            // The lookup is called by hand after the text is set. The name that appears shows the
            // code was resolved before the report runs.
            w->campoCodigo->codigo->setText(conta);
            w->campoCodigo->PropertiesEditValueChanged();
            QCOMPARE(w->campoCodigo->nome->text(), S("CONTA DOIS"));
        }
        const QString t = executa(*w);
        for (const char* parte :
             {"Mercearia São João", "Relatório De Cheques", "Período De 01/03/2026 Até 10/03/2026",
              "Impresso Em: 05/03/2026", "INÍCIO", "Tipo Lançamento", "Saldo Contábil", "1/1"})
            QVERIFY2(test::containsAsWords(t, S(parte)), qPrintable(t));
        // Only the relative order matters, so other text may stand between two expected ones.
        const QList<qsizetype> p = posicoes(t, ordem);
        for (int i = 0; i < p.size(); ++i) {
            // Tested before the order, so that a missing text is reported as missing and not as
            // out of place.
            QVERIFY2(p[i] >= 0, qPrintable(ordem[i] + S(" falta: ") + t));
            if (i > 0)
                QVERIFY2(p[i] > p[i - 1], qPrintable(ordem[i] + S(" fora de ordem: ") + t));
        }
        // A plain substring search, so a short text such as "HIST DOIS" rules out every movement
        // that begins with it.
        for (const QString& f : fora)
            QVERIFY2(!t.contains(f), qPrintable(f + S(" não devia sair: ") + t));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }

    // Amounts with thousands separators; the issue date and the cheque date both print.
    void linhaMovimento() {
        auto w = abre<TFrmRelatorioCheque>();
        // A period of a single day: both ends count, and only the first movement has its cheque on
        // 2 March.
        w->de->setText(S("02/03/2026"));
        w->ate->setText(S("02/03/2026"));
        // The line to expect comes from the first stored movement: cheque 700 + 1 = 701, credit
        // "C", 1234.50 printed as 1.234,50, state "N" and balance 1.000,00.
        const QString t = executa(*w);
        // The account's number and the movement's first line stand in one column block of the text.
        for (const char* parte :
             {"02/03/2026 02/03/2026", "701 C 1.234,50 N HIST UM ABERTO 1.000,00", "11111-1"})
            QVERIFY2(test::containsAsWords(t, S(parte)), qPrintable(t));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }

    // An empty date stops with its message and the focus on it; an unknown account is refused.
    void recusas() {
        auto w = abre<TFrmRelatorioCheque>();
        // The start date keeps its default, so the end date is the only one at fault.
        w->ate->clear();
        {
            ScriptedPrompts p;
            p.expect(S("Período Incorreto !"));
            QCOMPARE(executa(*w), S("<nada>"));
            CONFERE(p);
        }
        QCOMPARE(QApplication::focusWidget(), w->ate);
        w->campoCodigo->codigo->setText(S("99"));
        ScriptedPrompts p;
        p.expect(S("Código Não Encontrado !"));
        w->campoCodigo->PropertiesEditValueChanged();
        CONFERE(p);
        // The refused code is cleared and the window goes back to all accounts.
        QCOMPARE(w->campoCodigo->codigo->text(), S(""));
        QCOMPARE(w->campoCodigo->nome->text(), S("TODAS"));
    }

    // Post-dated cheques: one line per cheque under its customer, the customer's total and the
    // grand total; sales not booked, cheques due outside and sales without post-dated amount out.
    void chequesPre() {
        c().execBatch(S("DELETE FROM vendas5; DELETE FROM vendas1;"));
        test::insereCliente(c(), 7, S("ANA LIMA"));
        test::insereCliente(c(), 9, S("BRUNO COSTA"));
        // Stores a sale and returns its id, which ties the cheques to it. All the sales are dated
        // 1 February, outside the period asked for, so a listed cheque can only have been chosen
        // by its own date.
        const auto venda = [&](int cliente, const char* nome, int documento, const char* lancado,
                               const char* pre) {
            return test::InsereVendaCaixa(c(), 1, QDate(2026, 2, 1),
                                          {{S("codigo_cliente"), cliente},
                                           {S("nome_cliente"), S(nome)},
                                           {S("documento"), documento},
                                           {S("lancado"), S(lancado)},
                                           {S("cheque_pre"), test::dec(pre)}});
        };
        // Bruno's sale is stored before Ana's, so the expected order, Ana first, cannot come from
        // the order of insertion.
        const qint64 v1 = venda(9, "BRUNO COSTA", 501, "S", "300.00");
        const qint64 v2 = venda(7, "ANA LIMA", 502, "S", "1000.00");
        const qint64 v3 = venda(7, "ANA LIMA", 503, "N", "80.00");
        const qint64 v4 = venda(7, "ANA LIMA", 504, "S", "0");
        // Three cheques must list: 100.00 and 200.00 for customer 9 and 1000.00 for customer 7,
        // giving 300.00, 1000.00 and a grand total of 1300.00. The other three each fail one
        // condition: 55.00 is due in April, 80.00 belongs to an unbooked sale, 77.00 to a sale
        // with no post-dated amount.
        test::InsereCheque(c(), S("vendas5"), v1, QDate(2026, 3, 10), test::dec("100.00"), 1);
        test::InsereCheque(c(), S("vendas5"), v1, QDate(2026, 3, 20), test::dec("200.00"), 2);
        test::InsereCheque(c(), S("vendas5"), v2, QDate(2026, 3, 15), test::dec("1000.00"), 3);
        test::InsereCheque(c(), S("vendas5"), v1, QDate(2026, 4, 10), test::dec("55.00"), 4);
        test::InsereCheque(c(), S("vendas5"), v3, QDate(2026, 3, 12), test::dec("80.00"), 5);
        test::InsereCheque(c(), S("vendas5"), v4, QDate(2026, 3, 12), test::dec("77.00"), 6);

        auto w = abre<TFrmRelatorioPeriodoChequePre>();
        QCOMPARE(w->windowTitle(), S("Relatório de Cheques Pré"));
        // An empty date field may still hold its slashes, so they are removed before the
        // comparison.
        QCOMPARE(QString(w->de->text()).remove(u'/').trimmed(), S(""));
        w->de->setText(S("01/03/2026"));
        {
            ScriptedPrompts p;
            p.expect(S("Período Incorreto !"));
            QCOMPARE(executa(*w), S("<nada>"));
            CONFERE(p);
        }
        w->ate->setText(S("31/03/2026"));
        const QString t = executa(*w);
        const QStringList ordem{S("Relatório Cheques Pré"),
                                S("Período De 01/03/2026 Até 31/03/2026"),
                                S("Impresso em: quinta-feira, 5 de março de 2026 Às 14:07:00"),
                                S("Codigo/Nome Cliente: 7 / ANA LIMA"),
                                S("502 15/03/2026"),
                                S("TOTAL DO CLIENTE 1.000,00"),
                                S("Codigo/Nome Cliente: 9 / BRUNO COSTA"),
                                S("501 10/03/2026 100,00"),
                                S("501 20/03/2026 200,00"),
                                S("TOTAL DO CLIENTE 300,00"),
                                S("TOTAL GERAL 1.300,00"),
                                S("1/1")};
        const QList<qsizetype> p = posicoes(t, ordem);
        for (int i = 0; i < p.size(); ++i) {
            QVERIFY2(p[i] >= 0, qPrintable(ordem[i] + S(" falta: ") + t));
            if (i > 0)
                QVERIFY2(p[i] > p[i - 1], qPrintable(ordem[i] + S(" fora de ordem: ") + t));
        }
        // The 55,00 cheque belongs to document 501, which prints for its other cheques, so only
        // the amount can show that it was left out.
        for (const char* f : {"503", "504", "55,00", "80,00", "77,00"})
            QVERIFY2(!test::containsAsWords(t, S(f)), qPrintable(S(f) + S(": ") + t));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }

    // Both items of the menu open their window inside the main window.
    void itensDoMenu() {
        RegistraTelasRecebimento();
        test::JanelaTeste j;
        // The item names are looked up literally, so they must stay spelled as they are.
        for (const char* item : {"RelatoriodeCheques1", "RelatriosdeChequepr1"}) {
            QAction* a = j.acao(S(item));
            QVERIFY(a);
            QVERIFY(a->isEnabled());
            a->trigger();
        }
        QVERIFY(FrmRelatorioCheque);
        QVERIFY(FrmRelatorioPeriodoChequePre);
        // The window's parent is the frame the main window's area put around it, which shows it
        // did not open as a separate window.
        QVERIFY(qobject_cast<QMdiSubWindow*>(FrmRelatorioCheque->parentWidget()));
        QCOMPARE(FrmRelatorioCheque->windowTitle(), S("Relatório de Cheques"));
        FrmRelatorioCheque->close();
        FrmRelatorioPeriodoChequePre->close();
    }
};

// Qt Test runs each private slot between init() and cleanup(), once per row where a _data slot
// exists. The .moc file is included because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TstRelatoriosCheques)
#include "tst_relatorioscheques.moc"
