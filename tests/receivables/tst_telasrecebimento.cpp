// The settlement screen on its menu item and toolbar button, behind the cash gate, as one
// instance; "O Que Comprou ?" from its list.

#include "receivables/ModeloReceber.h"
#include "receivables/PainelClienteRecebimento.h"
#include "receivables/TelasRecebimento.h"
#include "receivables/uFrmImpressaoRecibo.h"
#include "receivables/uFrmManutencaoContasReceber.h"
#include "receivables/uFrmRecebimentoConta.h"
#include "receivables/uFrmReciboAvulso.h"
#include "shell/RegistroTelas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tulvar;
using namespace tulvar::test;

// The screens are opened the way a user does, through the main window's menu items and toolbar,
// and then judged by the MDI area, the global window pointers and the user log. There is no
// init(): each test registers the screens and builds its own JanelaTeste, whose database it uses
// through j.c().
class TstTelasRecebimento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The maintenance grid and the two receipts open from their items, one instance each; the
    // stand-alone receipt writes no user-log line.
    void telasDeRecibosEManutencao_data() {
        // "linhasLog" is the number of log lines expected after the item has been triggered twice.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("linhasLog");
        QTest::newRow("reimpressão") << QStringLiteral("ImpressoDeRecibo1")
                                     << QStringLiteral("Impressão De Recibo") << 1;
        QTest::newRow("avulso") << QStringLiteral("ImpressodeReciboAvulso1")
                                << QStringLiteral("Impressão de Recibo Avulso") << 0;
        QTest::newRow("manutenção") << QStringLiteral("ManutenoDeContasAReceber1")
                                    << QStringLiteral("Manutenção De Contas A Receber") << 1;
    }
    void telasDeRecibosEManutencao() {
        QFETCH(QString, item);
        QFETCH(QString, titulo);
        QFETCH(int, linhasLog);
        RegistraTelasRecebimento();
        JanelaTeste j;
        TFrmMenu& m = j.f();
        QAction* acao = j.acao(item);
        QVERIFY(acao);
        QVERIFY(acao->isEnabled());
        acao->trigger();
        // The second trigger must find the window already open, so one subwindow is expected
        // below, not two.
        acao->trigger();
        const QList<QMdiSubWindow*> janelas = m.AreaMDI()->subWindowList();
        QCOMPARE(janelas.size(), 1);
        QCOMPARE(janelas[0]->widget()->windowTitle(), titulo);
        // the grid fills the client area, the reprint stands at its corner, the stand-alone
        // receipt in its middle
        const QSize area = m.AreaMDI()->viewport()->size();
        // For the centred receipt only the horizontal position is compared, with one pixel of
        // slack because halving whole pixel sizes rounds.
        if (item == u"ManutenoDeContasAReceber1")
            QCOMPARE(janelas[0]->geometry(), QRect(QPoint(0, 0), area));
        else if (item == u"ImpressoDeRecibo1")
            QCOMPARE(janelas[0]->pos(), QPoint(0, 0));
        else
            QVERIFY(qAbs(janelas[0]->geometry().center().x() - area.width() / 2) <= 1);
        QVERIFY(FrmImpressaoRecibo || FrmReciboAvulso || FrmManutencaoContasReceber);
        // Counts the log lines that mention a receipt or the maintenance. "Manuten" stops short of
        // the accented letters. A result of 1 after two triggers also shows that finding the open
        // window again logs nothing.
        int linhas = 0;
        for (const QString& l : j.log())
            linhas += l.contains(QStringLiteral("Recibo")) || l.contains(QStringLiteral("Manuten")) ? 1 : 0;
        QCOMPARE(linhas, linhasLog);
        janelas[0]->close();
    }

    void itemDoMenu() {
        RegistraTelasRecebimento();
        JanelaTeste j;
        TFrmMenu& m = j.f();
        QAction* item = j.acao(QStringLiteral("RecebimentoDeContas1"));
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        {
            // With no cash session open, the item only shows its message and the window must not
            // be created.
            ScriptedPrompts p;
            p.expect(QStringLiteral("Caixa Não Esta Aberto!"));
            item->trigger();
            CONFERE(p);
            QVERIFY(!FrmRecebimentoConta);
        }
        j.abreCaixa(m.turno);
        // the station's latest session dated from the server's yesterday on
        const int numero = insereCaixa(j.c(), 1, dataServidor(j.c()), 1, false);
        // No message is expected from here on; this script stays in force until it is checked
        // after the purchase window.
        ScriptedPrompts p;
        item->trigger();
        QVERIFY(FrmRecebimentoConta);
        TFrmRecebimentoConta* primeira = FrmRecebimentoConta;
        QCOMPARE(primeira->Estacao(), 1);
        // The window must have picked up the session stored just above, by its number.
        QCOMPARE(primeira->NumeroCaixa, numero);
        auto* sub = qobject_cast<QMdiSubWindow*>(primeira->parentWidget());
        QVERIFY(sub);
        // it fills the main window's client area
        QCOMPARE(sub->size(), m.AreaMDI()->viewport()->size());
        auto* botao = m.findChild<QToolButton*>(QStringLiteral("cxButton6"));
        QVERIFY(botao);
        QVERIFY(botao->isEnabled());
        botao->click();
        // The toolbar button must return to the same object, and the single log line below shows
        // that it did not count as a new opening.
        QCOMPARE(FrmRecebimentoConta, primeira);
        QCOMPARE(m.AreaMDI()->subWindowList().size(), 1);
        QCOMPARE(j.log().count(QStringLiteral("Recebimento De Contas")), 1);

        // the purchase behind the current installment, in its own modal window
        insereCliente(j.c(), 1, QStringLiteral("MARIA SOUZA"),
                      {{QStringLiteral("pessoa"), QStringLiteral("F")}});
        // Document 321 is what links the installment to the title expected from the purchase
        // window.
        insereParcela(j.c(), 1, dec("50.00"), QDate(2026, 3, 1), {{QStringLiteral("documento"), 321}});
        primeira->Panel1->codigo_cliente->setText(QStringLiteral("1"));
        // "Abrir &Conta" by its letter, though the menu bar's "&Cadastro" has the same one
        QTest::keyClick(primeira->Panel1->codigo_cliente, Qt::Key_C, Qt::AltModifier);
        QVERIFY(primeira->ContaAberta());
        QCOMPARE(primeira->Receber->rowCount(), 1);
        QString titulo;
        // The purchase window is modal, so trigger() does not return until it closes. The timer is
        // therefore set beforehand: it fires inside the modal window's event loop, notes the title
        // and closes it. If no modal window is active the title stays empty and the comparison
        // fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                titulo = w->windowTitle();
                w->close();
            }
        });
        primeira->OQueComprou1->trigger();
        QCOMPARE(titulo, QString::fromUtf8("Venda Número 321"));
        CONFERE(p);

        sub->close();
        // Deferred deletions wait for an event loop that does not run here, so they are delivered
        // by hand. The pass is repeated because destroying one object can post the deletion of
        // another. Only then can the global pointer be expected to be null.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmRecebimentoConta);
        // Takes the item's registration out again, since it would otherwise remain after this main
        // window is gone.
        RemoveRegistro(QStringLiteral("RecebimentoDeContas1"));
    }
};

QTEST_MAIN(TstTelasRecebimento)
#include "tst_telasrecebimento.moc"
