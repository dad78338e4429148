// The boletos of a booked credit sale printed to PDF in each layout, through the sale printing's
// boleto entry, and those of a stored sale through sales maintenance's print: the PDF text against
// golden files, its digitable lines against the titles' own, and what is refused.

#include "cash/EntradaCaixaVenda.h"
#include "payables/ImpressaoBoleto.h"
#include "platform/boleto/Bancos.h"
#include "platform/boleto/CodigoBarras.h"
#include "platform/report/Render.h"
#include "printing/GanchoBoletos.h"
#include "printing/ReimpressaoVenda.h"
#include "printing/ServicosImpressao.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/Golden.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaTrabalho.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using test::S;

class TstImpressaoBoleto : public test::BaseLancamento {
    Q_OBJECT

    qint64 cliente = 0, conta = 0;
    std::unique_ptr<QTemporaryDir> pasta;
    QString pdf;
    report::OutputChooser anterior;

    // A credit sale with its boletos in `layout`, booked; its number.
    qint64 vendaComBoletos(const QString& layout) {
        test::VendaBoletoAPrazo(c(), *t, tela, cliente, conta, test::kDiaLancamento, false,
                                {{S("layout"), layout},
                                 {S("valor_porc_juros_multa"), S("2.00")},
                                 {S("valor_juros_mora"), S("1.00")},
                                 {S("dias_multa"), 1},
                                 {S("mensagem"), S("NAO RECEBER APOS 30 DIAS")}},
                                pasta->path());
        const auto r = pos::LancarVenda(c(), *t, tela, b->servicos);
        [&] { QVERIFY(r.concluida); }();
        return r.numero;
    }
    QString textoPdf() const { return test::pdfLayoutPages(pdf).join(u'\f'); }

private Q_SLOTS:
    void initTestCase() {
        anterior = report::setOutputChooser([this](const report::Report&, QWidget*) {
            report::OutputChoice o;
            o.destination = report::Destination::File;
            o.fileName = pdf;
            return std::optional<report::OutputChoice>(o);
        });
    }
    void cleanupTestCase() { report::setOutputChooser(anterior); }
    void init() {
        abre(QTime(9, 0));
        pasta = std::make_unique<QTemporaryDir>();
        pdf = QDir(pasta->path()).filePath(S("boletos.pdf"));
        InstalaEntradaCaixaVenda();
        test::InsereProdutoVenda(c(), 1, S("PRODUTO 1"));
        cliente = test::InsereCliente(c(), S("ANA"),
                                      {{S("pessoa"), S("F")},
                                       {S("cpf"), S("123.456.789-09")},
                                       {S("cep"), S("13010-100")},
                                       {S("endereco"), S("AV BRASIL")},
                                       {S("numero"), S("500")},
                                       {S("nome_cidade"), S("CAMPINAS")},
                                       {S("nome_estado"), S("SP")}});
        conta = test::InsereContaBoleto(c());
        test::insereCaixa(c(), 1, test::kDiaLancamento, 1, false);
        c().exec(S("INSERT INTO parametros_boleto (estacao, path_bancos) VALUES (1, :p)"),
                 {{S("p"), pasta->path()}});
        // The payables wing's print, on this test's connection and station.
        printing::InstalaImpressaoBoletos(
            {&payables::ImprimirBoletosComponente, [this](const db::Result& r) {
                 payables::ImprimirBoleto(c(), r, {1, pasta->path()}, boleto::ComponentePrincipal());
             }});
    }
    void cleanup() {
        printing::InstalaImpressaoBoletos({});
        pos::InstalaCaixaVenda(nullptr);
        boleto::ComponentePrincipal() = boleto::Componente();
        fecha();
    }

    // The titles the booking left, printed by the sale printing's boleto entry in each layout.
    void vendaLancadaEmCadaLayout_data() {
        QTest::addColumn<QString>("layout");
        for (const char* l : {"Padrao", "Carne", "Fatura", "PadraoEntrega"})
            QTest::newRow(l) << S(l);
    }
    void vendaLancadaEmCadaLayout() {
        QFETCH(QString, layout);
        vendaComBoletos(layout);
        boleto::ComponentePrincipal() = b->titulos;
        printing::TServicosImpressao().ImprimirBoletos({});
        TULVAR_COMPARE_GOLDEN(textoPdf().toUtf8(), S("venda_") + layout + S(".txt"));
        const QString texto = test::pdfPages(pdf).join(u'\n');
        const boleto::Componente& k = b->titulos;
        QCOMPARE(int(k.ListadeBoletos.size()), 3);
        for (const boleto::Titulo& x : k.ListadeBoletos)
            QVERIFY(texto.contains(boleto::LinhaDigitavel(
                boleto::CodigoBarrasTitulo(boleto::BancoSuportado(k.TipoCobranca), k.Cedente, x))));
        for (const char* parte :
             {"ANA - CPF: 123.456.789-09", "LOJA EXEMPLO LTDA - CNPJ: 12.345.678/0001-95", "13/01/2027",
              "12/02/2027", "14/03/2027", "100,00", "Após o vencimento cobrar multa de 2,00%"})
            QVERIFY2(texto.contains(S(parte)), parte);
    }

    // Sales maintenance's print of a stored sale: the open installments' boletos, each numbered by
    // the sale's document and installment; a received one is left out.
    void vendaGravada() {
        const qint64 numero = vendaComBoletos(S("Padrao"));
        c().exec(S("UPDATE receber SET recebido = 'S' WHERE nosso_numero = 1001"));
        printing::TServicosImpressao s;
        printing::ImprimirBoletosVenda(c(), s, numero);
        TULVAR_COMPARE_GOLDEN(textoPdf().toUtf8(), S("venda_gravada.txt"));
        const QString texto = test::pdfPages(pdf).join(u'\n');
        QVERIFY(texto.contains(QString::number(numero) + S("-3")));
        QVERIFY(!texto.contains(S("13/01/2027")));
        QCOMPARE(int(boleto::ComponentePrincipal().ListadeBoletos.size()), 2);
        QCOMPARE(boleto::ComponentePrincipal().ListadeBoletos.at(0).NossoNumero, S("1002"));
        QCOMPARE(boleto::ComponentePrincipal().ListadeBoletos.at(1).TotalParcelas, 3);
    }

    // Refused before anything prints, the component as it was: a bank the engine does not follow,
    // receivables without a boleto, and no print installed.
    void recusas() {
        const qint64 numero = vendaComBoletos(S("Padrao"));
        boleto::ComponentePrincipal().Layout = S("lFatura");
        c().exec(S("UPDATE contas SET nome_banco = 'HSBC'"));
        printing::TServicosImpressao s;
        try {
            printing::ImprimirBoletosVenda(c(), s, numero);
            QFAIL("impresso");
        } catch (const Failure& f) {
            QVERIFY2(f.message().startsWith(S("O banco HSBC não é suportado")), qPrintable(f.message()));
        }
        QCOMPARE(boleto::ComponentePrincipal().Layout, S("lFatura"));
        c().exec(S("UPDATE receber SET boleto_referencia = NULL"));
        QVERIFY_THROWS_EXCEPTION(Failure, printing::ImprimirBoletosVenda(c(), s, numero));
        QVERIFY(!QFile::exists(pdf));
        printing::InstalaImpressaoBoletos({});
        try {
            s.ImprimirBoletos({});
            QFAIL("impresso");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), S("A impressão de boletos não está disponível nesta instalação."));
        }
    }
};

QTEST_MAIN(TstImpressaoBoleto)
#include "tst_impressaoboleto.moc"
