/*
 * Signs XML documents with enveloped XML-DSig signatures through libxmlsec and its OpenSSL
 * backend, and checks the signatures documents carry. Signing finds the element by its Id,
 * registers the Ids so the reference resolves, appends a Signature skeleton next to that element,
 * lets xmlsec fill in the digest and signature values, and then adds the certificate. The same
 * skeleton with dummy values can stand in while a document is validated; it has to be removed
 * before signing, because AssinaXml adds a second Signature instead of reusing one. Checking runs
 * on a copy and reports a failure as text in the result, while signing throws.
 */
#include "platform/fiscal/Assinatura.h"

#include <libxml/tree.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/evp.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <openssl/x509.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace tulvar::fiscal {

namespace {

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

// Swallows xmlsec's own error reports; the callers here learn of a failure from return values and
// turn it into a message of their own.
void Ignora(const char*, int, const char*, const char*, const char*, int, const char*) {}

// Sets the library up once per process, even when several threads arrive together. The outcome
// stays in `ok`, so after a failed start later calls throw as well and nothing is retried. The &&
// chain keeps the order xmlsec needs: the core first, then OpenSSL, then the crypto functions
// built on it.
void IniciaXmlSec() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        xmlSecErrorsSetCallback(&Ignora);
        ok = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0 &&
             xmlSecCryptoInit() >= 0;
    });
    if (!ok)
        throw FalhaAssinatura(QStringLiteral("A biblioteca de assinatura digital não pôde ser iniciada."));
}

// Searches depth first through `n`, its following siblings and their descendants, and returns the
// first element whose Id equals `id` byte for byte, or null. The text libxml2 hands back is a
// copy, so it is freed before either way out.
xmlNodePtr PorId(xmlNodePtr n, const QByteArray& id) {
    for (xmlNodePtr c = n; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        xmlAttrPtr a = xmlHasProp(c, X("Id"));
        if (a) {
            xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
            const bool igual = v && id == reinterpret_cast<const char*>(v);
            xmlFree(v);
            if (igual)
                return c;
        }
        if (xmlNodePtr d = PorId(c->children, id))
            return d;
    }
    return nullptr;
}

// Registers every `Id` attribute as an XML ID, so that "#Id" references resolve.
void RegistraIds(xmlDocPtr doc, xmlNodePtr n) {
    for (xmlNodePtr c = n; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE)
            continue;
        if (xmlAttrPtr a = xmlHasProp(c, X("Id"))) {
            xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
            // An Id already registered is skipped, because libxml2 refuses to add the same one
            // twice; with duplicates the first element keeps it.
            if (v && !xmlGetID(doc, v))
                xmlAddID(nullptr, doc, v, a);
            xmlFree(v);
        }
        RegistraIds(doc, c->children);
    }
}

xmlNodePtr Ds(xmlNodePtr pai, const char* nome, xmlNsPtr ns) {
    return xmlNewChild(pai, ns, X(nome), nullptr);
}

xmlNodePtr Algoritmo(xmlNodePtr pai, const char* nome, xmlNsPtr ns, const char* uri) {
    xmlNodePtr n = Ds(pai, nome, ns);
    xmlSetProp(n, X("Algorithm"), X(uri));
    return n;
}

