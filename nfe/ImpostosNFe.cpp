/*
 * Keeps the stored taxes of a note's lines and header in step. AtualizaImpostos copies a tax
 * profile onto one line and leaves the header alone, so the header is right again only after
 * AtualizaValores, which runs the lines through RegraLinhaNFe, adds up the results and writes the
 * columns that differ. AtualizaValores1 derives the subtotals and the note's value from the header
 * alone. The writes are collected first and sent in one transaction, and the header in memory is
 * replaced after it.
 */
#include "nfe/ImpostosNFe.h"

#include "platform/core/Decimal.h"
#include "platform/db/Booking.h"
#include "platform/db/Pipeline.h"

#include <QStringList>

#include <vector>

using namespace tulvar;

namespace nfe {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}
// A null reads as zero here; code that must tell the two apart asks the result directly, as
// SeMudou does.
Decimal Dec(const db::Result& r, int linha, const char* coluna) {
    return r.decimal(linha, S(coluna)).value_or(Decimal());
}
Decimal Dec(const TCabecalhoNFe& c, const char* coluna) {
    const QVariant v = c.value(S(coluna));
    return v.canConvert<Decimal>() && v.isValid() ? v.value<Decimal>() : Decimal();
}
// Rounds at four places and then to cents, halves to even: 5% of 10.50 is 0.5250 and becomes 0.52.
Decimal Porcento(const Decimal& taxa, const Decimal& base) {
    return (taxa * base).divided(Decimal::fromInt(100), 4, Rounding::HalfEven).rounded(2, Rounding::HalfEven);
}

// The columns of a line the recomputation reads.
const char* const kColunasLinha =
    "pk, p_s, codigo_produto, cst_icms, cst_ipi, ipi_tipo_calculo, valor_total, icms, reducao, base_icms, "
    "valor_icms, "
    "icms_subst, porc_subst, base_subs, valor_subs, ipi, base_ipi, valor_ipi, ipi_qtd_un_padrao, "
    "ipi_valor_un, reducao_issqn";

// Each column read here must also be in kColunasLinha. Any p_s other than "S" is taken as a
// product.
TColunasLinhaNFe Colunas(const db::Result& r, int i) {
    TColunasLinhaNFe l;
    l.p_s = r.text(i, S("p_s")).trimmed() == u"S" ? S("S") : S("P");
    l.cst_icms = r.text(i, S("cst_icms"));
    l.cst_ipi = r.text(i, S("cst_ipi"));
    // A null type counts as percentage, while an empty text stays empty and is not "P".
    l.ipi_tipo_calculo =
        r.isNull(i, S("ipi_tipo_calculo")) ? S("P") : r.text(i, S("ipi_tipo_calculo")).trimmed();
    l.valor_total = Dec(r, i, "valor_total");
    l.icms = Dec(r, i, "icms");
    l.reducao = Dec(r, i, "reducao");
    l.base_icms = Dec(r, i, "base_icms");
    l.icms_subst = Dec(r, i, "icms_subst");
    l.porc_subst = Dec(r, i, "porc_subst");
    l.base_subs = Dec(r, i, "base_subs");
    l.valor_subs = Dec(r, i, "valor_subs");
    l.ipi = Dec(r, i, "ipi");
    l.base_ipi = Dec(r, i, "base_ipi");
    l.valor_ipi = Dec(r, i, "valor_ipi");
    l.ipi_qtd_un_padrao = Dec(r, i, "ipi_qtd_un_padrao");
    l.ipi_valor_un = Dec(r, i, "ipi_valor_un");
    l.reducao_issqn = Dec(r, i, "reducao_issqn");
    return l;
}

// A column to store when the stored value differs (a null counts as different).
void SeMudou(db::Params& p, const db::Result& r, int i, const char* coluna, const Decimal& novo) {
    // Read without a zero default, so a null column is written even when the new value is 0.00,
    // while a stored 0.00 is left alone.
    const auto atual = r.decimal(i, S(coluna));
    if (!atual || *atual != novo)
        p.append({S(coluna), V(novo)});
}

// One prepared update, held back until all lines and the header have been computed.
struct TEscrita {
    QString sql;
    db::Params params;
};

} // namespace

db::Result PegaSituacaoTributariaPeloCFOP(db::Connection& c, qint64 perfil) {
    return c.exec(S("select * from configuracao_cfop where codigo = :nCod"), {{S("nCod"), perfil}});
}

