// The CT-e's transmission, cancellation and consultation against the fake authority over real
// HTTPS and the real database: each outcome with every column it records (or leaves alone) and the
// message shown, the requests the authority saw, the justification's limits, the consult window's
// completion, and the client's refusals (no address, an answer that is not the expected one).

#include "fiscal/SaidasCte.h"
#include "fiscal/TransmissaoCte.h"
#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/DistribuicaoDFe.h"
#include "platform/fiscal/Esquemas.h"
#include "tests/support/AutoridadeCteTeste.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

namespace {

// Decodes the literal as UTF-8, so the accented messages and the XML fragments in this test
// compare correctly with the text the program produces.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Prefix of a failed transmission's message. In the table of transmite it also stands alone as a
// marker: a row whose expected message is just this prefix says that the reason after it varies
// and is not compared word for word.
const QString kErro = S("Ocorreu o Seguinte Erro na Transmissão do CTE: ");

// How the fake is scripted before "Transmitir".
enum class Roteiro {
    Nada,
    Denega301,
    Denega302,
    Rejeita,
    // Differs from SilenciaEnvio in what the authority keeps. Here the CT-e is authorised and the
    // answer alone is lost, so the following consultation finds it; with SilenciaEnvio the
    // consultation answers 217 and the row stays as generated.
    PerdeResposta,
    SilenciaEnvio,
    JaAutorizado,
    Certificado,
    Esquema
};

} // namespace

// QTest carries the column through QVariant, which needs the enum known as a metatype. The macro
// has to stand at global scope, hence its place after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Roteiro)

class TstTransmissaoCte : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // One object serves the whole run: its certificates are made once in initTestCase, while its
    // server is started and stopped around each test. Request counts and lists can therefore be
    // compared from zero inside a test.
    test::AutoridadeCteTeste aut_;

    // Usable between init and cleanup, since db_ holds no database outside them.
    db::Connection& C() { return db_->conn(); }
    // Takes the key from the generated XML and not from the row's key column, which is still empty
    // before the authorisation. The Id attribute of infCte is the text "CTe" followed by the 44
    // digits, so mid(3) leaves the bare key.
    QString Chave(qint64 n) {
        const QString xml = test::ValorColuna(C(), S("cte"), S("arquivo_gerado"), S("numero"), n);
        return fiscal::ValorAtributo(
                   fiscal::Primeiro(fiscal::DocumentoXml::le(xml.toUtf8()).raiz(), "infCte"), "Id")
            .mid(3);
    }
    // Reads one column of the CT-e row as text, afresh from the database at each call, so it shows
    // what was stored and not what a call returned.
    QString Coluna(qint64 n, const char* coluna) {
        return test::ValorColuna(C(), S("cte"), S(coluna), S("numero"), n);
    }
    // Brings a new CT-e to the authorised state by the normal path and returns its number. That
    // path leaves two requests in the authority's log, a consultation and a reception, which later
    // checks have to skip.
    qint64 Autorizado() {
        const qint64 n = aut_.geraCte(C());
        const cte::TResultadoCte r = cte::TransmiteCte(C(), n, aut_.autoridade());
        // QCOMPARE leaves its function with a bare return, which would not compile in one that
        // returns qint64, so it is wrapped in a lambda of its own. After a mismatch the test is
        // marked as failed, but control still reaches the return of n.
        [&] { QCOMPARE(int(r.desfecho), int(cte::TDesfechoCte::Autorizado)); }();
        return n;
    }

