/*
 * Issues municipal service notes (NFS-e) through a SOAP service of the ABRASF model. An RPS enters
 * the provider's list either by being written as XML, signed and saved, or by being read back from
 * a file. Sending, cancelling, printing and PDF output then work on that list, so one of the two
 * has to come first. The lot and the cancellation share one SOAP call, whose address is looked up
 * in a text file by municipality and environment. Trouble with configuration, files or transport
 * is thrown as Failure, a refusal by the municipality as RecusaNFSe.
 */
#include "platform/fiscal/NFSe.h"

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/ImpressaoRpsNFSe.h"
#include "platform/fiscal/Xml.h"
#include "platform/net/Https.h"
#include "platform/report/Render.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace tulvar::fiscal {

namespace {

// Namespace of the operation wrappers and of outputXML. The messages carried inside them are in
// kNsAbrasf, so a lookup with the wrong one of the two finds nothing.
const char* kNsWsdl = "http://nfse.abrasf.org.br";
const char* kNsSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

QString S(const char* s) {
    return QString::fromUtf8(s);
}

QString V(const Decimal& d) {
    return DecimalFiscal(d, 2);
}

// A zero amount is left out of the XML unless sempre is set, in which case it is written like the
// others, with two decimals.
void Valor(xmlNodePtr pai, const char* nome, const Decimal& d, bool sempre = false) {
    if (sempre || !d.isZero())
        Filho(pai, nome, V(d));
}

// The length alone picks the element, so documento has to arrive as bare digits: a CPF with its
// dots and dash has 14 characters and would be written as Cnpj.
void CpfCnpj(xmlNodePtr pai, const QString& documento) {
    xmlNodePtr d = Filho(pai, "CpfCnpj");
    Filho(d, documento.size() == 11 ? "Cpf" : "Cnpj", documento);
}

void Prestador(xmlNodePtr pai, const RpsNFSe& r) {
    xmlNodePtr p = Filho(pai, "Prestador");
    CpfCnpj(p, r.cnpjPrestador);
    FilhoOpcional(p, "InscricaoMunicipal", r.imPrestador);
}

// Turns the markup characters into entities, so that a whole XML message can travel as the text of
// one element instead of becoming child nodes of the envelope.
QByteArray Escapa(const QByteArray& xml) {
    return QString::fromUtf8(xml).toHtmlEscaped().toUtf8();
}

// An XML declaration may stand only at the very start of a document, so an RPS has to lose its own
// before it is placed inside the lot.
QByteArray SemDeclaracao(const QByteArray& xml) {
    const DocumentoXml d = DocumentoXml::le(xml);
    return d.bytes(false);
}

// The SOAP exchange of the national model: the header and the message as escaped text, the
// answer as escaped text in `outputXML`.
DocumentoXml Chama(const ConfiguracaoNFSe& cfg, const char* operacao, const QByteArray& dados,
                   const CertificadoA1& cert) {
    const QByteArray cabecalho = "<cabecalho xmlns=\"" + QByteArray(kNsAbrasf) +
                                 "\" versao=\"2.04\"><versaoDados>2.04</versaoDados></cabecalho>";
    const QByteArray op(operacao);
    net::RequisicaoHttps q;
    q.url = EnderecoNFSe(cfg);
    q.metodo = "POST";
    q.corpo = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\"" +
              QByteArray(kNsSoap11) + "\"><soapenv:Body><" + op + "Request xmlns=\"" + kNsWsdl +
              "\"><nfseCabecMsg>" + Escapa(cabecalho) + "</nfseCabecMsg><nfseDadosMsg>" + Escapa(dados) +
              "</nfseDadosMsg></" + op + "Request></soapenv:Body></soapenv:Envelope>";
    q.cabecalhos.append({QByteArray("Content-Type"), QByteArray("text/xml; charset=utf-8")});
    // SOAP 1.1 defines this header as a quoted URI, hence the quotation marks inside the value.
    const QByteArray acao = "\"" + QByteArray(kNsWsdl) + "/" + op + "\"";
    q.cabecalhos.append({QByteArray("SOAPAction"), acao});
    q.arquivoRaizesConfiaveis = cfg.arquivoRaizesConfiaveis;
    // The A1 certificate and its key are presented as the client's identity in the TLS connection,
    // apart from any signature within the message.
    q.certificadoCliente = {cert.certificadoPem(), cert.chavePem()};
    q.tempoConexaoMs = cfg.tempoConexaoMs;
    q.tempoTotalMs = cfg.tempoTotalMs;
    q.limiteCorpo = LimiteXml(TipoXml::Resposta);
    const net::RespostaHttps r = net::ExecutaHttps(q);
    // Checked before the body is parsed. SOAP 1.1 sends a Fault with status 500, so a Fault is
    // reported here as an HTTP error and its text is not read.
    if (r.status != 200)
        throw Failure(S("O serviço de NFS-e do município respondeu com o erro HTTP %1.").arg(r.status));
    const DocumentoXml envelope = DocumentoXml::le(r.corpo, TipoXml::Resposta);
    if (!EhElemento(envelope.raiz(), kNsSoap11, "Envelope"))
        throw Failure(S("A resposta do serviço de NFS-e não é um envelope SOAP."));
    xmlNodePtr saida = Descendente(envelope.raiz(), kNsWsdl, "outputXML");
    if (!saida)
        throw Failure(S("A resposta do serviço de NFS-e não traz outputXML."));
    // The text of outputXML, with its entities resolved, is itself a document and is parsed a
    // second time. Callers therefore search the municipality's message, not the envelope.
    return DocumentoXml::le(Texto(saida).toUtf8(), TipoXml::Resposta);
}

// The municipality's messages of a refusal ("código - mensagem"), or empty.
QString Mensagens(const DocumentoXml& resposta) {
    QStringList m;
    xmlNodePtr lista = Descendente(resposta.raiz(), kNsAbrasf, "ListaMensagemRetorno");
    for (xmlNodePtr msg : Filhos(lista, kNsAbrasf, "MensagemRetorno")) {
        // One line per message: code "X1", text "Invalid" and correction "Check" give "X1 -
        // Invalid (Check)", and without a correction the brackets are left out.
        QString t = TextoDe(msg, "Codigo") + S(" - ") + TextoDe(msg, "Mensagem");
        const QString correcao = TextoDe(msg, "Correcao");
        if (!correcao.isEmpty())
            t += S(" (") + correcao + S(")");
        m << t;
    }
    return m.join(S("\n"));
}

// Provider that keeps the RPS in docs_, each with its path, its XML bytes and its parsed fields.
// The bytes are what EnviaLote sends, while cancelling, printing and the PDF use the fields, so
// the two must describe the same RPS. The list grows with each generated or loaded RPS until Limpa
// empties it.
class ProvedorAbrasf : public ProvedorNFSe {
public:
    explicit ProvedorAbrasf(ConfiguracaoNFSe cfg) : cfg_(std::move(cfg)) {}

