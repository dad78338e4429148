#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tulvar;

class TstPrompt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scriptedAnswersAndTexts() {
        test::ScriptedPrompts sp;
        sp.expect(QStringLiteral("Gravar?"), ui::PromptAnswer::Yes).expectContaining(QStringLiteral("erro"));
        QCOMPARE(ui::ask({ui::PromptIcon::Question, QStringLiteral("Pergunta"), QStringLiteral("Gravar?"),
                          int(ui::PromptButton::Yes) | int(ui::PromptButton::No), ui::PromptButton::Yes}),
                 ui::PromptAnswer::Yes);
        QCOMPARE(
            ui::ask({ui::PromptIcon::Error, QStringLiteral("Erro"), QStringLiteral("houve um erro grave")}),
            ui::PromptAnswer::Ok);
        CONFERE(sp);
        QCOMPARE(sp.shown().size(), 2);
        QCOMPARE(sp.shown()[0].caption, QStringLiteral("Pergunta"));
    }

    void unexpectedPromptIsReportedNotBlocking() {
        test::ScriptedPrompts sp;
        QCOMPARE(ui::ask({ui::PromptIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("surpresa")}),
                 ui::PromptAnswer::Escape);
        QVERIFY(!sp.verify());
        QVERIFY(sp.problems().first().contains(QStringLiteral("surpresa")));
    }

    // A real box over a window released by deleteLater, as the start-up releases its splash while
    // the first boxes of the main window are still to come: the box's own message loop deletes
    // the window, and the box with it. The question is asked again and answered; nothing is freed
    // twice (a box on the stack would be).
    void boxOverAReleasedWindow_data() {
        QTest::addColumn<bool>("asParent");
        QTest::newRow("the caller's parent") << true;
        QTest::newRow("the active window") << false;
    }
    void boxOverAReleasedWindow() {
        QFETCH(bool, asParent);
        auto* janela = new QWidget;
        janela->show();
        janela->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(janela));
        QPointer<QWidget> vivo = janela;
        janela->deleteLater();
        QStringList vistas;
        QTimer resposta;
        resposta.setInterval(20);
        connect(&resposta, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || vivo)
                return;
            vistas << box->text();
            box->button(QMessageBox::Yes)->click();
        });
        resposta.start();
        const ui::PromptAnswer a =
            ui::ask({ui::PromptIcon::Question, QStringLiteral("Pergunta"), QStringLiteral("Continuar?"),
                     int(ui::PromptButton::Yes) | int(ui::PromptButton::No), ui::PromptButton::No},
                    asParent ? janela : nullptr);
        QVERIFY(!vivo);
        QCOMPARE(a, ui::PromptAnswer::Yes);
        QCOMPARE(vistas, QStringList{QStringLiteral("Continuar?")});
    }

    void missingPromptIsReported() {
        test::ScriptedPrompts sp;
        sp.expect(QStringLiteral("nunca"));
        QVERIFY(!sp.verify());
    }

    void wrongTextIsReported() {
        test::ScriptedPrompts sp;
        sp.expect(QStringLiteral("esperado"), ui::PromptAnswer::Yes);
        QCOMPARE(ui::ask({ui::PromptIcon::Question, QStringLiteral("Pergunta"), QStringLiteral("outro")}),
                 ui::PromptAnswer::Escape);
        QVERIFY(!sp.verify());
    }
};

QTEST_MAIN(TstPrompt)
#include "tst_prompt.moc"
