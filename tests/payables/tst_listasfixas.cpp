// The fixed revenue and fixed expense lists worked as a clerk does: the choice clicked, the codes
// typed, and the report read back from its PDF (what each choice lists, the rows the joins drop,
// the hidden expenses, the totals and their formats).

#include "parties/CampoCodigoNome.h"
#include "payables/TelasPagar.h"
#include "payables/UFrmRelatorioDespesasFixasLista.h"
#include "payables/UFrmRelatorioReceitasFixas.h"
#include "platform/core/Clock.h"
#include "shell/RegistroTelas.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelaRelatorioTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;

namespace {
// Decodes UTF-8, needed for accented titles such as "Relatório Despesas Fixas".
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The tests share one database, filled once in initTestCase(), and afterwards only read it, so
// they can run in any order. Each opens a new screen with abre(), works it, and gets the report's
// text from executa() to check.
class TstListasFixas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Dereferences tdb, so it can be used from initTestCase() until cleanupTestCase() resets it.
    db::Connection& c() { return tdb->conn(); }
    QTemporaryDir dir;
    // Passed to executa()'s helper on each run; the tests require it to come back empty.
    QStringList sobrepostas;
    // The same list goes to AbreRelatorio and to ConfirmaRelatorio, so open a screen with abre()
    // before handing it to executa().
    QList<report::Report> rodados;

