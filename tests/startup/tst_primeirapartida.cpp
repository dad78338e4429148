// The first start of the program on an empty database, offscreen, the way its entry runs it: the
// upgrade and the restart, then the restarted program at the login window, where it stays. Each
// instance is a process of its own: this test's executable in the program's role, under the
// program's name in a folder of its own (where BD.ini and the program's other files go), with
// the real message boxes and windows; a watcher inside it answers the boxes and reports them.

#include "platform/core/Clock.h"
#include "platform/users/uFrmLogin.h"
#include "startup/Aplicacao.h"
#include "startup/Programa.h"
#include "startup/Sondagens.h"
#include "tests/startup/ApoioPartida.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;

namespace {

// Set in the environment of the instances this test starts.
const char* const kPapel = "TULVAR_TESTE_PROGRAMA";
// How long the restarted program must stay at its login window.
constexpr int kPermanenciaMs = 3000;

void relata(const char* tipo, const QString& texto = QString()) {
    test::RelataInstancia(QString::fromLatin1(tipo), texto);
}

// Inside the instance: answers every box with its default button, and once the login window has
// been up, the same one and visible, for the whole stay, cancels it, which ends the program.
class Vigia : public QObject {
public:
    Vigia() {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { olha(); });
        timer_.start();
    }

private:
    void olha() {
        if (cancelou_)
            return;
        QWidget* w = QApplication::activeModalWidget();
        if (auto* login = qobject_cast<users::TFrmLogin*>(w)) {
            if (!viuLogin_) {
                viuLogin_ = true;
                login_ = login;
                desde_.start();
                relata("login", login->windowTitle());
            }
            if (login_ != login || !login->isVisible()) {
                relata("outro-login");
                cancelou_ = true;
                return;
            }
            if (desde_.elapsed() >= kPermanenciaMs) {
                relata("permaneceu");
                cancelou_ = true;
                login->btnCancelar()->click();
            }
            return;
        }
        if (viuLogin_) {
            relata("sem-login"); // the login window went before the stay was over
            cancelou_ = true;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            relata("caixa", box->text());
            QAbstractButton* b = box->defaultButton();
            if (!b && !box->buttons().isEmpty())
                b = box->buttons().first();
            if (b)
                b->click();
            return;
        }
        if (w) {
            relata("janela", QString::fromLatin1(w->metaObject()->className()));
            w->close();
        }
    }

    QTimer timer_;
    QPointer<users::TFrmLogin> login_;
    QElapsedTimer desde_;
    bool viuLogin_ = false;
    bool cancelou_ = false;
};

// The instance: the program's entry with the restart reported instead of started.
int instancia(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const auto app = startup::CriaAplicacao(argc, argv, QStringLiteral(TULVAR_VERSAO));
    // A Thursday: the main window checks for no update of the system, which would ask a question.
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0)));
    Vigia vigia;
    const int codigo = ExecutaPrograma(argumentos, [](startup::OpcoesPartida& o) {
        o.reinicia = [](const QStringList& a) { relata("reinicio", a.join(u'\x1f')); };
    });
    relata("fim", QString::number(codigo));
    return codigo;
}

using Execucao = test::ExecucaoInstancia;

Execucao executa(const QStringList& argumentos, const QTemporaryDir& pasta) {
    return test::ExecutaInstancia(kPapel, QStringLiteral("1"), argumentos, pasta);
}

// What a sanitizer writes when it finds something; a report also ends the instance.
bool semRelatorioSanitizador(const Execucao& e) {
    static const QRegularExpression relatorio(QStringLiteral("Sanitizer|runtime error:"));
    return !relatorio.match(e.erros).hasMatch();
}

} // namespace

class TstPrimeiraPartida : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bancoVazioAteOLogin() {
        test::TestDatabase db(false);
        QTemporaryDir pasta(QCoreApplication::applicationDirPath() +
                            QStringLiteral("/primeirapartida-XXXXXX"));
        QVERIFY(pasta.isValid());
        QVERIFY(test::PreparaPastaPrograma(pasta));
        const QStringList args = apoio::argumentos(db);

        // The first start upgrades the empty database, asks nothing and restarts with its arguments.
        const Execucao primeira = executa(args, pasta);
        QVERIFY2(primeira.terminou, qPrintable(primeira.descricao()));
        QVERIFY2(semRelatorioSanitizador(primeira), qPrintable(primeira.descricao()));
        QVERIFY2(primeira.status == QProcess::NormalExit && primeira.codigo == 0,
                 qPrintable(primeira.descricao()));
        QCOMPARE(primeira.tipos(), (QStringList{QStringLiteral("reinicio"), QStringLiteral("fim")}));
        const QStringList reinicio = primeira.texto(QStringLiteral("reinicio")).split(u'\x1f');
        QCOMPARE(reinicio, args.mid(1));
        QCOMPARE(startup::PrimeiraSondagemAtrasada(db.conn(), QStringLiteral("1")), 0);

        // The restarted one: the initial user's notice over the released splash, then the login
        // window, which stays until it is cancelled, and the program ends normally.
        const Execucao segunda = executa(args.mid(0, 1) + reinicio, pasta);
        QVERIFY2(segunda.terminou, qPrintable(segunda.descricao()));
        QVERIFY2(semRelatorioSanitizador(segunda), qPrintable(segunda.descricao()));
        QVERIFY2(segunda.status == QProcess::NormalExit && segunda.codigo == 0,
                 qPrintable(segunda.descricao()));
        QCOMPARE(segunda.tipos(), (QStringList{QStringLiteral("caixa"), QStringLiteral("login"),
                                               QStringLiteral("permaneceu"), QStringLiteral("fim")}));
        QCOMPARE(segunda.texto(QStringLiteral("caixa")),
                 QStringLiteral(
                     "ATENÇÃO Login Inicial:\n\nUsuário : admin\n\nDefina as permissões para este usuário."));
        QCOMPARE(segunda.texto(QStringLiteral("login")), QStringLiteral("Login"));
        QCOMPARE(segunda.texto(QStringLiteral("fim")), QStringLiteral("0"));
        QCOMPARE(db.conn()
                     .exec(QStringLiteral("select count(*) from uctabusers where uclogin = 'admin'"))
                     .integer(0, 0)
                     .value_or(0),
                 1);
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kPapel))
        return instancia(argc, argv);
    // Two whole starts, the first an upgrade, under the sanitizers on a small machine: more than
    // QtTest's five minutes for one function; the test's own limit stays ctest's.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "590000");
    QCoreApplication app(argc, argv);
    TstPrimeiraPartida t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_primeirapartida.moc"
