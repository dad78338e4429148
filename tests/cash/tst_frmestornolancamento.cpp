// The reversal screen offscreen, opened from its menu item as the cashier opens it: the opening
// messages, the two states, the switch to "Pagamentos", the manager's login, and a refusal found
// under the locks shown only after the transaction is gone.

#include "cash/uFrmEstornoLancamento.h"
#include "shell/UFrmSenha.h"
#include "tests/cash/ApoioTelasCaixa.h"
#include "tests/cash/EstornoTeste.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/EspiaoPrompts.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace tulvar;
using test::dec;
using test::ScriptedPrompts;

// Drives the real screen through its widgets and then reads the caimov1 table, so a case checks
// both what the cashier sees and what was stored. QTest runs init() and cleanup() around each
// case, so no case depends on the postings of another.
class TstFrmEstornoLancamento : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioTelasCaixa> a;
    // Built on the connection that `a` holds, so it has to go first: cleanup() resets it before
    // `a`, and being declared after `a` gives the same order on destruction.
    std::unique_ptr<test::EstornoTeste> e;
    // The database server's date, not the machine's. The fixed clock and the postings share it, so
    // "another day" means exactly hoje minus or plus days.
    QDate hoje;

    // Callers use the pointer without checking it, so a screen that did not open ends the run
    // here. QVERIFY would not fit: it leaves with a plain return, and this method returns a value.
    TFrmEstornoLancamento* abre() {
        TFrmEstornoLancamento* w = a->abre("EstornoDeLanamentos1", FrmEstornoLancamento);
        if (!w)
            qFatal("the reversal screen did not open");
        return w;
    }
    // Types the number and opens it, expecting `mensagem` (none: the posting opens).
    void abreNumero(TFrmEstornoLancamento* w, const QString& numero, const QString& mensagem = {}) {
        ScriptedPrompts p;
        if (!mensagem.isEmpty())
            p.expect(mensagem);
        w->lancamento->setText(numero);
        w->AbrirLancamento->click();
        CONFERE(p);
    }
    // The state with no posting open. The focus is asked of the window itself, which remembers its
    // focused child even when the window is not the active one. A failed check returns only from
    // this helper; the case goes on but is marked as failed.
    void confereFechado(TFrmEstornoLancamento* w) {
        QVERIFY(w->lancamento->isEnabled());
        QVERIFY(w->AbrirLancamento->isEnabled());
        QVERIFY(!w->FecharLancamento->isEnabled());
        QVERIFY(!w->Confirmar->isEnabled());
        QCOMPARE(w->focusWidget(), w->lancamento);
    }
    QString estornado(qint64 l) {
        return e->um(S("SELECT estornado FROM caimov1 WHERE lancamento = %1").arg(l));
    }

