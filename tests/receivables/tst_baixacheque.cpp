// Cheque settlement: the cheques of a period gathered from sales, receipts and the register into
// the station's work table, clearing and reversing them in the work row and the source row
// together, the search, the status bar's origin, the colours, and registering, altering and
// deleting cheques by hand.

#include "platform/core/Clock.h"
#include "receivables/BaixaCheque.h"
#include "receivables/TelasRecebimento.h"
#include "receivables/uFrmBaixaCheque.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/ConstrutoresCheques.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
// Decodes literals as UTF-8, which accented texts such as "Lançamento" need to match the screen.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// The clock is set to this day, and the literals "05/03/2026" and "2026-03-05" in the expectations
// repeat it; change them together.
const QDate kHoje(2026, 3, 5);
// The station number decides the work table's name through TabelaCheques.
const int kEstacao = 7;
} // namespace

// Every test gets its own database and the same seven cheques. Some tests call the settlement
// functions directly, others drive the window; both kinds are checked by reading the source tables
// and the work table with plain SQL, independently of the grid.
class TstBaixaCheque : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Valid only between init and cleanup, while tdb holds a database.
    db::Connection& c() { return tdb->conn(); }
    // The windows from abre get the same station, so this is also the table they fill, and a test
    // can read behind the screen's back.
    const QString tabela = TabelaCheques(kEstacao);
    // Keys of the sale and the receipt last inserted by insereCheques; the expected texts are
    // built from them.
    qint64 venda = 0, recebimento = 0;

    // Every source row as "origin pk: baixa data_baixa", in a fixed order.
    QStringList origens() {
        // A null date reads as empty text, so an uncleared row ends in a space: "V1: N ". A
        // cleared one reads "V1: S 2026-03-05". baixaEstorno searches for these exact strings.
        const db::Result r = c().exec(S(
            "SELECT o, pk, baixa, data_baixa FROM (SELECT 'V' AS o, pk, baixa, data_baixa FROM vendas5 UNION "
            "ALL "
            "SELECT 'C', pk, baixa, data_baixa FROM caimov5 UNION ALL SELECT 'O', pk, baixa, data_baixa FROM "
            "cheque) t ORDER BY o, pk"));
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.text(i, 0) + r.text(i, 1) + S(": ") + r.text(i, 2) + S(" ") + r.text(i, 3);
        return l;
    }
    // The work rows as "tipo fk numero pk_cheque nº cheque".
    QStringList trabalho(const QString& onde = S("TRUE")) {
        // `onde` goes into the statement as it stands, so pass only conditions written in the
        // test. Empty fields still take their place between the spaces, and on equal cheque
        // numbers "C" sorts before "V".
        const db::Result r = c().exec(S("SELECT tipo, fk, numero, pk_cheque, numero_cheque FROM ") + tabela +
                                      S(" WHERE ") + onde + S(" ORDER BY numero_cheque, tipo"));
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << QStringList{r.text(i, 0), r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4)}.join(u' ');
        return l;
    }
    // The number alone is not enough, since 111 exists both in the sale and in the receipt. A
    // missing key falls back to 0, which baixaEstorno refuses before going on.
    qint64 pkTrabalho(const QString& tipo, qint64 numeroCheque) {
        return c()
            .exec(S("SELECT pk FROM ") + tabela + S(" WHERE tipo = :t AND numero_cheque = :n"),
                  {{S("t"), tipo}, {S("n"), numeroCheque}})
            .integerOr(0, S("pk"), 0);
    }
    // to_regclass yields null for an unknown table instead of raising an error, so asking after a
    // drop is harmless.
    bool existeTabela() {
        return c()
            .exec(S("SELECT to_regclass(:t) IS NOT NULL"), {{S("t"), tabela}})
            .flag(0, 0)
            .value_or(false);
    }

    std::unique_ptr<TFrmBaixaCheque> abre() {
        auto w = std::make_unique<TFrmBaixaCheque>(nullptr, &c(), kEstacao);
        // The unique_ptr owns the window; if closing deleted it too, it would be destroyed twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->activateWindow();
        // Key presses need an active window. qFatal is used because QVERIFY expands to a bare
        // return, which a function with a result cannot contain.
        if (!QTest::qWaitForWindowActive(w.get()))
            qFatal("window not active");
        return w;
    }
    // The handler runs after each box, so the screen passes through a period made of the new start
    // and the old end: 05/03 to 05/03 becomes 01/03 to 05/03 and then 01/03 to 10/03.
    static void periodo(TFrmBaixaCheque& w, const char* de, const char* ate) {
        w.Ini->setText(S(de));
        w.PeriodoChange(w.Ini);
        w.Fim->setText(S(ate));
        w.PeriodoChange(w.Fim);
    }
    // The grid's rows as their cheque numbers and origins ("111V").
    static QStringList linhas(TFrmBaixaCheque& w) {
        // Atual reads the current row, so this walks the selection down the grid and leaves it on
        // the last row. Call vaiPara afterwards when a test needs a particular row.
        QStringList l;
        QAbstractItemModel* m = w.GridCheques->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            w.GridCheques->setCurrentIndex(m->index(i, 0));
            l << w.Atual(S("numero_cheque")) + w.Atual(S("tipo"));
        }
        return l;
    }
    // Leaves the matching row current, which is what the buttons and keys act on. Number and
    // origin are both needed: "111V" and "111C" are different cheques.
    static void vaiPara(TFrmBaixaCheque& w, const QString& linha) {
        QAbstractItemModel* m = w.GridCheques->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            w.GridCheques->setCurrentIndex(m->index(i, 0));
            if (w.Atual(S("numero_cheque")) + w.Atual(S("tipo")) == linha)
                return;
        }
        QFAIL(qPrintable(S("linha não encontrada: ") + linha));
    }

    // A sale (50) and a receipt (40) with cheques due around 5 March and two registered cheques.
    void insereCheques(db::Connection& k) {
        // Takes the connection as a parameter because fechaReabre fills a second database with the
        // same rows.
        k.execBatch(S("DELETE FROM vendas5; DELETE FROM caimov5; DELETE FROM cheque;"));
        // The returned key, not the literal 50, is what expectations use.
        venda = test::InsereVendaCaixa(k, 1, QDate(2026, 2, 20), {{S("numero"), 50}});
        recebimento = test::InsereMovimentoCaixa(k, 1, QDate(2026, 2, 21), S("R"), {{S("lancamento"), 40}});
        // The same pks in the three sources, so that a write to the wrong table shows.
        test::InsereCheque(k, S("vendas5"), venda, QDate(2026, 3, 3), test::dec("100.00"), 111,
                           {{S("pk"), 1}, {S("titular"), S("ANA")}});
        // Due after 10 March, so absent from the first ten days although it exists in the sales;
        // tela searches for it to get an empty grid.
        test::InsereCheque(k, S("vendas5"), venda, QDate(2026, 3, 20), test::dec("150.00"), 112,
                           {{S("pk"), 2}});
        // The one cheque due on the test's today, hence the single row when the screen opens.
        test::InsereCheque(k, S("caimov5"), recebimento, QDate(2026, 3, 5), test::dec("200.00"), 111,
                           {{S("pk"), 1}, {S("titular"), S("BRUNO")}});
        // Due on the first day of the usual period, to prove that the start is included.
        test::InsereCheque(k, S("caimov5"), recebimento, QDate(2026, 3, 1), test::dec("250.00"), 113,
                           {{S("pk"), 2}});
        // Due one day before that period, so it must stay out.
        test::InsereCheque(k, S("caimov5"), recebimento, QDate(2026, 2, 28), test::dec("260.00"), 114,
                           {{S("pk"), 3}});
        // With false as third argument the next value is 1 itself, so the registered cheques get
        // keys 1 and 2 and coincide with those of the other two sources.
        k.exec(S("SELECT setval('cheque_pk_seq', 1, false)"));
        // Due on the period's last day; 310 below falls one day later and belongs to the next
        // period.
        test::InsereCheque(k, S("cheque"), std::nullopt, QDate(2026, 3, 10), test::dec("300.00"), 300);
        test::InsereCheque(k, S("cheque"), std::nullopt, QDate(2026, 3, 11), test::dec("310.00"), 310);
    }