    void Limpa() override { docs_.clear(); }
    const QList<DocumentoNFSe>& Documentos() const override { return docs_; }
    QList<DocumentoNFSe>& Documentos() override { return docs_; }

    // Builds the XML, signs it, saves it in the configured folder and only then adds it to the
    // list, so an RPS whose signing or saving throws is never part of a later lot.
    void GeraRps(const RpsNFSe& rps) override {
        DocumentoXml doc = DocumentoXml::le(XmlRpsNFSe(rps));
        // The name passed here must equal the Id that XmlRpsNFSe sets on
        // InfDeclaracaoPrestacaoServico, because the signature refers to that element: number 12
        // gives "rps12" in both places.
        AssinaXml(doc, S("rps%1").arg(rps.numero), Certificado());
        if (cfg_.pasta.isEmpty())
            throw Failure(S("A pasta das NFSe não está configurada nos Parametros Gerais."));
        if (!QDir().mkpath(cfg_.pasta))
            throw Failure(S("A pasta das NFSe (%1) não pode ser criada.").arg(cfg_.pasta));
        DocumentoNFSe d;
        d.arquivo = QDir(cfg_.pasta).filePath(NomeArquivoRps(rps));
        d.xml = doc.bytes();
        d.rps = rps;
        // QSaveFile writes to a temporary file and puts it in place on commit. A short write or a
        // failed commit leaves an earlier file of the same name as it was.
        QSaveFile f(d.arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(d.xml) != d.xml.size() || !f.commit())
            throw Failure(S("O arquivo %1 não pode ser gravado.").arg(d.arquivo));
        docs_.append(d);
    }

