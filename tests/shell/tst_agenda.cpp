// The appointment book: the day's slots per interval, one set of slots per salesperson and day
// even from two stations at once, the agenda window's edits, its settings window and the main
// window's "Agenda do Dia" box.

#include "platform/core/Clock.h"
#include "shell/Agenda.h"
#include "shell/uFrmAgenda.h"
#include "shell/uFrmMenu.h"
#include "shell/uFrmParametrosAgenda.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace tulvar;
using test::ScriptedPrompts;

// Each test works on a database and a folder of its own, made in init() and dropped in cleanup(),
// so no test sees another's appointments. The tests of the windows build a real main window on the
// same connection, and what a window writes is read back with plain SQL on c.
class TstAgenda : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, which owns the connection; the pointer is good from init() until
    // cleanup() drops the database.
    db::Connection* c = nullptr;
    // Removed from disk when reset. It holds the path given as the environment file and is also
    // handed to the main window in its options, so it has to outlive the windows of a test.
    std::unique_ptr<QTemporaryDir> pasta;

    int vendedor(const QString& nome) { return int(test::InsereVendedor(*c, nome)); }
    std::unique_ptr<TFrmMenu> abre() {
        auto f = std::make_unique<TFrmMenu>(*c, TFrmMenu::Opcoes{pasta->path(), {QStringLiteral("tulvar")}});
        // The unique_ptr owns the window. If closing it also deleted it, the pointer would delete
        // it a second time.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        return f;
    }
    QStringList linhasCaixa(TFrmMenu& f) {
        QStringList r;
        // The search goes by object name through the whole window and gives the labels in child
        // order. A label left over from an earlier refresh would show up here as a repeated line.
        for (QLabel* l : f.findChildren<QLabel*>(QStringLiteral("linhaCompromisso")))
            r << l->text();
        return r;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and before each row of a data table, so the five
    // rows of slotsPerInterval get five databases.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        pasta = std::make_unique<QTemporaryDir>();
        // Both variables are set before a test builds a window. Station 1 is also the number under
        // which agendaWindow stores its settings.
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(pasta->filePath(QStringLiteral("environment"))));
        qputenv("ESTACAO", "1");
        // Some tests count the agenda table without a filter (48 or 96 rows), which holds only if
        // it starts out empty.
        for (const char* t : {"agenda", "parametros_agenda", "vendedores"})
            c->exec(QStringLiteral("delete from ") + QLatin1String(t));
        // 16:10 lies between the 16:00 and the 17:00 slot, which reminderBox uses to tell a past
        // appointment from a coming one. The date also appears in the title that agendaWindow
        // expects.
        Clock::setFixed(QDateTime(QDate(2027, 1, 14), QTime(16, 10, 0))); // a Thursday
    }
    // Runs after a failed test too, so a fixed time does not leak into the next one. The windows
    // are locals of the test functions and are gone by now, which leaves the database free to be
    // dropped last.
    void cleanup() {
        Clock::release();
        pasta.reset();
        tdb.reset();
    }

    // The expected values follow from a day of 1440 minutes that starts at 07:00. For 30 minutes
    // that is 1440 / 30 = 48 slots, the second at 07:30 and the last one interval before 07:00 of
    // the next morning, at 06:30.
    void slotsPerInterval_data() {
        QTest::addColumn<int>("intervalo");
        QTest::addColumn<int>("quantos");
        QTest::addColumn<QString>("segundo");
        QTest::addColumn<QString>("ultimo");
        QTest::newRow("30") << 30 << 48 << QStringLiteral("07:30") << QStringLiteral("06:30");
        QTest::newRow("60") << 60 << 24 << QStringLiteral("08:00") << QStringLiteral("06:00");
        QTest::newRow("5") << 5 << 288 << QStringLiteral("07:05") << QStringLiteral("06:55");
        QTest::newRow("15") << 15 << 96 << QStringLiteral("07:15") << QStringLiteral("06:45");
        // An interval of 0 stands for missing settings and falls back to one hour, hence the same
        // values as the row for 60.
        QTest::newRow("no settings") << 0 << 24 << QStringLiteral("08:00") << QStringLiteral("06:00");
    }
    void slotsPerInterval() {
        QFETCH(int, intervalo);
        QFETCH(int, quantos);
        QFETCH(QString, segundo);
        QFETCH(QString, ultimo);
        const QList<QTime> h = HorariosAgenda(intervalo);
        // A failed QCOMPARE leaves the function, so a list that is too short stops here before
        // h.first() and h[1] read past its end.
        QCOMPARE(h.size(), quantos);
        QCOMPARE(h.first(), QTime(7, 0));
        QCOMPARE(h[1].toString(QStringLiteral("HH:mm")), segundo);
        QCOMPARE(h.last().toString(QStringLiteral("HH:mm")), ultimo);
        QCOMPARE(QSet<QTime>(h.begin(), h.end()).size(), quantos); // every slot once
        // in the order generated: after 23:xx come the hours after midnight
        const qsizetype meiaNoite = h.indexOf(QTime(0, 0));
        // The hours from 00:00 to 07:00 close the list, so midnight sits that many slots before
        // the end: 48 - 420 / 30 = 34 for half hours, 288 - 420 / 5 = 204 for five minutes. The
        // divisor goes through IntervaloAgenda because the row with 0 would otherwise divide by
        // zero.
        QCOMPARE(meiaNoite, qsizetype(quantos - 7 * 60 / IntervaloAgenda(intervalo)));
        // Times rise from one slot to the next except at midnight, where 00:00 follows the last
        // slot before it and compares as smaller.
        for (qsizetype i = 1; i < h.size(); ++i)
            if (i != meiaNoite)
                QVERIFY(h[i] > h[i - 1]);
    }

    void dayGeneratedOnceInTheDatabase() {
        const int v = vendedor(QStringLiteral("ANA"));
        const QDate d(2027, 1, 14);
        // The result tells whether this call made the slots: true the first time, false further
        // down when the day already has them.
        QVERIFY(GeraAgendaDia(*c, d, v, QStringLiteral("ANA"), 30));
        // Ordered by codigo to get the order of creation. By hora the list would start at 00:00
        // instead of 07:00.
        const auto r = c->exec(QStringLiteral("select hora, nome_vendedor from agenda where data = :d and "
                                              "codigo_vendedor = :v order by codigo"),
                               {{QStringLiteral("d"), d}, {QStringLiteral("v"), v}});
        QCOMPARE(r.rows(), 48);
        QCOMPARE(r.time(0, 0), std::optional<QTime>(QTime(7, 0)));
        // From 07:00 to midnight are 17 hours of two slots, so 00:00 is row 34.
        QCOMPARE(r.time(34, 0), std::optional<QTime>(QTime(0, 0)));
        QCOMPARE(r.time(47, 0), std::optional<QTime>(QTime(6, 30)));
        QCOMPARE(r.text(0, 1), QStringLiteral("ANA"));
        // shown again, even with another interval: unchanged
        QVERIFY(!GeraAgendaDia(*c, d, v, QStringLiteral("ANA"), 60));
        QCOMPARE(c->exec(QStringLiteral("select count(*) from agenda")).integer(0, 0),
                 std::optional<qint64>(48));
    }

    // Four threads ask for the same salesperson and day at the same moment, and exactly one may
    // report that it made the slots.
    void twoStationsAtOnceMakeOneSetOfSlots() {
        const int v = vendedor(QStringLiteral("BRUNO"));
        const QDate d(2027, 1, 15);
        std::vector<std::thread> estacoes;
        std::atomic<int> geraram{0};
        for (int i = 0; i < 4; ++i)
            estacoes.emplace_back([&] {
                // A connection per thread makes the calls compete in the database, as separate
                // stations would, and not over one shared connection object.
                auto conexao = tdb->connect();
                if (GeraAgendaDia(*conexao, d, v, QStringLiteral("BRUNO"), 15))
                    ++geraram;
            });
        // Joined before the first check: a failing QCOMPARE would return with threads still
        // running, and destroying a joinable std::thread ends the program.
        for (auto& t : estacoes)
            t.join();
        QCOMPARE(geraram.load(), 1);
        // One set at 15 minutes is 1440 / 15 = 96 rows; a set from each of the four threads would
        // make 384.
        QCOMPARE(c->exec(QStringLiteral("select count(*) from agenda")).integer(0, 0),
                 std::optional<qint64>(96));
    }

    void reminderBox() {
        const int v = vendedor(QStringLiteral("ANA"));
        GeraAgendaDia(*c, QDate(2027, 1, 14), v, QStringLiteral("ANA"), 60);
        GeraAgendaDia(*c, QDate(2027, 1, 15), v, QStringLiteral("ANA"), 60);
        // Finds the slot by date and hour alone, which is enough with one salesperson. The slots
        // are one hour apart, so an hour such as 16:30 would match no row and the note would be
        // lost without an error.
        auto nota = [&](const QDate& d, const QTime& h, const QString& obs) {
            c->exec(QStringLiteral("update agenda set obs = :o where data = :d and hora = :h"),
                    {{QStringLiteral("o"), obs}, {QStringLiteral("d"), d}, {QStringLiteral("h"), h}});
        };
        nota(QDate(2027, 1, 14), QTime(16, 0), QStringLiteral("RETORNO"));
        nota(QDate(2027, 1, 14), QTime(17, 0), QStringLiteral("REMARCADO"));
        nota(QDate(2027, 1, 14), QTime(18, 0), QString()); // no note: never listed
        // Earlier in the day than the notes of the 14th but on the next date, so it shows that the
        // list goes by the day as well as by the hour.
        nota(QDate(2027, 1, 15), QTime(9, 0), QStringLiteral("AMANHÃ"));
        ScriptedPrompts prompts;
        auto f = abre();
        auto* caixa = f->findChild<QWidget*>(QStringLiteral("CbAgenda"));
        QVERIFY(caixa);
        // 16:10: the appointment at 16:00 is past
        ListarCompromissos(*f);
        QCOMPARE(linhasCaixa(*f), QStringList{QStringLiteral("17:00:00 - REMARCADO")});
        // The main window is not shown in this test, so isVisible() would be false for the box in
        // any case; isVisibleTo() asks whether it would appear along with its parent.
        QVERIFY(caixa->isVisibleTo(f.get()));
        // The height for the next line: the first label sits at 20, and one line moves it on by 12
        // to 32, where the second label is found below.
        QCOMPARE(f->msTop, 32);
        // 16:00:00 includes it; each refresh lists each appointment once
        Clock::setFixed(QDateTime(QDate(2027, 1, 14), QTime(16, 0, 0)));
        ListarCompromissos(*f);
        ListarCompromissos(*f);
        QCOMPARE(linhasCaixa(*f),
                 (QStringList{QStringLiteral("16:00:00 - RETORNO"), QStringLiteral("17:00:00 - REMARCADO")}));
        const auto labels = caixa->findChildren<QLabel*>(QStringLiteral("linhaCompromisso"));
        QCOMPARE(labels[0]->pos(), QPoint(10, 20));
        QCOMPARE(labels[1]->pos(), QPoint(10, 32));
        QCOMPARE(labels[0]->font().pointSize(), 10);
        // late in the day: nothing left, the box hides
        Clock::setFixed(QDateTime(QDate(2027, 1, 14), QTime(23, 30, 0)));
        ListarCompromissos(*f);
        QVERIFY(linhasCaixa(*f).isEmpty());
        QVERIFY(!caixa->isVisibleTo(f.get()));
        // the box is dragged with the mouse
        Clock::setFixed(QDateTime(QDate(2027, 1, 14), QTime(8, 0, 0)));
        ListarCompromissos(*f);
        // At 08:00 both notes of the day lie ahead again, so the box is back on screen and can be
        // dragged.
        const QPoint antes = caixa->pos();
        QTest::mousePress(caixa, Qt::LeftButton, {}, QPoint(5, 5));
        // A drag reports no button as changed and the left one as held, so the event is built by
        // hand with NoButton and LeftButton. The pointer goes from (5, 5) to (35, 25), which must
        // shift the box by (30, 20).
        QMouseEvent move(QEvent::MouseMove, QPointF(35, 25), caixa->mapToGlobal(QPointF(35, 25)),
                         Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(caixa, &move);
        QTest::mouseRelease(caixa, Qt::LeftButton, {}, QPoint(35, 25));
        QCOMPARE(caixa->pos(), antes + QPoint(30, 20));
        QVERIFY(!f->dragging);
        QVERIFY(prompts.verify());
    }

    void agendaWindow() {
        ScriptedPrompts prompts;
        auto f = abre();
        // without settings (the main window gave the station a copied row: take it away)
        c->exec(QStringLiteral("delete from parametros_agenda"));
        // The message comes up while AbreAgenda runs, so the script has to know it before the
        // call.
        prompts.expect(QStringLiteral("Parametros da Agenda Não Configurados, Favor Configurar"));
        AbreAgenda(*f);
        QVERIFY(FrmAgenda);
        // The form sits inside a window of the client area, so it is the parent that gets closed.
        FrmAgenda->parentWidget()->close();
        // Keeps the event loop running until the global is cleared, so that the next AbreAgenda
        // starts without an open agenda.
        QTRY_VERIFY(!FrmAgenda);
        // with settings and no salesperson
        GravaParametrosAgenda(*c, 1, TParametrosAgenda{30, false});
        prompts.expect(
            QStringLiteral("Para Iniciar a Agenda é Necessario Cadastrar um Funcionario primeiro"));
        AbreAgenda(*f);
        FrmAgenda->parentWidget()->close();
        QTRY_VERIFY(!FrmAgenda);
        CONFERE(prompts);

        vendedor(QStringLiteral("ANA"));
        const int cliente = int(test::InsereCliente(
            *c, QStringLiteral("JOAO"), {{QStringLiteral("telefone"), QStringLiteral("3532221111")}}));
        TFrmAgenda* a = AbreAgenda(*f);
        QCOMPARE(a->windowTitle(), QStringLiteral("Agenda de Compromissos  14/01/2027"));
        // With the 30 minutes stored above, row r starts at 07:00 plus r half hours: row 2 is
        // 08:00, row 3 is 08:30 and row 4 is 09:00, the hours asked of the database below.
        QCOMPARE(a->grid->rowCount(), 48);
        QCOMPARE(a->grid->item(0, TFrmAgenda::ColHora)->text(), QStringLiteral("07:00"));
        // a customer code typed in
        a->grid->setCurrentCell(2, TFrmAgenda::ColCodigo);
        // Setting the text of the cell acts like typing: the customer is looked up, and name and
        // phone are saved with the slot at once, without a save step.
        a->grid->item(2, TFrmAgenda::ColCodigo)->setText(QString::number(cliente));
        QCOMPARE(a->grid->item(2, TFrmAgenda::ColCliente)->text(), QStringLiteral("JOAO"));
        // Reads the stored row and not the grid. The hour alone identifies it, since this test
        // makes one day for one salesperson.
        auto slot = [&](const QTime& h) {
            return c->exec(
                QStringLiteral(
                    "select codigo_cliente, nome_cliente, telefone, obs from agenda where hora = :h"),
                {{QStringLiteral("h"), h}});
        };
        QCOMPARE(slot(QTime(8, 0)).text(0, 2), QStringLiteral("3532221111"));
        // blocking keeps the code and phone, replaces the name; unblocking empties it
        a->grid->setCurrentCell(2, TFrmAgenda::ColObs);
        // Acts on the current row, which is why the cell is selected first. The same handler
        // blocks a free slot and frees a blocked one.
        a->BloquearHorario1Click();
        QCOMPARE(slot(QTime(8, 0)).text(0, 1), QStringLiteral("HORÁRIO BLOQUEADO"));
        QCOMPARE(slot(QTime(8, 0)).integer(0, 0), std::optional<qint64>(cliente));
        QVERIFY(!(a->grid->item(2, TFrmAgenda::ColObs)->flags() & Qt::ItemIsEditable));
        QCOMPARE(a->grid->item(2, TFrmAgenda::ColObs)->background().color(), QColor(192, 220, 192));
        a->BloquearHorario1Click();
        QVERIFY(slot(QTime(8, 0)).text(0, 1).isEmpty());
        QCOMPARE(slot(QTime(8, 0)).text(0, 2), QStringLiteral("3532221111"));
        // rescheduled, and a note typed in upper case
        a->grid->item(3, TFrmAgenda::ColObs)->setText(QStringLiteral("ligar antes"));
        QCOMPARE(slot(QTime(8, 30)).text(0, 3), QStringLiteral("LIGAR ANTES"));
        a->grid->setCurrentCell(3, TFrmAgenda::ColObs);
        a->Remarcado1Click();
        // Rescheduling overwrites the note typed before; LIGAR ANTES is not kept.
        QCOMPARE(slot(QTime(8, 30)).text(0, 3), QStringLiteral("REMARCADO"));
        QCOMPARE(a->grid->item(3, TFrmAgenda::ColObs)->background().color(), QColor(255, 128, 128));
        // an unknown code clears the slot's customer
        prompts.expect(QStringLiteral("Código Não Encontrado !"));
        a->grid->item(4, TFrmAgenda::ColCodigo)->setText(QStringLiteral("999999"));
        QVERIFY(slot(QTime(9, 0)).isNull(0, 0));
        QVERIFY(prompts.verify());
        // closing lists the box again at once
        Clock::setFixed(QDateTime(QDate(2027, 1, 14), QTime(8, 0, 0)));
        FrmAgenda->parentWidget()->close();
        QTRY_VERIFY(!FrmAgenda);
        // The clock was set back to 08:00 because at 16:10 the slot of 08:30 would be past. The
        // 08:00 slot has a phone but no note, so it is not listed.
        QCOMPARE(linhasCaixa(*f), QStringList{QStringLiteral("08:30:00 - REMARCADO")});
    }

    // The list positions stand for intervals: position 1 is stored as 15 minutes and position 2 as
    // 30. Here 45 matches none of them.
    void settingsWindow() {
        GravaParametrosAgenda(*c, 1, TParametrosAgenda{45, true});
        TFrmParametrosAgenda p(*c, 1);
        QCOMPARE(p.windowTitle(), QStringLiteral("Configurações da Agenda"));
        QCOMPARE(p.Intervalo->currentText(), QStringLiteral("1 em 1 hora")); // any other value: the last item
        QVERIFY(p.IniciarAutomaticamente->isChecked());
        p.Intervalo->setCurrentIndex(1);
        p.IniciarAutomaticamente->setChecked(false);
        p.Confirmar->click();
        const auto s = LeParametrosAgenda(*c, 1);
        QVERIFY(s);
        QCOMPARE(s->minutos_intervalo, 15);
        QVERIFY(!s->iniciar_automaticamente);
        TFrmParametrosAgenda q(*c, 2); // a station without a row gets one
        q.Intervalo->setCurrentIndex(2);
        q.Cancelar->click();
        // Opening the window for a station without settings and cancelling must leave it without
        // settings.
        QVERIFY(!LeParametrosAgenda(*c, 2));
        TFrmParametrosAgenda r(*c, 2);
        r.Intervalo->setCurrentIndex(2);
        r.Confirmar->click();
        QCOMPARE(LeParametrosAgenda(*c, 2)->minutos_intervalo, 30);
    }
};

// Creates the application object and runs the private slots. The class is declared in a .cpp file,
// so the moc output has to be included after it for Q_OBJECT to link.
QTEST_MAIN(TstAgenda)
#include "tst_agenda.moc"
