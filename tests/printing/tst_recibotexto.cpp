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

const QString kImprimir = QStringLiteral("Imprimir A Venda ?");
const QString kJato = QStringLiteral("Deseja Imprimir Na Jato de Tinta/Laser ?");

QVariantMap Parcela(const QDate& d, const char* valor) {
    return {{QStringLiteral("vencimento"), d}, {QStringLiteral("valor"), QString::fromLatin1(valor)}};
}

} // namespace

// The 48-column text receipt of printer codes "01"/"03" (the page report declined), on the text
// printer chosen in the print dialog of text jobs.
class TestReciboTexto : public QObject {
    Q_OBJECT

    std::unique_ptr<ApoioImpressao> f;
    std::unique_ptr<PaperFile> padrao;
    QTemporaryDir pasta;
    ImpressaoGravada s;
    pos::TTelaImpressao tela;

    QString PapelBalcao() const { return pasta.filePath(QStringLiteral("balcao.prn")); }
    QByteArray Balcao() const {
        QFile arq(PapelBalcao());
        return arq.open(QIODevice::ReadOnly) ? arq.readAll() : QByteArray();
    }

    // The sale printed from the sale screen, the page report declined for each copy.
    void Tela(qint64 n, const QString& tipo, const QList<PromptAnswer>& jato = {PromptAnswer::No}) {
        tela.tipo = tipo;
        ScriptedPrompts prompts;
        // Asked for a cash or a credit sale only.
        if (tipo == QLatin1String("V") || tipo == QLatin1String("P"))
            prompts.expect(kImprimir, PromptAnswer::Yes);
        for (PromptAnswer r : jato)
            prompts.expect(kJato, r);
        QVERIFY(printing::ImprimirVenda(TCopiaImpressao::TelaVenda, f->c, f->ambiente, s, n,
                                        QStringLiteral("P"), &tela));
        CONFERE(prompts);
    }
    void Manutencao(qint64 n) {
        ScriptedPrompts prompts;
        prompts.expect(kJato, PromptAnswer::No);
        printing::ImprimirVenda(TCopiaImpressao::ManutencaoVendas, f->c, f->ambiente, s, n);
        CONFERE(prompts);
    }

