// The main window's unattended work on a set clock: the monthly XML mailings and their
// bookkeeping, the daily export, the NF-e drop file and the start-of-day windows.

#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "shell/RelatorioAutomatico.h"
#include "shell/TimersMenu.h"
#include "shell/uFrmAgenda.h"
#include "shell/uFrmMenu.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {

// One call to the mailing hook as the fake received it. `nome` is the job number, 1 for SAT and 2
// for NF-e, the same number linhas() looks up; `de` and `ate` are the first and last day of the
// mailed month, both included.
struct Envio {
    int nome;
    QDate de, ate;
    QString emails;
};

// Replaces the whole content, since WriteOnly truncates. The folder must exist already: a failed
// open marks the test as failed, but QVERIFY returns from this helper alone and the test body runs
// on.
void escreve(const QString& arquivo, const QByteArray& conteudo) {
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

} // namespace

class TstTimersMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into `tdb` and owns nothing, so it is usable from init() until cleanup() resets the
    // database.
    db::Connection* c = nullptr;
    // Fresh for each test; holds the environment file, the notes to import and the "comandos" drop
    // folder.
    std::unique_ptr<QTemporaryDir> pasta;

    // Leaves one parameter row, for station 1, the station init() puts in ESTACAO. The tests call
    // it before abre(), so the row is there whenever the window reads it. Just the accountant's
    // address varies, because its length decides whether the mailings start.
    void parametros(const QString& contador) {
        c->exec(QStringLiteral("delete from parametros_nota"));
        c->exec(QStringLiteral(
                    "insert into parametros_nota (estacao, loja, emitente_nomefantasia, emitente_cnpj, "
                    "contador_email, exportadados_servidor, monitorar_importacao_nfe) "
                    "values (1, 1, 'Loja', '11222333000181', :c, 'central.example', true)"),
                {{QStringLiteral("c"), contador}});
    }
    // The unique_ptr owns the window, so delete-on-close is turned off; otherwise closing it would
    // delete the object once and the pointer a second time.
    std::unique_ptr<TFrmMenu> abre() {
        auto f = std::make_unique<TFrmMenu>(*c, TFrmMenu::Opcoes{pasta->path(), {QStringLiteral("tulvar")}});
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        return f;
    }
    // Counts the bookkeeping rows of one job: 1 SAT mailing, 2 NF-e mailing, 3 daily export. A
    // count that cannot be read gives -1, so it cannot pass for the 0 that means "nothing
    // recorded".
    int linhas(int nome) {
        return int(c->exec(QStringLiteral("select count(*) from relatorio_automatico where nome = :n"),
                           {{QStringLiteral("n"), nome}})
                       .integer(0, 0)
                       .value_or(-1));
    }

