#include "tests/support/ScriptedPrompts.h"

#include <QTest>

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
        QCOMPARE(ui::ask({ui::PromptIcon::Error, QStringLiteral("Erro"), QStringLiteral("houve um erro grave")}),
                 ui::PromptAnswer::Ok);
        QVERIFY2(sp.verify(), qPrintable(sp.problems().join(u'\n')));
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
