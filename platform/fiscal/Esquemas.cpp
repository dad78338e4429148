/*
 * Validates documents with libxml2 against XSD files held in the resources. Obtem compiles a
 * schema at its first use and keeps it in a cache shared by all callers under g_mutex.
 * EsquemaAceita then validates with a context of its own and reports the first error, and
 * ValidaEsquema turns a refusal into FalhaEsquema. Four input callbacks let libxml2 open the
 * schemas and their includes.
 */
#include "platform/fiscal/Esquemas.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <libxml/xmlIO.h>
#include <libxml/xmlschemas.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace tulvar::fiscal {

namespace {

// Schemas are read through an input scheme of our own, so that their includes resolve among the
// resources ("tulvar-esquema:///x.xsd" → ":/fiscal/esquemas/x.xsd") and nothing is fetched.
constexpr const char* kPrefixo = "tulvar-esquema:///";

// libxml2 asks this of each URI it is about to open: nonzero claims it for Abre, and zero leaves
// it to the other handlers.
int Casa(const char* uri) {
    return uri && std::strncmp(uri, kPrefixo, std::strlen(kPrefixo)) == 0;
}

// Skipping the prefix relies on Casa having accepted the URI. The QFile returned becomes libxml2's
// context and lives until Fecha deletes it; null says that the file could not be opened.
void* Abre(const char* uri) {
    auto* f =
        new QFile(QStringLiteral(":/fiscal/esquemas/") + QString::fromUtf8(uri + std::strlen(kPrefixo)));
    if (!f->open(QIODevice::ReadOnly)) {
        delete f;
        return nullptr;
    }
    return f;
}

int Le(void* contexto, char* buffer, int tamanho) {
    // QFile::read follows the convention libxml2 expects: the bytes read, 0 at the end and -1 on
    // error.
    return int(static_cast<QFile*>(contexto)->read(buffer, tamanho));
}

int Fecha(void* contexto) {
    // Deleting the QFile also closes it.
    delete static_cast<QFile*>(contexto);
    return 0;
}

void RegistraEntrada() {
    static std::once_flag once;
    // The callback table belongs to the whole process, so registering on each compilation would
    // pile up duplicate entries. call_once also covers threads arriving together.
    std::call_once(once, [] { xmlRegisterInputCallbacks(&Casa, &Abre, &Le, &Fecha); });
}

struct Compilado {
    // The deleter is a function pointer, so it has to be given even while the schema is null.
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema{nullptr, &xmlSchemaFree};
};

std::mutex g_mutex;
// Keyed by the Esquema value and touched only with g_mutex held. Entries are never removed, so a
// compiled schema lasts as long as the program.
QHash<int, std::shared_ptr<Compilado>> g_compilados;
// Atomic because EsquemasCompilados reads it without taking the mutex.
std::atomic<int> g_contagem{0};

// Given to the schema parser so that its messages are dropped instead of going to libxml2's
// default error output.
void Ignora(void*, const char*, ...) {}

std::shared_ptr<Compilado> Obtem(Esquema e) {
    // Held during compilation too: two threads asking for the same new schema compile it once, at
    // the price of making requests for other schemas wait.
    std::lock_guard<std::mutex> trava(g_mutex);
    if (auto c = g_compilados.value(int(e)))
        return c;
    RegistraEntrada();
    const QByteArray uri = QByteArray(kPrefixo) + ArquivoEsquema(e).toUtf8();
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> p(
        xmlSchemaNewParserCtxt(uri.constData()), &xmlSchemaFreeParserCtxt);
    xmlSchemaSetParserErrors(p.get(), &Ignora, &Ignora, nullptr);
    auto c = std::make_shared<Compilado>();
    c->schema.reset(xmlSchemaParse(p.get()));
    // Thrown before the insertion, so a failure is not cached and the next request tries again.
    if (!c->schema)
        throw Failure(QStringLiteral("O esquema %1 não pôde ser carregado.").arg(ArquivoEsquema(e)));
    ++g_contagem;
    g_compilados.insert(int(e), c);
    return c;
}

struct Erros {
    QString elemento;
    QString mensagem;
    bool tem = false;
};

void Coleta(void* dados, const xmlError* erro) {
    auto* e = static_cast<Erros*>(dados);
    // Only the first error is kept, as later ones are often consequences of it.
    if (e->tem || !erro)
        return;
    e->tem = true;
    const auto* no = static_cast<const xmlNode*>(erro->node);
    // The error may come without a node or with one that is not an element. The name then stays
    // empty, and ValidaEsquema prints "?" in its place.
    if (no && no->type == XML_ELEMENT_NODE)
        e->elemento = QString::fromUtf8(reinterpret_cast<const char*>(no->name));
    e->mensagem = QString::fromUtf8(erro->message).trimmed();
    // libxml2 writes "{namespace}name"; the layout's name is enough.
    static const QRegularExpression ns(QStringLiteral("\\{[^}]*\\}"));
    // "'{x}ide': text" becomes "'ide': text".
    e->mensagem.replace(ns, QString());
}

} // namespace

