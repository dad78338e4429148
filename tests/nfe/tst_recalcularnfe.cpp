// "Recalcular" of an NF-e's installments over the real database: the difference spread over the
// installments after the one changed (or all the others when it is the last), the rounding
// remainder on the first or the last of them, and the group's refusals worked on the screen.

#include "nfe/RecalcularNFe.h"
#include "shell/EditorValor.h"
#include "tests/support/EditorNFeTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QPushButton>
#include <QTest>

using namespace tulvar;

namespace {
// Decodes the literal as UTF-8, so accented prompts such as "Não Foi Informada" are compared as
// characters and not as bytes.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so every row of regra
// starts on a new database and no installment survives into the next one.
class TstRecalcularNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    db::Connection& c() { return db_->conn(); }

    // Writes one installment per value, due on the 10th of successive months from January 2027,
    // and returns the keys in the order of the values. A position in the list is therefore also
    // the index of its key, which is how regra picks the installment to change.
    QList<qint64> Parcelas(qint64 nota, const QStringList& valores) {
        QList<qint64> pks;
        for (int i = 0; i < valores.size(); ++i)
            pks << nfe::InsereNumerado(c(), S("nota3"), S("pk"), 1,
                                       {{S("numero"), nota},
                                        {S("vencimento"), QDate(2027, 1 + i, 10)},
                                        {S("valor"), QVariant::fromValue(Decimal::fromString(valores[i]))}});
        return pks;
    }
    // Reads the values back in key order, the order in which Parcelas wrote them, so one joined
    // string checks both the amounts and which installment received them.
    QString Valores(qint64 nota) {
        return test::LinhasConsulta(c(), S("select valor from nota3 where numero = :n order by pk"),
                                    {{S("n"), nota}})
            .join(u' ');
    }

private Q_SLOTS:
    void init() { db_ = std::make_unique<test::TestDatabase>(); }
    void cleanup() { db_.reset(); }

    // The column atual is the zero-based position of the changed installment, and depois lists all
    // the values after the change.
    void regra_data() {
        QTest::addColumn<QStringList>("parcelas");
        QTest::addColumn<int>("atual");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<QString>("depois");
        // The 10.00 taken off the second goes whole to the only one after it, and the first,
        // already past, keeps its 100.00.
        QTest::newRow("middle") << QStringList{"100.00", "100.00", "100.00"} << 1 << "90.00"
                                << "100.00 90.00 110.00";
        // Nothing follows the last one, so its 10.00 is split between the two before it, 5.00
        // each.
        QTest::newRow("last wraps to the others") << QStringList{"100.00", "100.00", "100.00"} << 2 << "90.00"
                                                  << "105.00 105.00 90.00";
        // 10.00 over three is 3.33 each, which covers 9.99; the 0.01 left over goes to the first
        // installment after the changed one, giving 103.34.
        QTest::newRow("remainder to the first after")
            << QStringList{"100.00", "100.00", "100.00", "100.00"} << 0 << "90.00"
            << "90.00 103.34 103.33 103.33";
        // Here -10.00 over three is -3.33 each, and the -0.01 left over is taken from the last,
        // giving 96.66.
        QTest::newRow("negative remainder to the last")
            << QStringList{"100.00", "100.00", "100.00", "100.00"} << 0 << "110.00"
            << "110.00 96.67 96.67 96.66";
        // 0.25 over two is 0.125, which rounds to the even 0.12; the two shares cover 0.24 and the
        // remaining 0.01 makes the first one 100.13.
        QTest::newRow("share half to even") << QStringList{"100.00", "100.00", "100.00"} << 0 << "99.75"
                                            << "99.75 100.13 100.12";
        // With no other installment to take the 20.00, the new value simply stands and the note's
        // total drops.
        QTest::newRow("one installment") << QStringList{"100.00"} << 0 << "80.00"
                                         << "80.00";
    }
    void regra() {
        QFETCH(QStringList, parcelas);
        QFETCH(int, atual);
        QFETCH(QString, novo);
        QFETCH(QString, depois);
        const qint64 nota = test::GravaNotaNFe(c(), {});
        const auto pks = Parcelas(nota, parcelas);
        QVERIFY(
            nfe::RecalculaParcelas(c(), 1, nota, pks[atual], QDate(2027, 6, 1), Decimal::fromString(novo)));
        QCOMPARE(Valores(nota), depois);
        // The new due date must be stored along with the value. A row that is not found reads as
        // an empty string here, so it fails the comparison.
        QCOMPARE(test::LinhasConsulta(c(), S("select vencimento::text from nota3 where pk = :p"),
                                      {{S("p"), pks[atual]}})
                     .value(0),
                 S("2027-06-01"));
    }

