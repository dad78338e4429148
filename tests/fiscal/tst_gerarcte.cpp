// The CT-e generation over the real database: every document valid against cte_v4.00.xsd, its
// signature verified and its key matching the record, the fields read back by path, one golden
// document per representative freight, the edge cases of the mapping and the refusals, each
// leaving the status "Em Digitação" and the previous XML in place.

#include "fiscal/GeracaoCte.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/CteTeste.h"
#include "tests/support/Golden.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/XPathTeste.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

using Caminhos = QList<QPair<QString, QString>>;

// A case changes the base scenario.
using Ajuste = std::function<void(test::CenarioCte&)>;

// The signature's values change with every test certificate; the digest of the content does not.
QByteArray Mascarado(QByteArray xml) {
    // The pattern stops at the next "<", so only the element's own text becomes "***". DigestValue
    // is left as it is, and a change in the signed content therefore still breaks the golden
    // comparison.
    for (const char* tag : {"SignatureValue", "X509Certificate"}) {
        const QString t = QString::fromLatin1(tag);
        xml = QString::fromUtf8(xml)
                  .replace(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(t)),
                           QStringLiteral("<%1>***</%1>").arg(t))
                  .toUtf8();
    }
    // A line break between adjacent tags puts elements on their own lines, so a difference from
    // the golden file points at one element.
    return xml.replace("><", ">\n<") + '\n';
}

} // namespace

// QTest carries the columns as metatypes, and a std::function type has to be declared as one. The
// macro must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Ajuste)

class TstGerarCte : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    QTemporaryDir certificados_;
    // Plays the program's folder: the QR Code address table is written here and Ambiente points
    // the generator to it.
    QTemporaryDir instalacao_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;

    // Builds the generator's surroundings from test data alone: the test certificate, the
    // temporary folder and a fixed time zone.
    cte::TAmbienteGeracaoCte Ambiente() const {
        cte::TAmbienteGeracaoCte a;
        // The lambda captures a copy of the certificate data, so the environment doesn't depend on
        // this object afterwards.
        const test::A1Teste a1 = a1_;
        a.certificado = [a1] { return test::AbreA1Teste(a1); };
        a.pastaInstalacao = instalacao_.path();
        // Three hours behind UTC, given in seconds; this yields the "-03:00" in dhEmi whatever
        // zone the machine runs in.
        a.fuso = QTimeZone(-3 * 3600);
        return a;
    }
    // Reads station 1's parameters afresh on every call. Call it after GravaCte, or the scenario's
    // own parameters won't be in the result.
    TParametros Parametros() {
        TParametros p;
        p.setSQL(S("SELECT * FROM parametros_nota WHERE estacao = :pEst"), {{S("pEst"), 1}});
        p.open(db_->conn());
        return p;
    }
    // Reads one column of the CT-e with this number, always from the database and never from a
    // result held in memory.
    QString Coluna(qint64 numero, const char* coluna) {
        return test::ValorColuna(db_->conn(), S("cte"), S(coluna), S("numero"), numero);
    }
    // Generates the scenario and checks what every document must hold; the stored document.
    fiscal::DocumentoXml Gera(const test::CenarioCte& s, qint64* numero = nullptr) {
        const qint64 n = test::GravaCte(db_->conn(), s);
        if (numero)
            *numero = n;
        const TParametros p = Parametros();
        cte::TCteGerado g;
        // A refusal becomes a test failure with its message and details, where an escaping
        // exception would show neither.
        try {
            g = cte::GerarCte(db_->conn(), n, p, Ambiente());
        } catch (const Failure& f) {
            QTest::qFail(qPrintable(f.message() + u' ' + f.details()), __FILE__, __LINE__);
        }
        // QCOMPARE contains a plain return, which doesn't compile in a function that returns a
        // value; the lambda gives it a void function to leave.
        [&] {
            QCOMPARE(Coluna(n, "status"), S("Gerado"));
            QCOMPARE(Coluna(n, "arquivo_gerado").toUtf8(), g.xml);
        }();
        // The parsed bytes are those just compared with arquivo_gerado, so the callers examine
        // what the row holds.
        return fiscal::DocumentoXml::le(g.xml);
    }