    void CarregaArquivo(const QString& arquivo) override {
        QFile f(arquivo);
        if (!QFileInfo(arquivo).isFile() || !f.open(QIODevice::ReadOnly))
            throw Failure(S("Arquivo XML da nota não encontrado: %1").arg(arquivo));
        DocumentoNFSe d;
        d.arquivo = arquivo;
        // Reads one byte past the limit, so that a file that is too large still exceeds it when
        // parsed instead of being cut down to an acceptable size.
        d.xml = f.read(LimiteXml(TipoXml::Documento) + 1);
        // Parsed before the append, so a file that is not an RPS throws and leaves the list
        // unchanged.
        d.rps = LeRpsNFSe(d.xml);
        docs_.append(d);
    }

    // Wraps the loaded RPS in one lot, sends it and returns the protocol number the municipality
    // gives. The list is left as it was, so Limpa must be called before a new lot is gathered.
    QString EnviaLote(qint64 numeroLote) override {
        if (docs_.isEmpty())
            throw Failure(S("Nenhum RPS carregado para o envio."));
        // The lot names a single provider, taken from the first RPS, so the loaded RPS must all
        // belong to the same one.
        const RpsNFSe& r = docs_.first().rps;
        DocumentoXml lote;
        xmlNodePtr raiz = NovaRaiz(lote, "EnviarLoteRpsEnvio", kNsAbrasf);
        xmlNodePtr l = Filho(raiz, "LoteRps");
        Atributo(l, "Id", S("lote%1").arg(numeroLote));
        Atributo(l, "versao", S("2.04"));
        Filho(l, "NumeroLote", QString::number(numeroLote));
        Prestador(l, r);
        Filho(l, "QuantidadeRps", QString::number(docs_.size()));
        // Left empty as a marker for the text replacement below.
        Filho(l, "ListaRps");
        // The signed RPS go in as they are, so that their signatures still hold.
        QByteArray corpo = lote.bytes(false);
        QByteArray rpss;
        for (const DocumentoNFSe& d : docs_)
            rpss += SemDeclaracao(d.xml);
        const QByteArray lista = "<ListaRps>" + rpss + "</ListaRps>";
        // libxml2 writes an element without content as "<ListaRps/>", and exactly that text is
        // replaced. Giving the marker an attribute or a child would leave nothing to match, and
        // the lot would go out without its RPS.
        corpo.replace(QByteArray("<ListaRps/>"), lista);
        const DocumentoXml resposta = Chama(cfg_, "RecepcionarLoteRps", corpo, Certificado());
        // Refusals come in a normal HTTP 200 answer, so the messages have to be looked at before
        // the protocol is read.
        const QString recusa = Mensagens(resposta);
        if (!recusa.isEmpty())
            throw RecusaNFSe(recusa);
        return Texto(Descendente(resposta.raiz(), kNsAbrasf, "Protocolo")).trimmed();
    }

