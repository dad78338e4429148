/*
 * Spreads the header amounts of a purchase entry over its items and recomputes their costs,
 * margins and prices and the header's totals. Calcula_Impostos locks and loads the rows,
 * RateiaEntrada does the arithmetic on copies with one RateiaItem call per item, and the results
 * are written back in the same booking. CampoItem and CampoCabecalho turn column names into
 * members, so loading and saving run over lists of names. Guardado rounds each value to the scale
 * of its column.
 */
#include "stock/RateioEntrada.h"

#include "platform/db/Booking.h"

#include <QHash>
#include <QStringList>

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
Decimal R4(const Decimal& d) {
    return d.rounded(4, Rounding::HalfEven);
}
Decimal R2(const Decimal& d) {
    return d.rounded(2, Rounding::HalfEven);
}
const Decimal kCem = Decimal::fromInt(100);

// The share of a header amount `a` for an item whose base is `base`, over the base total `t`.
Decimal Cota(const Decimal& a, const Decimal& base, const Decimal& t) {
    // The percentage is rounded before it is applied: an amount of 10 over a total of 300 is
    // 3.3333%, so an item of base 100 gets 3.3333. `t` must not be zero.
    const Decimal p = (a * kCem).divided(t, 4, Rounding::HalfEven);
    const Decimal cota = (base * p).divided(kCem, 4, Rounding::HalfEven);
    // Rounding up can pass the amount itself: 20 over 30000 is 0.0667%, which gives a sole item
    // 20.01, held to 20.
    return cota > a ? a : cota;
}

// Works out one item and adds it to the running totals in `h`, which the caller must have zeroed.
// `t` is the base total of the items with a quantity.
void RateiaItem(TItemRateio& i, TCabecalhoRateio& h, const Decimal& t, const QString& ajustar) {
    const bool digitada = !h.xml;
    if (i.qtd.sign() > 0) {
        // Gathers all that changes the item's cost: the discount's share with a minus, the other
        // shares and the item's own taxes with a plus.
        Decimal x;
        const Decimal base = R4(i.qtd * i.custo_sem_imposto);
        // Keeps Cota from dividing by zero; without a positive base total the shares are zero.
        const bool reparte = t.sign() > 0;
        if (h.desconto.sign() > 0) {
            const Decimal cota = reparte ? Cota(h.desconto, base, t) : Decimal();
            x -= cota;
            i.desconto = cota;
        } else {
            i.desconto = Decimal();
        }
        // Without a header freight the item keeps its `valor_frete`, whereas its discount is
        // cleared above.
        if (h.frete.sign() > 0) {
            const Decimal cota = reparte ? Cota(h.frete, base, t) : Decimal();
            x += cota;
            i.valor_frete = cota;
        }
        // Only an entry that didn't come from XML has these expenses shared out.
        if (digitada && h.outras_despesas.sign() > 0 && reparte)
            x += Cota(h.outras_despesas, base, t);
        if (h.valor_transportadora.sign() > 0 && reparte)
            x += Cota(h.valor_transportadora, base, t);
        // These are already the item's own amounts, so they enter whole, not as a share.
        for (const Decimal* v : {&i.valor_ipi, &i.valor_subs, &i.valor_despesa})
            if (v->sign() > 0)
                x += *v;
        // Quantity 10 at 5 with 3 to add gives 53, and the unit cost below becomes 5.3. With
        // nothing to add or take away the stored `custo_total` stands, and the unit cost comes
        // from it.
        if (!x.isZero())
            i.custo_total = R4(i.qtd * i.custo_sem_imposto + x);
        i.custo_un = i.custo_total.divided(i.qtd, 4, Rounding::HalfEven);
        if (i.custo_total.sign() > 0)
            i.custo_com_imposto = i.custo_total.divided(i.qtd, 4, Rounding::HalfEven);
        // "2" keeps the margin and moves the price: cost 5.30 with margin 50 gives 7.95. Otherwise
        // the price stays and the margin follows: 7.95 over 5.30 gives 50. A zero cost leaves the
        // margin alone, as it can't be divided by.
        if (ajustar == S("2")) {
            i.preco_vista = R2(i.custo_un + (i.custo_un * i.ml).divided(kCem, 8, Rounding::HalfEven));
        } else if (!i.custo_un.isZero()) {
            i.ml = R2((i.preco_vista * kCem).divided(i.custo_un, 8, Rounding::HalfEven) - kCem);
        }
        // Comes after the branch above, as the cash price may just have changed.
        i.preco_prazo =
            R2(i.preco_vista + (i.preco_vista * i.juros_prazo).divided(kCem, 8, Rounding::HalfEven));
    }
    // Items without a quantity count here too, with the `custo_total` they hold. The item's
    // expense is part of that cost but not of the subtotal: 53 with an expense of 3 adds 50.
    h.sub_total += i.custo_total;
    if (i.valor_despesa.sign() > 0)
        h.sub_total -= i.valor_despesa;
    if (digitada)
        h.total = h.sub_total;
    h.valor_ipi += i.valor_ipi;
    h.valor_pis += i.valor_pis;
    h.valor_cofins += i.valor_cofins;
    h.valor_icms += i.valor_icms;
    h.valor_icms_st += i.valor_subs;
}

