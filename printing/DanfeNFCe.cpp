/*
 * Lays out the printed companion of an electronic consumer invoice by writing sections one after
 * another into a paper object of the given width. Each section function reads the same document
 * data, appends its lines and shares nothing else with the others, so the order of the calls is
 * the order on paper. Optional values leave out their line or block when absent.
 */
#include "printing/DanfeNFCe.h"

#include "printing/ContextoImpressao.h"
#include "printing/ExtratoSat.h"

namespace tulvar::printing {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise stay private to its source file.
const char* const kHomologacaoNFCe = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

void Emitente(TPapelFiscal& p, const TNFCeImpressa& n) {
    p.centro(n.emit.xNome, true);
    p.centro(S("CNPJ: ") + CpfCnpjFormatado(n.emit.cnpj) + S("  IE: ") + n.emit.ie);
    if (!n.emit.endereco.isEmpty())
        p.centro(n.emit.endereco);
    p.centro(S("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"));
    p.regra();
}

void Itens(TPapelFiscal& p, const TNFCeImpressa& n) {
    p.esquerda(S("Código Descrição Qtde UN Vl Unit Vl Total"));
    p.regra();
    for (const TItemImpressoFiscal& i : n.itens) {
        p.esquerda(i.cProd + u' ' + i.xProd);
        p.par(S("    ") + ValorFiscal(i.qCom, 0) + u' ' + i.uCom + S(" x ") + ValorFiscal(i.vUnCom, 2),
              Dinheiro(i.vProd));
        if (!i.vDesc.isZero())
            p.par(S("    Desconto"), S("-") + Dinheiro(i.vDesc));
    }
    p.regra();
}

void Totais(TPapelFiscal& p, const TNFCeImpressa& n) {
    p.par(S("Qtde. total de itens"), QString::number(n.itens.size()));
    p.par(S("Valor total R$"), Dinheiro(n.vProd));
    // Discount and surcharges get a line only when not zero. The change further down depends on
    // being present, so a recorded change of zero is printed.
    if (!n.vDesc.isZero())
        p.par(S("Desconto R$"), S("-") + Dinheiro(n.vDesc));
    if (!n.vOutro.isZero())
        p.par(S("Acréscimos R$"), S("+") + Dinheiro(n.vOutro));
    p.par(S("Valor a Pagar R$"), Dinheiro(n.vNF), true);
    p.par(S("FORMA PAGAMENTO"), S("VALOR PAGO R$"));
    for (const TPagamentoImpresso& m : n.pagamentos)
        p.par(MeioPagamento(m.codigo), Dinheiro(m.valor));
    if (n.vTroco)
        p.par(S("Troco R$"), Dinheiro(*n.vTroco));
    p.regra();
}

void Consulta(TPapelFiscal& p, const TNFCeImpressa& n) {
    p.centro(S("Consulte pela Chave de Acesso em"), true);
    p.centro(n.urlChave);
    const QString grupos = ChaveEmGrupos(n.chave);
    // With groups of four digits parted by single blanks, the first six groups fill 29 characters.
    // The blank after them is dropped, and the other five groups of a 44-digit key start at index
    // 30.
    p.centro(grupos.left(29));
    p.centro(grupos.mid(30));
    p.regra();
}

void Consumidor(TPapelFiscal& p, const TNFCeImpressa& n) {
    if (n.destDoc.isEmpty()) {
        p.centro(S("CONSUMIDOR NÃO IDENTIFICADO"), true);
    } else {
        QString c = S("CONSUMIDOR - ") + n.destTipo + u' ' + CpfCnpjFormatado(n.destDoc);
        if (!n.destNome.trimmed().isEmpty())
            c += S(" - ") + n.destNome.trimmed();
        p.centro(c, true);
    }
    p.regra();
}

void Identificacao(TPapelFiscal& p, const TNFCeImpressa& n) {
    // Zeros pad the number to nine digits and the series to three: "123" and "1" print as
    // 000000123 and 001. Longer values are not cut.
    p.centro(S("NFC-e nº ") + n.nNF.rightJustified(9, u'0') + S(" Série ") + n.serie.rightJustified(3, u'0') +
                 u' ' + n.dhEmi,
             true);
    if (!n.protocolo.isEmpty()) {
        p.centro(S("Protocolo de Autorização: ") + n.protocolo);
        p.centro(S("Data de Autorização: ") + n.dhRecbto);
    }
    // Emission type 9 is the NFC-e's offline contingency. The pending line goes away once a
    // protocol exists, while the contingency line stays.
    if (n.tpEmis == 9) {
        p.centro(S("EMITIDA EM CONTINGÊNCIA"), true);
        if (n.protocolo.isEmpty())
            p.centro(S("Pendente de autorização"));
    }
    if (n.tpAmb == 2)
        p.centro(S(kHomologacaoNFCe), true);
    if (!n.qrCode.isEmpty())
        p.qr(n.qrCode);
}

void Tributos(TPapelFiscal& p, const TNFCeImpressa& n) {
    if (n.vTotTrib)
        p.centro(S("Tributos Totais Incidentes (Lei Federal 12.741/2012): R$ ") + Dinheiro(*n.vTotTrib));
    // Carriage returns become line feeds and empty parts are skipped, so CR LF ends one line and
    // blank lines disappear. The copy is needed because replace works in place.
    for (const QString& l : QString(n.infCpl).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts))
        p.esquerda(l);
}

} // namespace

TPapelFiscal DanfeNFCe(const TNFCeImpressa& n, int colunas) {
    TPapelFiscal p(colunas);
    Emitente(p, n);
    Itens(p, n);
    Totais(p, n);
    Consulta(p, n);
    Consumidor(p, n);
    Identificacao(p, n);
    Tributos(p, n);
    return p;
}

} // namespace tulvar::printing
