/*
 * Prints delivery labels for a posted sale and checks the result without a real printer. Each test
 * starts from a new bench made in init, which also installs a direct print handler; that handler
 * stores the pages, the printer name and the default printer of the moment in the fields the tests
 * then read. Some tests go through ImprimirVenda, where the question and the setting decide
 * whether a label comes out, while others call PreparaTabelaEtiqueta or ImprimeEtiqueta directly.
 * cleanup removes the handler before the bench goes.
 */
#include "platform/print/PrinterRegistry.h"
#include "platform/report/Barcode.h"
#include "platform/report/Render.h"
#include "printing/DespachoImpressao.h"
#include "printing/EtiquetaEntrega.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using printing::TCopiaImpressao;
using ui::PromptAnswer;

namespace {
const QString kPergunta = QStringLiteral("Deseja Imprimir A Etiqueta?");
}

// The delivery label: its scratch table, its parameters and barcodes as the label printer
// receives the pages, and the default printer afterwards.
class TestEtiquetaEntrega : public QObject {
    Q_OBJECT

    std::unique_ptr<BancadaImpressao> f;
    printing::TServicosImpressao s;
    // Filled by the print handler, so these fields describe the last job it took; padraoDurante is
    // read while that job is still running.
    report::PageDump paginas;
    QString impressora, padraoDurante;
    int impressoes = 0;

    // Posts a sale with three product lines and one service. The returned line goes in at index 1,
    // between the two lines the bench supplies, so product 502 appears twice with different
    // quantities and a merged or reordered table would show.
    qint64 Venda() {
        VendaLancada v = f->Venda({{QStringLiteral("numero_protocolo"), qint64(2026031000017)}});
        QVariantMap devolvido =
            ApoioImpressao::Item(f->produto2, QStringLiteral("CADERNO 96 FOLHAS"), QStringLiteral("15.00"),
                                 QStringLiteral("1"), QStringLiteral("15.00"));
        devolvido.insert(QStringLiteral("devolvido"), QStringLiteral("S"));
        v.itens.insert(1, devolvido);
        v.servicos = {{{QStringLiteral("codigo_servico"), 7},
                       {QStringLiteral("servico"), QStringLiteral("MONTAGEM")},
                       {QStringLiteral("valor"), QStringLiteral("12.00")},
                       {QStringLiteral("qtd"), QStringLiteral("1")},
                       {QStringLiteral("valor_total"), QStringLiteral("12.00")}}};
        return LancaVendaTeste(f->c, v);
    }

    bool TabelaExiste() {
        // to_regclass gives null for a table that does not exist instead of raising an error, so
        // the query is good for both answers.
        return !f->c.exec(QStringLiteral("select to_regclass('tmp_1')::text")).isNull(0, 0);
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        f = std::make_unique<BancadaImpressao>(QStringLiteral("Etiquetas"));
        f->ambiente.emitente.insert(QStringLiteral("emitente_telefone"), QStringLiteral("(11) 3333-4444"));
        f->Parametros({{QStringLiteral("impressora"), QStringLiteral("00 - Não Imprimir Recibo")},
                       {QStringLiteral("imprimir_etiqueta"), QStringLiteral("S")},
                       {QStringLiteral("impressora_etiqueta"), QStringLiteral("Etiquetas")}});
        // semEtiqueta asserts that tmp_1 is absent, so a table left by an earlier test would make
        // it fail.
        f->c.exec(QStringLiteral("drop table if exists tmp_1"));
        paginas = {};
        impressora.clear();
        impressoes = 0;
        // The handler captures this and writes to the fields. The default printer has to be read
        // in here, because by the time the print call returns it has been put back.
        report::setDirectPrintHandler([this](const report::PageDump& d, const QString& nome) {
            paginas = d;
            impressora = nome;
            padraoDurante = print::PrinterRegistry::instance().defaultPrinter();
            ++impressoes;
        });
    }
    void cleanup() {
        // Also takes away the throwing handler of falhaDevolvePadrao, since QtTest runs cleanup
        // after each test, failed ones included.
        report::setDirectPrintHandler({});
        f.reset();
    }

    // The products (the returned one too) in their order, then the services.
    void tabela() {
        const qint64 n = Venda();
        printing::PreparaTabelaEtiqueta(f->c, 1, n);
        const db::Result r =
            f->c.exec(QStringLiteral("select codigo, nome, qtd::text, valor::text from tmp_1 order by pk"));
        // QCOMPARE leaves the test on a mismatch, so the loop below cannot index past the four
        // expected rows.
        QCOMPARE(r.rows(), 4);
        // The last figure is the line's total, not the unit price: 2.00 CADERNO at 15.00 give
        // 30.00.
        const QStringList esperado = {
            QStringLiteral("501 CANETA AZUL 2.00 5.00"), QStringLiteral("502 CADERNO 96 FOLHAS 1.00 15.00"),
            QStringLiteral("502 CADERNO 96 FOLHAS 2.00 30.00"), QStringLiteral("7 MONTAGEM 1.00 12.00")};
        for (int i = 0; i < r.rows(); ++i)
            QCOMPARE(
                QStringList({r.text(i, 0), r.text(i, 1), r.text(i, 2), r.text(i, 3)}).join(QLatin1Char(' ')),
                esperado[i]);
    }