// The columns written back for an item. The taxes, quantity and surcharge are absent because the
// calculation only reads them.
const QStringList kColunasItem{
    S("custo_un"),   S("custo_sem_imposto"), S("custo_total"), S("custo_com_imposto"),
    S("desconto"),   S("valor_frete"),       S("ml"),          S("preco_vista"),
    S("preco_prazo")};
const QStringList kColunasCabecalho{S("sub_total"),    S("total"),      S("valor_ipi"),    S("valor_pis"),
                                    S("valor_cofins"), S("valor_icms"), S("valor_icms_st")};

Decimal* CampoItem(TItemRateio& i, const QString& c) {
    // Every name used for loading or in kColunasItem needs an entry: a missing one yields a null
    // member pointer, and using it is undefined behaviour.
    static const QHash<QString, Decimal TItemRateio::*> m{
        {S("custo_un"), &TItemRateio::custo_un},
        {S("custo_sem_imposto"), &TItemRateio::custo_sem_imposto},
        {S("custo_total"), &TItemRateio::custo_total},
        {S("custo_com_imposto"), &TItemRateio::custo_com_imposto},
        {S("desconto"), &TItemRateio::desconto},
        {S("valor_frete"), &TItemRateio::valor_frete},
        {S("valor_ipi"), &TItemRateio::valor_ipi},
        {S("valor_subs"), &TItemRateio::valor_subs},
        {S("valor_despesa"), &TItemRateio::valor_despesa},
        {S("valor_pis"), &TItemRateio::valor_pis},
        {S("valor_cofins"), &TItemRateio::valor_cofins},
        {S("valor_icms"), &TItemRateio::valor_icms},
        {S("ml"), &TItemRateio::ml},
        {S("preco_vista"), &TItemRateio::preco_vista},
        {S("juros_prazo"), &TItemRateio::juros_prazo},
        {S("preco_prazo"), &TItemRateio::preco_prazo},
        {S("qtd"), &TItemRateio::qtd}};
    return &(i.*m.value(c));
}
Decimal* CampoCabecalho(TCabecalhoRateio& h, const QString& c) {
    // The same rule holds here for the names loaded and those in kColunasCabecalho.
    static const QHash<QString, Decimal TCabecalhoRateio::*> m{
        {S("desconto"), &TCabecalhoRateio::desconto},
        {S("frete"), &TCabecalhoRateio::frete},
        {S("outras_despesas"), &TCabecalhoRateio::outras_despesas},
        {S("valor_transportadora"), &TCabecalhoRateio::valor_transportadora},
        {S("sub_total"), &TCabecalhoRateio::sub_total},
        {S("total"), &TCabecalhoRateio::total},
        {S("valor_ipi"), &TCabecalhoRateio::valor_ipi},
        {S("valor_pis"), &TCabecalhoRateio::valor_pis},
        {S("valor_cofins"), &TCabecalhoRateio::valor_cofins},
        {S("valor_icms"), &TCabecalhoRateio::valor_icms},
        {S("valor_icms_st"), &TCabecalhoRateio::valor_icms_st}};
    return &(h.*m.value(c));
}

} // namespace

