// Closing an account on the settlement screen offscreen: the manager's refusal, the missing
// salesperson, nothing marked, the payment dialog cancelled or confirmed and booked, the
// temporary cheque table left over from an earlier closing, and Esc.

#include "platform/core/Clock.h"
#include "pos/ControlesPagamento.h"
#include "receivables/ModeloReceber.h"
#include "receivables/PainelBaixasRecebimento.h"
#include "receivables/PainelClienteRecebimento.h"
#include "receivables/uFrmRecebimentoConta.h"
#include "receivables/uFrmRecebimentoConta2.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;

namespace {
// Fixes which instalment is overdue: one falls five days before this date, the other twenty days
// after it.
const QDate kHoje(2026, 12, 17);
} // namespace

// One database serves the whole class, while tables, clock and window are renewed around each
// test. A test opens the account of customer 1 with abre(), marks rows with marca(), queues its
// answer to the payment dialog with noDialogo(), and only then closes the account, since the
// closing runs the dialog before it returns. The results are read back from both the screen and
// the tables.
class TstFechamentoConta : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<TFrmRecebimentoConta> w;
    // Counts the calls to the manager callback, so a test can tell a refusal from a question that
    // was not asked.
    int pedidosGerente = 0;
    // Keys of the 100.00 and 80.00 instalments, kept to look up afterwards which one was booked.
    qint64 l100 = 0, l80 = 0;
    db::Connection& c() { return tdb->conn(); }

    // Stores the station's parameters, then opens the account of customer 1. The parameters must
    // be in place before the window is built; a test passes only the columns it needs beyond
    // these.
    void abre(const Colunas& parametros = {}) {
        // Zero rates and 999 days of grace keep interest and fine out, so the instalment that is
        // five days late still counts as exactly 100,00.
        insereParametrosCaixa(c(), 1,
                              Colunas{{QStringLiteral("juros_mensal"), dec("0")},
                                      {QStringLiteral("dias_carencia"), 999},
                                      {QStringLiteral("juros_multa"), dec("0")},
                                      {QStringLiteral("dias_carencia_multa"), 999},
                                      {QStringLiteral("arredondar_ultima_casa"), QStringLiteral("N")},
                                      {QStringLiteral("impressora"), QStringLiteral("00")},
                                      {QStringLiteral("pergunta_imprime_recibo"), QStringLiteral("S")},
                                      {QStringLiteral("tipo_rec_parc"), QStringLiteral("N")}} +
                                  parametros);
        TAmbienteRecebimento a;
        // The manager refuses each time; a test that needs no permission leaves the parameter off.
        a.gerente = [this] {
            ++pedidosGerente;
            return false;
        };
        a.codigoUsuario = 4;
        a.nomeUsuario = QStringLiteral("caixa");
        w = std::make_unique<TFrmRecebimentoConta>(c(), 1, a);
        // The unique_ptr owns the window, so Qt must not delete it as well when it closes.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->Panel1->codigo_cliente->setText(QStringLiteral("1"));
        w->Panel1->abrir_conta->click();
        QVERIFY(w->ContaAberta());
    }
    // The button writes off the current row, so the row is selected first. Row 0 is the 100.00
    // instalment and row 1 the 80.00 one.
    void marca(int linha) {
        w->GridReceber->setCurrentIndex(w->Receber->index(linha, 0));
        w->Painel3->baixar_total->click();
    }
    // The state after an account is closed, whether booked, cancelled or failed. isHidden() asks
    // whether the panel itself was hidden, whatever the state of its window.
    void vazia() {
        QVERIFY(!w->ContaAberta());
        QVERIFY(w->Painel2->isHidden());
        QVERIFY(w->Painel3->isHidden());
        QVERIFY(w->Panel1->codigo_cliente->isEnabled());
        QCOMPARE(w->Panel1->codigo_cliente->text(), QString());
    }
    qint64 movimentos() {
        return c().exec(QStringLiteral("SELECT count(*) FROM caimov1")).integer(0, 0).value_or(-1);
    }
    // pg_temp is the temporary schema of the current session, so this sees only tables created on
    // this same connection. to_regclass gives null for an unknown name instead of raising an
    // error.
    bool temporariaExiste() {
        return !c().exec(QStringLiteral("SELECT to_regclass('pg_temp.reccontacqtemp1')")).isNull(0, 0);
    }
    // Answers the payment dialog once it is open.
    void noDialogo(std::function<void(TFrmRecebimentoConta2&)> passo) {
        // Call this before the click that closes the account: the click does not return until the
        // dialog is done, and the timer fires inside the dialog's event loop. The step is captured
        // by copy because it runs after this function has returned.
        QTimer::singleShot(0, this, [this, passo] {
            TFrmRecebimentoConta2* d = nullptr;
            // The dialog may not be up on the first pass, so the search is repeated until it is
            // found and visible.
            QTRY_VERIFY((d = w->findChild<TFrmRecebimentoConta2*>()) && d->isVisible());
            passo(*d);
        });
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
        limpaTabelasClientes(c());
        c().exec(QStringLiteral("DELETE FROM caimov2"));
        c().exec(QStringLiteral("DELETE FROM caimov1"));
        insereCliente(c(), 1, QStringLiteral("MARIA SOUZA"),
                      {{QStringLiteral("pessoa"), QStringLiteral("F")}});
        l100 = insereParcela(c(), 1, dec("100.00"), kHoje.addDays(-5), {{QStringLiteral("documento"), 500}});
        l80 = insereParcela(c(), 1, dec("80.00"), kHoje.addDays(20), {{QStringLiteral("documento"), 501}});
        pedidosGerente = 0;
    }
    void cleanup() {
        w.reset();
        Clock::release();
    }

    void semPermissaoDoGerente() {
        abre({{QStringLiteral("pedir_senha_recebimento_conta"), true}});
        marca(0);
        // Row 1 is marked last and is therefore the current one: of the 180.00 marked, the refusal
        // takes off its 80.00.
        marca(1);
        ScriptedPrompts p;
        p.expect(S("Usuário não tem permissão para efetuar Baixa na conta do cliente! Informe o Gerente!"));
        w->Painel3->fechar_conta->click();
        CONFERE(p);
        QCOMPARE(pedidosGerente, 1);
        QVERIFY(w->ContaAberta());
        // the current row lost its mark; the other one still counts
        QCOMPARE(w->Painel3->total_recebido->text(), QStringLiteral("100,00"));
        QCOMPARE(movimentos(), 0);
    }

    void semVendedor() {
        abre({{QStringLiteral("selecionar_vendedor"), QStringLiteral("S")}});
        marca(0);
        ScriptedPrompts p;
        p.expect(S("Código Vendedor não Informado!"));
        w->Painel3->fechar_conta->click();
        CONFERE(p);
        // The missing salesperson stops the closing before anything is cleared, so the operator
        // can fill it in and go on.
        QVERIFY(w->ContaAberta());
    }

    void nadaMarcado() {
        abre({{QStringLiteral("pedir_senha_recebimento_conta"), true}});
        ScriptedPrompts p;
        p.expect(S("Nenhuma Conta Baixada !"));
        w->Painel3->fechar_conta->click();
        CONFERE(p);
        // The station does require the manager here, yet nobody is asked because there is nothing
        // to book.
        QCOMPARE(pedidosGerente, 0);
        vazia();
        QVERIFY(!w->findChild<TFrmRecebimentoConta2*>());
    }

    void dialogoCancelado() {
        abre();
        marca(0);
        noDialogo([](TFrmRecebimentoConta2& d) {
            // Only the marked instalment reaches the dialog, not the 180.00 of the whole account.
            QCOMPARE(d.sub_total->text(), QStringLiteral("100,00"));
            d.cancelar->click();
        });
        w->Painel3->fechar_conta->click();
        vazia();
        QCOMPARE(movimentos(), 0);
        QVERIFY(!temporariaExiste());
        // opened again, the old marks are cleared
        w->Panel1->codigo_cliente->setText(QStringLiteral("1"));
        w->Panel1->abrir_conta->click();
        QCOMPARE(w->Painel3->total_recebido->text(), QStringLiteral("0,00"));
    }

    void confirmadoEBaixado() {
        abre();
        marca(1);
        noDialogo([](TFrmRecebimentoConta2& d) {
            // 100.00 in cash against 80.00 due must give 20.00 change. setText() does not emit the
            // signals of a user's edit, so the handler is called by hand.
            d.dinheiro->setText(QStringLiteral("100,00"));
            d.jurosPropertiesEditValueChanged();
            // In this dialog Esc confirms the payment; cancelling goes through its own button.
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        // Esc with the account open closes it; a station set not to print receipts ("00") is not
        // asked whether to print one
        ScriptedPrompts p;
        QTest::keyClick(w->GridReceber, Qt::Key_Escape);
        CONFERE(p);
        vazia();
        QCOMPARE(movimentos(), 1);
        const db::Result r = c().exec(
            QStringLiteral("SELECT total, dinheiro, troco, codigo_usuario, nome_usuario FROM caimov1"));
        QCOMPARE(r.text(0, 0), QStringLiteral("80.00"));
        QCOMPARE(r.text(0, 1), QStringLiteral("100.00"));
        QCOMPARE(r.text(0, 2), QStringLiteral("20.00"));
        QCOMPARE(r.text(0, 3), QStringLiteral("4"));
        QCOMPARE(r.text(0, 4), QStringLiteral("caixa"));
        QCOMPARE(c().exec(QStringLiteral("SELECT recebido FROM receber WHERE lancamento = :l"),
                          {{QStringLiteral("l"), l80}})
                     .text(0, 0),
                 QStringLiteral("S"));
        // The instalment that was not marked must stay open.
        QCOMPARE(c().exec(QStringLiteral("SELECT recebido FROM receber WHERE lancamento = :l"),
                          {{QStringLiteral("l"), l100}})
                     .text(0, 0),
                 QStringLiteral("N"));
        QVERIFY(!temporariaExiste());
    }

    void temporariaQueFicou() {
        // The condition is false for each row, so the table gets the columns of cheques_pre and no
        // data.
        c().exec(QStringLiteral(
            "CREATE LOCAL TEMP TABLE reccontacqtemp1 AS (SELECT * FROM cheques_pre WHERE 1 = -1)"));
        // A stale cheque that the next closing must not pick up.
        c().exec(QStringLiteral(
            "INSERT INTO reccontacqtemp1 (lancamento, titular, valor) VALUES (1, 'VELHO', 5)"));
        abre();
        marca(0);
        // Starts false, so the test also fails if the dialog step never runs. The count has to be
        // taken while the dialog is open, because the table is gone once the closing ends.
        bool vaziaNoDialogo = false;
        noDialogo([&](TFrmRecebimentoConta2& d) {
            vaziaNoDialogo =
                c().exec(QStringLiteral("SELECT count(*) FROM reccontacqtemp1")).integer(0, 0) == 0;
            d.cancelar->click();
        });
        w->Painel3->fechar_conta->click();
        QVERIFY(vaziaNoDialogo);
        QVERIFY(!temporariaExiste());
    }

    // A booking that fails on the database says why, leaves nothing and the screen empty again.
    void falhaNaGravacao() {
        // Folds the payment columns of the instalments into one string, ordered by key, so that
        // comparing before and after shows a change in any of them.
        const auto receber = [this] {
            return c()
                .exec(QStringLiteral(
                    "SELECT string_agg(concat_ws('|', lancamento, recebido, valor, "
                    "valor_recebido, data_recebimento), ';' ORDER BY lancamento) FROM receber"))
                .text(0, 0);
        };
        const QString antes = receber();
        c().exec(
            QStringLiteral("CREATE FUNCTION falha_fechamento() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                           "RAISE EXCEPTION 'falha de teste'; END $$"));
        // Raises an error on the first row inserted into caimov2. movimentos() counts caimov1, so
        // its zero below shows that the failure leaves nothing in that table either.
        c().exec(QStringLiteral("CREATE TRIGGER falha_fechamento BEFORE INSERT ON caimov2 FOR EACH ROW "
                                "EXECUTE FUNCTION falha_fechamento()"));
        abre();
        marca(1);
        noDialogo([](TFrmRecebimentoConta2& d) {
            d.dinheiro->setText(QStringLiteral("80,00"));
            d.jurosPropertiesEditValueChanged();
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        ScriptedPrompts p;
        p.expectContaining(S("Recebimento não foi efetuado!"));
        w->Painel3->fechar_conta->click();
        CONFERE(p);
        // PostgreSQL refuses to drop a function that a trigger still uses, so the trigger goes
        // first. Both must go, since the next tests book on this same database.
        c().exec(QStringLiteral("DROP TRIGGER falha_fechamento ON caimov2"));
        c().exec(QStringLiteral("DROP FUNCTION falha_fechamento()"));
        // The database's own message may be shown in the text or in the details.
        QVERIFY(p.shown().first().details.contains(QStringLiteral("falha de teste")) ||
                p.shown().first().text.contains(QStringLiteral("falha de teste")));
        vazia();
        QCOMPARE(movimentos(), 0);
        QCOMPARE(receber(), antes);
        QVERIFY(!temporariaExiste());
    }
};

QTEST_MAIN(TstFechamentoConta)
#include "tst_fechamentoconta.moc"
