/*
 * Presses F2 and F3 on the pages of the sale screen and checks what reaches the database: product
 * lines in tmpvendas2_1, service lines in tmpvendas6_1 and one row per deleted product in
 * logexclusoesvenda. A single ApoioVenda serves the whole run, while init() resets the data and
 * cleanup() closes the screen around each test. Lines a test needs beforehand are inserted before
 * abre(), which opens the screen as a recovered sale and answers its question. ScriptedPrompts
 * holds the questions a step must raise, and an empty script followed by CONFERE means that none
 * may appear.
 */
#include "tests/pos/ApoioVenda.h"
#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
const QString kExcluir = QStringLiteral("Deseja Realmente Excluir Este Registro ?");
const QString kDevolvido = QStringLiteral("Deseja Marcar este Produto como devolvido no Condicional");
} // namespace

// "[F2] - Incluir" and "[F3] - Excluir" on each page of the sale screen.
class TstLinhasVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;
    db::Connection& c() { return a->c(); }
    // A first cell without an integer gives -1, a count that none of the expected values can
    // match.
    qint64 conta(const char* sql) { return c().exec(QLatin1String(sql)).integer(0, 0).value_or(-1); }

    // A product line of the sale; `condicional`: pulled from a consignment.
    qint64 linha(qint64 produto, const QString& nome, bool condicional = false) {
        // Each line sells 1 at 10.00, so n lines make a subtotal of n times 10.
        return test::InsereLinha(c(), QStringLiteral("tmpvendas2_1"),
                                 {{QStringLiteral("codigo_produto"), produto},
                                  {QStringLiteral("nome_produto"), nome},
                                  {QStringLiteral("qtd"), 1},
                                  {QStringLiteral("valor_un"), QStringLiteral("10.00")},
                                  {QStringLiteral("valor_total"), QStringLiteral("10.00")},
                                  {QStringLiteral("puxou_condicional"), condicional}},
                                 QStringLiteral("pk"));
    }
    // Opens the screen on the lines already in the table (a recovered sale).
    TFrmInclusaoVendas& abre() {
        ScriptedPrompts p;
        // The recovery question is expected only when a line with a product or a service line is
        // already stored, so those must be inserted before this call.
        if (conta("select count(*) from tmpvendas2_1 where codigo_produto is not null") > 0 ||
            conta("select count(*) from tmpvendas6_1") > 0)
            p.expectContaining(QStringLiteral("Venda Anterior"), PromptAnswer::Yes);
        TFrmInclusaoVendas& f = a->abre();
        // abre() returns a reference, so a check that leaves by a plain return, as QTest's own
        // macros do, needs a void function around it. A failure here therefore does not stop
        // abre() from returning the window.
        [&] { CONFERE(p); }();
        return f;
    }
    // The key goes to the products grid whichever page is in front; tests of the service and batch
    // pages send theirs with QTest::keyClick directly. Pending events are then processed, so that
    // queued work is done before the checks.
    void tecla(TFrmInclusaoVendas& f, Qt::Key k) {
        QTest::keyClick(f.Produtos->Grid(), k);
        QApplication::processEvents();
    }
    void naLinha(TFrmInclusaoVendas& f, int linha) {
        f.Produtos->Grid()->setCurrentIndex(f.Produtos->Modelo()->index(linha, 0));
    }

