/*
 * Holds the entry item grid's column catalogue and the rules that follow from a column's name.
 * Four name tests sort the columns into texts, whole-number codes, quantities and prices.
 * TextoValorItem uses the price and quantity tests to pick a cell's decimals, and
 * LimitesItensEntrada uses them to pick the editor's, so a change in a test reaches both display
 * and editing. The names in ColunasItensEntrada also filter what LimitesItensEntrada reads from
 * the database catalogue, which ties the editors to the columns of the grid.
 */
#include "stock/ColunasItensEntrada.h"

#include "platform/core/Format.h"

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The prefix test takes in cst_icms, cst_ipi, cst_pis and cst_cofins; the tax codes stay texts
// although the percentages and amounts beside them are numbers.
bool Texto(const QString& c) {
    return c == u"nome_produto" || c == u"un" || c == u"ncm" || c.startsWith(u"cst_");
}
bool Inteiro(const QString& c) {
    return c == u"codigo_produto" || c == u"codigo_cfop" || c == u"cfop";
}
bool Quantidade(const QString& c) {
    return c == u"qtd" || c == u"estoque";
}
bool Preco(const QString& c) {
    return c == u"preco_vista" || c == u"preco_prazo" || c == u"preco_vista_anterior" ||
           c == u"preco_prazo_anterior";
}

} // namespace

const QList<ui::ResultModel::Column>& ColunasItensEntrada() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Field names must be in lower case: every test here compares them exactly, and
    // LimitesItensEntrada lowers the database's names before looking them up in this list.
    static const QList<ui::ResultModel::Column> c{{S("codigo_produto"), S("Código")},
                                                  {S("nome_produto"), S("Produto")},
                                                  {S("un"), S("UN")},
                                                  {S("estoque"), S("Estoque")},
                                                  {S("custo_un_anterior"), S("Custo UN Ant.")},
                                                  {S("custo_un"), S("Custo UN")},
                                                  {S("qtd"), S("QTD")},
                                                  {S("custo_total"), S("Custo Total")},
                                                  {S("ml"), S("Margem de Lucro %")},
                                                  {S("preco_vista_anterior"), S("Preço à Vista Ant.")},
                                                  {S("preco_vista"), S("Preço à Vista")},
                                                  {S("juros_prazo"), S("Juro à Prazo")},
                                                  {S("preco_prazo_anterior"), S("Preço à Prazo Ant.")},
                                                  {S("preco_prazo"), S("Preço à Prazo")},
                                                  {S("preco_gelado"), S("Preço Gelado")},
                                                  {S("desconto"), S("Desconto")},
                                                  {S("ncm"), S("NCM")},
                                                  {S("codigo_cfop"), S("Código CFOP")},
                                                  {S("cfop"), S("CFOP")},
                                                  {S("cst_icms"), S("CST ICMS")},
                                                  {S("icms"), S("% ICMS")},
                                                  {S("valor_icms"), S("ICMS")},
                                                  {S("porc_subst"), S("% ICMS ST")},
                                                  {S("valor_subs"), S("SUBST.")},
                                                  {S("icms_subst"), S("% Margem de Valor Adic. ICMS ST")},
                                                  {S("cst_ipi"), S("CST IPI")},
                                                  {S("ipi"), S("% IPI")},
                                                  {S("valor_ipi"), S("IPI")},
                                                  {S("cst_pis"), S("CST PIS")},
                                                  {S("pis"), S("% PIS")},
                                                  {S("valor_pis"), S(" PIS")},
                                                  {S("cst_cofins"), S("CST COFINS")},
                                                  {S("cofins"), S("% COFINS")},
                                                  {S("valor_cofins"), S(" COFINS")},
                                                  {S("reducao"), S("% Redução ICMS")},
                                                  {S("base_despesa"), S("% Despesa")},
                                                  {S("valor_despesa"), S("Valor Despesa")},
                                                  {S("valor_frete"), S("Frete")}};
    return c;
}

const QStringList& ColunasSomadasItensEntrada() {
    static const QStringList s{S("custo_total"),   S("valor_ipi"), S("valor_cofins"),
                               S("valor_icms"),    S("valor_pis"), S("valor_subs"),
                               S("valor_despesa"), S("desconto"),  S("valor_frete")};
    return s;
}
// Numeric by exclusion: a column added to the grid counts as a number unless Texto or Inteiro
// names it.
bool ColunaNumericaItem(const QString& c) {
    return !Texto(c) && !Inteiro(c);
}

QString TextoValorItem(const TParametrosItens& p, const QString& c, const Decimal& v) {
    int casas = 2;
    if (c == u"custo_un")
        casas = p.CasasCusto();
    else if (Preco(c))
        casas = p.CasasPreco();
    else if (Quantidade(c))
        casas = std::clamp(v.normalized().scale(), 2, 3);
    return formatDecimal(v, casas, Rounding::HalfEven);
}

QHash<QString, TLimitesValor> LimitesItensEntrada(db::Connection& c, const TParametrosItens& p) {
    QStringList campos;
    for (const auto& col : ColunasItensEntrada())
        campos << col.field;
    // PostgreSQL packs a numeric's precision and scale into atttypmod with an offset of 4:
    // numeric(14,2) is stored as 14 * 65536 + 2 + 4, which the shift and the mask split back into
    // 14 and 2. A numeric declared without precision has -1 there and is left out by the last
    // condition, so it gets no limit. to_regclass yields null for a table that is not found, and
    // the result is then empty instead of an error.
    const db::Result r =
        c.exec(S("select attname, ((atttypmod - 4) >> 16) & 65535 as numeric_precision, "
                 "(atttypmod - 4) & 65535 as numeric_scale from pg_attribute where attrelid = "
                 "to_regclass('entrad2') and atttypid = 'numeric'::regtype and attnum > 0 and not "
                 "attisdropped and atttypmod >= 4"));
    QHash<QString, TLimitesValor> limites;
    for (int i = 0; i < r.rows(); ++i) {
        const QString col = r.text(i, 0).toLower();
        if (Inteiro(col) || !campos.contains(col))
            continue;
        const int escala = int(r.integerOr(i, S("numeric_scale"), 2));
        const int precisao = int(r.integerOr(i, S("numeric_precision"), 14));
        TLimitesValor lim;
        lim.casas = col == u"custo_un" ? p.CasasCusto()
                    : Preco(col)       ? p.CasasPreco()
                    : Quantidade(col)  ? 3
                                       : 2;
        // The editor must not accept more decimals than the column stores, so the table's scale
        // caps the display's choice: a quantity gets 2 when its column has scale 2.
        lim.casas = std::min(lim.casas, escala);
        Decimal teto(1, 0);
        for (int k = 0; k < precisao - escala; ++k)
            teto = teto * Decimal::fromInt(10);
        // The largest value is one step of the last editable decimal below the first power of ten
        // that no longer fits. With precision 14, scale 2 and two decimals, teto is 10^12 and the
        // maximum 999999999999.99.
        lim.maximo = teto - Decimal(1, lim.casas);
        lim.comSinal = col == u"ml" || col == u"estoque";
        limites.insert(col, lim);
    }
    return limites;
}

} // namespace tulvar::estoque
