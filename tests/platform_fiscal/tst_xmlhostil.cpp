// Hostile XML fed through the entry points that read it: the authority's answers (a local
// authority on 127.0.0.1 answering with the hostile bytes), the SAT's sale data and the stored
// CF-e. Each is refused with its message, in bounded time and memory, and none is taken as a
// normal answer.

#include "platform/fiscal/CFe.h"
#include "platform/fiscal/SatSoftware.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "platform/fiscal/Xml.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/MemoriaPico.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/SatTeste.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

const QByteArray kNsNFeBytes = "http://www.portalfiscal.inf.br/nfe";

// A status answer as the authority sends it, around the message element given.
QByteArray Envelope(const QByteArray& mensagem, const QByteArray& prologo = QByteArray()) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + prologo +
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">" +
           mensagem + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

QByteArray Status(const QByteArray& cStat, const QByteArray& xMotivo, const QByteArray& ns = kNsNFeBytes) {
    return "<retConsStatServ xmlns=\"" + ns +
           "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>" + cStat + "</cStat><xMotivo>" +
           xMotivo +
           "</xMotivo><cUF>35</cUF><dhRecbto>2026-12-17T10:00:00-03:00</dhRecbto><tMed>1</tMed>"
           "</retConsStatServ>";
}

// A 50 KB entity referenced 20,000 times: a billion characters once expanded.
QByteArray EntidadesEmCascata() {
    QByteArray refs;
    for (int i = 0; i < 20000; ++i)
        refs += "&a;";
    return Envelope(Status("107", refs),
                    "<!DOCTYPE soap:Envelope [<!ENTITY a \"" + QByteArray(50 * 1024, 'x') + "\">]>");
}

const QString kDtd =
    QStringLiteral("O XML recebido contém uma declaração de tipo de documento, que não é aceita.");

} // namespace

