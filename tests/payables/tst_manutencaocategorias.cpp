// The twin category grids (expenses and revenues), worked by keys: the cursor on the last row at
// opening, F2 twice storing two empty rows, the name typed in upper case and stored at once, F6
// refused while a name is typed and the search by name outside it, the deletion question and the
// database's refusal of a category a payment refers to.

#include "payables/uFrmManutencaoDespesas.h"
#include "payables/uFrmManutencaoReceitas.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;
using J = TJanelaCategorias;

class TstManutencaoCategorias : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    std::unique_ptr<J> tela(bool despesas) {
        std::unique_ptr<J> t;
        if (despesas)
            t = std::make_unique<TFrmManutencaoDespesas>(nullptr, &c());
        else
            t = std::make_unique<TFrmManutencaoReceitas>(nullptr, &c());
        t->setAttribute(Qt::WA_DeleteOnClose, false);
        t->show();
        QApplication::setActiveWindow(t.get());
        t->grade->setFocus();
        return t;
    }
    QStringList nomes(const QString& tabela) {
        return LinhasConsulta(
            c(), QStringLiteral("select coalesce(nome, '-') from %1 order by codigo").arg(tabela));
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void init() {
        c().exec(QStringLiteral("delete from pagamentos1"));
        c().exec(QStringLiteral("delete from despesas"));
        c().exec(QStringLiteral("delete from receitas"));
        InsereDespesa(c(), 1, QStringLiteral("ALUGUEL"));
        InsereDespesa(c(), 2, QStringLiteral("ENERGIA"));
        InsereLinha(c(), QStringLiteral("receitas"),
                    {{QStringLiteral("codigo"), 1}, {QStringLiteral("nome"), QStringLiteral("SUPRIMENTO")}});
        c().exec(QStringLiteral("select setval(pg_get_serial_sequence('despesas', 'codigo'), 10, false)"));
        c().exec(QStringLiteral("select setval(pg_get_serial_sequence('receitas', 'codigo'), 10, false)"));
    }

    void telas_data() {
        QTest::addColumn<bool>("despesas");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("despesas") << true << QStringLiteral("despesas") << S("Manutenção De Despesas")
                                  << QStringLiteral("Pesquisa De Despesas");
        QTest::newRow("receitas") << false << QStringLiteral("receitas") << S("Manutenção De Receitas")
                                  << QStringLiteral("Pesquisa De Receitas");
    }
    // Opening on the last row; F2 twice stores two empty rows, the editor on the new name; the name
    // typed is stored in upper case; F6 while typing stays in the editor.
    void telas() {
        QFETCH(bool, despesas);
        QFETCH(QString, tabela);
        QFETCH(QString, caption);
        QFETCH(QString, titulo);
        const auto t = tela(despesas);
        QCOMPARE(t->windowTitle(), caption);
        QCOMPARE(t->linhaAtual(), t->Categorias->rowCount() - 1);
        const QStringList antes = nomes(tabela);
        TeclaNoFoco(Qt::Key_F2);
        TeclaNoFoco(Qt::Key_Escape);
        TeclaNoFoco(Qt::Key_F2);
        QCOMPARE(nomes(tabela), (antes + QStringList{QStringLiteral("-"), QStringLiteral("-")}));
        QVERIFY(t->editandoCelula());
        QCOMPARE(t->grade->currentIndex().column(), int(J::Nome));
        QCOMPARE(*t->Categorias->chave(t->linhaAtual()), 11);
        DigitaNoFoco(QStringLiteral("material"));
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("MATERIAL"));
        QVERIFY(!NaPesquisa(
            true, [&] { TeclaNoFoco(Qt::Key_F6); }, [](TFrmPesquisaComum&) {}));
        TeclaNoFoco(Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(nomes(tabela).constLast(), QStringLiteral("MATERIAL"));
        // the search outside a cell finds by name and takes the cursor there
        QString visto;
        QVERIFY(naPesquisa([&] { TeclaNoFoco(Qt::Key_F6); },
                           [&](TFrmPesquisaComum& j) {
                               visto = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa,
                                                despesas ? QStringLiteral("ALU") : QStringLiteral("SUP"));
                               j.confirmar->click();
                           }));
        QApplication::setActiveWindow(
            t.get()); // the lookup's window gone, the screen is the active one again
        QCOMPARE(visto.trimmed(), titulo);
        QCOMPARE(*t->Categorias->chave(t->linhaAtual()), 1);
        TeclaNoFoco(Qt::Key_Escape);
        QVERIFY(!t->isVisible());
    }

    // Deleting asks first; a category a payment refers to is refused by the database, its message
    // shown and the row kept.
    void exclusao() {
        const auto t = tela(true);
        t->grade->setCurrentIndex(t->Categorias->index(t->Categorias->linhaDaChave(2), J::Nome));
        {
            ScriptedPrompts p;
            p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No);
            TeclaNoFoco(Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(nomes(QStringLiteral("despesas")),
                 (QStringList{QStringLiteral("ALUGUEL"), QStringLiteral("ENERGIA")}));
        {
            ScriptedPrompts p;
            p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            TeclaNoFoco(Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(nomes(QStringLiteral("despesas")), QStringList{QStringLiteral("ALUGUEL")});
        QCOMPARE(t->Categorias->rowCount(), 1);
        InsereLinha(c(), QStringLiteral("pagamentos1"), {{QStringLiteral("codigo_despesa"), 1}});
        t->grade->setCurrentIndex(t->Categorias->index(0, J::Nome));
        {
            ScriptedPrompts p;
            p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            p.expectContaining(QStringLiteral("pagamentos1"));
            TeclaNoFoco(Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(nomes(QStringLiteral("despesas")), QStringList{QStringLiteral("ALUGUEL")});
        QCOMPARE(t->Categorias->rowCount(), 1);
    }

    void modeloConsistente() {
        const auto t = tela(false);
        QAbstractItemModelTester tester(t->Categorias,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        t->incluirClick();
        SubstituiNoFoco(QStringLiteral("juros"));
        t->carrega();
        ScriptedPrompts p;
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        TeclaNoFoco(Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(nomes(QStringLiteral("receitas")), QStringList{QStringLiteral("SUPRIMENTO")});
    }
};

QTEST_MAIN(TstManutencaoCategorias)
#include "tst_manutencaocategorias.moc"