    template <class W> std::unique_ptr<W> abre() { return test::AbreRelatorio<W>(c(), rodados); }
    template <class W> QString executa(W& w) { return test::ConfirmaRelatorio(w, rodados, dir, sobrepostas); }
    // A code typed into the box (clicked first) and Tab, as the clerk leaves it.
    static void digitaCodigo(TCampoCodigoNome& campo, const QString& codigo) {
        QTest::mouseClick(campo.codigo, Qt::LeftButton);
        // The keys go to whichever widget has the focus, so a box that did not take the click, for
        // instance a disabled one, must stop the typing here. A failed check returns from this
        // helper only; the calling test goes on, already marked as failed.
        QCOMPARE(QApplication::focusWidget(), campo.codigo);
        test::DigitaNoFoco(codigo);
        // Leaving the box is what triggers the lookup of the code, so the name beside it can be
        // checked afterwards.
        test::TeclaNoFoco(Qt::Key_Tab);
    }
    // The ids follow the choices on the screen: 0 is "Todas", 1 "Ativas" and 2 "Desativas".
    static void escolhe(QButtonGroup* g, int id) { QTest::mouseClick(g->button(id), Qt::LeftButton); }
    // The two lists are matched differently. Wanted texts must appear as whole words, while
    // unwanted ones fail on any occurrence, even inside a longer word. A failure prints the full
    // report text.
    static void confere(const QString& t, const QStringList& dentro, const QStringList& fora) {
        for (const QString& d : dentro)
            QVERIFY2(test::containsAsWords(t, d), qPrintable(d + S(" falta: ") + t));
        for (const QString& f : fora)
            QVERIFY2(!t.contains(f), qPrintable(f + S(" não devia sair: ") + t));
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        // The reports print this date in words: 2 April 2026 is a "quinta-feira".
        Clock::setFixed(QDateTime(QDate(2026, 4, 2), QTime(9, 30)));
        // Rows already in these tables would change the totals, which are worked out from the rows
        // inserted below alone.
        c().execBatch(
            S("DELETE FROM despesasfixas; DELETE FROM receitasfixas; DELETE FROM tiporeceitafixa;"));
        test::InsereFornecedor(c(), 1, S("MOINHO SUL"));
        test::InsereFornecedor(c(), 2, S("ATACADO NORTE"));
        // Expenses inserted without an "ativo" value are the ones that "Ativas" lists.
        const QVariantMap inativa{{S("ativo"), S("N")}};
        test::InsereDespesaFixa(c(), S("ALUGUEL LOJA"), 1, S("MOINHO SUL"), S("1500.00"), 10);
        test::InsereDespesaFixa(c(), S("ENERGIA ELETRICA"), 2, S("ATACADO NORTE"), S("320.55"), 5);
        test::InsereDespesaFixa(c(), S("AGUA ESGOTO"), 1, S("MOINHO SUL"), S("80.00"), 15, inativa);
        // Its 999.00 is missing from each expected total; if it slipped in, "Todas" would give
        // 2909,55 instead of 1910,55.
        test::InsereDespesaFixa(c(), S("SEGURO OCULTO"), 1, S("MOINHO SUL"), S("999.00"), 20,
                                {{S("ocultar"), S("S")}});
        // Neither "S" nor "N", so it belongs to "Todas" but to neither "Ativas" nor "Desativas". A
        // filter that took "not N" as active would be caught by it.
        test::InsereDespesaFixa(c(), S("PROPAGANDA RADIO"), 2, S("ATACADO NORTE"), S("10.00"), 25,
                                {{S("ativo"), S("X")}});

        test::InsereLinha(c(), S("departamentos"), {{S("codigo"), 3}, {S("nome"), S("MATRIZ")}});
        test::InsereLinha(c(), S("departamentos"), {{S("codigo"), 4}, {S("nome"), S("FILIAL")}});
        const qint64 ana = test::InsereCliente(c(), S("ANA LIMA"), {{S("fantasia"), S("ANA MODAS")}});
        const qint64 bia = test::InsereCliente(c(), S("BIA ROCHA"), {{S("fantasia"), S("BIA CAFE")}});
        // The code is generated by the database, so it is kept for receitas() to type.
        clienteAna = ana;
        // Created before the other type, so it has the lower code and its group comes first in the
        // report.
        const qint64 aluguel = test::InsereTipoReceitaFixa(c(), S("ALUGUEIS"));
        const qint64 servico = test::InsereTipoReceitaFixa(c(), S("MENSALIDADES"));
        // Inserted before Ana's row and due earlier, yet the report is expected to list Ana first,
        // so neither insertion order nor due day can pass for the right order.
        test::InsereReceitaFixa(c(), bia, S("BIA ROCHA"), servico, S("1200.50"), 5,
                                {{S("codigo_departamento"), 3}});
        test::InsereReceitaFixa(c(), ana, S("ANA LIMA"), servico, S("99.50"), 10,
                                {{S("codigo_departamento"), 4}});
        // The one inactive revenue among the listed rows; it alone makes up the 800,00 of
        // "Desativas".
        test::InsereReceitaFixa(c(), ana, S("ANA LIMA"), aluguel, S("800.00"), 1,
                                {{S("codigo_departamento"), 3}, {S("ativo"), S("N")}});
        // Rows the joins drop: no customer, no type.
        test::InsereReceitaFixa(c(), ana, S("SEM TIPO"), aluguel, S("7.00"), 1,
                                {{S("tipo_receitafixa"), QVariant()}});
        // The amounts 7.00 and 9.00 occur nowhere else, so a row that got past the joins would
        // show by its value as well as by its name.
        test::InsereReceitaFixa(c(), ana, S("SEM CLIENTE"), aluguel, S("9.00"), 1,
                                {{S("codigo_cliente"), QVariant()}});
    }
    void cleanupTestCase() {
        Clock::release();
        tdb.reset();
    }

    void itensDoMenu() {
        RegistraTelasPagar();
        QVERIFY(ItemRegistrado(S("RelatricoDeReceitasFixas1")));
        QVERIFY(ItemRegistrado(S("RelatriodeDespesasFixas2")));
    }

