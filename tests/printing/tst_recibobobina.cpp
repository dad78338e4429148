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

const QString kImprimir = QStringLiteral("Imprimir A Venda ?");
const QString kFecha = QStringLiteral("Problemas Ao Fechar A Porta De Comunicação !");
const QString kAbre = QStringLiteral("Problemas Ao Abrir A Porta De Comunicação !");
// What the library sends when its port opens: the printer's reset and the Latin-1 table.
const QByteArray kAbertura("\x1B@\x1Bt\x10", 5);

QVariantMap Parcela(const QDate& d, const char* valor) {
    return {{QStringLiteral("vencimento"), d}, {QStringLiteral("valor"), QString::fromLatin1(valor)}};
}

} // namespace

// The receipt of printer code "02" as the receipt printer's library sends it: its ESC/POS bytes
// on the port named by `porta`, and the warnings of a port that will not open or close.
class TestReciboBobina : public QObject {
    Q_OBJECT

    std::unique_ptr<ApoioImpressao> f;
    std::unique_ptr<PaperFile> bobina;
    ImpressaoGravada s;
    pos::TTelaImpressao tela;

    void Tela(qint64 n, const QString& tipo, const QStringList& avisos = {}) {
        tela.tipo = tipo;
        ScriptedPrompts prompts;
        // Asked for a cash or a credit sale only.
        if (tipo == QLatin1String("V") || tipo == QLatin1String("P"))
            prompts.expect(kImprimir, PromptAnswer::Yes);
        for (const QString& a : avisos)
            prompts.expect(a);
        QVERIFY(printing::ImprimirVenda(TCopiaImpressao::TelaVenda, f->c, f->ambiente, s, n,
                                        QStringLiteral("P"), &tela));
        CONFERE(prompts);
    }

    VendaLancada VendaPrazo() {
        VendaLancada v = f->Venda({{QStringLiteral("tipo"), QStringLiteral("P")},
                                   {QStringLiteral("dinheiro"), 0},
                                   {QStringLiteral("troco"), 0}});
        v.parcelas = {Parcela(QDate(2026, 3, 10), "5.00"), Parcela(QDate(2026, 4, 10), "15.00"),
                      Parcela(QDate(2026, 5, 10), "15.00")};
        v.itens[1].insert(QStringLiteral("nome_produto"),
                          QStringLiteral("CADERNO UNIVERSITARIO 10 MATERIAS CAPA"));
        return v;
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        f = std::make_unique<ApoioImpressao>();
        bobina = std::make_unique<PaperFile>(QStringLiteral("USB"));
        print::clearReceiptPrinterScript();
        s.imprimeBruto = true;
        tela = {};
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
        bobina.reset();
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
        Tela(LancaVendaTeste(f->c, v), tipo);
        const QByteArray papel = bobina->bytes();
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
        const qint64 n = LancaVendaTeste(f->c, VendaPrazo());
        ScriptedPrompts prompts;
        printing::ImprimirVenda(TCopiaImpressao::ManutencaoVendas, f->c, f->ambiente, s, n);
        CONFERE(prompts);
        const QByteArray papel = bobina->bytes();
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
        Tela(LancaVendaTeste(f->c, f->Venda()), QStringLiteral("V"), avisos);
        // The library took the whole receipt when it opened, nothing when it did not.
        print::FechaPorta();
        QCOMPARE(bobina->bytes().contains("Sem Valor Fiscal"), abre == 1);
    }

    // Three copies: the port is closed, opened and closed again for each.
    void tresVias() {
        f->Parametros({{QStringLiteral("numero_vias"), 3}});
        Tela(LancaVendaTeste(f->c, f->Venda()), QStringLiteral("V"));
        const QByteArray papel = bobina->bytes();
        QCOMPARE(papel.count(kAbertura), 3);
        QCOMPARE(papel.count("Sem Valor Fiscal"), 3);
        TULVAR_COMPARE_GOLDEN(papel, QStringLiteral("02_tres_vias.prn"));
    }
};

QTEST_MAIN(TestReciboBobina)
#include "tst_recibobobina.moc"
