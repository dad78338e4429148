/*
 * Prints a booked sale through the sale screen's copy and the sales list's copy and checks the
 * bytes that reach the text printer. Each test starts on a new bench f, books the sale built by
 * Venda, and scripts both the page-report question (through Jato) and the printer dialog before
 * printing, because both are asked while the print runs. The paper is then compared with a golden
 * file or searched for marker texts. Settings go on the bench before the print, which is expected
 * to follow those in force at that moment.
 */
#include "platform/print/PrinterRegistry.h"
#include "platform/report/Render.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/printing/ImpressaoGravada.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using printing::TCopiaImpressao;
using ui::PromptAnswer;

namespace {

const QString kJato = QStringLiteral("Deseja Imprimir Na Jato de Tinta/Laser ?");

// The answers to the page-report question, one per copy.
RespostasImpressao Jato(const QList<PromptAnswer>& respostas = {PromptAnswer::No}) {
    // One entry per copy, in the order asked: the default scripts a single No, while Yes, No, Yes
    // makes three entries with the same question.
    RespostasImpressao r;
    for (PromptAnswer a : respostas)
        r.append({kJato, a});
    return r;
}

} // namespace

// The 48-column text receipt of printer codes "01"/"03" (the page report declined), on the text
// printer chosen in the print dialog of text jobs.
class TestReciboTexto : public QObject {
    Q_OBJECT

    std::unique_ptr<BancadaImpressao> f;

    // A sale with observations, a long product name and units.
    VendaLancada Venda(const QString& tipo) {
        VendaLancada v = f->Venda({{QStringLiteral("tipo"), tipo},
                                   {QStringLiteral("obs2"), QStringLiteral("  ENTREGAR NA PORTARIA  ")},
                                   {QStringLiteral("outros"), QStringLiteral("2.00")},
                                   {QStringLiteral("descricao_outros"), QStringLiteral("Vale")}});
        // The name has 49 characters, one more than the 48 columns of the paper, and CAIXA COM 50
        // starts at its 38th. naTela relies on that tail missing from the paper, so a shorter name
        // would no longer test the cut.
        v.itens[0].insert(QStringLiteral("nome_produto"),
                          QStringLiteral("CANETA ESFEROGRAFICA AZUL PONTA FINA CAIXA COM 50"));
        v.itens[0].insert(QStringLiteral("un"), QStringLiteral("CXA"));
        v.itens[1].insert(QStringLiteral("un"), QStringLiteral("PC"));
        // The installments add up to 35.00 (5.00 + 15.00 + 15.00); for V and X none are set here.
        if (tipo == QLatin1String("P"))
            v.parcelas = {ParcelaTeste(QDate(2026, 3, 10), "5.00"), ParcelaTeste(QDate(2026, 4, 10), "15.00"),
                          ParcelaTeste(QDate(2026, 5, 10), "15.00")};
        return v;
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        f = std::make_unique<BancadaImpressao>(QStringLiteral("Balcao"));
        // Kept in base so that a test can override single settings through Parametros and return
        // to these with an empty map, as outraImpressora does. mensagem2 holds nothing but blanks
        // and mensagem1 starts with two, so the golden files also cover how such messages come
        // out.
        f->base = {{QStringLiteral("impressora"), QStringLiteral("01 - Jato de Tinta")},
                   {QStringLiteral("outra_impressora"), QStringLiteral("Balcao")},
                   {QStringLiteral("numero_linhas_pular"), 2},
                   {QStringLiteral("mensagem1"), QStringLiteral("  OBRIGADO PELA PREFERENCIA")},
                   {QStringLiteral("mensagem2"), QStringLiteral("   ")},
                   {QStringLiteral("mensagem3"), QStringLiteral("VOLTE SEMPRE")}};
        f->Parametros({});
    }
    void cleanup() { f.reset(); }