// PostgreSQL packs precision and scale into `atttypmod` with an offset of 4: numeric(12,2) is 12 ×
// 65536 + 2 + 4, and the low 16 bits after subtracting 4 give 2. A numeric column declared without
// a scale is left out, and Guardado then takes 4.
QHash<QString, int> Escalas(db::Connection& c, const QString& tabela) {
    // read from the catalogue itself: the information schema's view costs tens of times more
    const db::Result r =
        c.exec(S("select attname, (atttypmod - 4) & 65535 as escala from pg_attribute where "
                 "attrelid = to_regclass(:t) and atttypid = 'numeric'::regtype and attnum > 0 "
                 "and not attisdropped and atttypmod >= 4"),
               {{S("t"), tabela}});
    QHash<QString, int> e;
    for (int i = 0; i < r.rows(); ++i)
        e.insert(r.text(i, 0).toLower(), int(r.integerOr(i, S("escala"), 4)));
    return e;
}

// Rounds before the database does, because PostgreSQL rounds numeric ties away from zero: in a
// column of scale 2, 5.305 is stored as 5.30 and not 5.31.
QVariant Guardado(const Decimal& d, const QHash<QString, int>& escalas, const QString& coluna) {
    return QVariant::fromValue(d.rounded(std::min(4, escalas.value(coluna, 4)), Rounding::HalfEven));
}

bool RateiaEntrada(TCabecalhoRateio& cabecalho, QList<TItemRateio>& itens, const QString& ajustar) {
    if (itens.isEmpty() || cabecalho.lancado)
        return false;
    // All work is done on copies, so an exception halfway leaves the caller's header and items as
    // they were.
    TCabecalhoRateio h = cabecalho;
    QList<TItemRateio> novos = itens;
    // Has to come before the sum below, which would count an item without a base cost as zero.
    if (!h.xml)
        for (TItemRateio& i : novos)
            if (i.custo_sem_imposto.sign() <= 0)
                i.custo_sem_imposto = i.custo_un;
    Decimal t;
    for (const TItemRateio& i : novos)
        if (i.qtd.sign() > 0)
            t += i.qtd * i.custo_sem_imposto;
    // Summed exactly and rounded once, not item by item.
    t = R4(t);
    // RateiaItem only adds to these, so values left from an earlier run would be counted twice.
    h.sub_total = h.valor_ipi = h.valor_pis = h.valor_cofins = h.valor_icms = h.valor_icms_st = Decimal();
    for (TItemRateio& i : novos) {
        if (i.custo_sem_imposto.sign() <= 0)
            i.custo_sem_imposto = i.custo_un;
        // Checked after falling back to `custo_un`, so it stops the run only when neither cost is
        // given, even for an item without a quantity.
        if (i.custo_sem_imposto.isZero())
            throw Failure(S("Produto: ") + QString::number(i.codigo_produto) + S("/") + i.nome_produto +
                          S(", está com o custo ZERO !"));
        RateiaItem(i, h, t, ajustar);
    }
    // The carrier's amount went into the item costs through the shares and is taken out of the
    // subtotal again. The total was set while the items ran, so it has to be set once more.
    h.sub_total -= h.valor_transportadora;
    if (!h.xml)
        h.total = h.sub_total;
    cabecalho = h;
    itens = novos;
    return true;
}