// A line that does not exist, has no profile code or names a profile that is not found is left
// untouched.
void AtualizaImpostos(db::Connection& c, int loja, qint64 pk) {
    const db::Params chave{{S("pk"), pk}, {S("wL"), loja}};
    const auto l =
        c.exec(S("select p_s, codigo_cfop, valor_total from nota2 where pk = :pk and loja = :wL"), chave);
    if (l.isEmpty() || l.isNull(0, 1))
        return;
    const auto p = PegaSituacaoTributariaPeloCFOP(c, *l.integer(0, 1));
    if (p.isEmpty())
        return;
    const bool servico = l.text(0, 0).trimmed() == u"S";
    const Decimal total = Dec(l, 0, "valor_total");
    // A null in the profile is passed on as an empty value, not as zero, and replaces what the
    // line had.
    const auto valor = [&](const char* col) { return p.isNull(0, S(col)) ? QVariant() : V(Dec(p, 0, col)); };
    const auto texto = [&](const char* col) {
        return p.isNull(0, S(col)) ? QVariant() : QVariant(p.text(0, S(col)));
    };
    // Each name is both the column and its parameter, because the update's assignments are built
    // from this list.
    db::Params s{{S("cfop"), valor("cfop")},
                 {S("issqn"), valor("issqn")},
                 {S("ipi"), valor("ipi")},
                 {S("icms"), valor("icms")},
                 {S("pis"), valor("pis")},
                 {S("cofins"), valor("cofins")},
                 {S("reducao"), valor("reducao")},
                 {S("icms_subst"), valor("icms_subst")},
                 {S("porc_subst"), valor("porc_subst")},
                 {S("codigo_cfop"), *p.integer(0, S("codigo"))},
                 {S("cst_icms"), texto("cst_icms")},
                 {S("cst_pis"), texto("cst_pis")},
                 {S("cst_cofins"), texto("cst_cofins")},
                 {S("cst_ipi"), texto("cst_ipi")},
                 {S("cst_issqn"), texto("cst_issqn")},
                 {S("p_credsn"), valor("p_credsn")}};
    const Decimal zero(0, 2);
    // The profile gives rates only, so amounts, bases and reductions of an earlier profile are
    // cleared instead of staying beside the new rates.
    for (const char* col : {"reducao_pis", "reducao_cofins", "reducao_ipi", "valor_pis", "valor_cofins",
                            "valor_issqn", "base_pis", "base_cofins", "base_issqn"})
        s.append({S(col), V(zero)});
    Decimal baseIcms = zero, valorIcms = zero, baseIpi = zero, valorIpi = zero;
    if (!servico) {
        // Only the exact code "000" gets a base and an amount here: with icms 18 and a total of
        // 150.00 they are 150.00 and 27.00. Other codes, and services, are stored with zeros.
        if (p.text(0, S("cst_icms")) == u"000") {
            baseIcms = total;
            valorIcms = Porcento(Dec(p, 0, "icms"), total);
        }
        if (Dec(p, 0, "ipi").sign() > 0) {
            baseIpi = total;
            valorIpi = Porcento(Dec(p, 0, "ipi"), total);
        }
    }
    s.append({S("base_icms"), V(baseIcms)});
    s.append({S("valor_icms"), V(valorIcms)});
    s.append({S("base_ipi"), V(baseIpi)});
    s.append({S("valor_ipi"), V(valorIpi)});
    QStringList sets;
    for (const auto& [nome, _] : s)
        sets << nome + S(" = :") + nome;
    // The key is added after the assignments are built; added earlier, pk and the store would
    // become assignments too.
    s.append(chave);
    c.exec(S("update nota2 set ") + sets.join(S(", ")) + S(" where pk = :pk and loja = :wL"), s);
}

void AtualizaValores1(TCabecalhoNFe& cab) {
    Decimal s1 = Decimal();
    for (const char* col :
         {"valor_produtos", "valor_servicos", "icms_subs", "valor_ipi", "valor_iss", "despesa_financeira",
          "embalagem", "valor_frete", "valor_seguro", "valor_despesas"})
        s1 += Dec(cab, col);
    s1 -= Dec(cab, "desconto");
    Decimal s2 = Dec(cab, "descarga2") + Dec(cab, "frete2") + Dec(cab, "complemento2") + Dec(cab, "outros2") -
                 Dec(cab, "desconto2");
    cab.insert(S("subtotal1"), V(s1.rounded(2, Rounding::HalfEven)));
    cab.insert(S("subtotal2"), V(s2.rounded(2, Rounding::HalfEven)));
    cab.insert(S("valor_nota"), V((s1 + s2).rounded(2, Rounding::HalfEven)));
}

