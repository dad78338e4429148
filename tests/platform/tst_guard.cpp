#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "platform/db/Connection.h"
#include "platform/ui/Guard.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace tulvar;

namespace {

// A widget whose own event handler fails, as a screen's key handler does when its work fails.
class JanelaQueFalha : public QWidget {
public:
    int teclas = 0;

protected:
    void keyPressEvent(QKeyEvent*) override {
        ++teclas;
        throw db::Error(QStringLiteral("A conexão com o banco de dados foi perdida."),
                        QStringLiteral("08006"), QStringLiteral("server closed the connection unexpectedly"));
    }
};

// A window whose field and filter report to counters outside it: the field's editing ends and the
// filter sees the focus go when the window is taken apart with the focus in the field.
struct Chamadas {
    int slots = 0;
    int filtro = 0;
};

class FiltroDaJanela : public QObject {
public:
    FiltroDaJanela(QObject* janela, Chamadas& c) : QObject(janela), c_(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
        return ui::guardedOr(this, false, [&] {
            if (e->type() == QEvent::FocusOut)
                ++c_.filtro;
            return false;
        });
    }

private:
    Chamadas& c_;
};

class JanelaQueFecha : public QWidget {
public:
    JanelaQueFecha(Chamadas& c, bool marca) : marca_(marca) {
        campo = new QLineEdit(this);
        auto* outro = new QLineEdit(this);
        ui::connectGuarded(campo, &QLineEdit::editingFinished, this, [&c] { ++c.slots; });
        ui::connectGuarded(outro, &QLineEdit::textChanged, [&c] { ++c.slots; });
        campo->installEventFilter(new FiltroDaJanela(this, c));
    }
    ~JanelaQueFecha() override {
        if (marca_)
            ui::markClosing(this);
    }
    QLineEdit* campo;

private:
    bool marca_;
};

class Receptor : public QObject {
public:
    int chamadas = 0;
    void semArgumentos() {
        ++chamadas;
        throw Failure(QStringLiteral("Informe o código do produto."));
    }
    void comTexto(const QString& t) {
        ++chamadas;
        if (t == u"x")
            throw std::runtime_error("valor inesperado");
    }
};

// Runs the event loop of a real application object with a timer tick that fails, then quits:
// the child's exit code tells whether the program survived it.
int cenarioTimerQueFalha(int argc, char** argv) {
    ui::GuardedApplication app(argc, argv);
    test::ScriptedPrompts prompts;
    prompts.expect(QStringLiteral("Ocorreu um erro inesperado: tique falhou"));
    QTimer::singleShot(0, [] { throw std::runtime_error("tique falhou"); });
    QTimer::singleShot(50, &app, &QCoreApplication::quit);
    const int r = app.exec();
    if (!prompts.verify())
        return 3;
    std::fputs("sobreviveu\n", stdout);
    return r;
}

} // namespace

class TstGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messagesOfEachKindOfFailure_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("detalhes");
        QTest::newRow("falha do programa") << 0 << QStringLiteral("Informe a data.") << QString();
        QTest::newRow("banco de dados") << 1 << QStringLiteral("Outra estação está gravando estes dados.")
                                        << QStringLiteral("could not obtain lock on row");
        QTest::newRow("decimal") << 2 << QStringLiteral("valor inválido") << QString();
        QTest::newRow("inesperada") << 3 << QStringLiteral("Ocorreu um erro inesperado: vector::at")
                                    << QString();
        QTest::newRow("nem exceção") << 4 << QStringLiteral("Ocorreu um erro inesperado.") << QString();
    }
    void messagesOfEachKindOfFailure() {
        QFETCH(int, tipo);
        QFETCH(QString, mensagem);
        QFETCH(QString, detalhes);
        test::ScriptedPrompts prompts;
        prompts.expect(mensagem);
        const bool ok = ui::guarded([&] {
            switch (tipo) {
            case 0:
                throw Failure(QStringLiteral("Informe a data."));
            case 1:
                throw db::Error(mensagem, QStringLiteral("55P03"), detalhes);
            case 2:
                throw DecimalError("valor inválido");
            case 3:
                throw std::out_of_range("vector::at");
            default:
                throw 42;
            }
        });
        QVERIFY(!ok);
        CONFERE(prompts);
        QCOMPARE(prompts.shown().size(), 1);
        QCOMPARE(prompts.shown()[0].caption, QStringLiteral("Erro"));
        QCOMPARE(prompts.shown()[0].icon, ui::PromptIcon::Error);
        QCOMPARE(prompts.shown()[0].details, detalhes);
    }

    void workThatEndsWellShowsNothing() {
        test::ScriptedPrompts prompts;
        int feito = 0;
        QVERIFY(ui::guarded([&] { feito = 7; }));
        QCOMPARE(feito, 7);
        QCOMPARE(ui::guardedOr(false, [] { return true; }), true);
        QVERIFY(prompts.verify());
        // A filter that fails answers what it was told to answer on failure.
        prompts.expect(QStringLiteral("x"));
        QCOMPARE(ui::guardedOr(true, []() -> bool { throw Failure("x"); }), true);
        QVERIFY(prompts.verify());
    }

    // The clean-up (the data module's rollback) runs before the box, so the box never waits with a
    // transaction of the failed work still open.
    void cleanupRunsBeforeTheBox() {
        QStringList ordem;
        const auto anterior = ui::setFailureCleanup([&] { ordem << QStringLiteral("limpeza"); });
        const auto handler = ui::setPromptHandler([&](const ui::PromptRequest&) {
            ordem << QStringLiteral("caixa");
            return ui::PromptAnswer::Ok;
        });
        ui::guarded([] { throw Failure("falhou"); });
        ui::setPromptHandler(handler);
        ui::setFailureCleanup(anterior);
        QCOMPARE(ordem, (QStringList{QStringLiteral("limpeza"), QStringLiteral("caixa")}));
    }

    void connectedSlotsThatThrowAreShownAndStayConnected() {
        test::ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Informe o código do produto."))
            .expect(QStringLiteral("Informe o código do produto."))
            .expect(QStringLiteral("Ocorreu um erro inesperado: valor inesperado"));
        QPushButton botao;
        QLineEdit campo;
        Receptor r;
        // A slot that takes fewer arguments than the signal gives, a member and a lambda.
        ui::connectGuarded(&botao, &QPushButton::clicked, &r, &Receptor::semArgumentos);
        ui::connectGuarded(&campo, &QLineEdit::textEdited, &r, &Receptor::comTexto);
        int lambdas = 0;
        ui::connectGuarded(&botao, &QPushButton::clicked, [&lambdas](bool) { ++lambdas; });
        botao.click();
        botao.click();
        Q_EMIT campo.textEdited(QStringLiteral("x"));
        Q_EMIT campo.textEdited(QStringLiteral("y"));
        QCOMPARE(r.chamadas, 4);
        QCOMPARE(lambdas, 2); // the failing slot before it did not stop the signal's other slots
        CONFERE(prompts);
    }

    void connectionEndsWithItsReceiver() {
        test::ScriptedPrompts prompts;
        QPushButton botao;
        int chamadas = 0;
        {
            QObject contexto;
            ui::connectGuarded(&botao, &QPushButton::clicked, &contexto, [&chamadas] { ++chamadas; });
            botao.click();
        }
        botao.click();
        QCOMPARE(chamadas, 1);
        QVERIFY(prompts.verify());
    }

    // A window that dies runs nothing more: marked at the start of its destructor, neither its
    // connected slots nor its filter run while its fields are taken apart; unmarked, they do.
    void janelaQueFechaNaoRodaMais_data() {
        QTest::addColumn<bool>("marca");
        QTest::newRow("marcada") << true;
        QTest::newRow("sem a marca") << false;
    }
    void janelaQueFechaNaoRodaMais() {
        QFETCH(bool, marca);
        test::ScriptedPrompts prompts;
        Chamadas c;
        auto* j = new JanelaQueFecha(c, marca);
        // What clears a pointer to the window as it goes still runs.
        bool limpou = false;
        ui::connectGuarded(j, &QObject::destroyed, [&limpou] { limpou = true; });
        j->show();
        j->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(j));
        j->campo->setFocus();
        QCOMPARE(QApplication::focusWidget(), j->campo);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        QCOMPARE(c.slots, 0);
        delete j;
        QVERIFY(limpou);
        if (marca) {
            QCOMPARE(c.slots, 0);
            QCOMPARE(c.filtro, 0);
        } else {
            QVERIFY(c.slots > 0 || c.filtro > 0);
        }
        // The mark went with the window: a new one at any address is not closing.
        Chamadas d;
        JanelaQueFecha outra(d, true);
        QVERIFY(!ui::closing(outra.campo));
        QVERIFY(prompts.verify());
    }

    // An event handler that fails is caught by the application object as a last resort and the
    // window goes on taking events.
    void eventHandlerFailureReachesTheApplicationGuard() {
        test::ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("A conexão com o banco de dados foi perdida."))
            .expect(QStringLiteral("A conexão com o banco de dados foi perdida."));
        JanelaQueFalha janela;
        janela.show();
        QTest::keyClick(&janela, Qt::Key_A);
        QTest::keyClick(&janela, Qt::Key_B);
        QCOMPARE(janela.teclas, 2);
        CONFERE(prompts);
        QCOMPARE(prompts.shown()[0].details, QStringLiteral("server closed the connection unexpectedly"));
    }

    // A timer tick that throws inside a real event loop no longer aborts the process.
    void failingTickDoesNotEndTheProgram() {
        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        filho.setProcessEnvironment(env);
        filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cenario-timer")});
        QVERIFY(filho.waitForFinished(30000));
        QCOMPARE(filho.exitStatus(), QProcess::NormalExit);
        QCOMPARE(filho.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(filho.readAllStandardOutput()).trimmed(), QStringLiteral("sobreviveu"));
    }

    // Boxes told while others wait for their OK stop piling up after a few.
    void failuresWhileBoxesAreOpenDoNotPileUp() {
        int caixas = 0;
        std::function<void()> falha;
        const auto handler = ui::setPromptHandler([&](const ui::PromptRequest&) {
            ++caixas;
            falha(); // another failure while this box is open, as a timer would cause
            return ui::PromptAnswer::Ok;
        });
        falha = [] { ui::guarded([] { throw Failure("de novo"); }); };
        falha();
        ui::setPromptHandler(handler);
        QCOMPARE(caixas, 3);
    }
};

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--cenario-timer") == 0)
            return cenarioTimerQueFalha(argc, argv);
    ui::GuardedApplication app(argc, argv);
    TstGuard t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_guard.moc"