class TstXmlHostil : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;
    std::unique_ptr<test::FakeSefaz> sefaz_;

    ClienteNFe Cliente() {
        ConfiguracaoNFe c;
        c.uf = QStringLiteral("SP");
        c.modelo = 65;
        c.tpAmb = 2;
        c.enderecos.defineBase(QStringLiteral("SP"), 2, sefaz_->base());
        c.arquivoRaizesConfiaveis = ca_.ca;
        c.tempoConexaoMs = 3000;
        c.tempoTotalMs = 20000;
        return ClienteNFe(
            c, RepositorioCertificados(dir_.filePath(QStringLiteral("cert"))).porSerie(a1_.serie, a1_.senha));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ca_ = test::CertificadosTeste::cria(dir_.path(), QStringLiteral("127.0.0.1"));
        QDir(dir_.path()).mkpath(QStringLiteral("cert"));
        a1_ = test::CriaA1Teste(ca_, dir_.filePath(QStringLiteral("cert/a1.pfx")));
        sefaz_ = std::make_unique<test::FakeSefaz>(ca_);
    }
    void cleanupTestCase() { sefaz_.reset(); }

    // Each answer is refused with its message: none is read as a status, and none costs more than
    // a bounded memory and a few seconds.
    void respostasHostisDaAutoridade_data() {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("entidades em cascata") << EntidadesEmCascata() << kDtd;
        QTest::newRow("entidade externa de parâmetro")
            << Envelope(Status("107", "&x;"), "<!DOCTYPE soap:Envelope [<!ENTITY % p SYSTEM "
                                              "\"http://127.0.0.1:9/x.dtd\"> %p; <!ENTITY x \"y\">]>")
            << kDtd;
        QTest::newRow("documento externo")
            << Envelope(Status("107", "ok"), "<!DOCTYPE soap:Envelope SYSTEM \"file:///etc/passwd\">")
            << kDtd;
        QTest::newRow("namespace alheio")
            << Envelope(Status("107", "Servico em Operacao", "http://exemplo.invalid/nfe"))
            << QStringLiteral("A resposta do servidor não traz retConsStatServ.");
        QTest::newRow("envelope alheio")
            << QByteArray("<Envelope><Body>" + Status("107", "Servico em Operacao") + "</Body></Envelope>")
            << QStringLiteral("A resposta do servidor não é um envelope SOAP 1.2.");
        QTest::newRow("cStat que não é número")
            << Envelope(Status("1e309", "Servico em Operacao"))
            << QStringLiteral("O campo cStat do XML recebido não é um número: \"1e309\".");
        QTest::newRow("cStat negativo")
            << Envelope(Status("-107", "x"))
            << QStringLiteral("O campo cStat do XML recebido não é um número: \"-107\".");
        QTest::newRow("sem cStat") << Envelope(Status("", "Servico em Operacao"))
                                   << QStringLiteral("O XML recebido não traz o campo cStat.");
        QTest::newRow("truncada") << Envelope(Status("107", "ok")).left(200)
                                  << QStringLiteral("O XML recebido não está bem formado.");
        QTest::newRow("binária") << QByteArray("\x00\xff\xfe<\x01\x02", 6)
                                 << QStringLiteral("O XML recebido não está bem formado.");
        QTest::newRow("grande demais")
            << Envelope(Status("107", QByteArray(5 * 1024 * 1024, 'x')))
            << QStringLiteral("A resposta do servidor passou de 4 MB; a transferência foi interrompida.");
    }
    void respostasHostisDaAutoridade() {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, mensagem);
        ClienteNFe cliente = Cliente();
        test::ZeraPicoMemoria();
        QElapsedTimer t;
        t.start();
        sefaz_->respondeProximaCom(resposta);
        try {
            const StatusServicoNFe s = cliente.statusServico();
            QFAIL(
                qPrintable(QStringLiteral("aceita como status %1: %2").arg(s.cStat).arg(s.xMotivo.left(60))));
        } catch (const Failure& f) {
            QCOMPARE(f.message(), mensagem);
        }
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(test::PicoMemoriaMB() < test::kPicoMaximoMB,
                 qPrintable(QString::number(test::PicoMemoriaMB())));
        // The next answer is the authority's own again, read as ever.
        QCOMPARE(cliente.statusServico().cStat, 107);
    }

    // The SAT refuses sale data with a document type with its content code, before it signs or
    // numbers anything; a stored CF-e that lost its identification is not cancelled blank.
    void satEDocumentoGuardado() {
        QTemporaryDir pasta;
        SatSoftware sat(test::ConfiguracaoSatTeste(pasta.path()));
        sat.AtivarSAT(test::kAtivacao, QStringLiteral("14200166000166"));
        QByteArray dados = test::DadosVenda();
        dados.replace("<xProd>Café torrado</xProd>", "<xProd>&a;</xProd>");
        dados.prepend("<!DOCTYPE CFe [<!ENTITY a \"" + QByteArray(50 * 1024, 'x') + "\">]>");
        test::ZeraPicoMemoria();
        const RespostaSat r = sat.EnviarDadosVenda(dados);
        QCOMPARE(r.codigo, 6010);
        QCOMPARE(r.mensagem, QStringLiteral("Erro de validação do conteúdo: ") + kDtd);
        QVERIFY(test::PicoMemoriaMB() < test::kPicoMaximoMB);
        const RespostaSat venda = sat.EnviarDadosVenda(test::DadosVenda());
        QCOMPARE(venda.codigo, 6000);
        QCOMPARE(venda.numeroCFe, QStringLiteral("000001"));

        for (const char* campo : {"CNPJ", "signAC", "numeroCaixa"}) {
            QByteArray sem = venda.cfe;
            const QByteArray abre = QByteArray("<") + campo + '>';
            const QByteArray fecha = QByteArray("</") + campo + '>';
            const qsizetype i = sem.indexOf(abre, sem.indexOf("<ide>"));
            QVERIFY(i > 0);
            sem.remove(i, sem.indexOf(fecha, i) + fecha.size() - i);
            QVERIFY_THROWS_EXCEPTION(Failure, MontaCancelamentoCFe(sem));
            try {
                MontaCancelamentoCFe(sem);
            } catch (const Failure& f) {
                QCOMPARE(f.message(),
                         QStringLiteral("O CF-e guardado não traz o campo ide/%1: não pode ser cancelado.")
                             .arg(QLatin1String(campo)));
            }
        }
        QByteArray comDtd = venda.cfe;
        comDtd.prepend("<!DOCTYPE CFe SYSTEM \"http://127.0.0.1:9/cfe.dtd\">");
        try {
            MontaCancelamentoCFe(comDtd);
            QFAIL("um CF-e guardado com declaração de tipo foi lido");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), kDtd);
        }
    }

    // The bound of each kind is checked before anything is parsed.
    void limitePorTipo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<qsizetype>("limite");
        QTest::newRow("resposta") << int(TipoXml::Resposta) << qsizetype(4 * 1024 * 1024);
        QTest::newRow("CF-e") << int(TipoXml::CFe) << qsizetype(2 * 1024 * 1024);
        QTest::newRow("documento") << int(TipoXml::Documento) << qsizetype(8 * 1024 * 1024);
    }
    void limitePorTipo() {
        QFETCH(int, tipo);
        QFETCH(qsizetype, limite);
        const QByteArray abre = "<a>", fecha = "</a>";
        const QByteArray dentro = abre + QByteArray(limite - abre.size() - fecha.size(), 'x') + fecha;
        QCOMPARE(NomeLocal(DocumentoXml::le(dentro, TipoXml(tipo)).raiz()), QStringLiteral("a"));
        try {
            DocumentoXml::le(dentro + ' ', TipoXml(tipo));
            QFAIL("passou do limite");
        } catch (const FalhaXml& f) {
            QCOMPARE(f.motivo(), MotivoFalhaXml::Tamanho);
        }
    }
};

QTEST_GUILESS_MAIN(TstXmlHostil)
#include "tst_xmlhostil.moc"