private Q_SLOTS:
    // A failure here makes QTest skip the test functions, as none of them could talk HTTPS without
    // the certificates.
    void initTestCase() { QVERIFY(aut_.criaCertificados()); }
    // Runs before each test function and before each row of a data table, so no row sees the CT-e
    // or the requests of the one before it.
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        aut_.inicia();
    }
    // QTest calls this after a failed test too. The authority is stopped first and the database is
    // dropped afterwards.
    void cleanup() {
        aut_.para();
        db_.reset();
    }

    void transmite_data() {
        QTest::addColumn<Roteiro>("roteiro");
        // The row after it: status|cstat|key|protocol|receipt|holds the cteProc ("K" the key, "P" the
        // authority's protocol).
        QTest::addColumn<QString>("situacao");
        // The first line of the message, the window title and the services called, in their order,
        // complete the expectation of a row.
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("servicos");
        // The usual sequence: the key is consulted first, and the document is sent when that
        // consultation does not find it authorised.
        const QStringList consultaEnvio{S("CTeConsultaV4"), S("CTeRecepcaoSincV4")};
        // The row as generation leaves it: status Gerado, code 0, then empty key, protocol and
        // receipt, and 0 for no stored cteProc. The failed cases expect exactly this, so a failure
        // must not write even a part of the answer.
        const QString nada = S("Gerado|0||||0");
        QTest::newRow("autorizado") << Roteiro::Nada << S("Autorizado o uso do CT-e|100|K|P|P|1")
                                    << S("CTE Transmitido com Sucesso") << S("Sucesso") << consultaEnvio;
        // The consultation already finds the authorisation, so the row is completed from it and no
        // reception follows. The message differs from that of a normal sending and the title is
        // empty.
        QTest::newRow("ja autorizado pela consulta")
            << Roteiro::JaAutorizado << S("Autorizado o uso do CT-e|100|K|P|P|1")
            << S("Este CTE já Havia Sido Transmitido, Dados Atualizados Com sucesso!") << QString()
            << QStringList{S("CTeConsultaV4")};
        const QString denegado = S("CTE Denegado, Este CTE não poderá ser impresso nem Cancelado");
        // A denial is a final answer with a protocol: key, protocol, receipt and cteProc are
        // stored just as for an authorisation, and only the status and the code tell them apart.
        QTest::newRow("denegado 301")
            << Roteiro::Denega301 << S("Uso Denegado: Irregularidade fiscal do emitente|301|K|P|P|1")
            << denegado << S("Denegado") << consultaEnvio;
        QTest::newRow("denegado 302")
            << Roteiro::Denega302 << S("Uso Denegado: Irregularidade fiscal do destinatario|302|K|P|P|1")
            << denegado << S("Denegado") << consultaEnvio;
        // Unlike a denial, a rejection records nothing. Its code and reason reach the user in the
        // message, and the row keeps its generated state.
        QTest::newRow("rejeitado")
            << Roteiro::Rejeita << nada
            << kErro + S("402 - Rejeição: XML da área de dados com codificação diferente de UTF-8")
            << QString() << consultaEnvio;
        // The answer lost after the authority authorised it: the consultation that follows finds it.
        QTest::newRow("silencio recuperado pela consulta")
            << Roteiro::PerdeResposta << S("Autorizado o uso do CT-e|100|K|P|P|1")
            << S("CTE Transmitido com Sucesso") << S("Sucesso")
            << QStringList{S("CTeConsultaV4"), S("CTeRecepcaoSincV4"), S("CTeConsultaV4")};
        // The same three requests as in the recovered case, but the last consultation answers 217.
        // That answer is quoted in the message, and the row stays Gerado so that it can be sent
        // again.
        QTest::newRow("silencio deixa gerado")
            << Roteiro::SilenciaEnvio << nada
            << kErro +
                   S("A SEFAZ não respondeu ao envio do CT-e, e a consulta não o encontrou autorizado (217 - "
                     "Rejeição: CT-e não consta na base de dados da SEFAZ). Ele pode ser transmitido de "
                     "novo.")
            << QString() << QStringList{S("CTeConsultaV4"), S("CTeRecepcaoSincV4"), S("CTeConsultaV4")};
        // The certificate does not open: nothing is asked of the authority.
        QTest::newRow("falha de assinatura")
            << Roteiro::Certificado << nada << kErro << QString() << QStringList();
        // A document the layout refuses once signed again is not sent.
        QTest::newRow("falha de esquema")
            << Roteiro::Esquema << nada << kErro << QString() << QStringList{S("CTeConsultaV4")};
    }
    void transmite() {
        QFETCH(Roteiro, roteiro);
        QFETCH(QString, situacao);
        QFETCH(QString, mensagem);
        QFETCH(QString, titulo);
        QFETCH(QStringList, servicos);
        const qint64 n = aut_.geraCte(C());
        // Read before the transmission, from the generated document, so the stored key is later
        // compared with a value that the transmission did not produce.
        const QString chave = Chave(n);
        // The two scripts that hold back an answer get the lower limit of 1500, so that the case
        // does not wait for the long one; the others keep 10000.
        cte::TAutoridadeCte a = aut_.autoridade(
            roteiro == Roteiro::PerdeResposta || roteiro == Roteiro::SilenciaEnvio ? 1500 : 10000);
        // The script must be in place before TransmiteCte runs, since the fake applies it to a
        // request still to come.
        switch (roteiro) {
        case Roteiro::Nada:
            break;
        case Roteiro::Denega301:
            aut_.sefaz->denegaProxima(301, S("Uso Denegado: Irregularidade fiscal do emitente"));
            break;
        case Roteiro::Denega302:
            aut_.sefaz->denegaProxima(302, S("Uso Denegado: Irregularidade fiscal do destinatario"));
            break;
        case Roteiro::Rejeita:
            aut_.sefaz->rejeitaProxima(
                402, S("Rejeição: XML da área de dados com codificação diferente de UTF-8"));
            break;
        case Roteiro::PerdeResposta:
            aut_.sefaz->perdeRespostaDaProxima();
            break;
        case Roteiro::SilenciaEnvio:
            // Names the service, so the consultation that goes first is still answered and the
            // silence falls on the reception.
            aut_.sefaz->silenciaProximo(S("CTeRecepcaoSincV4"));
            break;
        case Roteiro::JaAutorizado: {
            // Authorised by an earlier sending whose answer never reached the row.
            const QString xml = Coluna(n, "arquivo_gerado");
            // Sent through the client directly and not through TransmiteCte: the authority now
            // knows the CT-e while the row still says Gerado. This request comes before the count
            // is taken below, so it is not among those expected of the transmission.
            QCOMPARE(aut_.clienteCte().recepcao(xml.toUtf8()).cStat, 100);
            break;
        }
        case Roteiro::Certificado:
            // Replaces the function that makes the client, this time with a wrong password for the
            // certificate. The failure then arises inside TransmiteCte, which has to turn it into
            // a message instead of letting the exception out.
            a.cliente = [this] {
                return fiscal::ClienteCTe(aut_.configuracao(),
                                          fiscal::RepositorioCertificados(aut_.dir.filePath(S("cert")))
                                              .porSerie(aut_.a1.serie, S("senha errada")));
            };
            break;
        case Roteiro::Esquema:
            // Removes an element from the stored XML but leaves it well formed and its Id intact.
            // The consultation by key therefore still takes place, and the failure appears
            // afterwards, when the document is checked before sending.
            C().exec(
                S("update cte set arquivo_gerado = replace(arquivo_gerado, '<RNTRC>12345678</RNTRC>', '') "
                  "where numero = :n"),
                {{S("n"), n}});
            break;
        }
        // Marks the position in the authority's log. It is 1 for the already authorised script and
        // 0 for the others, and mid(antes) below then yields just the requests of this
        // transmission.
        const int antes = aut_.sefaz->requisicoes();
        const cte::TResultadoCte r = cte::TransmiteCte(C(), n, a);
        // For the bare prefix, the message must go on for at least six more characters, so an
        // error without a reason does not pass.
        if (mensagem == kErro)
            QVERIFY2(r.mensagem.startsWith(kErro) && r.mensagem.size() > kErro.size() + 5,
                     qPrintable(r.mensagem));
        else // the first line: the reason's details follow it
            QCOMPARE(r.mensagem.section(u'\n', 0, 0), mensagem);
        QCOMPARE(r.titulo, titulo);
        // Compares the order as well as the names, so an additional consultation or a second
        // sending would fail the row.
        QCOMPARE(aut_.sefaz->servicos().mid(antes), servicos);
        // Asked of the fake after the transmission, because the protocol does not exist before the
        // authorisation.
        const QString protocolo = aut_.sefaz->protocolo(chave);
        // Fills in the placeholders. "…|100|K|P|P|1" first becomes "…|100|key|P|P|1", and the bar
        // after the key then opens "|P|P|", which receives the protocol twice, as protocol and as
        // receipt. A row without placeholders, such as "Gerado|0||||0", is compared as it stands.
        QCOMPARE(test::SituacaoGravadaCte(C(), n),
                 QString(situacao)
                     .replace(S("|K|"), u'|' + chave + u'|')
                     .replace(S("|P|P|"), u'|' + protocolo + u'|' + protocolo + u'|'));
        // The last field tells whether a cteProc is stored, so the document is examined just for
        // the authorised and denied rows.
        if (situacao.endsWith(u'1')) {
            // The cteProc: the signed CT-e and the authority's protocol, valid as the layout's.
            const fiscal::DocumentoXml proc =
                fiscal::DocumentoXml::le(Coluna(n, "arquivo_transmitido").toUtf8());
            fiscal::ValidaEsquema(proc, fiscal::Esquema::ProcCTe);
            QCOMPARE(fiscal::TextoDe(fiscal::Primeiro(proc.raiz(), "protCTe"), "infProt/nProt"), protocolo);
        }
    }

    // The reception's message is the signed CT-e gzipped in base64, inside the service's
    // cteDadosMsg; the second station meets the consultation and sends nothing.
    void mensagemDoEnvio() {
        const qint64 n = aut_.geraCte(C());
        QCOMPARE(int(cte::TransmiteCte(C(), n, aut_.autoridade()).desfecho),
                 int(cte::TDesfechoCte::Autorizado));
        // Index 1 is the reception, because the consultation took index 0.
        const QByteArray corpo = aut_.sefaz->corpos().at(1);
        const fiscal::DocumentoXml env = fiscal::DocumentoXml::le(corpo);
        // The wrapper element belongs to the namespace of the called service and not to that of
        // the CT-e, so the search needs the namespace as well as the name.
        xmlNodePtr dados = fiscal::Descendente(
            env.raiz(), "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4", "cteDadosMsg");
        QVERIFY(dados);
        // Undoes the packing in reverse, from base64 text to gzip bytes to XML. Latin-1 is enough
        // for the conversion, as base64 is plain ASCII.
        const fiscal::DocumentoXml cte =
            fiscal::DocumentoXml::le(fiscal::DescompactaDocZip(fiscal::Texto(dados).toLatin1()));
        QCOMPARE(fiscal::NomeLocal(cte.raiz()), S("CTe"));
        // SOAP 1.2 carries the action as a parameter of the Content-Type and has no separate
        // SOAPAction header, so this is where it has to be looked for.
        QVERIFY(aut_.sefaz->tiposConteudo().at(1).contains(
            "action=\"http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4/cteRecepcao\""));
        // Puts the row back to what a station would see if it had not heard of the authorisation.
        // The authority keeps its record, so the next transmission has to end as JaTransmitido.
        C().exec(S("update cte set status = 'Gerado', arquivo_transmitido = null where numero = :n"),
                 {{S("n"), n}});
        const int antes = aut_.sefaz->requisicoes();
        QCOMPARE(int(cte::TransmiteCte(C(), n, aut_.autoridade()).desfecho),
                 int(cte::TDesfechoCte::JaTransmitido));
        QCOMPARE(aut_.sefaz->servicos().mid(antes), QStringList{S("CTeConsultaV4")});
        // Still one authorisation after two transmissions.
        QCOMPARE(aut_.sefaz->autorizadas().size(), 1);
    }

    // A second sending of the same CT-e (another station past its consultation) meets the
    // duplicity and is answered from the query: authorised, with its cteProc, sent once.
    void duplicidade() {
        // Works with the client alone. TransmiteCte would consult first and would not reach the
        // duplicity.
        const qint64 n = aut_.geraCte(C());
        const QByteArray xml = Coluna(n, "arquivo_gerado").toUtf8();
        fiscal::ClienteCTe cliente = aut_.clienteCte();
        const fiscal::RetornoCTe primeiro = cliente.recepcao(xml);
        // This one call makes two requests: the reception, which meets the duplicity, and then the
        // query by key whose result it returns. That is why three services are listed below for
        // two calls.
        const fiscal::RetornoCTe segundo = cliente.recepcao(xml);
        QCOMPARE(segundo.cStat, 100);
        // The same protocol shows that the answer describes the first authorisation and not a new
        // one.
        QCOMPARE(segundo.protocolo, primeiro.protocolo);
        QVERIFY(!segundo.cteProc.isEmpty());
        QCOMPARE(aut_.sefaz->servicos(),
                 (QStringList{S("CTeRecepcaoSincV4"), S("CTeRecepcaoSincV4"), S("CTeConsultaV4")}));
        QCOMPARE(aut_.sefaz->autorizadas().size(), 1);
    }

    // Without a generated document nothing is asked; without the service's address the operation
    // is refused naming the state and the service.
    void recusas() {
        // This CT-e is saved but not generated, so its row holds no XML to send.
        test::CenarioCte s;
        const qint64 n = test::GravaCte(C(), s);
        // Checks that the call throws. The try below reads the text of the exception but would
        // pass silently if nothing were thrown, so the two belong together.
        QVERIFY_THROWS_EXCEPTION(Failure, cte::TransmiteCte(C(), n, aut_.autoridade()));
        try {
            cte::TransmiteCte(C(), n, aut_.autoridade());
        } catch (const Failure& f) {
            QCOMPARE(f.message(), cte::MensagemXmlNaoEncontrado());
        }
        QCOMPARE(aut_.sefaz->requisicoes(), 0);
        const qint64 g = aut_.geraCte(C());
        cte::TAutoridadeCte a;
        // The addresses are read from the installation folder whenever a client is made. The same
        // object can therefore fail now and succeed further down, once the table has been written.
        a.cliente = [this] {
            fiscal::ConfiguracaoCTe c = aut_.configuracao();
            c.enderecos = fiscal::EnderecosCTe::daInstalacao(aut_.instalacao.path());
            return fiscal::ClienteCTe(c, aut_.certificado());
        };
        const cte::TResultadoCte r = cte::TransmiteCte(C(), g, a);
        // The message names the consultation because it is the first service a transmission needs.
        // The refusal comes before any request, as the count below confirms.
        QCOMPARE(r.mensagem,
                 kErro + S("Não há endereço do serviço CTeConsultaV4 do CT-e para SP (homologação): "
                           "informe-o em cte-endpoints.csv na pasta do programa."));
        QCOMPARE(aut_.sefaz->requisicoes(), 0);
        // The installation's table names each service's address.
        QFile f(aut_.instalacao.filePath(S("cte-endpoints.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Writes the header and one line for each of the two services a transmission calls.
        // Environment 2 is the one the message above calls homologação, and both addresses lead to
        // the fake.
        f.write("uf,environment,service,url\nSP,2,CTeConsultaV4," + aut_.sefaz->base().toUtf8() +
                "/CTeConsultaV4\nSP,2,CTeRecepcaoSincV4," + aut_.sefaz->base().toUtf8() +
                "/CTeRecepcaoSincV4\n");
        // Closing writes out the buffered lines; the transmission on the next line reads the file
        // again.
        f.close();
        QCOMPARE(int(cte::TransmiteCte(C(), g, a).desfecho), int(cte::TDesfechoCte::Autorizado));
        // The CT-e without a document kept its empty status and columns through both refused
        // attempts.
        QCOMPARE(test::SituacaoGravadaCte(C(), n), S("|0||||0"));
    }

    // An answer that is not the authority's message, or that speaks of another key, is a failed
    // transmission with its reason: nothing is stored.
    void respostasEstranhas_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("motivo");
        // The envelope is left open here, and the rows that use it append the body's content and
        // the closing tags.
        const QByteArray env = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
                               "soap-envelope\"><soap:Body>";
        // The element has the right local name and even code 100, but a foreign namespace, so it
        // must count as missing.
        QTest::newRow("outro namespace")
            << env + "<retCTe xmlns=\"http://example.com/cte\" versao=\"4.00\"><cStat>100</cStat></retCTe>"
                     "</soap:Body></soap:Envelope>"
            << S("A resposta do servidor não traz retCTe.");
        // Here the element and its namespace are right, but it arrives without the SOAP envelope
        // around it.
        QTest::newRow("sem envelope") << QByteArray("<retCTe xmlns=\"http://www.portalfiscal.inf.br/cte\"/>")
                                      << S("A resposta do servidor não é um envelope SOAP 1.2.");
        // A complete authorisation in every other respect: only the key differs from that of the
        // CT-e sent. Accepting it would record another document's protocol, so the message quotes
        // the key that came.
        QTest::newRow("outra chave")
            << env + "<retCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" "
                     "versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
                     "<verAplic>X</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso do "
                     "CT-e</xMotivo><protCTe "
                     "versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>X</verAplic><chCTe>"
                     "35261211222333000181570010000000011000000010</chCTe><dhRecbto>2026-12-18T10:00:00-03:00"
                     "</dhRecbto><nProt>135260000000001</nProt><cStat>100</cStat><xMotivo>Autorizado o uso "
                     "do CT-e"
                     "</xMotivo></infProt></protCTe></retCTe></soap:Body></soap:Envelope>"
            << S("A resposta da SEFAZ é da chave 35261211222333000181570010000000011000000010");
        // Well-formed XML whose document type declares an entity. The refusal has to concern the
        // declaration itself, before the question of the missing envelope arises.
        QTest::newRow("entidade") << QByteArray(
                                         "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>")
                                  << S("declaração de tipo de documento");
    }
    void respostasEstranhas() {
        QFETCH(QByteArray, corpo);
        QFETCH(QString, motivo);
        const qint64 n = aut_.geraCte(C());
        // The consultation answers; the reception gets the strange answer.
        fiscal::ClienteCTe cliente = aut_.clienteCte();
        const fiscal::DocumentoXml doc = fiscal::DocumentoXml::le(Coluna(n, "arquivo_gerado").toUtf8());
        // The client is called directly, without a consultation ahead of it, so the next request,
        // which receives this body, is the reception.
        aut_.sefaz->respondeProximaCom(corpo);
        try {
            (void)cliente.recepcao(doc.bytes(false));
            // Reached if the strange answer was accepted, as a refusal leaves the block through
            // the exception.
            QFAIL("answer taken");
        } catch (const Failure& f) {
            // The expected reason may be just a part of the message, so it is searched for and not
            // compared whole.
            QVERIFY2(f.message().contains(motivo), qPrintable(f.message()));
        }
        QCOMPARE(test::SituacaoGravadaCte(C(), n), S("Gerado|0||||0"));
    }

    // Registered in time (135) or out of time (155) the row is cancelled in one statement; refused,
    // nothing changes and the code and reason are told.
    void cancela_data() {
        QTest::addColumn<int>("cStat");
        QTest::addColumn<QString>("mensagem");
        // The two registered codes give the user the same message; the difference remains in the
        // cStat of the stored event.
        QTest::newRow("135") << 135 << S("Cte Cancelado com Sucesso");
        QTest::newRow("155") << 155 << S("Cte Cancelado com Sucesso");
        // A refusal is told with the authority's own code and reason on two lines, without the
        // prefix used when the operation itself fails.
        QTest::newRow("rejeitado")
            << 220
            << S("Código: 220\nMotivo: Rejeição: Prazo de Cancelamento Superior ao Previsto na Legislação");
    }
    void cancela() {
        QFETCH(int, cStat);
        QFETCH(QString, mensagem);
        const qint64 n = Autorizado();
        const QString chave = Chave(n);
        // Kept so that the columns of the authorisation can be compared after the cancellation.
        const QString autorizado = test::SituacaoGravadaCte(C(), n);
        // A new CT-e is cancelled with 135 by default. The fake has to be told to treat it as late
        // to answer 155, or to reject the next event to answer 220.
        if (cStat == 155)
            aut_.sefaz->cancelaForaDePrazo(true);
        if (cStat == 220)
            aut_.sefaz->rejeitaProximoEvento(
                220, S("Rejeição: Prazo de Cancelamento Superior ao Previsto na Legislação"));
        // The blanks around the text are deliberate: the event below must carry it trimmed.
        const cte::TResultadoCte r =
            cte::CancelaCte(C(), n, S("  Frete emitido em duplicidade  "), aut_.autoridade());
        QCOMPARE(r.mensagem, mensagem);
        // The event is the last request of the cancellation. It travels as plain XML and not
        // compressed like the reception, so its elements can be searched for in the raw bytes.
        const QByteArray evento = aut_.sefaz->corpos().last();
        QVERIFY(evento.contains("<xJust>Frete emitido em duplicidade</xJust>"));
        QVERIFY(evento.contains(QByteArray("<chCTe>" + chave.toUtf8() + "</chCTe>")));
        QVERIFY(evento.contains("<CNPJ>11222333000181</CNPJ>"));
        const auto linha =
            C().exec(S("select status, cancelado, protocolo_cancelamento_cte, arquivo_cancelado "
                       "from cte where numero = :n"),
                     {{S("n"), n}});
        // After a refusal the two cancellation columns must be NULL, not merely empty, and the
        // authority must have no cancellation on record.
        if (cStat == 220) {
            QCOMPARE(linha.text(0, 0), S("Autorizado o uso do CT-e"));
            QCOMPARE(linha.text(0, 1), S("N"));
            QVERIFY(linha.isNull(0, 2));
            QVERIFY(linha.isNull(0, 3));
            QVERIFY(aut_.sefaz->canceladas().isEmpty());
            return;
        }
        QCOMPARE(linha.text(0, 0), S("CTe - Cancelado"));
        QCOMPARE(linha.text(0, 1), S("S"));
        // The event has a protocol of its own, with 15 digits, stored apart from that of the
        // authorisation.
        QCOMPARE(linha.text(0, 2).size(), 15);
        // The stored file joins the event and the authority's answer, so the code it was
        // registered with can still be read from it, 135 or 155.
        const fiscal::DocumentoXml proc = fiscal::DocumentoXml::le(linha.text(0, 3).toUtf8());
        QCOMPARE(fiscal::NomeLocal(proc.raiz()), S("procEventoCTe"));
        QCOMPARE(fiscal::TextoDe(fiscal::Primeiro(proc.raiz(), "retEventoCTe"), "infEvento/cStat"),
                 QString::number(cStat));
        QCOMPARE(aut_.sefaz->canceladas(), QStringList{chave});
        // The authorisation's own columns stay.
        QCOMPARE(test::SituacaoGravadaCte(C(), n).section(u'|', 1), autorizado.section(u'|', 1));
        // The consultation now tells the cancellation.
        QCOMPARE(aut_.clienteCte().consulta(chave).cStat, 101);
    }

    // A cancellation the authority registered while the row never heard of it (an answer lost
    // before) meets 218 and is recorded from the query; one that got no answer and is not
    // registered leaves the row authorised.
    void cancelamentoSemResposta() {
        const qint64 n = Autorizado();
        const QString chave = Chave(n);
        // The event gets no answer and is not registered either, so the query that follows finds
        // the CT-e still authorised.
        aut_.sefaz->silenciaProximo(S("CTeRecepcaoEventoV4"));
        cte::TResultadoCte r =
            cte::CancelaCte(C(), n, S("Frete emitido em duplicidade"), aut_.autoridade(1500));
        QVERIFY2(r.mensagem.startsWith(S("Ocorreu o Seguinte Erro no Cancelamento do CTE: ")),
                 qPrintable(r.mensagem));
        QCOMPARE(Coluna(n, "status"), S("Autorizado o uso do CT-e"));
        // Skips the consultation and the reception made by Autorizado(); what remains is the
        // unanswered event and the query that settles its fate.
        QCOMPARE(aut_.sefaz->servicos().mid(2), (QStringList{S("CTeRecepcaoEventoV4"), S("CTeConsultaV4")}));

        // Registers a cancellation at the authority without touching the row, as another station
        // would. Its justification differs from the one used in CancelaCte, so the stored document
        // shows which of the two events was recorded.
        fiscal::ClienteCTe cliente = aut_.clienteCte();
        fiscal::EventoCancelamento e;
        e.chave = chave;
        e.cnpj = S("11222333000181");
        e.protocolo = aut_.sefaz->protocolo(chave);
        e.justificativa = S("Cancelado por outra estação");
        e.dhEvento = QDateTime::currentDateTime();
        QVERIFY(cliente.enviaEvento(fiscal::AssinaCancelamentoCTe(e, cliente.certificado())).registrado());
        // The authority refuses this second event because the first is registered, yet the result
        // is a success: the row is completed from the query.
        r = cte::CancelaCte(C(), n, S("Frete emitido em duplicidade"), aut_.autoridade());
        QCOMPARE(r.mensagem, S("Cte Cancelado com Sucesso"));
        QCOMPARE(Coluna(n, "status"), S("CTe - Cancelado"));
        QCOMPARE(Coluna(n, "cancelado"), S("S"));
        QCOMPARE(Coluna(n, "protocolo_cancelamento_cte").size(), 15);
        // The text of the earlier event, not the one passed in the last call, proves that the
        // stored document came from the authority.
        QVERIFY(Coluna(n, "arquivo_cancelado").contains(S("Cancelado por outra estação")));
    }

    // Counted after trimming, as the text is sent: 14 refused even with blanks around, 15 taken,
    // 255 taken, 256 refused; only an authorised CT-e holding its document is cancelled.
    void justificativa_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("recusa");
        const QString curta = S("A Justificativa deve possuir no mínimo 15 caracteres");
        QTest::newRow("14") << QString(14, u'x') << curta;
        // 19 characters with the blanks, 14 without them, so counting before trimming would
        // wrongly accept it.
        QTest::newRow("14 com brancos") << S("  ") + QString(14, u'x') + S("   ") << curta;
        QTest::newRow("vazia") << QString() << curta;
        QTest::newRow("15") << QString(15, u'x') << QString();
        QTest::newRow("15 com brancos") << S(" ") + QString(15, u'x') + S(" ") << QString();
        QTest::newRow("255") << QString(255, u'x') << QString();
        QTest::newRow("256") << QString(256, u'x') << S("A Justificativa deve ter no Máximo 255 Caracteres");
    }
    void justificativa() {
        QFETCH(QString, texto);
        QFETCH(QString, recusa);
        // An empty answer means that the text is accepted. The function is checked for each row,
        // and the refused texts also go through CancelaCte.
        QCOMPARE(cte::RecusaJustificativaCte(texto), recusa);
        if (!recusa.isEmpty()) {
            const qint64 n = aut_.geraCte(C());
            // Makes the row cancellable directly in the database, so that the justification is the
            // one reason left to refuse. No request is spent on an authorisation, which lets the
            // count below be exactly zero.
            C().exec(
                S("update cte set status = 'Autorizado o uso do CT-e', arquivo_transmitido = arquivo_gerado "
                  "where numero = :n"),
                {{S("n"), n}});
            QCOMPARE(cte::CancelaCte(C(), n, texto, aut_.autoridade()).mensagem, recusa);
            QCOMPARE(aut_.sefaz->requisicoes(), 0);
        }
    }
    void cancelamentoRecusado() {
        const qint64 gerado = aut_.geraCte(C());
        // A CT-e that is generated but not authorised cannot be cancelled.
        QVERIFY_THROWS_EXCEPTION(Failure, cte::ConfereCancelavelCte(C(), gerado));
        // Marked authorised without its document: nothing to cancel from.
        C().exec(S("update cte set status = 'Autorizado o uso do CT-e' where numero = :n"),
                 {{S("n"), gerado}});
        try {
            cte::ConfereCancelavelCte(C(), gerado);
            QFAIL("cancelable");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), cte::MensagemXmlNaoEncontrado());
        }
        // The third refusal needs a CT-e that really was cancelled, so this one goes through the
        // authority.
        const qint64 n = Autorizado();
        QVERIFY(cte::CancelaCte(C(), n, S("Frete emitido em duplicidade"), aut_.autoridade())
                    .mensagem.startsWith(S("Cte Cancelado")));
        // A repeated cancellation throws, whereas a refusal by the authority comes back as a
        // message. The authority's list keeps its single entry.
        QVERIFY_THROWS_EXCEPTION(
            Failure, cte::CancelaCte(C(), n, S("Frete emitido em duplicidade"), aut_.autoridade()));
        QCOMPARE(aut_.sefaz->canceladas().size(), 1);
    }

    // The consult window's query: a CT-e the authority authorised while its answer was lost is
    // completed once; a CT-e it does not know is only shown.
    void consulta() {
        const qint64 n = aut_.geraCte(C());
        // The authority has not received this CT-e yet, so its 217 is shown to the user and the
        // row stays as it was.
        cte::TConsultaCte x = cte::ConsultaCte(C(), n, aut_.autoridade());
        QCOMPARE(x.status, S("217 - Rejeição: CT-e não consta na base de dados da SEFAZ"));
        QVERIFY(!x.atualizado);
        QCOMPARE(test::SituacaoGravadaCte(C(), n), S("Gerado|0||||0"));
        const QString chave = Chave(n);
        // Authorises the CT-e behind the row's back, which is the state left by a lost answer.
        QCOMPARE(aut_.clienteCte().recepcao(Coluna(n, "arquivo_gerado").toUtf8()).cStat, 100);
        x = cte::ConsultaCte(C(), n, aut_.autoridade());
        QVERIFY(x.atualizado);
        QCOMPARE(x.chave, chave);
        QCOMPARE(x.status, S("100 - Autorizado o uso do CT-e"));
        QCOMPARE(x.mensagem, S("Autorizado o uso do CT-e"));
        QCOMPARE(x.protocolo, aut_.sefaz->protocolo(chave));
        QVERIFY(x.dhRecbto.isValid());
        const QString p = aut_.sefaz->protocolo(chave);
        // The second placeholder is used twice, as the protocol and the receipt hold the same
        // number.
        QCOMPARE(test::SituacaoGravadaCte(C(), n),
                 S("Autorizado o uso do CT-e|100|%1|%2|%2|1").arg(chave, p));
        // The row is already complete, so the same answer changes nothing and atualizado is false.
        QVERIFY(!cte::ConsultaCte(C(), n, aut_.autoridade()).atualizado);
        // Another key in the row: the answer is not recorded over it.
        const qint64 outro = aut_.geraCte(C());
        // The second CT-e is authorised under its own key, and then its row is given the key of
        // the first. Both keys are known to the authority, so the mismatch is what has to stop the
        // recording.
        QCOMPARE(aut_.clienteCte().recepcao(Coluna(outro, "arquivo_gerado").toUtf8()).cStat, 100);
        C().exec(S("update cte set chave_cte = :k where numero = :n"), {{S("k"), chave}, {S("n"), outro}});
        QVERIFY(!cte::ConsultaCte(C(), outro, aut_.autoridade()).atualizado);
        // The foreign key stays in the row just as the update left it; neither the code nor the
        // protocol was written beside it.
        QCOMPARE(test::SituacaoGravadaCte(C(), outro), S("Gerado|0|%1|||0").arg(chave));
    }

    // The status service from the authority's own answer; a paused one says so.
    void status() {
        fiscal::StatusServicoNFe s = aut_.clienteCte().statusServico();
        QCOMPARE(s.cStat, 107);
        QVERIFY(s.emOperacao());
        // From here the service answers 108 with this reason, which the client must pass on
        // unchanged.
        aut_.sefaz->paralisaServico(108, S("Serviço Paralisado Momentaneamente (curto prazo)"));
        s = aut_.clienteCte().statusServico();
        QCOMPARE(s.cStat, 108);
        QCOMPARE(s.xMotivo, S("Serviço Paralisado Momentaneamente (curto prazo)"));
        // One request for each of the two calls, with no other service involved.
        QCOMPARE(aut_.sefaz->servicos(), (QStringList{S("CTeStatusServicoV4"), S("CTeStatusServicoV4")}));
    }
};

// Creates the application object before running the tests. The moc file is included after it
// because a class with Q_OBJECT defined in a .cpp has no header from which its generated code
// would be built.
QTEST_MAIN(TstTransmissaoCte)
#include "tst_transmissaocte.moc"