    // Each choice and supplier: never a hidden expense; "Todas" ignores a supplier typed before.
    void despesas_data() {
        QTest::addColumn<int>("selecionar");
        QTest::addColumn<QString>("fornecedor");
        QTest::addColumn<QStringList>("dentro");
        QTest::addColumn<QStringList>("fora");
        const QStringList todas{S("ALUGUEL LOJA"), S("ENERGIA ELETRICA"), S("AGUA ESGOTO"),
                                S("PROPAGANDA RADIO")};
        // 1500,00 + 320,55 + 80,00 + 10,00 = 1910,55. Were supplier 2 still applied, the total
        // would be 330,55.
        QTest::newRow("todas, fornecedor digitado antes")
            << 0 << S("2") << (todas + QStringList{S("Selecionar Todas"), S("Total Geral .: 1910,55")})
            << QStringList{S("SEGURO OCULTO"), S("999,00")};
        QTest::newRow("ativas") << 1 << S("")
                                << QStringList{S("ALUGUEL LOJA"), S("ENERGIA ELETRICA"),
                                               S("Selecionar Ativas"), S("Total Geral .: 1820,55")}
                                << QStringList{S("AGUA"), S("PROPAGANDA"), S("SEGURO")};
        // The row reads supplier code, name, due day and amount. Amounts in rows carry a thousands
        // point, 1.500,00, while totals do not, 1500,00.
        QTest::newRow("ativas de um fornecedor")
            << 1 << S("1")
            << QStringList{S("ALUGUEL LOJA"), S("1 MOINHO SUL 10 1.500,00"), S("Total Geral .: 1500,00")}
            << QStringList{S("ENERGIA"), S("AGUA"), S("SEGURO")};
        QTest::newRow("desativas") << 2 << S("")
                                   << QStringList{S("AGUA ESGOTO"), S("Selecionar Desativas"),
                                                  S("Total Geral .: 80,00")}
                                   << QStringList{S("ALUGUEL"), S("PROPAGANDA"), S("SEGURO")};
        // Supplier 2 has no expense marked "N". The empty first list also tells despesas() to skip
        // the column headings.
        QTest::newRow("desativas sem nenhuma")
            << 2 << S("2") << QStringList{} << (todas + QStringList{S("Total Geral")});
    }
    void despesas() {
        QFETCH(int, selecionar);
        QFETCH(QString, fornecedor);
        QFETCH(QStringList, dentro);
        QFETCH(QStringList, fora);
        auto w = abre<TFrmRelatorioDespesasFixasLista>();
        QCOMPARE(w->windowTitle(), S("Relatório Despesas Fixas"));
        QCOMPARE(w->selecionar->checkedId(), 0);
        QVERIFY(!w->campoCodigo->codigo->isEnabled());
        QCOMPARE(w->campoCodigo->nome->text(), S("TODAS"));
        // The code box is disabled under "Todas", so "Ativas" is clicked first to type the
        // supplier. The choice under test is clicked afterwards, with the code already in place.
        if (!fornecedor.isEmpty()) {
            escolhe(w->selecionar, 1);
            QVERIFY(w->campoCodigo->codigo->isEnabled());
            digitaCodigo(*w->campoCodigo, fornecedor);
            QVERIFY(w->campoCodigo->nome->text() != S("TODAS"));
        }
        escolhe(w->selecionar, selecionar);
        const QString t = executa(*w);
        // The title, the date and the page number are expected on every run, even when no expense
        // is listed.
        confere(t,
                dentro + QStringList{S("Relatorio Despesas Fixas"), S("quinta-feira, 2 de abril de 2026"),
                                     S("1/1")},
                fora);
        // The headings come with the rows, so they are not looked for in the empty report.
        if (!dentro.isEmpty())
            confere(t, {S("Despesa\nCódigo Fornecedor Vencimento Valor")}, {});
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }

