/*
 * Runs the sale screen against a prepared database, a settings file and a fake scale, then checks
 * prompts, flags and stored rows. The screen picks up an earlier sale and the scale's settings
 * while it opens, so a test first fills the tables with vendaAnterior() and the file with
 * escreveIni(), and opens the screen after that. abreRecuperada() answers the recovery question
 * and leaves the quantity cell current, which the weighing and stock tests build on. init() clears
 * tables and file, so no test inherits a sale or a scale from the one before.
 */
#include "platform/core/IniFile.h"
#include "pos/BalancaVenda.h"
#include "pos/RegrasVenda.h"
#include "shell/uFrmPesquisaSimples.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/BalancaFalsa.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::pos;
using test::BalancaFalsa;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
// Taken from the constant of the code under test, so a change in the question's wording needs no
// change here.
const QString kRecuperar = QString::fromUtf8(kPerguntaRecuperar);
} // namespace

// The sale screen's helpers driven offscreen: recovery of the work tables, the stock check of the
// current line, the checkout scale, the mechanic's code and the two timers.
class TstApoioVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;

    db::Connection& c() { return a->c(); }
    // The settings file lies in the folder given by the fixture; init() deletes it there, and the
    // screen reads it or creates it there.
    QString ini() const { return QDir(a->j().pasta()).filePath(QStringLiteral("BalancaCheckout.ini")); }
    // All values are text, the numeric ones too, so that a test can write something like "oito"
    // for the data bits and see how the screen takes it.
    void escreveIni(const QString& possui, const QString& modelo, const QString& dataBits,
                    const QString& baud, const QString& porta) {
        IniFile f(ini());
        f.setValue(QStringLiteral("Balanca"), QStringLiteral("PossuiBalancaCheckout"), possui);
        f.setValue(QStringLiteral("Balanca"), QStringLiteral("Modelo"), modelo);
        f.setValue(QStringLiteral("Balanca"), QStringLiteral("Data"), dataBits);
        f.setValue(QStringLiteral("Balanca"), QStringLiteral("Baud"), baud);
        f.setValue(QStringLiteral("Balanca"), QStringLiteral("Porta"), porta);
        f.save();
    }
    qint64 conta(const char* tabela) {
        // A table name cannot be a bound parameter, so it is joined into the statement; the
        // callers pass fixed names from this class.
        return c()
            .exec(QStringLiteral("select count(*) from ") + QLatin1String(tabela))
            .integerOr(0, QStringLiteral("count"), 0);
    }
    void produto(qint64 codigo, const QString& estoque) {
        // Deleted first because the same code is used again: each row of the weighing test inserts
        // product 8002 anew.
        c().exec(QStringLiteral("delete from produtos where codigo = :c"), {{QStringLiteral("c"), codigo}});
        c().exec(QStringLiteral(
                     "insert into produtos (codigo, nome, un, estoque) values (:c, 'QUEIJO', 'KG', :e)"),
                 {{QStringLiteral("c"), codigo}, {QStringLiteral("e"), estoque}});
    }
    // A sale left by an earlier run: a header, one product line and one row in every other table.
    void vendaAnterior(qint64 codigo, const QString& qtd) {
        // Type 'P' and seller 7 are markers: later tests look for them to tell that this header
        // survived or that the seller was left alone.
        c().exec(QStringLiteral(
            "insert into tmpvendas1_1 (numero, tipo, np, codigo_vendedor) values (0, 'P', 'P', 7)"));
        c().exec(QStringLiteral(
                     "insert into tmpvendas2_1 (codigo_produto, nome_produto, qtd, valor_un, valor_total) "
                     "values (:c, 'QUEIJO', :q, 10, 10)"),
                 {{QStringLiteral("c"), codigo}, {QStringLiteral("q"), qtd}});
        // The contents of these tables do not matter, one row in each is enough to see whether it
        // was kept or emptied.
        for (const char* t : {"tmpvendas3_1", "tmpvendas4_1", "tmpvendas5_1", "tmpvendas6_1", "tmpgrade_1",
                              "tmplote_1", "tmpboleto_1"})
            c().exec(QStringLiteral("insert into ") + QLatin1String(t) + QStringLiteral(" default values"));
    }
    // Opens the screen on the earlier sale, taken over.
    TFrmInclusaoVendas& abreRecuperada() {
        ScriptedPrompts p;
        p.expect(kRecuperar, PromptAnswer::Yes);
        TFrmInclusaoVendas& f = a->abre();
        // QVERIFY2 contains a plain return, which does not compile in a function that returns a
        // reference, so it sits in a lambda of its own. A failure is recorded, but the function
        // still goes on and returns the screen.
        [&] { QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n'))); }();
        // The stock check and the W key work on the current cell, so the quantity of the first
        // line is selected here.
        f.Produtos->Grid()->setCurrentIndex(f.Produtos->Modelo()->index(
            0, f.Produtos->Modelo()->coluna(QStringLiteral("GridTmpVendas2_qtd"))));
        return f;
    }
    Decimal qtdLinha() {
        return c().exec(QStringLiteral("select qtd from tmpvendas2_1")).decimalOr(0, QStringLiteral("qtd"));
    }

private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    void init() {
        a->padrao();
        // A file left by a previous test would be read by the next screen that opens, and could
        // switch on a scale that no longer exists.
        QFile::remove(ini());
        // The station's row is made again so that it holds the column defaults, whatever was there
        // before.
        c().exec(QStringLiteral("delete from parametros_orcamento where estacao = 1"));
        c().exec(QStringLiteral("insert into parametros_orcamento (estacao) values (1)"));
        // With any earlier sale left here, the next opening would ask the recovery question and
        // meet a test that does not expect it.
        c().execBatch(
            QStringLiteral("delete from tmpvendas1_1; delete from tmpvendas2_1; delete from tmpvendas3_1; "
                           "delete from tmpvendas4_1; delete from tmpvendas5_1; delete from tmpvendas6_1; "
                           "delete from tmpgrade_1; delete from tmplote_1; delete from tmpboleto_1"));
    }
    void cleanup() { a->fecha(); }

    // The earlier sale offered again: Yes keeps every table, No empties all nine.
    void recuperacao_data() {
        QTest::addColumn<bool>("sim");
        QTest::newRow("sim") << true;
        QTest::newRow("não") << false;
    }
    void recuperacao() {
        QFETCH(bool, sim);
        vendaAnterior(55, QStringLiteral("1"));
        ScriptedPrompts p;
        // The question comes while the screen is opening, so the answer is queued before abre().
        p.expect(kRecuperar, sim ? PromptAnswer::Yes : PromptAnswer::No);
        TFrmInclusaoVendas& f = a->abre();
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QCOMPARE(f.VENDA_RECUPERADA, sim);
        // The header table is checked apart from the other eight: it holds one row after either
        // answer, because a screen opened on a new sale has a header too.
        QCOMPARE(conta("tmpvendas1_1"), 1);
        for (const char* t : {"tmpvendas2_1", "tmpvendas3_1", "tmpvendas4_1", "tmpvendas5_1", "tmpvendas6_1",
                              "tmpgrade_1", "tmplote_1", "tmpboleto_1"})
            QCOMPARE(conta(t), sim ? 1 : 0);
        QCOMPARE(f.Produtos->Modelo()->rowCount(), sim ? 1 : 0);
    }

    // With questions off (the table map open) the screen's recovery empties the tables unasked.
    void recuperacaoSemPerguntas() {
        vendaAnterior(55, QStringLiteral("1"));
        TFrmInclusaoVendas& f = abreRecuperada();
        QVERIFY(f.VENDA_RECUPERADA);
        // Switched off after the opening, whose own question still has to be answered with Yes.
        f.AtivarAviso = false;
        // Nothing is queued, so verify() also shows that no question was asked.
        ScriptedPrompts p;
        f.RecuperarVenda();
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QVERIFY(!f.VENDA_RECUPERADA);
        // Here the header goes as well: RecuperarVenda() is called directly on an open screen, and
        // all nine tables end at zero.
        for (const char* t : {"tmpvendas1_1", "tmpvendas2_1", "tmpvendas3_1", "tmpvendas4_1", "tmpvendas5_1",
                              "tmpvendas6_1", "tmpgrade_1", "tmplote_1", "tmpboleto_1"})
            QCOMPARE(conta(t), 0);
    }

    // A table that cannot be emptied: the message names it, and the sale is still there.
    void limpezaRecusada() {
        vendaAnterior(55, QStringLiteral("1"));
        // The trigger fires for each deleted row, so it needs the row that vendaAnterior() put
        // into tmpgrade_1; deleting from an empty table would pass.
        c().execBatch(
            QStringLiteral("create function recusa_limpeza() returns trigger language plpgsql as $$ begin "
                           "raise exception 'tabela presa'; end $$; "
                           "create trigger recusa before delete on tmpgrade_1 for each row execute function "
                           "recusa_limpeza()"));
        {
            ScriptedPrompts p;
            p.expect(kRecuperar, PromptAnswer::No);
            // Just the table's name is looked for, so the rest of the message may change freely.
            p.expectContaining(QStringLiteral("tmpgrade_1"));
            TFrmInclusaoVendas& f = a->abre();
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
            QVERIFY(!f.VENDA_RECUPERADA);
        }
        // Removed before the rows are compared, so that a failed comparison cannot leave it behind
        // to block the deletes in the next init().
        c().execBatch(QStringLiteral("drop trigger recusa on tmpgrade_1; drop function recusa_limpeza()"));
        // The clearing is all or nothing: the product line is still there although a different
        // table refused, and type 'P' shows that the header is the old one, not a new one.
        QCOMPARE(conta("tmpvendas2_1"), 1);
        QCOMPARE(conta("tmpgrade_1"), 1);
        QCOMPARE(c().exec(QStringLiteral("select tipo from tmpvendas1_1")).text(0, 0), QStringLiteral("P"));
    }

    // The stock check of the current line, with the screen's settings and its prompts.
    void estoque() {
        produto(8001, QStringLiteral("0"));
        c().exec(QStringLiteral(
            "update parametros_venda set permitir_produto_sem_estoque = 'N' where estacao = 1"));
        // The reorder-point warning is turned off, so the missing stock is the one message to
        // expect.
        c().exec(
            QStringLiteral("update parametros_produtos set avisar_ponto_pedido = 'N' where estacao = 1"));
        vendaAnterior(8001, QStringLiteral("1"));
        TFrmInclusaoVendas& f = abreRecuperada();
        // A new script for the check itself; the one used for the opening ended inside
        // abreRecuperada().
        ScriptedPrompts p;
        p.expect(QString::fromUtf8(kSemEstoque));
        f.verificaEstoqueEPontoPedido();
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        // With no stock at all the flag for the product is set, not the one for the quantity. A
        // quantity above an existing stock sets the other one, as pesagemAcimaDoEstoque() shows.
        QVERIFY(f.Focus_vi);
        QVERIFY(!f.Focus_Qtd);
        TModeloGradeVenda* m = f.Produtos->Modelo();
        // The product is taken off the line but the line stays, and it is still the current one.
        QCOMPARE(m->valor(0, QStringLiteral("codigo_produto")), QString());
        QCOMPARE(f.Produtos->Grid()->currentIndex().row(), 0);
    }

    // Questions off (the table map open): the same line passes without a word.
    void estoqueSemAvisos() {
        produto(8001, QStringLiteral("0"));
        c().exec(QStringLiteral(
            "update parametros_venda set permitir_produto_sem_estoque = 'N' where estacao = 1"));
        vendaAnterior(8001, QStringLiteral("1"));
        TFrmInclusaoVendas& f = abreRecuperada();
        f.AtivarAviso = false;
        ScriptedPrompts p;
        f.verificaEstoqueEPontoPedido();
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QVERIFY(!f.Focus_vi);
        // The line keeps its product although its stock is 0 and the setting forbids selling
        // without stock: with AtivarAviso off the check does not act.
        QCOMPARE(f.Produtos->Modelo()->valor(0, QStringLiteral("codigo_produto")), QStringLiteral("8001"));
    }

    // The settings file, read at the creation; the screen opens whatever it holds.
    void arquivoBalanca_data() {
        QTest::addColumn<QString>("possui"); // "-": no file
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QString>("dataBits");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("porta"); // "pty": the fake scale's
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<bool>("ligada");
        QTest::addColumn<bool>("ativa");
        QTest::addColumn<int>("modeloFinal"); // 0 Toledo, 1 Filizola
        QTest::newRow("sem arquivo") << "-"
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "" << false << false << 0;
        // With "N" the rest of the file has no effect: Filizola is written, yet the model stays 0.
        QTest::newRow("sem balança") << "N"
                                     << "Filizola"
                                     << "8"
                                     << "2400"
                                     << "pty"
                                     << "" << false << false << 0;
        // The blanks around the values are deliberate: " S " and " Toledo " have to be understood
        // like the bare words.
        QTest::newRow("Toledo") << " S "
                                << " Toledo "
                                << "8"
                                << "2400"
                                << "pty"
                                << "" << true << true << 0;
        QTest::newRow("Filizola") << "S"
                                  << "Filizola"
                                  << "7"
                                  << "9600"
                                  << "pty"
                                  << "" << true << true << 1;
        // A maker other than the two known ones is treated as Toledo, and the scale is opened all
        // the same.
        QTest::newRow("outro fabricante") << "S"
                                          << "Urano"
                                          << "8"
                                          << "2400"
                                          << "pty"
                                          << "" << true << true << 0;
        // A setting that is not a number switches the scale off altogether: the warning names the
        // field and both flags stay false. The empty baud rate in the next row ends the same way.
        QTest::newRow("bits não numéricos") << "S"
                                            << "Toledo"
                                            << "oito"
                                            << "2400"
                                            << "pty"
                                            << "Data (bits de dados) não é um número" << false << false << 0;
        QTest::newRow("baud não numérico") << "S"
                                           << "Toledo"
                                           << "8"
                                           << ""
                                           << "pty"
                                           << "Baud (velocidade) não é um número" << false << false << 0;
        // The settings are readable here but the port does not open, so the screen still counts as
        // having a scale while the scale is not active. That is the difference from the two rows
        // before.
        QTest::newRow("porta inexistente")
            << "S"
            << "Toledo"
            << "8"
            << "2400"
            << "/dev/tulvar-sem-balanca" << QString::fromUtf8(kFalhaBalanca) << true << false << 0;
        // The port exists this time and the speed is a number, but not one the port offers, so the
        // failure again comes at the opening.
        QTest::newRow("baud que a porta não tem")
            << "S"
            << "Toledo"
            << "8"
            << "1234"
            << "pty" << QString::fromUtf8(kFalhaBalanca) << true << false << 0;
    }
    void arquivoBalanca() {
        QFETCH(QString, possui);
        QFETCH(QString, modelo);
        QFETCH(QString, dataBits);
        QFETCH(QString, baud);
        QFETCH(QString, porta);
        QFETCH(QString, aviso);
        QFETCH(bool, ligada);
        QFETCH(bool, ativa);
        QFETCH(int, modeloFinal);
        // The fake scale is created before the file is written, because its port name is known
        // just from then on.
        BalancaFalsa falsa;
        if (possui != u"-")
            escreveIni(possui, modelo, dataBits, baud, porta == u"pty" ? falsa.porta() : porta);
        ScriptedPrompts p;
        if (!aviso.isEmpty())
            p.expectContaining(aviso);
        // The file is read during this call, so the script must already hold the warning, if the
        // row has one.
        TFrmInclusaoVendas& f = a->abre();
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QVERIFY(f.isVisible());
        QCOMPARE(f.PossuiBalancaoCheckOut, ligada);
        QCOMPARE(f.ACBrBAL1.isActive(), ativa);
        QCOMPARE(int(f.ACBrBAL1.model), modeloFinal);
        // Without a file the screen writes one with its defaults. It is read back here, and since
        // it says "N", the next opening finds no scale either.
        if (possui == u"-") {
            IniFile criado(ini());
            criado.load();
            for (const auto& [chave, valor] :
                 std::initializer_list<std::pair<const char*, const char*>>{{"PossuiBalancaCheckout", "N"},
                                                                            {"Modelo", "Toledo"},
                                                                            {"Data", "8"},
                                                                            {"Baud", "2400"},
                                                                            {"Porta", "Com3"}})
                QCOMPARE(criado.value(QStringLiteral("Balanca"), QLatin1String(chave)), QLatin1String(valor));
        }
    }

    // The quantity button (W on the quantity cell) weighs: a weight becomes the quantity; zero,
    // an unsettled weight or no answer leave it.
    void pesagem_data() {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("qtd");
        // The five digits count grams: 01500 is 1.500 kg and becomes quantity 1.5. The other rows
        // expect the 3 that the line had before.
        QTest::newRow("1,5 kg") << BalancaFalsa::Toledo("01500") << "1.5";
        QTest::newRow("zero") << BalancaFalsa::Toledo("00000") << "3";
        QTest::newRow("instável") << BalancaFalsa::Toledo("IIIII") << "3";
        QTest::newRow("sem resposta") << QByteArray() << "3";
    }
    void pesagem() {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, qtd);
        // A stock of 100 is far above each weight, so the stock check has nothing to say here.
        produto(8002, QStringLiteral("100"));
        BalancaFalsa falsa(resposta);
        escreveIni(QStringLiteral("S"), QStringLiteral("Toledo"), QStringLiteral("8"), QStringLiteral("2400"),
                   falsa.porta());
        vendaAnterior(8002, QStringLiteral("3"));
        TFrmInclusaoVendas& f = abreRecuperada();
        // Checked before the key is pressed, otherwise a scale that failed to open would look like
        // one that gave no weight.
        QVERIFY(f.ACBrBAL1.isActive());
        ScriptedPrompts p;
        // No editor is open: the key goes to the grid, whose current cell is the quantity.
        QTest::keyClick(f.Produtos->Grid(), Qt::Key_W);
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        // One key press asks the scale once, even when no answer comes.
        QCOMPARE(falsa.pedidos(), 1);
        QCOMPARE(qtdLinha(), Decimal::fromString(qtd));
    }

    // W typed in the quantity cell's editor weighs too, and the editor's older text is not
    // written over the weight when the focus leaves.
    void pesagemNaEdicao() {
        produto(8002, QStringLiteral("100"));
        BalancaFalsa falsa(BalancaFalsa::Toledo("02250"));
        escreveIni(QStringLiteral("S"), QStringLiteral("Toledo"), QStringLiteral("8"), QStringLiteral("2400"),
                   falsa.porta());
        vendaAnterior(8002, QStringLiteral("3"));
        TFrmInclusaoVendas& f = abreRecuperada();
        f.Produtos->EditaColuna(QStringLiteral("GridTmpVendas2_qtd"));
        // The cell is really being edited, with the old 3 in the editor, so there is an older text
        // that could overwrite the weight.
        QVERIFY(f.Produtos->Editando());
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && f.Produtos->Grid()->isAncestorOf(editor));
        ScriptedPrompts p;
        QTest::keyClick(editor, Qt::Key_W);
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        // The weighing itself closes the editor, which is what keeps the old text from being
        // committed later.
        QVERIFY(!f.Produtos->Editando());
        // Moving the focus away is the moment at which an editor still open would write its text;
        // 02250 must remain as 2.25 after it.
        f.Cabecalho->codigo_vendedor->setFocus();
        QApplication::processEvents();
        QCOMPARE(falsa.pedidos(), 1);
        QCOMPARE(qtdLinha(), Decimal::fromString(QStringLiteral("2.25")));
    }

    // Without a scale the button does nothing.
    void pesagemSemBalanca() {
        produto(8002, QStringLiteral("100"));
        vendaAnterior(8002, QStringLiteral("3"));
        TFrmInclusaoVendas& f = abreRecuperada();
        // No settings file was written, so the screen opened with the default of no scale.
        QVERIFY(!f.PossuiBalancaoCheckOut);
        ScriptedPrompts p;
        QTest::keyClick(f.Produtos->Grid(), Qt::Key_W);
        QVERIFY(p.verify());
        QCOMPARE(qtdLinha(), Decimal::fromInt(3));
    }

    // A weight above the stock goes through the stock check like a typed quantity.
    void pesagemAcimaDoEstoque() {
        // The stock is 1 and the scale reports 02000, that is 2 kg, so the weight exceeds the
        // stock by 1.
        produto(8003, QStringLiteral("1"));
        c().exec(QStringLiteral(
            "update parametros_venda set permitir_produto_sem_estoque = 'N' where estacao = 1"));
        c().exec(
            QStringLiteral("update parametros_produtos set avisar_ponto_pedido = 'N' where estacao = 1"));
        BalancaFalsa falsa(BalancaFalsa::Toledo("02000"));
        escreveIni(QStringLiteral("S"), QStringLiteral("Toledo"), QStringLiteral("8"), QStringLiteral("2400"),
                   falsa.porta());
        vendaAnterior(8003, QStringLiteral("1"));
        TFrmInclusaoVendas& f = abreRecuperada();
        ScriptedPrompts p;
        p.expect(QString::fromUtf8(kQtdSuperior));
        // The button's handler is called directly here, where the other tests go through the W
        // key.
        f.GridTmpVendas2_qtdPropertiesButtonClick();
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QVERIFY(f.Focus_Qtd);
        // Read with isNull because the refused quantity is emptied, not set to zero.
        QVERIFY(c().exec(QStringLiteral("select qtd from tmpvendas2_1")).isNull(0, 0));
        QCOMPARE(f.Produtos->ColunaAtual(), QStringLiteral("GridTmpVendas2_valor_un"));
    }

    // The code is given by the database on insert, so the table of rows can just hold "#", which
    // the test replaces once it knows the number.
    void mecanico_data() {
        QTest::addColumn<QString>("digitado"); // "#": the mechanic's code
        QTest::addColumn<bool>("achado");
        QTest::newRow("existe") << "#" << true;
        QTest::newRow("não existe") << "987654" << false;
        QTest::newRow("vazio") << "" << false;
    }
    // A typed mechanic's code: found fills the name; not found clears code and name with a
    // warning and leaves the seller untouched.
    void mecanico() {
        QFETCH(QString, digitado);
        QFETCH(bool, achado);
        // A mechanic is inserted for each row, so the unknown code is refused although the table
        // is not empty.
        const qint64 codigo =
            c().exec(QStringLiteral("insert into mecanico (nome) values ('PEDRO') returning codigo"))
                .integerOr(0, QStringLiteral("codigo"), 0);
        const QString texto = digitado == u"#" ? QString::number(codigo) : digitado;
        vendaAnterior(55, QStringLiteral("1"));
        TFrmInclusaoVendas& f = abreRecuperada();
        QLineEdit* e = f.Cabecalho->codigo_mecanico;
        e->setFocus();
        // Entering the field shows the search hint in the status bar; the end of the test checks
        // that leaving takes it away.
        QCOMPARE(f.StatusBar->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        ScriptedPrompts p;
        // An empty field is no error: it clears the mechanic like an unknown code, but without the
        // warning.
        if (!achado && !texto.isEmpty())
            p.expect(QStringLiteral("Código Não Encontrado !"));
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        const auto h = c().exec(
            QStringLiteral("select codigo_mecanico, nome_mecanico, codigo_vendedor from tmpvendas1_1"));
        // Seller 7 comes from vendaAnterior() and has to be there in all three cases, since both
        // codes live in the same header row.
        QCOMPARE(h.integer(0, 2), 7);
        if (achado) {
            QCOMPARE(h.integer(0, 0), codigo);
            QCOMPARE(h.text(0, 1), QStringLiteral("PEDRO"));
            QCOMPARE(f.Cabecalho->Nome_Mecanico->text(), QStringLiteral("PEDRO"));
        } else {
            // In the table both fields become null, while on screen they are empty texts.
            QVERIFY(h.isNull(0, 0));
            QVERIFY(h.isNull(0, 1));
            QCOMPARE(e->text(), QString());
            QCOMPARE(f.Cabecalho->Nome_Mecanico->text(), QString());
        }
        // The exit handler is called directly, so the hint's removal does not depend on where the
        // focus goes.
        f.codigo_mecanicoExit();
        QCOMPARE(f.StatusBar->currentMessage(), QString());
    }

    // F6 on the code searches the mechanics by name; the confirmed one fills code and name.
    void mecanicoPesquisado() {
        const qint64 codigo =
            c().exec(QStringLiteral(
                         "insert into mecanico (nome) values ('ZACARIAS DO MOTOR') returning codigo"))
                .integerOr(0, QStringLiteral("codigo"), 0);
        vendaAnterior(55, QStringLiteral("1"));
        TFrmInclusaoVendas& f = abreRecuperada();
        f.Cabecalho->codigo_mecanico->setFocus();
        QString titulo;
        // The search is modal and holds the F6 key press below until it closes. The timer is
        // therefore set first and fires inside the search's own event loop.
        QTimer::singleShot(0, [&] {
            // The guarded pointer turns null if confirming deletes the window, so the test after
            // the click does not touch a destroyed object.
            QPointer<TFrmPesquisaComum> j(FrmPesquisaSimples);
            if (!j)
                return;
            titulo = j->windowTitle();
            QTest::keyClicks(j->ChavePesquisa, QStringLiteral("ZACARIAS"));
            j->confirmar->click();
            // If the confirmation did not close the search, it is rejected here, as the key press
            // would otherwise never return.
            if (j && j->isVisible())
                j->reject();
        });
        QTest::keyClick(f.Cabecalho->codigo_mecanico, Qt::Key_F6);
        // The title ends in a blank and is compared exactly, so the blank is part of what is
        // expected.
        QCOMPARE(titulo, QStringLiteral("Pesquisa De "));
        QCOMPARE(f.Cabecalho->codigo_mecanico->text(), QString::number(codigo));
        QCOMPARE(f.Cabecalho->Nome_Mecanico->text(), QStringLiteral("ZACARIAS DO MOTOR"));
        const auto h = c().exec(QStringLiteral("select codigo_mecanico, nome_mecanico from tmpvendas1_1"));
        QCOMPARE(h.integer(0, 0), codigo);
        QCOMPARE(h.text(0, 1), QStringLiteral("ZACARIAS DO MOTOR"));
    }

    // The screen's truncation is the exact one.
    void trunca() {
        // 0.29 times 100 in binary floating point falls just below 29 and would be cut to 0.28;
        // decimal arithmetic keeps 0.29.
        QCOMPARE(TFrmInclusaoVendas::Trunca(2, Decimal::fromString(QStringLiteral("0.29"))).toString(),
                 QStringLiteral("0.29"));
        // Negative values are cut towards zero: -1.239 gives -1.23, not -1.24.
        QCOMPARE(TFrmInclusaoVendas::Trunca(2, Decimal::fromString(QStringLiteral("-1.239"))).toString(),
                 QStringLiteral("-1.23"));
    }

    // `Tempo` presses "[F2] - Incluir" once and stops.
    void tempo() {
        TFrmInclusaoVendas& f = a->abre();
        QCOMPARE(f.Tempo->interval(), 10);
        QVERIFY(!f.Tempo->isActive());
        // click() does nothing on a disabled button, so the button is enabled before the timer may
        // press it.
        f.Barra->Incluir->setEnabled(true);
        QSignalSpy cliques(f.Barra->Incluir, &QPushButton::clicked);
        f.Tempo->start();
        QTRY_COMPARE(cliques.count(), 1);
        QVERIFY(!f.Tempo->isActive());
        // Five more intervals of 10 ms pass, enough for a timer still running to press the button
        // a second time.
        QTest::qWait(50);
        QCOMPARE(cliques.count(), 1);
    }

    // `Time_Mostra_Image` hides the product picture and stops.
    void mostraImagem() {
        TFrmInclusaoVendas& f = a->abre();
        QCOMPARE(f.Time_Mostra_Image->interval(), 3500);
        QVERIFY(!f.Time_Mostra_Image->isActive());
        // The picture is shown and the timer started by hand, so no product, image or setting is
        // needed.
        f.ImagemProduto->show();
        f.Time_Mostra_Image->start();
        QVERIFY(f.ImagemProduto->isVisible());
        // The limit of 6000 ms leaves 2.5 seconds beyond the timer's 3500 before the test gives
        // up.
        QTRY_VERIFY_WITH_TIMEOUT(!f.ImagemProduto->isVisible(), 6000);
        QVERIFY(!f.Time_Mostra_Image->isActive());
    }
};

// This form of main creates a QApplication, which the widgets need before the first test opens a
// screen.
QTEST_MAIN(TstApoioVenda)
#include "tst_apoiovenda.moc"
