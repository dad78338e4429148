/*
 * Builds and runs the SELECT statements behind the stock reports and names the layout that prints
 * each result. A filter is turned into SQL text and a matching list of named parameters; values
 * are bound, while the text itself is put together from fixed pieces. Reports with two lists run
 * both statements inside one EmLeitura call and return them as a pair. The layout functions test
 * the same filter fields as the reads, so a change to the choices in one must be carried to the
 * other.
 */
#include "stock/ConsultasPosicaoEstoque.h"

#include "stock/LeituraRelatorio.h"

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// entrada, saida and saldo of a log row: d = old − new (empty as 0); a rise is entrada, a fall
// saida.
const char* const kMovimentoLog =
    "case when coalesce(qtd_antiga, 0) - coalesce(qtd_nova, 0) < 0 "
    "then coalesce(qtd_nova, 0) - coalesce(qtd_antiga, 0) else 0 end as entrada, "
    "case when coalesce(qtd_antiga, 0) - coalesce(qtd_nova, 0) > 0 "
    "then coalesce(qtd_antiga, 0) - coalesce(qtd_nova, 0) else 0 end as saida, "
    "coalesce(qtd_nova, 0) as saldo";

// The prefix is the table alias with its dot, needed where `produtos` is joined to other tables.
// Name and quantity orders end with the code, so rows with equal names or quantities keep a fixed
// order.
QString Ordem(const TFiltroEstoque& f, const QString& prefixo = {}) {
    switch (f.ordem) {
    case TOrdemEstoque::Nome:
        return S(" order by ") + prefixo + S("nome, ") + prefixo + S("codigo");
    case TOrdemEstoque::Qtd:
        return S(" order by coalesce(") + prefixo + S("estoque, 0), ") + prefixo + S("codigo");
    case TOrdemEstoque::Codigo:
        break;
    }
    return S(" order by ") + prefixo + S("codigo");
}

// The conditions of report 1 over `p`: active only, the product or else the group and
// subgroup, the supplier.
QString FiltroPosicao(const TFiltroEstoque& f, db::Params& p) {
    // The neutral condition lets each later one start with " and", whichever of them is present.
    QString w = S(" where true");
    if (f.apenasAtivos)
        w += S(" and p.ativo = true");
    // A chosen product makes the group and subgroup irrelevant, so they are neither written nor
    // bound. Each condition adds its text and its parameter together, which keeps the statement
    // and the list in step.
    if (f.produto) {
        w += S(" and p.codigo = :pProduto");
        p.append({S("pProduto"), *f.produto});
    } else {
        if (f.grupo) {
            w += S(" and p.codigo_grupo = :pGrupo");
            p.append({S("pGrupo"), *f.grupo});
        }
        if (f.subgrupo) {
            w += S(" and p.codigo_subgrupo = :pSubGrupo");
            p.append({S("pSubGrupo"), *f.subgrupo});
        }
    }
    if (f.fornecedor) {
        w += S(" and p.codigo_fornecedor = :pFornecedor");
        p.append({S("pFornecedor"), *f.fornecedor});
    }
    return w;
}

// Splits products into two sets with no overlap: zero, negative and null stock on one side,
// anything above zero on the other. The column has no alias, so this suits statements that read
// `produtos` alone.
QString CondicaoEstoque(const TFiltroEstoque& f) {
    return f.semEstoque ? S(" and coalesce(estoque, 0) <= 0") : S(" and coalesce(estoque, 0) > 0");
}

// An empty master list with the columns a layout reads.
db::Result MestreVazio(db::Connection& c) {
    // The condition yields no rows, but the result still carries the column names and types.
    return c.exec(S("select 0 as codigo, cast('' as varchar) as nome where false"));
}

} // namespace

TResumoGrade TFiltroEstoque::resumo() const {
    // Equal flags mean both boxes or neither, and both cases give no summary. Past this line
    // exactly one is set, so testing `tamanho` alone decides.
    if (tamanho == cor)
        return TResumoGrade::Nenhum;
    return tamanho ? TResumoGrade::Tamanho : TResumoGrade::Cor;
}

// A grade named "M" with quantity 2.50 gives " |M-2,5". The SQL summary in LePosicaoEstoque
// follows the same pattern, so the two belong together when the format changes.
QString PedacoResumoGrade(const QString& nome, const Decimal& qtd) {
    return S(" |") + nome + S("-") + qtd.normalized().toString().replace(u'.', u',');
}

