// The customer report screen offscreen: the enabling rules of each type, the code boxes, the
// run's button, the messages of the failure table, the matrix choice and the spreadsheet.

#include "parties/CampoCodigoNome.h"
#include "parties/TelasRelatoriosClientes.h"
#include "parties/uFrmRelatorioClientes.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "platform/sheet/Reader.h"
#include "platform/sheet/Show.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmPesquisaSimples.h"
#include "tests/parties/ClientesRelatorio.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// The question is matched by its text, and mensagens also compares against this constant to decide
// which prompt gets No instead of Ok.
const QString kMatricial = QStringLiteral("Deseja Imprimir Na Impressora Matricial ?");
}

// Each test gets a new screen on one shared fixture database, chooses a type with setTipo, fills
// the boxes and presses a button, while ScriptedPrompts answers the message boxes. The replaced
// Executa turns a finished report into lines in relatorios and notes the state of Confirmar at
// that moment. Tests that need an empty database or one that refuses updates build their own, so
// the shared rows stay usable for the others.
class TstFrmRelatorioClientes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Deleted in cleanup, which Qt Test runs even after a failed check, so no screen outlives its
    // test.
    QPointer<TFrmRelatorioClientes> f;
    QList<report::PageDump> relatorios;
    // One entry per report run: the text of Confirmar followed by "+" if it was enabled or "-" if
    // it was not.
    QStringList botaoDurante;

    db::Connection& c() { return db->conn(); }

