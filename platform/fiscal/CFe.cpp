/*
 * Plays the SAT device's part in issuing and cancelling a CF-e: it checks the sale data an
 * application sends, then completes it in place with the issuer, the access key, the item amounts
 * and the totals. Validation has to come first, since completion reads quantities, prices and
 * payments without checking their form again. A cancellation starts from the stored CF-e, from
 * which a request is built with empty groups that a later step fills. Both kinds of document get
 * their identification and key from the same helper. Validation returns a refusal with a code,
 * whereas the later steps throw.
 */
#include "platform/fiscal/CFe.h"

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Formato.h"

#include <QRegularExpression>

namespace tulvar::fiscal {

namespace {

const xmlChar* X(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

// The group makes the anchors hold for the whole pattern. Without it, "[0-9]{8}|[0-9]{12,14}"
// would accept a text that merely begins with eight digits.
bool Casa(const QString& valor, const char* padrao) {
    return QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1String(padrao))).match(valor).hasMatch();
}

// Wraps a content error in the optional the validator returns, so a check can end with a single
// return. Refusals about the application's binding to the device carry other codes and are built
// directly.
std::optional<RecusaSat> Recusa(const QString& mensagem, int codigo = 6010) {
    return RecusaSat{codigo, QStringLiteral("Erro de validação do conteúdo: ") + mensagem};
}

// The form is checked before parsing, so a sign, a comma, an exponent or an empty text yields no
// number, and a result is never negative. Too many decimals are refused, not rounded: 12.345 fails
// where two are allowed.
std::optional<Decimal> Numero(xmlNodePtr pai, const char* nome, int casasMax) {
    const QString t = TextoDe(pai, nome);
    if (!Casa(t, "[0-9]+(\\.[0-9]+)?"))
        return std::nullopt;
    const auto d = Decimal::parse(t);
    if (!d || d->scale() > casasMax)
        return std::nullopt;
    return d;
}

// Replaces (or adds at the end) the parent's child of that name with this text.
void Define(xmlNodePtr pai, const char* nome, const QString& valor) {
    if (xmlNodePtr n = Primeiro(pai, nome)) {
        // The old content is cleared and the new text added separately, because xmlNodeSetContent
        // would read an ampersand as the start of an entity while xmlNodeAddContent takes the text
        // literally.
        xmlNodeSetContent(n, nullptr);
        xmlNodeAddContent(n, X(valor.toUtf8().constData()));
        return;
    }
    Filho(pai, nome, valor);
}

// Places the new element directly behind `referencia`, which must exist, and in its namespace, for
// fields whose position among their siblings matters.
void InsereDepois(xmlNodePtr referencia, const char* nome, const QString& valor) {
    xmlNodePtr n = xmlNewDocNode(referencia->doc, referencia->ns, X(nome), nullptr);
    xmlNodeAddContent(n, X(valor.toUtf8().constData()));
    xmlAddNextSibling(referencia, n);
}

// Empties the element but keeps it and its attributes. The children are freed, so whatever is
// still needed from them has to be read or copied beforehand.
void Limpa(xmlNodePtr no) {
    while (xmlNodePtr c = no->children) {
        xmlUnlinkNode(c);
        xmlFreeNode(c);
    }
}

// The codes are compared as text, so "1" is not taken for "01".
const QStringList& MeiosDePagamento() {
    static const QStringList m = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                  QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("10"),
                                  QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                                  QStringLiteral("99")};
    return m;
}

} // namespace