db::Result LeHistoricoEstoque(db::Connection& c, qint64 produto, const QDate& de, const QDate& ate) {
    // A log row going from 10 to 7 has d = 3 and reads entrada 0, saida 3, saldo 7. One going from
    // empty to 4 has d = -4 and reads entrada 4, saida 0, saldo 4. Rows dated on either end of the
    // period are included.
    return c.exec(S("select data, codigo_produto, nome_produto, un, ") + S(kMovimentoLog) +
                      S(", cupom, nome_usuario, motivo from produtos_estoque "
                        "where codigo_produto = :pProduto and data between :pDe and :pAte "
                        "order by lancamento, data"),
                  {{S("pProduto"), produto}, {S("pDe"), de}, {S("pAte"), ate}});
}

db::Result LeHistoricoJustificativa(db::Connection& c, const QDate& de, const QDate& ate) {
    // The same movement columns as LeHistoricoEstoque, but over all products of the period and
    // with the justification added.
    return c.exec(S("select data, codigo_produto, nome_produto, un, justificativa, ") + S(kMovimentoLog) +
                      S(", cupom, nome_usuario, motivo from produtos_estoque "
                        "where data between :pDe and :pAte order by lancamento, data"),
                  {{S("pDe"), de}, {S("pAte"), ate}});
}

TDadosEstoque LePosicaoEstoque(db::Connection& c, const TFiltroEstoque& f) {
    db::Params p;
    // The filter text refers to the alias `p`. Both statements below that use it give `produtos`
    // that alias, so one text and one parameter list serve the two.
    const QString filtro = FiltroPosicao(f, p);
    const TResumoGrade resumo = f.resumo();
    // The summary is built by the read itself, one text per product over its grade rows in the
    // rows' key order; nothing is written to the products table.
    QString resumoSql;
    if (resumo != TResumoGrade::Nenhum) {
        const bool tamanho = resumo == TResumoGrade::Tamanho;
        // Bound just when the summary is built. The grade-row statement below runs only without a
        // summary, so its parameter list never holds this name.
        p.append({S("pBarra"), S(" |")});
        // Grade rows P with 2 and M with 1.50, in key order, become " |P-2 |M-1,5". Grouping
        // happens inside the subquery, so the join adds at most one row per product. Being a left
        // join, it keeps products without grade rows, with a null `tmp_grade`.
        resumoSql =
            S(" left join (select g.codigo_produto, string_agg(:pBarra || coalesce(n.nome, '') || '-' || "
              "replace(cast(trim_scale(coalesce(g.qtd, 0)) as text), '.', ','), '' order by g.pk) as "
              "tmp_grade from produto_grade g left join ") +
            (tamanho ? S("tamanhos n on n.codigo = g.codigo_tamanho")
                     : S("cores n on n.codigo = g.codigo_cor")) +
            S(" group by g.codigo_produto) r on r.codigo_produto = p.codigo");
    }
    const QString produtos =
        S("select p.codigo, p.nome, p.un, p.codigo_fabricante, p.localizacao, coalesce(p.estoque, 0) as "
          "estoque, coalesce(p.custo, 0) as custo, coalesce(p.custo, 0) * coalesce(p.estoque, 0) as "
          "custo_total, coalesce(p.preco_vista, 0) as preco_vista, coalesce(p.preco_vista, 0) * "
          "coalesce(p.estoque, 0) as preco_total") +
        (resumo != TResumoGrade::Nenhum ? S(", r.tmp_grade") : QString()) + S(" from produtos p") +
        resumoSql + filtro + Ordem(f, S("p."));
    return EmLeitura(c, [&] {
        TDadosEstoque d;
        d.tabela = c.exec(produtos, p);
        // With a summary the grades are already in the main rows, and `tabela2` stays as
        // constructed. Otherwise the subquery repeats the main filter, so the grade rows belong to
        // the products that filter selects.
        if (resumo == TResumoGrade::Nenhum)
            d.tabela2 = c.exec(S("select g.codigo_produto as codigo, t.nome as tamanho, k.nome as cor, g.qtd "
                                 "from produto_grade g left join tamanhos t on t.codigo = g.codigo_tamanho "
                                 "left join cores k on k.codigo = g.codigo_cor where g.codigo_produto in "
                                 "(select p.codigo from produtos p") +
                                   filtro + S(") order by g.codigo_produto, g.pk"),
                               p);
        return d;
    });
}

db::Result LeComSemEstoque(db::Connection& c, const TFiltroEstoque& f) {
    // The flag chooses the columns as well as the condition: the list without stock carries no
    // costs or prices. LayoutComSemEstoque tests the same flag, so rows and layout agree.
    if (f.semEstoque)
        return c.exec(S("select codigo, nome, un, coalesce(estoque, 0) as estoque from produtos "
                        "where coalesce(estoque, 0) <= 0") +
                      Ordem(f));
    return c.exec(S("select codigo, nome, un, coalesce(custo, 0) as custo, coalesce(estoque, 0) as estoque, "
                    "coalesce(custo, 0) * coalesce(estoque, 0) as custo_total, preco_vista, preco_prazo "
                    "from produtos where coalesce(estoque, 0) > 0") +
                  (f.apenasAtivos ? S(" and ativo = true") : QString()) + Ordem(f));
}

