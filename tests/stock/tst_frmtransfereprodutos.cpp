/*
 * Drives the product transfer form with mouse and keyboard events against a test database: export
 * to a file, import of another store's file, and the history page. A new database and form are
 * built before each test, while the temporary folder lasts for the whole run. Choosing files,
 * opening the folder and printing go through lambdas over the fixture's members, so a test sets
 * escolhido or aberto before its click and reads impressos or pasta after it. Message boxes are
 * scripted the same way: the expected texts and answers are queued before the action that raises
 * them, and CONFERE follows it.
 */
#include "platform/report/Page.h"
#include "stock/TransfereProdutos.h"
#include "stock/uFrmTransfereProdutos.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tulvar;
using ui::PromptAnswer;

namespace {
// CNPJ of the store the form is opened for. Files meant to be importable carry another one, since
// a file with this number is refused.
const char* const kCnpj = "11.111.111/0001-11";

// A widget on a hidden page fails the check, so tests switch Paginas before clicking there.
// QVERIFY returns only from this helper: the click is skipped and the failure recorded, but the
// calling test goes on.
void Clica(QWidget* w) {
    QVERIFY(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton);
}
// visualRect answers in viewport coordinates, so the events go to the viewport and not to the view
// itself. The single click comes first, as with a real mouse, and makes the cell current.
void ClicaDuplo(QTableView* g, int linha, int coluna) {
    const QRect r = g->visualRect(g->model()->index(linha, coluna));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
}
// The cell edited as the clerk does: clicked, F2, the text typed, Return.
void EditaCelula(QTableView* g, int linha, int coluna, const QString& texto) {
    const QRect r = g->visualRect(g->model()->index(linha, coluna));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    // F2 opens the cell's editor and gives it the focus; the text then goes to whatever widget has
    // the focus, so the click and this key must come first.
    test::TeclaNoFoco(Qt::Key_F2);
    test::SubstituiNoFoco(texto);
}
} // namespace

