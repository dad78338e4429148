/*
 * Exercises the program's printer list from its ini file down to the bytes each kind of printer
 * receives. A printer is registered by name, by load() or addPrinter(), and openJob() then turns
 * the name into a job that is written to and finished. The registry is one instance for the whole
 * process, so every test starts by clearing it. Files, folders and a fake lp command take the
 * place of real printers, and the tests read back what arrived there. The last test covers the
 * conversion of text into printer bytes.
 */
#include "platform/print/PrinterRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar::print;

namespace {
// A file that cannot be opened reads as empty, so a missing file fails any comparison with
// expected content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The file is closed when f goes out of scope, so the data is on disk by the time the caller goes
// on. QVERIFY returns from this helper only, not from the test that called it.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}
// Runs one whole job: open by name, write, finish. A PrintError from any of the three goes on to
// the caller.
void printJob(const QString& printer, const QByteArray& bytes) {
    auto job = PrinterRegistry::instance().openJob(printer, QStringLiteral("Teste"));
    job->write(bytes);
    job->finish();
}
} // namespace

// The folder is shared by all slots and keeps its files between them, as init() empties only the
// registry. A new test should therefore use file names that no other test writes to.
class TstPrinterRegistry : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    PrinterRegistry& reg = PrinterRegistry::instance();