    // Types in code order, each with its subtotal; customer and department filters together; the
    // rows without customer or type never listed.
    void receitas_data() {
        QTest::addColumn<int>("selecionar");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("departamento");
        QTest::addColumn<QStringList>("ordem");
        QTest::addColumn<QStringList>("fora");
        // The list is checked in order, so it fixes the sequence of groups, rows and subtotals:
        // 800,00, then 99,50 + 1200,50 = 1300,00, and 2100,00 overall.
        QTest::newRow("todas") << 0 << S("") << S("") << QStringList{S("Selecionar Todas"),
                                                                     S("ALUGUEIS"),
                                                                     S("ANA LIMA 1 800,00"),
                                                                     S("ANA MODAS"),
                                                                     S("Total.: 800,00"),
                                                                     S("MENSALIDADES"),
                                                                     S("ANA LIMA 10 99,50"),
                                                                     S("BIA ROCHA 5 1.200,50"),
                                                                     S("BIA CAFE"),
                                                                     S("Total.: 1300,00"),
                                                                     S("Total Geral .: 2100,00")}
                               << QStringList{S("SEM TIPO"), S("SEM CLIENTE"), S("7,00"), S("9,00")};
        QTest::newRow("ativas") << 1 << S("") << S("")
                                << QStringList{S("Selecionar Ativas"), S("MENSALIDADES"),
                                               S("Total.: 1300,00"), S("Total Geral .: 1300,00")}
                                << QStringList{S("ALUGUEIS"), S("800,00")};
        QTest::newRow("desativas") << 2 << S("") << S("")
                                   << QStringList{S("Selecionar Desativas"), S("ALUGUEIS"),
                                                  S("Total Geral .: 800,00")}
                                   << QStringList{S("MENSALIDADES")};
        // "ana" only signals that her generated code is to be typed. She also has 800,00 in
        // department 3 and department 4 holds one row, so 99,50 is what both filters leave.
        QTest::newRow("cliente e departamento")
            << 0 << S("ana") << S("4")
            << QStringList{S("MENSALIDADES"), S("ANA LIMA"), S("99,50"), S("Total Geral .: 99,50")}
            << QStringList{S("ALUGUEIS"), S("BIA"), S("800,00")};
        // Ana's 800,00 and Bia's 1200,50 make 2000,50; Ana's 99,50 belongs to department 4 and
        // drops out.
        QTest::newRow("departamento") << 0 << S("") << S("3")
                                      << QStringList{S("ALUGUEIS"), S("800,00"), S("MENSALIDADES"),
                                                     S("BIA ROCHA"), S("Total Geral .: 2000,50")}
                                      << QStringList{S("99,50")};
    }
    void receitas() {
        QFETCH(int, selecionar);
        QFETCH(QString, cliente);
        QFETCH(QString, departamento);
        QFETCH(QStringList, ordem);
        QFETCH(QStringList, fora);
        auto w = abre<TFrmRelatorioReceitasFixas>();
        QCOMPARE(w->windowTitle(), S("Relatório Receitas Fixas"));
        QVERIFY(!w->campoCodigo->codigo->isEnabled());
        QCOMPARE(w->campoCodigo->nome->text(), S("TODAS"));
        QCOMPARE(w->campoDepartamento->nome->text(), S("TODOS"));
        if (!cliente.isEmpty()) {
            // Typed under "Ativas", the code still filters once "Todas" is chosen again.
            escolhe(w->selecionar, 1);
            digitaCodigo(*w->campoCodigo, QString::number(clienteAna));
            QCOMPARE(w->campoCodigo->nome->text(), S("ANA LIMA"));
        }
        // Unlike the customer box, the department box is typed into without choosing "Ativas"
        // first.
        if (!departamento.isEmpty()) {
            digitaCodigo(*w->campoDepartamento, departamento);
            QVERIFY(w->campoDepartamento->nome->text() != S("TODOS"));
        }
        escolhe(w->selecionar, selecionar);
        // Back under "Todas" the box is disabled and shows "TODAS" even with a customer code typed
        // before, so the filter is visible only in the report. The expenses screen differs: there
        // "Todas" drops the supplier.
        if (selecionar == 0) {
            QVERIFY(!w->campoCodigo->codigo->isEnabled());
            QCOMPARE(w->campoCodigo->nome->text(), S("TODAS"));
        }
        const QString t = executa(*w);
        confere(t,
                {S("Relatorio Receitas Fixas"), S("Tipo Receita Fixa"), S("Código Cliente Vencimento Valor"),
                 S("1/1")},
                fora);
        // Returns an empty string when the texts appear in the given order, otherwise a
        // description used as the failure message.
        const QString problema = test::ForaDeOrdem(t, ordem);
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }

    // An unknown department is cleared before any run.
    void departamentoDesconhecido() {
        auto w = abre<TFrmRelatorioReceitasFixas>();
        test::ScriptedPrompts p;
        // Scripted before the typing, because the message appears while Tab is leaving the box.
        p.expect(S("Código Não Encontrado !"));
        digitaCodigo(*w->campoDepartamento, S("77"));
        CONFERE(p);
        QCOMPARE(w->campoDepartamento->codigo->text(), S(""));
        // Tab does not get away: the focus is back on the emptied box, so the unknown code cannot
        // reach a report.
        QCOMPARE(QApplication::focusWidget(), w->campoDepartamento->codigo);
    }

private:
    // Set once by initTestCase(); receitas() types it in the rows that name a customer.
    qint64 clienteAna = 0;
};

QTEST_MAIN(TstListasFixas)
#include "tst_listasfixas.moc"
