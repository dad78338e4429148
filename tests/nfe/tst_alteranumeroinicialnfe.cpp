/*
 * Drives the numbering form with real key presses and mouse clicks and checks the outcome in the
 * database. init builds a new database holding three notes of one store; Abre shows the form and
 * Digita types over its value, before the test confirms or leaves with Escape. Tests that expect
 * no write compare a snapshot of the notes taken before the action with one taken after it.
 */
#include "nfe/uFrmAlteraNumeroInicialNFe.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// "Alterar Numeração inicial NFe": the store's next number proposed, a chosen one stored as the
// placeholder that the numbering continues from, a repeated one refused with nothing written.
class TstAlteraNumeroInicialNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;

    // The focus must be on valor_atual, because Digita types into whichever widget holds it.
    std::unique_ptr<TFrmAlteraNumNFe> Abre(int loja) {
        auto w = std::make_unique<TFrmAlteraNumNFe>(db_->conn(), loja);
        test::MostraAtiva(*w);
        w->valor_atual->setFocus();
        return w;
    }
    void Digita(const QString& valor) {
        // Selects the proposed number so that typing replaces it; otherwise the digits of 1520
        // would join the 4 already there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        test::DigitaNoFoco(valor);
    }

private Q_SLOTS:
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        // Numbers 1 to 3 in store 2 make 4 the proposal there; store 5 has no note, so its
        // proposal is 1.
        for (qint64 n : {1, 2, 3}) {
            test::NotaNFeTeste t;
            t.numero = n;
            t.loja = 2;
            test::GravaNotaNFe(db_->conn(), t);
        }
    }
    void cleanup() { db_.reset(); }

    void proposaEGrava() {
        auto w = Abre(2);
        QCOMPARE(w->valor_atual->value(), 4);
        Digita(S("1520"));
        test::ScriptedPrompts p;
        p.expect(S("O Valor atual da Sequencia das notas foi alterado para 1520"));
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        CONFERE(p);
        QVERIFY(!w->isVisible());
        // The chosen number must itself be stored as a row of store 2, so the highest becomes
        // 1520.
        QCOMPARE(db_->conn().exec(S("select max(numero) from nota1 where loja = 2")).integer(0, 0), 1520);
        // Another store proposes its own next number.
        auto outra = Abre(5);
        QCOMPARE(outra->valor_atual->value(), 1);
    }

    void repetidoRecusado() {
        auto w = Abre(2);
        Digita(S("3"));
        const QString antes = test::FotoNotasNFe(db_->conn());
        test::ScriptedPrompts p;
        p.expectContaining(S("Já existe uma NFe com este número nesta loja!"));
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        CONFERE(p);
        QVERIFY(w->isVisible());
        QCOMPARE(test::FotoNotasNFe(db_->conn()), antes);
    }

    void cancelarNaoGrava() {
        auto w = Abre(2);
        Digita(S("900"));
        const QString antes = test::FotoNotasNFe(db_->conn());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(test::FotoNotasNFe(db_->conn()), antes);
    }
};

QTEST_MAIN(TstAlteraNumeroInicialNFe)
#include "tst_alteranumeroinicialnfe.moc"
