/*
 * Exercises the notes of a sale, first by writing and reading them directly, then through the
 * notes dialog, opened once by the test itself and once from the sale screen's header button. The
 * support object lives for the whole run, while init() opens a sale screen for each test and
 * cleanup() closes it. Dialog steps are queued before the blocking call that shows the dialog, and
 * results are read back from the stored sale.
 */
#include "platform/ui/Modal.h"
#include "pos/UFrmInclusaoVendasObs.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;

class TstInclusaoVendasObs : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;

    // Reads the stored sale, not the dialog's fields. The list counts from 0 while
    // GravaObservacaoVenda counts from 1, so note 2 is notas().at(1).
    QStringList notas() { return LeObservacoesVenda(a->c(), a->tela()->Tabelas()); }

    // Runs `passo` on the notes dialog once it is shown modally by `abrir`.
    template <typename F> void NoDialogo(F passo) {
        // The zero timer fires only once an event loop runs, here the dialog's own, so NoDialogo
        // must be called before the dialog opens. The step has to close the dialog, or the
        // blocking call does not return.
        QTimer::singleShot(0, [passo] {
            auto* d = qobject_cast<TFrmInclusaoVendasObs*>(QApplication::activeModalWidget());
            QVERIFY(d);
            passo(*d);
        });
    }

private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    void init() {
        a->padrao();
        a->abre();
    }
    void cleanup() { a->fecha(); }

    void regrasDasLinhas() {
        GravaObservacaoVenda(a->c(), a->tela()->Tabelas(), 2, QStringLiteral("Entregar à tarde"));
        // 45 characters go in and the stored text is cut to kTamanhoObservacao, without an error.
        GravaObservacaoVenda(a->c(), a->tela()->Tabelas(), 4, QString(45, QLatin1Char('x')));
        QCOMPARE(notas(), (QStringList{QString(), QStringLiteral("Entregar à tarde"), QString(),
                                       QString(kTamanhoObservacao, QLatin1Char('x'))}));
        // An empty text is stored as null, not as an empty string.
        GravaObservacaoVenda(a->c(), a->tela()->Tabelas(), 2, QString());
        QVERIFY(a->c().exec(QStringLiteral("select obs2 from tmpvendas1_1")).isNull(0, 0));
        // Notes run from 1 to 4, so 5 is refused with a Failure.
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 GravaObservacaoVenda(a->c(), a->tela()->Tabelas(), 5, QStringLiteral("x")));
    }

    // Typed notes are in the sale at once; Cancelar keeps them.
    void cancelarMantemAsNotas() {
        ScriptedPrompts p;
        // Stored before the dialog is built, because the fields are checked as already loaded
        // before exec().
        GravaObservacaoVenda(a->c(), a->tela()->Tabelas(), 3, QStringLiteral("antiga"));
        ui::Modal<TFrmInclusaoVendasObs> d(a->c(), a->tela()->Tabelas(), a->tela());
        QCOMPARE(d->windowTitle(), QStringLiteral("Observação"));
        QCOMPARE(d->obs[2]->text(), QStringLiteral("antiga"));
        QCOMPARE(d->obs[0]->maxLength(), 40);
        NoDialogo([this](TFrmInclusaoVendasObs& f) {
            QTest::keyClicks(f.obs[0], QStringLiteral("Cliente paga na entrega"));
            // Checked while the dialog is still open, which shows that typing itself saves the
            // note.
            QCOMPARE(notas().at(0), QStringLiteral("Cliente paga na entrega"));
            // Enter moves on, Esc leaves the dialog open.
            QTest::keyClick(f.obs[0], Qt::Key_Return);
            QCOMPARE(f.focusWidget(), f.obs[1]);
            QTest::keyClicks(f.obs[1], QStringLiteral("Fone 9999"));
            QTest::keyClick(f.obs[1], Qt::Key_Escape);
            QVERIFY(f.isVisible());
            f.Cancelar->click();
        });
        d.exec();
        // Confirma only tells how the dialog was left; the notes below are stored although it is
        // false.
        QVERIFY(!d->Confirma);
        QCOMPARE(notas(), (QStringList{QStringLiteral("Cliente paga na entrega"), QStringLiteral("Fone 9999"),
                                       QStringLiteral("antiga"), QString()}));
        CONFERE(p);
    }

    // The header's "Observação" button opens the dialog over the sale; Confirmar closes it.
    void botaoObservacao() {
        ScriptedPrompts p;
        // Set by the queued step, so a click that opened nothing would be noticed. Capturing it by
        // reference works because click() returns only after the dialog has closed.
        bool aberto = false;
        NoDialogo([&aberto](TFrmInclusaoVendasObs& f) {
            aberto = true;
            QCOMPARE(f.focusWidget(), f.obs[0]);
            QTest::keyClicks(f.obs[3], QStringLiteral("Troca em 7 dias"));
            f.Confirmar->click();
        });
        a->tela()->Cabecalho->observacao->click();
        QVERIFY(a->tela()->Cabecalho->observacao->isEnabled());
        QVERIFY(aberto);
        QCOMPARE(notas().at(3), QStringLiteral("Troca em 7 dias"));
        QVERIFY(!QApplication::activeModalWidget());
        CONFERE(p);
    }
};

QTEST_MAIN(TstInclusaoVendasObs)
#include "tst_inclusaovendasobs.moc"
