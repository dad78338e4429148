/*
 * Turns a sale into the CF-e sale-data XML and hands it to the sale's source for storing.
 * GerarVendaSAT drives the work: device set-up first, then the read, the build and the write, so
 * an exception while building leaves nothing written. MontaDadosVendaCFe appends the sections to
 * one tree in sequence, calling Icms and PisCofins for every item. Along the way it adds up the
 * items' approximate taxes, which the total and the additional text use after the loop. A tax code
 * without a group here stops the whole document by exception; the item is not skipped.
 */
#include "pos/CFeVenda.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/Formato.h"

namespace tulvar::pos {

namespace {

using fiscal::Filho;
using fiscal::SoDigitos;

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kTipoFarmacia = 4;

// Marked noreturn, so RecusaItemFiscal has to leave by exception: callers such as Icms carry on
// after the check as if the value were good.
[[noreturn]] void Recusa(const TItemVendaFiscal& it, const QString& motivo) {
    RecusaItemFiscal(it, S("o CF-e"), motivo);
}

int Numero(const TItemVendaFiscal& it, const QString& codigo, const char* nome) {
    return CodigoItemFiscal(it, S("o CF-e"), codigo, nome);
}

QString V2(const Decimal& d) {
    return fiscal::DecimalFiscal(d, 2);
}

// Writes the ICMS group of one item. Regime 0 reads the stored code as a CSOSN, any other regime
// as a CST, and each code ends in one of two groups or in a refusal. The first character of the
// stored origin is its code, so a text such as "0 - Nacional" gives "0". The empty test must come
// before at(0), which has no character to read in an empty string.
void Icms(xmlNodePtr imposto, const TItemVendaFiscal& it, int regime) {
    const QString origem = it.classifica_origem.trimmed();
    if (!it.produtoCadastrado || origem.isEmpty() || !origem.at(0).isDigit())
        Recusa(it, S("a origem da mercadoria (\"%1\") não começa pelo seu código").arg(origem));
    const QString orig = origem.left(1);
    xmlNodePtr icms = Filho(imposto, "ICMS");
    if (regime == 0) {
        const int cst = Numero(it, it.cst_icms, "CSOSN");
        static const QList<int> mesmos = {102, 103, 201, 202, 203, 300, 400, 500, 900};
        // A code outside the list falls back to 102, while a listed one is kept even if no group
        // takes it. So 101 is sent as 102, but 201 stays 201 and is refused below.
        const int csosn = mesmos.contains(cst) ? cst : 102;
        static const QList<int> sn102 = {102, 300, 400, 500};
        if (sn102.contains(csosn)) {
            xmlNodePtr g = Filho(icms, "ICMSSN102");
            Filho(g, "Orig", orig);
            Filho(g, "CSOSN", QString::number(csosn));
        } else if (csosn == 900) {
            xmlNodePtr g = Filho(icms, "ICMSSN900");
            Filho(g, "Orig", orig);
            Filho(g, "CSOSN", QString::number(csosn));
            Filho(g, "pICMS", S("1.00"));
        } else {
            Recusa(it, S("o CSOSN %1 não tem grupo no CF-e").arg(csosn));
        }
        return;
    }
    // Simples Nacional over its revenue limit takes the normal regime's codes.
    const int lido = Numero(it, it.cst_icms, "CST de ICMS");
    static const QList<int> mesmos = {10, 20, 30, 40, 41, 45, 50, 51, 60, 70, 80, 90};
    // Zero is tested apart because it is not in the list. Listed codes stay, 91 becomes 81 and the
    // rest become 40: 99 goes out as 40, while 10 and 81 reach the refusal below.
    const int cst = lido == 0 ? 0 : (mesmos.contains(lido) ? lido : (lido == 91 ? 81 : 40));
    // Padded to two digits, so 0 is written as "00".
    const QString codigo = QStringLiteral("%1").arg(cst, 2, 10, QLatin1Char('0'));
    if (cst == 0 || cst == 20 || cst == 90) {
        xmlNodePtr g = Filho(icms, "ICMS00");
        Filho(g, "Orig", orig);
        Filho(g, "CST", codigo);
        // Only CST 00 carries the item's own rate; 20 and 90 share the group with a rate of 0.00.
        Filho(g, "pICMS", V2(cst == 0 ? it.icms : Decimal()));
    } else if (cst == 40 || cst == 41 || cst == 50 || cst == 60) {
        xmlNodePtr g = Filho(icms, "ICMS40");
        Filho(g, "Orig", orig);
        Filho(g, "CST", codigo);
    } else {
        Recusa(it, S("o CST de ICMS %1 não tem grupo no CF-e").arg(codigo));
    }
}

// Simples Nacional: code 49 of its own group; the other regimes "other operations" with no base.
void PisCofins(xmlNodePtr imposto, const char* nome, int regime) {
    // Tag names are derived from the tax's name: "PIS" gives PISSN, or PISOutr with pPIS inside.
    // The joined temporaries last until the end of each full expression, long enough for the call
    // that reads their constData().
    const QByteArray n(nome);
    xmlNodePtr raiz = Filho(imposto, nome);
    if (regime == 0) {
        Filho(Filho(raiz, QByteArray(n + "SN").constData()), "CST", S("49"));
        return;
    }
    xmlNodePtr g = Filho(raiz, QByteArray(n + "Outr").constData());
    Filho(g, "CST", S("99"));
    Filho(g, "vBC", S("0.00"));
    Filho(g, QByteArray("p" + n).constData(), S("0.0000"));
}

// Adds one means of payment. Zero and negative amounts add nothing, so callers can pass every
// amount without testing it first.
void Meio(xmlNodePtr pgto, const char* cMP, const Decimal& valor) {
    if (valor.sign() <= 0)
        return;
    xmlNodePtr mp = Filho(pgto, "MP");
    Filho(mp, "cMP", QString::fromLatin1(cMP));
    Filho(mp, "vMP", V2(valor));
}

// Percentage of a base, rounded half to even at two places: 5% of 2.50 is 0.125 and gives 0.12.
// Each item is rounded before it is summed, so the totals can differ from a rate applied to the
// whole sale.
Decimal Centavos(const Decimal& base, const Decimal& aliquota) {
    return (aliquota * base).divided(Decimal::fromInt(100), 2, Rounding::HalfEven);
}

} // namespace

fiscal::DocumentoXml MontaDadosVendaCFe(const TVendaFiscal& v, const TOpcoesCFe& o,
                                        const fiscal::ConfiguracaoSat& sat) {
    if (v.itens.isEmpty())
        throw Failure(S("A venda não tem itens para o CF-e."));
    fiscal::DocumentoXml doc;
    xmlNodePtr raiz = xmlNewDocNode(doc.doc(), nullptr, reinterpret_cast<const xmlChar*>("CFe"), nullptr);
    // The new node is not yet part of the document's tree; attaching it before adding children
    // makes everything below belong to the document.
    xmlDocSetRootElement(doc.doc(), raiz);
    xmlNodePtr inf = Filho(raiz, "infCFe");
    fiscal::Atributo(inf, "versaoDadosEnt", S("0.08"));

    xmlNodePtr ide = Filho(inf, "ide");
    Filho(ide, "CNPJ", SoDigitos(sat.cnpjSoftwareHouse));
    Filho(ide, "signAC", sat.assinaturaAC.trimmed());
    Filho(ide, "numeroCaixa", QStringLiteral("%1").arg(sat.numeroCaixa, 3, 10, QLatin1Char('0')));

    xmlNodePtr emit = Filho(inf, "emit");
    Filho(emit, "CNPJ", SoDigitos(sat.cnpjEmitente));
    Filho(emit, "IE", SoDigitos(sat.ieEmitente));
    fiscal::FilhoOpcional(emit, "IM", sat.imEmitente.trimmed());
    // A negative regime means none is set, and the tag is left out; zero is still written.
    if (sat.cRegTribISSQN >= 0)
        Filho(emit, "cRegTribISSQN", QString::number(sat.cRegTribISSQN));
    Filho(emit, "indRatISSQN", sat.indRatISSQN ? S("S") : S("N"));

    xmlNodePtr dest = Filho(inf, "dest");
    const QString doc2 = SoDigitos(v.cpf_cnpj);
    // The recipient may be anonymous: with no digits, dest stays without a document. Otherwise the
    // count of digits picks the tag, 11 for CPF and 14 for CNPJ, and another length stops the
    // sale.
    if (!doc2.isEmpty()) {
        if (doc2.size() == 11)
            Filho(dest, "CPF", doc2);
        else if (doc2.size() == 14)
            Filho(dest, "CNPJ", doc2);
        else
            throw Failure(S("O CPF/CNPJ do cliente (\"%1\") não é válido para o CF-e.").arg(v.cpf_cnpj));
    }
    fiscal::FilhoOpcional(dest, "xNome", fiscal::TextoFiscal(v.nome_cliente.left(60)));

    TTributosAproximados trib;
    int n = 0;
    for (const TItemVendaFiscal& it : v.itens) {
        xmlNodePtr det = Filho(inf, "det");
        fiscal::Atributo(det, "nItem", QString::number(++n));
        xmlNodePtr p = Filho(det, "prod");
        Filho(p, "cProd", it.codigo_produto);
        // The product code doubles as the barcode only when it is 13 characters, all digits. Its
        // check digit is not verified.
        if (it.codigo_produto.size() == 13 && SoDigitos(it.codigo_produto) == it.codigo_produto)
            Filho(p, "cEAN", it.codigo_produto);
        Filho(p, "xProd", fiscal::TextoFiscal(it.nome_produto));
        fiscal::FilhoOpcional(p, "NCM", SoDigitos(it.ncm));
        Filho(p, "CFOP", SoDigitos(it.cfop));
        Filho(p, "uCom", it.un.isEmpty() ? S("UN") : it.un);
        // The tablet count replaces the quantity only for a sale still being entered in a
        // pharmacy, on items whose fp is "S".
        const bool comprimidos = o.telaVenda && o.tipoNegocio == kTipoFarmacia && it.fp == u"S";
        Filho(p, "qCom", fiscal::DecimalFiscal(comprimidos ? it.qtd_comprimidos : it.qtd, 4));
        Filho(p, "vUnCom", fiscal::DecimalFiscalVariavel(it.valor_un, 2, 3));
        Filho(p, "indRegra", it.produto_especifico == u"S" ? S("T") : S("A"));
        if (it.desconto.sign() > 0)
            Filho(p, "vDesc", V2(it.desconto));
        xmlNodePtr imposto = Filho(det, "imposto");
        Icms(imposto, it, o.regime);
        PisCofins(imposto, "PIS", o.regime);
        PisCofins(imposto, "COFINS", o.regime);
        Filho(det, "infAdProd", S("Informacoes adicionais"));
        const Decimal base = it.qtd * it.valor_un;
        trib.federal += Centavos(base, it.aliq_nac);
        trib.estadual += Centavos(base, it.paliq_est);
        trib.municipal += Centavos(base, it.paliq_mun);
    }

    xmlNodePtr total = Filho(inf, "total");
    // The layout takes one of the two on the subtotal: their net.
    const Decimal liquido = v.desconto - v.juros;
    // A discount of 5.00 with interest of 2.00 gives vDescSubtot 3.00; the reverse gives
    // vAcresSubtot 3.00, negated because the tag already tells the direction. Equal amounts leave
    // the element out.
    if (!liquido.isZero()) {
        xmlNodePtr acr = Filho(total, "DescAcrEntr");
        if (liquido.sign() > 0)
            Filho(acr, "vDescSubtot", V2(liquido));
        else
            Filho(acr, "vAcresSubtot", V2(-liquido));
    }
    Filho(total, "vCFeLei12741", V2(trib.federal));

    xmlNodePtr pgto = Filho(inf, "pgto");
    // When the voucher counts, it is taken off the remainder below and written as its own entry at
    // the end, so it is not paid twice. When the option is off, its amount stays in the remainder.
    const bool vale = o.usarValeCompra && v.vale_compra.sign() > 0;
    const Decimal popular = o.telaVenda ? v.valor_farmaciapopular : Decimal();
    // Unless the type is "V", what the other means leave unpaid goes under 05: a total of 100.00
    // with 30.00 in cash and 20.00 by card leaves 50.00. A means added to the list below must be
    // subtracted here too. A remainder of zero or less writes nothing.
    if (v.tipo != u"V")
        Meio(pgto, "05",
             v.total - v.dinheiro - v.cartao - v.cheque_bom - v.cheque_pre - v.ticket - v.outros - popular -
                 (vale ? v.vale_compra : Decimal()));
    Meio(pgto, "01", v.dinheiro);
    // Only "C" selects 03; an empty or different card type goes under 04.
    Meio(pgto, v.tipo_cartao == u"C" ? "03" : "04", v.cartao);
    Meio(pgto, "02", v.cheque_bom);
    Meio(pgto, "02", v.cheque_pre);
    Meio(pgto, "99", v.ticket);
    Meio(pgto, "99", v.outros);
    Meio(pgto, "99", popular);
    if (vale)
        Meio(pgto, "05", v.vale_compra);

    QString infCpl = InformacoesVenda(v, o.tipoNegocio, trib);
    infCpl +=
        S("SAT Emitido pelo Tulvar(Tulvar Gestão Comercial)") + S("Conheça o Tulvar - https://tulvar.com.br");
    Filho(Filho(inf, "infAdic"), "infCpl", infCpl);
    return doc;
}

void GerarVendaSAT(db::Connection& c, const TFonteVendaFiscal& fonte, TOpcoesCFe opcoes,
                   const std::function<fiscal::ConfiguracaoSat()>& ajustarSAT) {
    const fiscal::ConfiguracaoSat sat = ajustarSAT();
    // The source decides this option, whatever the caller set. opcoes is a copy, so the caller's
    // own options stay unchanged.
    opcoes.telaVenda = !fonte.gravada();
    const fiscal::DocumentoXml d = MontaDadosVendaCFe(fonte.Le(c), opcoes, sat);
    fonte.GravaXmlGerado(c, QString::fromUtf8(d.bytes(true)));
}

} // namespace tulvar::pos
