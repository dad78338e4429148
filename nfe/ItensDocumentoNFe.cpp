#include "nfe/ItensDocumentoNFe.h"

#include "platform/core/Failure.h"

using namespace tulvar;
using namespace tulvar::fiscal;

namespace nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

Decimal Cent(const Decimal& v) {
    return v.rounded(2, Rounding::HalfEven);
}

Decimal Percentual(const Decimal& taxa, const Decimal& base) {
    return (taxa * base).divided(Decimal::fromInt(100), 2, Rounding::HalfEven);
}

// The share of each product line in a header amount: proportional to the line, the rounding left
// on the line where it shows, so that the shares always add up to the amount.
QList<Decimal> Rateio(const Decimal& valor, const Decimal& produtos, const QList<Decimal>& linhas) {
    QList<Decimal> partes;
    const Decimal alvo = Cent(valor);
    Decimal soma;
    for (int i = 0; i < linhas.size(); ++i) {
        Decimal parte;
        if (alvo.sign() > 0 && produtos.sign() > 0)
            parte = Cent((linhas[i] * alvo).divided(produtos, 4, Rounding::HalfEven));
        soma += parte;
        if (alvo.sign() > 0 && soma > alvo) {
            parte -= soma - alvo;
            soma = alvo;
        } else if (alvo.sign() > 0 && i + 1 == linhas.size() && soma < alvo) {
            parte += alvo - soma;
            soma = alvo;
        }
        partes << (parte.sign() < 0 ? Decimal() : parte);
    }
    return partes;
}

PisCofinsItem PisCofins(const QString& cst, const Decimal& taxa, const Decimal& base) {
    static const QStringList mesmos = {S("01"), S("02"), S("03"), S("04"), S("06"), S("07"), S("08")};
    const QString c = cst.trimmed().toUpper();
    PisCofinsItem p{mesmos.contains(c) ? c : S("99"), Decimal(), Decimal(), Decimal()};
    if (p.CST == u"01" || p.CST == u"02")
        p = {p.CST, base, taxa, Percentual(taxa, base)};
    return p;
}

} // namespace

TItensNFe ItensDocumentoNFe(db::Connection& c, qint64 numero, int loja, const TContextoItensNFe& x) {
    const db::Result r =
        c.exec(S("select n2.*, p.codigo_ean, p.classifica_origem, p.infadicionais, "
                 "(select aliq_nac from ncm where ncm.ncm = n2.ncm order by pk limit 1) as ncm_aliq_nac, "
                 "(select paliq_est from ncm where ncm.ncm = n2.ncm order by pk limit 1) as ncm_paliq_est "
                 "from nota2 n2 left join produtos p on p.codigo = n2.codigo_produto "
                 "where n2.numero = :nNum and n2.loja = :wL order by n2.pk"),
               {{S("nNum"), numero}, {S("wL"), loja}});
    QList<Decimal> linhas;
    for (int i = 0; i < r.rows(); ++i)
        linhas << r.decimalOr(i, S("valor_total"));
    const QList<Decimal> desc = Rateio(x.desconto, x.valor_produtos, linhas);
    const QList<Decimal> frete = Rateio(x.valor_frete, x.valor_produtos, linhas);
    const QList<Decimal> seg = Rateio(x.valor_seguro, x.valor_produtos, linhas);
    const QList<Decimal> outro = Rateio(x.outras_despesas, x.valor_produtos, linhas);
    TItensNFe t;
    TSomasItensNFe& s = t.somas;
    for (int i = 0; i < r.rows(); ++i) {
        const auto txt = [&](const char* col) {
            const QString cc = QString::fromLatin1(col);
            return r.isNull(i, cc) ? QString() : r.text(i, cc);
        };
        const auto dec = [&](const char* col) { return r.decimalOr(i, QString::fromLatin1(col)); };
        ItemNFe d;
        d.cProd = txt("codigo_importado").isEmpty() ? txt("codigo_produto") : txt("codigo_importado");
        if (!txt("codigo_ean").trimmed().isEmpty())
            d.cEAN = d.cEANTrib = txt("codigo_ean").trimmed();
        d.xProd = txt("nome_produto");
        d.NCM = txt("ncm");
        d.CEST = txt("cest");
        d.CFOP = txt("cfop");
        d.uCom = d.uTrib = txt("un");
        d.qCom = d.qTrib = dec("qtd");
        d.vUnCom = d.vUnTrib = dec("valor_un");
        d.vProd = Cent(dec("valor_total"));
        d.vDesc = desc[i];
        d.vFrete = frete[i];
        d.vSeg = seg[i];
        d.vOutro = outro[i];
        d.infAdProd = txt("infadicionais");
        const Decimal trib = Percentual(dec("ncm_aliq_nac"), dec("valor_total"));
        d.vTotTrib = trib;
        s.vTotTrib += trib;
        s.vTotTribEstadual += Percentual(dec("ncm_paliq_est"), dec("valor_total"));
        if (txt("p_s") == u"S")
            throw Failure(S("O item de serviço %1 ainda não pode ser emitido na NFe.").arg(d.cProd));
        const QString origem = txt("classifica_origem").trimmed().left(1);
        if (origem.isEmpty() || !origem.at(0).isDigit())
            throw Failure(S("Campo Origem do produto %1 deve ser preenchido").arg(d.cProd));
        d.icms.orig = origem.toInt() == 0 ? 0 : origem.toInt() == 1 ? 1 : 2;
        const int codigo = txt("cst_icms").trimmed().toInt();
        if (x.regime == 0) {
            d.icms.CSOSN = QString::number(codigo);
            if (codigo == 101) {
                d.icms.pCredSN = dec("p_credsn");
                d.icms.vCredICMSSN = Percentual(dec("icms"), dec("valor_total"));
            }
        } else {
            d.icms.CST = QStringLiteral("%1").arg(codigo % 100, 2, 10, QLatin1Char('0'));
            if (d.icms.CST == u"00") {
                d.icms.vBC = dec("base_icms");
                d.icms.pICMS = dec("icms");
                d.icms.vICMS = Percentual(dec("icms"), dec("base_icms"));
                s.vBC += d.icms.vBC;
                s.vICMS += d.icms.vICMS;
            }
        }
        d.pis = PisCofins(txt("cst_pis"), dec("pis"), d.vProd);
        d.cofins = PisCofins(txt("cst_cofins"), dec("cofins"), d.vProd);
        s.vPIS += d.pis->valor;
        s.vCOFINS += d.cofins->valor;
        s.vProd += d.vProd;
        s.vDesc += d.vDesc;
        s.vFrete += d.vFrete;
        s.vSeg += d.vSeg;
        s.vOutro += d.vOutro;
        t.det << d;
    }
    return t;
}

} // namespace nfe