private Q_SLOTS:
    // The order matters: the server date needs the connection of `a`, and both the clock and the
    // posting helper need that date.
    void init() {
        a = std::make_unique<test::ApoioTelasCaixa>();
        hoje = test::dataServidor(a->c());
        Clock::setFixed(QDateTime(hoje, QTime(10, 0)));
        e = std::make_unique<test::EstornoTeste>(a->c(), hoje);
    }
    void cleanup() {
        e.reset();
        a.reset();
    }

    // Three refusals in turn: no number, a number without a posting, and a posting of another day.
    // Each must leave the screen closed and ready for the next number.
    void mensagensDaAbertura() {
        TFrmEstornoLancamento* w = abre();
        QCOMPARE(w->windowTitle(), S("Estorno De Lançamento"));
        confereFechado(w);
        QCOMPARE(w->valor->text(), S("0,00"));
        abreNumero(w, QString(), S(kEstornoNaoInformado));
        confereFechado(w);
        abreNumero(w, S("987654"), S(kEstornoNaoEncontrado));
        confereFechado(w);
        // The posting is created normally and then moved back one day by SQL, so its number is
        // found and only the date can be the cause of the refusal.
        const qint64 ontem = e->movimento(S("U"));
        a->c().exec(S("UPDATE caimov1 SET data = :d WHERE lancamento = :l"),
                    {{S("d"), hoje.addDays(-1)}, {S("l"), ontem}});
        abreNumero(w, QString::number(ontem), S(kEstornoDataDiferente));
        confereFechado(w);
        // digits only, at most nine
        w->lancamento->clear();
        w->lancamento->setFocus();
        // Sent as keystrokes because the limits concern typing: the letter is dropped, leaving
        // 123456789012, and the field stops after the ninth digit, 123456789.
        QTest::keyClicks(w->lancamento, S("12a3456789012"));
        QCOMPARE(w->lancamento->text(), S("123456789"));
    }

    // Open, confirm: the posting is reversed and the screen is ready for the next one.
    void abreEConfirma() {
        const qint64 u = e->movimento(
            S("U"),
            {{S("codigo_cliente"), 1}, {S("nome_cliente"), S("MARIA SOUZA")}, {S("total"), dec("1500.00")}});
        TFrmEstornoLancamento* w = abre();
        abreNumero(w, QString::number(u));
        QCOMPARE(w->numero_data->text(), S("7 - ") + hoje.toString(S("dd/MM/yyyy")));
        QCOMPARE(w->cliente_historico->text(), S("1 / MARIA SOUZA"));
        QCOMPARE(w->operacao->text(), S("SUPRIMENTO"));
        QCOMPARE(w->valor->text(), S("1.500,00"));
        QVERIFY(!w->lancamento->isEnabled());
        QVERIFY(!w->AbrirLancamento->isEnabled());
        QVERIFY(w->FecharLancamento->isEnabled());
        QVERIFY(w->Confirmar->isEnabled());
        QCOMPARE(w->focusWidget(), w->Confirmar);
        {
            ScriptedPrompts p;
            p.expect(S(kEstornoSucesso));
            w->Confirmar->click();
            CONFERE(p);
        }
        // Read from the table, since the success message alone would not prove that the reversal
        // was stored.
        QCOMPARE(estornado(u), S("S"));
        confereFechado(w);
        QCOMPARE(w->operacao->text(), QString());
        QCOMPARE(w->valor->text(), S("0,00"));
        // Esc closes the screen
        QTest::keyClick(w->lancamento, Qt::Key_Escape);
        test::ApoioTelasCaixa::libera();
        QVERIFY(!FrmEstornoLancamento);
    }

    // The drawer movement of a bill payment switches to "Pagamentos" and opens the payment.
    void trocaParaPagamentos() {
        const qint64 p = e->pagamento();
        // The payment and its drawer movement have different numbers; lancamento_pagamento in the
        // movement links them. The cashier types g, and the screen must end up showing p.
        const qint64 g =
            e->um(S("SELECT lancamento FROM caimov1 WHERE lancamento_pagamento = %1").arg(p)).toLongLong();
        TFrmEstornoLancamento* w = abre();
        QCOMPARE(w->rotuloCliente->text(), S("Cliente / Histórico"));
        abreNumero(w, QString::number(g));
        QVERIFY(w->Pagamentos->isChecked());
        QCOMPARE(w->lancamento->text(), QString::number(p));
        QCOMPARE(w->rotuloCliente->text(), S("Fornecedor / Histórico"));
        QCOMPARE(w->cliente_historico->text(), S("4 / DISTRIBUIDORA NORTE"));
        QCOMPARE(w->operacao->text(), S("PAGAMENTO DE CONTAS"));
        // Closing without confirming reverses nothing, so the same payment can be opened again
        // below, this time by its own number with "Pagamentos" already chosen.
        w->FecharLancamento->click();
        confereFechado(w);
        w->Lancamentos->setChecked(true);
        QCOMPARE(w->rotuloCliente->text(), S("Cliente / Histórico"));
        w->Pagamentos->setChecked(true);
        abreNumero(w, QString::number(p));
        {
            ScriptedPrompts ps;
            ps.expect(S(kEstornoSucesso));
            w->Confirmar->click();
            CONFERE(ps);
        }
        // The payment p was confirmed, but the check reads its drawer movement g: reversing the
        // payment must mark the linked movement as well.
        QCOMPARE(estornado(g), S("S"));
    }

    // With the station asking for the manager, a cancelled login does nothing and says nothing.
    void gerenteCancelado() {
        test::insereParametrosCaixa(a->c(), 1, {{S("pedir_senha_estorno"), S("S")}});
        const qint64 u = e->movimento(S("U"));
        TFrmEstornoLancamento* w = abre();
        abreNumero(w, QString::number(u));
        int logins = 0;
        QTimer t;
        // The click on Confirmar does not return while the modal login is open, so the login is
        // dismissed from a timer that fires inside the dialog's own event loop. Ticks with no
        // login on screen fail the cast and do nothing.
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (auto* s = qobject_cast<TFrmSenha*>(QApplication::activeModalWidget())) {
                ++logins;
                QTest::mouseClick(s->cxButton1(), Qt::LeftButton);
            }
        });
        t.start(10);
        {
            ScriptedPrompts p;
            w->Confirmar->click();
            CONFERE(p);
        }
        t.stop();
        // Exactly one: the login closed at the first press and was not offered again.
        QCOMPARE(logins, 1);
        QCOMPARE(estornado(u), S("N"));
        QVERIFY(w->Confirmar->isEnabled());
        // given, the reversal goes on
        w->AutorizacaoGerente = [] { return true; };
        ScriptedPrompts p;
        p.expect(S(kEstornoSucesso));
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(estornado(u), S("S"));
    }

    // The refusal of a refund whose credit was spent is shown after the transaction has ended,
    // and nothing changed.
    void recusaDepoisDaTransacao() {
        const qint64 l = e->devolucao("2.00", "25.00");
        TFrmEstornoLancamento* w = abre();
        abreNumero(w, QString::number(l));
        // Taken after the posting is open, so the comparison at the end covers only what the
        // confirmation did.
        const QString antes = e->fotografia();
        ScriptedPrompts p;
        p.expect(S(kEstornoCreditoUtilizado));
        // Starts as a null string, which differs from "0", so the case also fails if no prompt
        // ever ran the query.
        QString travas;
        // Runs while the refusal is being shown. pg_locks lists the locks of every session and
        // database, hence the filter on the current one; a count of 0 means that no transaction
        // still holds or awaits the exclusive lock on caimov1.
        test::EspiaoPrompts espiao([&](const ui::PromptRequest&) {
            travas = e->um(S("SELECT count(*) FROM pg_locks WHERE locktype = 'relation' AND mode = "
                             "'AccessExclusiveLock' AND relation = 'caimov1'::regclass AND database = "
                             "(SELECT oid FROM pg_database WHERE datname = current_database())"));
        });
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(travas, S("0"));
        QCOMPARE(e->fotografia(), antes);
    }
};

QTEST_MAIN(TstFrmEstornoLancamento)
#include "tst_frmestornolancamento.moc"
