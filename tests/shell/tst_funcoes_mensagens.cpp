/*
 * Tests the question, alert, notice and error boxes in two ways. With a ScriptedPrompts in place,
 * the answers come from the script and the requests are read back from shown(). Without one, a
 * real QMessageBox opens and blocks its caller, so a CaixaReal must be created beforehand; its
 * timer fires inside the box's own event loop, copies what is on screen and then answers.
 */
#include "shell/funcoes_mensagens.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// Acts on the real message box once it is up, and keeps what it showed.
struct CaixaReal {
    QString titulo, texto;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    int botoes = 0;
    QTimer timer;
    // The lambda keeps this, and the sender is the object's own timer, so the connection ends
    // together with the object.
    explicit CaixaReal(std::function<void(QMessageBox*)> acao) {
        QObject::connect(&timer, &QTimer::timeout, [this, acao] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The box is not up yet; the timer goes on and looks again at the next tick.
            if (!box)
                return;
            // Stopped before acting, so that a later tick cannot answer a second time.
            timer.stop();
            // Everything is copied before acao runs, since the box may be gone once it is
            // answered.
            titulo = box->windowTitle();
            texto = box->text();
            icone = box->icon();
            botoes = int(box->buttons().size());
            acao(box);
        });
        // Ticks are delivered only while an event loop runs, here the one of the modal box, so
        // starting early does no more than arm it.
        timer.start(20);
    }
};
} // namespace

using namespace tulvar;

class TstFuncoesMensagens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void perguntaAnswers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Yes") << int(ui::PromptAnswer::Yes) << true;
        QTest::newRow("No") << int(ui::PromptAnswer::No) << false;
        // Leaving the box without choosing counts as No.
        QTest::newRow("Esc") << int(ui::PromptAnswer::Escape) << false;
    }
    void perguntaAnswers() {
        QFETCH(int, answer);
        QFETCH(bool, expected);
        test::ScriptedPrompts sp;
        // The enum travels through the data table as an int and is turned back here.
        sp.expect(QStringLiteral("Deseja gravar?"), ui::PromptAnswer(answer));
        QCOMPARE(Pergunta(QStringLiteral("Deseja gravar?")), expected);
        CONFERE(sp);
        const ui::PromptRequest& r = sp.shown().first();
        QCOMPARE(r.caption, QStringLiteral("Pergunta"));
        QCOMPARE(r.icon, ui::PromptIcon::Question);
        QCOMPARE(r.buttons, int(ui::PromptButton::Yes) | int(ui::PromptButton::No));
        // Yes is the default, so Enter alone confirms.
        QCOMPARE(r.defaultButton, ui::PromptButton::Yes);
    }

    void fixedPartsOfTheBoxes() {
        test::ScriptedPrompts sp;
        sp.expect(QStringLiteral("a"))
            .expect(QStringLiteral("b"))
            .expect(QStringLiteral("c"))
            .expect(QString())
            .expect(QStringLiteral("e"));
        Alerta(QStringLiteral("a"));
        Aviso(QStringLiteral("b"));
        Erro(QStringLiteral("c"));
        Alerta(QString(), QStringLiteral("Pergunta")); // caption and icon are independent
        Aviso(QStringLiteral("e"), QStringLiteral("Venda"));
        CONFERE(sp);
        // The requests are kept in the order of the calls above, so s[3] is the alert with the
        // empty text.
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

    // Without a script the real box is shown: its parts, the carriage return as a line break,
    // and the answers of Enter (Yes, the default) and Esc.
    void caixaRealDaPergunta_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
    }
    void caixaRealDaPergunta() {
        QFETCH(int, tecla);
        QFETCH(bool, esperado);
        // Must exist before Pergunta is called, which does not return until the key has closed the
        // box.
        CaixaReal caixa([tecla](QMessageBox* box) { QTest::keyClick(box, Qt::Key(tecla)); });
        QCOMPARE(Pergunta(QStringLiteral("Deseja gravar?\rO item será incluído.")), esperado);
        QCOMPARE(caixa.titulo, QStringLiteral("Pergunta"));
        // The lone carriage return of the message arrives as a line feed.
        QCOMPARE(caixa.texto, QStringLiteral("Deseja gravar?\nO item será incluído."));
        QCOMPARE(caixa.icone, QMessageBox::Question);
        QCOMPARE(caixa.botoes, 2);
    }

    void caixaRealDoAlerta() {
        // Presses the box's Ok button, the only one an alert has.
        CaixaReal caixa([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        Alerta(QStringLiteral("<b>Produto</b> sem preço\r\nVerifique"), QStringLiteral("Pergunta"));
        QCOMPARE(caixa.titulo, QStringLiteral("Pergunta"));
        // The pair of carriage return and line feed becomes one break, not two, and the tags stay
        // in the text as written.
        QCOMPARE(caixa.texto, QStringLiteral("<b>Produto</b> sem preço\nVerifique"));
        QCOMPARE(caixa.icone, QMessageBox::Warning);
        QCOMPARE(caixa.botoes, 1);
    }
};

QTEST_MAIN(TstFuncoesMensagens)
#include "tst_funcoes_mensagens.moc"