private Q_SLOTS:
    void initTestCase() {
        a = std::make_unique<test::ApoioVenda>();
        test::InsereProduto(c(), 701, QStringLiteral("BLUSA"));
        test::InsereProduto(c(), 702, QStringLiteral("SAIA"));
        // Seller 9 may already be in the database, hence the conflict clause.
        c().exec(QStringLiteral(
            "insert into vendedores (codigo, nome) values (9, 'PAULA') on conflict do nothing"));
    }
    void cleanupTestCase() { a.reset(); }
    void init() {
        a->padrao();
        // A service line left behind would make abre() expect the recovery question in the next
        // test, and an old log row would spoil the counts.
        for (const char* t : {"tmpvendas1_1", "tmpvendas6_1", "logexclusoesvenda"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(t));
    }
    // QTest runs this after a failed test as well, so the next one does not start with the screen
    // still open.
    void cleanup() { a->fecha(); }

    // F2 adds an empty line stored at once and opens its code; on the batch and size pages it is a
    // product line too, on the products page; on the services page a service line.
    void incluir_data() {
        // Index 1, the services page, is left out because F2 adds another kind of line there;
        // incluirServico() covers it.
        QTest::addColumn<int>("pagina");
        QTest::newRow("produtos") << 0;
        QTest::newRow("lote") << 2;
        QTest::newRow("grade") << 3;
    }
    void incluir() {
        QFETCH(int, pagina);
        TFrmInclusaoVendas& f = abre();
        QVERIFY(f.Barra->Incluir->isEnabled());
        f.pgProdutoseServicos->setCurrentIndex(pagina);
        ScriptedPrompts p;
        tecla(f, Qt::Key_F2);
        CONFERE(p);
        // From the batch and size pages (2 and 3) the screen must come back to page 0, where the
        // new line is edited.
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), 0);
        // The amounts are compared inside the query, so the number of decimals stored does not
        // matter.
        const db::Result r =
            c().exec(QStringLiteral("select codigo_produto, qtd = 1, desconto = 0 from tmpvendas2_1"));
        QCOMPARE(r.rows(), 1);
        // The row is already in the table while its product code is still null: F2 stores first
        // and the code is typed later.
        QVERIFY(r.isNull(0, 0));
        QCOMPARE(r.flag(0, 1), true);
        QCOMPARE(r.flag(0, 2), true);
        QCOMPARE(f.Produtos->Modelo()->rowCount(), 1);
        QVERIFY(f.Produtos->Editando());
        QCOMPARE(f.Produtos->ColunaAtual(), QStringLiteral("GridTmpVendas2_codigo_produto"));
    }
    void incluirServico() {
        TFrmInclusaoVendas& f = abre();
        f.pgProdutoseServicos->setCurrentIndex(1);
        ScriptedPrompts p;
        QTest::keyClick(f.Servicos->Grid(), Qt::Key_F2);
        CONFERE(p);
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), 1);
        QCOMPARE(conta("select count(*) from tmpvendas6_1 where qtd = 1 and codigo_servico is null"), 1);
        // The same key must not also add a product line.
        QCOMPARE(conta("select count(*) from tmpvendas2_1"), 0);
        QCOMPARE(f.Servicos->ColunaAtual(), QStringLiteral("GridTmpVendas6_codigo_servico"));
        QVERIFY(f.Servicos->Grid()->hasFocus());
    }

    // F3 on a line without a product asks nothing and logs nothing.
    void excluirVazia() {
        TFrmInclusaoVendas& f = abre();
        ScriptedPrompts p;
        tecla(f, Qt::Key_F3); // no line at all
        tecla(f, Qt::Key_F2);
        // F2 leaves the editor of the product code open, so it is abandoned before F3 is pressed
        // on the still empty line.
        f.Produtos->Grid()->AbandonaEdicao();
        tecla(f, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(conta("select count(*) from tmpvendas2_1"), 0);
        QCOMPARE(conta("select count(*) from logexclusoesvenda"), 0);
    }

    // Each deleted product line leaves one log row; No keeps the line; the total follows.
    void excluirProduto() {
        linha(701, QStringLiteral("BLUSA"));
        linha(702, QStringLiteral("SAIA"));
        TFrmInclusaoVendas& f = abre();
        QCOMPARE(f.Barra->sub_total->text(), QStringLiteral("20,00"));
        // The seller is typed into the header and confirmed with Return because the log rows must
        // carry code 9 and the name found for it, PAULA.
        f.Cabecalho->codigo_vendedor->setFocus();
        QTest::keyClicks(f.Cabecalho->codigo_vendedor, QStringLiteral("9"));
        QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key_Return);
        // Row 1 is SAIA, 702, so it is the first to go and the first in the log.
        naLinha(f, 1);
        {
            // The block ends this script before the next one takes over the questions.
            ScriptedPrompts p;
            p.expect(kExcluir, PromptAnswer::No);
            tecla(f, Qt::Key_F3);
            CONFERE(p);
            QCOMPARE(conta("select count(*) from tmpvendas2_1"), 2);
        }
        ScriptedPrompts p;
        // Both answers are queued here: the first Yes serves the deletion on the products page,
        // the second the one on the batch page, and CONFERE comes after both.
        p.expect(kExcluir, PromptAnswer::Yes).expect(kExcluir, PromptAnswer::Yes);
        tecla(f, Qt::Key_F3);
        QCOMPARE(f.Barra->sub_total->text(), QStringLiteral("10,00"));
        // On the batch page the line the page belongs to goes.
        f.pgProdutoseServicos->setCurrentIndex(2);
        // After SAIA is gone, BLUSA is row 0. The current row of the products grid decides what is
        // deleted, even though the key is pressed in the batch field.
        naLinha(f, 0);
        QTest::keyClick(f.Lote->lote, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(conta("select count(*) from tmpvendas2_1"), 0);
        // Ordering by pk gives the rows as they were logged: 702 first, then 701.
        const db::Result r = c().exec(QStringLiteral(
            "select codigo_produto, nome_produto, usuario, estacao, codigo_vendedor, nome_vendedor, "
            "data from logexclusoesvenda order by pk"));
        QCOMPARE(r.rows(), 2);
        QCOMPARE(r.integer(0, 0), 702);
        QCOMPARE(r.integer(1, 0), 701);
        QCOMPARE(r.text(0, 1), QStringLiteral("SAIA"));
        QCOMPARE(r.text(0, 2), QStringLiteral("Ana Caixa"));
        QCOMPARE(r.integer(0, 3), 1);
        QCOMPARE(r.integer(0, 4), 9);
        QCOMPARE(r.text(0, 5), QStringLiteral("PAULA"));
        QVERIFY(r.date(0, 6).has_value());
    }

    // A service line goes after the question and leaves no log row.
    void excluirServico() {
        // This row alone is enough for abre() to expect the recovery question, since it also
        // counts tmpvendas6_1.
        c().exec(QStringLiteral("insert into tmpvendas6_1 (codigo_servico, servico, qtd, valor, valor_total) "
                                "values (1, 'CONSERTO', 1, 30, 30)"));
        TFrmInclusaoVendas& f = abre();
        f.pgProdutoseServicos->setCurrentIndex(1);
        f.Servicos->Grid()->setCurrentIndex(f.Servicos->Modelo()->index(0, 0));
        ScriptedPrompts p;
        p.expect(kExcluir, PromptAnswer::Yes);
        QTest::keyClick(f.Servicos->Grid(), Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(conta("select count(*) from tmpvendas6_1"), 0);
        QCOMPARE(conta("select count(*) from logexclusoesvenda"), 0);
    }

    // A line pulled from a consignment: Yes to the second question returns the first open item of
    // that product and customer, whole.
    void excluirCondicional_data() {
        QTest::addColumn<bool>("devolve");
        QTest::newRow("Sim") << true;
        QTest::newRow("Não") << false;
    }
    void excluirCondicional() {
        QFETCH(bool, devolve);
        const qint64 k = test::InsereCliente(c(), QStringLiteral("CONDICIONAL"));
        // The consignment item holds 2 units while the sale line has 1, which is what tells a
        // whole return from a partial one.
        const qint64 item =
            test::InsereItemCondicional(c(), test::InsereCondicional(c(), k), 701, QStringLiteral("2"));
        linha(701, QStringLiteral("BLUSA"), true);
        TFrmInclusaoVendas& f = abre();
        // The customer is set only in the header, and the item to return is looked up by that
        // customer and the product.
        f.Cabecalho->codigo_cliente->setText(QString::number(k));
        naLinha(f, 0);
        ScriptedPrompts p;
        p.expect(kExcluir, PromptAnswer::Yes)
            .expect(kDevolvido, devolve ? PromptAnswer::Yes : PromptAnswer::No);
        tecla(f, Qt::Key_F3);
        CONFERE(p);
        // Index 1 is the second question, the one about the return; its default button must be
        // Yes.
        QCOMPARE(p.shown().at(1).defaultButton, ui::PromptButton::Yes);
        QCOMPARE(conta("select count(*) from tmpvendas2_1"), 0);
        QCOMPARE(conta("select count(*) from logexclusoesvenda"), 1);
        // With Yes the item reads S, a date and 2.00, all its units and not just the 1 sold; with
        // No it stays N, without a date and with 0.00 returned. The sale line is deleted and
        // logged in both cases.
        QCOMPARE(test::SituacaoItemCondicional(c(), item),
                 devolve ? QStringLiteral("S|2026-03-05|2.00") : QStringLiteral("N||0.00"));
    }
};

QTEST_MAIN(TstLinhasVenda)
#include "tst_linhasvenda.moc"
