/*
 * Builds the unsigned `evento` documents for an NF-e's correction letter, cancellation and
 * recipient's manifestation. Each builder starts from an empty root, has Cabecalho write the
 * common `infEvento` fields, then adds its own children to the `detEvento` node it gets back. That
 * node lives inside the document being built, so it is used only while the document exists. The
 * calls follow the layout's element sequence, so reordering them can make the event fail its
 * schema. Text lengths and sequence ranges are not checked here.
 */
#include "platform/fiscal/EventoNFe.h"

#include "platform/fiscal/Formato.h"

namespace tulvar::fiscal {

namespace {

// The event's common part up to `detEvento`, which is returned for the type's own children.
// The issuer's events go to the state in the key; the recipient's to the organ it names.
xmlNodePtr Cabecalho(DocumentoXml& d, const QString& tpEvento, const QString& chave, const QString& cnpj,
                     const QDateTime& dhEvento, int tpAmb, int nSeqEvento, const QString& cOrgao = {}) {
    xmlNodePtr inf = Filho(d.raiz(), "infEvento");
    // The Id takes the sequence padded to two digits, while `nSeqEvento` below is written without
    // padding. For a cancellation with sequence 1 the Id is "ID" + "110111" + the 44 digits +
    // "01", 54 characters in all.
    const QString seq = QString::number(nSeqEvento).rightJustified(2, u'0');
    Atributo(inf, "Id", QStringLiteral("ID") + tpEvento + chave + seq);
    // The key's first two digits are the state's IBGE code, so a key starting with "35" sends the
    // event to 35. The key is used as given, here and in the Id, so it must already be bare
    // digits.
    Filho(inf, "cOrgao", cOrgao.isEmpty() ? chave.left(2) : cOrgao);
    Filho(inf, "tpAmb", QString::number(tpAmb));
    Filho(inf, "CNPJ", SoDigitos(cnpj));
    Filho(inf, "chNFe", chave);
    Filho(inf, "dhEvento", DataHoraFiscal(dhEvento));
    Filho(inf, "tpEvento", tpEvento);
    Filho(inf, "nSeqEvento", QString::number(nSeqEvento));
    Filho(inf, "verEvento", QStringLiteral("1.00"));
    xmlNodePtr det = Filho(inf, "detEvento");
    Atributo(det, "versao", QStringLiteral("1.00"));
    return det;
}

DocumentoXml Evento() {
    return DocumentoXml::le(QByteArray("<evento xmlns=\"") + kNsNFe + "\" versao=\"1.00\"/>");
}

} // namespace

QString CondicoesUsoCartaCorrecao() {
    return QStringLiteral(
        "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de "
        "dezembro "
        "de 1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, "
        "desde "
        "que o erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais "
        "como: "
        "base de calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - "
        "a "
        "correcao de dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de "
        "emissao ou de saida.");
}

DocumentoXml MontaEventoCartaCorrecao(const EventoCartaCorrecao& e) {
    DocumentoXml d = Evento();
    xmlNodePtr det =
        Cabecalho(d, QStringLiteral("110110"), e.chave, e.cnpj, e.dhEvento, e.tpAmb, e.nSeqEvento);
    Filho(det, "descEvento", QStringLiteral("Carta de Correção"));
    Filho(det, "xCorrecao", TextoFiscal(e.correcao));
    Filho(det, "xCondUso", CondicoesUsoCartaCorrecao());
    return d;
}

DocumentoXml MontaEventoCancelamento(const EventoCancelamento& e) {
    DocumentoXml d = Evento();
    xmlNodePtr det =
        Cabecalho(d, QStringLiteral("110111"), e.chave, e.cnpj, e.dhEvento, e.tpAmb, e.nSeqEvento);
    Filho(det, "descEvento", QStringLiteral("Cancelamento"));
    Filho(det, "nProt", e.protocolo);
    Filho(det, "xJust", TextoFiscal(e.justificativa));
    return d;
}

QString DescricaoManifestacao(TipoManifestacao tipo) {
    switch (tipo) {
    case TipoManifestacao::Confirmacao:
        return QStringLiteral("Confirmacao da Operacao");
    case TipoManifestacao::Ciencia:
        return QStringLiteral("Ciencia da Operacao");
    case TipoManifestacao::Desconhecimento:
        return QStringLiteral("Desconhecimento da Operacao");
    case TipoManifestacao::NaoRealizada:
        return QStringLiteral("Operacao nao Realizada");
    }
    // Reached only by a number cast to the enum that matches none of its four values; the
    // description is then empty.
    return {};
}

DocumentoXml MontaEventoManifestacao(const EventoManifestacao& e) {
    DocumentoXml d = Evento();
    // The enum's values are the event type codes themselves, so Ciencia becomes "210210" both in
    // `tpEvento` and in the Id. Passing the organ replaces the state that would otherwise come
    // from the key.
    xmlNodePtr det = Cabecalho(d, QString::number(int(e.tipo)), e.chave, e.cnpj, e.dhEvento, e.tpAmb,
                               e.nSeqEvento, QString::number(e.cOrgao));
    Filho(det, "descEvento", DescricaoManifestacao(e.tipo));
    // A justification filled in for another type is left out of the event.
    if (e.tipo == TipoManifestacao::NaoRealizada)
        Filho(det, "xJust", TextoFiscal(e.justificativa));
    return d;
}

} // namespace tulvar::fiscal
