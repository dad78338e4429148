// The day's birthdays: the start-of-day timer opens the window on a set clock with the salespeople
// born on that day and month, at the top left; Esc closes it; nobody born that day, no window.

#include "parties/TelasClientes.h"
#include "parties/uFrmAniversariantesDoDia.h"
#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "shell/TimersMenu.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

using namespace tulvar;

class TstAniversariantesDoDia : public QObject {
    Q_OBJECT

    static QStringList nomes(TFrmAniversariantesDoDia& f) {
        QStringList l;
        for (int i = 0; i < f.funcionarios->rowCount(); ++i)
            l << f.funcionarios->index(i, 0).data().toString();
        return l;
    }

private Q_SLOTS:
    void abertoPeloTimerDoInicioDoDia() {
        test::JanelaTeste j;
        RegistraTelasClientes();
        QVERIFY(ServicosTimers().AbreAniversariantes);
        db::Connection& c = j.c();
        c.exec(QStringLiteral("delete from vendedores"));
        // the same day of another month, the day before and a leap-day birth do not count
        c.exec(QStringLiteral("insert into vendedores (nome, nascimento) values ('ANA', '1990-03-10'), "
                              "('BRUNO', '1985-03-10'), ('CARLA', '1985-04-10'), ('DIEGO', '1988-03-09'), "
                              "('EVA', '1992-02-29'), ('FABIO', null)"));
        test::ScriptedPrompts prompts;
        TTimersMenu& t = TimersMenu(j.f());
        Clock::setFixed(QDateTime(QDate(2027, 3, 11), QTime(8, 0, 0)));
        t.IniciaNovidadesTimer();
        QVERIFY(!FrmAniversariantesDoDia); // nobody born on the 11th of March

        Clock::setFixed(QDateTime(QDate(2027, 3, 10), QTime(8, 0, 0)));
        t.IniciaNovidadesTimer();
        TFrmAniversariantesDoDia* f = FrmAniversariantesDoDia;
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), S("Colaboradores fazendo Aniversário hoje!"));
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("Titulo"))->text(),
                 S("Funcionários Fazendo Aniversário Hoje!"));
        QCOMPARE(f->funcionarios->headerData(0, Qt::Horizontal).toString(), S("Nomes dos Aniversariantes"));
        QCOMPARE(f->funcionarios->columnCount(), 1);
        QStringList l = nomes(*f);
        l.sort();
        QCOMPARE(l, (QStringList{QStringLiteral("ANA"), QStringLiteral("BRUNO")}));
        QVERIFY(!(f->Grade->editTriggers() & QAbstractItemView::DoubleClicked));
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->pos(), QPoint(0, 0));

        // Next day's run with the window still open: the same window, the new day's names.
        c.exec(QStringLiteral("insert into vendedores (nome, nascimento) values ('GIL', '2000-03-12')"));
        Clock::setFixed(QDateTime(QDate(2027, 3, 12), QTime(8, 0, 0)));
        t.IniciaNovidadesTimer();
        QCOMPARE(FrmAniversariantesDoDia, f);
        QCOMPARE(nomes(*f), QStringList{QStringLiteral("GIL")});
        QCOMPARE(j.f().AreaMDI()->subWindowList().size(), qsizetype(1));

        // Esc closes it and clears its global.
        QTest::keyClick(f->Grade, Qt::Key_Escape);
        for (int i = 0; i < 2; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmAniversariantesDoDia);
        QVERIFY(prompts.verify());
        ServicosTimers().AbreAniversariantes = nullptr;
    }
};

QTEST_MAIN(TstAniversariantesDoDia)
#include "tst_aniversariantesdodia.moc"
