#include "platform/fiscal/EventoNFe.h"

#include "platform/fiscal/Formato.h"

namespace tulvar::fiscal {

DocumentoXml MontaEventoCancelamento(const EventoCancelamento& e) {
    DocumentoXml d = DocumentoXml::le(QByteArray("<evento xmlns=\"") + kNsNFe + "\" versao=\"1.00\"/>");
    xmlNodePtr inf = Filho(d.raiz(), "infEvento");
    const QString seq = QString::number(e.nSeqEvento).rightJustified(2, u'0');
    Atributo(inf, "Id", QStringLiteral("ID110111") + e.chave + seq);
    Filho(inf, "cOrgao", e.chave.left(2));
    Filho(inf, "tpAmb", QString::number(e.tpAmb));
    Filho(inf, "CNPJ", SoDigitos(e.cnpj));
    Filho(inf, "chNFe", e.chave);
    Filho(inf, "dhEvento", DataHoraFiscal(e.dhEvento));
    Filho(inf, "tpEvento", QStringLiteral("110111"));
    Filho(inf, "nSeqEvento", QString::number(e.nSeqEvento));
    Filho(inf, "verEvento", QStringLiteral("1.00"));
    xmlNodePtr det = Filho(inf, "detEvento");
    Atributo(det, "versao", QStringLiteral("1.00"));
    Filho(det, "descEvento", QStringLiteral("Cancelamento"));
    Filho(det, "nProt", e.protocolo);
    Filho(det, "xJust", TextoFiscal(e.justificativa));
    return d;
}

} // namespace tulvar::fiscal
