// The seven product listing screens offscreen, worked by clicks and keys: each one's filters,
// status-bar text and messages, and the PDF text of the report it prints; their menu items.

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/report/Render.h"
#include "shell/EditorValor.h"
#include "shell/RegistroTelas.h"
#include "stock/TelasEstoque.h"
#include "stock/uFrmRelatorioListaPrecoProdutos.h"
#include "stock/uFrmRelatorioProdutoLoteValidade.h"
#include "stock/uFrmRelatorioProdutosFornecedor.h"
#include "stock/uFrmRelatorioProdutosNegativos.h"
#include "stock/uFrmRelatorioProdutosNota.h"
#include "stock/uFrmRelatorioSaidaProdutosNota.h"
#include "stock/uFrmRelatorioTributacaoProdutos.h"
#include "tests/support/CliqueCaixa.h"
#include "tests/support/ComprasProdutosTeste.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// Also the key confirma uses to tell this question from the other boxes, so it must equal the
// screen's text exactly.
const QString kMatricial = QStringLiteral("Deseja Imprimir Na Impressora Matricial ?");
} // namespace

// Each slot opens one screen with abre, sets its filters and presses its button through confirma.
// The screen hands its report to the Executa hook, which writes a PDF and leaves the text, the
// parameters and a count in the members below for the slot to check. These members are shared by
// all the slots, so a check is only meaningful right after the confirma it belongs to.
class TstFrmListagensProdutos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Every report is written to the same file name in here, so only the latest one exists at a
    // time.
    QTemporaryDir pasta;
    QString pdf; // the text of the last report's pages
    // Parameters of the last report that ran. Unlike `pdf` and `relatorios`, confirma does not
    // reset it, so after a refused click it still holds the values of the report before.
    QHash<QString, QString> params;
    // Reports run since the last confirma, which tells an empty report (1) from no report at all
    // (0).
    int relatorios = 0;
    db::Connection& c() { return tdb->conn(); }

    // The screen shown, its page reports written to PDF.
    template <class T> std::unique_ptr<T> abre() {
        auto f = std::make_unique<T>(nullptr, &c());
        f->NomeEmpresa = S("LOJA DO BAIRRO");
        // Takes the place of the screen's own output. It captures `this` and fills the members,
        // and the screen, owned by the slot, is destroyed long before them. A failed check inside
        // the lambda returns from the lambda only.
        f->Executa = [this](report::Report& r) {
            ++relatorios;
            params = r.params();
            const QString arquivo = pasta.filePath(S("relatorio.pdf"));
            report::writePdf(r, arquivo);
            pdf = pdfPages(arquivo).join(u'\n');
            // No caption or value runs into its neighbour.
            const QStringList juntas = overlappingWords(pdfWords(arquivo));
            QVERIFY2(juntas.isEmpty(), qPrintable(juntas.join(S("; "))));
        };
        f->show();
        if (!QTest::qWaitForWindowActive(f.get()))
            qWarning("window not active");
        return f;
    }
    // The Tab matters as much as the text: leaving the field is what triggers the lookup of a
    // code, and any box it raises appears inside this call.
    void digita(QLineEdit* e, const QString& texto) {
        QTest::mouseClick(e, Qt::LeftButton);
        SubstituiNoFoco(texto, false);
        TeclaNoFoco(Qt::Key_Tab);
    }
    void confirma(QPushButton* b, const QStringList& textos = {}, PromptAnswer matricial = PromptAnswer::No) {
        // Cleared so that a refused click cannot be judged by the text of an earlier report. It
        // also means that a bare check that a word is absent would pass if nothing had printed, so
        // such checks need a positive one beside them.
        pdf.clear();
        relatorios = 0;
        ScriptedPrompts prompts;
        // `matricial` answers only the matrix printer question; all other boxes get Ok. They have
        // to be queued before the click, which returns after the screen has finished.
        for (const QString& t : textos)
            prompts.expect(t, t == kMatricial ? matricial : PromptAnswer::Ok);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        // Holds for refusals as well as for reports: whatever the outcome, the button must be
        // usable again.
        QVERIFY(b->isEnabled());
    }
    void contem(const QStringList& textos) {
        for (const QString& t : textos)
            QVERIFY2(containsAsWords(pdf, t), qPrintable(t + S("\n---\n") + pdf));
    }
    // The hint belongs to the focus: it must appear on entering the code field and be gone after
    // leaving it. The texts differ from screen to screen, so each caller passes its own.
    void statusF6(TCampoCodigoNome* campo, QStatusBar* barra, const char* texto) {
        QTest::mouseClick(campo->codigo, Qt::LeftButton);
        QCOMPARE(barra->currentMessage(), S(texto));
        TeclaNoFoco(Qt::Key_Tab);
        QCOMPARE(barra->currentMessage(), QString());
    }

