/*
 * Lays out the SAT receipt and its cancellation as a TPapelFiscal, a list of lines that knows its
 * column count but nothing of the printer. The two public extract functions create the paper and
 * pass it by reference through the block helpers, which append at its end, so the order of the
 * calls is the order on paper. An absent consumer, trade name or signature simply leaves its lines
 * out. The same foot, with the key, its bar code and the QR code, closes a sale and appears twice
 * on a cancellation.
 */
#include "printing/ExtratoSat.h"

#include "printing/ContextoImpressao.h"

#include <QHash>

namespace tulvar::printing {

namespace {

// The literals hold accented letters as UTF-8, so they are decoded as such; read as Latin-1, an
// accented letter would become two characters and upset the column count.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

void Cabecalho(TPapelFiscal& p, const TCFeImpresso& c) {
    if (!c.emit.xFant.trimmed().isEmpty())
        p.centro(c.emit.xFant, true);
    p.centro(c.emit.xNome);
    if (!c.emit.endereco.isEmpty())
        p.centro(c.emit.endereco);
    QString ids = S("CNPJ: ") + CpfCnpjFormatado(c.emit.cnpj) + S("  IE: ") + c.emit.ie;
    if (!c.emit.im.trimmed().isEmpty())
        ids += S("  IM: ") + c.emit.im.trimmed();
    p.centro(ids);
    p.regra();
}

void Teste(TPapelFiscal& p, int tpAmb) {
    if (tpAmb != 2)
        return;
    p.centro(S("= T E S T E ="), true);
    // One unbroken word of exactly the paper's width, so the wrapping neither cuts nor splits it.
    p.esquerda(QString(p.colunas(), u'>'));
}

void Consumidor(TPapelFiscal& p, const TCFeImpresso& c) {
    if (c.destDoc.isEmpty())
        return;
    p.esquerda(S("CPF/CNPJ do Consumidor: ") + CpfCnpjFormatado(c.destDoc));
    if (!c.destNome.trimmed().isEmpty())
        p.esquerda(S("Razão Social/Nome: ") + c.destNome.trimmed());
}

void Itens(TPapelFiscal& p, const TCFeImpresso& c) {
    p.esquerda(S("# COD DESC QTD UN VL UN R$ (VLTR R$)* VL ITEM R$"));
    p.regra();
    for (const TItemImpressoFiscal& i : c.itens) {
        // The item number is padded to three digits: 7 prints as 007, while 1000 prints in full.
        p.esquerda(QStringLiteral("%1").arg(i.nItem, 3, 10, QLatin1Char('0')) + u' ' + i.cProd + u' ' +
                   i.xProd);
        // The four leading spaces survive because par keeps its text as given; esquerda would
        // strip them when it wraps.
        QString conta =
            S("    ") + ValorFiscal(i.qCom, 0) + u' ' + i.uCom + S(" X ") + ValorFiscal(i.vUnCom, 2);
        // The tax is optional: a zero that is present still prints in brackets, an absent one
        // prints nothing.
        if (i.vTributos)
            conta += S(" (") + Dinheiro(*i.vTributos) + u')';
        p.par(conta, Dinheiro(i.vProd));
        if (!i.vDesc.isZero())
            p.par(S("    Desconto sobre item"), S("-") + Dinheiro(i.vDesc));
        if (!i.vOutro.isZero())
            p.par(S("    Acréscimo sobre item"), S("+") + Dinheiro(i.vOutro));
    }
    p.regra();
}

// Without the item lines, the gross total and the item discounts are left out too; adjustments to
// the subtotal print in both forms.
void Totais(TPapelFiscal& p, const TCFeImpresso& c, bool itens) {
    if (itens)
        p.par(S("Total bruto de itens"), Dinheiro(c.vProd));
    if (itens && !c.vDescItens.isZero())
        p.par(S("Total de descontos sobre itens"), S("-") + Dinheiro(c.vDescItens));
    if (!c.vDescSubtot.isZero())
        p.par(S("Desconto sobre subtotal"), S("-") + Dinheiro(c.vDescSubtot));
    if (!c.vAcresSubtot.isZero())
        p.par(S("Acréscimo sobre subtotal"), S("+") + Dinheiro(c.vAcresSubtot));
    p.par(S("TOTAL R$"), Dinheiro(c.vCFe), true);
    for (const TPagamentoImpresso& m : c.pagamentos)
        p.par(MeioPagamento(m.codigo), Dinheiro(m.valor));
    p.par(S("Troco R$"), Dinheiro(c.vTroco));
}

void Observacoes(TPapelFiscal& p, const TCFeImpresso& c) {
    p.regra();
    p.esquerda(S("OBSERVAÇÕES DO CONTRIBUINTE"));
    // A CR LF pair becomes two line feeds, and the empty part between them is skipped: "A\r\nB"
    // prints as A and B. Blank lines in the remarks are lost the same way.
    for (const QString& l : QString(c.infCpl).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts))
        p.esquerda(l);
    if (c.vLei12741) {
        p.esquerda(S("*Valor aproximado dos tributos do item"));
        p.esquerda(S("Valor aproximado dos tributos deste cupom R$ ") + Dinheiro(*c.vLei12741) +
                   S(" (conforme Lei Fed. 12.741/2012)"));
    }
}

// The device, the moment, the key with its bar code and the QR code: the foot of every extract.
void Identificacao(TPapelFiscal& p, const TCFeImpresso& c) {
    p.centro(S("SAT No. ") + c.nserieSAT, true);
    p.centro(DataSat(c.dEmi) + S(" - ") + HoraSat(c.hEmi));
    const QString grupos = ChaveEmGrupos(c.chave);
    // The cut presumes 44 digits in groups of four with single spaces, 54 characters in all: six
    // groups take 29, the space at index 29 is dropped, and five groups take the other 24. Both
    // lines then fit 32 columns.
    p.centro(grupos.left(29));
    p.centro(grupos.mid(30));
    // 44 digits fit one bar code on 80 mm paper; on 58 mm it is printed in two halves.
    if (p.colunas() >= 48) {
        p.barras(c.chave);
    } else {
        // Both halves have 22 digits, an even count, which Code 128 can pack in pairs.
        p.barras(c.chave.left(22));
        p.barras(c.chave.mid(22));
    }
    if (!c.assinaturaQRCODE.isEmpty())
        p.qr(QrCodeCFe(c));
}

} // namespace