// A note without a number does nothing. Lines without a product code are neither summed nor
// written.
void AtualizaValores(db::Connection& c, TRegistroNFe& r, TRegimeNFe regime, int finalidade) {
    if (!r.Numero())
        return;
    const db::Params nota{{S("nNum"), *r.Numero()}, {S("wL"), r.Loja()}};
    const auto linhas = c.exec(S("select ") + S(kColunasLinha) +
                                   S(" from nota2 where numero = :nNum and loja = :wL order by pk"),
                               nota);
    TTotaisImpostosNFe t;
    std::vector<TEscrita> escritas;
    for (int i = 0; i < linhas.rows(); ++i) {
        if (linhas.isNull(i, S("codigo_produto")))
            continue;
        const TColunasLinhaNFe l = Colunas(linhas, i);
        const TImpostosLinhaNFe impostos = RegraLinhaNFe(l, regime, finalidade);
        // Summed before the service check below, so services count in the totals although their
        // lines are not rewritten.
        t.Soma(l, impostos);
        if (l.p_s == u"S")
            continue;
        db::Params p;
        SeMudou(p, linhas, i, "base_ipi", impostos.base_ipi);
        SeMudou(p, linhas, i, "valor_ipi", impostos.valor_ipi);
        // The rule says through its flags whether ICMS and substitution may be written; without
        // the flag the line keeps its stored values, even where they differ from the result.
        if (impostos.gravaIcms) {
            SeMudou(p, linhas, i, "base_icms", impostos.base_icms);
            SeMudou(p, linhas, i, "valor_icms", impostos.valor_icms);
        }
        if (impostos.gravaSubs) {
            SeMudou(p, linhas, i, "base_subs", impostos.base_subs);
            SeMudou(p, linhas, i, "valor_subs", impostos.valor_subs);
        }
        // A line whose stored values already agree produces no update.
        if (p.isEmpty())
            continue;
        QStringList sets;
        for (const auto& [nome, _] : p)
            sets << nome + S(" = :") + nome;
        p.append({S("pk"), *linhas.integer(i, S("pk"))});
        p.append({S("wL"), r.Loja()});
        escritas.push_back(
            {S("update nota2 set ") + sets.join(S(", ")) + S(" where pk = :pk and loja = :wL"), p});
    }
    // Work goes on in a copy, so if the transaction throws, the record still has its former
    // header.
    TCabecalhoNFe novo = r.Cabecalho();
    const auto poe = [&](const char* col, const Decimal& d) {
        novo.insert(S(col), V(d.rounded(2, Rounding::HalfEven)));
    };
    poe("base_icms", t.base_icms);
    poe("valor_icms", t.valor_icms);
    poe("base_subs", t.base_subs);
    poe("icms_subs", t.icms_subs);
    poe("base_ipi", t.base_ipi);
    poe("valor_ipi", t.valor_ipi);
    poe("base_iss", t.base_iss);
    poe("valor_produtos", t.valor_produtos);
    poe("valor_servicos", t.valor_servicos);
    // Must follow the totals above, since the subtotals add the products, services, substitution
    // and IPI just placed in the copy.
    AtualizaValores1(novo);
    // The header columns as stored, to write only those that changed.
    static const char* const kTotais[] = {"base_icms",      "valor_icms", "base_subs", "icms_subs",
                                          "base_ipi",       "valor_ipi",  "base_iss",  "valor_produtos",
                                          "valor_servicos", "subtotal1",  "subtotal2", "valor_nota"};
    QStringList colunas;
    for (const char* col : kTotais)
        colunas << S(col);
    // Compared with the stored row and not with the header in memory, which may hold values not
    // yet written. A null column counts as changed.
    const auto guardado = c.exec(
        S("select ") + colunas.join(S(", ")) + S(" from nota1 where numero = :nNum and loja = :wL"), nota);
    db::Params cab;
    for (const char* col : kTotais) {
        const Decimal v = Dec(novo, col);
        if (guardado.isEmpty() || !guardado.decimal(0, S(col)) || *guardado.decimal(0, S(col)) != v)
            cab.append({S(col), V(v)});
    }
    if (!cab.isEmpty()) {
        QStringList sets;
        for (const auto& [nome, _] : cab)
            sets << nome + S(" = :") + nome;
        cab.append(nota);
        escritas.push_back(
            {S("update nota1 set ") + sets.join(S(", ")) + S(" where numero = :nNum and loja = :wL"), cab});
    }
    // With nothing to write, no transaction is opened. The body just queues the prepared updates,
    // lines first and header last, so lines and totals are committed together.
    if (!escritas.empty())
        db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
            db::Pipeline p(c);
            for (const auto& e : escritas)
                p.queue(e.sql, e.params);
            p.sync();
        });
    // Reached also when nothing had to be written, so the record gets the recomputed totals either
    // way.
    r.Cabecalho() = novo;
}

} // namespace nfe
