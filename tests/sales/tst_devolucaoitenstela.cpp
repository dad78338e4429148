/*
 * Walks one sale through the items window, each step building on what the last one left: a key
 * press returns a line, the voucher is read back, and the returned row is then reprinted and
 * reversed. The setup fixes the clock, makes a file the default printer and installs the return
 * operations before the window is opened. Print output is checked by reading that file, and the
 * dialogs are answered from a script that CONFERE checks at the end of its block. The last step
 * puts the reversed line into a contradictory state by SQL to see the reprint refused.
 */
#include "platform/core/Clock.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/ui/ResultModel.h"
#include "sales/DevolucaoItensTela.h"
#include "sales/uFrmManutencaoVendas2.h"
#include "shell/funcoes_impressoras.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaLancada.h"

#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

// The items window with the return buttons installed: a return of a marked line as the clerk
// does it, its voucher printed, the reprint, and the reversal.
class TstDevolucaoItensTela : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QTemporaryDir pasta;

    // A missing file reads as empty, just like a print with no content. The test uses this: it
    // deletes the file before a step, so whatever is read afterwards was printed by that step.
    QByteArray impresso() const {
        QFile f(pasta.filePath(S("padrao.prn")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        // The date stays the real one; only the time of day is pinned. cleanupTestCase releases
        // the clock again.
        Clock::setFixed(QDateTime(QDate::currentDate(), QTime(10, 0)));
        ListarImpressorasDoSistema(false);
        // The registry is shared by the whole process, so it is emptied first; the file printer is
        // then the one entry and the default.
        print::PrinterRegistry::instance().clear();
        print::PrinterRegistry::instance().addPrinter(
            {S("Padrao"), print::SinkKind::File, pasta.filePath(S("padrao.prn"))});
        print::PrinterRegistry::instance().setDefaultPrinter(S("Padrao"));
        test::DefineParametrosEstacao(
            c(), S("parametros_caixa"), 1,
            {{S("controlar_credito_pdv"), true}, {S("seta_impressora_padrao"), false}});
        InstalaDevolucaoItens();
    }
    void cleanupTestCase() {
        OperacoesItensVenda() = TOperacoesItensVenda{};
        Clock::release();
        tdb.reset();
    }

    // Two units at 10.00 with qtd_devolvida 1: one unit worth 10.00 is to come back and the other
    // stays sold.
    void devolveEEstorna() {
        const qint64 ana = test::InsereCliente(c(), S("ANA"));
        test::InsereProdutoVenda(c(), 101, S("CANETA"));
        test::VendaLancada v;
        v.cabecalho = {{S("tipo"), S("V")}, {S("codigo_cliente"), ana}, {S("nome_cliente"), S("ANA")}};
        v.itens = {{{S("codigo_produto"), 101},
                    {S("nome_produto"), S("CANETA")},
                    {S("qtd"), 2},
                    {S("valor_un"), 10},
                    {S("valor_total"), 20},
                    {S("qtd_devolvida"), 1},
                    {S("devolvido"), S("N")},
                    {S("lote"), S("N")},
                    {S("grade"), S("N")}}};
        const qint64 n = test::LancaVendaTeste(c(), v);
        TFrmManutencaoVendas2 f(c(), TFrmManutencaoVendas2::Venda{n, S("S"), S("V"), S("ANA"), ana},
                                TFrmManutencaoVendas2::Parametros{1, S("A"), false, true});
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The buttons follow the focused row. This line is not returned yet, so the return is open
        // and its reversal closed.
        f.GridVendas2->setCurrentIndex(f.GridVendas2->model()->index(0, 0));
        QVERIFY(f.devolucao->isEnabled());
        QVERIFY(!f.Estorna_Devolucao->isEnabled());
        {
            test::ScriptedPrompts p;
            p.expect(S("Deseja realmente efetuar a devolução desse produto ?"), ui::PromptAnswer::Yes);
            p.expect(S("Deseja gerar Crédito de Compra?"), ui::PromptAnswer::Yes);
            p.expect(S("Deseja gerar Crédito de compra para outro cliente?"), ui::PromptAnswer::No);
            p.expect(S("Devolução efetuada com sucesso!"));
            QTest::keyClick(f.GridVendas2, Qt::Key_F7);
            CONFERE(p);
        }
        // The line is split in two, the returned unit and the kept one. The voucher shows 1 x
        // 10.00 with a decimal comma.
        QCOMPARE(f.Vendas2->rowCount(), 2);
        QVERIFY(impresso().contains("VALOR: 10,00"));
        QVERIFY(impresso().endsWith("\x1b\x6d"));
        // Taken now, while the window shows both rows; the copy at the end is made only when
        // TULVAR_SHOT is set.
        f.grab().save(pasta.filePath(S("janela.png")));

        // The returned line: the reversal and the reprint open, the return does not.
        int devolvida = -1;
        // The row is found by its flag, so the test does not depend on the order in which the
        // split rows are listed.
        for (int i = 0; i < f.Vendas2->rowCount(); ++i)
            if (f.Campo(i, "devolvido") == u"S")
                devolvida = i;
        QVERIFY(devolvida >= 0);
        f.GridVendas2->setCurrentIndex(f.GridVendas2->model()->index(devolvida, 0));
        QVERIFY(!f.devolucao->isEnabled());
        QVERIFY(f.Estorna_Devolucao->isEnabled());
        QVERIFY(f.imprime_devolucao->isEnabled());
        QFile::remove(pasta.filePath(S("padrao.prn")));
        f.imprime_devolucao->click();
        QVERIFY(impresso().contains("CODIGO DO CREDITO GERADO: "));
        {
            test::ScriptedPrompts p;
            p.expect(S("Deseja estornar esta devolução?"), ui::PromptAnswer::Yes);
            f.Estorna_Devolucao->click();
            CONFERE(p);
        }
        QCOMPARE(test::ColunaProduto(c(), 101, S("estoque")).toDouble(), 10.0);
        // A null credit would read as 0 here, so the comparison with 0.00 also shows that a zero
        // was stored.
        QCOMPARE(c().exec(S("select coalesce(credito_compra, 0)::text from clientes where codigo = :c"),
                          {{S("c"), ana}})
                     .text(0, 0),
                 S("0.00"));
        {
            test::ScriptedPrompts p;
            p.expect(S("A Devolução está Estornada!"));
            QFile::remove(pasta.filePath(S("padrao.prn")));
            // The voucher of the reversed line is still on it.
            const qint64 pk = *f.ChaveLinha(f.LinhaFocada());
            // Only the line is flagged as returned again, behind the window's back. Releia then
            // loads the change; without it the window would still hold the row as it was after the
            // reversal.
            c().exec(S("update vendas2 set devolvido = 'S' where pk = :p"), {{S("p"), pk}});
            f.Releia(pk);
            f.imprime_devolucao->click();
            CONFERE(p);
            QVERIFY(impresso().isEmpty());
        }
        if (!qEnvironmentVariableIsEmpty("TULVAR_SHOT"))
            QFile::copy(pasta.filePath(S("janela.png")), qEnvironmentVariable("TULVAR_SHOT"));
    }
};

QTEST_MAIN(TstDevolucaoItensTela)
#include "tst_devolucaoitenstela.moc"
