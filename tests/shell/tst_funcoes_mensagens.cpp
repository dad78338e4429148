#include "shell/funcoes_mensagens.h"
#include "tests/support/ScriptedPrompts.h"

#include <QTest>

using namespace tulvar;

class TstFuncoesMensagens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void perguntaAnswers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Yes") << int(ui::PromptAnswer::Yes) << true;
        QTest::newRow("No") << int(ui::PromptAnswer::No) << false;
        QTest::newRow("Esc") << int(ui::PromptAnswer::Escape) << false;
    }
    void perguntaAnswers() {
        QFETCH(int, answer);
        QFETCH(bool, expected);
        test::ScriptedPrompts sp;
        sp.expect(QStringLiteral("Deseja gravar?"), ui::PromptAnswer(answer));
        QCOMPARE(Pergunta(QStringLiteral("Deseja gravar?")), expected);
        QVERIFY2(sp.verify(), qPrintable(sp.problems().join(u'\n')));
        const ui::PromptRequest& r = sp.shown().first();
        QCOMPARE(r.caption, QStringLiteral("Pergunta"));
        QCOMPARE(r.icon, ui::PromptIcon::Question);
        QCOMPARE(r.buttons, int(ui::PromptButton::Yes) | int(ui::PromptButton::No));
        QCOMPARE(r.defaultButton, ui::PromptButton::Yes);
    }

    void fixedPartsOfTheBoxes() {
        test::ScriptedPrompts sp;
        sp.expect(QStringLiteral("a")).expect(QStringLiteral("b")).expect(QStringLiteral("c"))
            .expect(QString()).expect(QStringLiteral("e"));
        Alerta(QStringLiteral("a"));
        Aviso(QStringLiteral("b"));
        Erro(QStringLiteral("c"));
        Alerta(QString(), QStringLiteral("Pergunta")); // caption and icon are independent
        Aviso(QStringLiteral("e"), QStringLiteral("Venda"));
        QVERIFY2(sp.verify(), qPrintable(sp.problems().join(u'\n')));
        const auto& s = sp.shown();
        QCOMPARE(s[0].caption, QStringLiteral("Atenção"));
        QCOMPARE(s[0].icon, ui::PromptIcon::Warning);
        QCOMPARE(s[1].caption, QStringLiteral("Aviso"));
        QCOMPARE(s[1].icon, ui::PromptIcon::Information);
        QCOMPARE(s[2].caption, QStringLiteral("Erro"));
        QCOMPARE(s[2].icon, ui::PromptIcon::Error);
        QCOMPARE(s[3].caption, QStringLiteral("Pergunta"));
        QCOMPARE(s[3].icon, ui::PromptIcon::Warning);
        QCOMPARE(s[3].buttons, int(ui::PromptButton::Ok));
        QCOMPARE(s[4].caption, QStringLiteral("Venda"));
    }
};

QTEST_MAIN(TstFuncoesMensagens)
#include "tst_funcoes_mensagens.moc"
