// A store's first day at the counter, typed. The real program starts on an empty database,
// offscreen, the way its entry runs it: the first start upgrades and restarts, the restarted one
// is where the clerk works, and a last start after the closing shows the day again. Each start
// is a process of its own (this executable in the program's role, under the program's name, in
// a folder of its own); inside it a clerk works through the day with the keyboard and the mouse
// only, while this test reads what the program stored.

#include "platform/core/Clock.h"
#include "startup/Aplicacao.h"
#include "startup/Programa.h"
#include "tests/journey/Roteiro.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

using namespace tulvar;
using namespace journey;

namespace {

// Set in the environment of the instances, with the part of the day the instance plays.
const char* const kPapel = "TULVAR_TESTE_JORNADA";

void relata(const QString& tipo, const QString& texto = QString()) {
    QString t = texto;
    t.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
    std::printf("%s\t%s\n", tipo.toUtf8().constData(), t.toUtf8().constData());
    std::fflush(stdout);
}

bool focoEm(const char* classe) {
    QWidget* f = foco();
    return f && f->inherits(classe);
}

QWidget* menuAberto() {
    return QApplication::activePopupWidget();
}

bool janela(const QString& titulo) {
    return tituloAtivo() == titulo;
}

bool tela(const QString& titulo) {
    return telaAtiva() == titulo && !caixa();
}

// The clerk's day, as far as the instance `papel` goes.
void montaDia(Roteiro& r, const QString& papel) {
    if (papel == QLatin1String("atualiza"))
        return; // the first start only upgrades and restarts
    r.responde(QStringLiteral(
        "ATENÇÃO Login Inicial:\r\n\r\nUsuário : admin\r\n\r\nDefina as permissões para este usuário."));
    // The login, and the forced change of the initial password.
    r.passo(
        QStringLiteral("login"), [] { return janela(QStringLiteral("Login")) && focoEm("QLineEdit"); },
        [] {
            digita(QStringLiteral("admin"));
            tecla(Qt::Key_Tab);
            digita(QStringLiteral("123"));
            tecla(Qt::Key_Return);
        });
    r.responde(QStringLiteral("Atenção, sua senha expirou, favor troca-la"));
    r.passo(
        QStringLiteral("troca de senha"),
        [] { return janela(QStringLiteral("Troca De Senha")) && focoEm("QLineEdit"); },
        [] {
            // The current password comes filled in from the login.
            confereIgual(foco()->objectName(), QStringLiteral("edtSenhaAtual"), QStringLiteral("o foco"));
            tecla(Qt::Key_Tab);
            digita(QStringLiteral("abc123"));
            tecla(Qt::Key_Tab);
            digita(QStringLiteral("abc123"));
            // To the "Gravar" button, and Return on it.
            tecla(Qt::Key_Tab);
            confere(foco() && foco()->objectName() == QLatin1String("btnGravar"),
                    QStringLiteral("o foco em \"Gravar\""));
            tecla(Qt::Key_Return);
        });
    r.responde(QStringLiteral("Senha alterada com sucesso!"));
    r.espera(QStringLiteral("a janela principal"), [] { return qobject_cast<QMainWindow*>(janelaAtiva()); });

    // A customer: CPF, phone and CEP typed into their masks, the credit limit on its page.
    r.passo(
        QStringLiteral("menu do cadastro de clientes"), [] { return menuAberto() == nullptr; },
        [] { alt('C'); });
    r.passo(
        QStringLiteral("clientes"), [] { return menuAberto() != nullptr; },
        [] { digita(QStringLiteral("c")); });
    r.passo(
        QStringLiteral("cadastro de clientes"), [] { return menuAberto() != nullptr; },
        [] { digita(QStringLiteral("c")); });
    r.passo(
        QStringLiteral("F2 no cadastro"), [] { return tela(QStringLiteral("Cadastro De Clientes")); },
        [] { tecla(Qt::Key_F2); });
    r.passo(
        QStringLiteral("CPF"), [] { return focoEm("QLineEdit"); },
        [] {
            digita(QStringLiteral("52998224725"));
            confereIgual(qobject_cast<QLineEdit*>(foco())->displayText(), QStringLiteral("529.982.247-25"),
                         QStringLiteral("o CPF digitado"));
            clicaCampo(QStringLiteral("Nome"));
            digita(QStringLiteral("MARIA DA SILVA"));
            clicaCampo(QStringLiteral("Telefone Fixo"));
            digita(QStringLiteral("1132345678"));
            confereIgual(qobject_cast<QLineEdit*>(foco())->displayText(), QStringLiteral("(11)3234-5678"),
                         QStringLiteral("o telefone digitado"));
            clicaCampo(QStringLiteral("CEP"));
            digita(QStringLiteral("01310100"));
            confereIgual(qobject_cast<QLineEdit*>(foco())->displayText(), QStringLiteral("01310-100"),
                         QStringLiteral("o CEP digitado"));
            clica(QStringLiteral("Outros"));
            clicaCampo(QStringLiteral("Limite Compra"));
            digita(QStringLiteral("500,00"));
            tecla(Qt::Key_F7);
        });
}

int instancia(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const auto app = startup::CriaAplicacao(argc, argv, QStringLiteral(TULVAR_VERSAO));
    // A Thursday: the main window looks for no update of the system, which would ask a question.
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0)));
    const QString papel = qEnvironmentVariable(kPapel);
    bool bem = true;
    Roteiro roteiro(relata, [&bem](bool ok) {
        bem = ok;
        relata(QStringLiteral("fim-roteiro"), ok ? QStringLiteral("ok") : QStringLiteral("falha"));
        if (!ok) {
            // Whatever window is up stays up: the process ends here, with the failure told.
            std::fflush(stdout);
            ::_exit(3);
        }
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    });
    montaDia(roteiro, papel);
    roteiro.inicia();
    const int codigo = ExecutaPrograma(argumentos, [](startup::OpcoesPartida& o) {
        o.reinicia = [](const QStringList& a) { relata(QStringLiteral("reinicio"), a.join(u'\x1f')); };
    });
    relata(QStringLiteral("fim"), QString::number(codigo));
    return bem ? codigo : 3;
}