private Q_SLOTS:
    void initTestCase() {
        ca_ = test::CertificadosTeste::cria(certificados_.path(), S("127.0.0.1"));
        a1_ = test::CriaA1Teste(ca_, certificados_.filePath(S("a1.pfx")));
    }
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        // The table is needed by every generation, since the QR Code address is looked up in it.
        test::GravaQrCodeCte(instalacao_.path());
    }
    void cleanup() { db_.reset(); }

    // One freight for each carried-document form, taker and ICMS group the layout takes.
    void documentos_data() {
        QTest::addColumn<Ajuste>("ajuste");
        QTest::addColumn<Caminhos>("caminhos");
        // The base scenario unchanged. Where a path finds several nodes their texts are joined
        // with "|", so "FRETE PESO|PEDAGIO" also checks number and order. The vICMS of 102.00 is
        // 12% of the 850.00 service total.
        QTest::newRow("nfe-remetente-icms00")
            << Ajuste([](test::CenarioCte&) {})
            << Caminhos{{S("//ide/toma3/toma"), S("0")},
                        {S("//ide/indIEToma"), S("1")},
                        {S("//ide/cCT"), S("00000001")},
                        {S("//ide/dhEmi"), S("2026-12-18T00:00:00-03:00")},
                        {S("//ide/tpAmb"), S("2")},
                        {S("//ide/cMunIni"), S("3550308")},
                        {S("//ide/UFFim"), S("RJ")},
                        {S("//emit/IE"), S("111111111111")},
                        {S("//emit/CRT"), S("1")},
                        {S("//emit/enderEmit/CEP"), S("01001000")},
                        {S("//rem/CNPJ"), S("44555666000149")},
                        {S("//rem/xFant"), S("FANTASIA REMETENTE")},
                        {S("//rem/enderReme/CEP"), S("01310100")},
                        {S("//dest/CPF"), S("12345678909")},
                        {S("//dest/IE"), S("ISENTO")},
                        {S("//compl/xObs"), S("Entrega em horário comercial;Documento emitido por ME ou EPP "
                                              "optante pelo Simples Nacional;Nao gera direito a credito "
                                              "fiscal de ICMS")},
                        {S("//vPrest/Comp/xNome"), S("FRETE PESO|PEDAGIO")},
                        {S("//ICMS/ICMS00/vICMS"), S("102.00")},
                        {S("//infCarga/xOutCat"), S("CAIXAS DE PAPELÃO")},
                        {S("//infQ/cUnid"), S("01")},
                        {S("//infQ/qCarga"), S("1500.0000")},
                        {S("//infDoc/infNFe/chave"),
                         test::ChaveNFeCarregada(1) + u'|' + test::ChaveNFeCarregada(2)},
                        {S("//infDoc/infNFe/dPrev"), S("2026-12-20|2026-12-20")},
                        {S("//infModal/rodo/RNTRC"), S("12345678")}};
        // cst_icms holds a position in a list and not the CST itself: 5 comes out as 41, just as 2
        // gives 20 and 12 gives 90. The taker is the recipient, whose "ISENTO" registration yields
        // indIEToma 2. "<nenhum>" means the path must find nothing: no NF-e beside the declaration
        // and no base for an exempt CST.
        QTest::newRow("declaracao-destinatario-icms41")
            << Ajuste([](test::CenarioCte& s) {
                   s.cte[S("declaracao")] = true;
                   s.cte[S("tomador_servico")] = 3;
                   s.cte[S("cst_icms")] = S("5");
               })
            << Caminhos{{S("//ide/toma3/toma"), S("3")},
                        {S("//ide/indIEToma"), S("2")},
                        {S("//infDoc/infOutros/tpDoc"), S("00")},
                        {S("//infDoc/infOutros/dPrev"), S("2026-12-20")},
                        {S("//infDoc/infNFe/chave"), S("<nenhum>")},
                        {S("//ICMS/ICMS45/CST"), S("41")},
                        {S("//ICMS/ICMS45/vBC"), S("<nenhum>")}};
        // The dispatcher is the taker and has no state registration, so indIEToma becomes 9 and
        // the IE element is left out altogether, not written empty.
        QTest::newRow("expedidor-icms20") << Ajuste([](test::CenarioCte& s) {
            s.partes[S("expedidor")] = {{S("ie"), QString()}};
            s.cte[S("tomador_servico")] = 1;
            s.cte[S("cst_icms")] = S("2");
            s.cte[S("reducao_bc_icms")] = S("33.33");
        }) << Caminhos{{S("//ide/toma3/toma"), S("1")},         {S("//ide/indIEToma"), S("9")},
                       {S("//exped/xNome"), S("EXPEDIDOR")},    {S("//exped/IE"), S("<nenhum>")},
                       {S("//ICMS/ICMS20/pRedBC"), S("33.33")}, {S("//ICMS/ICMS20/vBC"), S("850.00")}};
        // The withheld base is written even at 0.00, whereas a credit that wasn't given leaves no
        // vCred element.
        QTest::newRow("recebedor-icms60") << Ajuste([](test::CenarioCte& s) {
            s.partes[S("recebedor")] = {};
            s.cte[S("tomador_servico")] = 2;
            s.cte[S("cst_icms")] = S("8");
        })
                                          << Caminhos{{S("//ide/toma3/toma"), S("2")},
                                                      {S("//receb/xNome"), S("RECEBEDOR")},
                                                      {S("//ICMS/ICMS60/vBCSTRet"), S("0.00")},
                                                      {S("//ICMS/ICMS60/vCred"), S("<nenhum>")}};
        // Taker 4 switches from toma3 to toma4, which carries the party's full data. Regime "2"
        // comes out as CRT 3, and the Simples Nacional sentences seen in the base case disappear
        // from xObs, leaving only the typed remark.
        QTest::newRow("outros-icms90-regime-normal")
            << Ajuste([](test::CenarioCte& s) {
                   s.partes[S("outros")] = {{S("nome"), S("TOMADOR OUTROS LTDA")}};
                   s.parametros[S("geral_regimecrt")] = S("2");
                   s.cte[S("tomador_servico")] = 4;
                   s.cte[S("cst_icms")] = S("12");
                   s.cte[S("reducao_bc_icms")] = S("10.00");
                   s.cte[S("valor_credito_icms")] = S("5.50");
               })
            << Caminhos{{S("//ide/toma3"), S("<nenhum>")},
                        {S("//ide/toma4/toma"), S("4")},
                        {S("//ide/toma4/xNome"), S("TOMADOR OUTROS LTDA")},
                        {S("//ide/toma4/xFant"), S("FANTASIA OUTROS")},
                        {S("//ide/toma4/enderToma/xMun"), S("Rio de Janeiro")},
                        {S("//receb"), S("<nenhum>")},
                        {S("//emit/CRT"), S("3")},
                        {S("//compl/xObs"), S("Entrega em horário comercial")},
                        {S("//ICMS/ICMS90/pRedBC"), S("10.00")},
                        {S("//ICMS/ICMS90/vCred"), S("5.50")}};
    }
    // Checks the schema, the key, the signature, the row's paths and finally the whole text
    // against the golden file, so that a specific failure is reported before the general one.
    void documentos() {
        QFETCH(Ajuste, ajuste);
        QFETCH(Caminhos, caminhos);
        test::CenarioCte s;
        ajuste(s);
        qint64 n = 0;
        const fiscal::DocumentoXml doc = Gera(s, &n);
        QVERIFY(fiscal::EsquemaAceita(doc, fiscal::Esquema::CTe));
        // The Id is the key with the prefix "CTe" before it; three characters are dropped to get
        // the key.
        const QString chave = test::Texto1(doc, S("//infCte/@Id")).mid(3);
        QVERIFY2(fiscal::ChaveValida(chave), qPrintable(chave));
        // The signature has to refer to the Id built from this very key, not merely be valid for
        // some element.
        const fiscal::VerificacaoAssinatura v = fiscal::VerificaAssinatura(doc, fiscal::IdCTe(chave));
        QVERIFY2(v.valida, qPrintable(v.motivo));
        // cUF, AAMM, CNPJ, model, series, number, emission form, numeric code, check digit.
        QCOMPARE(chave.left(2), S("35"));
        // Year and month of the emission date: December 2026 gives "2612".
        QCOMPARE(chave.mid(2, 4), S("2612"));
        QCOMPARE(chave.mid(6, 14), S("11222333000181"));
        QCOMPARE(chave.mid(20, 2), S("57"));
        QCOMPARE(chave.mid(22, 3), S("001"));
        // The number fills nine digits here and is repeated in eight as the numeric code: CT-e 1
        // gives "000000001" and then "00000001".
        QCOMPARE(chave.mid(25, 9), QString::number(n).rightJustified(9, u'0'));
        QCOMPARE(chave.mid(34, 1), S("1"));
        QCOMPARE(chave.mid(35, 8), QString::number(n).rightJustified(8, u'0'));
        // The pieces 2+4+14+2+3+9+1+8 make 43 digits; the 44th is the check digit, which the
        // document repeats in cDV.
        QCOMPARE(test::Texto1(doc, S("//ide/cDV")), chave.right(1));
        QCOMPARE(test::Texto1(doc, S("//infCTeSupl/qrCodCTe")),
                 S("https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode?chCTe=") + chave +
                     S("&tpAmb=2"));
        // QVERIFY2 is used so that the message names the path that differed along with the value
        // found.
        for (const auto& [caminho, esperado] : caminhos)
            QVERIFY2(test::Texto1(doc, caminho) == esperado,
                     qPrintable(caminho + S(": ") + test::Texto1(doc, caminho)));
        // The data row's tag is part of the golden file's name, so renaming a row means renaming
        // its file. The number and the key are in the text too, so each row has to start from a
        // new database.
        TULVAR_COMPARE_GOLDEN(Mascarado(doc.bytes(false)),
                              S("cte_%1.xml").arg(QString::fromUtf8(QTest::currentDataTag())));
    }

    // The mapping's edge cases: components of zero left out, the unit codes, the texts cut to
    // the layout's lengths.
    void mapeamento_data() {
        QTest::addColumn<Ajuste>("ajuste");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("esperado");
        // Had the zero component been kept, the path would read "ZERO|CENTAVO"; one cent is enough
        // for a component to stay.
        QTest::newRow("componente zero") << Ajuste([](test::CenarioCte& s) {
            s.componentes = {{{S("componente"), S("ZERO")}, {S("valor"), S("0.00")}},
                             {{S("componente"), S("CENTAVO")}, {S("valor"), S("0.01")}}};
        }) << S("//vPrest/Comp/xNome") << S("CENTAVO");
        // The adjustment runs long after this function has returned. Capturing the pointer is
        // sound because the callers pass string literals.
        const auto unidade = [](const char* un) {
            return Ajuste([un](test::CenarioCte& s) {
                s.unidades = {{{S("un"), S(un)}, {S("tipo_medida"), S("LITRAGEM")}, {S("qtd"), S("2.5")}}};
            });
        };
        QTest::newRow("LT") << unidade("LT") << S("//infQ/cUnid") << S("04");
        QTest::newRow("MMBTU") << unidade("MMBTU") << S("//infQ/cUnid") << S("05");
        QTest::newRow("M3") << unidade("M3") << S("//infQ/cUnid") << S("00");
        QTest::newRow("TON") << unidade("TON") << S("//infQ/cUnid") << S("02");
        QTest::newRow("UN") << unidade("UN") << S("//infQ/cUnid") << S("03");
        // A unit outside the table falls back to 03, the same code as UN.
        QTest::newRow("outra") << unidade("CX") << S("//infQ/cUnid") << S("03");
        // Runs of spaces are reduced before the cut. The first 30 characters of the reduced text
        // end with the space after "DE", which is dropped, leaving 29. Cutting first would have
        // lost "FITA DE".
        QTest::newRow("outras caracteristicas") << Ajuste([](test::CenarioCte& s) {
            s.cte[S("outras_caracteristicas")] =
                S("CAIXAS DE PAPELÃO      COM     FITA DE ARQUEAR E PLÁSTICO");
        }) << S("//infCarga/xOutCat") << S("CAIXAS DE PAPELÃO COM FITA DE");
        // 70 letters and " FIM" make 74 characters; only the first 60 remain.
        QTest::newRow("nome de 74") << Ajuste([](test::CenarioCte& s) {
            s.partes[S("remetente")] = {{S("nome"), QString(QString(70, u'R') + S(" FIM"))}};
        }) << S("//rem/xNome") << QString(60, u'R');
        QTest::newRow("observacao do contribuinte")
            << Ajuste([](test::CenarioCte& s) { s.cte[S("obscont")] = S("  carga frágil  "); })
            << S("//compl/ObsCont/xTexto") << S("carga frágil");
        QTest::newRow("observacao do fisco")
            << Ajuste([](test::CenarioCte& s) { s.cte[S("obsfisco")] = S("regime especial 12"); })
            << S("//compl/ObsFisco/xTexto") << S("regime especial 12");
        // The expected value is a marker that mapeamento recognises and never compares with a
        // document.
        QTest::newRow("producao") << Ajuste([](test::CenarioCte& s) { s.parametros[S("cte_ambiente")] = 0; })
                                  << S("//ide/tpAmb") << S("<producao sem endereco>");
    }
    void mapeamento() {
        QFETCH(Ajuste, ajuste);
        QFETCH(QString, caminho);
        QFETCH(QString, esperado);
        test::CenarioCte s;
        ajuste(s);
        // Generation would stop at the missing production address, so only the mapping step is
        // run. Parameter 0 becomes tpAmb 1, while the other cases carry 2 for homologation.
        if (esperado == u"<producao sem endereco>") {
            // Production needs its own address; the table holds only homologation's.
            const qint64 n = test::GravaCte(db_->conn(), s);
            QCOMPARE(cte::MontaCte(db_->conn(), n, Parametros(), Ambiente()).ide.tpAmb, 1);
            return;
        }
        const fiscal::DocumentoXml doc = Gera(s);
        QCOMPARE(test::Texto1(doc, caminho), esperado);
    }

    // The refusals: the message, the status "Em Digitação" and the previous XML kept.
    void recusas_data() {
        QTest::addColumn<Ajuste>("ajuste");
        QTest::addColumn<QString>("motivo");
        // Builds a row that changes a single column of the CT-e, so the refusal can be put down to
        // that value.
        const auto cte = [](const char* coluna, const QVariant& v) {
            return Ajuste([coluna, v](test::CenarioCte& s) { s.cte[S(coluna)] = v; });
        };
        // The same for a column of the station's parameters.
        const auto parametro = [](const char* coluna, const QVariant& v) {
            return Ajuste([coluna, v](test::CenarioCte& s) { s.parametros[S(coluna)] = v; });
        };
        const QString tipo = S("Tipo de CT-e não suportado, utilize o tipo Normal");
        const QString situacao = S("Situação Tributária não permitida no CT-e");
        QTest::newRow("complemento") << cte("tipo_cte", 1) << tipo;
        QTest::newRow("anulacao") << cte("tipo_cte", 2) << tipo;
        QTest::newRow("substituto") << cte("tipo_cte", 3) << tipo;
        QTest::newRow("contingencia")
            << parametro("cte_tipo_emissao", 1) << S("Forma de emissão do CT-e não suportada");
        QTest::newRow("ie vazia") << parametro("emitente_ie", QString())
                                  << S("IE do emitente não informada nos Parâmetros");
        // "ISENTO" is accepted for a recipient, as the base case shows, but for the issuer it is
        // refused just like an empty registration.
        QTest::newRow("ie isento") << parametro("emitente_ie", S("ISENTO"))
                                   << S("IE do emitente não informada nos Parâmetros");
        // The number is the position stored in cst_icms; the CST beside it only names the data
        // row. These are list entries that the mapping turns down.
        for (const auto& [posicao, cst] : QList<QPair<int, const char*>>{
                 {1, "10"}, {3, "30"}, {6, "50"}, {9, "70"}, {10, "80"}, {11, "81"}})
            QTest::newRow(cst) << cte("cst_icms", QString::number(posicao)) << situacao;
        // The same position 2 is accepted in the dispatcher's case above, where a reduction of
        // 33.33 is given.
        QTest::newRow("20 sem reducao")
            << cte("cst_icms", S("2")) << S("Favor Informar a Redução da Base de Cálculo");
        // The address table written in init has no entry for PR, and the message tells the user
        // which file to complete.
        QTest::newRow("sem qr code") << parametro("webservice_uf", S("PR"))
                                     << S("Endereço do QR Code do CT-e de PR (homologação) não configurado: "
                                          "informe-o em cte-qrcode-urls.csv na pasta do programa.");
        QTest::newRow("remetente desconhecido")
            << cte("codigo_remetente", 99999)
            << S("Remetente: o cliente 99999 não está no cadastro de clientes.");
        // The accepted counterpart adds a party under "outros"; here taker 4 is chosen and that
        // party is missing.
        QTest::newRow("outros sem tomador")
            << cte("tomador_servico", 4) << S("Favor Informar o Tomador do Serviço (Outros)");
        // A null QVariant stores the city as null, which is the state of a freight whose city was
        // never chosen.
        QTest::newRow("cidade de inicio")
            << cte("codigo_cidade_ini", QVariant()) << S("Cidade de início da prestação não informada.");
        QTest::newRow("cidade de termino")
            << cte("codigo_cidade_fim", QVariant()) << S("Cidade de término da prestação não informada.");
        // This value passes the mapping and is stopped only by the schema check, so the message
        // names the schema file and the offending element.
        QTest::newRow("rntrc fora do leiaute")
            << cte("rntrc", S("12AB"))
            << S("O documento não atende ao leiaute (cte/cteModalRodoviario_v4.00.xsd): elemento RNTRC.");
    }
    // The row starts with an earlier XML and the status "Gerado", so both checks at the end mean
    // something: the status has to change and the XML has to survive.
    void recusas() {
        QFETCH(Ajuste, ajuste);
        QFETCH(QString, motivo);
        test::CenarioCte s;
        ajuste(s);
        const qint64 n = test::GravaCte(db_->conn(), s);
        db_->conn().exec(S("update cte set arquivo_gerado = '<CTe>anterior</CTe>', status = 'Gerado' "
                           "where numero = :n"),
                         {{S("n"), n}});
        // Unlike GerarCte, which throws, this call hands the refusal back as a result with its
        // message.
        const cte::TResultadoGeracaoCte r =
            cte::GerarCteRegistrando(db_->conn(), n, Parametros(), Ambiente());
        QVERIFY(!r.gerado);
        // The reason always follows the same first line, so the data rows list only the part that
        // varies.
        QCOMPARE(r.mensagem, S("Erro Ao Gerar Cte\n") + motivo);
        QCOMPARE(Coluna(n, "status"), S("Em Digitação"));
        QCOMPARE(Coluna(n, "arquivo_gerado"), S("<CTe>anterior</CTe>"));
    }

    // A failed generation after a good one keeps the good XML; the next good one replaces it.
    void novaGeracaoSubstituiOXml() {
        qint64 n = 0;
        const fiscal::DocumentoXml primeiro = Gera(test::CenarioCte{}, &n);
        // The amounts are changed directly in the table, both together, so that the second
        // document must differ from the first in a known value.
        db_->conn().exec(S("update cte set total_servico = 900, valor_receber = 900 where numero = :n"),
                         {{S("n"), n}});
        const auto r = cte::GerarCteRegistrando(db_->conn(), n, Parametros(), Ambiente());
        QVERIFY2(r.gerado, qPrintable(r.mensagem));
        QCOMPARE(Coluna(n, "status"), S("Gerado"));
        // The XML is read back from the row and not taken from the result, which proves that the
        // stored document was replaced.
        const fiscal::DocumentoXml doc = fiscal::DocumentoXml::le(Coluna(n, "arquivo_gerado").toUtf8());
        QCOMPARE(test::Texto1(doc, S("//vPrest/vTPrest")), S("900.00"));
        // The first document was parsed before the change and still says 850.00, so the 900.00 can
        // only come from the second generation.
        QCOMPARE(test::Texto1(primeiro, S("//vPrest/vTPrest")), S("850.00"));
    }
};

QTEST_MAIN(TstGerarCte)
#include "tst_gerarcte.moc"