db::Result LeMovimentoExtra(db::Connection& c, const QDate& de, const QDate& ate) {
    // Only the letter 'S' reads as SAIDA; any other value, null included, falls to ENTRADA. Rows
    // whose `lancado` is null or another letter are left out.
    return c.exec(S("select lancamento, data, codigo_produto, nome_produto, valor_un, coalesce(qtd, 0) as "
                    "qtd, valor_total, motivo, case when saida_entrada = 'S' then cast('SAIDA' as varchar) "
                    "else cast('ENTRADA' as varchar) end as tipo, nome_usuario from produtos_extra "
                    "where data between :pDe and :pAte and lancado = 'S' order by data, nome_produto"),
                  {{S("pDe"), de}, {S("pAte"), ate}});
}

TDadosEstoque LePontoPedido(db::Connection& c, const TFiltroEstoque& f) {
    db::Params p;
    // Nulls count as 0 on both sides, so a product with neither stock nor reorder point meets 0 <=
    // 0 and is listed.
    QString w = S(" where coalesce(estoque, 0) <= coalesce(ponto_pedido, 0)");
    if (f.apenasAtivos)
        w += S(" and ativo = true");
    QString mestre;
    // The first filter present wins, in the order product, supplier, brand, group, and the others
    // are ignored. LayoutPontoPedido tests them in the same order. A subgroup counts only together
    // with its group.
    if (f.produto) {
        w += S(" and codigo = :pFiltro");
        p.append({S("pFiltro"), *f.produto});
    } else if (f.fornecedor) {
        w += S(" and codigo_fornecedor = :pFiltro");
        p.append({S("pFiltro"), *f.fornecedor});
        // Names the table of the second list. Product and group leave it empty and get MestreVazio
        // instead.
        mestre = S("fornecedores");
    } else if (f.marca) {
        w += S(" and codigo_marca = :pFiltro");
        p.append({S("pFiltro"), *f.marca});
        mestre = S("marca");
    } else if (f.grupo) {
        w += S(" and codigo_grupo = :pGrupo");
        p.append({S("pGrupo"), *f.grupo});
        if (f.subgrupo) {
            w += S(" and codigo_subgrupo = :pSubGrupo");
            p.append({S("pSubGrupo"), *f.subgrupo});
        }
    }
    // Name order also stands in for quantity order here. The text is used on the master table too,
    // so it may name only columns both tables have.
    const QString ordem =
        f.ordem == TOrdemEstoque::Codigo ? S(" order by codigo") : S(" order by nome, codigo");
    return EmLeitura(c, [&] {
        TDadosEstoque d;
        d.tabela =
            c.exec(S("select codigo, nome, un, codigo_marca, nome_marca, codigo_grupo, grupo, "
                     "codigo_subgrupo, subgrupo, codigo_fornecedor, nome_fornecedor, coalesce(estoque, 0) "
                     "as estoque, coalesce(ponto_pedido, 0) as ponto_pedido from produtos") +
                       w + ordem,
                   p);
        // A table name cannot be a bound parameter, so it goes through db::identifier. Taking the
        // first parameter is right because `mestre` is set only in branches that append `pFiltro`
        // first; a parameter added ahead of it would break this.
        d.tabela2 = mestre.isEmpty() ? MestreVazio(c)
                                     : c.exec(S("select codigo, nome from ") + db::identifier(mestre) +
                                                  S(" where codigo = :pFiltro") + ordem,
                                              {{S("pFiltro"), p.first().second}});
        return d;
    });
}

