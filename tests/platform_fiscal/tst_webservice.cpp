// The web-service client against the fake authority, over real HTTPS with the test A1 as the TLS
// client: authorisation with protocol, key and nfeProc kept in the folder; a chosen rejection; a
// repeated number; a sending that times out and is then found by key; the status service; and a
// missing certificate or a wrong password that fail before any request; and hostile answers
// (entities, foreign namespaces, numbers that do not read, bodies past the bound) refused.

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Emissao.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/EventoNFe.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "platform/net/Https.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/MemoriaPico.h"
#include "tests/support/NFeTeste.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

// The namespace in which the client looks for the answer; Status takes another one when a row
// needs a foreign answer.
const QByteArray kNsNFeBytes = "http://www.portalfiscal.inf.br/nfe";

// A status answer as the authority sends it, around the message element given.
QByteArray Envelope(const QByteArray& mensagem, const QByteArray& prologo = QByteArray()) {
    // The prologue stands between the XML declaration and the root element, the place where a
    // document type declaration is allowed.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + prologo +
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">" +
           mensagem + "</nfeResultMsg></soap:Body></soap:Envelope>";
}

// The values are inserted without escaping. The hostile rows depend on this to place entity
// references such as "&a;" inside xMotivo.
QByteArray Status(const QByteArray& cStat, const QByteArray& xMotivo, const QByteArray& ns = kNsNFeBytes) {
    return "<retConsStatServ xmlns=\"" + ns +
           "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>" + cStat + "</cStat><xMotivo>" +
           xMotivo +
           "</xMotivo><cUF>35</cUF><dhRecbto>2026-12-17T10:00:00-03:00</dhRecbto><tMed>1</tMed>"
           "</retConsStatServ>";
}

// A 50 KB entity referenced 20,000 times: a billion characters once expanded.
QByteArray EntidadesEmCascata() {
    // 20,000 references of 3 bytes plus one 50 KB entity travel as roughly 110 KB, far below the 4
    // MB limit on answers, so the size limit alone would not stop this one.
    QByteArray refs;
    for (int i = 0; i < 20000; ++i)
        refs += "&a;";
    return Envelope(Status("107", refs),
                    "<!DOCTYPE soap:Envelope [<!ENTITY a \"" + QByteArray(50 * 1024, 'x') + "\">]>");
}

// Shared by the three rows that carry a DOCTYPE: whatever the declaration contains, its presence
// is what gets refused.
const QString kDtd =
    QStringLiteral("O XML recebido contém uma declaração de tipo de documento, que não é aceita.");

} // namespace

