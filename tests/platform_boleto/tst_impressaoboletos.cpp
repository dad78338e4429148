#include "platform/boleto/Bancos.h"
#include "platform/boleto/CodigoBarras.h"
#include "platform/boleto/Impressao.h"
#include "platform/core/Failure.h"
#include "tests/support/BoletoTeste.h"
#include "tests/support/CodigosImpressos.h"
#include "tests/support/Golden.h"
#include "tests/support/PdfTools.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// The boletos printed to PDF in each layout: the text a reader of the file sees (payer,
// beneficiary, amounts, due dates, digitable line) against golden files, the pages each layout
// takes, the barcode read back from the page by a real decoder, and the bank's logo when its folder
// holds one.

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

class TstImpressaoBoletos : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void layouts_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("paginas");
        QTest::newRow("Padrao") << S("lPadrao") << 2;
        QTest::newRow("Carne") << S("lCarne") << 1;
        QTest::newRow("Fatura") << S("lFatura") << 2;
        QTest::newRow("PadraoEntrega") << S("lPadraoEntrega") << 2;
    }
    void layouts() {
        QFETCH(QString, layout);
        QFETCH(int, paginas);
        const boleto::Componente c = test::ComponenteBoletoTeste(layout);
        const QString pdf = dir.filePath(layout + S(".pdf"));
        boleto::GeraPDFBoletos(c, pdf);
        const QStringList paginasLidas = test::pdfLayoutPages(pdf);
        QCOMPARE(paginasLidas.size(), paginas);
        TULVAR_COMPARE_GOLDEN(paginasLidas.join(u'\f').toUtf8(), layout.mid(1) + S(".txt"));
        const QString texto = test::pdfPages(pdf).join(u'\n');
        const boleto::Banco& b = boleto::BancoSuportado(c.TipoCobranca);
        for (const boleto::Titulo& t : c.ListadeBoletos) {
            const QString codigo = boleto::CodigoBarrasTitulo(b, c.Cedente, t);
            QVERIFY2(texto.contains(boleto::LinhaDigitavel(codigo)), qPrintable(codigo));
        }
        QVERIFY(texto.contains(S("ANA SOUZA - CPF: 123.456.789-09")));
        QVERIFY(texto.contains(S("LOJA EXEMPLO LTDA - CNPJ: 12.345.678/0001-95")));
        QVERIFY(texto.contains(S("1.234.567,89")));
        QVERIFY(texto.contains(S("13/02/2027")));
        // The barcodes as a reader at the bank reads them off the paper.
        QStringList lidos;
        for (int p = 1; p <= paginas; ++p)
            lidos << test::LeCodigos(test::pdfPageImage(pdf, p, 200));
        QStringList esperados;
        for (const boleto::Titulo& t : c.ListadeBoletos)
            esperados << boleto::CodigoBarrasTitulo(b, c.Cedente, t);
        // (zbar reads the codes of one page in no fixed order)
        lidos.sort();
        esperados.sort();
        QCOMPARE(lidos, esperados);
    }

    // A company payer with a long name: its whole formatted CNPJ on every part that names the payer
    // (receipt, delivery receipt, invoice, carnet stub and the slip), however long the name.
    void pagadorEmpresa_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("vezes"); // the parts of one title that name the payer
        QTest::newRow("Padrao") << S("lPadrao") << 2;
        QTest::newRow("Carne") << S("lCarne") << 2;
        QTest::newRow("Fatura") << S("lFatura") << 2;
        QTest::newRow("PadraoEntrega") << S("lPadraoEntrega") << 3;
    }
    void pagadorEmpresa() {
        QFETCH(QString, layout);
        QFETCH(int, vezes);
        boleto::Componente c = test::ComponenteBoletoTeste(layout);
        for (boleto::Titulo& t : c.ListadeBoletos) {
            t.Sacado.NomeSacado = S("COMÉRCIO DE PRODUTOS ALIMENTÍCIOS SÃO JOÃO DA BOA VISTA LTDA");
            t.Sacado.Pessoa = boleto::TipoInscricao::Juridica;
            t.Sacado.CNPJCPF = S("11222333000181");
        }
        const QString pdf = dir.filePath(S("empresa") + layout + S(".pdf"));
        boleto::GeraPDFBoletos(c, pdf);
        // (a name drawn over two lines reads with a blank between them)
        const QString texto = test::pdfPages(pdf).join(u'\n').simplified();
        QCOMPARE(texto.count(S("COMÉRCIO DE PRODUTOS ALIMENTÍCIOS SÃO JOÃO DA BOA VISTA LTDA - "
                               "CNPJ: 11.222.333/0001-81")),
                 vezes * int(c.ListadeBoletos.size()));
    }

    // The bank's logo when its folder has the bank's picture, the bank's name in its place without.
    void logo() {
        boleto::Componente c = test::ComponenteBoletoTeste();
        c.ListadeBoletos.resize(1);
        const QString semLogo = dir.filePath(S("sem.pdf"));
        boleto::GeraPDFBoletos(c, semLogo);
        QVERIFY(test::pdfPages(semLogo).at(0).contains(S("Banco do Brasil")));
        QDir(dir.path()).mkpath(S("Logos"));
        c.DirLogo = dir.filePath(S("Logos"));
        QImage img(80, 20, QImage::Format_RGB32);
        img.fill(Qt::yellow);
        QVERIFY(img.save(QDir(c.DirLogo).filePath(S("001.png"))));
        const QString comLogo = dir.filePath(S("com.pdf"));
        boleto::GeraPDFBoletos(c, comLogo);
        QVERIFY(!test::pdfPages(comLogo).at(0).contains(S("Banco do Brasil")));
        // The logo's tint where the logo stands (yellow reads light grey), and none without it.
        auto tinta = [](const QString& pdf) {
            const QImage pagina = test::pdfPageImage(pdf, 1, 50);
            int n = 0;
            for (int y = 20; y < 40; ++y)
                for (int x = 20; x < 90; ++x) {
                    const int g = qGray(pagina.pixel(x, y));
                    n += g > 150 && g < 245 ? 1 : 0;
                }
            return n;
        };
        QVERIFY(tinta(comLogo) > 800);
        QVERIFY(tinta(semLogo) < 300);
    }

    void recusas() {
        boleto::Componente c = test::ComponenteBoletoTeste();
        c.TipoCobranca = S("cobHSBC");
        QVERIFY_THROWS_EXCEPTION(Failure, boleto::RelatorioBoletos(c));
        c = test::ComponenteBoletoTeste();
        c.ListadeBoletos.clear();
        QVERIFY_THROWS_EXCEPTION(Failure, boleto::RelatorioBoletos(c));
        c = test::ComponenteBoletoTeste();
        c.ListadeBoletos.at(1).NossoNumero = S("12345678901");
        QVERIFY_THROWS_EXCEPTION(Failure, boleto::GeraPDFBoletos(c, dir.filePath(S("x.pdf"))));
        QVERIFY(!QFile::exists(dir.filePath(S("x.pdf"))));
    }
};

QTEST_MAIN(TstImpressaoBoletos)
#include "tst_impressaoboletos.moc"
