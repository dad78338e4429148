// The correction letter, the voiding of numbers and the query of a cancelled document against the
// fake authority over real HTTPS: each request is checked against its official schema and its
// signature verified by the client before it leaves and by the authority when it arrives.

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Emissao.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/EventoNFe.h"
#include "platform/fiscal/InutilizacaoNFe.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/NFeTeste.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tulvar;
using namespace tulvar::fiscal;

// Makes the struct usable as a QTest::addColumn type and in QFETCH. The macro specialises a Qt
// template, so it has to stay at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(tulvar::fiscal::InutilizacaoNFe)

namespace {

// Fixed time with a -03:00 offset, given to both the letter and the cancellation, so their event
// time does not depend on the machine's clock or zone.
const QDateTime kAgora(QDate(2026, 12, 17), QTime(10, 0), QTimeZone(-3 * 3600));
const QString kCnpj = QStringLiteral("11222333000181");

// The CNPJ goes in with punctuation, while the expected Ids and the authority's records hold
// kCnpj's bare digits, so the tests also cover its removal. The justification has 37 characters,
// above the minimum of 15.
InutilizacaoNFe Faixa(int serie, qint64 ini, qint64 fin) {
    InutilizacaoNFe i;
    i.cUF = 35;
    i.ano = 26;
    i.cnpj = QStringLiteral("11.222.333/0001-81");
    i.modelo = 65;
    i.serie = serie;
    i.nNFIni = ini;
    i.nNFFin = fin;
    i.justificativa = QStringLiteral("Numeracao pulada por falha do sistema");
    return i;
}

} // namespace