class TstFrmTransfereProdutos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb, so it is valid only until tdb is reset; init sets it again for each test.
    db::Connection* c = nullptr;
    std::unique_ptr<TFrmTransfereProdutos> w;
    QTemporaryDir dir;
    // escolhido and aberto are what the replaced file dialogs return; pasta receives the folder
    // the form asks to open. init clears only pasta, so a test that reaches a dialog sets its own
    // path first.
    QString escolhido, aberto, pasta;
    int impressos = 0;

    void abre() {
        w = std::make_unique<TFrmTransfereProdutos>(nullptr, c, S(kCnpj));
        // The lambdas capture this and read the member when called, so a path assigned after abre
        // still counts.
        w->Desktop.salvar = [this](QWidget*) { return escolhido; };
        w->Desktop.abrir = [this](QWidget*) { return aberto; };
        w->Desktop.abrePasta = [this](const QString& p) { pasta = p; };
        // Stands in for printing. A report without pages fails the check and returns before the
        // increment, so impressos counts only reports that have at least one page.
        w->Executa = [this](report::Report& r) {
            QVERIFY(r.dump().pageCount() > 0);
            ++impressos;
        };
        test::MostraAtiva(*w);
    }
    // The stock as database text, with three decimals and a point: 4 reads "4.000", whereas the
    // form's grid shows "4,5" with a comma.
    QString estoque(qint64 p) { return test::ColunaProduto(*c, p, S("estoque")); }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Stock 4 is the limit exporta goes over with 5 and 4,5. Product 42 gets cost 9 so that
        // importa can see it replaced.
        test::InsereProdutoVenda(*c, 15, S("ARROZ AGULHINHA"), {{S("estoque"), V("4")}});
        test::InsereProdutoVenda(*c, 16, S("ARROZ INTEGRAL"));
        test::InsereProdutoVenda(*c, 42, S("FEIJAO"), {{S("custo"), V("9")}});
        impressos = 0;
        pasta.clear();
        abre();
    }
    void cleanup() {
        // The form goes first because it was given the connection that tdb owns.
        w.reset();
        tdb.reset();
    }

    // Search by name, add the product twice, raise one line above the stock, export, print.
    void exporta() {
        w->ChavePesquisa->setFocus();
        test::DigitaNoFoco(S("arroz"));
        test::TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(w->Produtos->rowCount(), 2);
        ClicaDuplo(w->GridProdutos, 0, 1);
        Clica(w->AdicionaLista);
        // Adding the same product again makes a second line instead of raising the first one's
        // quantity.
        QCOMPARE(w->ControlaProdutos->rowCount(), 2);
        {
            test::ScriptedPrompts p;
            // 5 is above the stock of 4, so the form asks; No puts the quantity back to the 1 the
            // line started with.
            p.expect(S("Quantidade maior que o estoque Atual; Deseja Continuar?"), PromptAnswer::No);
            EditaCelula(w->GridLista, 0, 2, S("5"));
            CONFERE(p);
            QCOMPARE(w->ControlaProdutos->item(0, 2)->text(), S("1"));
        }
        {
            test::ScriptedPrompts p;
            p.expect(S("Quantidade maior que o estoque Atual; Deseja Continuar?"), PromptAnswer::Yes);
            EditaCelula(w->GridLista, 0, 2, S("4,5"));
            CONFERE(p);
            QCOMPARE(w->ControlaProdutos->item(0, 2)->text(), S("4,5"));
        }
        // Chosen without an extension: the form adds ".txt" to the file it writes, while Caminho
        // goes on showing the name as chosen.
        escolhido = dir.filePath(S("loja2"));
        test::ScriptedPrompts p;
        p.expect(S("Deseja Criar o arquivo de Transferencia e retirar do Estoque?"), PromptAnswer::Yes)
            .expect(S("Arquivo Criado com Sucesso!"))
            .expect(S("Deseja Imprimir a Lista?"), PromptAnswer::Yes);
        Clica(w->cxButton1);
        CONFERE(p);
        // Both lines leave the stock: 4 - 4.5 - 1 = -1.5. The accepted warning lets it go below
        // zero.
        QCOMPARE(estoque(15), S("-1.500"));
        QCOMPARE(impressos, 1);
        QCOMPARE(w->ControlaProdutos->rowCount(), 0);
        QCOMPARE(pasta, dir.path());
        QFile f(dir.filePath(S("loja2.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The two lines stay separate and in list order, with a decimal comma in the quantity and
        // two carriage returns before each line feed. The import side reads this layout, so a
        // change here affects exchange between stores.
        QVERIFY(f.readAll().contains("15|ARROZ AGULHINHA|4,5|5|10|\r\r\n15|ARROZ AGULHINHA|1|5|10|\r\r\n"));
        QCOMPARE(w->Caminho->text(), escolhido);
    }

    // The replace question: No keeps the old file and the stock.
    void exportaNaoSubstitui() {
        escolhido = dir.filePath(S("existe.txt"));
        QFile f(escolhido);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("antigo");
        // Closed so that the content reaches the disk before the form looks at it, and so that the
        // same object can be opened again for reading below.
        f.close();
        // No search is typed, so the grid must already hold products when the form opens.
        ClicaDuplo(w->GridProdutos, 0, 1);
        test::ScriptedPrompts p;
        p.expect(S("Deseja Criar o arquivo de Transferencia e retirar do Estoque?"), PromptAnswer::Yes)
            .expect(S("Já Existe um Arquivo com esse nome! Dejesa Substituir?"), PromptAnswer::No);
        Clica(w->cxButton1);
        CONFERE(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("antigo"));
        QCOMPARE(estoque(15), S("4.000"));
    }

    void listasVazias() {
        test::ScriptedPrompts p;
        // One message per click, in this order: export, print of the export list, then import on
        // the second page.
        p.expect(S("Lista de Produtos Vazia!"))
            .expect(S("Nenhum produto incluso na Lista"))
            .expect(S("Lista de Produtos Vazia!"));
        Clica(w->cxButton1);
        Clica(w->imprime_exporta);
        w->Paginas->setCurrentIndex(1);
        Clica(w->cxButton3);
        CONFERE(p);
    }

    // Load a file of another store, map the unknown code, import; the link is pre-filled next time.
    void importa() {
        aberto = dir.filePath(S("de_outra.txt"));
        // The file lists product 15 with quantity 2, cost 3.5 and price 6, under the other store's
        // CNPJ.
        const auto bytes = estoque::ArquivoTransfere(S("22.222.222/0001-22"),
                                                     {{15, S("ARROZ DA OUTRA"), D("2"), D("3.5"), D("6")}});
        QFile f(aberto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        w->Paginas->setCurrentIndex(1);
        {
            test::ScriptedPrompts p;
            p.expect(S("Deseja Imprimir a Lista?"), PromptAnswer::No);
            Clica(w->cxButton2);
            CONFERE(p);
        }
        QCOMPARE(w->Controla_importa->rowCount(), 1);
        // The own code stays empty although a product 15 exists here too: the other store's codes
        // are not taken as this store's.
        QCOMPARE(w->Controla_importa->item(0, 5)->text(), QString());
        {
            test::ScriptedPrompts p;
            // The first message answers the import with an empty own code, the second the unknown
            // code 999 typed into the cell.
            p.expect(S("Preencha todos os Seus Produtos!")).expect(S("Produto Não Encontrado!"));
            Clica(w->cxButton3);
            EditaCelula(w->GridImporta, 0, 5, S("999"));
            CONFERE(p);
        }
        EditaCelula(w->GridImporta, 0, 5, S("42"));
        QCOMPARE(w->Controla_importa->item(0, 6)->text(), S("FEIJAO"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Produtos importados com sucesso!"));
            Clica(w->cxButton3);
            CONFERE(p);
        }
        // The 2 pieces of the file go to product 42, mapped from the other store's 15, and its
        // cost changes from 9 to the file's 3.5.
        QCOMPARE(estoque(42), S("12.000"));
        QCOMPARE(test::ColunaProduto(*c, 42, S("custo")), S("3.500"));
        QCOMPARE(w->Controla_importa->rowCount(), 0);
        // Loading the same file again fills in 42 without typing, so the import has stored the
        // link between the other store's product and the own one. This is also the one load
        // answered with Yes, hence a single print.
        test::ScriptedPrompts p;
        p.expect(S("Deseja Imprimir a Lista?"), PromptAnswer::Yes);
        Clica(w->cxButton2);
        CONFERE(p);
        QCOMPARE(w->Controla_importa->item(0, 5)->text(), S("42"));
        QCOMPARE(impressos, 1);
    }

    // "Seu Código"'s button: the product picked in "Pesquisa De Produtos" gives the own code, name
    // and cash price; a cancelled lookup (F6 this time, over a typed code) leaves the line as it was.
    void pesquisaSeuCodigo() {
        aberto = dir.filePath(S("pesquisa.txt"));
        QFile f(aberto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(estoque::ArquivoTransfere(
            S("22.222.222/0001-22"),
            {{15, S("ARROZ DA OUTRA"), D("2"), D("3.5"), D("6")}, {16, S("OUTRO"), D("1"), D("1"), D("2")}}));
        f.close();
        // Set before the file is loaded, so the price the lookup brings can be told from the
        // file's 6.
        c->exec(S("update produtos set preco_vista = 12.75 where codigo = 42"));
        w->Paginas->setCurrentIndex(1);
        {
            test::ScriptedPrompts p;
            p.expect(S("Deseja Imprimir a Lista?"), PromptAnswer::No);
            Clica(w->cxButton2);
            CONFERE(p);
        }
        // Columns 5 to 7 of a line, own code, name and cash price, joined by bars; an untouched
        // line gives "||".
        const auto proprios = [this](int linha) {
            QStringList l;
            for (int coluna = 5; coluna < 8; ++coluna)
                l << w->Controla_importa->item(linha, coluna)->text();
            return l.join(u'|');
        };
        const QRect r = w->GridImporta->visualRect(w->Controla_importa->index(0, 5));
        QTest::mouseClick(w->GridImporta->viewport(), Qt::LeftButton, {}, r.center());
        test::TeclaNoFoco(Qt::Key_F2);
        // The button is a child of the cell's editor, which has the focus only after F2.
        auto* botao = QApplication::focusWidget()->findChild<QToolButton*>();
        QVERIFY(botao && botao->isVisible());
        QString titulo;
        QVERIFY(test::naPesquisa([&] { QTest::mouseClick(botao, Qt::LeftButton); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, S("FEI"));
                                     j.confirmar->click();
                                 }));
        // Focus is needed in the form again once the lookup has closed, as the next keys go to the
        // focused widget.
        QApplication::setActiveWindow(w.get());
        QCOMPARE(titulo.trimmed(), S("Pesquisa De Produtos"));
        QCOMPARE(proprios(0), S("42|FEIJAO|12,75"));
        QCOMPARE(proprios(1), S("||"));

        const QRect r1 = w->GridImporta->visualRect(w->Controla_importa->index(1, 5));
        QTest::mouseClick(w->GridImporta->viewport(), Qt::LeftButton, {}, r1.center());
        test::TeclaNoFoco(Qt::Key_F2);
        test::DigitaNoFoco(S("999"));
        QVERIFY(test::naPesquisa([&] { test::TeclaNoFoco(Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& j) { j.cancelar->click(); }));
        QApplication::setActiveWindow(w.get());
        QCOMPARE(proprios(1), S("||"));
        QCOMPARE(proprios(0), S("42|FEIJAO|12,75"));
    }

    // Own file, a bad file and a missing one: the list is left as it was.
    void carregaRecusado_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("mesma loja") << estoque::ArquivoTransfere(S(kCnpj),
                                                                 {{1, S("X"), D("1"), D("1"), D("1")}})
                                    << S("Impossivel importação para o mesmo CNPJ de exportação!");
        QTest::newRow("linha ruim") << QByteArray("9|\r\nt\r\r\n\r\r\n1|X|1.5|1|1|\r\r\n")
                                    << S("Arquivo inválido na linha 4: quantidade inválida");
        QTest::newRow("sem arquivo") << QByteArray() << S("Arquivo não encontrado");
    }
    void carregaRecusado() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mensagem);
        aberto = dir.filePath(S("r.txt"));
        // The folder is shared by the rows, so a file left by an earlier one would make "sem
        // arquivo" find something. Empty bytes below mean that no file is written.
        QFile::remove(aberto);
        if (!bytes.isEmpty()) {
            QFile f(aberto);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        w->Paginas->setCurrentIndex(1);
        test::ScriptedPrompts p;
        p.expect(mensagem);
        Clica(w->cxButton2);
        CONFERE(p);
        QCOMPARE(w->Controla_importa->rowCount(), 0);
    }

    void historico() {
        // Gives the history one import to show, written directly through the stock rules instead
        // of the form.
        estoque::ImportaTransfere(*c, {{{15, S("A"), D("1"), D("1"), D("1")}, 42, S("FEIJAO"), D("0")}});
        w->Paginas->setCurrentIndex(2);
        {
            test::ScriptedPrompts p;
            p.expect(S("Nenhum Registro Encontrado!"));
            w->Tipo->setFocus();
            // Down picks a type with nothing recorded, so the message appears and nothing is
            // printed; Up returns to the type that holds the import, which prints once.
            test::TeclaNoFoco(Qt::Key_Down);
            Clica(w->cxButton4);
            CONFERE(p);
        }
        w->Tipo->setFocus();
        test::TeclaNoFoco(Qt::Key_Up);
        Clica(w->cxButton4);
        QCOMPARE(impressos, 1);
        test::ScriptedPrompts p;
        p.expect(S("Data Incorreta!"));
        w->DataDe->setFocus();
        // Empties the start date; the date is judged when the button is clicked.
        test::SubstituiNoFoco(S(""), false);
        Clica(w->cxButton4);
        CONFERE(p);
    }
};

// The widgets need a full QApplication, which this macro creates. The moc file is included after
// it because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TstFrmTransfereProdutos)
#include "tst_frmtransfereprodutos.moc"