    // An installment that is not the note's is refused and nothing changes.
    void parcelaDeOutraNota() {
        const qint64 nota = test::GravaNotaNFe(c(), {});
        const qint64 outra = test::GravaNotaNFe(c(), {});
        Parcelas(nota, {"100.00", "100.00"});
        const auto dela = Parcelas(outra, {"50.00"});
        // The key exists but belongs to the other note, so looking it up by key alone would not be
        // enough to refuse it.
        QVERIFY_THROWS_EXCEPTION(
            Failure, nfe::RecalculaParcelas(c(), 1, nota, dela[0], QDate(2027, 6, 1), Decimal(9000, 2)));
        QCOMPARE(Valores(nota), S("100.00 100.00"));
        QCOMPARE(Valores(outra), S("50.00"));
    }

    // The group on the "Parcelas" tab: each refusal says why and puts the cursor where it is
    // missing; a complete one spreads the difference and empties the fields.
    void grupoNaTela() {
        test::InsereProduto(c(), 1, S("CAMISA"));
        const qint64 cliente = test::InsereCliente(c(), S("ANA"));
        auto w = test::AbreEditorNFe(c());
        const qint64 nota = test::NovaNotaNoEditor(*w, cliente);
        // These rows go straight to the database after the editor has created the note, so the
        // editor has to read them for itself.
        const auto pks = Parcelas(nota, {"100.00", "100.00", "100.00"});
        // A note in installments: "Prazo" in "Tipo Pagto" opens its tab.
        w->tipo->setFocus();
        QTest::keyClick(w->tipo, Qt::Key_Down);
        test::ClicaAba(w->paginas, S("Parcelas"));
        auto* g = w->GrupoRecalcular;
        QVERIFY(g->isVisible());
        {
            test::ScriptedPrompts p;
            // The answer is scripted before the click because the message appears while the click
            // is being handled.
            p.expect(S("Data Para Recalcular Parcela Não Foi Informada !"));
            QTest::mouseClick(g->recalcular, Qt::LeftButton);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), g->data_parcela);
        }
        // Typed wherever the refusal left the cursor, so this also depends on the date field
        // having received the focus. The digits are day, month and year: 1 June 2027.
        test::DigitaNoFoco(S("01062027"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Valor Inválido Para Recalcular Parcela !"));
            QTest::mouseClick(g->recalcular, Qt::LeftButton);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), g->valor_parcela);
        }
        test::DigitaNoFoco(S("90,00"));
        {
            test::ScriptedPrompts p;
            // Date and value are now filled in, so the only thing still lacking is the key of an
            // installment, which typing alone does not supply.
            p.expect(S("Parcela Não Foi Selecionada !"));
            QTest::mouseClick(g->recalcular, Qt::LeftButton);
            CONFERE(p);
        }
        QCOMPARE(Valores(nota), S("100.00 100.00 100.00"));
        // The installments grid's click (the payment page) fills the group.
        g->Preenche(pks[1], QDate(2027, 2, 10), Decimal(10000, 2));
        QTest::mouseClick(g->valor_parcela, Qt::LeftButton);
        // Preenche has put 100,00 in the field; selecting it makes the typed 90,00 replace that
        // text instead of joining it.
        g->valor_parcela->selectAll();
        test::DigitaNoFoco(S("90,00"));
        {
            // No message is scripted, since a complete group recalculates without asking anything.
            test::ScriptedPrompts nada;
            QTest::mouseClick(g->recalcular, Qt::LeftButton);
            CONFERE(nada);
        }
        QCOMPARE(Valores(nota), S("100.00 90.00 110.00"));
        // The date field may keep its separators when empty, so they are removed before checking
        // that no digit is left.
        QCOMPARE(QString(g->data_parcela->text()).remove(u'/').trimmed(), QString());
        QCOMPARE(g->valor_parcela->Valor(), Decimal());
        QCOMPARE(w->Registro().nota3.rowCount(), 3);
    }
};

// The screen test clicks and focuses real widgets, so it needs the application object that
// QTEST_MAIN creates.
QTEST_MAIN(TstRecalcularNFe)
#include "tst_recalcularnfe.moc"