private Q_SLOTS:
    // Gives each test its own database, folder, empty bookkeeping and default service hooks. The
    // clock is fixed here, and tests that need another day move it themselves.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        pasta = std::make_unique<QTemporaryDir>();
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(pasta->filePath(QStringLiteral("environment"))));
        qputenv("ESTACAO", "1");
        c->exec(QStringLiteral("delete from relatorio_automatico"));
        ServicosTimers() = TServicosTimers{};
        // 10 January 2027, a Sunday: no update check.
        Clock::setFixed(QDateTime(QDate(2027, 1, 10), QTime(10, 0, 0)));
    }
    // Runs after a failed test too. The hooks go first because they are shared by the whole
    // process and their lambdas hold references to locals of the finished test; the clock is
    // released so that the fixed date does not outlive the test.
    void cleanup() {
        ServicosTimers() = TServicosTimers{};
        Clock::release();
        pasta.reset();
        tdb.reset();
    }

    // The rows cover the turn of the year, a 31st whose previous month is shorter and has a leap
    // day, and a first of the month, which must still give the month before and not its own.
    void previousMonth_data() {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QDate>("primeiro");
        QTest::addColumn<QDate>("ultimo");
        QTest::newRow("january") << QDate(2027, 1, 10) << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        QTest::newRow("march of a leap year")
            << QDate(2028, 3, 31) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("first of a month") << QDate(2027, 5, 1) << QDate(2027, 4, 1) << QDate(2027, 4, 30);
    }
    // Month and year must belong to the first day returned, not to today: 10 January 2027 gives
    // month 12 of 2026.
    void previousMonth() {
        QFETCH(QDate, hoje);
        QFETCH(QDate, primeiro);
        QFETCH(QDate, ultimo);
        const TMesReferencia m = MesAnterior(hoje);
        QCOMPARE(m.primeiro, primeiro);
        QCOMPARE(m.ultimo, ultimo);
        QCOMPARE(m.mes, primeiro.month());
        QCOMPARE(m.ano, primeiro.year());
    }

    // Follows the December mailings through two starts in January, then the January mailings on 1
    // February. A row in relatorio_automatico is what stops a job from sending the same month
    // again, so it may be written only once the completion callback reports true.
    void monthlyMailingRecordedOnlyWhenSent() {
        parametros(QStringLiteral("contador@example.com"));
        // SAT sales exist in December and January, but an NF-e only in December; the February step
        // below depends on that difference.
        c->exec(QStringLiteral(
            "insert into vendas1 (emissao, np) values ('2026-12-15', 'S'), ('2027-01-05', 'S')"));
        c->exec(QStringLiteral("insert into nota1 (emissao, cstat) values ('2026-12-03', 100)"));
        QList<Envio> envios;
        // Keeps the completion callback of the latest mailing, so the test decides when the mail
        // ends and how. Returning true from the hook means just that the job was accepted.
        std::function<void(bool)> pendente;
        ServicosTimers().EnviaXmlMensal = [&](TFrmMenu&, int nome, const QDate& de, const QDate& ate,
                                              const QString& emails, std::function<void(bool)> concluido) {
            envios << Envio{nome, de, ate, emails};
            pendente = std::move(concluido);
            return true;
        };
        ScriptedPrompts prompts;
        auto f = abre();
        TTimersMenu& t = TimersMenu(*f);
        // Arms the timers as showing the window does. The timer slots are then called directly,
        // which spares the wait for the 1000 ms interval.
        t.LigaTimersExibicao();
        QVERIFY(t.TimerRelatorioAutomaticoSAT->isActive());
        QCOMPARE(t.TimerRelatorioAutomaticoSAT->interval(), 1000);
        t.TimerRelatorioAutomaticoSATTimer();
        QVERIFY(!t.TimerRelatorioAutomaticoSAT->isActive());
        // The SAT tick starts the NF-e timer, so the two mailings run one after the other.
        QVERIFY(t.TimerRelatorioAutomaticoNFe->isActive());
        QCOMPARE(envios.size(), 1);
        QCOMPARE(envios[0].nome, 1);
        QCOMPARE(envios[0].de, QDate(2026, 12, 1));
        QCOMPARE(envios[0].ate, QDate(2026, 12, 31));
        QCOMPARE(envios[0].emails, QStringLiteral("contador@example.com"));
        QCOMPARE(linhas(1), 0); // handed over, not yet sent
        pendente(true);
        QCOMPARE(linhas(1), 1);
        const auto r =
            c->exec(QStringLiteral("select data_geracao, mes_referencia, gerado from relatorio_automatico"));
        QCOMPARE(r.date(0, 0), std::optional<QDate>(QDate(2027, 1, 10)));
        // The month stored is the one mailed, 12, while data_geracao is the day of the run in
        // January.
        QCOMPARE(r.integer(0, 1), std::optional<qint64>(12));
        QCOMPARE(r.text(0, 2), QStringLiteral("S"));

        t.TimerRelatorioAutomaticoNFeTimer();
        QVERIFY(!t.TimerRelatorioAutomaticoNFe->isActive());
        QCOMPARE(envios.size(), 2);
        QCOMPARE(envios[1].nome, 2);
        pendente(false); // the mail failed: nothing recorded
        QCOMPARE(linhas(2), 0);

        // A later start in January: the SAT mailing is done, the NF-e one is tried again.
        Clock::setFixed(QDateTime(QDate(2027, 1, 20), QTime(9, 0, 0)));
        t.TimerRelatorioAutomaticoSATTimer();
        t.TimerRelatorioAutomaticoNFeTimer();
        // Two jobs ran but only one mail was added, from 2 to 3: the December row of job 1 holds
        // SAT back, while the failed NF-e left no row.
        QCOMPARE(envios.size(), 3);
        QCOMPARE(envios[2].nome, 2);
        pendente(true);
        QCOMPARE(linhas(2), 1);

        // The first start in February mails January (it has a SAT sale, no NF-e).
        Clock::setFixed(QDateTime(QDate(2027, 2, 1), QTime(9, 0, 0)));
        t.TimerRelatorioAutomaticoSATTimer();
        t.TimerRelatorioAutomaticoNFeTimer();
        QCOMPARE(envios.size(), 4);
        QCOMPARE(envios[3].nome, 1);
        QCOMPARE(envios[3].de, QDate(2027, 1, 1));
        QCOMPARE(envios[3].ate, QDate(2027, 1, 31));
        // UltimoMensal is indexed by job number. Without an NF-e in January job 2 ends as Nada and
        // the hook is not called, which is why the count above stops at 4.
        QCOMPARE(t.UltimoMensal[2], TResultadoTarefa::Nada);
        QVERIFY(prompts.verify());
    }

    // With no hook set the job ends as Indisponivel; with a hook that returns false it ends as
    // NaoFeito. Neither leaves a row, so the second run in the same window is not held back by the
    // first.
    void monthlyMailingNotAvailableOrRefused() {
        parametros(QStringLiteral("contador@example.com"));
        c->exec(QStringLiteral("insert into vendas1 (emissao, np) values ('2026-12-15', 'S')"));
        ScriptedPrompts prompts;
        auto f = abre();
        TTimersMenu& t = TimersMenu(*f);
        t.TimerRelatorioAutomaticoSATTimer();
        QCOMPARE(t.UltimoMensal[1], TResultadoTarefa::Indisponivel);
        QVERIFY(t.TimerRelatorioAutomaticoNFe->isActive()); // however the SAT job ended
        ServicosTimers().EnviaXmlMensal = [](TFrmMenu&, int, const QDate&, const QDate&, const QString&,
                                             std::function<void(bool)>) { return false; };
        t.TimerRelatorioAutomaticoSATTimer();
        QCOMPARE(t.UltimoMensal[1], TResultadoTarefa::NaoFeito);
        QCOMPARE(linhas(1), 0);
        QVERIFY(prompts.verify());
    }

    // An address as short as "a@b" keeps both mailing timers off, yet the start-of-day and
    // drop-file timers must start all the same.
    void shortAccountantAddressStartsNoMailing() {
        parametros(QStringLiteral("a@b"));
        ScriptedPrompts prompts;
        auto f = abre();
        TTimersMenu& t = TimersMenu(*f);
        t.LigaTimersExibicao();
        QVERIFY(!t.TimerRelatorioAutomaticoSAT->isActive());
        QVERIFY(!t.TimerRelatorioAutomaticoNFe->isActive());
        QVERIFY(t.IniciaNovidades->isActive());
        QCOMPARE(t.IniciaNovidades->interval(), 200);
        QVERIFY(t.MonitorNFe->isActive());
        // Both were really started, so they are stopped before a tick can do work this test does
        // not expect.
        t.IniciaNovidades->stop();
        t.MonitorNFe->stop();
    }

    // The export is job 3 and its bookkeeping goes by day, not by month: a success blocks further
    // exports until the date changes, a failure blocks nothing.
    void dailyExportOncePerDay() {
        parametros(QStringLiteral("contador@example.com"));
        QStringList servidores;
        // The hook captures this by reference, so setting it to true later turns the same hook
        // from failing to succeeding.
        bool sucesso = false;
        ServicosTimers().ExportaDados = [&](TFrmMenu&, const QString& s) {
            servidores << s;
            return sucesso;
        };
        ScriptedPrompts prompts;
        auto f = abre();
        TTimersMenu& t = TimersMenu(*f);
        t.TimerExportaDados->start();
        t.TimerExportaDadosTimer();
        QVERIFY(!t.TimerExportaDados->isActive());
        QCOMPARE(servidores, QStringList{QStringLiteral("central.example")});
        QCOMPARE(linhas(3), 0); // failed: the next closing tries again
        sucesso = true;
        t.TimerExportaDadosTimer();
        QCOMPARE(servidores.size(), 2);
        QCOMPARE(linhas(3), 1);
        // The export stores the current month, 1 for 10 January, whereas the mailings store the
        // month before.
        QCOMPARE(c->exec(QStringLiteral("select mes_referencia from relatorio_automatico where nome = 3"))
                     .integer(0, 0),
                 std::optional<qint64>(1));
        t.TimerExportaDadosTimer(); // a second closing on the same day
        QCOMPARE(servidores.size(), 2);
        // A new day lifts the block: a third export goes out and a second row is added beside that
        // of the 10th.
        Clock::setFixed(QDateTime(QDate(2027, 1, 11), QTime(18, 0, 0)));
        t.TimerExportaDadosTimer();
        QCOMPARE(servidores.size(), 3);
        QCOMPARE(linhas(3), 2);
        QVERIFY(prompts.verify());
    }

    // The monitor reads the drop file only when no import is under way and the size equals that of
    // the tick before, so a file still being written is left alone. That is why each case below
    // needs two ticks: one to note the size, one to act.
    void dropFileMonitor() {
        parametros(QStringLiteral("contador@example.com"));
        QStringList importados;
        // By the time the hook runs, the window's flag must be true.
        ServicosTimers().ImportaNFe = [&](TFrmMenu& m, const QString& caminho) {
            importados << caminho;
            QVERIFY(m.terminoudeimportar);
        };
        ScriptedPrompts prompts;
        auto f = abre();
        TTimersMenu& t = TimersMenu(*f);
        const QString comandos = t.ArquivoComandos();
        QCOMPARE(comandos, QDir(pasta->path()).filePath(QStringLiteral("comandos/transmitir.txt")));
        t.MonitorNFeTimer(); // makes the folder; no file, nothing happens
        QVERIFY(QDir(pasta->filePath(QStringLiteral("comandos"))).exists());
        QVERIFY(t.MonitorNFe->isActive());
        QVERIFY(importados.isEmpty());

        const QString nota = pasta->filePath(QStringLiteral("nota 1.xml"));
        escreve(nota, "<NFe/>");
        // The path stands on the last line with text, between blanks and with CRLF endings. The
        // blanks around it must go, but the one inside "nota 1.xml" must stay.
        escreve(comandos, QByteArray("primeira\r\nsegunda\r\n  " + QFile::encodeName(nota) + "  \r\n"));
        f->terminoudeimportar = false; // an import under way: the file waits
        // Although the import is held back, this tick already notes the size, so the next one can
        // read the file at once.
        t.MonitorNFeTimer();
        QVERIFY(QFile::exists(comandos));
        QVERIFY(importados.isEmpty());
        f->terminoudeimportar = true;
        t.MonitorNFeTimer(); // the same size as on the tick before: read now
        QCOMPARE(importados, QStringList{nota});
        QVERIFY(!QFile::exists(comandos));
        QVERIFY(t.MonitorNFe->isActive());

        // Still growing: it waits until its size stays put for a tick.
        escreve(comandos, QFile::encodeName(pasta->filePath(QStringLiteral("nota"))));
        t.MonitorNFeTimer();
        // The path is now six bytes longer, so the next tick sees a changed size and waits; only
        // the tick after that finds it steady and imports.
        escreve(comandos, QFile::encodeName(nota));
        t.MonitorNFeTimer();
        QVERIFY(QFile::exists(comandos));
        QCOMPARE(importados.size(), 1);
        t.MonitorNFeTimer();
        QCOMPARE(importados, (QStringList{nota, nota}));
        QVERIFY(!QFile::exists(comandos));

        // Deleted also when the named file does not exist, is no .xml or .txt, or the file is empty,
        // with the invalid-file message; the monitor stays idle.
        const QList<QByteArray> conteudos = {
            QByteArray("a\nb\n" + QFile::encodeName(pasta->filePath(QStringLiteral("nao.xml")))),
            QByteArray("a\nb\n" + QFile::encodeName(pasta->filePath(QStringLiteral("environment")))),
            QByteArray()};
        for (const QByteArray& conteudo : conteudos) {
            // This file has to exist, so that the second case is refused for its missing extension
            // and not for being absent.
            escreve(pasta->filePath(QStringLiteral("environment")), "x");
            escreve(comandos, conteudo);
            t.MonitorNFeTimer();
            QVERIFY(QFile::exists(comandos));
            // Expected only after the first tick, so a message shown too early would count as
            // unexpected.
            prompts.expect(QStringLiteral("Arquivo NFe Inválido"));
            t.MonitorNFeTimer();
            QVERIFY(!QFile::exists(comandos));
            QVERIFY(f->terminoudeimportar);
            QVERIFY(t.MonitorNFe->isActive());
        }
        // An import that fails leaves the flag set and the timer running.
        ServicosTimers().ImportaNFe = [&](TFrmMenu& m, const QString&) {
            // Clears the flag before throwing, so the check for true below passes only if the tick
            // itself restores it after a failure.
            m.terminoudeimportar = false;
            throw Failure(QStringLiteral("falhou"));
        };
        escreve(comandos, QFile::encodeName(nota));
        t.MonitorNFeTimer();
        prompts.expect(QStringLiteral("falhou"));
        t.MonitorNFeTimer();
        QVERIFY(f->terminoudeimportar);
        QVERIFY(t.MonitorNFe->isActive());
        // Still 2, because the throwing hook took the place of the recording one and adds nothing.
        QCOMPARE(importados.size(), 2);
        t.MonitorNFe->stop();
        QVERIFY(prompts.verify());
    }

    // One tick of IniciaNovidades opens the agenda and, if somebody has a birthday, the birthday
    // window. The agenda interval of 60 minutes fills the day with 24 rows, 24 * 60 / 60.
    void startOfDayWindows() {
        parametros(QStringLiteral("contador@example.com"));
        c->exec(QStringLiteral("delete from parametros_agenda"));
        c->exec(QStringLiteral(
            "insert into parametros_agenda (estacao, minutos_intervalo, iniciar_automaticamente) "
            "values (1, 60, true)"));
        c->exec(QStringLiteral("delete from agenda"));
        c->exec(QStringLiteral("delete from vendedores"));
        // Two were born on 10 January in different years and one on 10 February, so the match must
        // use day and month and ignore the year. Two matches still open a single window.
        c->exec(QStringLiteral("insert into vendedores (nome, nascimento) values ('ANA', '1990-01-10'), "
                               "('BRUNO', '1985-01-10'), ('CARLA', '1985-02-10')"));
        QList<QDate> aniversarios;
        ServicosTimers().AbreAniversariantes = [&](TFrmMenu&, const QDate& d) { aniversarios << d; };
        ScriptedPrompts prompts;
        auto f = abre();
        TTimersMenu& t = TimersMenu(*f);
        t.IniciaNovidades->start();
        t.IniciaNovidadesTimer();
        QVERIFY(!t.IniciaNovidades->isActive());
        QVERIFY(FrmAgenda);
        QCOMPARE(aniversarios, QList<QDate>{QDate(2027, 1, 10)});
        QCOMPARE(c->exec(QStringLiteral("select count(*) from agenda")).integer(0, 0),
                 std::optional<qint64>(24));
        // nobody born on this day: no window
        Clock::setFixed(QDateTime(QDate(2027, 1, 11), QTime(10, 0, 0)));
        t.IniciaNovidadesTimer();
        QCOMPARE(aniversarios.size(), 1);
        CONFERE(prompts);
    }
};

QTEST_MAIN(TstTimersMenu)
#include "tst_timersmenu.moc"
