#include "platform/print/PrinterRegistry.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/printing/ImpressaoGravada.h"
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

QVariantMap Servico(const char* nome, const char* valor, const char* qtd, const char* total) {
    return {{QStringLiteral("codigo_servico"), 7},
            {QStringLiteral("servico"), QString::fromLatin1(nome)},
            {QStringLiteral("valor"), QString::fromLatin1(valor)},
            {QStringLiteral("qtd"), QString::fromLatin1(qtd)},
            {QStringLiteral("valor_total"), QString::fromLatin1(total)}};
}

// The lines fed after the receipt's last line.
int LinhasAlimentadas(const QByteArray& papel) {
    int n = 0;
    for (qsizetype i = papel.size(); i >= 2 && papel.mid(i - 2, 2) == "\r\n"; i -= 2)
        ++n;
    return n - 1;
}

// The receipt's text lines, without the printer's set-up and line ends.
QList<QByteArray> Linhas(QByteArray papel) {
    const qsizetype inicio = papel.indexOf("\x1BP");
    papel = papel.mid(inicio + 2);
    QList<QByteArray> l = papel.split('\n');
    for (QByteArray& x : l)
        if (x.endsWith('\r'))
            x.chop(1);
    return l;
}

// A payment line: its caption to 50 columns with dots, ": " and the amount in 14.
QByteArray Pagamento(const char* meio, const char* valor) {
    return QByteArray(meio).leftJustified(50, '.') + ": " + QByteArray(valor).rightJustified(14);
}

} // namespace

// The 80-column receipt of printer code "05" on the dot-matrix printer, byte for byte.
class TestReciboMatricial : public QObject {
    Q_OBJECT

    std::unique_ptr<BancadaImpressao> f;

    // Three products, the first with a long name and a unit too wide for its column.
    VendaLancada TresProdutos(const QVariantMap& cabecalho = {}) {
        VendaLancada v = f->Venda(Junta({{QStringLiteral("total"), QStringLiteral("1535.75")},
                                         {QStringLiteral("dinheiro"), QStringLiteral("1535.75")},
                                         {QStringLiteral("troco"), 0}},
                                        cabecalho));
        v.itens[0].insert(QStringLiteral("nome_produto"),
                          QStringLiteral("CANETA ESFEROGRAFICA AZUL PONTA FINA CAIXA COM 50"));
        v.itens[0].insert(QStringLiteral("un"), QStringLiteral("CXA"));
        v.itens[1].insert(QStringLiteral("un"), QStringLiteral(" UN "));
        QVariantMap terceiro =
            ApoioImpressao::Item(f->produto, QStringLiteral("MOCHILA"), QStringLiteral("1500.75"),
                                 QStringLiteral("1"), QStringLiteral("1500.75"));
        terceiro.insert(QStringLiteral("un"), QStringLiteral("PC"));
        v.itens.append(terceiro);
        return v;
    }

    // A credit sale of one product whose first installment is due today.
    VendaLancada UmProdutoPrazo() {
        VendaLancada v = f->Venda({{QStringLiteral("tipo"), QStringLiteral("P")},
                                   {QStringLiteral("total"), QStringLiteral("30.00")},
                                   {QStringLiteral("dinheiro"), 0},
                                   {QStringLiteral("troco"), 0}});
        v.itens.removeFirst();
        v.itens[0].insert(QStringLiteral("un"), QStringLiteral("UN"));
        v.parcelas = {ParcelaTeste(QDate(2026, 3, 10), "10.00"), ParcelaTeste(QDate(2026, 4, 10), "20.00")};
        return v;
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        f = std::make_unique<BancadaImpressao>(QStringLiteral("Matricial"));
        f->base = {{QStringLiteral("impressora"), QStringLiteral("05 - Matricial")},
                   {QStringLiteral("outra_impressora"), QStringLiteral("Matricial")},
                   {QStringLiteral("numero_linhas_pular"), 5},
                   {QStringLiteral("mensagem1"), QStringLiteral("  OBRIGADO PELA PREFERENCIA")},
                   {QStringLiteral("mensagem2"), QStringLiteral("   ")},
                   {QStringLiteral("mensagem4"), QStringLiteral("TROCAS EM ATE 7 DIAS")}};
        f->Parametros({});
    }
    void cleanup() { f.reset(); }