struct Execucao {
    bool terminou = false;
    int codigo = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QList<QPair<QString, QString>> relatos;
    QString erros;

    QString texto(const QString& tipo) const {
        for (const auto& [t, x] : relatos)
            if (t == tipo)
                return x;
        return QString();
    }
    QString descricao() const {
        QString d = QStringLiteral("exit %1\n").arg(codigo);
        for (const auto& [t, x] : relatos)
            d += t + u' ' + x + u'\n';
        return d + erros;
    }
    bool bem() const { return terminou && status == QProcess::NormalExit && codigo == 0; }
};

bool preparaPasta(const QTemporaryDir& pasta) {
    const QByteArray origem = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QString destino = pasta.filePath(QStringLiteral("tulvar"));
    if (::link(origem.constData(), QFile::encodeName(destino).constData()) == 0)
        return true;
    return QFile::copy(QCoreApplication::applicationFilePath(), destino) &&
           QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

Execucao executa(const QString& papel, const QStringList& argumentos, const QTemporaryDir& pasta) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kPapel), papel);
    env.insert(QStringLiteral("ESTACAO"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TULVAR_ENV_FILE"), pasta.filePath(QStringLiteral("environment")));
    env.insert(QStringLiteral("TULVAR_KEY_FILE"), pasta.filePath(QStringLiteral("chave")));
    env.insert(QStringLiteral("HOME"), pasta.path());
    p.setProcessEnvironment(env);
    p.start(pasta.filePath(QStringLiteral("tulvar")), argumentos.mid(1));
    Execucao e;
    if (!p.waitForStarted(30000))
        return e;
    e.terminou = p.waitForFinished(480000);
    if (!e.terminou) {
        p.kill();
        p.waitForFinished(5000);
    }
    e.codigo = p.exitCode();
    e.status = p.exitStatus();
    e.erros = QString::fromLocal8Bit(p.readAllStandardError());
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        QString texto = l.section(u'\t', 1);
        texto.replace(QStringLiteral("\\n"), QStringLiteral("\n"))
            .replace(QStringLiteral("\\r"), QStringLiteral("\r"))
            .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        e.relatos.append({l.section(u'\t', 0, 0), texto});
    }
    if (!e.bem())
        std::fprintf(stderr, "%s\n", e.descricao().toLocal8Bit().constData());
    return e;
}

QStringList argumentosBanco(const test::TestDatabase& db) {
    const auto s = db.settings();
    return {QStringLiteral("tulvar"),
            QStringLiteral("-ip"),
            s.host,
            QStringLiteral("-bd"),
            s.database,
            QStringLiteral("-pt"),
            QString::number(s.port),
            QStringLiteral("-ub"),
            s.user};
}

} // namespace

class TstPrimeiroDia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void primeiroDiaDigitado() {
        test::TestDatabase db(false);
        QTemporaryDir pasta(QCoreApplication::applicationDirPath() + QStringLiteral("/primeirodia-XXXXXX"));
        QVERIFY(pasta.isValid());
        QVERIFY(preparaPasta(pasta));
        const QStringList args = argumentosBanco(db);

        const Execucao atualiza = executa(QStringLiteral("atualiza"), args, pasta);
        QVERIFY2(atualiza.bem(), qPrintable(atualiza.descricao()));
        const QStringList reinicio = atualiza.texto(QStringLiteral("reinicio")).split(u'\x1f');
        QVERIFY2(!reinicio.isEmpty(), qPrintable(atualiza.descricao()));

        const Execucao dia = executa(QStringLiteral("dia"), args.mid(0, 1) + reinicio, pasta);
        QVERIFY2(dia.bem(), qPrintable(dia.descricao()));
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kPapel))
        return instancia(argc, argv);
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "590000");
    QCoreApplication app(argc, argv);
    TstPrimeiroDia t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_primeirodia.moc"