TDadosEstoque LeEstoqueGrupo(db::Connection& c, const TFiltroEstoque& f) {
    // Ends with the from clause, so each use must put its leading columns before it and its where
    // clause directly after.
    const QString valores =
        S("un, coalesce(custo, 0) as custo, coalesce(estoque, 0) as estoque, coalesce(custo, "
          "0) * coalesce(estoque, 0) as custo_total, preco_vista, preco_prazo from produtos");
    const QString ordem =
        f.ordem == TOrdemEstoque::Codigo ? S(" order by codigo") : S(" order by nome, codigo");
    return EmLeitura(c, [&] {
        TDadosEstoque d;
        // With all groups asked for, the group and subgroup names are not looked at, and products
        // without a group are left out.
        if (f.todosGrupos) {
            d.tabela =
                c.exec(S("select codigo, nome, codigo_grupo, grupo, codigo_subgrupo, subgrupo, ") + valores +
                       S(" where coalesce(codigo_grupo, 0) > 0") + CondicaoEstoque(f) + ordem);
            // Lists the groups that have at least one product, whatever that product's stock.
            d.tabela2 =
                c.exec(S("select g.codigo as codigo_grupo, g.nome as grupo from grupo g where exists "
                         "(select 1 from produtos p where p.codigo_grupo = g.codigo) order by g.codigo"));
            return d;
        }
        db::Params p;
        QString w = S(" where true");
        // The names shown are compared with the products' own group texts; a subgroup alone
        // narrows nothing.
        if (!f.nomeGrupo.isEmpty()) {
            w += S(" and grupo = :pGrupo");
            p.append({S("pGrupo"), f.nomeGrupo});
            if (!f.nomeSubgrupo.isEmpty()) {
                w += S(" and subgrupo = :pSubGrupo");
                p.append({S("pSubGrupo"), f.nomeSubgrupo});
            }
        }
        // The single-group layout gets one list; `tabela2` stays as constructed.
        d.tabela =
            c.exec(S("select codigo, grupo, subgrupo, nome, ") + valores + w + CondicaoEstoque(f) + ordem, p);
        return d;
    });
}

TDadosEstoque LeListaFornecedor(db::Connection& c, std::optional<qint64> fornecedor) {
    // No supplier, 0 and negative codes all mean every supplier. In that case nothing is bound,
    // and products without a supplier are listed too.
    const bool um = fornecedor && *fornecedor > 0;
    db::Params p;
    if (um)
        p.append({S("pFornecedor"), *fornecedor});
    return EmLeitura(c, [&] {
        TDadosEstoque d;
        d.tabela =
            c.exec(S("select codigo, nome, estoque, custo, preco_vista, codigo_fornecedor from produtos") +
                       (um ? S(" where codigo_fornecedor = :pFornecedor") : QString()) +
                       S(" order by codigo_fornecedor, codigo"),
                   p);
        // Uses the same parameter as the product list, so both are narrowed to the one supplier or
        // neither is.
        d.tabela2 = c.exec(S("select codigo, nome from fornecedores") +
                               (um ? S(" where codigo = :pFornecedor") : QString()) + S(" order by codigo"),
                           p);
        return d;
    });
}

TDadosEstoque LeListaMarca(db::Connection& c, std::optional<qint64> marca) {
    db::Params p;
    if (marca)
        p.append({S("pMarca"), *marca});
    return EmLeitura(c, [&] {
        TDadosEstoque d;
        // The first condition drops products without a brand. It also lets the brand filter be
        // added with a plain " and".
        d.tabela = c.exec(S("select codigo, nome, custo, preco_vista, estoque, codigo_marca, nome_marca from "
                            "produtos where coalesce(codigo_marca, 0) > 0") +
                              (marca ? S(" and codigo_marca = :pMarca") : QString()) + S(" order by codigo"),
                          p);
        d.tabela2 = c.exec(S("select * from marca") + (marca ? S(" where codigo = :pMarca") : QString()) +
                               S(" order by codigo"),
                           p);
        return d;
    });
}

QString LayoutPosicao(const TFiltroEstoque& f) {
    // Calls the same resumo() as LePosicaoEstoque, because the answer decides whether the rows
    // carry `tmp_grade` or come with a separate grade list.
    if (f.resumo() != TResumoGrade::Nenhum)
        return f.semCusto ? S("PosicaoEstoque2SemCusto") : S("RvProject2");
    return f.semCusto ? S("PosicaoEstoqueSemCusto") : S("RvProject");
}

QString LayoutComSemEstoque(const TFiltroEstoque& f) {
    return f.semEstoque ? S("RvComSemEstoque2") : S("RvComSemEstoque1");
}

QString LayoutPontoPedido(const TFiltroEstoque& f) {
    // The layout follows the filter that was applied: a product wins over a supplier or brand.
    if (f.produto)
        return S("RvPontoPedido");
    if (f.fornecedor)
        return S("RvPontoPedidoFornecedor");
    if (f.marca)
        return S("RvPontoPedidoMarca");
    if (f.grupo)
        return S("RvPontoPedidoGrupo");
    // Without any filter the rows come with an empty master list, just as for a single product, so
    // the plain layout serves both.
    return S("RvPontoPedido");
}

QString LayoutEstoqueGrupo(const TFiltroEstoque& f) {
    // Tested first because LeEstoqueGrupo fills the second list only for all groups. The option
    // without cost makes a difference only in that case.
    if (!f.todosGrupos)
        return S("RvEstoqueGrupo");
    return f.semCusto ? S("RvEstoqueGrupo3") : S("RvEstoqueGrupo2");
}

} // namespace tulvar::estoque
