// The item grid's hand-over after each item dialog, worked through the grid's buttons and keys:
// the grade and lot rows summed by entry and product into the quantity, the total cost and the
// breakdown flag; the converted quantity and cost; the promotion kept or taken off.

#include "stock/DialogosItemEntrada.h"
#include "stock/ServicosEntrada.h"
#include "stock/uFrmEntradaProdutos2.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/GradeLoteTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

class TstRepasseItemEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QPointer<TFrmEntradaProdutos2> w;
    QTemporaryDir pasta;
    qint64 numero = 0, pk = 0;
    std::unique_ptr<ScriptedPrompts> semPrompts; // a box nobody expected fails instead of blocking

    QString linha(const char* colunas) {
        return LinhasConsulta(c(), S("select ") + S(colunas) + S(" from entrad2 where pk = :p"),
                              {{S("p"), pk}})
            .value(0);
    }
    void abre() {
        w = new TFrmEntradaProdutos2(nullptr, c(), numero, 1);
        w->show();
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            qWarning("janela não ativa");
        const QModelIndex i = w->GridEntrad2->model()->index(0, 0);
        QTest::mouseClick(w->GridEntrad2->viewport(), Qt::LeftButton, {},
                          w->GridEntrad2->visualRect(i).center());
    }
    // A key to the grid, the active window again once a dialog over it closed (as the desktop
    // gives it back).
    void teclaNaGrade(Qt::Key k) {
        // Asked only when needed: an activation asked of a window already active can arrive
        // after the next dialog opened, and take the keyboard from it.
        if (QApplication::activeWindow() != w) {
            w->activateWindow();
            QApplication::setActiveWindow(w);
        }
        if (!QTest::qWaitForWindowActive(w))
            qWarning("janela não ativa");
        TeclaNoFoco(k);
    }
    // A grade row typed in the dialog: F2, size and colour by their letter, the quantity, F7.
    static void linhaGrade(QWidget* m, char tamanho, char cor, const char* qtd) {
        Tecla(m, Qt::Key_F2);
        Letra(m, tamanho);
        Tecla(m, Qt::Key_Return);
        Letra(m, cor);
        Tecla(m, Qt::Key_Return);
        Digita(m, qtd, Qt::Key_F7);
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("TULVAR_PASTA_CONFIGURACAO", pasta.path().toUtf8());
        tdb = std::make_unique<TestDatabase>();
        QApplication::setKeyboardInputInterval(1);
        InsereProduto(c(), 10, S("CAMISA"), {{S("custo"), V("5")}});
        InsereProduto(c(), 12, S("MEIA"), {{S("custo"), V("1")}});
        InsereTamanho(c(), 1, S("M"));
        InsereTamanho(c(), 2, S("G"));
        InsereCor(c(), 10, S("Azul"));
        InsereConversaoUn(c(), 10, S("CX"), S("12"), S("UN"), S("1"), S("*"));
        InstalaDialogosItemEntrada();
    }
    void cleanupTestCase() { DialogosItemEntrada() = {}; }
    void init() {
        for (const char* t : {"entrad_lote", "entrad_grade", "entrad2", "entrad1", "parametros_produtos"})
            c().exec(S("delete from ") + S(t));
        c().exec(S("insert into parametros_produtos (estacao, calcular_custo_ratear, casas_decimais, "
                   "casas_decimais_entrada, altera_estoque_entrada) values (1, 'N', 2, 2, false)"));
        semPrompts = std::make_unique<ScriptedPrompts>();
        numero = InsereLinha(c(), S("entrad1"), {{S("lancado"), S("N")}, {S("xml"), S("N")}}, S("numero"));
        pk = InsereLinha(c(), S("entrad2"),
                         {{S("numero"), numero},
                          {S("codigo_produto"), 10},
                          {S("nome_produto"), S("CAMISA")},
                          {S("qtd"), V("2")},
                          {S("custo_un"), V("5")},
                          {S("custo_sem_imposto"), V("5")},
                          {S("custo_total"), V("10")},
                          {S("preco_promocao"), V("9.90")},
                          {S("data_inicio_promocao"), QDate(2026, 5, 1)},
                          {S("data_fim_promocao"), QDate(2026, 5, 31)}},
                         S("pk"));
        // Rows of another product and of another entry are not this item's.
        const qint64 outra = InsereLinha(c(), S("entrad1"), {{S("lancado"), S("N")}}, S("numero"));
        InsereLinha(c(), S("entrad_grade"), {{S("numero"), outra}, {S("codigo_produto"), 10}, {S("qtd"), 7}});
        InsereLinha(c(), S("entrad_grade"),
                    {{S("numero"), numero}, {S("codigo_produto"), 12}, {S("qtd"), 7}});
        InsereLinha(c(), S("entrad_lote"),
                    {{S("numero"), outra}, {S("codigo_produto"), 10}, {S("lote"), S("X")}, {S("qtd"), 7}});
    }
    void cleanup() {
        delete w;
        CONFERE(*semPrompts);
        semPrompts.reset();
    }

    // F5: the rows typed in the grade dialog (2 and a new 1,5 kept as typed) make the quantity,
    // the total cost follows, the item is marked.
    void aposGrade() {
        abre();
        QuandoAbrir([](QWidget* m) {
            linhaGrade(m, 'M', 'A', "2");
            linhaGrade(m, 'G', 'A', "1,5");
            Tecla(m, Qt::Key_Escape);
        });
        teclaNaGrade(Qt::Key_F5);
        QCOMPARE(linha("trim_scale(qtd), custo_total, controlar_grade, controlar_lote"), S("3.5|17.50|S|N"));
    }

    // F4: two lots with decimals; a dialog closed with no rows leaves the quantity and marks "N".
    void aposLote() {
        abre();
        QuandoAbrir([](QWidget* m) { Tecla(m, Qt::Key_Escape); });
        teclaNaGrade(Qt::Key_F4);
        QCOMPARE(linha("trim_scale(qtd), custo_total, controlar_lote"), S("2|10.00|N"));
        QuandoAbrir([](QWidget* m) {
            for (const auto& [lote, validade, qtd] :
                 {std::tuple{"a1", "30092027", "2,5"}, {"b2", "31102027", "1,25"}}) {
                Tecla(m, Qt::Key_F2);
                Digita(m, lote);
                Tecla(m, Qt::Key_Home);
                Digita(m, validade);
                Digita(m, qtd, Qt::Key_F7);
            }
            Tecla(m, Qt::Key_Escape);
        });
        teclaNaGrade(Qt::Key_F4);
        QCOMPARE(linha("trim_scale(qtd), custo_total, controlar_lote, controlar_grade"), S("3.75|18.75|S|N"));
    }

    // The conversion button: a box of 12 into units takes quantity and cost; Cancelar changes
    // nothing.
    void aposConversao() {
        abre();
        QuandoAbrir([](QWidget* m) {
            Digita(m, "120");
            Clica(m, "btnConfirmar");
        });
        QTest::mouseClick(w->conversao, Qt::LeftButton);
        QCOMPARE(linha("trim_scale(qtd), trim_scale(custo_un), custo_total"), S("24|5|120.00"));
        QuandoAbrir([](QWidget* m) {
            Digita(m, "48");
            Clica(m, "btnCancelar");
        });
        QTest::mouseClick(w->conversao, Qt::LeftButton);
        QCOMPARE(linha("trim_scale(qtd), trim_scale(custo_un), custo_total"), S("24|5|120.00"));
    }

    // The promotion button: Cancelar takes the product's promotion off the item.
    void aposPromocao() {
        abre();
        QuandoAbrir([](QWidget* m) { Clica(m, "btnCancelar"); });
        QTest::mouseClick(w->promocao, Qt::LeftButton);
        QCOMPARE(linha("coalesce(preco_promocao::text, '-'), coalesce(data_inicio_promocao::text, '-'), "
                       "coalesce(data_fim_promocao::text, '-')"),
                 S("-|-|-"));
    }
};

QTEST_MAIN(TstRepasseItemEntrada)
#include "tst_repasseitementrada.moc"