    // The sale screen's copy with "01": the dialog offers the program's default printer; a cash sale, a
    // credit sale and a sale of neither kind.
    void naTela_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("golden");
        QTest::newRow("vista") << "V"
                               << "01_vista.prn";
        QTest::newRow("prazo") << "P"
                               << "01_prazo.prn";
        QTest::newRow("nenhum") << "X"
                                << "01_outro.prn";
    }
    void naTela() {
        QFETCH(QString, tipo);
        QFETCH(QString, golden);
        TEscolhaImpressoraTexto escolha({QStringLiteral("Padrao")});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, Venda(tipo)), tipo, Jato()), QStringList());
        QCOMPARE(escolha.chamadas().size(), 1);
        QCOMPARE(escolha.chamadas()[0].preSelecionada, QStringLiteral("Padrao"));
        QCOMPARE(escolha.chamadas()[0].titulo, QStringLiteral("Inclusão de Vendas"));
        CONFERE(escolha);
        const QByteArray papel = f->padrao.bytes();
        TULVAR_COMPARE_GOLDEN(papel, golden);
        QVERIFY(f->Outra().isEmpty());
        // Type X satisfies neither condition, so its receipt must carry neither the down payment
        // text nor the cash line; P must have only the first and V only the second.
        QCOMPARE(papel.contains("ENTRADA PAGA"), tipo == QLatin1String("P"));
        QCOMPARE(papel.contains("Dinheiro.....:"), tipo == QLatin1String("V"));
        QVERIFY(papel.contains(" - CXA\r\n"));
        QVERIFY(!papel.contains("CAIXA COM 50"));
    }

    // The sales list's copy: the customer line alone, a credit sale's installments after it, the
    // first item line without the unit, two messages, the note's total.
    void manutencao_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("golden");
        QTest::newRow("vista") << "V"
                               << "01_manutencao_vista.prn";
        QTest::newRow("prazo") << "P"
                               << "01_manutencao_prazo.prn";
    }
    void manutencao() {
        QFETCH(QString, tipo);
        QFETCH(QString, golden);
        TEscolhaImpressoraTexto escolha({QStringLiteral("Padrao")});
        QCOMPARE(f->Manutencao(LancaVendaTeste(f->c, Venda(tipo)), Jato()), QStringList());
        QCOMPARE(escolha.chamadas()[0].titulo, QStringLiteral("Manutenção De Vendas"));
        CONFERE(escolha);
        const QByteArray papel = f->padrao.bytes();
        TULVAR_COMPARE_GOLDEN(papel, golden);
        // The bench does set mensagem3 and the first item's unit, so their absence shows that this
        // copy leaves them out and not that the data lacked them.
        QVERIFY(!papel.contains("ENTRADA PAGA"));
        QVERIFY(!papel.contains("AV. BRASIL"));
        QVERIFY(!papel.contains("VOLTE SEMPRE"));
        QVERIFY(!papel.contains("CXA"));
    }

    // Code "03": the dialog offers `outra_impressora`, as the settings of this call name it; the
    // next receipt with "01" offers the default printer again.
    void outraImpressora() {
        f->Parametros({{QStringLiteral("impressora"), QStringLiteral("03 - Jato e Matricial")}});
        // Booked once and printed twice, so that only the settings change between the two
        // receipts.
        const qint64 n = LancaVendaTeste(f->c, Venda(QStringLiteral("V")));
        {
            // The inner block ends this scripted dialog before the second one is created, so each
            // print meets its own script and its own list of calls.
            TEscolhaImpressoraTexto escolha({QStringLiteral("Balcao")});
            QCOMPARE(f->Tela(n, QStringLiteral("V"), Jato()), QStringList());
            QCOMPARE(escolha.chamadas()[0].preSelecionada, QStringLiteral("Balcao"));
        }
        QVERIFY(f->Outra().contains("Sem Valor Fiscal"));
        QVERIFY(f->padrao.bytes().isEmpty());
        f->Parametros({});
        TEscolhaImpressoraTexto escolha({QStringLiteral("Padrao")});
        QCOMPARE(f->Tela(n, QStringLiteral("V"), Jato()), QStringList());
        QCOMPARE(escolha.chamadas()[0].preSelecionada, QStringLiteral("Padrao"));
        QVERIFY(f->padrao.bytes().contains("Sem Valor Fiscal"));
    }

    // Cancelling the dialog prints nothing, and the printing goes on.
    void dialogoCancelado() {
        // std::nullopt scripts a dialog closed without a choice, where the other tests give a
        // printer name.
        TEscolhaImpressoraTexto escolha({std::nullopt});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, Venda(QStringLiteral("V"))), QStringLiteral("V"), Jato()),
                 QStringList());
        CONFERE(escolha);
        QVERIFY(f->padrao.bytes().isEmpty());
        QVERIFY(f->Outra().isEmpty());
    }

    // Three copies answered Yes, No, Yes: the page report, the text, the page report.
    void tresVias() {
        f->Parametros({{QStringLiteral("numero_vias"), 3}});
        QStringList relatorios;
        // Only the names of the page reports matter here, so the chooser notes each one and
        // returns an empty choice without naming a destination.
        report::setOutputChooser([&](const report::Report& r, QWidget*) {
            relatorios << r.name();
            return std::optional<report::OutputChoice>();
        });
        // One printer name is enough for three copies, since only the copy answered No goes to the
        // text printer and opens the dialog.
        TEscolhaImpressoraTexto escolha({QStringLiteral("Padrao")});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, Venda(QStringLiteral("V"))), QStringLiteral("V"),
                         Jato({PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Yes})),
                 QStringList());
        report::setOutputChooser({});
        QCOMPARE(relatorios, QStringList({QStringLiteral("RelatorioProdutosVendas"),
                                          QStringLiteral("RelatorioProdutosVendas")}));
        CONFERE(escolha);
        QCOMPARE(f->padrao.bytes().count("Sem Valor Fiscal"), 1);
    }
};

QTEST_MAIN(TestReciboTexto)
#include "tst_recibotexto.moc"