// The folder, the test authority and the A1 certificate are made once and shared by all tests,
// while the fake authority is new for each one. Files stored by one test are therefore still there
// in the next, which is why the tests use different document numbers and look for files by key.
class TstWebService : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Its root signs for both sides: the client trusts the fake server through it, and the server
    // accepts the A1 issued from it.
    test::CertificadosTeste ca_;
    test::A1Teste a1_;
    // Held by pointer so that each test starts with empty request lists, and so that one test can
    // stop the server midway.
    std::unique_ptr<test::FakeSefaz> sefaz_;

    // A file that cannot be opened reads as empty, so the check that a stored file ends with the
    // nfeProc fails in that case too.
    QByteArray Le(const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Goes through the repository, by serial and password, as the wrong-password test also does;
    // the .pfx must already be in the cert folder.
    CertificadoA1 Certificado() {
        return RepositorioCertificados(dir_.filePath(QStringLiteral("cert"))).porSerie(a1_.serie, a1_.senha);
    }
    // The default of 10 seconds leaves room for a normal exchange. The tests of a silent server
    // pass 800 ms to give up quickly, and the hostile answers 20 seconds.
    ConfiguracaoNFe Configuracao(int tempoTotalMs = 10000) {
        ConfiguracaoNFe c = test::ConfiguracaoNFeTeste(*sefaz_, ca_, tempoTotalMs);
        // Overrides the folder so that stored documents land in the test's temporary directory.
        c.pastaTransmitidas = dir_.filePath(QStringLiteral("NFCe/Transmitidas"));
        return c;
    }
    NFeAssinada Assinada(qint64 numero) { return test::NFCeAssinadaTeste(numero, Certificado()); }

private Q_SLOTS:
    // The order matters: the authority has to exist before it can issue the A1, and the cert
    // folder before the .pfx is written into it.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The server is reached by this address, so its certificate has to be made out to it for
        // the TLS name check to pass.
        ca_ = test::CertificadosTeste::cria(dir_.path(), QStringLiteral("127.0.0.1"));
        QDir(dir_.path()).mkpath(QStringLiteral("cert"));
        a1_ = test::CriaA1Teste(ca_, dir_.filePath(QStringLiteral("cert/a1.pfx")));
    }
    void init() { sefaz_ = std::make_unique<test::FakeSefaz>(ca_); }
    void cleanup() { sefaz_.reset(); }

    void enderecosDasTabelas() {
        const EnderecosWebService e;
        // SC has no authoriser of its own for model 65 in the built-in table and is served by
        // SVRS.
        QCOMPARE(e.autorizador(QStringLiteral("SC"), 65), QStringLiteral("SVRS"));
        QVERIFY(e.url(QStringLiteral("SP"), 65, 2, ServicoNFe::Autorizacao)
                    .startsWith(QLatin1String("https://")));
        QVERIFY(!e.urlChave(QStringLiteral("SP"), 2).isEmpty());
        // An unknown state is an error, not an empty address.
        QVERIFY_THROWS_EXCEPTION(Failure, e.url(QStringLiteral("XX"), 65, 2, ServicoNFe::Autorizacao));
        // An installation's own table wins over the program's.
        QTemporaryDir propria;
        QFile f(propria.filePath(QStringLiteral("nfe-uf-authorizer.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("uf,cUF,model,authorizer,contingency_authorizer\nSC,42,65,RS,offline\n");
        // Closed before the table is loaded, so that the rows are on disk and not still in the
        // buffer.
        f.close();
        QCOMPARE(EnderecosWebService(propria.path()).autorizador(QStringLiteral("SC"), 65),
                 QStringLiteral("RS"));
    }

    // Follows one good document from the request to the stored file, then inspects what the server
    // received.
    void autorizaEGuardaNfeProc() {
        const NFeAssinada a = Assinada(100);
        ClienteNFe c(Configuracao(), Certificado());
        // The second argument is separate from the document's own number: numeroRepetidoRecusado
        // sends document 102 with 1.
        const RetornoNFe r = c.autoriza(a.xml, 100);
        QCOMPARE(r.cStat, 100);
        // Two results come back: 104 for the batch and 100 for the document in it. Only the second
        // says the document is authorised.
        QCOMPARE(r.cStatLote, 104);
        QCOMPARE(r.xMotivo, QStringLiteral("Autorizado o uso da NF-e"));
        QCOMPARE(r.chave, a.chave);
        QCOMPARE(r.protocolo, sefaz_->protocolo(a.chave));
        QCOMPARE(r.protocolo.size(), 15);
        // The digest in the protocol ties the authorisation to exactly the document that was
        // signed.
        QCOMPARE(r.digVal, a.digestValue);
        QVERIFY(!r.consultadaAposFalha);
        // The nfeProc is valid, carries the document as sent, and is in the month's folder.
        const DocumentoXml proc = DocumentoXml::le(r.nfeProc);
        ValidaEsquema(proc, Esquema::ProcNFe);
        // The signed XML must be carried over unchanged, byte for byte, since rewriting it could
        // invalidate its signature.
        QVERIFY(r.nfeProc.contains(a.xml));
        QVERIFY(r.arquivo.startsWith(dir_.filePath(QStringLiteral("NFCe/Transmitidas/"))));
        QVERIFY(r.arquivo.endsWith(a.chave + QStringLiteral("-nfe.xml")));
        // Compared by its ending, which leaves room for something before the nfeProc in the file.
        QVERIFY(Le(r.arquivo).endsWith(r.nfeProc));
        // The request spoke the contract: SOAP 1.2 with the action in the content type, no secret.
        QCOMPARE(sefaz_->servicos(), QStringList{QStringLiteral("NFeAutorizacao4")});
        QCOMPARE(
            sefaz_->tiposConteudo().first(),
            QByteArray(
                "application/soap+xml; charset=utf-8; "
                "action=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote\""));
        const QByteArray corpo = sefaz_->corpos().first();
        QVERIFY(corpo.contains("<indSinc>1</indSinc>"));
        // Neither the CSC nor the certificate's password may appear in what is sent.
        QVERIFY(!corpo.contains("SEGREDO-CSC") && !corpo.contains(a1_.senha.toUtf8()));
        QVERIFY(!Le(r.arquivo).contains("SEGREDO-CSC"));
    }

    void rejeicaoEscolhida() {
        // Applies to the next sending only, so it is set before the client is used.
        sefaz_->rejeitaProxima(778, QStringLiteral("Rejeição: Informado NCM inexistente"));
        ClienteNFe c(Configuracao(), Certificado());
        const RetornoNFe r = c.autoriza(Assinada(101).xml, 101);
        QCOMPARE(r.cStat, 778);
        QCOMPARE(r.xMotivo, QStringLiteral("Rejeição: Informado NCM inexistente"));
        QVERIFY(!r.autorizada());
        // A rejected document has no protocol, hence no nfeProc and no file.
        QVERIFY(r.nfeProc.isEmpty() && r.arquivo.isEmpty());
        // The folder may already exist from an earlier test, so the check is that no file in it
        // carries this key.
        QVERIFY(!QDir(dir_.filePath(QStringLiteral("NFCe/Transmitidas"))).exists() ||
                !QDirIterator(dir_.filePath(QStringLiteral("NFCe/Transmitidas")),
                              {QStringLiteral("*%1*").arg(r.chave)}, QDir::Files,
                              QDirIterator::Subdirectories)
                     .hasNext());
    }

    void numeroRepetidoRecusado() {
        ClienteNFe c(Configuracao(), Certificado());
        // The first document must be authorised, otherwise the second would not be a repetition.
        QVERIFY(c.autoriza(Assinada(102).xml, 1).autorizada());
        // The same number with another key (another cNF).
        NFe outra = test::NFCeTeste(1, 102);
        // cNF is part of the access key: changing it gives a different key for the same series and
        // number, which is what the authority must notice.
        outra.ide.cNF = QStringLiteral("87654321");
        const SuplementoNFCe s{QStringLiteral("http://x/qr"),
                               QStringLiteral("www.fazenda.sp.gov.br/nfce/consulta"),
                               {QStringLiteral("1"), QStringLiteral("X")}};
        const RetornoNFe r = c.autoriza(AssinaNFe(outra, Certificado(), &s).xml, 2);
        QCOMPARE(r.cStat, 539);
        // The rejection names the key that already holds the number.
        QVERIFY(r.xMotivo.contains(sefaz_->autorizadas().first()));
        QCOMPARE(sefaz_->autorizadas().size(), 1);
    }

    void totaisEEmitenteConferidos() {
        NFe n = test::NFCeTeste(2, 103);
        n.total.vProd = Decimal(4300, 2); // items give 42.00
        // The total and the payment follow the wrong 43.00, so the sum of the items, 42.00, is the
        // one thing that disagrees and 564 is the expected reason.
        n.total.vNF = n.total.vProd;
        n.pag.first().vPag = n.total.vNF;
        const SuplementoNFCe s{QStringLiteral("http://x/qr"),
                               QStringLiteral("www.fazenda.sp.gov.br/nfce/consulta"),
                               {QStringLiteral("1"), QStringLiteral("X")}};
        ClienteNFe c(Configuracao(), Certificado());
        QCOMPARE(c.autoriza(AssinaNFe(n, Certificado(), &s).xml, 3).cStat, 564);
        NFe p = test::NFCeTeste(2, 104);
        // Here the totals are right and 40.00 paid does not cover them, which is reason 767.
        p.pag.first().vPag = Decimal(4000, 2);
        QCOMPARE(c.autoriza(AssinaNFe(p, Certificado(), &s).xml, 4).cStat, 767);
        // Signed by a certificate of another company.
        const NFe outra = test::NFCeTeste(1, 108, {}, QStringLiteral("44555666000199"));
        // The issuer's CNPJ in the document is not the one of the certificate that signs it, which
        // gives 213.
        QCOMPARE(c.autoriza(AssinaNFe(outra, Certificado(), &s).xml, 5).cStat, 213);
        QVERIFY(sefaz_->autorizadas().isEmpty());
    }

    void semRespostaDepoisEncontradaPelaChave() {
        const NFeAssinada a = Assinada(105);
        // The answer takes 3000 ms and the client waits 800 ms. The authority has still authorised
        // the document, so sending it again would be wrong; the client asks for it by key instead.
        sefaz_->atrasaProxima(3000);
        ClienteNFe c(Configuracao(800), Certificado());
        const RetornoNFe r = c.autoriza(a.xml, 105);
        QVERIFY(r.autorizada());
        // Tells the caller that the result came from the query and not from the answer to the
        // sending.
        QVERIFY(r.consultadaAposFalha);
        QCOMPARE(r.protocolo, sefaz_->protocolo(a.chave));
        QVERIFY(QFile::exists(r.arquivo));
        // One sending and one query, in this order; the document is not sent a second time.
        QCOMPARE(sefaz_->servicos(),
                 (QStringList{QStringLiteral("NFeAutorizacao4"), QStringLiteral("NFeConsultaProtocolo4")}));
    }

    void silencioNaoEncontradaNaoEAutorizada() {
        // Unlike a delayed answer, here the authority keeps no record of the document, so the
        // query by key cannot find it.
        sefaz_->silenciaProxima();
        ClienteNFe c(Configuracao(800), Certificado());
        // Without an answer and without a record the outcome is reported as a failure, not as a
        // rejection or an authorisation.
        QVERIFY_THROWS_EXCEPTION(FalhaTransmissao, c.autoriza(Assinada(106).xml, 106));
        QVERIFY(sefaz_->autorizadas().isEmpty());
        // The sending and the query.
        QCOMPARE(sefaz_->servicos().size(), 2);
    }

    void consultaEStatus() {
        ClienteNFe c(Configuracao(), Certificado());
        const NFeAssinada a = Assinada(107);
        // Before the sending the key is unknown (217); the same question after it gives 100 with
        // the protocol.
        QCOMPARE(c.consultaProtocolo(a.chave).cStat, 217);
        QVERIFY(c.autoriza(a.xml, 7).autorizada());
        const RetornoNFe q = c.consultaProtocolo(a.chave);
        QCOMPARE(q.cStat, 100);
        QCOMPARE(q.protocolo, sefaz_->protocolo(a.chave));
        const StatusServicoNFe s = c.statusServico();
        QVERIFY(s.emOperacao());
        QCOMPARE(s.xMotivo, QStringLiteral("Serviço em Operação"));
    }

    void semCertificadoOuSenhaErradaNadaSeEnvia() {
        const RepositorioCertificados r(dir_.filePath(QStringLiteral("cert")));
        // The serial is right and the password wrong, then the other way round. Both fail while
        // the certificate is being opened, before there is a client that could send anything.
        QVERIFY_THROWS_EXCEPTION(FalhaCertificado, r.porSerie(a1_.serie, QStringLiteral("errada")));
        QVERIFY_THROWS_EXCEPTION(FalhaCertificado, r.porSerie(QStringLiteral("0BADBEEF"), a1_.senha));
        QCOMPARE(sefaz_->requisicoes(), 0);
        // Without a client certificate the server refuses the handshake itself.
        net::RequisicaoHttps q;
        q.url = sefaz_->base() + QStringLiteral("/NFeStatusServico4");
        // The server's root is trusted here, so the missing client certificate is what remains to
        // make the handshake fail.
        q.arquivoRaizesConfiaveis = ca_.ca;
        QVERIFY_THROWS_EXCEPTION(net::FalhaHttps, net::ExecutaHttps(q));
        // The count stays at zero because the handshake ends before an HTTP request is read.
        QCOMPARE(sefaz_->requisicoes(), 0);
    }

    void clienteHttpsGetEConexaoRecusada() {
        // A GET with the client certificate: the fake answers what it does not serve with a SOAP
        // fault (HTTP 500), which is an answer, not a failure.
        const CertificadoA1 cert = Certificado();
        net::RequisicaoHttps q;
        q.url = sefaz_->base() + QStringLiteral("/consulta");
        q.arquivoRaizesConfiaveis = ca_.ca;
        // The certificate and its key go to the HTTPS layer as a PEM pair.
        q.certificadoCliente = {cert.certificadoPem(), cert.chavePem()};
        const net::RespostaHttps r = net::ExecutaHttps(q);
        // An HTTP error status is returned to the caller with its body; exceptions are left for
        // exchanges that got no answer.
        QCOMPARE(r.status, 500);
        QVERIFY(r.corpo.contains("soap:Fault"));
        QCOMPARE(sefaz_->servicos(), QStringList{QStringLiteral("consulta")});
        // Nobody listening: a connection failure.
        const int porta = sefaz_->porta();
        // Stopping the server frees the port just read from it, so the next request finds nobody
        // listening.
        sefaz_.reset();
        q.url = QStringLiteral("https://127.0.0.1:%1/x").arg(porta);
        // Caught by hand because the type of the failure is checked as well, not only that one was
        // thrown.
        try {
            net::ExecutaHttps(q);
            QFAIL("a closed port answered");
        } catch (const net::FalhaHttps& f) {
            QCOMPARE(f.tipo(), net::FalhaHttpsTipo::Conexao);
        }
        // Puts a running server back in place of the one stopped above.
        sefaz_ = std::make_unique<test::FakeSefaz>(ca_);
    }

    void servidorNaoConfiavelRecusado() {
        // Another authority's roots: the client refuses the server and nothing is posted.
        QTemporaryDir outro;
        ConfiguracaoNFe cfg = Configuracao();
        // The client certificate stays the good one; only the roots used to judge the server
        // change.
        cfg.arquivoRaizesConfiaveis = test::CertificadosTeste::cria(outro.path()).ca;
        ClienteNFe c(cfg, Certificado());
        try {
            c.statusServico();
            QFAIL("a server outside the trusted roots was accepted");
        } catch (const net::FalhaHttps& f) {
            // Told apart from Conexao: the server was reached, but its certificate was not
            // accepted.
            QCOMPARE(f.tipo(), net::FalhaHttpsTipo::Tls);
        }
        QCOMPARE(sefaz_->requisicoes(), 0);
    }

    // A certificate the authority does not know: the server ends the connection and the client
    // says its certificate was refused.
    void certificadoDoClienteRecusado() {
        QTemporaryDir outro;
        const test::CertificadosTeste ac = test::CertificadosTeste::cria(outro.path());
        // Issued by the second authority but with the same password, so it opens normally and is
        // refused only when the server sees it.
        const test::A1Teste estranho =
            test::CriaA1Teste(ac, outro.filePath(QStringLiteral("estranho.pfx")), a1_.senha);
        // The configuration still trusts the real test authority, so the client accepts the server
        // and the refusal comes from the other side.
        ClienteNFe c(Configuracao(),
                     RepositorioCertificados(outro.path()).porSerie(estranho.serie, a1_.senha));
        try {
            c.statusServico();
            QFAIL("a certificate of another authority was accepted");
        } catch (const net::FalhaHttps& f) {
            QVERIFY2(f.tipo() == net::FalhaHttpsTipo::Tls, qPrintable(f.details()));
            // The message points the user to the station's certificate rather than to a general
            // network error.
            QCOMPARE(f.message(),
                     QStringLiteral("O servidor recusou a conexão com o certificado digital desta estação."));
        }
        QCOMPARE(sefaz_->requisicoes(), 0);
    }

    // The cancellation event of an authorised NFC-e: registered once (135, or 155 out of time),
    // refused as a duplicate afterwards; its procEventoNFe carries the signed event and the answer.
    void eventoDeCancelamento() {
        ClienteNFe c(Configuracao(), Certificado());
        const NFeAssinada a = Assinada(110);
        const RetornoNFe aut = c.autoriza(a.xml, 110);
        QVERIFY(aut.autorizada());
        // The protocol of the authorisation is part of the event, so the document must be
        // authorised first. The time is given with an explicit offset of three hours behind UTC.
        EventoCancelamento e{a.chave,
                             QStringLiteral("11222333000181"),
                             aut.protocolo,
                             QStringLiteral("Erro no preenchimento do NFCe"),
                             QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone(-3 * 3600)),
                             2};
        DocumentoXml ev = MontaEventoCancelamento(e);
        const QString id = ValorAtributo(Primeiro(ev.raiz(), "infEvento"), "Id");
        // "ID", the event type 110111, the 44 digits of the key and the sequence 01.
        QCOMPARE(id, QStringLiteral("ID110111") + a.chave + QStringLiteral("01"));
        // The event is signed after it is complete, with the signature referring to the Id just
        // read; a later change to infEvento would invalidate it.
        AssinaXml(ev, id, Certificado());
        const RetornoEvento r = c.enviaEvento(ev.bytes(false), 110);
        // As with an authorisation there are two levels: 128 for the batch and 135 for the event
        // itself.
        QCOMPARE(r.cStatLote, 128);
        QCOMPARE(r.cStat, 135);
        QVERIFY(r.registrado());
        QVERIFY(!r.protocolo.isEmpty());
        QVERIFY(r.procEvento.startsWith("<procEventoNFe"));
        QVERIFY(r.procEvento.contains("<xJust>Erro no preenchimento do NFCe</xJust>"));
        QVERIFY(r.procEvento.contains("<retEvento"));
        QCOMPARE(sefaz_->canceladas(), QStringList{a.chave});
        QCOMPARE(sefaz_->servicos().last(), QStringLiteral("NFeRecepcaoEvento4"));
        // The very same bytes again. The authority answers 573, and no procEvento is built for an
        // event that was not registered.
        const RetornoEvento de_novo = c.enviaEvento(ev.bytes(false), 111);
        QCOMPARE(de_novo.cStat, 573);
        QVERIFY(de_novo.procEvento.isEmpty());

        const NFeAssinada b = Assinada(111);
        const RetornoNFe autB = c.autoriza(b.xml, 111);
        // The event structure is reused for the second document, so both the key and the protocol
        // have to be replaced.
        e.chave = b.chave;
        e.protocolo = autB.protocolo;
        // Refuses one event only. The same signed evB is sent again afterwards and then accepted,
        // this time as out of time with 155.
        sefaz_->rejeitaProximoEvento(501,
                                     QStringLiteral("Rejeição: Prazo de cancelamento superior ao previsto"));
        DocumentoXml evB = MontaEventoCancelamento(e);
        AssinaXml(evB, ValorAtributo(Primeiro(evB.raiz(), "infEvento"), "Id"), Certificado());
        const RetornoEvento recusa = c.enviaEvento(evB.bytes(false), 112);
        QCOMPARE(recusa.cStat, 501);
        QCOMPARE(recusa.xMotivo, QStringLiteral("Rejeição: Prazo de cancelamento superior ao previsto"));
        sefaz_->cancelaForaDePrazo(true);
        QCOMPARE(c.enviaEvento(evB.bytes(false), 113).cStat, 155);
        // Both are cancelled, once each: neither the duplicate nor the refused attempt added an
        // entry.
        QCOMPARE(sefaz_->canceladas(), (QStringList{a.chave, b.chave}));
    }

    // Each answer is refused with its message: none is read as a status, and none costs more than
    // a bounded memory and a few seconds.
    void respostasHostisDaAutoridade_data() {
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("entidades em cascata") << EntidadesEmCascata() << kDtd;
        // A parameter entity would make a parser that loads external definitions open another
        // address while reading the answer.
        QTest::newRow("entidade externa de parâmetro")
            << Envelope(Status("107", "&x;"), "<!DOCTYPE soap:Envelope [<!ENTITY % p SYSTEM "
                                              "\"http://127.0.0.1:9/x.dtd\"> %p; <!ENTITY x \"y\">]>")
            << kDtd;
        QTest::newRow("documento externo")
            << Envelope(Status("107", "ok"), "<!DOCTYPE soap:Envelope SYSTEM \"file:///etc/passwd\">")
            << kDtd;
        // The element has the right name in the wrong namespace, so a search by local name alone
        // would wrongly accept it.
        QTest::newRow("namespace alheio")
            << Envelope(Status("107", "Servico em Operacao", "http://exemplo.invalid/nfe"))
            << QStringLiteral("A resposta do servidor não traz retConsStatServ.");
        // Names match here too, but without the SOAP 1.2 namespace this is not an envelope.
        QTest::newRow("envelope alheio")
            << QByteArray("<Envelope><Body>" + Status("107", "Servico em Operacao") + "</Body></Envelope>")
            << QStringLiteral("A resposta do servidor não é um envelope SOAP 1.2.");
        // Larger than a double can hold (about 1.8e308), so it would become infinity if the field
        // were read as a floating-point number.
        QTest::newRow("cStat que não é número")
            << Envelope(Status("1e309", "Servico em Operacao"))
            << QStringLiteral("O campo cStat do XML recebido não é um número: \"1e309\".");
        // Codes are plain digits; a sign is refused instead of being read as a negative status.
        QTest::newRow("cStat negativo")
            << Envelope(Status("-107", "x"))
            << QStringLiteral("O campo cStat do XML recebido não é um número: \"-107\".");
        // An empty element counts as a missing one and gets that message, not the one about
        // numbers.
        QTest::newRow("sem cStat") << Envelope(Status("", "Servico em Operacao"))
                                   << QStringLiteral("O XML recebido não traz o campo cStat.");
        // The first 200 bytes end with the envelope's elements still open.
        QTest::newRow("truncada") << Envelope(Status("107", "ok")).left(200)
                                  << QStringLiteral("O XML recebido não está bem formado.");
        // The length is given because the first byte is zero; taken as a C string, the answer
        // would be empty.
        QTest::newRow("binária") << QByteArray("\x00\xff\xfe<\x01\x02", 6)
                                 << QStringLiteral("O XML recebido não está bem formado.");
        // 5 MB of text against a limit of 4 MB; the message says the transfer is stopped, not that
        // the XML is bad.
        QTest::newRow("grande demais")
            << Envelope(Status("107", QByteArray(5 * 1024 * 1024, 'x')))
            << QStringLiteral("A resposta do servidor passou de 4 MB; a transferência foi interrompida.");
    }
    void respostasHostisDaAutoridade() {
        QFETCH(QByteArray, resposta);
        QFETCH(QString, mensagem);
        // The time allowed is well above the 5 seconds checked below, so a slow parse fails that
        // check instead of being hidden by a timeout.
        ClienteNFe cliente(Configuracao(20000), Certificado());
        // Cleared just before the exchange, so the peak measured belongs to this answer and not to
        // an earlier row.
        test::ZeraPicoMemoria();
        QElapsedTimer t;
        t.start();
        // Replaces one answer only; the last check relies on the following one being normal.
        sefaz_->respondeProximaCom(resposta);
        try {
            const StatusServicoNFe s = cliente.statusServico();
            // Reached only if the answer was read as a status; the text shows what was taken from
            // it, with xMotivo cut to 60 characters because a row may carry megabytes.
            QFAIL(
                qPrintable(QStringLiteral("aceita como status %1: %2").arg(s.cStat).arg(s.xMotivo.left(60))));
        } catch (const Failure& f) {
            QCOMPARE(f.message(), mensagem);
        }
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        // Expanding the cascade would need about a gigabyte, so the limit on the peak catches a
        // parser that expands entities first and refuses afterwards.
        QVERIFY2(test::PicoMemoriaMB() < test::kPicoMaximoMB,
                 qPrintable(QString::number(test::PicoMemoriaMB())));
        // The next answer is the authority's own again, read as ever.
        QCOMPARE(cliente.statusServico().cStat, 107);
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstWebService)
#include "tst_webservice.moc"
