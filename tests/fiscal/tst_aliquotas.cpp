// The fiscal printer's rate register and its listing over the real database: the save's checks,
// the duplicate raced by another station, the deletion refusal, the printer's rates box, the
// dot-matrix listing against its golden file and the page report's PDF.

#include "fiscal/RegrasAliquotas.h"
#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmCadastroAliquotas.h"
#include "fiscal/uFrmRelatorioAliquotas.h"
#include "platform/core/Clock.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"
#include "platform/report/Render.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

using namespace tulvar;
using namespace tulvar::test::cadastro;
using ui::PromptAnswer;

namespace {
// Expected both from the check made before saving and from the unique key's refusal in
// corridaComOutraEstacao.
const QString kJa = QStringLiteral("Aliquota Já Cadastrada !");
} // namespace

// Each test starts on its own database holding just the rates 01 and 02, so the expected counts
// start from 2.
class TstAliquotas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Belongs to tdb: set again by each init and not to be used once cleanup has reset tdb.
    db::Connection* c = nullptr;
    // Lives as long as the test object, not one test, so the tests that write here use different
    // names.
    QTemporaryDir pasta;

    // The condition is pasted into the SQL as it stands, so pass literal SQL only. Without a
    // number in the answer it gives -1, which no expected count can match.
    qint64 conta(const QString& onde = QStringLiteral("true")) {
        return c->exec(QStringLiteral("select count(*) from aliquotas where ") + onde)
            .integer(0, 0)
            .value_or(-1);
    }
    // Writes straight to the table, past the screen's checks, with the values bound as parameters.
    void insere(const QString& aliquota, const QString& descricao) {
        c->exec(QStringLiteral("insert into aliquotas (aliquota, descricao) values (:a, :d)"),
                {{QStringLiteral("a"), aliquota}, {QStringLiteral("d"), descricao}});
    }
    // Types a code and a description into a new row (F2) and saves it (F7).
    void novaAliquota(TFrmCadastro& w, const QString& aliquota, const QString& descricao) {
        tecla(w, Qt::Key_F2);
        // A QVERIFY that fails here leaves only this helper; the calling test carries on with its
        // own checks.
        QVERIFY(digita(w, aliquota));
        tecla(w, Qt::Key_Tab);
        QVERIFY(digita(w, descricao));
        tecla(w, Qt::Key_F7);
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Emptied first so that the counts hold whatever rates the new database comes with.
        c->execBatch(QStringLiteral("delete from aliquotas"));
        insere(QStringLiteral("01"), QStringLiteral("ICMS 18"));
        insere(QStringLiteral("02"), QStringLiteral("ICMS 12"));
    }
    void cleanup() {
        // Reset here and not at the end of the test that sets it, because cleanup also runs after
        // a failed test and the mode would otherwise reach the next one.
        bECF = false;
        tdb.reset();
    }

    void itensDoMenu() {
        RegistraTelasFiscal();
        QVERIFY(ItemRegistrado(QStringLiteral("CadastroDeAliquotas1")));
        QVERIFY(ItemRegistrado(QStringLiteral("RelatrioDeAliquotas1")));
    }

    // The save's checks: blank, duplicate on a new row or a changed code, none when only the
    // description changes.
    void checagens_data() {
        // An empty anterior stands for a new row, and an empty aviso for a code that is accepted.
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("anterior");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("em branco") << "  "
                                   << ""
                                   << "Aliquota Não Informada !";
        QTest::newRow("nova repetida") << "01"
                                       << ""
                                       << "Aliquota Já Cadastrada !";
        QTest::newRow("nova livre") << "03"
                                    << ""
                                    << "";
        // 01 is already stored by init, but it is the row's own code, so it does not count as a
        // duplicate.
        QTest::newRow("mesmo codigo") << "01"
                                      << "01"
                                      << "";
        QTest::newRow("codigo trocado para existente") << "02"
                                                       << "01"
                                                       << "Aliquota Já Cadastrada !";
    }
    void checagens() {
        QFETCH(QString, aliquota);
        QFETCH(QString, anterior);
        QFETCH(QString, aviso);
        QCOMPARE(ChecaAliquota(*c, aliquota, anterior), aviso);
    }

    // Three saves are refused and one goes through on the same open screen: a blank code, 01 on a
    // new row and 01 renamed to 02 are refused, while a change of description alone is stored.
    void telaRecusaRepetidaEAlteraDescricao() {
        TFrmCadastroAliquotas w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro De Aliquotas"));
        QVERIFY(!w.cxButton1->isEnabled());
        test::ScriptedPrompts p;
        // Queued in the order of the refusals. The save of the description has no prompt queued,
        // since it must pass silently.
        p.expect(QStringLiteral("Aliquota Não Informada !")).expect(kJa).expect(kJa);
        tecla(w, Qt::Key_F2);
        tecla(w, Qt::Key_F7);
        // The refusal puts the focus back on the code, which is why the next digita can type there
        // without moving first.
        QCOMPARE(QApplication::focusWidget(), w.editor(QStringLiteral("aliquota")));
        QVERIFY(digita(w, QStringLiteral("01")));
        tecla(w, Qt::Key_F7);
        QVERIFY(editando(w));
        QCOMPARE(QApplication::focusWidget(), w.editor(QStringLiteral("aliquota")));
        // Drops the refused new row, so the table still holds the two rates from init.
        tecla(w, Qt::Key_F8);
        QCOMPARE(conta(), 2);

        // Only the description of 01: saved without the duplicate query refusing it.
        tecla(w, Qt::Key_F6);
        QVERIFY(pesquisa(w, QStringLiteral("Aliquota"), QStringLiteral("01")));
        tecla(w, Qt::Key_F4);
        // Once F4 starts the edit, Aliq holds the code the row already had, the situation of the
        // row "mesmo codigo" in checagens_data.
        QCOMPARE(w.Aliq, QStringLiteral("01"));
        tecla(w, Qt::Key_Tab);
        // Selected so that the typed text replaces the old description instead of being added to
        // it.
        w.editor(QStringLiteral("descricao"))->selectAll();
        QVERIFY(digita(w, QStringLiteral("icms dezoito")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // Typed in small letters and stored in capitals.
        QCOMPARE(conta(QStringLiteral("aliquota = '01' and descricao = 'ICMS DEZOITO'")), 1);

        // 01 renamed to the existing 02: refused.
        tecla(w, Qt::Key_F4);
        w.editor(QStringLiteral("aliquota"))->selectAll();
        QVERIFY(digita(w, QStringLiteral("02")));
        tecla(w, Qt::Key_F7);
        QVERIFY(editando(w));
        // Gives up the rename; the count of 2 below shows that neither rate was lost or doubled.
        tecla(w, Qt::Key_F8);
        CONFERE(p);
        QCOMPARE(conta(), 2);
    }

    // Another station posts "03" after this one's check and before its post: the constraint
    // refuses this post with the same message, the row stays pending and nothing is stored twice.
    void corridaComOutraEstacao() {
        TFrmCadastroAliquotas w(nullptr, c);
        QVERIFY(abre(w));
        auto outra = tdb->connect();
        // The transaction stays open after the insert, so this station's check cannot see 03 and
        // lets it through; the insert that follows then has to wait for the other one.
        outra->exec(QStringLiteral("begin"));
        outra->exec(QStringLiteral("insert into aliquotas (aliquota, descricao) values ('03', 'OUTRA')"));
        // The other station commits while this one's insert waits on the unique key.
        std::thread confirma([&outra] {
            // Leaves time for the screen to pass its check and reach the insert. With an earlier
            // commit the check itself would find 03, and the same message would appear without the
            // constraint being tried.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            outra->exec(QStringLiteral("commit"));
        });
        test::ScriptedPrompts p;
        p.expect(kJa);
        novaAliquota(w, QStringLiteral("03"), QStringLiteral("MINHA"));
        // Joined before any check that could leave the test: destroying a running std::thread ends
        // the program, and the thread still uses outra by reference.
        confirma.join();
        CONFERE(p);
        QVERIFY(editando(w));
        QCOMPARE(QApplication::focusWidget(), w.editor(QStringLiteral("aliquota")));
        QCOMPARE(conta(QStringLiteral("aliquota = '03'")), 1);
        // The row that stayed is the other station's, not this one's.
        QCOMPARE(conta(QStringLiteral("descricao = 'OUTRA'")), 1);
    }

    // Another refusal of the database is shown with its own message, the row pending.
    void outroErroMostrado() {
        // 05 is a free code, so the save's own checks let the row through and only this constraint
        // refuses it.
        c->execBatch(QStringLiteral("alter table aliquotas add constraint sem_x check (descricao <> 'X')"));
        TFrmCadastroAliquotas w(nullptr, c);
        QVERIFY(abre(w));
        test::ScriptedPrompts p;
        // Only the fixed part of the message is compared, not the text the database adds to it.
        p.expectContaining(QStringLiteral("Não Foi Possível Gravar O Registro !"));
        novaAliquota(w, QStringLiteral("05"), QStringLiteral("X"));
        CONFERE(p);
        QVERIFY(editando(w));
        QCOMPARE(conta(), 2);
    }

    void exclusaoRecusada() {
        // The foreign key makes the database refuse to delete 02, while 01 stays free to go.
        c->execBatch(QStringLiteral("create table usa_aliquota (a varchar(2) references aliquotas(aliquota));"
                                    "insert into usa_aliquota values ('02')"));
        TFrmCadastroAliquotas w(nullptr, c);
        QVERIFY(abre(w));
        test::ScriptedPrompts p;
        // In order: F3 with nothing selected, then 02 confirmed and refused, then 01 confirmed and
        // deleted with no further message.
        p.expect(QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"))
            .expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes)
            .expect(QStringLiteral("Não É Possível Excluir Este Registro !"))
            .expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        tecla(w, Qt::Key_F3);
        QVERIFY(pesquisa(w, QStringLiteral("Aliquota"), QStringLiteral("02")));
        tecla(w, Qt::Key_F3);
        QCOMPARE(conta(QStringLiteral("aliquota = '02'")), 1);
        QVERIFY(pesquisa(w, QStringLiteral("Aliquota"), QStringLiteral("01")));
        tecla(w, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(conta(QStringLiteral("aliquota = '01'")), 0);
    }

    // In fiscal-printer mode the button shows the printer's own list, as it comes.
    void aliquotasDaImpressora() {
        // Set before the screen opens, because the button is expected to be enabled as soon as it
        // does.
        bECF = true;
        auto ecf = std::make_unique<fiscal::ImpressoraFiscalSoftware>(pasta.filePath(QStringLiteral("ecf")));
        // Programmed before the printer is handed over, since ecf is empty after the move.
        ecf->programaAliquotas({QStringLiteral("1800"), QStringLiteral("1200")});
        fiscal::InstalaImpressoraFiscal(std::move(ecf));
        QCOMPARE(fiscal::Bematech_FI_AbrePortaSerial(), 1);
        TFrmCadastroAliquotas w(nullptr, c);
        QVERIFY(abre(w));
        QVERIFY(w.cxButton1->isEnabled());
        test::ScriptedPrompts p;
        // The nine characters of "1800,1200" are followed by 70 blanks to make 79; the message
        // must keep that padding.
        p.expect(QStringLiteral("Alíquotas Programadas:\r\r") +
                 QStringLiteral("1800,1200").leftJustified(79));
        tecla(w, Qt::Key_F6); // nothing on the search page; the button is on the record page
        // The tab's position is worked out from the page itself, so the click still lands if the
        // tabs change order.
        QTest::mouseClick(w.Paginas->tabBar(), Qt::LeftButton, {},
                          w.Paginas->tabBar()->tabRect(w.Paginas->indexOf(w.PaginaCadastro)).center());
        QTest::mouseClick(w.cxButton1, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(fiscal::iRetorno, 1);
        // The installed printer is shared by the whole program, so it is taken out again before
        // the next test.
        fiscal::InstalaImpressoraFiscal(nullptr);
    }

    // 60 rates on the dot-matrix printer: the banner again on the second page; the credit line at
    // the end. Compared with the golden file.
    void listagemMatricial() {
        // Adds 03 to 60 to the two rates from init. The zero in front matters because codes sort
        // as text, where "3" would come after "10".
        for (int i = 3; i <= 60; ++i)
            insere(QString::number(i).rightJustified(2, u'0'), QStringLiteral("TAXA %1").arg(i));
        // Held still so that any date or time on the listing gives the same bytes in every run;
        // released at the end for the tests that follow.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(14, 7, 9)));
        // The name must match the one given to f->Impressora below, which is how the listing ends
        // up in this file.
        test::PaperFile paper(QStringLiteral("Matricial"));
        // A QPointer turns null if the screen destroys itself, which keeps the delete at the end
        // harmless.
        QPointer<TFrmRelatorioAliquotas> f = new TFrmRelatorioAliquotas(nullptr, c);
        // The company name reappears in the banner and Credito in the closing line, both checked
        // below.
        f->NomeEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");
        f->Credito = QStringLiteral("Casa Do Software - (11) 5555-0101");
        f->Impressora.setPrinterName(QStringLiteral("Matricial"));
        QCOMPARE(f->Ordem->button(0)->text(), QStringLiteral("Aliquota"));
        QCOMPARE(f->Ordem->button(1)->text(), QStringLiteral("Descrição"));
        f->show();
        test::ScriptedPrompts p;
        // Yes chooses the dot-matrix listing; relatorioEmPaginas answers No to the same question
        // and gets the page report.
        p.expect(QStringLiteral("Deseja Imprimir Na Impressora Matricial ?"), PromptAnswer::Yes);
        QTest::mouseClick(f->Confirmar, Qt::LeftButton);
        CONFERE(p);
        const QByteArray b = paper.bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("aliquotas_60.prn"));
        const QList<QStringList> paginas = test::paginasListagem(b);
        // Checked before the second page is indexed. Pages and lines count from zero, so
        // paginas[1][2] is the third line of page 2.
        QVERIFY(paginas.size() >= 2);
        QVERIFY(paginas[1][1].contains(QStringLiteral("LOJA DO BAIRRO LTDA - Relatorio De Aliquotas")));
        QVERIFY(paginas[1][2].contains(QStringLiteral("Pagina: 2")));
        QVERIFY(b.contains("Casa Do Software - (11) 5555-0101"));
        Clock::release();
        delete f;
    }

    // Takes the page report by answering No. Executa is replaced so that the report goes to a PDF,
    // whose text is then read back and checked.
    void relatorioEmPaginas() {
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(14, 7, 9)));
        const QString arquivo = pasta.filePath(QStringLiteral("aliquotas.pdf"));
        // Counts the calls to Executa, so that a report produced twice, or not at all, is noticed.
        int relatorios = 0;
        QString cabecalho;
        QPointer<TFrmRelatorioAliquotas> f = new TFrmRelatorioAliquotas(nullptr, c);
        f->NomeEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");
        // Written while the screen's query is alive, as the preview shows it.
        f->Executa = [&](report::Report& r) {
            ++relatorios;
            cabecalho = r.param(QStringLiteral("pCabecalho"));
            report::writePdf(r, arquivo);
        };
        f->show();
        // Picks the order by description with a click 6 pixels from the left edge, at mid height;
        // by default QTest clicks the centre, which in a wide button can lie beyond its text. By
        // code, 01 (ICMS 18) would come first, so the order checked at the end depends on this
        // choice.
        QTest::mouseClick(f->Ordem->button(1), Qt::LeftButton, {},
                          QPoint(6, f->Ordem->button(1)->height() / 2));
        test::ScriptedPrompts p;
        p.expect(QStringLiteral("Deseja Imprimir Na Impressora Matricial ?"), PromptAnswer::No);
        QTest::mouseClick(f->Confirmar, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(relatorios, 1);
        QCOMPARE(cabecalho, QStringLiteral("Relatório De Aliquotas"));
        // After the report the focus is back on the chosen order, not on Confirmar.
        QCOMPARE(f->focusWidget(), f->Ordem->button(1));
        const QStringList paginas = test::pdfPages(arquivo);
        QCOMPARE(paginas.size(), 1);
        // The clock is fixed at 14:07:09 and the page shows 14:07, without the seconds. Two rates
        // fit on one page, hence 1/1.
        for (const char* t :
             {"LOJA DO BAIRRO LTDA", "Relatório De Aliquotas", "Impresso Em: 17/12/2026 Às: 14:07",
              "Aliquota", "Descrição", "ICMS 18", "ICMS 12", "1/1"})
            QVERIFY2(paginas[0].contains(QString::fromUtf8(t)), t);
        // Ordered by the description: 12 before 18.
        QVERIFY(paginas[0].indexOf(QStringLiteral("ICMS 12")) <
                paginas[0].indexOf(QStringLiteral("ICMS 18")));
        Clock::release();
        delete f;
    }
};

QTEST_MAIN(TstAliquotas)
#include "tst_aliquotas.moc"
