// "Alterar Numeração inicial Cte" worked as a clerk does: the sequence's last value shown (also
// on a station that drew no number), a confirmed value given to the next CT-e, a value in use
// refused with the window left open, Esc leaving the sequence alone.

#include "fiscal/uFrmAlteraNumCte.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

class TstAlteraNumCte : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<db::Connection> estacao_; // a station that drew no CT-e number

    std::unique_ptr<TFrmAlteraNumCte> Abre() {
        auto w = std::make_unique<TFrmAlteraNumCte>(*estacao_);
        test::MostraAtiva(*w);
        w->valor_atual->setFocus();
        return w;
    }
    void Digita(const QString& valor) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        test::DigitaNoFoco(valor);
    }
    qint64 NovoCte() {
        return db_->conn()
            .exec(S("insert into cte (emissao) values (current_date) returning numero"))
            .integer(0, 0)
            .value_or(0);
    }
    qint64 UltimoValor() {
        return db_->conn().exec(S("select last_value from cte_numero_seq")).integer(0, 0).value_or(-1);
    }

private Q_SLOTS:
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        for (int i = 0; i < 3; ++i)
            NovoCte();
        estacao_ = db_->connect();
    }
    void cleanup() {
        estacao_.reset();
        db_.reset();
    }

    void mostraEConfirma() {
        auto w = Abre();
        QCOMPARE(w->windowTitle(), S("Alterar Numeração inicial Cte"));
        QCOMPARE(w->valor_atual->value(), 3);
        Digita(S("500"));
        test::ScriptedPrompts p;
        p.expect(S("O Valor atual da Sequencia dos CTes foi alterado para 500"));
        // Enter moves to Confirmar, the space bar presses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->Confirmar);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        CONFERE(p);
        QVERIFY(!w->isVisible());
        QCOMPARE(NovoCte(), 500);
    }

    void numeroEmUsoRecusado() {
        auto w = Abre();
        Digita(S("3"));
        test::ScriptedPrompts p;
        p.expectContaining(S("Já existe CTe com número igual ou superior a este"));
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        CONFERE(p);
        QVERIFY(w->isVisible());
        QCOMPARE(UltimoValor(), 3);
        QCOMPARE(NovoCte(), 4);
    }

    void escNaoAltera() {
        auto w = Abre();
        Digita(S("900"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(UltimoValor(), 3);
    }
};

QTEST_MAIN(TstAlteraNumCte)
#include "tst_alteranumcte.moc"
