// The customer's fiscal receipts drawn from fixture documents: the CF-e SAT extract, its summary
// and its cancellation, and the NFC-e DANFE, byte for byte on 48 and 32 columns; their codes read
// back by a real decoder from the printer's pictures and from the page report's PDF; the text
// printer without pictures; where each goes by the station's printer; and the XML that cannot be
// read.

#include "platform/print/PrinterRegistry.h"
#include "platform/report/Render.h"
#include "printing/DanfeNFCe.h"
#include "printing/ExtratoSat.h"
#include "printing/ServicosImpressao.h"
#include "tests/printing/DocumentosFiscaisTeste.h"
#include "tests/support/CodigosImpressos.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PdfTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::printing;
using namespace tulvar::test;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QByteArray Dados(const QString& nome) {
    return DocumentoFiscalTeste(nome);
}

TPapelFiscal Layout(const QString& nome, int colunas) {
    if (nome == u"extrato")
        return ExtratoCFe(LeCFe(Dados(S("cfe.xml"))), colunas, false);
    if (nome == u"resumido")
        return ExtratoCFe(LeCFe(Dados(S("cfe.xml"))), colunas, true);
    if (nome == u"cancelamento")
        return ExtratoCancelamentoCFe(LeCFe(Dados(S("cfe.xml"))), LeCFe(Dados(S("cfe_cancelamento.xml"))),
                                      colunas);
    return DanfeNFCe(LeNFCe(Dados(S("nfce.xml"))), colunas);
}

// What each picture of a layout holds, in order: the key's bar code (in halves on 32 columns) and
// the QR code of each document it prints.
QStringList CodigosEsperados(const QString& nome, int colunas) {
    const QString qrVenda = QrCFeTeste();
    const QString qrCanc = QrCancTeste();
    auto barras = [&](const QString& chave) {
        return colunas >= 48 ? QStringList{chave} : QStringList{chave.left(22), chave.mid(22)};
    };
    if (nome == u"danfe")
        return {QrNFCeTeste()};
    QStringList l = barras(kChaveCFeTeste) << qrVenda;
    if (nome == u"cancelamento")
        l << barras(kChaveCancTeste) << qrCanc;
    return l;
}

void Layouts() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("colunas");
    for (const char* n : {"extrato", "resumido", "cancelamento", "danfe"})
        for (int c : {48, 32})
            QTest::newRow(qPrintable(S(n) + u'_' + QString::number(c))) << S(n) << c;
}

} // namespace

