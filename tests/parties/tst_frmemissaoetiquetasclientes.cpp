// The label-sheet screen offscreen: the filter's enabling rules, Carregar into the grid, a row
// set to "Não" in the grid left out, the messages, and the four print options kept between runs.

#include "parties/CampoCodigoNome.h"
#include "parties/TelasEtiquetasComissoes.h"
#include "parties/uFrmRelatorioEmissaoEtiquetaClientes.h"
#include "platform/report/Page.h"
#include "shell/RegistroTelas.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;

// Drives one screen through its real widgets. The department and the three customers are inserted
// once and only read afterwards, while init() opens a new screen for each case and cleanup()
// deletes it. Loading fills lista() and the grid, confirming turns the rows still marked for
// printing into a report, and Executa records that report's name and pages instead of printing
// them.
class TstFrmEmissaoEtiquetasClientes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Holds the settings written during the test and is removed with the test object.
    QTemporaryDir config;
    QList<report::PageDump> relatorios;
    QStringList titulos;
    // Turns null if the screen is destroyed elsewhere, so the delete in cleanup() does not touch a
    // dead object.
    QPointer<TFrmRelatorioEmissaoEtiquetaClientes> f;

    db::Connection& c() { return db->conn(); }
    void abre() {
        f = new TFrmRelatorioEmissaoEtiquetaClientes(nullptr, &c());
        f->Executa = [this](report::Report& r) {
            titulos << r.name();
            relatorios << r.dump();
        };
        f->show();
    }

private Q_SLOTS:
    void initTestCase() {
        // Set before the first screen exists, so the print options are kept in the temporary
        // folder and the user's own settings are neither read nor changed.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        db = std::make_unique<TestDatabase>();
        limpaTabelasClientes(c());
        // Leaves ESCOLA, inserted next, as the only department; filtros() expects exactly one in
        // the list.
        c().execBatch(QStringLiteral("DELETE FROM receitasfixas; DELETE FROM departamentos;"));
        insereLinha(c(), QStringLiteral("departamentos"),
                    {{QStringLiteral("codigo"), 5}, {QStringLiteral("nome"), QStringLiteral("ESCOLA")}});
        // Customer number and birth month agree: 1 January, 2 February, 3 March. Any month filter
        // up to March therefore finds exactly one customer.
        for (int i = 1; i <= 3; ++i)
            insereCliente(c(), i, QStringLiteral("CLIENTE %1").arg(i),
                          {{QStringLiteral("nascimento"), QDate(1980, i, 1)}});
    }
    void cleanupTestCase() { db.reset(); }
    void init() {
        relatorios.clear();
        titulos.clear();
        abre();
    }
    void cleanup() { delete f; }

    void itemDoMenu() {
        RegistraTelasEtiquetasComissoes();
        QVERIFY(ItemRegistrado(QStringLiteral("EtiquetasParaImpressoraJatodeTinta1")));
    }

    void abertura() {
        QCOMPARE(f->windowTitle(), QStringLiteral("Emissão De Etiquetas De Clientes"));
        QCOMPARE(f->campoCodigo->nome->text(), QStringLiteral("TODOS"));
        QCOMPARE(f->filtros->checkedId(), 0);
        // The blank at the end is part of the item's text, and the comparison is exact.
        QCOMPARE(f->modelo->currentText(), QStringLiteral("Pimaco 2 Colunas "));
        QVERIFY(!f->CbMesNiver->isEnabled());
        QVERIFY(!f->departamentos->isEnabled());
        // The hint takes index 0, so the index of a month is its number.
        QCOMPARE(f->CbMesNiver->itemText(0), QStringLiteral("Selecione o Mês"));
    }

    void filtros() {
        // setChecked() emits toggled() but not clicked(), so the enabling rules have to follow the
        // button's state.
        f->filtros->button(1)->setChecked(true);
        QVERIFY(f->CbMesNiver->isEnabled());
        QVERIFY(!f->departamentos->isEnabled());
        // Index 2 is February, which only CLIENTE 2 matches.
        f->CbMesNiver->setCurrentIndex(2);
        f->cxButton1Click();
        QCOMPARE(f->lista().size(), 1);
        QCOMPARE(f->grade->item(0, 1)->text(), QStringLiteral("CLIENTE 2"));
        // A loaded row starts out marked for printing.
        QCOMPARE(f->grade->item(0, 2)->text(), QStringLiteral("SIM"));
        QVERIFY(f->cxButton1->isEnabled());
        QCOMPARE(f->caixaFiltros->title(), QStringLiteral("Filtrar Clientes"));
        // A change of filter empties the list.
        f->filtros->button(3)->setChecked(true);
        QVERIFY(f->lista().isEmpty());
        QVERIFY(f->departamentos->isEnabled());
        // The department is listed but not preselected, so loading without a choice must still
        // bring the message below.
        QCOMPARE(f->departamentos->count(), 1);
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Favor Selecione o Departamento"));
        f->cxButton1Click();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
    }

    void naoImprime() {
        f->cxButton1Click();
        QCOMPARE(f->grade->rowCount(), 3);
        // Row 1 is the second row, CLIENTE 2. The text is changed in the grid cell alone, so
        // confirming has to take the mark from there.
        f->grade->item(1, 2)->setText(QStringLiteral("Não"));
        f->confirmarClick();
        QCOMPARE(relatorios.size(), 1);
        // The print job is named after the screen.
        QCOMPARE(titulos, QStringList{QStringLiteral("Emissão De Etiquetas De Clientes")});
        const QString texto = relatorios[0].lines().join(u'\n');
        QVERIFY(texto.contains(QStringLiteral("CLIENTE 1")));
        QVERIFY(!texto.contains(QStringLiteral("CLIENTE 2")));
        QVERIFY(texto.contains(QStringLiteral("CLIENTE 3")));
    }

    void listaVazia() {
        ScriptedPrompts prompts;
        // Nothing was loaded, so confirming stops at the message and no report is run.
        prompts.expect(QStringLiteral("Nenhum Cliente Encontrado!"));
        f->confirmarClick();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QVERIFY(relatorios.isEmpty());
    }

    void opcoesLembradas() {
        f->primeira_folha_linha->setValue(3);
        f->margem_esquerda->setValue(4.5);
        // The options must be stored by the time this returns, because the next screen is built at
        // once, with no turn of the event loop between.
        f->close();
        abre();
        QCOMPARE(f->primeira_folha_linha->value(), 3);
        // Not touched above, so it shows that saving the other options leaves this one at 1.
        QCOMPARE(f->primeira_folha_coluna->value(), 1);
        QCOMPARE(f->margem_esquerda->value(), 4.5);
    }
};

QTEST_MAIN(TstFrmEmissaoEtiquetasClientes)
#include "tst_frmemissaoetiquetasclientes.moc"