private Q_SLOTS:
    // A new database per test also discards the refusing triggers some tests create.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(9, 30)));
        insereCheques(c());
    }
    void cleanup() {
        // The set time is process-wide, so it is given back before the next test. Windows opened
        // by a test are local to it and are gone before their connection is closed here.
        Clock::release();
        tdb.reset();
    }

    // Each origin with its keys and number, due inside the period (both ends included); a new
    // period replaces the rows of the last.
    void reuneCheques() {
        CriaTabelaCheques(c(), tabela);
        CriaTabelaCheques(c(), tabela); // present already: kept
        CarregaPeriodoCheques(c(), tabela, QDate(2026, 3, 1), QDate(2026, 3, 10));
        // Sale and receipt rows leave pk_cheque empty, which shows as two spaces before the
        // number. A registered cheque has no fk or numero, so "O" is followed by three spaces and
        // then its key 1. Cheques 112, 114 and 310 are outside the period.
        QCOMPARE(trabalho(),
                 (QStringList{S("C 1 ") + QString::number(recebimento) + S("  111"),
                              S("V 1 ") + QString::number(venda) + S("  111"),
                              S("C 2 ") + QString::number(recebimento) + S("  113"), S("O   1 300")}));
        // Key 1 exists in the sales as well, held by ANA; reading BRUNO shows that the row's data
        // came from the receipts.
        QCOMPARE(
            c().exec(S("SELECT valor, titular, baixa FROM ") + tabela + S(" WHERE tipo = 'C' AND fk = 1"))
                .text(0, 1),
            S("BRUNO"));
        // The second period starts the day after the first ends; none of the earlier rows may
        // remain.
        CarregaPeriodoCheques(c(), tabela, QDate(2026, 3, 11), QDate(2026, 3, 31));
        QCOMPARE(trabalho(), (QStringList{S("V 2 ") + QString::number(venda) + S("  112"), S("O   2 310")}));
        DropTabelaCheques(c(), tabela);
        QVERIFY(!existeTabela());
    }

    // Clearing sets the one source row, with today's date; reversing brings it back; every other
    // row of the three sources stays as it was.
    void baixaEstorno_data() {
        // `origem` is the prefix origens() gives the source row, its letter and key, which is the
        // only one allowed to change.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<qint64>("numeroCheque");
        QTest::addColumn<QString>("origem");
        QTest::newRow("venda") << S("V") << qint64(111) << S("V1");
        QTest::newRow("recebimento") << S("C") << qint64(111) << S("C1");
        // The second cheque of the same receipt, so an update that used the receipt's key instead
        // of the cheque's would be noticed.
        QTest::newRow("outro cheque do recebimento") << S("C") << qint64(113) << S("C2");
        QTest::newRow("cadastrado") << S("O") << qint64(300) << S("O1");
    }
    void baixaEstorno() {
        QFETCH(QString, tipo);
        QFETCH(qint64, numeroCheque);
        QFETCH(QString, origem);
        CriaTabelaCheques(c(), tabela);
        CarregaPeriodoCheques(c(), tabela, QDate(2026, 3, 1), QDate(2026, 3, 10));
        // Taken after gathering, which must not mark anything itself; the reversal is later
        // compared with this same list.
        const QStringList antes = origens();
        const qint64 pk = pkTrabalho(tipo, numeroCheque);
        QVERIFY(pk > 0);
        BaixaCheque(c(), tabela, pk, kHoje);
        QStringList esperado = antes;
        // The search text includes the trailing space of an empty date, so the row has to be
        // uncleared at this point.
        esperado.replace(antes.indexOf(origem + S(": N ")), origem + S(": S 2026-03-05"));
        // Comparing the whole list catches a write to another table under the same key, which
        // checking one row would miss.
        QCOMPARE(origens(), esperado);
        const db::Result w =
            c().exec(S("SELECT baixa, data_baixa FROM ") + tabela + S(" WHERE pk = :p"), {{S("p"), pk}});
        QCOMPARE(w.text(0, 0), S("S"));
        QCOMPARE(w.date(0, 1), kHoje);
        EstornaCheque(c(), tabela, pk);
        QCOMPARE(origens(), antes);
        // The fallback "-" appears only when the date is null; a reversal that reset the flag
        // alone would read "N2026-03-05".
        QCOMPARE(c().exec(S("SELECT baixa || coalesce(data_baixa::text, '-') FROM ") + tabela +
                              S(" WHERE pk = :p"),
                          {{S("p"), pk}})
                     .text(0, 0),
                 S("N-"));
    }

    // A failure of the source's write, or a source row gone, leaves the work row and every source
    // row as they were.
    void falhaEntreEscritas_data() {
        // `apaga` chooses the kind of failure: false makes the source table refuse the update,
        // true removes the source row beforehand. The deletion below is written for sale cheque 1,
        // so a new row with true must use that cheque.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<qint64>("numeroCheque");
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<bool>("apaga");
        QTest::newRow("venda recusada") << S("V") << qint64(111) << S("vendas5") << false;
        QTest::newRow("recebimento recusado") << S("C") << qint64(111) << S("caimov5") << false;
        QTest::newRow("cadastro recusado") << S("O") << qint64(300) << S("cheque") << false;
        QTest::newRow("venda apagada") << S("V") << qint64(111) << S("vendas5") << true;
    }
    void falhaEntreEscritas() {
        QFETCH(QString, tipo);
        QFETCH(qint64, numeroCheque);
        QFETCH(QString, fonte);
        QFETCH(bool, apaga);
        CriaTabelaCheques(c(), tabela);
        CarregaPeriodoCheques(c(), tabela, QDate(2026, 3, 1), QDate(2026, 3, 10));
        const qint64 pk = pkTrabalho(tipo, numeroCheque);
        if (apaga) {
            // Deleted after gathering, so the work row still points at a cheque that is no longer
            // there.
            c().exec(S("DELETE FROM vendas5 WHERE pk = 1"));
        } else {
            // The trigger refuses updates only, so reading the source and the work table goes on
            // normally and the failure hits just the second half of the clearing.
            c().execBatch(
                S("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'recusado'; END "
                  "$$ LANGUAGE plpgsql; CREATE TRIGGER recusa BEFORE UPDATE ON ") +
                fonte + S(" FOR EACH ROW EXECUTE FUNCTION recusa();"));
        }
        // Taken after the deletion, so the comparison covers what BaixaCheque itself did.
        const QStringList antes = origens();
        const auto linha = [&] {
            return c()
                .exec(S("SELECT baixa, data_baixa FROM ") + tabela + S(" WHERE pk = :p"), {{S("p"), pk}})
                .text(0, 0);
        };
        bool falhou = false;
        try {
            BaixaCheque(c(), tabela, pk, kHoje);
        } catch (const Failure& e) {
            falhou = true;
            // The refused writes may carry the database's own message; the missing row must give
            // the program's text.
            if (apaga)
                QVERIFY2(e.message().contains(S("não foi encontrado")), qPrintable(e.message()));
        }
        QVERIFY(falhou);
        // Both halves have to be undone together: a work row left at "S" would show a cheque as
        // cleared while its source still says "N".
        QCOMPARE(linha(), S("N"));
        QCOMPARE(origens(), antes);
        // A transaction left open would swallow the following statements of this connection.
        QVERIFY(!c().inTransaction());
    }

    // The screen: the period gathered, the search, the origin in the status bar, the buttons by
    // the row's state, F2/F3 with their questions and the colours of a cleared row.
    void tela() {
        auto w = abre();
        // No test code created the table here; the window did so on opening.
        QVERIFY(existeTabela());
        QCOMPARE(w->windowTitle(), S("Baixa de Cheques"));
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        QCOMPARE(w->Ini->text(), S("05/03/2026"));
        QCOMPARE(linhas(*w), (QStringList{S("111C")}));
        periodo(*w, "01/03/2026", "10/03/2026");
        // By number (the receipt 40, the sale 50), then due date; the registered cheque, without
        // a number, last.
        QCOMPARE(linhas(*w), (QStringList{S("113C"), S("111C"), S("111V"), S("300O")}));

        // The registered cheque shows its own key, 1 after the sequence was restarted, while the
        // other two show the key of their sale or receipt.
        const struct {
            const char* linha;
            QString status;
            bool cadastrado;
        } casos[] = {{"111V", S("\"VENDAS\" - Numero: ") + QString::number(venda), false},
                     {"113C", S("\"CONTAS RECEBIDAS\" - Lançamento: ") + QString::number(recebimento), false},
                     {"300O", S("\"Cheque Cadastrado\" - Numero: 1"), true}};
        for (const auto& k : casos) {
            vaiPara(*w, S(k.linha));
            QCOMPARE(w->StatusBar1->currentMessage(), k.status);
            QVERIFY(w->Baixa->isEnabled());
            QVERIFY(!w->estorno->isEnabled());
            QCOMPARE(w->excluir->isEnabled(), k.cadastrado);
            QCOMPARE(w->alterar->isEnabled(), k.cadastrado);
        }

        vaiPara(*w, S("113C"));
        // The row number is kept so the same cells can be read from the model before clearing,
        // after it and after the reversal.
        const int linha = w->GridCheques->currentIndex().row();
        QAbstractItemModel* m = w->GridCheques->model();
        QVERIFY(!m->data(m->index(linha, 0), Qt::BackgroundRole).isValid());
        {
            // The first F2 is answered No and must leave "N"; the second is answered Yes. The
            // prompts have to come in this order, and CONFERE fails if one is missing or extra.
            ScriptedPrompts p;
            p.expect(S("Deseja realmente dar baixa no cheque?"), PromptAnswer::No);
            p.expect(S("Deseja realmente dar baixa no cheque?"), PromptAnswer::Yes);
            QTest::keyClick(w->GridCheques, Qt::Key_F2);
            QCOMPARE(w->Atual(S("baixa")), S("N"));
            QTest::keyClick(w->GridCheques, Qt::Key_F2);
            CONFERE(p);
        }
        // The same cheque must still be current after the grid is refreshed, otherwise the next
        // key would act on another one.
        QCOMPARE(w->Atual(S("numero_cheque")) + w->Atual(S("baixa")), S("113S"));
        QCOMPARE(w->Atual(S("data_baixa")), S("2026-03-05"));
        // This cheque was due on 01/03/2026, so 05/03/2026 in the cell can only be the clearing
        // date. The grid shows it day first, while Atual returns the ISO form.
        QCOMPARE(m->data(m->index(linha, 3), Qt::DisplayRole).toString(), S("05/03/2026"));
        QCOMPARE(m->data(m->index(linha, 5), Qt::BackgroundRole).value<QColor>(), QColor(0x7D, 0xFE, 0x70));
        QVERIFY(m->data(m->index(linha, 5), Qt::FontRole).value<QFont>().bold());
        QVERIFY(!w->Baixa->isEnabled());
        QVERIFY(w->estorno->isEnabled());
        {
            ScriptedPrompts p; // F2 does nothing on a cleared cheque
            QTest::keyClick(w->GridCheques, Qt::Key_F2);
            CONFERE(p);
        }
        // Key 2 of the receipts is cheque 113: the mark reached the source, not just the screen.
        QCOMPARE(c().exec(S("SELECT baixa FROM caimov5 WHERE pk = 2")).text(0, 0), S("S"));
        {
            ScriptedPrompts p;
            p.expect(S("Deseja realmente estornar a baixa?"), PromptAnswer::Yes);
            QTest::keyClick(w->GridCheques, Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(c().exec(S("SELECT baixa || coalesce(data_baixa::text, '-') FROM caimov5 WHERE pk = 2"))
                     .text(0, 0),
                 S("N-"));
        QVERIFY(!m->data(m->index(linha, 5), Qt::BackgroundRole).isValid());

        // The search finds every gathered origin with that number; the sale's first.
        w->PesquisaCheque = [] { return std::optional<qint64>(111); };
        QTest::keyClick(w->GridCheques, Qt::Key_F6);
        const QStringList achados = linhas(*w);
        // Compared as a set because the order is not checked here; the size is checked separately,
        // since a set would hide a row listed twice.
        QCOMPARE(QSet<QString>(achados.begin(), achados.end()), (QSet<QString>{S("111V"), S("111C")}));
        QCOMPARE(achados.size(), 2);
        w->PesquisaCheque = [] { return std::optional<qint64>(112); }; // outside the period
        w->PesquisarClick();
        QCOMPARE(linhas(*w), QStringList());
        // With no current row both actions must be off, and F2 below must not ask anything.
        QVERIFY(!w->Baixa->isEnabled());
        QVERIFY(!w->estorno->isEnabled());
        ScriptedPrompts nada;
        QTest::keyClick(w->GridCheques, Qt::Key_F2);
        CONFERE(nada);

        // An impossible date becomes today; an empty one does not gather.
        w->Ini->setText(S("31/02/2026"));
        w->PeriodoChange(w->Ini);
        QCOMPARE(w->Ini->text(), S("05/03/2026"));
        // The start is now 5 March and the end still 10 March, so 113, due on the 1st, drops out.
        // The gathering also replaces the empty search result.
        QCOMPARE(linhas(*w), (QStringList{S("111C"), S("300O")}));
        w->Ini->clear();
        w->Fim->setText(S("31/03/2026"));
        w->PeriodoChange(w->Fim);
        // Had the change gathered up to 31 March, cheques 112 and 310 would have raised the count
        // to four.
        QCOMPARE(trabalho().size(), 2); // still the 05/03 to 10/03 gathering
    }

    // Registering: the panel in capitals, its refusal, the cheque and its work copy without
    // origin (the status bar keeps its text until the next gathering); altering and deleting
    // only while not cleared.
    void cadastro() {
        auto w = abre();
        periodo(*w, "01/03/2026", "31/03/2026");
        vaiPara(*w, S("111C"));
        // Kept to show later that a newly registered cheque leaves the bar's text alone.
        const QString statusAntes = w->StatusBar1->currentMessage();
        w->incluir->click();
        // 1 stands for registering and 2 for altering, as the check further down shows.
        // Registering locks the grid, altering leaves it usable.
        QCOMPARE(w->incluir_alterar, 1);
        QVERIFY(w->PainelCheque->isVisible());
        QVERIFY(!w->PainelTopo->isEnabled());
        QVERIFY(!w->GridCheques->isEnabled());
        {
            ScriptedPrompts p;
            p.expect(S("Preencha o Vencimento!"));
            w->Confirmar->click();
            CONFERE(p);
        }
        QVERIFY(w->PainelCheque->isVisible());
        // Typed key by key, since setText would bypass the box's handling of key input. Letters
        // become capitals here, are dropped from the cheque number, and the account number stops
        // at nine digits.
        QTest::keyClicks(w->Campo(S("TITULAR")), S("joao da silva"));
        QCOMPARE(w->Campo(S("TITULAR"))->text(), S("JOAO DA SILVA"));
        QTest::keyClicks(w->Campo(S("NUMERO_CHEQUE")), S("4a5b6"));
        QCOMPARE(w->Campo(S("NUMERO_CHEQUE"))->text(), S("456"));
        QTest::keyClicks(w->Campo(S("NUMERO_CONTA")), S("12345678901"));
        QCOMPARE(w->Campo(S("NUMERO_CONTA"))->text(), S("123456789"));
        w->Campo(S("VALOR"))->setText(S("1.234,56"));
        // Ten digits take the landline form with four digits before the hyphen; the eleven of a
        // mobile below give five.
        w->Campo(S("TELEFONE_TITULAR"))->setText(S("1933334444"));
        QCOMPARE(w->Campo(S("TELEFONE_TITULAR"))->text(), S("(19)3333-4444"));
        w->Campo(S("CELULAR_CLIENTE"))->setText(S("19999998888"));
        QCOMPARE(w->Campo(S("CELULAR_CLIENTE"))->text(), S("(19)99999-8888"));
        w->Campo(S("VENCIMENTO"))->setText(S("15/03/2026"));
        w->Confirmar->click();
        QVERIFY(!w->PainelCheque->isVisible());
        QVERIFY(w->PainelTopo->isEnabled());
        // The customer's phone was left blank and shows as the empty place between two bars. The
        // amount typed as 1.234,56 is stored as 1234.56.
        const db::Result r = c().exec(
            S("SELECT pk, valor, titular, numero_cheque, numero_conta, telefone_titular, celular_cliente, "
              "telefone_cliente, vencimento, baixa FROM cheque WHERE numero_cheque = 456"));
        QCOMPARE(r.rows(), 1);
        const qint64 pk = *r.integer(0, 0);
        QCOMPARE(r.text(0, 1) + S("|") + r.text(0, 2) + S("|") + r.text(0, 4) + S("|") + r.text(0, 5) +
                     S("|") + r.text(0, 6) + S("|") + r.text(0, 7) + S("|") + r.text(0, 8) + S("|") +
                     r.text(0, 9),
                 S("1234.56|JOAO DA SILVA|123456789|(19)3333-4444|(19)99999-8888||2026-03-15|N"));
        // Type, fk and numero are all empty in the copy, hence the three leading spaces before the
        // cheque's key.
        QCOMPARE(trabalho(S("numero_cheque = 456")),
                 (QStringList{S("   ") + QString::number(pk) + S(" 456")}));
        // The new row, current, has no origin text yet; a gathering gives it "O".
        QCOMPARE(w->Atual(S("numero_cheque")), S("456"));
        QCOMPARE(w->StatusBar1->currentMessage(), statusAntes);
        // The row can be altered although its type is still empty, so that button cannot depend on
        // the letter "O" alone.
        QVERIFY(w->alterar->isEnabled());

        // Altering replaces the work row; the registered cheque keeps its key.
        w->alterar->click();
        QCOMPARE(w->incluir_alterar, 2);
        QVERIFY(w->PainelCheque->isVisible());
        QVERIFY(w->GridCheques->isEnabled());
        QCOMPARE(w->Campo(S("TITULAR"))->text(), S("JOAO DA SILVA"));
        QCOMPARE(w->Campo(S("VENCIMENTO"))->text(), S("15/03/2026"));
        w->Campo(S("VALOR"))->setText(S("99,90"));
        w->Confirmar->click();
        QCOMPARE(c().exec(S("SELECT valor FROM cheque WHERE pk = :p"), {{S("p"), pk}}).text(0, 0),
                 S("99.90"));
        // Still 300, 310 and 456: altering updated the cheque instead of adding another.
        QCOMPARE(c().exec(S("SELECT count(*) FROM cheque")).text(0, 0), S("3"));
        QCOMPARE(trabalho(S("numero_cheque = 456")),
                 (QStringList{S("   ") + QString::number(pk) + S(" 456")}));
        QCOMPARE(w->Atual(S("valor")), S("99.90"));

        // Cancelling the panel writes nothing.
        w->alterar->click();
        w->Campo(S("VALOR"))->setText(S("1,00"));
        w->Cancelar->click();
        QVERIFY(!w->PainelCheque->isVisible());
        QCOMPARE(c().exec(S("SELECT valor FROM cheque WHERE pk = :p"), {{S("p"), pk}}).text(0, 0),
                 S("99.90"));

        // Cleared: no altering, no deleting.
        {
            // The altering and deleting clicks reach their handlers, which answer with a refusal;
            // a disabled button would ignore click() and leave these prompts unanswered.
            ScriptedPrompts p;
            p.expect(S("Deseja realmente dar baixa no cheque?"), PromptAnswer::Yes);
            p.expect(S("Impossivel Alterar - Cheque já Baixado"));
            p.expect(S("Impossivel Excluir - Cheque já Baixado!"));
            w->Baixa->click();
            w->alterar->click();
            w->excluir->click();
            CONFERE(p);
        }
        QVERIFY(!w->PainelCheque->isVisible());
        QCOMPARE(c().exec(S("SELECT baixa FROM cheque WHERE pk = :p"), {{S("p"), pk}}).text(0, 0), S("S"));
        {
            // One script covers the reversal and both deletion attempts, with database checks in
            // between: after No the row still exists, after Yes it is gone and a message confirms
            // it.
            ScriptedPrompts p;
            p.expect(S("Deseja realmente estornar a baixa?"), PromptAnswer::Yes);
            p.expect(S("Deseja Realmente Excluir esse Cheque?"), PromptAnswer::No);
            p.expect(S("Deseja Realmente Excluir esse Cheque?"), PromptAnswer::Yes);
            p.expect(S("Cheque Excluído!"));
            w->estorno->click();
            QCOMPARE(c().exec(S("SELECT baixa || coalesce(data_baixa::text, '-') FROM cheque WHERE pk = :p"),
                              {{S("p"), pk}})
                         .text(0, 0),
                     S("N-"));
            w->excluir->click();
            QCOMPARE(c().exec(S("SELECT count(*) FROM cheque WHERE pk = :p"), {{S("p"), pk}}).text(0, 0),
                     S("1"));
            w->excluir->click();
            CONFERE(p);
        }
        QCOMPARE(c().exec(S("SELECT count(*) FROM cheque WHERE pk = :p"), {{S("p"), pk}}).text(0, 0), S("0"));
        QCOMPARE(trabalho(S("numero_cheque = 456")), QStringList());
        // The bare number is the full label here, because this row has no type letter.
        QVERIFY(!linhas(*w).contains(S("456")));
        // A sale's cheque can be neither altered nor deleted.
        vaiPara(*w, S("111V"));
        QVERIFY(!w->alterar->isEnabled());
        QVERIFY(!w->excluir->isEnabled());
    }

    // The search window over the sales' cheques: the number chosen shows the rows of every origin
    // gathered with it.
    void pesquisa() {
        auto w = abre();
        periodo(*w, "01/03/2026", "10/03/2026");
        QString titulo;
        // The first function opens the search and the second operates it. The title is only stored
        // inside and compared afterwards, because a failing QCOMPARE in a lambda would leave the
        // lambda and not the test.
        QVERIFY(test::NaPesquisa(
            false, [&] { w->Pesquisar->click(); },
            [&](TFrmPesquisaComum& j) {
                titulo = j.windowTitle();
                FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(0); // "Nº Cheque"
                QTest::keyClicks(j.ChavePesquisa, S("111"));
                FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                j.confirmar->click();
            }));
        QCOMPARE(titulo, S("Pesquisa De Cheque"));
        const QStringList achados = linhas(*w);
        // The search runs over the sales' cheques, yet the receipt's 111 is listed too: the screen
        // filters its work table by number alone.
        QCOMPARE(QSet<QString>(achados.begin(), achados.end()), (QSet<QString>{S("111V"), S("111C")}));
        QCOMPARE(achados.size(), 2);
    }

    // Registering and altering write the cheque and its work copy together: a failing copy
    // leaves the register and the work table as they were.
    void cadastroFalha() {
        CriaTabelaCheques(c(), tabela);
        CarregaPeriodoCheques(c(), tabela, QDate(2026, 3, 1), QDate(2026, 3, 10));
        const QStringList antes = trabalho();
        // Created after the gathering, which itself inserts into this table and would otherwise be
        // refused.
        c().execBatch(
            S("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'recusado'; END "
              "$$ LANGUAGE plpgsql; CREATE TRIGGER recusa BEFORE INSERT ON ") +
            tabela + S(" FOR EACH ROW EXECUTE FUNCTION recusa();"));
        const DadosCheque dados{
            {S("vencimento"), QDate(2026, 3, 9)}, {S("valor"), test::dec("5.00")}, {S("numero_cheque"), 999}};
        // Without keys the call registers a new cheque; its copy is refused, so the count below
        // must still be the two original ones.
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 GravaChequeCadastrado(c(), tabela, dados, std::nullopt, std::nullopt));
        QCOMPARE(c().exec(S("SELECT count(*) FROM cheque")).text(0, 0), S("2"));
        const qint64 pk = pkTrabalho(S("O"), 300);
        // With keys it alters cheque 1 and replaces work row pk. That replacement inserts as well,
        // so the same trigger stops it.
        QVERIFY_THROWS_EXCEPTION(db::Error, GravaChequeCadastrado(c(), tabela, dados, 1, pk));
        // 300 and not 999: the update of the register was taken back along with the copy.
        QCOMPARE(c().exec(S("SELECT numero_cheque FROM cheque WHERE pk = 1")).text(0, 0), S("300"));
        QCOMPARE(trabalho(), antes);
        QVERIFY(!c().inTransaction());
    }

    // Closing drops the work table; reopening gathers again from the sources, which hold the
    // marks made before. The menu item opens the screen maximised inside the main window.
    void fechaReabre() {
        RegistraTelasRecebimento();
        test::JanelaTeste j;
        // The main window works on its own database, so the cheques are inserted there too, and
        // `recebimento` now holds that database's key, used for the status text at the end.
        insereCheques(j.c());
        Clock::setFixed(QDateTime(kHoje, QTime(9, 30)));
        // existeTabela() asks the fixture's connection, which would know nothing of this window's
        // table.
        const auto existe = [&](const QString& t) {
            return j.c()
                .exec(S("SELECT to_regclass(:t) IS NOT NULL"), {{S("t"), t}})
                .flag(0, 0)
                .value_or(false);
        };
        QAction* item = j.acao(S("BaixadeCheques1"));
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        item->trigger();
        QVERIFY(FrmBaixaCheque);
        auto* moldura = qobject_cast<QMdiSubWindow*>(FrmBaixaCheque->parentWidget());
        QVERIFY(moldura);
        QVERIFY(moldura->isMaximized());
        // Copied while the screen exists; the name is needed after it has closed.
        const QString nome = FrmBaixaCheque->Tabela();
        QVERIFY(existe(nome));
        {
            ScriptedPrompts p;
            p.expect(S("Deseja realmente dar baixa no cheque?"), PromptAnswer::Yes);
            FrmBaixaCheque->BaixaClick(); // 111 of the receipt, due today
            CONFERE(p);
        }
        FrmBaixaCheque->close();
        // The global is cleared only once pending events have run, so the check is repeated until
        // that happens.
        QTRY_VERIFY(!FrmBaixaCheque);
        QVERIFY(!existe(nome));
        item->trigger();
        QVERIFY(FrmBaixaCheque);
        // The work table was dropped in between, so this "S" can only have come from the receipt's
        // source row.
        QCOMPARE(FrmBaixaCheque->Atual(S("numero_cheque")) + FrmBaixaCheque->Atual(S("baixa")), S("111S"));
        QCOMPARE(FrmBaixaCheque->StatusBar1->currentMessage(),
                 S("\"CONTAS RECEBIDAS\" - Lançamento: ") + QString::number(recebimento));
        FrmBaixaCheque->close();
    }
};

// Supplies main with the application object widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TstBaixaCheque)
#include "tst_baixacheque.moc"