// Returns the first problem found, or nothing when the data is acceptable. The order decides which
// code the application sees: structure first, then the binding to the device, then the fields,
// items and payments. The document is not changed.
std::optional<RecusaSat> ValidaDadosVenda(const DocumentoXml& dados, const ConfiguracaoSat& cfg) {
    xmlNodePtr raiz = dados.raiz();
    xmlNodePtr inf = Primeiro(raiz, "infCFe");
    if (NomeLocal(raiz) != u"CFe" || !inf)
        return Recusa(QStringLiteral("o elemento CFe/infCFe não foi informado."));
    xmlNodePtr ide = Primeiro(inf, "ide");
    if (!ide)
        return Recusa(QStringLiteral("o grupo ide não foi informado."));
    if (cfg.assinaturaAC.isEmpty())
        return RecusaSat{6003, QStringLiteral("SAT não vinculado ao AC")};
    // CNPJs are compared by their digits, so a punctuated one matches a bare one; the signature
    // must be identical apart from blanks around it.
    if (SoDigitos(TextoDe(ide, "CNPJ")) != SoDigitos(cfg.cnpjSoftwareHouse) ||
        TextoDe(ide, "signAC").trimmed() != cfg.assinaturaAC.trimmed())
        return RecusaSat{6004, QStringLiteral("Vinculação do AC não confere")};
    if (!Casa(TextoDe(ide, "numeroCaixa"), "[0-9]{3}"))
        return Recusa(QStringLiteral("ide/numeroCaixa deve ter 3 dígitos."));
    xmlNodePtr emit = Primeiro(inf, "emit");
    if (SoDigitos(TextoDe(emit, "CNPJ")) != SoDigitos(cfg.cnpjEmitente))
        return Recusa(QStringLiteral("emit/CNPJ difere do contribuinte do SAT."));
    // The buyer is optional. A document number is tested where its element is present, so an empty
    // CNPJ element is refused while a missing one passes.
    if (xmlNodePtr dest = Primeiro(inf, "dest")) {
        const QString cnpj = TextoDe(dest, "CNPJ");
        const QString cpf = TextoDe(dest, "CPF");
        if ((Primeiro(dest, "CNPJ") && !Casa(cnpj, "[0-9]{14}")) ||
            (Primeiro(dest, "CPF") && !Casa(cpf, "[0-9]{11}")))
            return Recusa(QStringLiteral("dest/CNPJ ou dest/CPF inválido."));
    }
    const QList<xmlNodePtr> itens = Filhos(inf, "det");
    if (itens.isEmpty())
        return Recusa(QStringLiteral("nenhum item (det) informado."));
    for (xmlNodePtr det : itens) {
        const QString n = ValorAtributo(det, "nItem");
        const QString pre = QStringLiteral("det[%1]/prod/").arg(n);
        xmlNodePtr p = Primeiro(det, "prod");
        // Item numbers run from 1 to 999 without leading zeros, so "01" is refused.
        if (!Casa(n, "[1-9][0-9]{0,2}") || !p)
            return Recusa(QStringLiteral("det/@nItem inválido."));
        const QString cProd = TextoDe(p, "cProd");
        const QString xProd = TextoDe(p, "xProd");
        if (cProd.trimmed().isEmpty() || cProd.size() > 60)
            return Recusa(pre + QStringLiteral("cProd inválido."));
        // Optional, but when present it needs 8, 12, 13 or 14 digits; an empty element is refused.
        if (Primeiro(p, "cEAN") && !Casa(TextoDe(p, "cEAN"), "[0-9]{8}|[0-9]{12,14}"))
            return Recusa(pre + QStringLiteral("cEAN inválido."));
        if (xProd.trimmed().isEmpty() || xProd.size() > 120)
            return Recusa(pre + QStringLiteral("xProd inválido."));
        if (Primeiro(p, "NCM") && !Casa(TextoDe(p, "NCM"), "[0-9]{2}|[0-9]{8}"))
            return Recusa(pre + QStringLiteral("NCM inválido."));
        if (!Casa(TextoDe(p, "CFOP"), "[1-7][0-9]{3}"))
            return Recusa(pre + QStringLiteral("CFOP inválido."));
        if (TextoDe(p, "uCom").trimmed().isEmpty() || TextoDe(p, "uCom").size() > 6)
            return Recusa(pre + QStringLiteral("uCom inválido."));
        // Up to four decimals and more than zero. The unit price below may be zero but has at most
        // three decimals, so their product has no more than seven.
        const auto q = Numero(p, "qCom", 4);
        if (!q || q->isZero())
            return Recusa(pre + QStringLiteral("qCom inválido."));
        if (!Numero(p, "vUnCom", 3))
            return Recusa(pre + QStringLiteral("vUnCom inválido."));
        if (!Casa(TextoDe(p, "indRegra"), "A|T"))
            return Recusa(pre + QStringLiteral("indRegra inválido."));
        if (Primeiro(p, "vDesc") && !Numero(p, "vDesc", 2))
            return Recusa(pre + QStringLiteral("vDesc inválido."));
        // Either tax group will do, although the message names just ICMS.
        if (!Primeiro(Primeiro(det, "imposto"), "ICMS") && !Primeiro(Primeiro(det, "imposto"), "ISSQN"))
            return Recusa(QStringLiteral("det[%1]/imposto/ICMS não foi informado.").arg(n));
    }
    const QList<xmlNodePtr> meios = Filhos(Primeiro(inf, "pgto"), "MP");
    if (meios.isEmpty())
        return Recusa(QStringLiteral("nenhum meio de pagamento (pgto/MP) informado."));
    for (xmlNodePtr mp : meios) {
        if (!MeiosDePagamento().contains(TextoDe(mp, "cMP")))
            return Recusa(QStringLiteral("pgto/MP/cMP inválido."));
        // A payment of zero is refused here. Whether the payments cover the sale is known later,
        // once CompletaDadosVenda has worked out the total.
        const auto v = Numero(mp, "vMP", 2);
        if (!v || v->isZero())
            return Recusa(QStringLiteral("pgto/MP/vMP inválido."));
    }
    return std::nullopt;
}

