/*
 * Turns a sale into a signed NFC-e and sends it to the authority. Prepara reads the settings and
 * the sale, builds the unnumbered document, tries a copy of it against the schema and loads the
 * certificate. NumeraEAssina then gives that document its number and key and signs it, and Enviar
 * transmits the signed XML. The steps share the document, the certificate and the signed result as
 * members, so they must run in that order, and the later two refuse to run when what they need is
 * absent. Data that cannot go into the document ends in a Failure.
 */
#include "pos/NFCeVenda.h"

#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/SeletorCertificado.h"

#include <QRandomGenerator>

namespace tulvar::pos {

// A const at namespace scope has internal linkage by default; the extern declaration in the header
// is what lets other sources link to this one.
const char* const kCertificadoAlterado = "Numero do Certificado Foi Alterado nos Parametros!";

namespace {

using fiscal::SoDigitos;

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The callers carry on without a return after this call, so it must not come back; [[noreturn]]
// holds it to that.
[[noreturn]] void Recusa(const TItemVendaFiscal& it, const QString& motivo) {
    RecusaItemFiscal(it, S("a NFC-e"), motivo);
}

int CodigoNumerico(const TItemVendaFiscal& it, const QString& codigo, const char* nome) {
    return CodigoItemFiscal(it, S("a NFC-e"), codigo, nome);
}

// Pads to two digits, so CST 0 is sent as "00" and 41 as "41".
QString Dois(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The ICMS of an item by the tax regime. The codes the layout has no group for, and those whose
// groups need the tax values the sale does not carry, are refused.
fiscal::IcmsItem Icms(const TItemVendaFiscal& it, int regime) {
    fiscal::IcmsItem i;
    if (regime == 0) {
        const int cst = CodigoNumerico(it, it.cst_icms, "CSOSN");
        static const QList<int> mesmos = {101, 102, 103, 201, 202, 203, 300, 400, 500, 900};
        // A code outside the list is sent as 101: 500 stays 500, while 150 becomes 101.
        const int csosn = mesmos.contains(cst) ? cst : 101;
        if (csosn == 201 || csosn == 202 || csosn == 203)
            Recusa(it, S("o CSOSN %1 pede a substituição tributária, que a venda não traz").arg(csosn));
        i.CSOSN = QString::number(csosn);
        return i;
    }
    // Simples Nacional over its revenue limit takes the normal regime's codes.
    const int cst = CodigoNumerico(it, it.cst_icms, "CST de ICMS");
    static const QList<int> mesmos = {0, 10, 20, 30, 40, 41, 45, 50, 51, 60, 70, 80, 90};
    // Unknown codes fall to 0, so 55 goes out as "00". Code 91 turns into 81, which the next list
    // lacks, and is therefore refused along with 10, 20, 30, 45, 70 and 80.
    const int enviado = mesmos.contains(cst) ? cst : (cst == 91 ? 81 : 0);
    static const QList<int> aceitos = {0, 40, 41, 50, 51, 60, 90};
    if (!aceitos.contains(enviado))
        Recusa(it, S("o CST de ICMS %1 não tem grupo na NFC-e versão 4.00 que a venda possa preencher")
                       .arg(Dois(enviado)));
    i.CST = Dois(enviado);
    return i;
}

// Codes outside the list become "99", so "49" and an empty code both end there. The other three
// fields stay at their default for every code.
fiscal::PisCofinsItem PisCofins(const QString& cst) {
    static const QStringList mesmos = {S("01"), S("02"), S("03"), S("04"), S("06"), S("07"), S("08")};
    const QString c = cst.trimmed().toUpper();
    return {mesmos.contains(c) ? c : S("99"), Decimal(), Decimal(), Decimal()};
}

// Accepts digits alone, in one of the four lengths; the check digit is not verified.
bool Gtin(const QString& codigo) {
    const qsizetype n = codigo.size();
    return SoDigitos(codigo) == codigo && (n == 8 || n == 12 || n == 13 || n == 14);
}

// A half cent goes to the even neighbour: 0.125 gives 0.12 and 0.135 gives 0.14.
Decimal Cent(const Decimal& v) {
    return v.rounded(2, Rounding::HalfEven);
}

// Amounts of zero or less add no entry, which lets the caller pass every kind of payment without
// testing it first.
void Pagamento(fiscal::NFe& n, const char* tPag, const Decimal& valor, const char* xPag = nullptr) {
    if (valor.sign() <= 0)
        return;
    n.pag << fiscal::PagamentoNFe{-1, QString::fromLatin1(tPag), xPag ? S(xPag) : QString(), Cent(valor)};
}

} // namespace

TParametrosNFCeVenda LeParametrosNFCeVenda(db::Connection& c, int estacao, int loja) {
    // The row of this store sorts first, and another store's row of the same station serves when
    // there is none. NULLS LAST is needed because PostgreSQL puts nulls first in a descending
    // order, which would prefer a row without a store.
    const auto r = c.exec(S("SELECT * FROM parametros_nota WHERE estacao = :pEst "
                            "ORDER BY (loja = :pLoja) DESC NULLS LAST LIMIT 1"),
                          {{S("pEst"), estacao}, {S("pLoja"), loja}});
    if (r.rows() == 0)
        throw Failure(S("Os parâmetros fiscais desta estação não foram configurados."));
    // A column the table does not have reads as empty text instead of failing.
    auto t = [&](const char* col) {
        return r.column(QString::fromLatin1(col)) < 0 ? QString() : r.text(0, QString::fromLatin1(col));
    };
    TParametrosNFCeVenda p;
    p.estacao = estacao;
    // Keeps the store of the row actually read, which may differ from the one asked for, so that
    // Prepara later updates that same row.
    p.loja = r.column(S("loja")) < 0 ? loja : int(r.integerOr(0, S("loja"), loja));
    // Only an explicit "0" selects environment 1; an empty or unknown setting stays in
    // homologation.
    p.tpAmb = t("nfce_ambiente").trimmed() == u"0" ? 1 : 2;
    p.uf = t("emitente_uf").trimmed().toUpper();
    p.cod_cidade = t("emitente_cod_cidade").trimmed();
    p.cidade = t("emitente_cidade");
    p.cnpj = t("emitente_cnpj");
    p.ie = t("emitente_ie");
    p.razaosocial = t("emitente_razaosocial");
    p.nomefantasia = t("emitente_nomefantasia");
    p.telefone = t("emitente_telefone");
    p.cep = t("emitente_cep");
    p.logradouro = t("emitente_logradouro");
    p.numero = t("emitente_numero");
    p.complemento = t("emitente_complemento");
    p.bairro = t("emitente_bairro");
    // Empty or non-numeric text converts to 0, the regime that uses CSOSN codes.
    p.regime = t("geral_regimecrt").trimmed().toInt();
    p.certificado_numserie = t("certificado_numserie").trimmed();
    p.certificado_senha = t("certificado_senha");
    p.certificado_caminho = t("certificado_caminho").trimmed();
    return p;
}

// Returns one share per item in every case, since the caller indexes the result by item. For
// example, 10.00 over three items of 10.00 with a subtotal of 30.00 gives 3.33, 3.33 and 3.34.
QList<Decimal> RateiaCabecalho(const Decimal& valor, const Decimal& subTotal, const QList<Decimal>& totais) {
    QList<Decimal> partes;
    const Decimal alvo = Cent(valor);
    if (alvo.sign() <= 0 || subTotal.sign() <= 0) {
        for (qsizetype i = 0; i < totais.size(); ++i)
            partes << Decimal();
        return partes;
    }
    Decimal soma;
    for (qsizetype i = 0; i < totais.size(); ++i) {
        Decimal parte = i + 1 == totais.size() ? alvo - soma
                                               : (totais[i] * alvo).divided(subTotal, 2, Rounding::HalfEven);
        // Shares rounded up can use the amount up before the last item. With 0.03 over five items
        // of 1.00, each share of 0.006 rounds to 0.01; the fourth would bring the sum to 0.04, so
        // it and the fifth get zero.
        if (soma + parte > alvo)
            parte = alvo - soma;
        // An item with a negative total would yield a negative share; it gets zero, and the last
        // item absorbs the difference.
        if (parte.isNegative())
            parte = Decimal();
        soma += parte;
        partes << parte;
    }
    return partes;
}

fiscal::NFe MontaNFCeVenda(const TVendaFiscal& v, const TParametrosNFCeVenda& p, int tipoNegocio) {
    fiscal::NFe n;
    if (v.itens.isEmpty())
        throw Failure(S("A venda não tem itens para a NFC-e."));
    n.ide.cUF = fiscal::CodigoUF(p.uf);
    if (n.ide.cUF == 0)
        throw Failure(S("A UF do emitente (\"%1\") nos parâmetros fiscais não é válida.").arg(p.uf));
    n.ide.mod = 65;
    // The series is the same for every station, so their numbers must come from one common
    // sequence, which NumeroNFCe provides.
    n.ide.serie = 1;
    n.ide.natOp = S("VENDA");
    n.ide.tpNF = 1;
    n.ide.tpEmis = 1;
    n.ide.verProc = S("4.00");
    n.ide.tpAmb = p.tpAmb;
    n.ide.cMunFG = SoDigitos(p.cod_cidade);
    n.ide.finNFe = 1;
    n.ide.tpImp = 4;
    n.ide.indFinal = 1;
    n.ide.indPres = 1;
    if (n.ide.cMunFG.size() != 7)
        throw Failure(S("O código do município do emitente nos parâmetros fiscais deve ter 7 dígitos."));

    n.emit.CNPJ = SoDigitos(p.cnpj);
    if (n.emit.CNPJ.size() != 14)
        throw Failure(S("O CNPJ do emitente nos parâmetros fiscais não é válido."));
    // Only the punctuation is removed, so letters in the registration survive; SoDigitos, used for
    // the CNPJ, would drop them.
    QString ie = p.ie;
    ie.remove(u'.').remove(u'-').remove(u'/');
    n.emit.IE = ie.trimmed();
    n.emit.xNome = p.razaosocial;
    n.emit.xFant = p.nomefantasia;
    QString cep = p.cep;
    cep.remove(u'-');
    cep = cep.trimmed();
    // Only the hyphen was removed, so "01310-100" passes as "01310100", while a dot or an inner
    // space is refused here.
    if (cep.isEmpty() || SoDigitos(cep) != cep || cep.size() > 8)
        throw Failure(S("O CEP do emitente nos parâmetros fiscais (\"%1\") não é um número.").arg(p.cep));
    n.emit.enderEmit = {p.logradouro, p.numero, p.complemento, p.bairro,    n.ide.cMunFG, p.cidade,
                        p.uf,         cep,      S("1058"),     S("BRASIL"), p.telefone};
    // Regimes 0 and 1 become CRT 1 and 2, any other value 3. Icms tests the same setting: 0 alone
    // takes CSOSN codes.
    n.emit.CRT = p.regime == 0 ? 1 : (p.regime == 1 ? 2 : 3);

    // A sale to "CONSUMIDOR", or one without a document number, goes out with no recipient at all.
    if (v.nome_cliente.trimmed().toUpper() != u"CONSUMIDOR" && !v.cpf_cnpj.isEmpty()) {
        fiscal::DestinatarioNFe d;
        d.indIEDest = 9;
        // The number must already be stored without punctuation, as any character SoDigitos drops
        // makes the comparison fail. Its length then chooses the field: 11 digits fill CPF and 14
        // fill CNPJ.
        const QString doc = SoDigitos(v.cpf_cnpj);
        if (doc != v.cpf_cnpj || (doc.size() != 11 && doc.size() != 14))
            throw Failure(S("O CPF/CNPJ do cliente (\"%1\") não é válido para a NFC-e.").arg(v.cpf_cnpj));
        (doc.size() == 11 ? d.CPF : d.CNPJ) = doc;
        // The authority takes in homologation only its own recipient name.
        d.xNome = p.tpAmb == 2 ? S("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                               : v.nome_cliente.trimmed();
        n.dest = d;
    }

    QList<Decimal> totaisItens;
    for (const TItemVendaFiscal& it : v.itens)
        totaisItens << it.valor_total;
    const QList<Decimal> descontos = RateiaCabecalho(v.desconto, v.sub_total, totaisItens);
    const QList<Decimal> acrescimos = RateiaCabecalho(v.juros, v.sub_total, totaisItens);
    Decimal federal, estadual, municipal;
    for (qsizetype k = 0; k < v.itens.size(); ++k) {
        const TItemVendaFiscal& it = v.itens[k];
        fiscal::ItemNFe d;
        d.cProd = it.codigo_produto;
        const QString ean = it.codigo_ean.value_or(QString()).trimmed();
        // Anything that does not look like a GTIN, such as a store's own short code, is replaced
        // by the fixed text instead of stopping the sale.
        d.cEAN = it.codigo_ean && Gtin(ean) ? ean : S("SEM GTIN");
        d.cEANTrib = d.cEAN;
        // In homologation the first item alone has its name replaced; the others keep theirs.
        d.xProd = k == 0 && p.tpAmb == 2
                      ? S("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                      : it.nome_produto;
        if (d.xProd.trimmed().isEmpty())
            Recusa(it, S("o item está sem descrição"));
        d.NCM = SoDigitos(it.ncm);
        // The comparison with the stored text refuses an NCM with dots, whereas the CEST and CFOP
        // below are accepted with punctuation: "5.102" becomes "5102".
        if (d.NCM.size() != 8 || d.NCM != it.ncm)
            Recusa(it, S("o NCM \"%1\" não tem 8 dígitos").arg(it.ncm));
        if (!it.cest.isEmpty()) {
            d.CEST = SoDigitos(it.cest);
            if (d.CEST.size() != 7)
                Recusa(it, S("o CEST \"%1\" não tem 7 dígitos").arg(it.cest));
        }
        d.CFOP = SoDigitos(it.cfop);
        if (d.CFOP.size() != 4 || !d.CFOP.startsWith(u'5'))
            Recusa(it, S("o CFOP \"%1\" não é de uma venda dentro do estado").arg(it.cfop));
        d.uCom = it.un.isEmpty() ? S("UN") : it.un;
        d.uTrib = d.uCom;
        d.qCom = it.qtd;
        d.qTrib = it.qtd;
        d.vUnCom = it.valor_un;
        d.vUnTrib = it.valor_un;
        if (it.qtd.sign() <= 0 || it.valor_un.sign() <= 0)
            Recusa(it, S("a quantidade e o valor unitário devem ser maiores que zero"));
        // Rounded per item before it enters the total, so that the total equals the sum of the
        // printed items: 0.333 at 2.50 is 0.8325 and counts as 0.83.
        d.vProd = Cent(it.qtd * it.valor_un);
        // A discount on the header replaces the items' own discounts and is never added to them;
        // the item's own counts only when the header has none.
        d.vDesc = v.desconto.sign() > 0 ? descontos[k] : Cent(it.desconto);
        d.vOutro = acrescimos[k];
        if (d.vDesc > d.vProd)
            Recusa(it, S("o desconto do item é maior que o seu valor"));
        d.icms = Icms(it, p.regime);
        if (it.produto_especifico == u"S") {
            const QString anp = SoDigitos(it.codigo_anp);
            if (anp.isEmpty() || anp.size() > 9)
                Recusa(it, S("o combustível está sem o código ANP de 9 dígitos"));
            // Shorter codes are filled with zeros on the left, so "12345" becomes "000012345".
            d.comb = fiscal::CombustivelItem{anp.rightJustified(9, u'0'), it.nome_produto, p.uf};
        }
        d.pis = PisCofins(it.cst_pis);
        d.cofins = PisCofins(it.cst_cofins);
        // The rates are percentages: 13.45 on 20.00 gives 2.69. Each item's tax is rounded before
        // it is summed, here and for the state and municipal amounts below.
        const Decimal trib =
            (it.aliq_nac * it.valor_total).divided(Decimal::fromInt(100), 2, Rounding::HalfEven);
        d.vTotTrib = trib;
        federal += trib;
        const Decimal base = it.qtd * it.valor_un;
        estadual += (it.paliq_est * base).divided(Decimal::fromInt(100), 2, Rounding::HalfEven);
        municipal += (it.paliq_mun * base).divided(Decimal::fromInt(100), 2, Rounding::HalfEven);
        n.total.vProd += d.vProd;
        n.total.vDesc += d.vDesc;
        n.total.vOutro += d.vOutro;
        n.det << d;
    }
    // For example, products of 100.00 with a discount of 5.00 and an addition of 2.00 give 97.00.
    // The payments are checked against this value and not against the sale's own total.
    n.total.vNF = n.total.vProd - n.total.vDesc + n.total.vOutro;
    n.total.vTotTrib = federal;
    n.modFrete = 9;

    // The cash the store kept: the change leaves the drawer when the payments pass the total.
    const Decimal outros = v.cheque_bom + v.cheque_pre + v.cartao + v.outros + v.ticket + v.vale_compra +
                           v.valor_farmaciapopular;
    // With a total of 50.00 paid by 60.00 in cash and 10.00 of change, 50.00 is declared. With
    // 30.00 in cash and 20.00 by card nothing passes the total, and the cash stays at 30.00.
    const Decimal dinheiro = v.total >= v.dinheiro + outros ? v.dinheiro : v.dinheiro - v.troco;
    // Outside type "V", what the payments leave open is declared too: a total of 100.00 with 30.00
    // in cash and 20.00 by card adds 50.00. When nothing is open, Pagamento drops the entry.
    if (v.tipo != u"V")
        Pagamento(n, "05", v.total - v.dinheiro - outros);
    Pagamento(n, "01", dinheiro);
    Pagamento(n, "02", v.cheque_bom + v.cheque_pre);
    if (v.tipo_cartao == u"C")
        Pagamento(n, "03", v.cartao);
    else if (v.tipo_cartao == u"D")
        Pagamento(n, "04", v.cartao);
    else
        Pagamento(n, "99", v.cartao, "Cartao");
    Pagamento(n, "11", v.ticket);
    Pagamento(n, "05", v.vale_compra);
    Pagamento(n, "99", v.valor_farmaciapopular, "Farmacia Popular");
    Pagamento(n, "99", v.outros, "Outros");
    Decimal pago;
    for (const fiscal::PagamentoNFe& pg : n.pag)
        pago += pg.vPag;
    // Compares the rounded entries actually written to the document, so the check and the change
    // below agree with what is sent. Paying 50.00 for a document of 48.50 gives a vTroco of 1.50.
    if (pago < n.total.vNF)
        throw Failure(S("Os pagamentos da venda (%1) não cobrem o total da NFC-e (%2).")
                          .arg(ValorTexto(pago), ValorTexto(n.total.vNF)));
    if (pago > n.total.vNF)
        n.vTroco = pago - n.total.vNF;

    // Must follow the item loop, which fills the three tax sums passed here.
    n.infCpl = InformacoesVenda(v, tipoNegocio, {federal, estadual, municipal});
    return n;
}

int NumeroNFCe(db::Connection& c) {
    // The lock is a statement of its own ahead of the query: at PostgreSQL's default isolation the
    // query then sees what the previous holder committed. The caller has to store the number in
    // `vendas1` within the same transaction, or the next call returns it again.
    c.exec(S("SELECT pg_advisory_xact_lock(hashtext('NumeroNFCe'))"));
    return int(c.exec(S("SELECT coalesce(max(numero_cfe), 1) + 1 AS numero FROM vendas1"))
                   .integerOr(0, S("numero"), 2));
}

TNFCeVenda::TNFCeVenda(TAmbienteNFCe ambiente) : amb_(std::move(ambiente)) {
    // Only the picker gets a default; the notice may stay empty and is tested before it is called.
    if (!amb_.seletor)
        amb_.seletor = [](const QList<fiscal::CertificadoA1>& l) {
            return fiscal::SelecionarCertificado(nullptr, l);
        };
}

void TNFCeVenda::Prepara(db::Connection& c, const TFonteVendaFiscal& fonte) {
    // Clearing everything first means that a preparation that fails midway cannot leave an earlier
    // sale's certificate or signed XML for the later steps to use.
    fonte_.reset();
    certificado_.reset();
    numero_ = 0;
    assinada_ = {};
    const TParametrosNFCeVenda p = LeParametrosNFCeVenda(c, amb_.estacao, amb_.loja);
    nfe_ = MontaNFCeVenda(fonte.Le(c), p, amb_.tipoNegocio);

    // The schema's word on the unsigned document, with a provisional number and key.
    {
        // The trial works on a copy, so the provisional number, code and time never reach the
        // document that will be signed.
        fiscal::NFe prova = nfe_;
        prova.ide.nNF = 1;
        prova.ide.cNF = S("10000000");
        prova.ide.dhEmi = Clock::realNow();
        fiscal::DocumentoXml doc = fiscal::EscreveNFe(prova);
        // Nothing is signed yet, so a placeholder stands where the signature goes, under the id
        // made from the provisional key.
        fiscal::InserePlaceholderAssinatura(doc, fiscal::IdNFe(fiscal::ChaveDe(prova)));
        QString elemento, mensagem;
        if (!fiscal::EsquemaAceita(doc, fiscal::Esquema::NFe, &elemento, &mensagem))
            throw Failure(
                S("A NFC-e da venda não passou na validação do leiaute (%1): %2").arg(elemento, mensagem));
    }

    const QString senha = fiscal::SenhaCertificado(p.certificado_senha);
    const fiscal::RepositorioCertificados repositorio(amb_.pastaCertificados.isEmpty()
                                                          ? fiscal::RepositorioCertificados::pastaPadrao()
                                                          : amb_.pastaCertificados,
                                                      p.certificado_caminho);
    QString serie = p.certificado_numserie;
    // The picker opens only while no serial number is configured. The choice is stored in the
    // settings row that was read, so the next sale finds it and does not ask.
    if (serie.isEmpty()) {
        const auto escolhida = amb_.seletor(repositorio.lista(senha));
        if (!escolhida || escolhida->trimmed().isEmpty())
            throw Failure(S("Nenhum certificado digital foi escolhido: a NFC-e não pode ser assinada."));
        serie = escolhida->trimmed();
        c.exec(S("UPDATE parametros_nota SET certificado_numserie = :pSerie WHERE estacao = :pEst AND "
                 "loja = :pLoja"),
               {{S("pSerie"), serie}, {S("pEst"), p.estacao}, {S("pLoja"), p.loja}});
        if (amb_.aviso)
            amb_.aviso(S(kCertificadoAlterado));
    }
    certificado_ = repositorio.porSerie(serie, senha);
    // Set last, after every check has passed, because NumeraEAssina takes its presence as proof of
    // a finished preparation.
    fonte_ = fonte;
}

int TNFCeVenda::NumeraEAssina(db::Connection& c) {
    if (!fonte_ || !certificado_)
        throw Failure(S("A NFC-e da venda não foi preparada."));
    // The number, the code and the time must all be in the document before AssinaNFe, as a change
    // after signing would invalidate the signature.
    numero_ = NumeroNFCe(c);
    nfe_.ide.nNF = numero_;
    // The code of the key is drawn, never the number itself, so that the key cannot be guessed.
    QString cnf;
    // The upper bound is exclusive, so the draw runs from 10000000 to 99999998. A number such as
    // 57 is compared as "00000057" and can never match; the repetition matters only once numbers
    // reach eight digits.
    do {
        cnf = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000000, 99999999), 8, 10,
                                       QLatin1Char('0'));
    } while (cnf == QStringLiteral("%1").arg(numero_, 8, 10, QLatin1Char('0')).right(8));
    nfe_.ide.cNF = cnf;
    nfe_.ide.dhEmi = Clock::realNow();
    assinada_ = fiscal::AssinaNFe(nfe_, *certificado_, &amb_.suplemento);
    // Written on the caller's connection, so the XML is kept or rolled back together with the rest
    // of the transaction.
    fonte_->GravaXmlGerado(c, QString::fromUtf8(assinada_.xml));
    return numero_;
}

// The three flags of the interface have no effect here. A refusal throws without changing any
// member, so the same signed document can be passed to the authority again.
fiscal::NFCeTransmitida TNFCeVenda::Enviar(qint64 lote, bool, bool, bool) {
    if (assinada_.xml.isEmpty() || !certificado_)
        throw Failure(S("Não há NFC-e assinada para enviar."));
    fiscal::ClienteNFe cliente(amb_.rede, *certificado_);
    const fiscal::RetornoNFe r = cliente.autoriza(assinada_.xml, lote);
    if (!r.autorizada())
        throw Failure(S("A NFC-e não foi autorizada: %1 - %2").arg(r.cStat).arg(r.xMotivo));
    // When the reply carries no key, the id is built from the key of the signed document.
    return {r.nfeProc, r.protocolo, fiscal::IdNFe(r.chave.isEmpty() ? assinada_.chave : r.chave)};
}

} // namespace tulvar::pos