private Q_SLOTS:
    // Qt Test calls this before every slot, so printers and the chosen default never carry over.
    void init() { reg.clear(); }

    void loadsThePrinterFile() {
        const QString ini = dir.filePath(QStringLiteral("impressoras.ini"));
        // Padrao is spelt "balcao" but the section is "Balcao": the default is found whatever its
        // case and reported as registered. The last section has a type that is not known and must
        // be left out without stopping the load.
        writeFile(ini, "[Impressoras]\nPadrao=balcao\n"
                       "[Matricial]\nTipo=cups\nDestino=epson_lx300\n"
                       "[Balcao]\nTipo=Dispositivo\nDestino=/dev/usb/lp0\n"
                       "[Testes]\nTipo=arquivo\nDestino=/tmp/x.prn\n"
                       "[Lote]\nTipo=pasta\nDestino=/tmp\n"
                       "[Estranha]\nTipo=laser\nDestino=x\n");
        // The variable must be set while both filePath() and load() run, since load() gets no path
        // here. It is removed right after so that it cannot affect later tests.
        qputenv("TULVAR_PRINTERS_FILE", ini.toLocal8Bit());
        QCOMPARE(PrinterRegistry::filePath(), ini);
        reg.load();
        qunsetenv("TULVAR_PRINTERS_FILE");
        // The printers keep the order of the file, which matters because the first one is the
        // default when none is chosen. The [Impressoras] section holds settings and is not listed.
        QCOMPARE(reg.printers(), QStringList({QStringLiteral("Matricial"), QStringLiteral("Balcao"),
                                              QStringLiteral("Testes"), QStringLiteral("Lote")}));
        QCOMPARE(reg.defaultPrinter(), QStringLiteral("Balcao"));
        const auto m = reg.printer(QStringLiteral("  matricial "));
        QVERIFY(m);
        QCOMPARE(int(m->kind), int(SinkKind::CupsQueue));
        QCOMPARE(m->target, QStringLiteral("epson_lx300"));
        QCOMPARE(int(reg.printer(QStringLiteral("Balcao"))->kind), int(SinkKind::Device));
        QCOMPARE(int(reg.printer(QStringLiteral("Lote"))->kind), int(SinkKind::Folder));
        QVERIFY(!reg.hasPrinter(QStringLiteral("Estranha")));
    }

    // What each printer makes of a receipt with pictures, and its paper's columns.
    void modelAndColumns() {
        const QString ini = dir.filePath(QStringLiteral("modelos.ini"));
        // Bobina gives neither model nor columns and shows the defaults, a receipt printer with 48
        // columns. Widths of 32 and 40 are taken as written, while "abc" and 500 are not accepted
        // and fall back to 48.
        writeFile(ini, "[Bobina]\nTipo=arquivo\nDestino=/tmp/b.prn\n"
                       "[Estreita]\nTipo=arquivo\nDestino=/tmp/e.prn\nModelo=Bobina\nColunas=32\n"
                       "[Matricial]\nTipo=cups\nDestino=lx\nModelo=texto\nColunas=40\n"
                       "[Laser]\nTipo=pasta\nDestino=/tmp\nModelo=pagina\nColunas=abc\n"
                       "[Larga]\nTipo=pasta\nDestino=/tmp\nColunas=500\n");
        reg.load(ini);
        const QList<QPair<QString, QPair<PrinterModel, int>>> esperado = {
            {QStringLiteral("Bobina"), {PrinterModel::Receipt, 48}},
            {QStringLiteral("Estreita"), {PrinterModel::Receipt, 32}},
            {QStringLiteral("Matricial"), {PrinterModel::Text, 40}},
            {QStringLiteral("Laser"), {PrinterModel::Page, 48}},
            {QStringLiteral("Larga"), {PrinterModel::Receipt, 48}}};
        for (const auto& e : esperado) {
            const auto p = reg.printer(e.first);
            // The result is checked before it is dereferenced, and the message names the printer
            // whose row failed.
            QVERIFY2(p, qPrintable(e.first));
            QCOMPARE(int(p->model), int(e.second.first));
            QCOMPARE(p->columns, e.second.second);
        }
    }

    void defaultPrinterIsProgramLocal() {
        QCOMPARE(reg.defaultPrinter(), QString());
        reg.addPrinter({QStringLiteral("A"), SinkKind::File, dir.filePath(QStringLiteral("a.prn"))});
        reg.addPrinter({QStringLiteral("B"), SinkKind::File, dir.filePath(QStringLiteral("b.prn"))});
        QCOMPARE(reg.defaultPrinter(), QStringLiteral("A")); // none chosen: the first
        QVERIFY(reg.setDefaultPrinter(QStringLiteral(" b ")));
        QCOMPARE(reg.defaultPrinter(), QStringLiteral("B"));
        // A name that is not registered returns false and leaves the earlier choice in place, so B
        // is still the default.
        QVERIFY(!reg.setDefaultPrinter(QStringLiteral("Nenhuma impressora Padrão foi detectada")));
        QCOMPARE(reg.defaultPrinter(), QStringLiteral("B"));
        // Removing the chosen printer drops the choice too, and the default goes back to the first
        // one left.
        reg.removePrinter(QStringLiteral("B"));
        QCOMPARE(reg.defaultPrinter(), QStringLiteral("A"));
    }

    void switchIsRestoredOnEveryPath() {
        reg.addPrinter({QStringLiteral("A"), SinkKind::File, dir.filePath(QStringLiteral("a.prn"))});
        reg.addPrinter({QStringLiteral("Cupom"), SinkKind::File, dir.filePath(QStringLiteral("c.prn"))});
        {
            // The change lasts as long as this object. Its destructor puts A back at the end of
            // the block, which the check after the block relies on.
            DefaultPrinterSwitch sw(QStringLiteral("CUPOM"));
            QVERIFY(sw.switched());
            QCOMPARE(reg.defaultPrinter(), QStringLiteral("Cupom"));
        }
        QCOMPARE(reg.defaultPrinter(), QStringLiteral("A"));
        try {
            DefaultPrinterSwitch sw(QStringLiteral("Cupom"));
            // Leaving the block by an exception destroys sw as well, so a job that fails halfway
            // cannot leave the wrong default behind.
            throw PrintError(QStringLiteral("falhou"));
        } catch (const PrintError&) {
        }
        QCOMPARE(reg.defaultPrinter(), QStringLiteral("A"));
        {
            // Naming the current default, or a printer that does not exist, changes nothing, so
            // switched() is false. The destructors of both objects must then leave A alone.
            DefaultPrinterSwitch same(QStringLiteral(" a "));
            QVERIFY(!same.switched());
            DefaultPrinterSwitch unknown(QStringLiteral("Outra"));
            QVERIFY(!unknown.switched());
            QCOMPARE(reg.defaultPrinter(), QStringLiteral("A"));
        }
        QCOMPARE(reg.defaultPrinter(), QStringLiteral("A"));
    }

    void fileFolderAndDeviceSinks() {
        const QString file = dir.filePath(QStringLiteral("papel.prn"));
        // The folder is made beforehand because a folder printer does not create it:
        // unknownPrintersAreErrorsWithAMessage expects an error for one that is missing.
        QDir(dir.path()).mkdir(QStringLiteral("lote"));
        reg.addPrinter({QStringLiteral("Arquivo"), SinkKind::File, file});
        reg.addPrinter({QStringLiteral("Pasta"), SinkKind::Folder, dir.filePath(QStringLiteral("lote"))});
        reg.addPrinter({QStringLiteral("Porta"), SinkKind::Device, dir.filePath(QStringLiteral("porta"))});
        printJob(QStringLiteral("Arquivo"), "um\r\n");
        printJob(QStringLiteral("arquivo"), "dois\r\n");
        QCOMPARE(readAll(file), QByteArray("um\r\ndois\r\n")); // jobs pile up as on paper
        // Unlike the single file above, a folder gets a new file for each job, numbered from 1
        // with six digits.
        printJob(QStringLiteral("Pasta"), "job 1");
        printJob(QStringLiteral("Pasta"), "job 2");
        QCOMPARE(readAll(dir.filePath(QStringLiteral("lote/job-000001.prn"))), QByteArray("job 1"));
        QCOMPARE(readAll(dir.filePath(QStringLiteral("lote/job-000002.prn"))), QByteArray("job 2"));
        // A device that is not there is never created as a file.
        QVERIFY_THROWS_EXCEPTION(PrintError, reg.openJob(QStringLiteral("Porta"), QString()));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("porta"))));
        // Once the path exists the same printer opens, with no new registration. An ordinary file
        // is enough to stand for the device.
        writeFile(dir.filePath(QStringLiteral("porta")), "");
        printJob(QStringLiteral("Porta"), "\x1B@abc");
        QCOMPARE(readAll(dir.filePath(QStringLiteral("porta"))), QByteArray("\x1B@abc"));
    }

    void unknownPrintersAreErrorsWithAMessage() {
        try {
            reg.openJob(QStringLiteral("Fantasma"), QString());
            // Reached only if openJob() did not throw. Without it the test would pass when the
            // error is missing.
            QFAIL("no error");
        } catch (const PrintError& e) {
            QCOMPARE(e.message(), QStringLiteral("A impressora \"Fantasma\" não está configurada."));
        }
        try {
            // An empty name stands for the default printer. The registry is still empty here, so
            // there is none, and the message differs from the one for an unknown name.
            reg.openJob(QString(), QString());
            QFAIL("no error");
        } catch (const PrintError& e) {
            QCOMPARE(e.message(), QStringLiteral("Nenhuma impressora foi configurada."));
        }
        // Registering a printer does not check its target, so the missing folder only shows when a
        // job is opened.
        reg.addPrinter(
            {QStringLiteral("Pasta"), SinkKind::Folder, dir.filePath(QStringLiteral("nao-existe"))});
        QVERIFY_THROWS_EXCEPTION(PrintError, reg.openJob(QStringLiteral("Pasta"), QString()));
    }

    // The queue is handed to lp as arguments, never through a shell: a queue name or a title
    // with shell characters reaches lp unchanged, and the bytes arrive as sent.
    void cupsQueueThroughLpArguments() {
        const QString bin = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        const QString log = dir.filePath(QStringLiteral("lp.log"));
        const QString data = dir.filePath(QStringLiteral("lp.data"));
        writeFile(
            bin + QStringLiteral("/lp"),
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\ncat > '%2'\n"
                           "[ \"$2\" = recusa ] && { echo 'fila parada' >&2; exit 1; }\nexit 0\n")
                .arg(log, data)
                .toLocal8Bit());
        QFile::setPermissions(bin + QStringLiteral("/lp"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // The test folder goes in front so that its lp is found before a real one. The old path
        // stays behind it because the script itself needs cat.
        qputenv("PATH", bin.toLocal8Bit() + ':' + path);
        reg.addPrinter({QStringLiteral("Fila"), SinkKind::CupsQueue, QStringLiteral("fila;rm -rf x")});
        reg.addPrinter({QStringLiteral("Parada"), SinkKind::CupsQueue, QStringLiteral("recusa")});
        {
            auto job = reg.openJob(QStringLiteral("Fila"), QStringLiteral("Listagem $(id)"));
            job->write(QByteArray("\x1B@Acentua\xE7\xE3o\x0C", 13));
            job->finish();
        }
        QCOMPARE(readAll(log), QByteArray("-d\nfila;rm -rf x\n-o\nraw\n-t\nListagem $(id)\n"));
        QCOMPARE(readAll(data), QByteArray("\x1B@Acentua\xE7\xE3o\x0C", 13));
        // Opening and writing succeed even for the refused queue. The failure appears in finish(),
        // and the text lp left on stderr ends the message.
        auto job = reg.openJob(QStringLiteral("Parada"), QString());
        job->write("x");
        try {
            job->finish();
            QFAIL("no error");
        } catch (const PrintError& e) {
            QVERIFY2(e.message().endsWith(QStringLiteral(": fila parada")), qPrintable(e.message()));
        }
        qputenv("PATH", path);
    }

    void textForThePrinter() {
        const QString t = QStringLiteral("Descrição ÀÉÎõü ç § º ª – “x” ă");
        QCOMPARE(foldAccents(t), QStringLiteral("Descricao AEIou c § º ª – “x” a"));
        // With folding on, accented letters lose their accents, but the signs that have a single
        // byte of their own are kept. The long dash and curly quotes become plain ASCII in both
        // modes.
        QCOMPARE(printerBytes(t, true), QByteArray("Descricao AEIou c \xA7 \xBA \xAA - \"x\" a"));
        // Even with folding off, "ă" is sent as "a", because the one-byte character set used here
        // has no code for it.
        QCOMPARE(printerBytes(t, false),
                 QByteArray("Descri\xE7\xE3o \xC0\xC9\xCE\xF5\xFC \xE7 \xA7 \xBA \xAA - \"x\" a"));
    }
};

QTEST_GUILESS_MAIN(TstPrinterRegistry)
#include "tst_printerregistry.moc"