    // A cash sale of three products on the sale screen: it goes to `outra_impressora`, the default
    // printer comes back, and with the Total and Dinheiro lines the feed is 5 - 3 + 2 lines.
    void vistaNaTela() {
        VendaLancada v = TresProdutos({{QStringLiteral("obs3"), QStringLiteral("  ENTREGAR A TARDE  ")}});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, v), QStringLiteral("V")), QStringList());
        QVERIFY(f->padrao.bytes().isEmpty());
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        const QByteArray papel = f->Outra();
        TULVAR_COMPARE_GOLDEN(papel, QStringLiteral("05_vista.prn"));
        QCOMPARE(LinhasAlimentadas(papel), 4);
        const QList<QByteArray> linhas = Linhas(papel);
        // A unit price of four digits is printed whole: the line takes the columns from the blanks.
        for (const QByteArray& l : linhas)
            if (l.startsWith("501          MOCHILA"))
                QVERIFY2(l.contains(" 1.500,75 x1") && l.endsWith(" 1.500,75") && l.size() == 78,
                         l.constData());
        QVERIFY(linhas.contains(Pagamento("Total", "1.535,75")));
        QVERIFY(linhas.contains(Pagamento("Dinheiro", "1.535,75")));
        QVERIFY(!papel.contains("Cheque-Bom"));
        QVERIFY(!papel.contains("Vencimentos") && !papel.contains("ASSINATURA"));
    }

    // The payment lines by `imprimir_formas_pagto`: only the Total line when it is not "S".
    void formasPagamento_data() {
        QTest::addColumn<QString>("formas");
        QTest::addColumn<int>("alimentadas");
        QTest::newRow("S") << "S" << 5 - 3 + 2;
        QTest::newRow("N") << "N" << 5 - 3 + 1;
    }
    void formasPagamento() {
        QFETCH(QString, formas);
        QFETCH(int, alimentadas);
        f->Parametros({{QStringLiteral("imprimir_formas_pagto"), formas}});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, TresProdutos()), QStringLiteral("V")), QStringList());
        const QByteArray papel = f->Outra();
        QCOMPARE(papel.contains("Total......"), true);
        QCOMPARE(papel.contains("Dinheiro......"), formas == QLatin1String("S"));
        QCOMPARE(LinhasAlimentadas(papel), alimentadas);
    }

    // A one-product credit sale with services: "SOMA TOTAL" adds products and services, the
    // installments end with the signature block, and the feed is 5 - 1 + 1.
    void prazoComServicos() {
        VendaLancada v = UmProdutoPrazo();
        v.servicos = {Servico("MONTAGEM", "12.00", "1.5", "18.00"), Servico("ENTREGA", "5.00", "1", "5.00")};
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, v), QStringLiteral("P")), QStringList());
        const QByteArray papel = f->Outra();
        TULVAR_COMPARE_GOLDEN(papel, QStringLiteral("05_prazo_servicos.prn"));
        QCOMPARE(LinhasAlimentadas(papel), 5);
        const QList<QByteArray> linhas = Linhas(papel);
        QVERIFY(linhas.contains("SOMA TOTAL " + QByteArray(40, '-') + "> " +
                                QByteArray("53,00").rightJustified(25)));
        QVERIFY(linhas.contains(" 1\xA7  -  10/03/2026  --->" + QByteArray("10,00").rightJustified(16) +
                                "  (ENTRADA PAGA)"));
        QVERIFY(linhas.contains(" 2\xA7  -  10/04/2026  --->" + QByteArray("20,00").rightJustified(16)));
        QVERIFY(linhas.contains("     CPF: 123.456.789-09"));
        QVERIFY(!papel.contains("Total......"));
    }

    // With few lines to feed and many products the feed would be negative: nothing is fed.
    void alimentacaoNuncaNegativa() {
        f->Parametros({{QStringLiteral("numero_linhas_pular"), 1}});
        VendaLancada v = TresProdutos({{QStringLiteral("tipo"), QStringLiteral("P")}});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, v), QStringLiteral("P")), QStringList());
        QCOMPARE(LinhasAlimentadas(f->Outra()), 0);
    }

    // The sales list: the current printer, its own product line, the returned lines with their
    // heading, the total with the returned unit prices, every payment above 0 and two messages.
    void manutencao() {
        f->Parametros({{QStringLiteral("imprimir_formas_pagto"), QStringLiteral("N")}});
        VendaLancada v = f->Venda({{QStringLiteral("total"), QStringLiteral("5.00")},
                                   {QStringLiteral("dinheiro"), QStringLiteral("10.00")},
                                   {QStringLiteral("troco"), QStringLiteral("5.00")}});
        v.itens[1].insert(QStringLiteral("devolvido"), QStringLiteral("S"));
        v.itens[0].insert(QStringLiteral("un"), QStringLiteral("UN"));
        QCOMPARE(f->Manutencao(LancaVendaTeste(f->c, v)), QStringList());
        QVERIFY(f->Outra().isEmpty());
        const QByteArray papel = f->padrao.bytes();
        TULVAR_COMPARE_GOLDEN(papel, QStringLiteral("05_manutencao.prn"));
        const QList<QByteArray> linhas = Linhas(papel);
        QVERIFY(linhas.contains(Pagamento("Total", "20,00")));
        QVERIFY(linhas.contains(Pagamento("Dinheiro", "10,00")));
        QVERIFY(linhas.contains(Pagamento("Troco", "5,00")));
        QVERIFY(!papel.contains("TROCAS EM ATE 7 DIAS"));
        // 5, less the product and the returned line, plus the one-product raise and three payments.
        QCOMPARE(LinhasAlimentadas(papel), 5 - 1 - 1 + 1 + 3);
    }

    // A one-product credit sale without returned lines feeds 5 - 1 on the sales list.
    void manutencaoPrazo() {
        QCOMPARE(f->Manutencao(LancaVendaTeste(f->c, UmProdutoPrazo())), QStringList());
        QCOMPARE(LinhasAlimentadas(f->padrao.bytes()), 4);
    }

    // A printer that fails in the middle of the receipt ends the job: the printing says so once
    // and the default printer is the one from before.
    void erroNaImpressao() {
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Cheia"), print::SinkKind::Device, QStringLiteral("/dev/full")});
        f->Parametros({{QStringLiteral("outra_impressora"), QStringLiteral("Cheia")}});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, TresProdutos()), QStringLiteral("V"),
                         {{QString::fromUtf8(printing::kFalhaImpressao), PromptAnswer::Ok}}),
                 QStringList());
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        QVERIFY(f->padrao.bytes().isEmpty());
    }
};

QTEST_MAIN(TestReciboMatricial)
#include "tst_recibomatricial.moc"