namespace {

// The device's part of `ide` (the application's CNPJ, signature and cash register kept), for the
// CF-e and its cancellation; the new document's key.
QString CompletaIde(xmlNodePtr ide, const ConfiguracaoSat& cfg, const CompletaCFe& c, bool comAmbiente) {
    // Taken before Limpa frees the nodes that hold them, and written back further down.
    const QString cnpjSh = TextoDe(ide, "CNPJ");
    const QString signAC = TextoDe(ide, "signAC");
    const QString caixa = TextoDe(ide, "numeroCaixa");
    // With cUF 35 and a date in May 2024 the key starts 352405; the issuer's 14 digits, the model,
    // the serial, the number (42 becomes 000042) and cNF follow. The serial and cNF are joined as
    // given, without padding, so the caller must supply them at full width. The check digit is
    // computed over this body and goes last.
    const QString corpo = QStringLiteral("%1").arg(cfg.cUF, 2, 10, QLatin1Char('0')) +
                          c.emissao.toString(QStringLiteral("yyMM")) +
                          SoDigitos(cfg.cnpjEmitente).rightJustified(14, u'0') + QStringLiteral("59") +
                          c.serie + QStringLiteral("%1").arg(c.nCFe, 6, 10, QLatin1Char('0')) + c.cNF;
    const QString chave = corpo + QString::number(DigitoChave(corpo));
    // The group is rebuilt from nothing so that its fields come out in the sequence written below.
    Limpa(ide);
    Filho(ide, "cUF", QString::number(cfg.cUF));
    Filho(ide, "cNF", c.cNF);
    Filho(ide, "mod", QStringLiteral("59"));
    Filho(ide, "nserieSAT", c.serie);
    Filho(ide, "nCFe", QStringLiteral("%1").arg(c.nCFe, 6, 10, QLatin1Char('0')));
    Filho(ide, "dEmi", c.emissao.toString(QStringLiteral("yyyyMMdd")));
    Filho(ide, "hEmi", c.emissao.toString(QStringLiteral("HHmmss")));
    Filho(ide, "cDV", chave.right(1));
    // The sale carries the environment, the cancellation does not.
    if (comAmbiente)
        Filho(ide, "tpAmb", QString::number(cfg.tpAmb));
    Filho(ide, "CNPJ", cnpjSh);
    Filho(ide, "signAC", signAC);
    // Left empty here, holding its place before numeroCaixa.
    Filho(ide, "assinaturaQRCODE", QString());
    Filho(ide, "numeroCaixa", caixa);
    return chave;
}

} // namespace