    // Asks for the cancellation of the first loaded document only; codigo is passed on as the
    // cancellation code. The request is signed as a whole, unlike the lot, where the signatures
    // are those of the single RPS.
    void Cancela(const QString& codigo) override {
        if (docs_.isEmpty())
            throw Failure(S("Nenhum RPS carregado para o cancelamento."));
        const RpsNFSe& r = docs_.first().rps;
        DocumentoXml doc;
        xmlNodePtr raiz = NovaRaiz(doc, "CancelarNfseEnvio", kNsAbrasf);
        xmlNodePtr pedido = Filho(raiz, "Pedido");
        xmlNodePtr inf = Filho(pedido, "InfPedidoCancelamento");
        Atributo(inf, "Id", S("canc%1").arg(r.numero));
        xmlNodePtr id = Filho(inf, "IdentificacaoNfse");
        Filho(id, "Numero", QString::number(r.numero));
        CpfCnpj(id, r.cnpjPrestador);
        FilhoOpcional(id, "InscricaoMunicipal", r.imPrestador);
        Filho(id, "CodigoMunicipio", cfg_.codigoMunicipio);
        Filho(inf, "CodigoCancelamento", codigo);
        // Fetched once, so that the signature and the connection use the same certificate.
        const CertificadoA1 cert = Certificado();
        AssinaXml(doc, S("canc%1").arg(r.numero), cert);
        const DocumentoXml resposta = Chama(cfg_, "CancelarNfse", doc.bytes(false), cert);
        const QString recusa = Mensagens(resposta);
        if (!recusa.isEmpty())
            throw RecusaNFSe(recusa);
        // An answer without messages is not yet a success: one of these two elements must be
        // present, otherwise the cancellation is reported as failed.
        if (!Descendente(resposta.raiz(), kNsAbrasf, "Confirmacao") &&
            !Descendente(resposta.raiz(), kNsAbrasf, "RetCancelamento"))
            throw Failure(S("A resposta do município não confirma o cancelamento."));
    }

    // Sends each loaded RPS to the configured printer as a report of its own. With an empty list
    // nothing is printed and nothing is thrown, unlike GeraPdf, which covers just the first RPS
    // and needs one.
    void Imprime() override {
        for (const DocumentoNFSe& d : docs_) {
            report::Report r = RelatorioRpsNFSe(d.rps);
            report::printDirect(r, cfg_.impressora);
        }
    }
    void GeraPdf(const QString& arquivo) override {
        if (docs_.isEmpty())
            throw Failure(S("Nenhum RPS carregado."));
        report::Report r = RelatorioRpsNFSe(docs_.first().rps);
        report::writePdf(r, arquivo);
    }

private:
    // The configuration holds a function, not the certificate itself. It is called on each use,
    // and a function that was never set is refused here rather than failing when called.
    CertificadoA1 Certificado() const {
        if (!cfg_.certificado)
            throw Failure(S("Nenhum Certificado Configurado Nos Parametros Gerais!"));
        return cfg_.certificado();
    }

    ConfiguracaoNFSe cfg_;
    QList<DocumentoNFSe> docs_;
};

} // namespace

// Only letters and digits of the series are kept, so it cannot bring a path separator into the
// name. Number 12 with series "A/1" gives "RPS12-A1.xml", and a series with none of them gives
// "RPS12.xml".
QString NomeArquivoRps(const RpsNFSe& rps) {
    QString serie;
    for (QChar c : rps.serie)
        if (c.isLetterOrNumber())
            serie += c;
    return S("RPS%1%2.xml").arg(rps.numero).arg(serie.isEmpty() ? QString() : S("-") + serie);
}

