#include "platform/print/PrinterRegistry.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "printing/ReciboOtica.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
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

const QString kDeNovo = QString::fromUtf8(printing::kPerguntaSegundaViaOtica);

} // namespace

// The optical shop's receipt, copy 1 and copy 2, byte for byte, from the sale screen and from the
// sales list.
class TestReciboOtica : public QObject {
    Q_OBJECT

    std::unique_ptr<ApoioImpressao> f;
    std::unique_ptr<PaperFile> padrao;
    QTemporaryDir pasta;
    printing::TServicosImpressao s;
    pos::TTelaImpressao tela;

    QString PapelBalcao() const { return pasta.filePath(QStringLiteral("balcao.prn")); }
    QByteArray Balcao() const {
        QFile arq(PapelBalcao());
        return arq.open(QIODevice::ReadOnly) ? arq.readAll() : QByteArray();
    }

    // Copy 1 then copy 2 (its question answered `segunda`) of the screen `copia`; the paper of
    // the default printer.
    QByteArray Vias(TCopiaImpressao copia, qint64 n, PromptAnswer segunda = PromptAnswer::Yes) {
        ScriptedPrompts prompts;
        prompts.expect(kDeNovo, segunda);
        pos::TTelaImpressao* t = copia == TCopiaImpressao::TelaVenda ? &tela : nullptr;
        printing::ImprimirVendaOtica(copia, f->c, f->ambiente, s, n, t, 1);
        printing::ImprimirVendaOtica(copia, f->c, f->ambiente, s, n, t, 2);
        [&] { CONFERE(prompts); }();
        return padrao->bytes();
    }

    // A credit sale paid partly by card in installments and by post-dated cheque, the entry due
    // today, customer document typed.
    VendaLancada VendaPrazo() {
        VendaLancada v = f->Venda({{QStringLiteral("tipo"), QStringLiteral("P")},
                                   {QStringLiteral("dinheiro"), 0},
                                   {QStringLiteral("troco"), 0},
                                   {QStringLiteral("cartao"), QStringLiteral("20.00")},
                                   {QStringLiteral("tipo_cartao_credito"), QStringLiteral("P")},
                                   {QStringLiteral("cheque_pre"), QStringLiteral("15.00")},
                                   {QStringLiteral("cpf_cnpj_cliente"), QStringLiteral("123.456.789-09")}});
        v.parcelas = {ParcelaTeste(QDate(2026, 3, 10), "5.00"), ParcelaTeste(QDate(2026, 4, 10), "15.00"),
                      ParcelaTeste(QDate(2026, 5, 10), "15.00")};
        v.parcelasCartao = {ParcelaTeste(QDate(2026, 3, 10), "10.00"),
                            ParcelaTeste(QDate(2026, 4, 10), "10.00")};
        v.cheques = {ParcelaTeste(QDate(2026, 3, 10), "15.00")};
        QVariantMap devolvido =
            ApoioImpressao::Item(f->produto2, QStringLiteral("CADERNO 96 FOLHAS"), QStringLiteral("15.00"),
                                 QStringLiteral("1.5"), QStringLiteral("22.50"));
        devolvido.insert(QStringLiteral("devolvido"), QStringLiteral("S"));
        v.itens.append(devolvido);
        return v;
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        f = std::make_unique<ApoioImpressao>();
        f->ambiente.tipoNegocio = 2;
        padrao = std::make_unique<PaperFile>(QStringLiteral("Padrao"));
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Balcao"), print::SinkKind::File, PapelBalcao()});
        print::PrinterRegistry::instance().setDefaultPrinter(QStringLiteral("Padrao"));
        QFile::remove(PapelBalcao());
        tela = {};
        tela.Total_receber_cartao_desconto_maquina = Decimal::fromString(QStringLiteral("19.10"));
        f->base = {
            {QStringLiteral("mensagem1"), QStringLiteral("  OBRIGADO PELA PREFERENCIA, VOLTE SEMPRE A LOJA")},
            {QStringLiteral("mensagem2"), QStringLiteral("   ")}};
        f->Parametros({});
    }
    void cleanup() {
        padrao.reset();
        f.reset();
    }

