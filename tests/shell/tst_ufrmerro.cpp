/*
 * Drives the error window that FormErro shows modally and checks its text, layout and keys.
 * FormErro blocks until the window closes, so an Observador has to be armed beforehand; its timer
 * fires inside the modal loop, copies what the window shows and then closes it. Another test
 * builds the window directly, without the modal call. The last one puts ScriptedPrompts in place,
 * and the message is then answered by the script.
 */
#include "shell/uFrmErro.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tulvar;

namespace {
// Runs `acao` on the error window once it is shown modally, and reports what it saw.
struct Observador {
    // Copies, because FormErro has disposed of the window by the time the test compares them.
    QString texto, tela, titulo;
    bool visto = false;
    // Call it before FormErro. It looks every 20 ms until the window is visible, and the
    // Observador must live until then because the timer captures `this`.
    void observar(const std::function<void(TFrmErro*)>& acao) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, acao] {
            if (FrmErro && FrmErro->isVisible()) {
                visto = true;
                texto = FrmErro->msgErro->toPlainText();
                tela = FrmErro->telaErro;
                titulo = FrmErro->windowTitle();
                // Stopped before the action, so that the action runs just once; deleteLater,
                // because the timer is still delivering its signal.
                timer->stop();
                timer->deleteLater();
                acao(FrmErro);
            }
        });
        timer->start(20);
    }
};
} // namespace

class TstUFrmErro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void janelaComVariasLinhas_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Confirmar") << "confirmar";
        QTest::newRow("Cancelar") << "cancelar";
    }
    void janelaComVariasLinhas() {
        QFETCH(QString, como);
        Observador o;
        o.observar([como](TFrmErro* f) {
            if (como == u"esc")
                QTest::keyClick(f, Qt::Key_Escape);
            else if (como == u"confirmar")
                f->confirmar->click();
            else
                f->cancelar->click();
        });
        // The lone "\r" between the two lines must reach the text box as a line break, which
        // toPlainText gives back as "\n".
        FormErro(QStringLiteral("Erro Ao Enviar dados da Venda: Código: 1999\rMensagem: Rejeitado"),
                 QStringLiteral("Inclusão Vendas - Gerando SAT"));
        QVERIFY(o.visto);
        QCOMPARE(o.titulo, QStringLiteral("Erro No Sistema"));
        QCOMPARE(o.texto, QStringLiteral("Erro Ao Enviar dados da Venda: Código: 1999\nMensagem: Rejeitado"));
        QCOMPARE(o.tela, QStringLiteral("Inclusão Vendas - Gerando SAT"));
        QCOMPARE(FrmErro, nullptr); // disposed of
    }

    void partesDaJanela() {
        TFrmErro f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Erro No Sistema"));
        // The parts are looked up by object name, so renaming one breaks these checks.
        QCOMPARE(f.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("O Tulvar Encontrou o Seguinte erro"));
        QVERIFY(f.findChild<QPlainTextEdit*>(QStringLiteral("msgErro")));
        QCOMPARE(f.findChild<QPushButton*>(QStringLiteral("cancelar"))->text(), QStringLiteral("C&ancelar"));
        QCOMPARE(f.findChild<QPushButton*>(QStringLiteral("confirmar"))->text(),
                 QStringLiteral("&Confirmar"));
        QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.confirmar->x() > f.cancelar->x()); // Confirmar at the right
        QCOMPARE(f.msgErro->size(), QSize(513, 89));
        // Enter moves the focus on instead of closing.
        f.msgErro->setFocus();
        QTest::keyClick(f.msgErro, Qt::Key_Return);
        QVERIFY(f.isVisible());
        QVERIFY(!f.msgErro->hasFocus());
    }

    // No Observador is needed here: the script answers the message and keeps its caption and icon
    // for the checks.
    void comRespostasRoteirizadas() {
        test::ScriptedPrompts sp;
        sp.expectContaining(QStringLiteral("Rejeitado"));
        FormErro(QStringLiteral("Mensagem: Rejeitado"), QStringLiteral("Inclusão Vendas - Gerando SAT"));
        CONFERE(sp);
        QCOMPARE(sp.shown().first().caption, QStringLiteral("Erro No Sistema"));
        QCOMPARE(sp.shown().first().icon, ui::PromptIcon::Error);
    }
};

QTEST_MAIN(TstUFrmErro)
#include "tst_ufrmerro.moc"
