// The manager's outputs of stored notes without the window: the DANFE of several notes printed
// in one run to a file printer, saved as PDF files and exported as XML, from the stored text or
// from the transmitted file, each missing document with its action's message.

#include "nfe/SaidasNFe.h"
#include "platform/core/Failure.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/report/Render.h"
#include "tests/support/DanfeTeste.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::nfe;
using tulvar::test::CasoDanfe;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

QByteArray Conteudo(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

enum class Onde { Banco, Arquivo, Nenhum };
} // namespace

class TstSaidasNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;
    ConfigSaidasNFe cfg;

    // An authorised note of store 1 whose document is in the database, in the transmitted file
    // of its month, or nowhere.
    NotaNFe Nota(qint64 numero, Onde onde, CasoDanfe caso = CasoDanfe::Vista) {
        const QByteArray xml = test::XmlDanfeTeste(caso, numero);
        const QString nome = fiscal::ChaveDe(test::NotaDanfeTeste(caso, numero)) + S("-nfe.xml");
        test::CenarioNFe55 s;
        s.numero = numero;
        s.nota = {{S("nome_arquivo"), nome}, {S("status"), S("Autorizada")}};
        if (onde == Onde::Banco)
            s.nota.insert(S("arquivo_transmitido"), QString::fromUtf8(xml));
        if (caso == CasoDanfe::Fsda)
            s.nota.insert(S("arquivo_gerado"), QString::fromUtf8(xml));
        test::GravaNotaNFe55(*c, s);
        if (onde == Onde::Arquivo) {
            const QString dir = QDir(cfg.pathNFe).filePath(S("Transmitidas/202612"));
            QDir().mkpath(dir);
            QFile f(QDir(dir).filePath(nome));
            if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size())
                throw std::runtime_error("transmitted file not written");
        }
        return {numero, 1};
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        pasta = std::make_unique<QTemporaryDir>();
        cfg = {};
        cfg.pathNFe = pasta->filePath(S("NFe"));
        cfg.danfe.Impressora = S("Danfe");
        print::PrinterRegistry::instance().addPrinter(
            {S("Danfe"), print::SinkKind::File, pasta->filePath(S("papel.pdf"))});
    }
    void cleanup() {
        print::PrinterRegistry::instance().removePrinter(S("Danfe"));
        report::setPreviewHandler({});
        tdb.reset();
    }

    // Three notes, from the database and from files: one print run of three sheets, three PDFs
    // named by their keys and three XML files named by `nome_arquivo`, with the stored bytes.
    void tresNotas_data() {
        QTest::addColumn<int>("onde");
        QTest::newRow("no banco") << int(Onde::Banco);
        QTest::newRow("no arquivo") << int(Onde::Arquivo);
    }
    void tresNotas() {
        QFETCH(int, onde);
        QList<NotaNFe> notas;
        for (int i = 1; i <= 3; ++i)
            notas << Nota(i, Onde(onde));
        if (onde == int(Onde::Banco))
            QVERIFY(!QDir(cfg.pathNFe).exists());
        test::ScriptedPrompts p;
        p.expect(S("PDF Gerado Com Sucesso!")).expect(S("XML Gerado Com Sucesso!"));
        QVERIFY(ImprimeDanfes(*c, notas, cfg));
        const QStringList folhas = test::pdfPages(pasta->filePath(S("papel.pdf")));
        QCOMPARE(folhas.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(folhas[i].contains(S("Nº 000.000.00") + QString::number(i + 1)));

        const QString pdfs = pasta->filePath(S("pdf"));
        QDir().mkpath(pdfs);
        const QStringList escritos = SalvaPdfDanfes(*c, notas, cfg, pdfs);
        QCOMPARE(escritos.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString chave = fiscal::ChaveDe(test::NotaDanfeTeste(CasoDanfe::Vista, i + 1));
            QCOMPARE(escritos[i], QDir(pdfs).filePath(chave + S("-nfe.pdf")));
            QVERIFY(test::pdfPages(escritos[i]).first().contains(ChaveFormatada(chave)));
        }

        const QString xmls = pasta->filePath(S("xml"));
        QDir().mkpath(xmls);
        QFile antigo(
            QDir(xmls).filePath(fiscal::ChaveDe(test::NotaDanfeTeste(CasoDanfe::Vista, 2)) + S("-nfe.xml")));
        QVERIFY(antigo.open(QIODevice::WriteOnly));
        antigo.write("velho");
        antigo.close();
        const QStringList exportados = ExportaXmls(*c, notas, cfg.pathNFe, xmls);
        QCOMPARE(exportados.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString nome =
                fiscal::ChaveDe(test::NotaDanfeTeste(CasoDanfe::Vista, i + 1)) + S("-nfe.xml");
            QCOMPARE(exportados[i], QDir(xmls).filePath(nome));
            QCOMPARE(Conteudo(exportados[i]), test::XmlDanfeTeste(CasoDanfe::Vista, i + 1));
        }
        CONFERE(p);
    }

    // A note without its authorised document: each action's message, and nothing printed or written.
    void semDocumentoTransmitido() {
        const QList<NotaNFe> notas{Nota(1, Onde::Banco), Nota(2, Onde::Nenhum)};
        const QString destino = pasta->filePath(S("saida"));
        QDir().mkpath(destino);
        {
            test::ScriptedPrompts p;
            p.expect(MensagemConsultaSefaz());
            QVERIFY(!ImprimeDanfes(*c, notas, cfg));
            CONFERE(p);
            QVERIFY(!QFile::exists(pasta->filePath(S("papel.pdf"))));
        }
        {
            test::ScriptedPrompts p;
            p.expect(MensagemSelecioneNota()).expect(MensagemErroArquivo());
            QVERIFY(SalvaPdfDanfes(*c, notas, cfg, destino).isEmpty());
            CONFERE(p);
        }
        {
            test::ScriptedPrompts p;
            p.expect(MensagemSelecioneNota()).expect(MensagemErroArquivo());
            QVERIFY(ExportaXmls(*c, notas, cfg.pathNFe, destino).isEmpty());
            CONFERE(p);
        }
        QVERIFY(QDir(destino).isEmpty());
    }

    // A stored name with a folder part is refused and nothing is written outside the folder.
    void nomeArquivoComPasta_data() {
        QTest::addColumn<QString>("nome");
        QTest::newRow("subindo") << S("../fora.xml");
        QTest::newRow("absoluto") << S("/tmp/fora.xml");
        QTest::newRow("windows") << S("C:\\fora.xml");
        QTest::newRow("vazio") << S(" ");
    }
    void nomeArquivoComPasta() {
        QFETCH(QString, nome);
        const NotaNFe n = Nota(1, Onde::Banco);
        c->exec(S("update nota1 set nome_arquivo = :n where numero = 1"), {{S("n"), nome}});
        const QString destino = pasta->filePath(S("saida/dentro"));
        QDir().mkpath(destino);
        test::ScriptedPrompts p;
        p.expectContaining(S("Nome de arquivo inválido para a nota 1")).expect(MensagemErroArquivo());
        QVERIFY(ExportaXmls(*c, {n}, cfg.pathNFe, destino).isEmpty());
        CONFERE(p);
        QVERIFY(QDir(destino).isEmpty());
        QVERIFY(!QFile::exists(pasta->filePath(S("saida/fora.xml"))));
    }

    // FS-DA: not transmitted yet, printed from the document the build stored, in two copies (the
    // goods' and the issuer's) beside an authorised note's one.
    void contingenciaImpressaDoGerado() {
        const NotaNFe n = Nota(7, Onde::Nenhum, CasoDanfe::Fsda);
        const NotaNFe autorizada = Nota(8, Onde::Banco);
        test::ScriptedPrompts p;
        QVERIFY(ImprimeDanfes(*c, {n, autorizada}, cfg));
        CONFERE(p);
        const QStringList folhas = test::pdfPages(pasta->filePath(S("papel.pdf")));
        QCOMPARE(folhas.size(), 3);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(folhas[i].contains(S("DANFE EM CONTINGÊNCIA")));
            QVERIFY(folhas[i].contains(S("Nº 000.000.007")));
        }
        QVERIFY(!folhas[2].contains(S("DANFE EM CONTINGÊNCIA")));
        QVERIFY(folhas[2].contains(S("Nº 000.000.008")));
    }

    // A printer that is not there: the error names the DANFE instead of a silent nothing.
    void erroDeImpressao() {
        const NotaNFe n = Nota(1, Onde::Banco);
        cfg.danfe.Impressora = S("Nao Existe");
        try {
            ImprimeDanfes(*c, {n}, cfg);
            QFAIL("printed to a printer that does not exist");
        } catch (const Failure& f) {
            QCOMPARE(f.message(),
                     S("Não foi possível imprimir a DANFE: Impressora não encontrada: Nao Existe"));
        }
    }

    // The preview reads the generated document (text, else the generated file) and shows it
    // when the settings ask for the preview.
    void preVisualizacao() {
        const NotaNFe n = Nota(3, Onde::Banco);
        const QByteArray gerado = test::XmlDanfeTeste(CasoDanfe::Homologacao, 3);
        QDir().mkpath(QDir(cfg.pathNFe).filePath(S("Gerados")));
        const QString nome = fiscal::ChaveDe(test::NotaDanfeTeste(CasoDanfe::Vista, 3)) + S("-nfe.xml");
        QFile f(QDir(cfg.pathNFe).filePath(S("Gerados/") + nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(gerado);
        f.close();
        cfg.danfe.MostrarPreview = true;
        QStringList vistos;
        report::setPreviewHandler(
            [&](report::Report& r, QWidget*) { vistos << r.dump().lines().join(u'\n'); });
        PreVisualizaDanfe(*c, n, cfg);
        QCOMPARE(vistos.size(), 1);
        QVERIFY(vistos[0].contains(S("SEM VALOR FISCAL")));
        c->exec(S("update nota1 set arquivo_gerado = :x where numero = 3"),
                {{S("x"), QString::fromUtf8(test::XmlDanfeTeste(CasoDanfe::Prazo3, 3))}});
        PreVisualizaDanfe(*c, n, cfg);
        QCOMPARE(vistos.size(), 2);
        QVERIFY(vistos[1].contains(S("FATURA / DUPLICATAS")));
        QVERIFY(!vistos[1].contains(S("SEM VALOR FISCAL")));
    }
};

QTEST_MAIN(TstSaidasNFe)
#include "tst_saidasnfe.moc"