private Q_SLOTS:
    // All slots read this one database, and the product names, totals and dates expected below
    // come from the data that BancoComprasProdutos puts there.
    void initTestCase() { tdb = BancoComprasProdutos(); }
    void cleanupTestCase() { Clock::release(); }

    void listaPrecos() {
        auto f = abre<TFrmRelatorioListaPrecoProdutos>();
        QCOMPARE(f->windowTitle(), S("Relatório De Lista De Preço Produtos"));
        ClicaOpcao(f->Ordem->button(1));
        QVERIFY(f->porNome());
        // The question is answered No by default, which sends the list through the page report and
        // the hook.
        confirma(f->Confirmar, {kMatricial});
        QCOMPARE(params.value(S("pCabecalho")), f->windowTitle());
        contem({S("LOJA DO BAIRRO"), S("Preço Vista"), S("AGUA MINERAL"), S("SEM PRECO")});
        // Checks the order by name. If BISCOITO were not printed, indexOf would give -1 and the
        // comparison would fail too.
        QVERIFY(pdf.indexOf(S("AGUA MINERAL")) < pdf.indexOf(S("BISCOITO")));
        QCOMPARE(QApplication::focusWidget(), f->Ordem->button(1));
        PaperFile paper(S("Matricial"));
        // The name must be the one given to PaperFile, whose bytes are read back below.
        f->Impressora.setPrinterName(S("Matricial"));
        confirma(f->Confirmar, {kMatricial}, PromptAnswer::Yes);
        // Answering Yes bypasses the page report, so the hook must not have run and the listing
        // has to be found in the printer's bytes.
        QCOMPARE(relatorios, 0);
        const QList<QStringList> p = paginasListagem(paper.bytes());
        // Index 7 is the eighth line of the first page, where the first product stands after the
        // heading lines.
        QVERIFY(p[0][7].startsWith(S("1             AGUA MINERAL")));
        QCOMPARE(QApplication::focusWidget(), f->Ordem->button(1));
    }

    void produtosFornecedor() {
        auto f = abre<TFrmRelatorioProdutosFornecedor>();
        statusF6(f->fornecedor, f->StatusBar1, "Tecle F6 Para Pesquisar");
        // The supplier is checked before the period: with no code given, this is the only box that
        // appears, and the focus goes to the field to be filled.
        confirma(f->Confirmar, {S("Codigo Não Informado !")});
        QCOMPARE(QApplication::focusWidget(), f->fornecedor->codigo);
        digita(f->fornecedor->codigo, S("1"));
        QCOMPARE(f->fornecedor->nome->text(), S("DISTRIBUIDORA NORTE"));
        // Only the end date is emptied, so the focus returning to `ate` shows that the screen
        // points at the date that is wrong.
        digita(f->ate, QString());
        confirma(f->Confirmar, {S("Período Incorreto !")});
        QCOMPARE(QApplication::focusWidget(), f->ate);
        digita(f->de, S("01/03/2026"));
        digita(f->ate, S("10/03/2026"));
        confirma(f->Confirmar);
        QCOMPARE(params.value(S("pCabecalho")), S("Relatório De Produtos Por Fornecedor"));
        contem({S("Período De 01/03/2026 Até 10/03/2026"), S("CAFE INATIVO"), S("Sub Total:"), S("5,50")});
        // Nothing in the period: the empty report.
        digita(f->de, S("10/03/2026"));
        confirma(f->Confirmar);
        // The count comes first: one report did run, so the absence of AGUA means an empty period
        // and not a click without result. notaGrupo expects the opposite, a message and no report.
        QCOMPARE(relatorios, 1);
        QVERIFY(!pdf.contains(S("AGUA")));
    }

    void saidaNota() {
        auto f = abre<TFrmRelatorioSaidaProdutosNota>();
        QCOMPARE(f->windowTitle(), S("Relatório de Saída de Produtos / Notas"));
        digita(f->de, QString());
        confirma(f->Confirmar, {S("Período Incorreto !")});
        // Only the start is typed again; the end keeps the date the screen offered when it opened.
        digita(f->de, S("01/03/2026"));
        confirma(f->Confirmar);
        QCOMPARE(params.value(S("pCabecalho")), S("Relatório De Saída de Produtos / Notas Fiscais"));
        contem({S("Quantidade Total"), S("AGUA MINERAL"), S("5,000"), S("1,500")});
    }

    void tributacao() {
        auto f = abre<TFrmRelatorioTributacaoProdutos>();
        f->Endereco = S("RUA A,10, CENTRO - CEP:  CIDADE/SC");
        statusF6(f->produto, f->StatusBar1, "TECLE F6 PARA PESQUISAR!");
        QCOMPARE(f->produto->nome->text(), S("TODOS"));
        QTest::mouseClick(f->ProdutosAtivos, Qt::LeftButton);
        QVERIFY(f->ProdutosAtivos->isChecked());
        confirma(f->Confirmar);
        QCOMPARE(params.value(S("pCabecalho")), S("RELATÓRIO DE TRIBUTAÇÃO DOS PRODUTOS"));
        QCOMPARE(params.value(S("Pendereco")), f->Endereco);
        contem(
            {S("RUA A,10, CENTRO"), S("AGUA MINERAL"), S("GELATINA"), S("REDUÇÃO DE SUBSTITUIÇÃO DO ICMS:")});
        QVERIFY(!pdf.contains(S("CAFE INATIVO")));
        // A product chosen undoes the tick, and ticking again is undone.
        digita(f->produto->codigo, S("3"));
        QVERIFY(!f->ProdutosAtivos->isChecked());
        QTest::mouseClick(f->ProdutosAtivos, Qt::LeftButton);
        QVERIFY(!f->ProdutosAtivos->isChecked());
        QTest::mouseClick(f->Opcao->button(1), Qt::LeftButton);
        confirma(f->Confirmar);
        contem({S("CAFE INATIVO")});
        QVERIFY(!pdf.contains(S("5102")));
        {
            // The box comes from the lookup on leaving the field, with no button involved, so the
            // script wraps digita instead of going through confirma.
            ScriptedPrompts prompts;
            prompts.expect(S("Código Não Encontrado !"));
            digita(f->produto->codigo, S("99"));
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        QCOMPARE(f->produto->nome->text(), S("TODOS"));
    }

    void lotes() {
        auto f = abre<TFrmRelatorioProdutoLoteValidade>();
        statusF6(f->produto, f->StatusBar1, "Tecle [F6] Para Pesquisar");
        QCOMPARE(f->produto->nome->text(), S("TODOS"));
        confirma(f->Confirmar);
        QCOMPARE(params.value(S("pCabecalho")), S("Relatório De Produtos Lote Validade"));
        contem({S("1 / AGUA MINERAL"), S("L1"), S("01/01/2026"), S("5 / ESPONJA")});
        digita(f->produto->codigo, S("5"));
        confirma(f->Confirmar);
        QVERIFY(!pdf.contains(S("AGUA")));
        contem({S("E1")});
    }

    void negativos() {
        auto f = abre<TFrmRelatorioProdutosNegativos>();
        QCOMPARE(f->windowTitle(), S("Relatório Produtos"));
        QVERIFY(f->Negativos->isChecked());
        QVERIFY(!f->NaoVendidos->isChecked());
        QVERIFY(!f->qtd->isEnabled());
        confirma(f->Confirmar);
        QCOMPARE(params.value(S("pCabecalho")), S("Relatório De Pordutos Negativos"));
        // In this report the total is a count of products, padded to two digits.
        QCOMPARE(params.value(S("Ptotal")), S("01"));
        contem({S("BISCOITO"), S("Total de Produtos Negativos:"), S("01")});
        // The quantity belongs to the second type only: choosing it enables the field and moves
        // the focus there, and going back to the first type disables it again.
        QTest::mouseClick(f->Tipo->button(1), Qt::LeftButton);
        QVERIFY(f->qtd->isEnabled());
        QCOMPARE(QApplication::focusWidget(), f->qtd);
        confirma(f->Confirmar, {S("Digite Algum Valor!")});
        QCOMPARE(QApplication::focusWidget(), f->qtd);
        // The limit takes a decimal comma. At 4,5 four products are listed without CAFE INATIVO;
        // at 5 there are five and it is among them, so raising the limit by half a unit lets in
        // exactly that one.
        digita(f->qtd, S("4,5"));
        confirma(f->Confirmar);
        QCOMPARE(params.value(S("Ptotal")), S("04"));
        QVERIFY(!pdf.contains(S("CAFE")));
        digita(f->qtd, S("5"));
        confirma(f->Confirmar);
        QCOMPARE(params.value(S("Ptotal")), S("05"));
        contem({S("CAFE INATIVO")});
        QVERIFY(!pdf.contains(S("GELATINA")));
        QTest::mouseClick(f->Tipo->button(0), Qt::LeftButton);
        QVERIFY(!f->qtd->isEnabled());

        // The two boxes exclude each other in both directions: ticking this one clears Negativos,
        // and the end of the slot checks the way back.
        ClicaCaixaMarcavel(f->NaoVendidos);
        QVERIFY(f->NaoVendidos->isChecked());
        QVERIFY(!f->Negativos->isChecked());
        digita(f->de, QString());
        confirma(f->Confirmar, {S("Período Incorreto !")});
        QCOMPARE(QApplication::focusWidget(), f->de);
        digita(f->de, S("01/03/2026"));
        confirma(f->Confirmar);
        QCOMPARE(params.value(S("pCabecalho")),
                 S("Relatório De Produtos Não Vendidos, com Entrada Por Periodo"));
        QCOMPARE(params.value(S("pObs")), S("Período De 01/03/2026 Até 10/03/2026"));
        // The same parameter as before, but here it carries a figure with two decimals instead of
        // the padded count.
        QCOMPARE(params.value(S("Ptotal")), S("2,00"));
        contem({S("Total de Produtos Não Vendidos:"), S("BISCOITO"), S("2,00")});
        QVERIFY(!pdf.contains(S("ESPONJA")));
        ClicaCaixaMarcavel(f->Negativos);
        QVERIFY(!f->NaoVendidos->isChecked());
    }

    void notaGrupo() {
        auto f = abre<TFrmRelatorioProdutosNota>();
        QCOMPARE(f->windowTitle(), S("Relatório de Produtos NFe"));
        QCOMPARE(f->de->text(), S("10/03/2026"));
        digita(f->de, QString());
        confirma(f->Confirmar, {S("Informe a Data")});
        QCOMPARE(QApplication::focusWidget(), f->de);
        digita(f->de, S("10/03/2026"));
        // A single day without rows gives a message and no report, which the zero count confirms.
        confirma(f->Confirmar, {S("Nenhum Registro encontrado!")});
        QCOMPARE(relatorios, 0);
        digita(f->de, S("01/03/2026"));
        confirma(f->Confirmar);
        QCOMPARE(params.value(S("pCabecalho")), S("Relatório De Produtos Por Grupo"));
        contem({S("BEBIDAS"), S("SEM GRUPO"), S("TOTAL DO GRUPO:"), S("TOTAL GERAL ....:"), S("42,00")});
        QTest::mouseClick(f->lista_grupo, Qt::LeftButton);
        // The click opens the drop-down, and Escape closes it so that the two Down keys change the
        // selection in the closed box, ending on LIMPEZA.
        TeclaNoFoco(Qt::Key_Escape);
        TeclaNoFoco(Qt::Key_Down);
        TeclaNoFoco(Qt::Key_Down);
        QCOMPARE(f->lista_grupo->currentText(), S("LIMPEZA"));
        confirma(f->Confirmar);
        contem({S("ESPONJA"), S("DETERGENTE"), S("23,00")});
        QVERIFY(!pdf.contains(S("BEBIDAS")));
    }

    void registro() {
        RegistraTelasEstoque();
        for (const char* item :
             {"RelatrioCompraPedidodeCompra", "RelatrioDeListaDePreoProdutos1",
              "RelatriodeProdutosporFornecedor1", "RelatriodeSadadeProdutosNotasFiscais1",
              "RelatriodeTributaodosProdutos1", "RelatriodeProdutosLoteValidade1",
              "RelatrioProdutosNegativosNaoVendidos", "RelatriodeProdutosVendidosporGrupo1"}) {
            QVERIFY2(ItemRegistrado(S(item)), item);
            // Each item is taken out again once found, so the registry does not keep these eight
            // entries after the slot.
            RemoveRegistro(S(item));
        }
    }
};

QTEST_MAIN(TstFrmListagensProdutos)
#include "tst_frmlistagensprodutos.moc"