// The template (and the placeholder): no whitespace anywhere, the layout counts every byte.
xmlNodePtr Molde(xmlNodePtr pai, const QByteArray& id, bool placeholder,
                 AlgoritmoAssinatura a = AlgoritmoAssinatura::RsaSha1) {
    const bool sha256 = a == AlgoritmoAssinatura::RsaSha256;
    // Created without a namespace the node takes its parent's, so the dsig one is declared on it
    // and set at once. The children then receive the same `ns` and need no declaration of their
    // own.
    xmlNodePtr sig = xmlNewChild(pai, nullptr, X("Signature"), nullptr);
    xmlNsPtr ns = xmlNewNs(sig, X(kNsDSig), nullptr);
    xmlSetNs(sig, ns);
    xmlNodePtr si = Ds(sig, "SignedInfo", ns);
    Algoritmo(si, "CanonicalizationMethod", ns, "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    Algoritmo(si, "SignatureMethod", ns,
              sha256 ? "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"
                     : "http://www.w3.org/2000/09/xmldsig#rsa-sha1");
    xmlNodePtr ref = Ds(si, "Reference", ns);
    // The reference is "#" plus the Id, so an Id of "abc" gives "#abc". libxml2 copies the value,
    // which lets the temporary go at the end of the statement.
    xmlSetProp(ref, X("URI"), X(QByteArray("#" + id).constData()));
    xmlNodePtr tr = Ds(ref, "Transforms", ns);
    Algoritmo(tr, "Transform", ns, "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    Algoritmo(tr, "Transform", ns, "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    Algoritmo(ref, "DigestMethod", ns,
              sha256 ? "http://www.w3.org/2001/04/xmlenc#sha256" : "http://www.w3.org/2000/09/xmldsig#sha1");
    xmlNewTextChild(ref, ns, X("DigestValue"), placeholder ? X("AAAAAAAAAAAAAAAAAAAAAAAAAAA=") : nullptr);
    xmlNewTextChild(sig, ns, X("SignatureValue"), placeholder ? X("AAAA") : nullptr);
    // The real signature gets its KeyInfo after signing, so the skeleton holds one just for the
    // placeholder.
    if (placeholder)
        xmlNewTextChild(Ds(Ds(sig, "KeyInfo", ns), "X509Data", ns), ns, X("X509Certificate"), X("AAAA"));
    return sig;
}

// Matches by name and dsig namespace together, so an element called Signature in another namespace
// is passed over. With several signatures the first in document order is returned.
xmlNodePtr Assinatura(xmlDocPtr doc) {
    xmlNodePtr raiz = xmlDocGetRootElement(doc);
    return raiz ? xmlSecFindNode(raiz, xmlSecNodeSignature, xmlSecDSigNs) : nullptr;
}

// Reads a DER certificate and returns its public key, or an empty pointer when the bytes are no
// certificate. d2i_X509 moves the pointer it is given, hence the local `p`. The key has its own
// reference and outlives the certificate freed here.
std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ChavePublica(const QByteArray& der) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    X509* c = d2i_X509(nullptr, &p, long(der.size()));
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> k(c ? X509_get_pubkey(c) : nullptr, &EVP_PKEY_free);
    X509_free(c);
    return k;
}

} // namespace

void InserePlaceholderAssinatura(DocumentoXml& doc, const QString& id) {
    const QByteArray i = id.toUtf8();
    xmlNodePtr alvo = PorId(doc.raiz(), i);
    if (!alvo)
        throw FalhaAssinatura(QStringLiteral("O elemento %1 a assinar não está no documento.").arg(id));
    Molde(alvo->parent, i, true);
}

// Looks again after each removal until no signature is left, wherever it lies. Unlinking comes
// first because xmlFreeNode does not detach a node from the tree.
void RemoveAssinatura(DocumentoXml& doc) {
    while (xmlNodePtr s = Assinatura(doc.doc())) {
        xmlUnlinkNode(s);
        xmlFreeNode(s);
    }
}