class TstExtratoFiscal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        report::setPreviewHandler({});
        report::setDirectPrintHandler({});
        print::PrinterRegistry::instance().clear();
    }

    // The printer's bytes of each layout on each roll.
    void escPos_data() { Layouts(); }
    void escPos() {
        QFETCH(QString, nome);
        QFETCH(int, colunas);
        const QByteArray b = BytesEscPos(Layout(nome, colunas));
        TULVAR_COMPARE_GOLDEN(b, nome + u'_' + QString::number(colunas) + S(".prn"));
        for (const QString& l : LinhasEscPos(b))
            QVERIFY2(l.size() <= colunas, qPrintable(l));
    }

    // A real decoder reads in the printed pictures exactly what the documents carry.
    void codigosLidos_data() { Layouts(); }
    void codigosLidos() {
        QFETCH(QString, nome);
        QFETCH(int, colunas);
        QStringList lidos;
        for (const QImage& f : RasterEscPos(BytesEscPos(Layout(nome, colunas)))) {
            QVERIFY(f.width() <= colunas * 12);
            lidos << LeCodigos(f).join(S(" + "));
        }
        QCOMPARE(lidos, CodigosEsperados(nome, colunas));
    }

    // The page report of each layout, as its PDF reads, and its QR code read from the page.
    void pdf_data() {
        QTest::addColumn<QString>("nome");
        for (const char* n : {"extrato", "resumido", "cancelamento", "danfe"})
            QTest::newRow(n) << S(n);
    }
    void pdf() {
        QFETCH(QString, nome);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(S("recibo.pdf"));
        report::Report r = RelatorioPapel(Layout(nome, 48), S("Extrato"));
        report::writePdf(r, arquivo);
        const QStringList paginas = pdfPages(arquivo);
        QCOMPARE(paginas.size(), 1);
        QVERIFY(qAbs(pdfPageSizesMm(arquivo).first().width() - 80) < 0.5);
        TULVAR_COMPARE_GOLDEN(paginas.first().toUtf8(), nome + S("_pdf.txt"));
        const QStringList codigos = LeCodigos(pdfPageImage(arquivo, 1, 300));
        const QString qr = CodigosEsperados(nome, 48).at(1 - int(nome == u"danfe"));
        QVERIFY2(codigos.contains(qr), qPrintable(codigos.join(u'\n')));
    }

    // Text outside the printer's table prints as its plain equivalent; the accents of Portuguese
    // keep their byte in the Windows-1252 table the job selects.
    void foraDaTabela() {
        const QByteArray b = BytesEscPos(Layout(S("extrato"), 48));
        QVERIFY(b.startsWith(QByteArray("\x1B\x40\x1B\x74\x10", 5)));
        QVERIFY(b.contains("P\xE3o franc\xEAs - kg"));
        QVERIFY(!b.contains("\xE2\x80\x93"));
        QVERIFY(b.endsWith("\x1B\x6D"));
    }

    // Where the receipt goes by the station's printer: a receipt printer gets the ESC/POS bytes at
    // its columns, a text printer the lines without pictures, a page printer and a printer of the
    // system the page report, and the preview shows it first.
    void destino() {
        PaperFile bobina(S("Bobina"));
        print::Printer texto{S("Matricial"), print::SinkKind::File, bobina.path() + S(".txt")};
        texto.model = print::PrinterModel::Text;
        texto.columns = 40;
        print::PrinterRegistry::instance().addPrinter(texto);
        print::Printer pagina{S("Laser"), print::SinkKind::File, bobina.path() + S(".pdf")};
        pagina.model = print::PrinterModel::Page;
        print::PrinterRegistry::instance().addPrinter(pagina);
        print::Printer estreita{S("Estreita"), print::SinkKind::File, bobina.path() + S(".58")};
        estreita.columns = 32;
        print::PrinterRegistry::instance().addPrinter(estreita);
        QList<int> larguras;
        auto imprime = [&](const QString& impressora, bool preview) {
            larguras.clear();
            ImprimePapelFiscal(S("Extrato"), impressora, preview, [&](int colunas) {
                larguras << colunas;
                return Layout(S("extrato"), colunas);
            });
        };
        QStringList direto, mostrado;
        report::setDirectPrintHandler([&](const report::PageDump& d, const QString& nome) {
            direto << nome + u' ' + QString::number(d.pages.first().size.widthMm);
        });
        report::setPreviewHandler([&](report::Report& r, QWidget*) {
            mostrado << QString::number(r.pages().first().size.widthMm);
        });

        imprime(QString(), false); // the program's default printer
        QCOMPARE(larguras, QList<int>{48});
        QCOMPARE(RasterEscPos(bobina.bytes()).size(), 2);
        imprime(S("estreita"), false);
        QCOMPARE(larguras, QList<int>{32});
        QFile f58(bobina.path() + S(".58"));
        QVERIFY(f58.open(QIODevice::ReadOnly));
        QCOMPARE(RasterEscPos(f58.readAll()).size(), 3);

        imprime(S("Matricial"), false);
        QFile ft(bobina.path() + S(".txt"));
        QVERIFY(ft.open(QIODevice::ReadOnly));
        const QByteArray t = ft.readAll();
        QVERIFY(RasterEscPos(t).isEmpty());
        QVERIFY(!t.contains("\x1B\x74"));
        const QStringList linhas = LinhasEscPos(t);
        QVERIFY(linhas.contains(S("     CUPOM FISCAL ELETRONICO - SAT")));
        QVERIFY(linhas.contains(S("     3526 1214 2001 6600 0166 5990")));
        for (const QString& l : linhas)
            QVERIFY2(l.size() <= 40, qPrintable(l));

        imprime(S("Laser"), false);
        imprime(S("Impressora do sistema"), false);
        QCOMPARE(direto, (QStringList{S("Laser 80"), S("Impressora do sistema 80")}));
        imprime(S("Bobina"), true);
        QCOMPARE(mostrado, QStringList{S("80")});
        QCOMPARE(direto.size(), 2);
    }

    // What a document's state adds to its receipt: the test environment of the SAT, the
    // contingency of an NFC-e still waiting for its authorisation, production without the
    // homologation warning, a consumer not identified.
    void variantes_data() {
        QTest::addColumn<bool>("nfce");
        QTest::addColumn<QByteArrayList>("trocas"); // what is replaced in the fixture, by what, in pairs
        QTest::addColumn<QStringList>("tem");
        QTest::addColumn<QStringList>("naoTem");
        const QByteArray nfce = Dados(S("nfce.xml"));
        const QByteArray prot =
            nfce.mid(nfce.indexOf("<protNFe"), nfce.indexOf("</nfeProc>") - nfce.indexOf("<protNFe"));
        const QByteArray contingencia[] = {"<tpEmis>1</tpEmis>", "<tpEmis>9</tpEmis>"};
        QTest::newRow("sat em teste") << false << QByteArrayList{"<tpAmb>1</tpAmb>", "<tpAmb>2</tpAmb>"}
                                      << QStringList{S("= T E S T E =")} << QStringList{};
        QTest::newRow("sat sem consumidor")
            << false
            << QByteArrayList{"<dest><CPF>12345678909</CPF><xNome>Ana Souza</xNome></dest>", "<dest/>"}
            << QStringList{S("TOTAL R$")} << QStringList{S("CPF/CNPJ do Consumidor:")};
        // A contingency authorised later prints its protocol; one still pending says so.
        QTest::newRow("nfce em contingencia")
            << true << QByteArrayList{contingencia[0], contingencia[1]}
            << QStringList{S("EMITIDA EM CONTINGÊNCIA"), S("Protocolo de Autorização:")}
            << QStringList{S("Pendente de autorização")};
        QTest::newRow("nfce pendente")
            << true << QByteArrayList{contingencia[0], contingencia[1], prot, ""}
            << QStringList{S("EMITIDA EM CONTINGÊNCIA"), S("Pendente de autorização")}
            << QStringList{S("Protocolo de Autorização:")};
        QTest::newRow("nfce em producao")
            << true << QByteArrayList{"<tpAmb>2</tpAmb><finNFe>", "<tpAmb>1</tpAmb><finNFe>"}
            << QStringList{S("Valor a Pagar R$")} << QStringList{S("HOMOLOGAÇÃO"), S("CONTINGÊNCIA")};
        QTest::newRow("nfce sem consumidor")
            << true
            << QByteArrayList{"<dest><CPF>12345678909</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - "
                              "SEM "
                              "VALOR FISCAL</xNome><indIEDest>9</indIEDest></dest>",
                              ""}
            << QStringList{S("CONSUMIDOR NÃO IDENTIFICADO")} << QStringList{S("CPF 123")};
    }
    void variantes() {
        QFETCH(bool, nfce);
        QFETCH(QByteArrayList, trocas);
        QFETCH(QStringList, tem);
        QFETCH(QStringList, naoTem);
        QByteArray xml = Dados(nfce ? S("nfce.xml") : S("cfe.xml"));
        for (qsizetype i = 0; i + 1 < trocas.size(); i += 2) {
            QVERIFY2(xml.contains(trocas[i]), trocas[i].constData());
            xml.replace(trocas[i], trocas[i + 1]);
        }
        const TPapelFiscal p = nfce ? DanfeNFCe(LeNFCe(xml), 48) : ExtratoCFe(LeCFe(xml), 48, false);
        const QString texto = LinhasEscPos(BytesEscPos(p)).join(u' ').simplified();
        for (const QString& t : tem)
            QVERIFY2(texto.contains(t), qPrintable(t));
        for (const QString& t : naoTem)
            QVERIFY2(!texto.contains(t), qPrintable(t));
    }

    // An XML that cannot be read prints nothing and says why, naming the sale.
    void xmlIlegivel_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("vazio") << QByteArray("  ") << S("vazio");
        QTest::newRow("cortado") << QByteArray("<CFe><infCFe Id=\"CFe1\"><ide>") << S("");
    }
    void xmlIlegivel() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, motivo);
        try {
            ConfereXmlAutorizado(31, xml);
            QFAIL("o XML foi aceito");
        } catch (const Failure& e) {
            QVERIFY2(e.message().startsWith(S("Não foi possível ler o XML autorizado da venda 31: ")),
                     qPrintable(e.message()));
            QVERIFY(e.message().contains(motivo));
        }
    }

    // A document of the other kind, or a number that does not read, is refused by its reader.
    void documentoRecusado_data() {
        QTest::addColumn<int>("leitor");
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("nfce como cfe") << 0 << Dados(S("nfce.xml")) << S("não é um CF-e");
        QTest::newRow("cfe como nfce") << 1 << Dados(S("cfe.xml")) << S("não é uma NFC-e");
        QTest::newRow("total ilegivel") << 0 << Dados(S("cfe.xml")).replace("<vCFe>25.01", "<vCFe>25,01")
                                        << S("\"25,01\" de vCFe não é um número");
        QTest::newRow("tipo de emissao ilegivel")
            << 1 << Dados(S("nfce.xml")).replace("<tpEmis>1</tpEmis>", "<tpEmis>1e9</tpEmis>")
            << S("\"1e9\" de tpEmis não é um número");
        QTest::newRow("numero do item ilegivel")
            << 1 << Dados(S("nfce.xml")).replace("nItem=\"2\"", "nItem=\"dois\"")
            << S("\"dois\" de nItem não é um número");
    }
    void documentoRecusado() {
        QFETCH(int, leitor);
        QFETCH(QByteArray, xml);
        QFETCH(QString, motivo);
        try {
            if (leitor == 0)
                LeCFe(xml);
            else
                LeNFCe(xml);
            QFAIL("o documento foi aceito");
        } catch (const TXmlIlegivel& e) {
            QVERIFY2(e.message().contains(motivo), qPrintable(e.message()));
        }
    }
};

QTEST_MAIN(TstExtratoFiscal)
#include "tst_extratofiscal.moc"