// Writes the unsigned RPS. LeRpsNFSe reads the same element names back, so a field added or
// renamed here has to change there too. Children are written in the order of the calls, which
// matters wherever the receiver checks a schema sequence.
QByteArray XmlRpsNFSe(const RpsNFSe& r) {
    DocumentoXml doc;
    xmlNodePtr raiz = NovaRaiz(doc, "Rps", kNsAbrasf);
    xmlNodePtr inf = Filho(raiz, "InfDeclaracaoPrestacaoServico");
    Atributo(inf, "Id", S("rps%1").arg(r.numero));
    xmlNodePtr rps = Filho(inf, "Rps");
    xmlNodePtr id = Filho(rps, "IdentificacaoRps");
    Filho(id, "Numero", QString::number(r.numero));
    Filho(id, "Serie", r.serie);
    Filho(id, "Tipo", QString::number(r.tipo));
    Filho(rps, "DataEmissao", r.emissao.toString(Qt::ISODate));
    Filho(rps, "Status", QString::number(r.status));
    Filho(inf, "Competencia", r.emissao.toString(Qt::ISODate));
    xmlNodePtr servico = Filho(inf, "Servico");
    xmlNodePtr valores = Filho(servico, "Valores");
    // The service amount is written even when it is zero; the deductions, taxes and discounts
    // below appear only when they are not.
    Valor(valores, "ValorServicos", r.valorServicos, true);
    Valor(valores, "ValorDeducoes", r.valorDeducoes);
    Valor(valores, "ValorPis", r.valorPis);
    Valor(valores, "ValorCofins", r.valorCofins);
    Valor(valores, "ValorInss", r.valorInss);
    Valor(valores, "ValorIr", r.valorIr);
    Valor(valores, "ValorCsll", r.valorCsll);
    Valor(valores, "OutrasRetencoes", r.outrasRetencoes);
    Valor(valores, "ValorIss", r.valorIss);
    Valor(valores, "Aliquota", r.aliquota);
    Valor(valores, "DescontoIncondicionado", r.descontoIncondicionado);
    Valor(valores, "DescontoCondicionado", r.descontoCondicionado);
    // Yes and no are coded as 1 and 2 here and in the two flags at the end. The reader takes "1"
    // as yes and any other text as no.
    Filho(servico, "IssRetido", r.issRetido ? S("1") : S("2"));
    if (r.issRetido)
        Filho(servico, "ResponsavelRetencao", S("1"));
    Filho(servico, "ItemListaServico", r.itemListaServico);
    Filho(servico, "Discriminacao", r.discriminacao);
    Filho(servico, "CodigoMunicipio", r.municipioPrestacao);
    Filho(servico, "ExigibilidadeISS", QString::number(r.exigibilidadeIss));
    Filho(servico, "MunicipioIncidencia", r.municipioPrestacao);
    xmlNodePtr prestador = Filho(inf, "Prestador");
    CpfCnpj(prestador, r.cnpjPrestador);
    FilhoOpcional(prestador, "InscricaoMunicipal", r.imPrestador);
    xmlNodePtr tomador = Filho(inf, "TomadorServico");
    // A customer without a document gets no IdentificacaoTomador at all, rather than one with an
    // empty Cnpj.
    if (!r.documentoTomador.isEmpty()) {
        xmlNodePtr idt = Filho(tomador, "IdentificacaoTomador");
        CpfCnpj(idt, r.documentoTomador);
        FilhoOpcional(idt, "InscricaoMunicipal", r.imTomador);
    }
    FilhoOpcional(tomador, "RazaoSocial", r.razaoTomador);
    xmlNodePtr end = Filho(tomador, "Endereco");
    FilhoOpcional(end, "Endereco", r.enderecoTomador);
    FilhoOpcional(end, "Numero", r.numeroTomador);
    FilhoOpcional(end, "Complemento", r.complementoTomador);
    FilhoOpcional(end, "Bairro", r.bairroTomador);
    FilhoOpcional(end, "CodigoMunicipio", r.municipioTomador);
    FilhoOpcional(end, "Uf", r.ufTomador);
    FilhoOpcional(end, "Cep", r.cepTomador);
    // The Contato element is created only when it will hold a telephone or an e-mail.
    if (!r.telefoneTomador.isEmpty() || !r.emailTomador.isEmpty()) {
        xmlNodePtr contato = Filho(tomador, "Contato");
        FilhoOpcional(contato, "Telefone", r.telefoneTomador);
        FilhoOpcional(contato, "Email", r.emailTomador);
    }
    // Zero stands for no special regime and is not written; the reader turns the missing element
    // back into zero.
    if (r.regimeEspecial > 0)
        Filho(inf, "RegimeEspecialTributacao", QString::number(r.regimeEspecial));
    Filho(inf, "OptanteSimplesNacional", r.optanteSimples ? S("1") : S("2"));
    Filho(inf, "IncentivoFiscal", r.incentivoFiscal ? S("1") : S("2"));
    return doc.bytes();
}