void AssinaXml(DocumentoXml& doc, const QString& id, const CertificadoA1& certificado,
               AlgoritmoAssinatura algoritmo) {
    IniciaXmlSec();
    const QByteArray i = id.toUtf8();
    xmlNodePtr alvo = PorId(doc.raiz(), i);
    if (!alvo)
        throw FalhaAssinatura(QStringLiteral("O elemento %1 a assinar não está no documento.").arg(id));
    // Must precede the signing call: xmlsec resolves "#id" through the document's ID table, not by
    // attribute name.
    RegistraIds(doc.doc(), doc.raiz());
    xmlNodePtr sig = Molde(alvo->parent, i, false, algoritmo);

    auto* chave = static_cast<EVP_PKEY*>(certificado.chaveOpenSsl());
    // xmlsec adopts the key and later frees it; the extra reference keeps the certificate's own
    // handle alive.
    EVP_PKEY_up_ref(chave);
    xmlSecKeyDataPtr dados = xmlSecOpenSSLEvpKeyAdopt(chave);
    xmlSecKeyPtr k = dados ? xmlSecKeyCreate() : nullptr;
    if (!k || xmlSecKeySetValue(k, dados) < 0) {
        if (k)
            xmlSecKeyDestroy(k);
        else if (dados)
            xmlSecKeyDataDestroy(dados);
        // The skeleton is taken out again, so a failed attempt leaves no unsigned Signature
        // behind.
        xmlUnlinkNode(sig);
        xmlFreeNode(sig);
        throw FalhaAssinatura(QStringLiteral("A chave do certificado não pôde ser usada para assinar."));
    }
    std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(nullptr),
                                                                        &xmlSecDSigCtxDestroy);
    // From here the context owns the key and destroys it with itself.
    ctx->signKey = k;
    // Zero turns off line breaks in the base64 xmlsec writes. The setting is global to the
    // process.
    xmlSecBase64SetDefaultLineSize(0);
    if (xmlSecDSigCtxSign(ctx.get(), sig) < 0) {
        xmlUnlinkNode(sig);
        xmlFreeNode(sig);
        throw FalhaAssinatura(QStringLiteral("O documento não pôde ser assinado."));
    }
    // KeyInfo lies outside the signed data: the signer's certificate alone, without its chain.
    const QByteArray der = certificado.certificadoDer().toBase64();
    xmlNsPtr ns = sig->ns;
    // Appended now, KeyInfo falls after SignatureValue, the order XML-DSig prescribes.
    xmlNodePtr ki = xmlNewChild(sig, ns, X("KeyInfo"), nullptr);
    xmlNewTextChild(xmlNewChild(ki, ns, X("X509Data"), nullptr), ns, X("X509Certificate"),
                    X(der.constData()));
}

VerificacaoAssinatura VerificaAssinatura(const DocumentoXml& original, const QString& idEsperado) {
    IniciaXmlSec();
    VerificacaoAssinatura r;
    // Registering Ids changes the document's ID table, so the work is done on a copy and the
    // caller's document stays as it was.
    DocumentoXml doc = original.copia();
    xmlNodePtr sig = Assinatura(doc.doc());
    if (!sig) {
        r.motivo = QStringLiteral("O documento não tem assinatura.");
        return r;
    }
    xmlNodePtr ref = Descendente(sig, "Reference");
    // These fields are filled before the checks below, so a rejected result still tells what the
    // signature claimed. mid(1) drops the "#": "#abc" becomes "abc".
    r.referencia = ValorAtributo(ref, "URI").mid(1);
    r.digestValue = Texto(Descendente(sig, "DigestValue"));
    r.certificado = QByteArray::fromBase64(Texto(Descendente(sig, "X509Certificate")).toLatin1());
    if (!idEsperado.isEmpty() && r.referencia != idEsperado) {
        r.motivo = QStringLiteral("A assinatura não se refere ao elemento %1.").arg(idEsperado);
        return r;
    }
    auto publica = ChavePublica(r.certificado);
    if (!publica) {
        r.motivo = QStringLiteral("A assinatura não traz um certificado legível.");
        return r;
    }
    RegistraIds(doc.doc(), doc.raiz());
    // release() hands the key over to xmlsec, which frees it from then on.
    xmlSecKeyDataPtr dados = xmlSecOpenSSLEvpKeyAdopt(publica.release());
    xmlSecKeyPtr k = xmlSecKeyCreate();
    xmlSecKeySetValue(k, dados);
    std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)> ctx(xmlSecDSigCtxCreate(nullptr),
                                                                        &xmlSecDSigCtxDestroy);
    ctx->signKey = k;
    // A negative return means the check could not be carried out. A digest or signature that does
    // not match still returns normally and shows up in the status, hence the two different
    // messages.
    if (xmlSecDSigCtxVerify(ctx.get(), sig) < 0) {
        r.motivo = QStringLiteral("A assinatura não pôde ser verificada.");
        return r;
    }
    r.valida = ctx->status == xmlSecDSigStatusSucceeded;
    if (!r.valida)
        r.motivo = QStringLiteral("A assinatura não confere com o documento.");
    return r;
}

} // namespace tulvar::fiscal