// Expects data that ValidaDadosVenda accepted, changes it in place and returns the new key. The
// identification, issuer and totals are rewritten before the payments are compared, so after a
// throw the document is half completed and should be discarded.
QString CompletaDadosVenda(DocumentoXml& dados, const ConfiguracaoSat& cfg, const CompletaCFe& c) {
    xmlNodePtr inf = Primeiro(dados.raiz(), "infCFe");
    const QString chave = CompletaIde(Primeiro(inf, "ide"), cfg, c, true);

    xmlNodePtr emit = Primeiro(inf, "emit");
    // The issuer comes from the device's configuration; other fields the application put in this
    // group are dropped.
    Limpa(emit);
    Filho(emit, "CNPJ", SoDigitos(cfg.cnpjEmitente));
    FilhoOpcional(emit, "xNome", TextoFiscal(cfg.xNome));
    FilhoOpcional(emit, "xFant", TextoFiscal(cfg.xFant));
    Filho(emit, "IE", SoDigitos(cfg.ieEmitente));
    FilhoOpcional(emit, "IM", cfg.imEmitente.trimmed());
    Filho(emit, "cRegTrib", QString::number(cfg.cRegTrib));
    // A negative value means the regime is not set, and the element is left out.
    if (cfg.cRegTribISSQN >= 0)
        Filho(emit, "cRegTribISSQN", QString::number(cfg.cRegTribISSQN));
    Filho(emit, "indRatISSQN", cfg.indRatISSQN ? QStringLiteral("S") : QStringLiteral("N"));

    Decimal totalProd, totalDesc, totalOutro;
    for (xmlNodePtr det : Filhos(inf, "det")) {
        xmlNodePtr p = Primeiro(det, "prod");
        const Decimal q = Decimal::fromString(TextoDe(p, "qCom"));
        const Decimal u = Decimal::fromString(TextoDe(p, "vUnCom"));
        // T cuts the product at two decimals, A rounds it by ABNT 5891: 0.333 times 1.999 is
        // 0.665667, giving 0.66 or 0.67.
        const Rounding r = TextoDe(p, "indRegra") == u"T" ? Rounding::Truncate : Rounding::Abnt5891;
        const Decimal vProd = (q * u).rounded(2, r);
        const Decimal vDesc = Decimal::parse(TextoDe(p, "vDesc")).value_or(Decimal());
        const Decimal vOutro = Decimal::parse(TextoDe(p, "vOutro")).value_or(Decimal());
        // vProd goes right behind the unit price. vItem then takes the discount off and adds the
        // other charges: 10.00 less 1.00 plus 0.50 gives 9.50.
        InsereDepois(Primeiro(p, "vUnCom"), "vProd", DecimalFiscal(vProd, 2));
        Define(p, "vItem", DecimalFiscal(vProd - vDesc + vOutro, 2));
        totalProd += vProd;
        totalDesc += vDesc;
        totalOutro += vOutro;
    }
    xmlNodePtr total = Primeiro(inf, "total");
    if (!total)
        total = Filho(inf, "total");
    // The application's discount or surcharge on the subtotal and its vCFeLei12741 text are saved
    // before the group is emptied. The deep copy is needed because Limpa frees the original; it is
    // attached again after vCFe.
    xmlNodePtr acr = Primeiro(total, "DescAcrEntr");
    const Decimal descSub = Decimal::parse(TextoDe(acr, "vDescSubtot")).value_or(Decimal());
    const Decimal acresSub = Decimal::parse(TextoDe(acr, "vAcresSubtot")).value_or(Decimal());
    const QString lei = TextoDe(total, "vCFeLei12741");
    xmlNodePtr copiaAcr = acr ? xmlCopyNode(acr, 1) : nullptr;
    Limpa(total);
    xmlNodePtr icms = Filho(total, "ICMSTot");
    Filho(icms, "vICMS", QStringLiteral("0.00"));
    Filho(icms, "vProd", DecimalFiscal(totalProd, 2));
    Filho(icms, "vDesc", DecimalFiscal(totalDesc, 2));
    for (const char* n : {"vPIS", "vCOFINS", "vPISST", "vCOFINSST"})
        Filho(icms, n, QStringLiteral("0.00"));
    Filho(icms, "vOutro", DecimalFiscal(totalOutro, 2));
    // Built from item amounts already rounded, so it agrees with the sum of the vItem values
    // before the subtotal adjustment. Products 20.00, discounts 1.00, other charges 0.50, subtotal
    // discount 2.00 and surcharge 0.30 give 17.80.
    const Decimal vCFe = totalProd - totalDesc + totalOutro - descSub + acresSub;
    Filho(total, "vCFe", DecimalFiscal(vCFe, 2));
    if (copiaAcr)
        xmlAddChild(total, copiaAcr);
    FilhoOpcional(total, "vCFeLei12741", lei);

    xmlNodePtr pgto = Primeiro(inf, "pgto");
    Decimal pago;
    for (xmlNodePtr mp : Filhos(pgto, "MP"))
        pago += Decimal::fromString(TextoDe(mp, "vMP"));
    // An exact payment passes and gives change of 0.00; 20.00 paid for 17.80 gives a vTroco of
    // 2.20.
    if (pago < vCFe)
        throw Failure(QStringLiteral(
            "Erro de validação do conteúdo: o total dos pagamentos (pgto/MP/vMP) é inferior ao "
            "valor do CF-e (vCFe)."));
    Define(pgto, "vTroco", DecimalFiscal(pago - vCFe, 2));

    // AssinaXml finds the element by this Id, so it has to be set before the document is signed.
    Atributo(inf, "Id", QStringLiteral("CFe") + chave);
    Atributo(inf, "versao", QStringLiteral("0.08"));
    Atributo(inf, "versaoSB", QStringLiteral("010000"));
    return chave;
}