// Rebuilds the fields from a saved RPS, the reverse of XmlRpsNFSe. The root must be Rps in the
// ABRASF namespace and hold the declaration element; both cases are refused with the same message.
RpsNFSe LeRpsNFSe(const QByteArray& xml) {
    const DocumentoXml doc = DocumentoXml::le(xml, TipoXml::Documento);
    if (!EhElemento(doc.raiz(), kNsAbrasf, "Rps"))
        throw Failure(S("O arquivo não é um RPS de NFS-e."));
    xmlNodePtr inf = Primeiro(doc.raiz(), "InfDeclaracaoPrestacaoServico");
    if (!inf)
        throw Failure(S("O arquivo não é um RPS de NFS-e."));
    RpsNFSe r;
    xmlNodePtr rps = Primeiro(inf, "Rps");
    // Here the number, type and status are dereferenced directly, as values that must exist,
    // whereas the two optional integers further down ask with false and supply a default.
    r.numero = *InteiroDe(rps, "IdentificacaoRps/Numero");
    r.serie = TextoDe(rps, "IdentificacaoRps/Serie");
    r.tipo = int(*InteiroDe(rps, "IdentificacaoRps/Tipo"));
    r.emissao = QDate::fromString(TextoDe(rps, "DataEmissao"), Qt::ISODate);
    r.status = int(*InteiroDe(rps, "Status"));
    xmlNodePtr servico = Primeiro(inf, "Servico");
    xmlNodePtr v = Primeiro(servico, "Valores");
    r.valorServicos = DecimalDe(v, "ValorServicos");
    r.valorDeducoes = DecimalDe(v, "ValorDeducoes");
    r.valorPis = DecimalDe(v, "ValorPis");
    r.valorCofins = DecimalDe(v, "ValorCofins");
    r.valorInss = DecimalDe(v, "ValorInss");
    r.valorIr = DecimalDe(v, "ValorIr");
    r.valorCsll = DecimalDe(v, "ValorCsll");
    r.outrasRetencoes = DecimalDe(v, "OutrasRetencoes");
    r.valorIss = DecimalDe(v, "ValorIss");
    r.aliquota = DecimalDe(v, "Aliquota");
    r.descontoIncondicionado = DecimalDe(v, "DescontoIncondicionado");
    r.descontoCondicionado = DecimalDe(v, "DescontoCondicionado");
    r.issRetido = TextoDe(servico, "IssRetido") == u"1";
    r.itemListaServico = TextoDe(servico, "ItemListaServico");
    r.discriminacao = TextoDe(servico, "Discriminacao");
    r.municipioPrestacao = TextoDe(servico, "CodigoMunicipio");
    // A file without this element is read as 1.
    r.exigibilidadeIss = int(InteiroDe(servico, "ExigibilidadeISS", false).value_or(1));
    xmlNodePtr p = Primeiro(inf, "Prestador");
    r.cnpjPrestador = TextoDe(p, "CpfCnpj/Cnpj");
    r.imPrestador = TextoDe(p, "InscricaoMunicipal");
    xmlNodePtr t = Primeiro(inf, "TomadorServico");
    // The writer puts the document under either Cpf or Cnpj, so Cnpj is read when Cpf is empty.
    const QString cpf = TextoDe(t, "IdentificacaoTomador/CpfCnpj/Cpf");
    r.documentoTomador = cpf.isEmpty() ? TextoDe(t, "IdentificacaoTomador/CpfCnpj/Cnpj") : cpf;
    r.imTomador = TextoDe(t, "IdentificacaoTomador/InscricaoMunicipal");
    r.razaoTomador = TextoDe(t, "RazaoSocial");
    r.enderecoTomador = TextoDe(t, "Endereco/Endereco");
    r.numeroTomador = TextoDe(t, "Endereco/Numero");
    r.complementoTomador = TextoDe(t, "Endereco/Complemento");
    r.bairroTomador = TextoDe(t, "Endereco/Bairro");
    r.municipioTomador = TextoDe(t, "Endereco/CodigoMunicipio");
    r.ufTomador = TextoDe(t, "Endereco/Uf");
    r.cepTomador = TextoDe(t, "Endereco/Cep");
    r.telefoneTomador = TextoDe(t, "Contato/Telefone");
    r.emailTomador = TextoDe(t, "Contato/Email");
    r.regimeEspecial = int(InteiroDe(inf, "RegimeEspecialTributacao", false).value_or(0));
    r.optanteSimples = TextoDe(inf, "OptanteSimplesNacional") == u"1";
    r.incentivoFiscal = TextoDe(inf, "IncentivoFiscal") == u"1";
    // The net value is not stored in the XML and is worked out again: a service of 1000.00 with
    // ISS of 50.00 gives 950.00 when the ISS is withheld and 1000.00 when it is not.
    r.valorLiquido = r.valorServicos - (r.issRetido ? r.valorIss : Decimal());
    return r;
}

