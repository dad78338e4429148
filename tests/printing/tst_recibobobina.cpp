#include "platform/print/PrinterRegistry.h"
#include "platform/print/ReceiptPrinter.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/printing/ImpressaoGravada.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using printing::TCopiaImpressao;
using ui::PromptAnswer;

namespace {

const QString kFecha = QStringLiteral("Problemas Ao Fechar A Porta De Comunicação !");
const QString kAbre = QStringLiteral("Problemas Ao Abrir A Porta De Comunicação !");
// What the library sends when its port opens: the printer's reset and the Latin-1 table.
const QByteArray kAbertura("\x1B@\x1Bt\x10", 5);

} // namespace

// The receipt of printer code "02" as the receipt printer's library sends it: its ESC/POS bytes
// on the port named by `porta`, and the warnings of a port that will not open or close.
class TestReciboBobina : public QObject {
    Q_OBJECT

    std::unique_ptr<BancadaImpressao> f;

    VendaLancada VendaPrazo() {
        VendaLancada v = f->Venda({{QStringLiteral("tipo"), QStringLiteral("P")},
                                   {QStringLiteral("dinheiro"), 0},
                                   {QStringLiteral("troco"), 0}});
        v.parcelas = {ParcelaTeste(QDate(2026, 3, 10), "5.00"), ParcelaTeste(QDate(2026, 4, 10), "15.00"),
                      ParcelaTeste(QDate(2026, 5, 10), "15.00")};
        v.itens[1].insert(QStringLiteral("nome_produto"),
                          QStringLiteral("CADERNO UNIVERSITARIO 10 MATERIAS CAPA"));
        return v;
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        f = std::make_unique<BancadaImpressao>(QStringLiteral("USB"));
        print::clearReceiptPrinterScript();
        f->base = {{QStringLiteral("impressora"), QStringLiteral("02 - MP 2032")},
                   {QStringLiteral("porta"), QStringLiteral("  USB ")},
                   {QStringLiteral("numero_linhas_pular"), 2},
                   {QStringLiteral("mensagem1"), QStringLiteral("OBRIGADO PELA PREFERENCIA")},
                   {QStringLiteral("mensagem2"), QStringLiteral("   ")},
                   {QStringLiteral("mensagem3"), QStringLiteral("  VOLTE SEMPRE")}};
        f->Parametros({});
    }
    void cleanup() {
        print::FechaPorta();
        print::clearReceiptPrinterScript();
        f.reset();
    }

    // The sale screen's copy: a cash sale, a credit sale (installments before the items, the note
    // after the messages, the installment due today marked) and a sale of neither kind.
    void naTela_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("golden");
        QTest::newRow("vista") << "V"
                               << "02_vista.prn";
        QTest::newRow("prazo") << "P"
                               << "02_prazo.prn";
        QTest::newRow("nenhum") << "X"
                                << "02_outro.prn";
    }
    void naTela() {
        QFETCH(QString, tipo);
        QFETCH(QString, golden);
        VendaLancada v = tipo == QLatin1String("P")
                             ? VendaPrazo()
                             : f->Venda({{QStringLiteral("tipo"), tipo},
                                         {QStringLiteral("cartao"), QStringLiteral("1234.50")},
                                         {QStringLiteral("outros"), QStringLiteral("2.00")},
                                         {QStringLiteral("descricao_outros"), QStringLiteral("Vale")}});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, v), tipo), QStringList());
        const QByteArray papel = f->Outra();
        TULVAR_COMPARE_GOLDEN(papel, golden);
        QCOMPARE(papel.count(kAbertura), 1);
        QCOMPARE(papel.contains("Vencimentos"), tipo == QLatin1String("P"));
        QCOMPARE(papel.contains("ASSINATURA"), tipo == QLatin1String("P"));
        QCOMPARE(papel.contains("Dinheiro.....:"), tipo == QLatin1String("V"));
        // The last line is followed by the feed: one blank and two line ends.
        QVERIFY(papel.endsWith(QByteArray(QByteArray("\x1B!\x00", 3) + " \r\n\r\n")));
    }

    // The sales list's copy: its company block, the sale's number as the document, the
    // installments without the mark and the note's total.
    void manutencao() {
        QCOMPARE(f->Manutencao(LancaVendaTeste(f->c, VendaPrazo())), QStringList());
        const QByteArray papel = f->Outra();
        TULVAR_COMPARE_GOLDEN(papel, QStringLiteral("02_manutencao_prazo.prn"));
        QVERIFY(!papel.contains("ENTRADA PAGA"));
        QVERIFY(!papel.contains("VOLTE SEMPRE"));
    }

    // A port that will not open: the warning, then the receipt handed to the library all the
    // same (it prints nothing) and the port closed. A port that will not close: both warnings.
    void portaComProblemas_data() {
        QTest::addColumn<int>("abre");
        QTest::addColumn<int>("fechamentosFalhos");
        QTest::addColumn<QStringList>("avisos");
        QTest::newRow("nao abre") << 0 << 0 << QStringList{kAbre};
        QTest::newRow("nao fecha") << 1 << 2 << QStringList{kFecha, kFecha};
        QTest::newRow("nenhuma") << 0 << 2 << QStringList{kFecha, kAbre, kFecha};
    }
    void portaComProblemas() {
        QFETCH(int, abre);
        QFETCH(int, fechamentosFalhos);
        QFETCH(QStringList, avisos);
        if (!abre)
            print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        if (fechamentosFalhos)
            print::scriptReceiptPrinterResult(print::ReceiptCall::FechaPorta, 0, fechamentosFalhos);
        RespostasImpressao respostas;
        for (const QString& a : avisos)
            respostas.append({a, PromptAnswer::Ok});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, f->Venda()), QStringLiteral("V"), respostas), QStringList());
        // The library took the whole receipt when it opened, nothing when it did not.
        print::FechaPorta();
        QCOMPARE(f->Outra().contains("Sem Valor Fiscal"), abre == 1);
    }

    // Three copies: the port is closed, opened and closed again for each.
    void tresVias() {
        f->Parametros({{QStringLiteral("numero_vias"), 3}});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, f->Venda()), QStringLiteral("V")), QStringList());
        const QByteArray papel = f->Outra();
        QCOMPARE(papel.count(kAbertura), 3);
        QCOMPARE(papel.count("Sem Valor Fiscal"), 3);
        TULVAR_COMPARE_GOLDEN(papel, QStringLiteral("02_tres_vias.prn"));
    }
};

QTEST_MAIN(TestReciboBobina)
#include "tst_recibobobina.moc"
