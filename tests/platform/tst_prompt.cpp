/*
 * Checks the prompt functions ui::ask and ui::askText in two ways. While a ScriptedPrompts object
 * is in scope, calls are matched against the expectations queued on it; a call that does not match
 * gets Escape or nullopt, and verify() then returns false. The tests without a script open the
 * real modal box, which blocks the call, so a timer started beforehand reads and answers the box
 * from inside its own event loop. What the timer saw is kept in locals and compared once the call
 * has returned.
 */
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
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
        // The first text must match and carries its own answer; the second needs only a fragment,
        // "erro" inside "houve um erro grave", and with no answer named the call returns Ok.
        sp.expect(QStringLiteral("Gravar?"), ui::PromptAnswer::Yes).expectContaining(QStringLiteral("erro"));
        QCOMPARE(ui::ask({ui::PromptIcon::Question, QStringLiteral("Pergunta"), QStringLiteral("Gravar?"),
                          int(ui::PromptButton::Yes) | int(ui::PromptButton::No), ui::PromptButton::Yes}),
                 ui::PromptAnswer::Yes);
        QCOMPARE(
            ui::ask({ui::PromptIcon::Error, QStringLiteral("Erro"), QStringLiteral("houve um erro grave")}),
            ui::PromptAnswer::Ok);
        CONFERE(sp);
        // The requests are kept in the order they were asked, so index 0 is the question and not
        // the error.
        QCOMPARE(sp.shown().size(), 2);
        QCOMPARE(sp.shown()[0].caption, QStringLiteral("Pergunta"));
    }

    void unexpectedPromptIsReportedNotBlocking() {
        test::ScriptedPrompts sp;
        QCOMPARE(ui::ask({ui::PromptIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("surpresa")}),
                 ui::PromptAnswer::Escape);
        // No expectation is left over here; the unexpected prompt alone makes verify() false, and
        // its text is quoted in the problem.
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
        // On the heap and without a parent, because deleteLater destroys it; a window on the stack
        // would be destroyed a second time at the end of the scope.
        auto* janela = new QWidget;
        janela->show();
        janela->activateWindow();
        // The row that passes no parent depends on this window being the active one when the
        // question is asked.
        QVERIFY(QTest::qWaitForWindowActive(janela));
        QPointer<QWidget> vivo = janela;
        // This only posts the deletion, so janela is still a valid pointer when passed to ask
        // below. Nothing that processes events may come in between, or the window would be gone
        // before the box opens.
        janela->deleteLater();
        QStringList vistas;
        QTimer resposta;
        // The timer repeats because an early tick may find no box, or the window still alive; each
        // tick looks up the current modal box afresh.
        resposta.setInterval(20);
        connect(&resposta, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || vivo)
                return;
            vistas << box->text();
            // The request's default button is No, so a Yes result can only come from this click.
            box->button(QMessageBox::Yes)->click();
        });
        resposta.start();
        const ui::PromptAnswer a =
            ui::ask({ui::PromptIcon::Question, QStringLiteral("Pergunta"), QStringLiteral("Continuar?"),
                     int(ui::PromptButton::Yes) | int(ui::PromptButton::No), ui::PromptButton::No},
                    asParent ? janela : nullptr);
        QVERIFY(!vivo);
        QCOMPARE(a, ui::PromptAnswer::Yes);
        // One entry means that only one box was answered, the one standing after the window was
        // gone.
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
        // The queued Yes is not handed out when the text differs; the caller gets Escape.
        QCOMPARE(ui::ask({ui::PromptIcon::Question, QStringLiteral("Pergunta"), QStringLiteral("outro")}),
                 ui::PromptAnswer::Escape);
        QVERIFY(!sp.verify());
    }

    // Input boxes in the same script as the message boxes: the typed text or a cancel, and the
    // title, prompt and starting text checked.
    void scriptedInput() {
        test::ScriptedPrompts sp;
        const ui::InputRequest r{QStringLiteral("Título"), QStringLiteral("Campo"), QString()};
        // The order counts across both kinds of prompt: an input, a message, then an input again.
        // A nullopt answer stands for Cancel, which keeps it distinct from an empty text that was
        // accepted.
        sp.expectInput(r.caption, r.prompt, r.text, QStringLiteral("ABC 123"))
            .expect(QStringLiteral("Gravado"))
            .expectInput(r.caption, r.prompt, r.text, std::nullopt);
        QCOMPARE(ui::askText(r), std::optional<QString>(QStringLiteral("ABC 123")));
        QCOMPARE(ui::ask({ui::PromptIcon::Information, {}, QStringLiteral("Gravado")}), ui::PromptAnswer::Ok);
        QCOMPARE(ui::askText(r), std::nullopt);
        CONFERE(sp);
    }
    void unexpectedOrWrongInputIsReported() {
        {
            test::ScriptedPrompts sp;
            QCOMPARE(ui::askText({QStringLiteral("T"), QStringLiteral("P"), {}}), std::nullopt);
            QVERIFY(!sp.verify());
        }
        {
            test::ScriptedPrompts sp;
            sp.expectInput(QStringLiteral("T"), QStringLiteral("P"), {}, QStringLiteral("x"));
            // Only the prompt differs, "Outro" against "P"; the matching title and starting text
            // are not enough.
            QCOMPARE(ui::askText({QStringLiteral("T"), QStringLiteral("Outro"), {}}), std::nullopt);
            QVERIFY(!sp.verify());
        }
        {
            test::ScriptedPrompts sp;
            sp.expectInput(QStringLiteral("T"), QStringLiteral("P"), {}, QStringLiteral("x"));
            // A message box arriving where an input is expected is a mismatch too, and does not
            // use the queued "x".
            QCOMPARE(ui::ask({ui::PromptIcon::Information, {}, QStringLiteral("caixa")}),
                     ui::PromptAnswer::Escape);
            QVERIFY(!sp.verify());
        }
    }
    // The real box: its texts, the typed value on OK, nothing on Cancel.
    void realInputBox_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << true;
        QTest::newRow("cancelar") << false;
    }
    void realInputBox() {
        QFETCH(bool, ok);
        QString titulo, rotulo, inicial;
        // Queued before askText blocks, so it runs once the box's event loop is turning; the
        // captured locals outlive it because askText returns later.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            titulo = d->windowTitle();
            rotulo = d->labelText();
            inicial = d->textValue();
            // The text is changed in both rows, so the cancel row shows that a typed value is
            // dropped.
            d->setTextValue(QStringLiteral("digitado"));
            ok ? d->accept() : d->reject();
        });
        const auto r =
            ui::askText({QStringLiteral("Título"), QStringLiteral("Campo"), QStringLiteral("antes")});
        QCOMPARE(titulo, QStringLiteral("Título"));
        QCOMPARE(rotulo, QStringLiteral("Campo"));
        QCOMPARE(inicial, QStringLiteral("antes"));
        QCOMPARE(r, ok ? std::optional<QString>(QStringLiteral("digitado")) : std::nullopt);
    }
    // The box is wide enough for its whole caption in the title bar (beside the bar's icon and
    // buttons) and its whole prompt; what is typed into the focused field is the answer.
    void inputBoxShowsItsWholeCaption_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("cancelamento")
            << QStringLiteral("WebServices Eventos: Cancelamento") << QStringLiteral("Justificativa");
        QTest::newRow("inutilizacao") << QStringLiteral("WebServices Inutilização ") << QStringLiteral("Ano");
        // Here the caption is a single letter, so the prompt has to set the width.
        QTest::newRow("rotulo longo")
            << QStringLiteral("T") << QStringLiteral("Informe a justificativa do cancelamento do CT-e");
    }
    void inputBoxShowsItsWholeCaption() {
        QFETCH(QString, titulo);
        QFETCH(QString, rotulo);
        int largura = 0, larguraRotulo = 0, precisaTitulo = 0, precisaRotulo = 0;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            // The keys below go to the application's focus widget, which is dependable only once
            // the box is active.
            QVERIFY(QTest::qWaitForWindowActive(d));
            // The caption is measured in bold, which usually runs wider than the box's own font;
            // with a bold height of 16, the allowance for icon and buttons adds 80 pixels.
            QFont negrito = d->font();
            negrito.setBold(true);
            // The caption, and the title bar's icon and three buttons: at least five letters high.
            precisaTitulo =
                QFontMetrics(negrito).horizontalAdvance(titulo) + 5 * QFontMetrics(negrito).height();
            largura = d->width();
            auto* l = d->findChild<QLabel*>();
            QVERIFY(l);
            larguraRotulo = l->width();
            precisaRotulo = l->fontMetrics().horizontalAdvance(rotulo);
            // The field is never clicked or given focus here, so the text arrives only if the box
            // opens with the focus in it.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ERRO DE DIGITACAO"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        const auto r = ui::askText({titulo, rotulo, QString()});
        QVERIFY2(largura >= precisaTitulo,
                 qPrintable(QStringLiteral("%1 < %2").arg(largura).arg(precisaTitulo)));
        QVERIFY2(larguraRotulo >= precisaRotulo,
                 qPrintable(QStringLiteral("%1 < %2").arg(larguraRotulo).arg(precisaRotulo)));
        QCOMPARE(r, std::optional<QString>(QStringLiteral("ERRO DE DIGITACAO")));
    }
};

// Supplies the main function with a QApplication, which widgets need; the moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstPrompt)
#include "tst_prompt.moc"