// Looks the address up in a text file with one "municipality,environment,address" entry per line.
// The first line that matches both keys and has an https address wins; the file is read again on
// each call, so an edit counts from the next request.
QString EnderecoNFSe(const ConfiguracaoNFSe& cfg) {
    const QString municipio = cfg.nomeMunicipio.isEmpty()
                                  ? cfg.codigoMunicipio
                                  : S("%1 (%2)").arg(cfg.nomeMunicipio, cfg.codigoMunicipio);
    const QString ambiente = cfg.ambiente == 1 ? S("produção") : S("homologação");
    // Built ahead because two exits share it: the file cannot be opened, or no line fits. It names
    // the municipality, the environment and the file to be completed.
    const QString falta = S("O endereço do serviço de NFS-e do município %1 em %2 não está configurado (%3).")
                              .arg(municipio, ambiente, QFileInfo(cfg.arquivoEnderecos).fileName());
    QFile f(cfg.arquivoEnderecos);
    if (cfg.arquivoEnderecos.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Failure(falta);
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList c = in.readLine().split(QLatin1Char(','));
        // Blank lines and lines with fewer than three fields are passed over without an error.
        if (c.size() < 3 || c[0].trimmed() != cfg.codigoMunicipio.trimmed())
            continue;
        if (c[1].trimmed() != QString::number(cfg.ambiente))
            continue;
        // An address may itself contain commas, which the split has cut; joining everything from
        // the third field on restores it.
        const QString url = c.mid(2).join(QLatin1Char(',')).trimmed();
        // A matching line with another scheme does not end the search, so a later https line for
        // the same municipality and environment is still found.
        if (url.startsWith(S("https://")))
            return url;
    }
    throw Failure(falta);
}

// The caller owns the provider, which keeps its own configuration and starts with an empty list.
std::unique_ptr<ProvedorNFSe> CriaProvedorAbrasf(ConfiguracaoNFSe cfg) {
    return std::make_unique<ProvedorAbrasf>(std::move(cfg));
}

} // namespace tulvar::fiscal
