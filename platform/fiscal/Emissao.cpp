/*
 * Turns an NFe into signed bytes ready to send. The order matters: the trial copy is checked
 * before signing, the supplement is added after it because it may need the digest, and the final
 * check runs on the serialised result.
 */
#include "platform/fiscal/Emissao.h"

#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"

namespace tulvar::fiscal {

NFeAssinada AssinaNFe(const NFe& original, const CertificadoA1& certificado,
                      const SuplementoNFCe* suplemento) {
    NFe nfe = original;
    // Works on the local copy and comes before writing, so the document and the off-line QR code
    // share one time and the caller's NFe stays unchanged.
    if (!nfe.ide.dhEmi.isValid())
        nfe.ide.dhEmi = Clock::realNow();
    if (nfe.ide.mod == 65 && !suplemento)
        throw Failure(QStringLiteral("A NFC-e precisa do endereço do QR Code e do CSC do seu estado."));
    DocumentoXml doc = EscreveNFe(nfe);
    const QString chave = ChaveDe(nfe);
    {
        // The placeholder goes into a copy, leaving doc clean for the real signature.
        DocumentoXml prova = doc.copia();
        InserePlaceholderAssinatura(prova, IdNFe(chave));
        ValidaEsquema(prova, Esquema::NFe);
    }
    AssinaXml(doc, IdNFe(chave), certificado);
    NFeAssinada r;
    r.chave = chave;
    r.digestValue = Texto(Descendente(doc.raiz(), kNsDSig, "DigestValue"));
    // The supplement lies outside the signed data; the off-line QR code needs the digest.
    if (suplemento) {
        const QString qr = nfe.ide.tpEmis == 9
                               ? QrCodeNFCeOffline(suplemento->urlQrCode, chave, nfe.ide.tpAmb, nfe.ide.dhEmi,
                                                   nfe.total.vNF, r.digestValue, suplemento->csc)
                               : QrCodeNFCe(suplemento->urlQrCode, chave, nfe.ide.tpAmb, suplemento->csc);
        InsereSuplementoNFCe(doc, qr, suplemento->urlChave);
    }
    r.xml = doc.bytes(false);
    // Parses the returned bytes again, so the check covers exactly what the caller receives,
    // signature and supplement included.
    ValidaEsquema(DocumentoXml::le(r.xml), Esquema::NFe);
    return r;
}

} // namespace tulvar::fiscal