    // From the sales list: the question, then the label's pages on the label printer, with the
    // parameters and both barcodes of the protocol number; the default printer back afterwards.
    void etiqueta() {
        const qint64 n = Venda();
        ScriptedPrompts prompts;
        prompts.expect(kPergunta, PromptAnswer::Yes);
        printing::ImprimirVenda(TCopiaImpressao::ManutencaoVendas, f->c, f->ambiente, s, n);
        CONFERE(prompts);
        QCOMPARE(impressoes, 1);
        QCOMPARE(impressora, QStringLiteral("Etiquetas"));
        QCOMPARE(padraoDurante, QStringLiteral("Etiquetas"));
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        // Must come before first(), which needs a non-empty list.
        QVERIFY(paginas.pageCount() >= 1);
        const report::Page& p = paginas.pages.first();
        QCOMPARE(p.size.widthMm, 111.0);
        QCOMPARE(p.size.heightMm, 24.0);
        // Joins the lines of the whole job, so an item may stand on any page; the date parts and
        // barcodes below are looked for on the first page only.
        const QString texto = paginas.lines().join(QLatin1Char('\n'));
        const QString cliente = QString::number(f->cliente);
        for (const QString& t : QStringList{
                 cliente + QStringLiteral(" - MARIA DA SILVA"), cliente + QStringLiteral("-MARIA DA SILVA"),
                 QStringLiteral("Fone: (11) 3333-4444"), QStringLiteral("35,00"), QStringLiteral("09:30:15"),
                 QStringLiteral("CANETA AZUL"), QStringLiteral("MONTAGEM"),
                 QStringLiteral("CADERNO 96 FOLHAS 2 30,00"), QStringLiteral("12,00")})
            QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" não está em:\n") + texto));
        for (const char* campo : {"10", "03", "2026"})
            QVERIFY(p.find(QString::fromLatin1(campo)));
        const QList<report::BarcodeItem> barras = p.barcodes();
        QCOMPARE(barras.size(), 2);
        // Interleaved 2 of 5 encodes digits in pairs and this number has 13. The data must still
        // read as the plain number, while the empty error and the bars show that it was encoded.
        for (const report::BarcodeItem& b : barras) {
            QCOMPARE(b.symbology, report::Symbology::Interleaved2of5);
            QCOMPARE(b.data, QStringLiteral("2026031000017"));
            QVERIFY(b.error.isEmpty());
            QVERIFY(!b.bars.isEmpty());
        }
        // 55.5 is half of the 111 mm width: the first barcode stays in the left half and the
        // second in the right.
        QVERIFY(barras[0].rect.right() <= 55.5);
        QVERIFY(barras[1].rect.left() >= 55.5);
    }

    // No to the question, or the setting off: the scratch table is not touched.
    void semEtiqueta() {
        const qint64 n = Venda();
        {
            ScriptedPrompts prompts;
            prompts.expect(kPergunta, PromptAnswer::No);
            printing::ImprimirVenda(TCopiaImpressao::ManutencaoVendas, f->c, f->ambiente, s, n);
            CONFERE(prompts);
        }
        f->Parametros({{QStringLiteral("imprimir_etiqueta"), QStringLiteral("N")}});
        // Nothing is expected this time: with the setting at N the question itself must not
        // appear.
        ScriptedPrompts prompts;
        printing::ImprimirVenda(TCopiaImpressao::ManutencaoVendas, f->c, f->ambiente, s, n);
        CONFERE(prompts);
        // Checked after both runs, so it covers the refused question as well as the disabled
        // setting.
        QVERIFY(!TabelaExiste());
        QCOMPARE(impressoes, 0);
    }

    // Without a label printer: the program's default printer, still with no dialog.
    void semImpressoraEtiqueta() {
        f->Parametros({{QStringLiteral("impressora_etiqueta"), QString()}});
        // Calling ImprimeEtiqueta directly skips the question, so no prompt is scripted.
        ContextoTeste k(*f, Venda());
        printing::ImprimeEtiqueta(k.k);
        QCOMPARE(impressora, QStringLiteral("Padrao"));
    }

    // A printer that fails: the error reaches the caller and the default printer is back.
    void falhaDevolvePadrao() {
        // Replaces the handler from init for this test, so the failure comes up in the middle of
        // the job, after the label printer may have become the default.
        report::setDirectPrintHandler([](const report::PageDump&, const QString&) {
            throw report::ReportError(QStringLiteral("sem papel"));
        });
        ContextoTeste k(*f, Venda());
        QVERIFY_THROWS_EXCEPTION(report::ReportError, printing::ImprimeEtiqueta(k.k));
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included at the end, after the
// class.
QTEST_MAIN(TestEtiquetaEntrega)
#include "tst_etiquetaentrega.moc"