QString QrCodeCFe(const TCFeImpresso& c) {
    // Empty fields keep their place: without a consumer the text runs key|moment|total||signature,
    // so a reader that counts the bars still finds the signature last.
    return QStringList{c.chave, c.dEmi + c.hEmi, c.vCFeTexto, c.destDoc, c.assinaturaQRCODE}.join(u'|');
}

QString MeioPagamento(const QString& codigo) {
    static const QHash<QString, const char*> nomes = {{S("01"), "Dinheiro"},
                                                      {S("02"), "Cheque"},
                                                      {S("03"), "Cartão de Crédito"},
                                                      {S("04"), "Cartão de Débito"},
                                                      {S("05"), "Crédito Loja"},
                                                      {S("10"), "Vale Alimentação"},
                                                      {S("11"), "Vale Refeição"},
                                                      {S("12"), "Vale Presente"},
                                                      {S("13"), "Vale Combustível"},
                                                      {S("15"), "Boleto Bancário"},
                                                      {S("16"), "Depósito Bancário"},
                                                      {S("17"), "PIX"},
                                                      {S("18"), "Transferência bancária"},
                                                      {S("19"), "Programa de fidelidade"},
                                                      {S("90"), "Sem pagamento"},
                                                      {S("99"), "Outros"}};
    // The code is trimmed before the lookup, and one that is not in the table prints as "Outros",
    // just as 99 does.
    const auto it = nomes.constFind(codigo.trimmed());
    return it == nomes.cend() ? S("Outros") : S(*it);
}

TPapelFiscal ExtratoCFe(const TCFeImpresso& c, int colunas, bool resumido) {
    TPapelFiscal p(colunas);
    Cabecalho(p, c);
    p.centro(S("Extrato No. ") + c.nCFe, true);
    p.centro(S("CUPOM FISCAL ELETRÔNICO - SAT"), true);
    Teste(p, c.tpAmb);
    p.regra();
    Consumidor(p, c);
    // The rule closes the consumer's block; without a consumer it would print straight after the
    // one above.
    if (!c.destDoc.isEmpty())
        p.regra();
    if (!resumido)
        Itens(p, c);
    Totais(p, c, !resumido);
    // The summary also drops the contributor's remarks, and with them the note on approximate
    // taxes.
    if (!resumido)
        Observacoes(p, c);
    p.regra();
    Identificacao(p, c);
    p.centro(S("Consulte o QR Code pelo aplicativo \"De olho na nota\", disponível na AppStore (Apple) e "
               "PlayStore (Android)"));
    return p;
}

TPapelFiscal ExtratoCancelamentoCFe(const TCFeImpresso& cfe, const TCFeImpresso& canc, int colunas) {
    TPapelFiscal p(colunas);
    // A cancellation that carries no issuer CNPJ borrows the heading of the cancelled receipt.
    Cabecalho(p, canc.emit.cnpj.isEmpty() ? cfe : canc);
    p.centro(S("Extrato No. ") + canc.nCFe, true);
    p.centro(S("CUPOM FISCAL ELETRÔNICO - SAT"), true);
    p.centro(S("CANCELAMENTO"), true);
    // The test mark follows the environment of the cancelled receipt, not that of the
    // cancellation.
    Teste(p, cfe.tpAmb);
    p.regra();
    p.centro(S("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"), true);
    Consumidor(p, cfe);
    p.par(S("TOTAL R$"), Dinheiro(cfe.vCFe), true);
    p.regra();
    Identificacao(p, cfe);
    p.regra();
    p.centro(S("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), true);
    Identificacao(p, canc);
    return p;
}

} // namespace tulvar::printing
