/*
 * Builds the signed request that voids a range of NF-e numbers. The identifier is composed first,
 * written as the `Id` attribute of `infInut` and passed again to the signing step, so both name
 * the same element.
 */
#include "platform/fiscal/InutilizacaoNFe.h"

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"

namespace tulvar::fiscal {

QString IdInutilizacao(const InutilizacaoNFe& i) {
    // The widths are fixed and zero-filled: year 2024 gives "24", series 1 gives "001" and number
    // 10 gives "000000010".
    return QStringLiteral("ID%1%2%3%4%5%6%7")
        .arg(i.cUF, 2, 10, QLatin1Char('0'))
        .arg(i.ano % 100, 2, 10, QLatin1Char('0'))
        .arg(SoDigitos(i.cnpj).rightJustified(14, u'0'))
        .arg(i.modelo, 2, 10, QLatin1Char('0'))
        .arg(i.serie, 3, 10, QLatin1Char('0'))
        .arg(i.nNFIni, 9, 10, QLatin1Char('0'))
        .arg(i.nNFFin, 9, 10, QLatin1Char('0'));
}

DocumentoXml AssinaInutilizacao(const InutilizacaoNFe& i, const CertificadoA1& certificado) {
    DocumentoXml d = DocumentoXml::le(QByteArray("<inutNFe xmlns=\"") + kNsNFe + "\" versao=\"4.00\"/>");
    xmlNodePtr inf = Filho(d.raiz(), "infInut");
    const QString id = IdInutilizacao(i);
    Atributo(inf, "Id", id);
    Filho(inf, "tpAmb", QString::number(i.tpAmb));
    Filho(inf, "xServ", QStringLiteral("INUTILIZAR"));
    Filho(inf, "cUF", QString::number(i.cUF));
    Filho(inf, "ano", QStringLiteral("%1").arg(i.ano % 100, 2, 10, QLatin1Char('0')));
    Filho(inf, "CNPJ", SoDigitos(i.cnpj));
    Filho(inf, "mod", QString::number(i.modelo));
    Filho(inf, "serie", QString::number(i.serie));
    Filho(inf, "nNFIni", QString::number(i.nNFIni));
    Filho(inf, "nNFFin", QString::number(i.nNFFin));
    Filho(inf, "xJust", TextoFiscal(i.justificativa));
    {
        // The schema is checked on a copy with a placeholder signature, so `d` itself reaches
        // AssinaXml without one.
        DocumentoXml prova = d.copia();
        InserePlaceholderAssinatura(prova, id);
        ValidaEsquema(prova, Esquema::InutNFe);
    }
    AssinaXml(d, id, certificado);
    return d;
}

} // namespace tulvar::fiscal
