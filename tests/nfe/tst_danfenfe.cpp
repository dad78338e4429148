// The DANFE of model 55 drawn from authorised documents: each kind of note written as a real
// PDF and its text (pdftotext) against golden files; the key's barcode against a golden
// rendering; the settings' decimals, fonts and logo; the ";" of the complementary text.

#include "nfe/DanfeNFe.h"
#include "platform/report/Barcode.h"
#include "platform/report/Render.h"
#include "tests/support/DanfeTeste.h"
#include "tests/support/Golden.h"
#include "tests/support/PdfTools.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::nfe;
using tulvar::test::CasoDanfe;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

QStringList TextoPdf(report::Report& r, const QString& arquivo) {
    report::writePdf(r, arquivo);
    return test::pdfLayoutPages(arquivo);
}

const report::TextItem* Texto(const report::Page& p, const QString& t) {
    return p.find(t);
}
} // namespace

class TstDanfeNFe : public QObject {
    Q_OBJECT
    QTemporaryDir pasta;

private Q_SLOTS:
    void golden_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("vista") << int(CasoDanfe::Vista) << S("danfe-vista.txt");
        QTest::newRow("prazo em 3") << int(CasoDanfe::Prazo3) << S("danfe-prazo3.txt");
        QTest::newRow("servicos") << int(CasoDanfe::Servicos) << S("danfe-servicos.txt");
        QTest::newRow("homologacao") << int(CasoDanfe::Homologacao) << S("danfe-homologacao.txt");
        QTest::newRow("fs-da") << int(CasoDanfe::Fsda) << S("danfe-fsda.txt");
    }
    void golden() {
        QFETCH(int, caso);
        QFETCH(QString, arquivo);
        const DadosDanfe d = LeDadosDanfe(test::XmlDanfeTeste(CasoDanfe(caso)));
        report::Report r = RelatorioDanfe({d}, OpcoesDanfe{});
        const QStringList paginas = TextoPdf(r, pasta.filePath(arquivo + S(".pdf")));
        QCOMPARE(paginas.size(), 1);
        TULVAR_COMPARE_GOLDEN(paginas.join(u'\f').toUtf8(), arquivo);
    }

    // What marks each kind of note, whatever else the page holds.
    void marcas_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        const QString homolog = S("SEM VALOR FISCAL");
        const QString fsda = S("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS");
        const QString protocolo = S("135260000000001 - 17/12/2026 10:35:12");
        QTest::newRow("vista") << int(CasoDanfe::Vista) << QStringList{protocolo}
                               << QStringList{homolog, fsda, S("FATURA / DUPLICATAS")};
        QTest::newRow("prazo") << int(CasoDanfe::Prazo3)
                               << QStringList{S("FATURA / DUPLICATAS"), S("Num. 003"),
                                              S("Venc. 17/03/2027  Valor 66,66"),
                                              S("Venc. 16/01/2027  Valor 66,67")}
                               << QStringList{homolog, fsda};
        QTest::newRow("servicos") << int(CasoDanfe::Servicos)
                                  << QStringList{S("INSTALACAO DO EQUIPAMENTO"), S("12345"), S("2,50"),
                                                 S("250,00")}
                                  << QStringList{homolog};
        QTest::newRow("homologacao") << int(CasoDanfe::Homologacao)
                                     << QStringList{homolog, S("NF-E EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO")}
                                     << QStringList{fsda};
        QTest::newRow("fs-da")
            << int(CasoDanfe::Fsda)
            << QStringList{fsda, S("DADOS DA NF-e"),
                           S("Contingência FS-DA desde 17/12/2026 00:00:00: SEM COMUNICACAO "
                             "COM O SERVIDOR DA SEFAZ")}
            << QStringList{homolog, S("PROTOCOLO DE AUTORIZAÇÃO DE USO")};
    }
    void marcas() {
        QFETCH(int, caso);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        report::Report r =
            RelatorioDanfe({LeDadosDanfe(test::XmlDanfeTeste(CasoDanfe(caso)))}, OpcoesDanfe{});
        const QString texto = r.dump().lines().join(u'\n');
        for (const QString& p : presentes)
            QVERIFY2(texto.contains(p), qPrintable(p));
        for (const QString& a : ausentes)
            QVERIFY2(!texto.contains(a), qPrintable(a));
    }

    // The key as Code 128 on the page, drawn bar for bar as the golden rendering has it.
    void codigoDeBarrasDaChave() {
        const fiscal::NFe n = test::NotaDanfeTeste(CasoDanfe::Vista);
        const QString chave = fiscal::ChaveDe(n);
        report::Report r = RelatorioDanfe({LeDadosDanfe(test::XmlDanfeTeste(n))}, OpcoesDanfe{});
        const QList<report::BarcodeItem> codigos = r.dump().pages.first().barcodes();
        QCOMPARE(codigos.size(), 1);
        QCOMPARE(codigos[0].data, chave);
        QCOMPARE(codigos[0].symbology, report::Symbology::Code128);
        QVERIFY(codigos[0].error.isEmpty());
        const QImage img =
            report::barcodeImage(report::encodeBarcode(report::Symbology::Code128, chave), 1, 1);
        QVERIFY(!img.isNull());
        QByteArray modulos;
        for (int x = 0; x < img.width(); ++x)
            modulos += qGray(img.pixel(x, 0)) < 128 ? '1' : '0';
        TULVAR_COMPARE_GOLDEN(chave.toLatin1() + '\n' + modulos + '\n', S("danfe-codigo-barras.txt"));
        // The rendering on the page is the same bars, scaled into the barcode's box.
        QCOMPARE(codigos[0].bars.size(),
                 report::encodeBarcode(report::Symbology::Code128, chave).bars.size());
    }

    // The settings' decimals for quantity and unit price, and the two font sizes.
    void configuracoes() {
        TConfigDanfe cfg;
        cfg.CasasDecimais.qCom = 4;
        cfg.CasasDecimais.vUnCom = 3;
        cfg.TamanhoFonteRazaoSocial = S("12");
        cfg.TamanhoFonteDemaisCampos = S(" 9 ");
        const OpcoesDanfe o = OpcoesDanfeDe(cfg, QString());
        report::Report r = RelatorioDanfe({LeDadosDanfe(test::XmlDanfeTeste(CasoDanfe::Vista))}, o);
        const report::Page p = r.dump().pages.first();
        const report::TextItem* quantidade = Texto(p, S("2,0000"));
        const report::TextItem* unitario = Texto(p, S("50,000"));
        QVERIFY(quantidade && unitario);
        QCOMPARE(quantidade->font.pointSize, 9.0);
        const report::TextItem* razao = nullptr;
        for (const report::TextItem& t : p.texts())
            if (t.text == S("EMPRESA TESTE LTDA") && t.font.bold)
                razao = &t, razao = p.find(t.text);
        QVERIFY(razao);
        QCOMPARE(razao->font.pointSize, 12.0);
        QVERIFY(!Texto(p, S("2,00")));
        // The key keeps a size that fits its box whatever the settings say.
        const QString chave = ChaveFormatada(fiscal::ChaveDe(test::NotaDanfeTeste(CasoDanfe::Vista)));
        QVERIFY(Texto(p, chave));
        QCOMPARE(Texto(p, chave)->font.pointSize, 7.0);

        // A size that is not a number keeps the default; the defaults print two decimals.
        cfg.TamanhoFonteDemaisCampos = S("grande");
        QCOMPARE(OpcoesDanfeDe(cfg, QString()).fonteDemaisCampos, OpcoesDanfe{}.fonteDemaisCampos);
        report::Report padrao =
            RelatorioDanfe({LeDadosDanfe(test::XmlDanfeTeste(CasoDanfe::Vista))}, OpcoesDanfe{});
        const report::Page pp = padrao.dump().pages.first();
        QVERIFY(Texto(pp, S("2,00")) && Texto(pp, S("50,00")));
    }

    // The logo of `geral_logomarca` when the file exists; without it the issuer's text only.
    void logomarca() {
        const QString logo = pasta.filePath(S("logo.png"));
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(logo));
        const DadosDanfe d = LeDadosDanfe(test::XmlDanfeTeste(CasoDanfe::Vista));
        const auto imagens = [&](const QString& arquivo) {
            OpcoesDanfe o;
            o.logomarca = arquivo;
            report::Report r = RelatorioDanfe({d}, o);
            const report::PageDump paginas = r.dump();
            int n = 0;
            for (const report::PageItem& i : paginas.pages.first().items)
                if (const auto* im = std::get_if<report::ImageItem>(&i))
                    n += im->path == arquivo ? 1 : 0;
            return n;
        };
        QCOMPARE(imagens(logo), 1);
        QCOMPARE(imagens(pasta.filePath(S("nao-existe.png"))), 0);
    }

    // Each ";" of infCpl starts a new line of the additional information.
    void informacoesComplementares() {
        report::Report r =
            RelatorioDanfe({LeDadosDanfe(test::XmlDanfeTeste(CasoDanfe::Vista))}, OpcoesDanfe{});
        const report::Page p = r.dump().pages.first();
        const report::TextItem* pedido = Texto(p, S("PEDIDO 55"));
        const report::TextItem* tributos =
            Texto(p, S("Trib aprox R$: 13,45 Federal e 18,00 Estadual  -    Fonte: IBPT   ABC123"));
        QVERIFY(pedido && tributos);
        QVERIFY(tributos->rect.top() > pedido->rect.top());
        QCOMPARE(tributos->rect.left(), pedido->rect.left());
    }

    // Several documents in one run: one layout each, in order; a long note runs onto a second
    // sheet headed by its identification again.
    void variasNotasEPaginas() {
        QList<DadosDanfe> notas;
        for (int i = 1; i <= 3; ++i)
            notas << LeDadosDanfe(test::XmlDanfeTeste(CasoDanfe::Vista, i));
        report::Report r = RelatorioDanfe(notas, OpcoesDanfe{});
        const report::PageDump d = r.dump();
        QCOMPARE(d.pageCount(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(d.pages[i].find(S("Nº 000.000.00") + QString::number(i + 1)));

        fiscal::NFe longa = test::NotaDanfeTeste(CasoDanfe::Vista);
        const fiscal::ItemNFe item = longa.det.first();
        for (int i = 0; i < 80; ++i)
            longa.det << item;
        report::Report rl = RelatorioDanfe({LeDadosDanfe(test::XmlDanfeTeste(longa))}, OpcoesDanfe{});
        const report::PageDump dl = rl.dump();
        QVERIFY(dl.pageCount() >= 2);
        QVERIFY(dl.pages[1].find(S("CHAVE DE ACESSO")));
        QVERIFY(!dl.pages[1].find(S("DATA DE RECEBIMENTO")));
    }

    // Bytes that are not an NF-e are refused with a message, and an amount that is no number too.
    void documentoInvalido() {
        QVERIFY_THROWS_EXCEPTION(Failure, LeDadosDanfe(QByteArrayLiteral("<outro/>")));
        QByteArray xml = test::XmlDanfeTeste(CasoDanfe::Vista);
        xml.replace("<vNF>", "<vNF>x");
        QVERIFY_THROWS_EXCEPTION(Failure, LeDadosDanfe(xml));
    }
};

QTEST_MAIN(TstDanfeNFe)
#include "tst_danfenfe.moc"
