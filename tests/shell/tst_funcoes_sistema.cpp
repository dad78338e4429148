/*
 * Tests the system helpers: variables kept in environment files, the printer list and its default,
 * running outside programs, the version text and the folder picker. Before each test init points
 * both environment files into a temporary folder and empties the printer registry, so no test
 * depends on the printers or settings of another. The printers added here write to files in that
 * folder, which lets a test read back the exact bytes sent. The application version is shared by
 * the whole process too, so the test that changes it puts it back.
 */
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_sistema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {
// A file that cannot be opened reads as empty, so a test that cares about the difference must ask
// whether the file exists.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstFuncoesSistema : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The folder lasts as long as the test object, so files written by one test are still there in
    // the next unless init removes them.
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    void addFilePrinter(const char* name, const char* file) {
        // Whatever is printed under this name ends up in the given file.
        tulvar::print::PrinterRegistry::instance().addPrinter(
            tulvar::print::Printer{QString::fromLatin1(name), tulvar::print::SinkKind::File, path(file)});
    }

private Q_SLOTS:
    void init() {
        qputenv("TULVAR_ENV_FILE", path("user-env").toLocal8Bit());
        // Set again each time because falhaNaoGravaNada points it elsewhere.
        qputenv("TULVAR_MACHINE_ENV_FILE", path("machine/env").toLocal8Bit());
        qunsetenv("ESTACAO");
        // Values saved by an earlier test would otherwise be found by tbGetEnvVar.
        QFile::remove(path("user-env"));
        QFile::remove(path("machine/env"));
        // With this off and the registry emptied, the list holds only what addFilePrinter puts in,
        // as impressoraPadrao expects.
        ListarImpressorasDoSistema(false);
        tulvar::print::PrinterRegistry::instance().clear();
    }

    void estacaoGravadaNaMesmaExecucao() {
        QCOMPARE(tbGetEnvVar(QStringLiteral("ESTACAO")), QString());
        QVERIFY(SetGlobalEnvironment(QStringLiteral("ESTACAO"), QStringLiteral("1"), true));
        QCOMPARE(tbGetEnvVar(QStringLiteral("ESTACAO")), QStringLiteral("1"));
        // It is in the user's file, which the next run reads.
        QVERIFY(readAll(path("user-env")).contains("ESTACAO=1"));
        // Takes away the process's own copy, so the value can now come only from the file.
        qunsetenv("ESTACAO");
        QCOMPARE(tbGetEnvVar(QStringLiteral("ESTACAO")), QStringLiteral("1"));
    }

    void variavelDoProcessoVence() {
        QVERIFY(SetGlobalEnvironment(QStringLiteral("ESTACAO"), QStringLiteral("3"), true));
        // The file says 3 and the process 7; the process wins.
        qputenv("ESTACAO", "7");
        QCOMPARE(tbGetEnvVar(QStringLiteral("ESTACAO")), QStringLiteral("7"));
        qunsetenv("ESTACAO");
    }

    void escopoDaMaquina() {
        // The last argument picks the file: false writes the machine's, true the user's.
        QVERIFY(SetGlobalEnvironment(QStringLiteral("TULVAR_TESTE_MAQ"), QStringLiteral("x"), false));
        QVERIFY(readAll(path("machine/env")).contains("TULVAR_TESTE_MAQ=x"));
        qunsetenv("TULVAR_TESTE_MAQ");
        QCOMPARE(tbGetEnvVar(QStringLiteral("TULVAR_TESTE_MAQ")), QStringLiteral("x"));
    }

    void falhaNaoGravaNada() {
        // The machine file's folder cannot be made: a file stands where the folder would be.
        QFile blocker(path("blocker"));
        // Opened and closed only to create the file that stands in the way.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("TULVAR_MACHINE_ENV_FILE", path("blocker/env").toLocal8Bit());
        QVERIFY(!SetGlobalEnvironment(QStringLiteral("TULVAR_TESTE_FALHA"), QStringLiteral("1"), false));
        // A failed save must leave no trace, neither in what is read back nor in the process
        // environment.
        QCOMPARE(tbGetEnvVar(QStringLiteral("TULVAR_TESTE_FALHA")), QString());
        QVERIFY(qEnvironmentVariableIsEmpty("TULVAR_TESTE_FALHA"));
    }

    void impressoraPadrao() {
        // With no printer at all the answer is this text, not an empty string, so callers can
        // receive a name that is no printer.
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Nenhuma impressora Padrão foi detectada"));
        addFilePrinter("Laser Escritorio", "laser.prn");
        addFilePrinter("Recibo", "recibo.prn");
        QCOMPARE(ListaImpressoras(),
                 (QStringList{QStringLiteral("Laser Escritorio"), QStringLiteral("Recibo")}));
        // With none chosen, the first installed printer is the default.
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Laser Escritorio"));
        // The no-printer text is not a printer.
        SetaImpressora(QStringLiteral("Nenhuma impressora Padrão foi detectada"));
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Laser Escritorio"));

        // Positions count from 0, so 1 is the second printer.
        ImpressoraPadrao(1);
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Recibo"));
        SetaImpressora(QStringLiteral("  Recibo "));
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Recibo"));
        // Outer blanks and letter case are ignored in the search, and the name comes back as it
        // was registered.
        SetaImpressora(QStringLiteral("  lASER escritorio  "));
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Laser Escritorio"));
        // An unknown name leaves the default alone, and so does position 7 in a list of two.
        SetaImpressora(QStringLiteral("Nao Instalada"));
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Laser Escritorio"));
        ImpressoraPadrao(7);
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Laser Escritorio"));
    }

    void padraoVoltaDepoisDeImpressaoComErro() {
        addFilePrinter("Laser", "laser.prn");
        addFilePrinter("Recibo", "recibo.prn");
        // Choosing Recibo and then Laser makes Laser a chosen default, not just the first of the
        // list.
        SetaImpressora(QStringLiteral("Recibo"));
        SetaImpressora(QStringLiteral("Laser"));
        const QString antes = GetDefaultPrinterName();
        QCOMPARE(antes, QStringLiteral("Laser"));
        bool falhou = false;
        try {
            // Recibo is the default only while the function runs; the former one must return even
            // when the function throws.
            ImprimirNaImpressora(QStringLiteral("Recibo"), [&] {
                // A failure here leaves only the lambda. Nothing is thrown then, falhou stays
                // false and the test still fails below.
                QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Recibo"));
                // The receipt goes to whatever printer is the default, as the printing screens do.
                auto job =
                    tulvar::print::PrinterRegistry::instance().openJob(QString(), QStringLiteral("Recibo"));
                job->write(QByteArrayLiteral("CUPOM 123\r\n"));
                throw std::runtime_error("a impressora ficou sem papel");
            });
        } catch (const std::runtime_error&) {
            falhou = true;
        }
        QVERIFY(falhou);
        QCOMPARE(GetDefaultPrinterName(), antes);
        // The bytes did go to the job's printer, none to the default one.
        QCOMPARE(readAll(path("recibo.prn")), QByteArrayLiteral("CUPOM 123\r\n"));
        // Checked by existence, since readAll gives the same empty result for a missing file and
        // an empty one.
        QVERIFY(!QFile::exists(path("laser.prn")));
    }

    void programaInexistente() {
        QElapsedTimer t;
        t.start();
        QVERIFY(!ExecAndWait(path("nao-existe/Gerar_Backup.sh")));
        QVERIFY(!ExecAndWait(QStringLiteral("tulvar-programa-que-nao-existe")));
        QVERIFY(!ExecAndWait(QString()));
        // A program that cannot start has to be reported at once; the limit is wide enough for a
        // slow machine.
        QVERIFY(t.elapsed() < 5000);
    }

    void argumentosSemShell() {
        // A script beside which it runs, given arguments a shell would expand.
        const QString script = path("grava.sh");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writes its folder and then each argument on a line of its own. saida.txt is a relative
        // name, so finding it in dir_ shows the script ran in its own folder.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > saida.txt\nexit 3\n");
        // Closed before the run so that the text is written out, and because Linux can refuse to
        // execute a file still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        const QStringList args{QStringLiteral("a b"), QStringLiteral("$(rm -rf x)"),
                               QStringLiteral("; echo y")};
        QVERIFY(ExecAndWait(script, args)); // the exit code is not looked at
        const QList<QByteArray> lines = readAll(path("saida.txt")).split('\n');
        // The temporary folder may be reached through a link, so its real path is compared.
        QCOMPARE(lines.value(0), QDir(dir_.path()).canonicalPath().toLocal8Bit());
        QCOMPARE(lines.value(1), QByteArray("a b"));
        // Had a shell read the arguments, this one would have been replaced by the output of its
        // command.
        QCOMPARE(lines.value(2), QByteArray("$(rm -rf x)"));
        QCOMPARE(lines.value(3), QByteArray("; echo y"));
    }

    void limiteDeTempo() {
        QElapsedTimer t;
        t.start();
        QVERIFY(
            !ExecAndWait(QStringLiteral("sleep"), {QStringLiteral("30")}, std::chrono::milliseconds(300)));
        // Well under the 30 seconds of the sleep, so waiting for the program to end would fail
        // here.
        QVERIFY(t.elapsed() < 10000);
        QVERIFY(ExecAndWait(QStringLiteral("true"), {}, std::chrono::seconds(10)));
    }

    void versao() {
        const QString antes = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QString());
        QCOMPARE(GetBuildInfo(), QString());
        QCoreApplication::setApplicationVersion(QStringLiteral("2.7.1"));
        // Three parts are filled up to four with a zero; four stay as they are, and a text that is
        // no version gives an empty string.
        QCOMPARE(GetBuildInfo(), QStringLiteral("2.7.1.0"));
        QCoreApplication::setApplicationVersion(QStringLiteral("2.7.1.15"));
        QCOMPARE(GetBuildInfo(), QStringLiteral("2.7.1.15"));
        QCoreApplication::setApplicationVersion(QStringLiteral("beta"));
        QCOMPARE(GetBuildInfo(), QString());
        QCoreApplication::setApplicationVersion(antes);
    }

    void pastaCancelada() {
        // Cancel the picker as soon as it is up.
        QTimer cancela;
        // BrowseDialog blocks until the picker closes, so the timer must already be running. Ticks
        // that come before the picker is up find no dialog and do nothing.
        connect(&cancela, &QTimer::timeout, [] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dlg->reject();
        });
        cancela.start(50);
        QCOMPARE(BrowseDialog(QStringLiteral("Pasta do backup"), 1), QString());
    }
};

QTEST_MAIN(TstFuncoesSistema)
#include "tst_funcoes_sistema.moc"