QString ArquivoEsquema(Esquema e) {
    // Names are relative to the resource folder of the schemas, so the CT-e ones carry their
    // "cte/" subfolder. The same name appears in the error messages.
    switch (e) {
    case Esquema::NFe:
        return QStringLiteral("nfe_v4.00.xsd");
    case Esquema::EnviNFe:
        return QStringLiteral("enviNFe_v4.00.xsd");
    case Esquema::RetEnviNFe:
        return QStringLiteral("retEnviNFe_v4.00.xsd");
    case Esquema::ProcNFe:
        return QStringLiteral("procNFe_v4.00.xsd");
    case Esquema::ConsSitNFe:
        return QStringLiteral("consSitNFe_v4.00.xsd");
    case Esquema::RetConsSitNFe:
        return QStringLiteral("retConsSitNFe_v4.00.xsd");
    case Esquema::ConsStatServ:
        return QStringLiteral("consStatServ_v4.00.xsd");
    case Esquema::RetConsStatServ:
        return QStringLiteral("retConsStatServ_v4.00.xsd");
    case Esquema::ConsReciNFe:
        return QStringLiteral("consReciNFe_v4.00.xsd");
    case Esquema::InutNFe:
        return QStringLiteral("inutNFe_v4.00.xsd");
    case Esquema::EnvEvento:
        return QStringLiteral("envEvento_v1.00.xsd");
    case Esquema::EnvEventoCancNFe:
        return QStringLiteral("envEventoCancNFe_v1.00.xsd");
    case Esquema::EnvCCe:
        return QStringLiteral("envCCe_v1.00.xsd");
    case Esquema::DistDFeInt:
        return QStringLiteral("distDFeInt_v1.01.xsd");
    case Esquema::RetDistDFeInt:
        return QStringLiteral("retDistDFeInt_v1.01.xsd");
    case Esquema::ResNFe:
        return QStringLiteral("resNFe_v1.01.xsd");
    case Esquema::ResEvento:
        return QStringLiteral("resEvento_v1.01.xsd");
    case Esquema::EnvConfRecebto:
        return QStringLiteral("envConfRecebto_v1.00.xsd");
    case Esquema::CTe:
        return QStringLiteral("cte/cte_v4.00.xsd");
    case Esquema::CTeModalRodoviario:
        return QStringLiteral("cte/cteModalRodoviario_v4.00.xsd");
    case Esquema::ConsSitCTe:
        return QStringLiteral("cte/consSitCTe_v4.00.xsd");
    case Esquema::ConsStatServCTe:
        return QStringLiteral("cte/consStatServCTe_v4.00.xsd");
    case Esquema::EventoCTe:
        return QStringLiteral("cte/eventoCTe_v4.00.xsd");
    case Esquema::EvCancCTe:
        return QStringLiteral("cte/evCancCTe_v4.00.xsd");
    case Esquema::ProcCTe:
        return QStringLiteral("cte/procCTe_v4.00.xsd");
    }
    return {};
}

bool EsquemaAceita(const DocumentoXml& doc, Esquema e, QString* elemento, QString* mensagem) {
    // Held until the function returns, because the validation context refers to the schema without
    // owning it.
    const auto c = Obtem(e);
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> v(
        xmlSchemaNewValidCtxt(c->schema.get()), &xmlSchemaFreeValidCtxt);
    Erros erros;
    // The context and erros belong to this call, so simultaneous validations share only the
    // compiled schema. The cast accommodates libxml2 releases that differ on whether the error
    // parameter is const.
    xmlSchemaSetValidStructuredErrors(v.get(), reinterpret_cast<xmlStructuredErrorFunc>(&Coleta), &erros);
    const int r = xmlSchemaValidateDoc(v.get(), doc.doc());
    // Positive results are validation errors and negative ones internal failures; both count as
    // refusal. After an internal failure the element and message may be empty.
    if (r == 0)
        return true;
    // Either output may be null, and neither is written when the document is accepted.
    if (elemento)
        *elemento = erros.elemento;
    if (mensagem)
        *mensagem = erros.mensagem;
    return false;
}

void ValidaEsquema(const DocumentoXml& doc, Esquema e) {
    QString elemento;
    QString mensagem;
    if (EsquemaAceita(doc, e, &elemento, &mensagem))
        return;
    // The main text names only the schema file and the element; libxml2's own wording travels
    // separately as the last argument.
    throw FalhaEsquema(elemento,
                       QStringLiteral("O documento não atende ao leiaute (%1): elemento %2.")
                           .arg(ArquivoEsquema(e), elemento.isEmpty() ? QStringLiteral("?") : elemento),
                       mensagem);
}

int EsquemasCompilados() {
    // Grows once for each successful compilation, so validating again with a cached schema leaves
    // it unchanged.
    return g_contagem.load();
}

} // namespace tulvar::fiscal