private Q_SLOTS:
    void initTestCase() { db = bancoRelatorioClientes(); }
    void cleanupTestCase() { db.reset(); }
    void init() {
        // The date and the time both show up in the spreadsheet's file name, which exportacao
        // compares to the second.
        Clock::setFixed(QDateTime(kHojeRelatorio, QTime(14, 7, 9)));
        relatorios.clear();
        botaoDurante.clear();
        f = new TFrmRelatorioClientes(nullptr, &c());
        f->NomeEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");
        // Runs in the middle of confirming, which is the only moment when the waiting state of the
        // button can be seen. It keeps a dump instead of the report, so the tests compare plain
        // lines.
        f->Executa = [this](report::Report& r) {
            botaoDurante << f->Confirmar->text() + (f->Confirmar->isEnabled() ? u"+" : u"-");
            relatorios << r.dump();
        };
        f->show();
    }
    void cleanup() {
        delete f;
        Clock::release();
    }

    void abertura() {
        QCOMPARE(f->windowTitle(), QStringLiteral("Relatório De Clientes"));
        QCOMPARE(f->tipoIndex(), 0);
        QCOMPARE(f->Ordem->checkedId(), 0);
        QCOMPARE(f->tipo->buttons().size(), 10);
        QCOMPARE(f->tipo->button(8)->text(), QStringLiteral("Clientes sem Compras por Período"));
        QVERIFY(!f->campoCodigo->codigo->isEnabled());
        QVERIFY(!f->campoGrupo->codigo->isEnabled());
        QVERIFY(!f->mes->isEnabled());
        QVERIFY(!f->de->isEnabled());
        QCOMPARE(f->mes->currentText(), QStringLiteral("Janeiro"));
        QCOMPARE(f->campoCodigo->nome->text(), QStringLiteral("TODOS"));
        QCOMPARE(f->campoGrupo->nome->text(), QStringLiteral("TODOS"));
        QVERIFY(f->CheckAtualiza->isChecked());
        // isHidden tells whether the control itself was hidden, whatever the state of its parents.
        // The box is checked although hidden, so choosing type 7 starts with the update switched
        // on.
        QVERIFY(f->CheckAtualiza->isHidden());
        QVERIFY(f->processo->isHidden());
        QVERIFY(f->cxButton1->isHidden());
        QCOMPARE(f->cxButton1->text(), QStringLiteral("Excel"));
    }

    // What each type enables, from the screen as it opens.
    void habilitacao_data() {
        QTest::addColumn<int>("tipo");
        // One digit per control, in the order of the array in habilitacao. The first five digits
        // mean enabled and the last three mean shown. For type 7, "01000011" reads as the group
        // box enabled, and the update check and progress bar shown.
        QTest::addColumn<QString>("esperado"); // codigo grupo mes de ate excel check processo
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("0") << 0 << "00000000"
                           << "Nome";
        QTest::newRow("1") << 1 << "00000000"
                           << "Nome";
        // Types 2 and 3 read "Nome Vendedor" because their code box looks in the salespeople's
        // table; trocaDeTipo and codigoDigitado rely on the same rule.
        QTest::newRow("2") << 2 << "10011100"
                           << "Nome Vendedor";
        QTest::newRow("3") << 3 << "11000000"
                           << "Nome Vendedor";
        QTest::newRow("4") << 4 << "00100000"
                           << "Nome";
        QTest::newRow("5") << 5 << "00100000"
                           << "Nome";
        QTest::newRow("6") << 6 << "10011000"
                           << "Nome";
        QTest::newRow("7") << 7 << "01000011"
                           << "Nome";
        // Type 8 takes only the starting date and type 9 only the final one, next to the
        // customer's code. Type 6 is the one that needs a customer box and both dates without
        // offering the spreadsheet.
        QTest::newRow("8") << 8 << "00010000"
                           << "Nome";
        QTest::newRow("9") << 9 << "10001000"
                           << "Nome";
    }
    void habilitacao() {
        QFETCH(int, tipo);
        QFETCH(QString, esperado);
        QFETCH(QString, rotulo);
        f->setTipo(tipo);
        // The order must follow the digits of the expected string, since only the position ties a
        // digit to its control.
        const bool estado[] = {f->campoCodigo->codigo->isEnabled(),
                               f->campoGrupo->codigo->isEnabled(),
                               f->mes->isEnabled(),
                               f->de->isEnabled(),
                               f->ate->isEnabled(),
                               !f->cxButton1->isHidden(),
                               !f->CheckAtualiza->isHidden(),
                               !f->processo->isHidden()};
        QString obtido;
        for (bool b : estado)
            obtido += b ? u'1' : u'0';
        QCOMPARE(obtido, esperado);
        QCOMPARE(f->LabelNome->text(), rotulo);
    }

    // The dates are cleared by the list types; the code and name stay when the type changes.
    void trocaDeTipo() {
        f->setTipo(6);
        f->de->setText(QStringLiteral("01/12/2026"));
        f->campoCodigo->codigo->setText(QStringLiteral("1"));
        f->campoCodigo->nome->setText(QStringLiteral("ANA SOUZA"));
        f->setTipo(2);
        // A date box with an input mask can still return its slashes when empty, so these and the
        // blanks are removed before the test for emptiness.
        QVERIFY(f->de->text().remove(u'/').trimmed().isEmpty());
        QCOMPARE(f->campoCodigo->codigo->text(), QStringLiteral("1"));
        QCOMPARE(f->campoCodigo->nome->text(), QStringLiteral("ANA SOUZA"));
        // The box now searches the salespeople although it still holds a customer's code and name:
        // a change of type swaps the table and leaves the contents alone.
        QCOMPARE(f->campoCodigo->tabela(), QStringLiteral("vendedores"));
        f->setTipo(9);
        QCOMPARE(f->campoCodigo->tabela(), QStringLiteral("clientes"));
    }

    void codigoDigitado() {
        f->setTipo(3);
        ScriptedPrompts prompts;
        // Only the lookup of 99 may raise this message. The valid codes 2 for the salesperson and
        // 2 for the group must pass silently, or verify at the end fails.
        prompts.expect(QStringLiteral("Código Não Encontrado !"));
        QLineEdit* cod = f->campoCodigo->codigo;
        cod->setText(QStringLiteral("2"));
        // Setting the text from code does not look up the name, so the handler is called by hand,
        // standing in for the user leaving an edited box.
        f->campoCodigo->PropertiesEditValueChanged();
        QCOMPARE(f->campoCodigo->nome->text(), QStringLiteral("MARIA VENDAS"));
        QCOMPARE(f->campoCodigo->Codigo(), std::optional<qint64>(2));
        cod->setText(QStringLiteral("99"));
        f->campoCodigo->PropertiesEditValueChanged();
        QCOMPARE(cod->text(), QString());
        QCOMPARE(f->campoCodigo->nome->text(), QStringLiteral("TODOS"));
        QVERIFY(!f->campoCodigo->Codigo());
        f->campoGrupo->codigo->setText(QStringLiteral("2"));
        f->campoGrupo->PropertiesEditValueChanged();
        QCOMPARE(f->campoGrupo->nome->text(), QStringLiteral("ATACADO"));
        f->campoGrupo->codigo->clear();
        QCOMPARE(f->campoGrupo->nome->text(), QStringLiteral("TODOS"));
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
    }

    // F6 opens the salesperson lookup for type 2; the confirmed row fills both boxes.
    void pesquisaPorF6() {
        f->setTipo(2);
        QString titulo;
        // Queued before the key press, because F6 does not return until the lookup is closed. The
        // timer fires inside the lookup's own event loop, types the name and confirms.
        QTimer::singleShot(0, [&] {
            QPointer<TFrmPesquisaSimples> w = FrmPesquisaSimples;
            // If the lookup never opened, titulo stays empty and the comparison of the title
            // reports it.
            if (!w)
                return;
            titulo = w->windowTitle();
            QTest::keyClicks(w->ChavePesquisa, QStringLiteral("MARIA"));
            w->confirmarClick();
            // A lookup that stayed open after confirming would block the test for good, so it is
            // closed here and the checks below fail instead.
            if (w && w->isVisible())
                w->reject();
        });
        QTest::keyClick(f->campoCodigo->codigo, Qt::Key_F6);
        QCOMPARE(titulo, QStringLiteral("Pesquisa de Vendedores"));
        QCOMPARE(f->campoCodigo->codigo->text(), QStringLiteral("2"));
        QCOMPARE(f->campoCodigo->nome->text(), QStringLiteral("MARIA VENDAS"));
    }

    // "Aguarde..." and disabled while the run lasts, "&Confirmar" again after it.
    void botaoDuranteOExecucao() {
        ScriptedPrompts prompts;
        prompts.expect(kMatricial, PromptAnswer::No);
        f->Confirmar->click();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        // A single entry, ending in "-": the report ran once, with the waiting text and the button
        // disabled.
        QCOMPARE(botaoDurante, QStringList{QStringLiteral("Aguarde...-")});
        QCOMPARE(f->Confirmar->text(), QStringLiteral("&Confirmar"));
        QVERIFY(f->Confirmar->isEnabled());
        QCOMPARE(relatorios.size(), 1);
        const QStringList l = relatorios[0].lines();
        QVERIFY(l.contains(QStringLiteral("LOJA DO BAIRRO LTDA")));
        QVERIFY(l.contains(QStringLiteral("Relatório De Clientes")));
        QVERIFY(l.contains(QStringLiteral("1 ANA SOUZA (ANA MODAS)")));
    }

    // A failing debt update: the error box, every installment as it was, Confirmar back.
    void erroReabilitaConfirmar() {
        TestDatabase d2;
        fixtureRelatorioClientes(d2.conn());
        // The trigger raises an error for each row about to be updated in receber, so the debt
        // update fails at its first row. It is created in a database of its own, since the shared
        // one must go on accepting updates.
        d2.conn().execBatch(QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN RAISE "
                                           "EXCEPTION 'atualização recusada'; END $$ "
                                           "LANGUAGE plpgsql; CREATE TRIGGER recusa BEFORE UPDATE ON receber "
                                           "FOR EACH ROW EXECUTE FUNCTION recusa();"));
        // Declared after d2, so the screen is destroyed before the connection it uses.
        TFrmRelatorioClientes g(nullptr, &d2.conn());
        g.Executa = [this](report::Report& r) { relatorios << r.dump(); };
        g.setTipo(7);
        ScriptedPrompts prompts;
        prompts.expect(kMatricial, PromptAnswer::No);
        // The box is matched by a part of its text, as the database adds its own words around the
        // message of the trigger.
        prompts.expectContaining(QStringLiteral("atualização recusada"));
        g.Confirmar->click();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(g.Confirmar->text(), QStringLiteral("&Confirmar"));
        QVERIFY(g.Confirmar->isEnabled());
        // The failure must stop the run before the report, not only show the box.
        QVERIFY(relatorios.isEmpty());
        // No installment may keep a value from the broken update. The fallback of -1 differs from
        // 0, so a missing count cannot pass for success.
        QCOMPARE(d2.conn()
                     .exec(QStringLiteral("SELECT count(*) FROM receber WHERE tmp_valor IS NOT NULL"))
                     .integerOr(0, QStringLiteral("count"), -1),
                 0);
    }

    // Type 7 with the update: the group report sums what the update wrote.
    void debitosComAtualizacao() {
        f->setTipo(7);
        // A code whose name box reads "TODOS" covers every group.
        f->campoGrupo->codigo->setText(QStringLiteral("2"));
        QCOMPARE(f->campoGrupo->nome->text(), QStringLiteral("TODOS"));
        ScriptedPrompts prompts;
        prompts.expect(kMatricial, PromptAnswer::No);
        f->Confirmar->click();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(relatorios.size(), 1);
        QVERIFY(relatorios[0].lines().contains(QStringLiteral("1 VAREJO")));
        // The two totals differ by 1,20, so the second column shows amounts written by the update
        // and not a copy of the first.
        QVERIFY(relatorios[0].lines().contains(QStringLiteral("TOTAIS : 350,00 351,20")));
        QCOMPARE(f->processo->value(), 2);
    }

    // Yes for type 7 or 8 prints the plain code and name listing of every customer.
    void matricialImprimeListagemSimples_data() {
        QTest::addColumn<int>("tipo");
        QTest::newRow("7") << 7;
        QTest::newRow("8") << 8;
    }
    void matricialImprimeListagemSimples() {
        QFETCH(int, tipo);
        PaperFile paper(QStringLiteral("Matricial"));
        f->Impressora.setPrinterName(QStringLiteral("Matricial"));
        f->setTipo(tipo);
        // Keeps the debt update out of the type 7 run, so the shared rows are left alone and only
        // the printing is tested.
        f->CheckAtualiza->setChecked(false);
        // Type 8 has this date enabled and type 7 does not use it, so one setup serves both rows.
        f->de->setText(QStringLiteral("01/06/2026"));
        ScriptedPrompts prompts;
        prompts.expect(kMatricial, PromptAnswer::Yes);
        f->Confirmar->click();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        // The paper replaces the report: after Yes nothing may reach Executa.
        QVERIFY(relatorios.isEmpty());
        const QList<QStringList> p = paginasListagem(paper.bytes());
        // Pages and lines count from zero, so this is the sixth line of the first page. The
        // heading is compared with its spacing, the customer lines without their outer blanks.
        QCOMPARE(p[0][5], QStringLiteral("Codigo     Cliente"));
        QCOMPARE(p[0][7].trimmed(), QStringLiteral("1          ANA SOUZA (ANA MODAS)"));
        QCOMPARE(p[0][13].trimmed(), QStringLiteral("4          DANIEL SEM GRUPO"));
    }

    void mensagens_data() {
        QTest::addColumn<int>("tipo");
        // Pairs separated by ";" and applied after the type is chosen; an empty string leaves the
        // boxes as they open.
        QTest::addColumn<QString>("preparo"); // code=..., grupo=..., mes=..., de=..., ate=...
        // The expected boxes in the order they appear. The wording differs between types in
        // capitals and in the final mark, so the texts should not be made uniform.
        QTest::addColumn<QStringList>("textos");
        const QString m = kMatricial;
        QTest::newRow("9 sem cliente") << 9 << "" << QStringList{"Selecione o Cliente"};
        QTest::newRow("9 nao encontrado") << 9 << "code=77" << QStringList{"Cliente não encontrado"};
        QTest::newRow("6 sem datas") << 6 << "" << QStringList{"Período Incorreto !"};
        QTest::newRow("6 sem ate") << 6 << "de=01/12/2026" << QStringList{"Período Incorreto !"};
        QTest::newRow("6 nada em aberto")
            << 6 << "de=01/01/2020;ate=31/01/2020" << QStringList{"Nenhum registro encontrado!"};
        QTest::newRow("4 ninguem no mes") << 4 << "mes=6" << QStringList{"nenhum Registro encontrado!"};
        QTest::newRow("5 nenhum filho") << 5 << "mes=7" << QStringList{"Nenhum registro encontrado"};
        // Types 2 and 7 ask about the matrix printer first and only then find nothing. The rows
        // above show their message without that question.
        QTest::newRow("2 vendedor sem clientes")
            << 2 << "code=3" << QStringList{m, "Nenhum registro encontrado"};
        QTest::newRow("7 grupo sem debito")
            << 7 << "grupo=2" << QStringList{m, "Nenhum Registro Encontrado!"};
    }
    void mensagens() {
        QFETCH(int, tipo);
        QFETCH(QString, preparo);
        QFETCH(QStringList, textos);
        // The type comes first because changing it can clear the dates, as trocaDeTipo shows.
        f->setTipo(tipo);
        for (const QString& p : preparo.split(u';', Qt::SkipEmptyParts)) {
            const QString k = p.section(u'=', 0, 0), v = p.section(u'=', 1);
            if (k == u"code")
                f->campoCodigo->codigo->setText(v);
            else if (k == u"grupo") {
                f->campoGrupo->codigo->setText(v);
                f->campoGrupo->nome->setText(QStringLiteral("ATACADO"));
            } else if (k == u"mes")
                f->mes->setCurrentIndex(v.toInt() - 1);
            else if (k == u"de")
                f->de->setText(v);
            else if (k == u"ate")
                f->ate->setText(v);
        }
        ScriptedPrompts prompts;
        for (const QString& t : textos)
            prompts.expect(t, t == kMatricial ? PromptAnswer::No : PromptAnswer::Ok);
        f->Confirmar->click();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QVERIFY(relatorios.isEmpty());
    }

    // Type 0 on emptied tables warns at once, without the matrix question. The tables are cleared
    // in a separate database, so the shared customers remain.
    void listaVaziaAvisa() {
        TestDatabase d2;
        limpaTabelasClientes(d2.conn());
        TFrmRelatorioClientes g(nullptr, &d2.conn());
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Nenhum Registro Encontrado"));
        g.Confirmar->click();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
    }

    // The spreadsheet: headings in row 1, row 2 empty, each salesperson and its customers; the
    // desktop's program is asked to open the file, and told nobody where it lies when none does.
    void exportacao() {
        QTemporaryDir pasta;
        // The file goes to a temporary folder, which is removed when the test ends; the sheet has
        // to be read before that.
        f->PastaPlanilha = pasta.path();
        f->setTipo(2);
        QStringList abertos;
        // Returning false plays a desktop with no program for the file, which makes the screen
        // show where it was saved. The previous opener is kept for restoring.
        const sheet::Opener anterior = sheet::setOpener([&](const QString& p) {
            abertos << p;
            return false;
        });
        ScriptedPrompts prompts;
        prompts.expectContaining(QStringLiteral("A planilha foi gravada em:"));
        f->cxButton1->click();
        // Restored before the checks, because a failing check leaves the function at once and the
        // replaced opener refers to local variables.
        sheet::setOpener(anterior);
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(abertos.size(), 1);
        QCOMPARE(abertos[0],
                 pasta.filePath(QStringLiteral("Relatório De Clientes 2026-12-17 14-07-09.xlsx")));
        QVERIFY(prompts.shown().last().text.contains(abertos[0]));
        const sheet::ReadSheet s = sheet::readSheet(abertos[0]);
        // Column A has no heading: it holds the salesperson's code, while the customer columns
        // start at B.
        QCOMPARE(s.text(QStringLiteral("A1")), QString());
        QCOMPARE(s.text(QStringLiteral("B1")), QStringLiteral("codigo"));
        QCOMPARE(s.text(QStringLiteral("D1")), QStringLiteral("nascimento"));
        QCOMPARE(s.text(QStringLiteral("T1")), QStringLiteral("celular"));
        for (int col = 1; col <= 20; ++col)
            QVERIFY(!s.find(2, col));
        // Salesperson 1 fills A3 and B3, and the customers follow from row 4, one column to the
        // right. Salesperson 2 then starts at row 6, straight after the last customer, with no
        // blank row between.
        QCOMPARE(s.text(QStringLiteral("A3")), QStringLiteral("1"));
        QCOMPARE(s.text(QStringLiteral("B3")), QStringLiteral("JOAO VENDAS"));
        QCOMPARE(s.text(QStringLiteral("B4")), QStringLiteral("1"));
        QCOMPARE(s.text(QStringLiteral("C4")), QStringLiteral("ANA SOUZA"));
        QCOMPARE(s.text(QStringLiteral("D4")), QStringLiteral("10/05/1980"));
        QCOMPARE(s.text(QStringLiteral("O4")), QStringLiteral("ana@example.com"));
        QCOMPARE(s.text(QStringLiteral("P4")), QStringLiteral("123.456.789-09"));
        QCOMPARE(s.text(QStringLiteral("T4")), QStringLiteral("(48) 99999-0001"));
        QVERIFY(!s.find(4, 2)->number); // as text
        QCOMPARE(s.text(QStringLiteral("C5")), QStringLiteral("CARLA DIAS"));
        QCOMPARE(s.text(QStringLiteral("A6")), QStringLiteral("2"));
        QCOMPARE(s.text(QStringLiteral("B6")), QStringLiteral("MARIA VENDAS"));
        QCOMPARE(s.text(QStringLiteral("C7")), QStringLiteral("BRUNO LIMA"));
        // Nothing is written below the last customer, neither a total nor another salesperson.
        QVERIFY(!s.find(8, 2));
    }

    void registroNoMenu() {
        // Removed first, so the check that it is absent holds even if something registered the
        // item earlier in the process.
        RemoveRegistro(QStringLiteral("RelatrioDeClientes1"));
        QVERIFY(!ItemRegistrado(QStringLiteral("RelatrioDeClientes1")));
        RegistraTelasRelatoriosClientes();
        QVERIFY(ItemRegistrado(QStringLiteral("RelatrioDeClientes1")));
    }
};

QTEST_MAIN(TstFrmRelatorioClientes)
#include "tst_frmrelatorioclientes.moc"