    // A cash sale: the payment lines above 0 and the change always, no installment, the address
    // block; the same bytes from both screens but for the job's title.
    void vista() {
        DefineParametrosEstacao(f->c, QStringLiteral("parametros_caixa"), 1,
                                {{QStringLiteral("extrato_cliente"), QStringLiteral("I")}});
        const qint64 n = LancaVendaTeste(f->c, f->Venda({{QStringLiteral("desconto"), QStringLiteral("1.50")},
                                                         {QStringLiteral("ticket"), QStringLiteral("-1.00")},
                                                         {QStringLiteral("documento"), QVariant()}}));
        const QByteArray tela1 = Vias(TCopiaImpressao::TelaVenda, n);
        TULVAR_COMPARE_GOLDEN(tela1, QStringLiteral("otica_vista.prn"));
        padrao->clear();
        QCOMPARE(Vias(TCopiaImpressao::ManutencaoVendas, n), tela1);
    }

    // A credit sale: installments with the entry paid today, the card and cheque lists of copy 2,
    // the card operator's amount on the sale screen only, the promissory note after the cut.
    void prazo() {
        const qint64 n = LancaVendaTeste(f->c, VendaPrazo());
        TULVAR_COMPARE_GOLDEN(Vias(TCopiaImpressao::TelaVenda, n), QStringLiteral("otica_prazo.prn"));
        padrao->clear();
        TULVAR_COMPARE_GOLDEN(Vias(TCopiaImpressao::ManutencaoVendas, n),
                              QStringLiteral("otica_manutencao_prazo.prn"));
    }

    // Any printer code but "04" prints nothing; copy 2 still asks first.
    void outroCodigo_data() {
        QTest::addColumn<QString>("impressora");
        QTest::newRow("00") << "00 - Não Imprimir Recibo";
        QTest::newRow("01") << "01 - Padrão Windows";
        QTest::newRow("05") << "05 - Matricial";
    }
    void outroCodigo() {
        QFETCH(QString, impressora);
        f->Parametros({{QStringLiteral("impressora"), impressora}});
        QVERIFY(Vias(TCopiaImpressao::TelaVenda, LancaVendaTeste(f->c, f->Venda())).isEmpty());
    }

    // Copy 2 answered No: nothing is sent and the default printer is left alone; copy 1 goes to
    // the settings' printer, which stops being the default afterwards.
    void segundaViaRecusada() {
        f->Parametros({{QStringLiteral("seta_impressora_padrao"), true},
                       {QStringLiteral("outra_impressora"), QStringLiteral("Balcao")}});
        const qint64 n = LancaVendaTeste(f->c, f->Venda());
        QVERIFY(Vias(TCopiaImpressao::TelaVenda, n, PromptAnswer::No).isEmpty());
        const QByteArray balcao = Balcao();
        QVERIFY(balcao.startsWith(QByteArray("\x1B\x40", 2)));
        QVERIFY(balcao.endsWith(QByteArray("\x1B\x77", 2)));
        QCOMPARE(balcao.count(QByteArray("\x1B\x77", 2)), 1);
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
    }

    // Any other copy number prints and asks nothing.
    void viaDesconhecida() {
        ScriptedPrompts prompts;
        printing::ImprimirVendaOtica(TCopiaImpressao::TelaVenda, f->c, f->ambiente, s,
                                     LancaVendaTeste(f->c, f->Venda()), &tela, 3);
        CONFERE(prompts);
        QVERIFY(padrao->bytes().isEmpty());
    }

    // An amount wider than its column is printed whole; installment 100 loses its dash.
    void numerosInteiros() {
        VendaLancada v = f->Venda({{QStringLiteral("total"), QStringLiteral("123456789012.50")},
                                   {QStringLiteral("tipo"), QStringLiteral("P")}});
        for (int i = 0; i < 100; ++i)
            v.parcelas.append(ParcelaTeste(QDate(2026, 4, 10), "1.00"));
        const QByteArray b =
            Vias(TCopiaImpressao::ManutencaoVendas, LancaVendaTeste(f->c, v), PromptAnswer::No);
        QVERIFY(b.contains("Total ----------------->  123.456.789.012,50\r\n"));
        QVERIFY(b.contains(QByteArray("100\xA7    10/04/2026  --->            1,00\r\n")));
    }
};

QTEST_MAIN(TestReciboOtica)
#include "tst_reciboaotica.moc"