    // A sale with observations, a long product name and units.
    VendaLancada Venda(const QString& tipo) {
        VendaLancada v = f->Venda({{QStringLiteral("tipo"), tipo},
                                   {QStringLiteral("obs2"), QStringLiteral("  ENTREGAR NA PORTARIA  ")},
                                   {QStringLiteral("outros"), QStringLiteral("2.00")},
                                   {QStringLiteral("descricao_outros"), QStringLiteral("Vale")}});
        v.itens[0].insert(QStringLiteral("nome_produto"),
                          QStringLiteral("CANETA ESFEROGRAFICA AZUL PONTA FINA CAIXA COM 50"));
        v.itens[0].insert(QStringLiteral("un"), QStringLiteral("CXA"));
        v.itens[1].insert(QStringLiteral("un"), QStringLiteral("PC"));
        if (tipo == QLatin1String("P"))
            v.parcelas = {Parcela(QDate(2026, 3, 10), "5.00"), Parcela(QDate(2026, 4, 10), "15.00"),
                          Parcela(QDate(2026, 5, 10), "15.00")};
        return v;
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        f = std::make_unique<ApoioImpressao>();
        padrao = std::make_unique<PaperFile>(QStringLiteral("Padrao"));
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Balcao"), print::SinkKind::File, PapelBalcao()});
        print::PrinterRegistry::instance().setDefaultPrinter(QStringLiteral("Padrao"));
        QFile::remove(PapelBalcao());
        s.imprimeBruto = true;
        tela = {};
        f->base = {{QStringLiteral("impressora"), QStringLiteral("01 - Jato de Tinta")},
                   {QStringLiteral("outra_impressora"), QStringLiteral("Balcao")},
                   {QStringLiteral("numero_linhas_pular"), 2},
                   {QStringLiteral("mensagem1"), QStringLiteral("  OBRIGADO PELA PREFERENCIA")},
                   {QStringLiteral("mensagem2"), QStringLiteral("   ")},
                   {QStringLiteral("mensagem3"), QStringLiteral("VOLTE SEMPRE")}};
        f->Parametros({});
    }
    void cleanup() {
        padrao.reset();
        f.reset();
    }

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
        Tela(LancaVendaTeste(f->c, Venda(tipo)), tipo);
        QCOMPARE(escolha.chamadas().size(), 1);
        QCOMPARE(escolha.chamadas()[0].preSelecionada, QStringLiteral("Padrao"));
        QCOMPARE(escolha.chamadas()[0].titulo, QStringLiteral("Inclusão de Vendas"));
        CONFERE(escolha);
        const QByteArray papel = padrao->bytes();
        TULVAR_COMPARE_GOLDEN(papel, golden);
        QVERIFY(Balcao().isEmpty());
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
        Manutencao(LancaVendaTeste(f->c, Venda(tipo)));
        QCOMPARE(escolha.chamadas()[0].titulo, QStringLiteral("Manutenção De Vendas"));
        CONFERE(escolha);
        const QByteArray papel = padrao->bytes();
        TULVAR_COMPARE_GOLDEN(papel, golden);
        QVERIFY(!papel.contains("ENTRADA PAGA"));
        QVERIFY(!papel.contains("AV. BRASIL"));
        QVERIFY(!papel.contains("VOLTE SEMPRE"));
        QVERIFY(!papel.contains("CXA"));
    }

    // Code "03": the dialog offers `outra_impressora`, as the settings of this call name it; the
    // next receipt with "01" offers the default printer again.
    void outraImpressora() {
        f->Parametros({{QStringLiteral("impressora"), QStringLiteral("03 - Jato e Matricial")}});
        const qint64 n = LancaVendaTeste(f->c, Venda(QStringLiteral("V")));
        {
            TEscolhaImpressoraTexto escolha({QStringLiteral("Balcao")});
            Tela(n, QStringLiteral("V"));
            QCOMPARE(escolha.chamadas()[0].preSelecionada, QStringLiteral("Balcao"));
        }
        QVERIFY(Balcao().contains("Sem Valor Fiscal"));
        QVERIFY(padrao->bytes().isEmpty());
        f->Parametros({});
        TEscolhaImpressoraTexto escolha({QStringLiteral("Padrao")});
        Tela(n, QStringLiteral("V"));
        QCOMPARE(escolha.chamadas()[0].preSelecionada, QStringLiteral("Padrao"));
        QVERIFY(padrao->bytes().contains("Sem Valor Fiscal"));
    }

    // Cancelling the dialog prints nothing, and the printing goes on.
    void dialogoCancelado() {
        TEscolhaImpressoraTexto escolha({std::nullopt});
        Tela(LancaVendaTeste(f->c, Venda(QStringLiteral("V"))), QStringLiteral("V"));
        CONFERE(escolha);
        QVERIFY(padrao->bytes().isEmpty());
        QVERIFY(Balcao().isEmpty());
    }

    // Three copies answered Yes, No, Yes: the page report, the text, the page report.
    void tresVias() {
        f->Parametros({{QStringLiteral("numero_vias"), 3}});
        QStringList relatorios;
        report::setOutputChooser([&](const report::Report& r, QWidget*) {
            relatorios << r.name();
            return std::optional<report::OutputChoice>();
        });
        TEscolhaImpressoraTexto escolha({QStringLiteral("Padrao")});
        Tela(LancaVendaTeste(f->c, Venda(QStringLiteral("V"))), QStringLiteral("V"),
             {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Yes});
        report::setOutputChooser({});
        QCOMPARE(relatorios, QStringList({QStringLiteral("RelatorioProdutosVendas"),
                                          QStringLiteral("RelatorioProdutosVendas")}));
        CONFERE(escolha);
        QCOMPARE(padrao->bytes().count("Sem Valor Fiscal"), 1);
    }
};

QTEST_MAIN(TestReciboTexto)
#include "tst_recibotexto.moc"