void Calcula_Impostos(db::Connection& c, qint64 numero, const QString& ajustar) {
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction&) {
        const db::Params chave{{S("pNumero"), numero}};
        // The header row is locked before the items, so two runs on the same entry wait for each
        // other here.
        const db::Result rc = c.exec(S("select * from entrad1 where numero = :pNumero FOR UPDATE"), chave);
        if (rc.isEmpty())
            return;
        TCabecalhoRateio h;
        h.xml = rc.text(0, S("xml")) == S("S");
        // Whatever is not "N" counts as posted, an empty text included, and RateiaEntrada then
        // changes nothing.
        h.lancado = rc.text(0, S("lancado")) != S("N");
        // Only the amounts to share out are loaded; the totals are built anew from the items.
        for (const char* col : {"desconto", "frete", "outras_despesas", "valor_transportadora"})
            *CampoCabecalho(h, S(col)) = rc.decimalOr(0, S(col));
        const db::Result ri =
            c.exec(S("select * from entrad2 where numero = :pNumero order by pk FOR UPDATE"), chave);
        QList<TItemRateio> itens;
        for (int r = 0; r < ri.rows(); ++r) {
            TItemRateio i;
            i.pk = ri.integerOr(r, S("pk"), 0);
            i.codigo_produto = ri.integerOr(r, S("codigo_produto"), 0);
            i.nome_produto = ri.text(r, S("nome_produto"));
            for (const char* col :
                 {"qtd", "custo_un", "custo_sem_imposto", "custo_total", "custo_com_imposto", "desconto",
                  "valor_frete", "valor_ipi", "valor_subs", "valor_despesa", "valor_pis", "valor_cofins",
                  "valor_icms", "ml", "preco_vista", "juros_prazo", "preco_prazo"})
                *CampoItem(i, S(col)) = ri.decimalOr(r, S(col));
            itens.append(i);
        }
        if (!RateiaEntrada(h, itens, ajustar))
            return;
        const QHash<QString, int> e2 = Escalas(c, S("entrad2")), e1 = Escalas(c, S("entrad1"));
        QStringList sets;
        // One statement serves all items. Each parameter is its column's name with "p_" in front,
        // and the loop that fills them must use the same list.
        for (const QString& col : kColunasItem)
            sets << col + S(" = :p_") + col;
        const QString sqlItem = S("update entrad2 set ") + sets.join(S(", ")) + S(" where pk = :pPk");
        for (TItemRateio& i : itens) {
            // An item without a quantity took no part: only its base cost may have been filled in.
            if (i.qtd.sign() <= 0) {
                c.exec(S("update entrad2 set custo_sem_imposto = :pCusto where pk = :pPk"),
                       {{S("pPk"), i.pk},
                        {S("pCusto"), Guardado(i.custo_sem_imposto, e2, S("custo_sem_imposto"))}});
                continue;
            }
            db::Params p{{S("pPk"), i.pk}};
            for (const QString& col : kColunasItem)
                p.append({S("p_") + col, Guardado(*CampoItem(i, col), e2, col)});
            c.exec(sqlItem, p);
        }
        sets.clear();
        db::Params p = chave;
        for (const QString& col : kColunasCabecalho) {
            // For an XML entry the stored total stands. `h.total` was neither loaded nor computed
            // in that case, so writing it would overwrite the stored value.
            if (col == S("total") && h.xml)
                continue;
            sets << col + S(" = :p_") + col;
            p.append({S("p_") + col, Guardado(*CampoCabecalho(h, col), e1, col)});
        }
        c.exec(S("update entrad1 set ") + sets.join(S(", ")) + S(" where numero = :pNumero"), p);
    });
}

// Without a row for the station the members keep their defaults. The columns are read by position,
// so the order of the select matters, and the texts are trimmed so that padding doesn't spoil a
// comparison.
TParametrosEntrada TParametrosEntrada::Le(db::Connection& c, int estacao) {
    const db::Result r =
        c.exec(S("select calcular_custo_ratear, ajustar_margem_valor, importar_produtos_automaticamente from "
                 "parametros_produtos where estacao = :pEstacao"),
               {{S("pEstacao"), estacao}});
    TParametrosEntrada p;
    if (!r.isEmpty()) {
        p.calcular_custo_ratear = r.text(0, 0).trimmed();
        p.ajustar_margem_valor = r.text(0, 1).trimmed();
        p.importar_produtos_automaticamente = r.flag(0, 2).value_or(false);
    }
    return p;
}

} // namespace tulvar::estoque