// The folder and certificates are made once and shared by all tests, while the fake authority is
// replaced around each one. Configuracao() dereferences sefaz_, so it may only be called between
// init and cleanup.
class TstEventosNFe : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;
    std::unique_ptr<test::FakeSefaz> sefaz_;

    // Reads the certificate from the "cert" folder by serial and password on each call, so
    // initTestCase must already have written a1.pfx there.
    CertificadoA1 Certificado() {
        return RepositorioCertificados(dir_.filePath(QStringLiteral("cert"))).porSerie(a1_.serie, a1_.senha);
    }
    ConfiguracaoNFe Configuracao() {
        ConfiguracaoNFe c = test::ConfiguracaoNFeTeste(*sefaz_, ca_);
        c.pastaTransmitidas = dir_.filePath(QStringLiteral("Transmitidas"));
        return c;
    }
    // An NFC-e of number `numero` authorised by the fake authority.
    RetornoNFe Autorizada(ClienteNFe& c, qint64 numero) {
        const NFeAssinada a = test::NFCeAssinadaTeste(numero, Certificado());
        RetornoNFe r = c.autoriza(a.xml, numero);
        // qFatal ends the whole run. QVERIFY would not do here, because on failure it issues a
        // plain return, which does not compile in a function that returns a value.
        if (!r.autorizada())
            qFatal("not authorised: %d", r.cStat);
        return r;
    }
    // Builds, signs and then serialises a letter. The caller gets the final signed bytes, so one
    // letter can be sent twice unchanged or altered after signing.
    QByteArray Carta(const QString& chave, int seq, const QString& texto) {
        DocumentoXml ev = MontaEventoCartaCorrecao({chave, kCnpj, texto, kAgora, 2, seq});
        // The signature refers to infEvento through its Id, so the event must be complete before
        // this step; any later change to its text breaks the signature.
        AssinaXml(ev, ValorAtributo(Primeiro(ev.raiz(), "infEvento"), "Id"), Certificado());
        return ev.bytes(false);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The authority comes first because the A1 certificate is created from it, and the folder
        // must exist before a1.pfx is written into it.
        ca_ = test::CertificadosTeste::cria(dir_.path(), QStringLiteral("127.0.0.1"));
        QDir(dir_.path()).mkpath(QStringLiteral("cert"));
        a1_ = test::CriaA1Teste(ca_, dir_.filePath(QStringLiteral("cert/a1.pfx")));
    }
    // Runs before each test and before each data row, so letters, voided ranges and request counts
    // start empty. The whole-list comparisons below depend on that.
    void init() { sefaz_ = std::make_unique<test::FakeSefaz>(ca_); }
    void cleanup() { sefaz_.reset(); }

    // The letter carries its type, description, text and the layout's conditions of use; the
    // first and the next sequence are registered, a repeated sequence is refused with 573, a
    // scripted refusal comes back as it is, and a text under 15 characters never leaves.
    void cartaDeCorrecao() {
        ClienteNFe c(Configuracao(), Certificado());
        const QString chave = Autorizada(c, 300).chave;
        const QByteArray primeira =
            Carta(chave, 1, QStringLiteral("Endereço de entrega: Rua das Flores, 10"));
        const DocumentoXml lido = DocumentoXml::le(primeira);
        xmlNodePtr inf = Primeiro(lido.raiz(), "infEvento");
        // The Id is "ID", the event type 110110, the document's key and the sequence in two
        // digits, so sequence 1 ends in "01".
        QCOMPARE(ValorAtributo(inf, "Id"), QStringLiteral("ID110110") + chave + QStringLiteral("01"));
        QCOMPARE(TextoDe(inf, "tpEvento"), QStringLiteral("110110"));
        QCOMPARE(TextoDe(inf, "detEvento/descEvento"), QStringLiteral("Carta de Correção"));
        QCOMPARE(TextoDe(inf, "detEvento/xCondUso"), CondicoesUsoCartaCorrecao());
        QVERIFY(VerificaAssinatura(lido, ValorAtributo(inf, "Id")).valida);
        // The schema describes the batch, not a lone event, so the signed bytes are wrapped in
        // envEvento first. This parses only if bytes(false) puts no XML declaration in front of
        // the event.
        ValidaEsquema(
            DocumentoXml::le("<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">"
                             "<idLote>1</idLote>" +
                             primeira + "</envEvento>"),
            Esquema::EnvCCe);

        const RetornoEvento r1 = c.enviaEvento(primeira, 1);
        QCOMPARE(r1.cStat, 135);
        QVERIFY(!r1.protocolo.isEmpty());
        QVERIFY(r1.procEvento.contains("<xCorrecao>Endereço de entrega: Rua das Flores, 10</xCorrecao>"));
        // Only the second argument differs from the first sending. The key and sequence inside the
        // letter are the same, and that is what gives 573.
        QCOMPARE(c.enviaEvento(primeira, 2).cStat, 573);
        QVERIFY(c.enviaEvento(primeira, 2).procEvento.isEmpty());
        const RetornoEvento r2 =
            c.enviaEvento(Carta(chave, 2, QStringLiteral("Volume: 3 caixas de papelao")), 3);
        QCOMPARE(r2.cStat, 135);
        QVERIFY(r2.protocolo != r1.protocolo);
        sefaz_->rejeitaProximoEvento(
            594,
            QStringLiteral("Rejeição: O número de sequencia do evento informado é maior que o permitido"));
        const RetornoEvento recusa =
            c.enviaEvento(Carta(chave, 3, QStringLiteral("Terceira correcao do texto")), 4);
        QCOMPARE(recusa.cStat, 594);
        QVERIFY(!recusa.registrado());
        // Neither the repeated sequence 1 nor the scripted refusal of sequence 3 is recorded, so
        // just sequences 1 and 2 remain.
        QCOMPARE(sefaz_->cartasCorrecao(),
                 (QStringList{chave + QStringLiteral("|1"), chave + QStringLiteral("|2")}));

        // Counted before the two local refusals and compared after them, which proves that neither
        // reached the authority.
        const int antes = sefaz_->requisicoes();
        QVERIFY_THROWS_EXCEPTION(FalhaEsquema, c.enviaEvento(Carta(chave, 4, QStringLiteral("curto")), 5));
        // A letter altered after it was signed is refused before it is sent.
        QByteArray alterada = Carta(chave, 4, QStringLiteral("Texto correto da correcao"));
        // The replacement is still a text of valid length, so the schema has no objection and the
        // signature check is what must stop it.
        alterada.replace("Texto correto", "Texto trocado");
        QVERIFY_THROWS_EXCEPTION(FalhaAssinatura, c.enviaEvento(alterada, 6));
        QCOMPARE(sefaz_->requisicoes(), antes);
    }

    void inutilizacao_data() {
        QTest::addColumn<InutilizacaoNFe>("pedido");
        QTest::addColumn<int>("cStat");
        QTest::addColumn<QString>("id");
        // After "ID" come state 35, year 26, the 14 CNPJ digits, model 65, the series in three
        // digits and both numbers in nine: 002, 000000005, 000000009.
        QTest::newRow("series 2, numbers never used")
            << Faixa(2, 5, 9) << 102
            << QStringLiteral("ID352611222333000181650020000000050000"
                              "00009");
        // The test authorises number 401 first. It lies inside 400 to 402, so the whole range is
        // refused, although 400 and 402 were not used.
        QTest::newRow("a number of the range was authorised")
            << Faixa(1, 400, 402) << 241 << QStringLiteral("ID35261122233300018165001000000400000000402");
        QTest::newRow("one number, series 1")
            << Faixa(1, 403, 403) << 102 << QStringLiteral("ID35261122233300018165001000000403000000403");
    }
    // The request carries the series, the CNPJ's digits and the two-digit year in its Id; a
    // granted range comes back with its protocol and the procInutNFe, a refused one without.
    void inutilizacao() {
        QFETCH(InutilizacaoNFe, pedido);
        QFETCH(int, cStat);
        QFETCH(QString, id);
        QCOMPARE(IdInutilizacao(pedido), id);
        const DocumentoXml assinado = AssinaInutilizacao(pedido, Certificado());
        ValidaEsquema(assinado, Esquema::InutNFe);
        QVERIFY(VerificaAssinatura(assinado, id).valida);
        // The body carries the series without padding, "2", while the Id carries "002".
        QCOMPARE(TextoDe(Primeiro(assinado.raiz(), "infInut"), "serie"), QString::number(pedido.serie));

        ClienteNFe c(Configuracao(), Certificado());
        // Done for each row, since each has a new authority; only the 400 to 402 range contains
        // this number.
        Autorizada(c, 401);
        const RetornoInutilizacao r = c.inutiliza(pedido);
        QCOMPARE(r.cStat, cStat);
        QCOMPARE(sefaz_->servicos().last(), QStringLiteral("NFeInutilizacao4"));
        QCOMPARE(r.homologada(), cStat == 102);
        QCOMPARE(r.protocolo.isEmpty(), cStat != 102);
        QCOMPARE(r.procInut.isEmpty(), cStat != 102);
        QVERIFY(r.retorno.startsWith("<retInutNFe"));
        if (r.homologada()) {
            QCOMPARE(r.xMotivo, QStringLiteral("Inutilizacao de numero homologado"));
            QVERIFY(r.procInut.startsWith("<procInutNFe"));
            // The authority records CNPJ, model, series, first and last number, so the first row
            // gives "11222333000181|65|2|5|9".
            QCOMPARE(
                sefaz_->inutilizadas(),
                QStringList{
                    kCnpj +
                    QStringLiteral("|65|%1|%2|%3").arg(pedido.serie).arg(pedido.nNFIni).arg(pedido.nNFFin)});
            // The same range again is already voided.
            QCOMPARE(c.inutiliza(pedido).cStat, 256);
        } else {
            QVERIFY(sefaz_->inutilizadas().isEmpty());
        }
    }

    // A scripted refusal, and a justification under 15 characters refused before anything leaves.
    void inutilizacaoRecusada() {
        ClienteNFe c(Configuracao(), Certificado());
        // The script covers one request only: the same range is granted at the end of the test,
        // which also shows that the refusal voided nothing.
        sefaz_->rejeitaProximaInutilizacao(999, QStringLiteral("Rejeição: Erro não catalogado"));
        const RetornoInutilizacao r = c.inutiliza(Faixa(1, 10, 12));
        QCOMPARE(r.cStat, 999);
        QCOMPARE(r.xMotivo, QStringLiteral("Rejeição: Erro não catalogado"));
        QVERIFY(!r.homologada());
        InutilizacaoNFe curta = Faixa(1, 10, 12);
        curta.justificativa = QStringLiteral("curta");
        const int antes = sefaz_->requisicoes();
        QVERIFY_THROWS_EXCEPTION(FalhaEsquema, c.inutiliza(curta));
        QCOMPARE(sefaz_->requisicoes(), antes);
        QVERIFY(c.inutiliza(Faixa(1, 10, 12)).homologada());
    }

    // After a registered cancellation the query by key answers 101 with the cancellation's
    // protocol and its procEventoNFe; before it, 100.
    void consultaDeCancelada() {
        ClienteNFe c(Configuracao(), Certificado());
        const RetornoNFe aut = Autorizada(c, 500);
        QCOMPARE(c.consultaProtocolo(aut.chave).cStat, 100);
        QVERIFY(!c.consultaProtocolo(aut.chave).cancelada());
        // The cancellation quotes the authorisation protocol, so the document has to be authorised
        // first. As with the letter, signing follows once the event is complete.
        DocumentoXml ev = MontaEventoCancelamento(
            {aut.chave, kCnpj, aut.protocolo, QStringLiteral("Venda desfeita pelo cliente"), kAgora, 2});
        AssinaXml(ev, ValorAtributo(Primeiro(ev.raiz(), "infEvento"), "Id"), Certificado());
        const RetornoEvento canc = c.enviaEvento(ev.bytes(false), 9);
        QCOMPARE(canc.cStat, 135);
        const RetornoNFe q = c.consultaProtocolo(aut.chave);
        QCOMPARE(q.cStat, 101);
        QVERIFY(q.cancelada());
        QVERIFY(!q.autorizada());
        // A cancelled document keeps its authorisation protocol, and the cancellation's comes in a
        // separate field. A protocol being present therefore does not mean the document is still
        // authorised; autorizada() tells that.
        QCOMPARE(q.protocolo, aut.protocolo);
        QCOMPARE(q.protocoloCancelamento, canc.protocolo);
        QVERIFY(q.procEventoCancelamento.contains("<xJust>Venda desfeita pelo cliente</xJust>"));
        QVERIFY(q.procEventoCancelamento.contains("<cStat>135</cStat>"));
    }
};

// Creates a QCoreApplication, which is enough for network work and needs no display.
QTEST_GUILESS_MAIN(TstEventosNFe)
#include "tst_eventosnfe.moc"