// Builds the cancellation request from the stored sale, as an application would send it, and
// throws when the sale lacks its Id or identification.
QByteArray MontaCancelamentoCFe(const QByteArray& cfe) {
    const DocumentoXml d = DocumentoXml::le(cfe, TipoXml::CFe);
    xmlNodePtr inf = Descendente(d.raiz(), "infCFe");
    const QString id = ValorAtributo(inf, "Id");
    if (!inf || id.isEmpty())
        throw Failure(QStringLiteral("O CF-e guardado não tem chave: não pode ser cancelado."));
    xmlNodePtr ide = Primeiro(inf, "ide");
    // The cancellation repeats the sale's identification: one that could not be read is no
    // cancellation the device would take, so none is built.
    for (const char* campo : {"CNPJ", "signAC", "numeroCaixa"})
        if (TextoDe(ide, campo).trimmed().isEmpty())
            throw Failure(QStringLiteral("O CF-e guardado não traz o campo ide/%1: não pode ser cancelado.")
                              .arg(QLatin1String(campo)));
    DocumentoXml c = DocumentoXml::le(QByteArrayLiteral("<CFeCanc/>"));
    xmlNodePtr ci = Filho(c.raiz(), "infCFe");
    // The sale's whole Id is used, with its "CFe" prefix.
    Atributo(ci, "chCanc", id);
    xmlNodePtr cide = Filho(ci, "ide");
    Filho(cide, "CNPJ", TextoDe(ide, "CNPJ"));
    Filho(cide, "signAC", TextoDe(ide, "signAC"));
    Filho(cide, "numeroCaixa", TextoDe(ide, "numeroCaixa"));
    // CompletaCancelamento looks up this group and total by name and fills them, so they are
    // created empty. The dest group is written even when the sale named no buyer.
    Filho(ci, "emit");
    xmlNodePtr dest = Filho(ci, "dest");
    xmlNodePtr od = Primeiro(inf, "dest");
    FilhoOpcional(dest, "CNPJ", TextoDe(od, "CNPJ"));
    FilhoOpcional(dest, "CPF", TextoDe(od, "CPF"));
    Filho(ci, "total");
    Filho(ci, "infAdic");
    return c.bytes(false);
}

// Completes a cancellation in place and returns its own new key; chCanc still points to the sale.
// `c` describes the cancellation, so its date, time and number are not those of the sale.
QString CompletaCancelamento(DocumentoXml& dados, const DocumentoXml& cfe, const ConfiguracaoSat& cfg,
                             const CompletaCFe& c) {
    xmlNodePtr inf = Primeiro(dados.raiz(), "infCFe");
    xmlNodePtr orig = Descendente(cfe.raiz(), "infCFe");
    const QString chave = CompletaIde(Primeiro(inf, "ide"), cfg, c, false);
    Atributo(inf, "Id", QStringLiteral("CFe") + chave);
    Atributo(inf, "versao", QStringLiteral("0.08"));
    xmlNodePtr d = Filho(inf, "dEmi", c.emissao.toString(QStringLiteral("yyyyMMdd")));
    xmlNodePtr h = Filho(inf, "hEmi", c.emissao.toString(QStringLiteral("HHmmss")));
    // The date and time come first in the cancellation's `infCFe`.
    xmlUnlinkNode(d);
    xmlUnlinkNode(h);
    // Taken after both nodes are unlinked, so it is the first of the remaining children. Placing
    // the time before it and the date before the time gives dEmi, hEmi, then the rest.
    xmlNodePtr primeiro = xmlFirstElementChild(inf);
    xmlAddPrevSibling(primeiro, h);
    xmlAddPrevSibling(h, d);
    xmlNodePtr emit = Primeiro(inf, "emit");
    Limpa(emit);
    Filho(emit, "CNPJ", SoDigitos(cfg.cnpjEmitente));
    FilhoOpcional(emit, "xNome", TextoFiscal(cfg.xNome));
    Filho(emit, "IE", SoDigitos(cfg.ieEmitente));
    xmlNodePtr total = Primeiro(inf, "total");
    Limpa(total);
    // The amount is copied from the sale being cancelled, not taken from the request.
    Filho(total, "vCFe", TextoDe(orig, "total/vCFe"));
    return chave;
}

} // namespace tulvar::fiscal
