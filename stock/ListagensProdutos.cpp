/*
 * Reads the data of the product listings and prints the price list. Each Le function runs one
 * select with its values bound as parameters; the text joined into the SQL comes from constants in
 * this code. LeListaPrecos turns its result into typed rows that ImprimirListaPrecos lays out,
 * while the other readers return the database result as it is, so their column names and aliases
 * are what callers depend on. The small text functions format the period and the counts shown with
 * the listings.
 */
#include "stock/ListagensProdutos.h"

#include "parties/ListagemMatricial.h"
#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The dash groups and gaps add up to 92 characters, matching the price row's widths of 14 + 46 + 3
// + 14 + 15. Change them together.
const char* const kTracos =
    "------------- --------------------------------------------- -- -------------- --------------";

// NF-e headers and items of one store: the number alone repeats between stores.
const char* const kNotaItens = "nota1 n join nota2 i on i.numero = n.numero and i.loja = n.loja";

} // namespace

QString ObsPeriodo(const QDate& de, const QDate& ate) {
    return S("Período De ") + formatDate(de) + S(" Até ") + formatDate(ate);
}

QList<TLinhaPreco> LeListaPrecos(db::Connection& c, bool porNome) {
    // The flag picks between two constant sort orders. Sorting by name adds the code, so products
    // with equal names keep a fixed order.
    const db::Result r = c.exec(S("select codigo, nome, un, coalesce(preco_vista, 0) as preco_vista, "
                                  "coalesce(preco_prazo, 0) as preco_prazo from produtos order by ") +
                                (porNome ? S("nome, codigo") : S("codigo")));
    QList<TLinhaPreco> linhas;
    linhas.reserve(r.rows());
    for (int i = 0; i < r.rows(); ++i)
        linhas << TLinhaPreco{r.integerOr(i, S("codigo"), 0), r.text(i, S("nome")), r.text(i, S("un")),
                              r.decimalOr(i, S("preco_vista")), r.decimalOr(i, S("preco_prazo"))};
    return linhas;
}

void ImprimirListaPrecos(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                         const QList<TLinhaPreco>& linhas) {
    parties::CabecalhoListagem cab;
    cab.NomeEmpresa = nomeEmpresa;
    cab.Titulo = titulo;
    cab.Larga = true;
    cab.Colunas = {
        S("Código        Produto                                       UN Preço Vista    Preço Prazo"),
        S(kTracos)};
    parties::TListagemMatricial listagem(printer, cab);
    // If the document does not begin, no row and no end are printed.
    if (!listagem.BeginDoc())
        return;
    for (const TLinhaPreco& l : linhas) {
        listagem.ImprimirCabecalhoRelatorio();
        listagem.Print(TextoAEsquerda(QString::number(l.codigo), 14) + TextoAEsquerda(l.nome, 46) +
                       TextoAEsquerda(l.un, 3) +
                       TextoADireita(formatDecimal(l.vista, 2, Rounding::HalfEven), 14) +
                       TextoADireita(formatDecimal(l.prazo, 2, Rounding::HalfEven), 15));
        listagem.Print(S(kTracos));
    }
    listagem.Rodape(std::nullopt);
}

// Both ends of the period are included. Items come out by entry number and, within an entry, by
// their key; nothing is summed, so a product bought twice appears twice.
db::Result LeProdutosFornecedor(db::Connection& c, qint64 fornecedor, const QDate& de, const QDate& ate) {
    return c.exec(S("select e.codigo_fornecedor, e.nome_fornecedor, i.codigo_produto, i.nome_produto, i.un, "
                    "i.qtd, i.custo_un from entrad1 e join entrad2 i on i.numero = e.numero where "
                    "e.codigo_fornecedor = :pFornecedor and e.data_atual_entrada between :pDe and :pAte "
                    "order by e.numero, i.pk"),
                  {{S("pFornecedor"), fornecedor}, {S("pDe"), de}, {S("pAte"), ate}});
}

// Name and unit are part of the grouping because they are read from the note items. A product sold
// as 3 UN and 2 CX therefore gives two rows, not one of 5. An empty quantity adds 0, and a note
// whose cancela is null is left out, since null never equals 'N'.
db::Result LeSaidaProdutosNota(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(S("select i.codigo_produto, i.nome_produto, i.un, sum(coalesce(i.qtd, 0)) as qtd from ") +
                      S(kNotaItens) +
                      S(" where n.emissao between :pDe and :pAte and n.cancela = 'N' and n.tipo_se = 'S' "
                        "group by i.codigo_produto, i.nome_produto, i.un "
                        "order by i.codigo_produto, i.nome_produto, i.un"),
                  {{S("pDe"), de}, {S("pAte"), ate}});
}

db::Result LeTributacaoProdutos(db::Connection& c, std::optional<qint64> produto, TPerfilFiscal perfil,
                                bool apenasAtivos) {
    // The condition that is always true lets the later ones be appended with "and", whether or not
    // there are any.
    QString w = S(" where true");
    db::Params p;
    // A chosen product overrides apenasAtivos: it is read even when it is inactive.
    if (produto) {
        w += S(" and p.codigo = :pProduto");
        p.append({S("pProduto"), *produto});
    } else if (apenasAtivos) {
        w += S(" and p.ativo = true");
    }
    return c.exec(
        S("select p.codigo, p.nome, p.cest, p.ncm, f.cfop, f.descricao_icms, f.descricao_pis, "
          "f.descricao_cofins, f.descricao_ipi, f.icms, f.pis, f.cofins, f.reducao, f.icms_subst, "
          "f.porc_subst from produtos p left join configuracao_cfop f on f.codigo = p.") +
            (perfil == TPerfilFiscal::Sat ? S("codigo_perfil_fiscal_sat") : S("codigo_perfil_fiscal")) + w +
            S(" order by p.nome, p.codigo"),
        p);
}

// Without a product the condition stays empty and the lots of all products are read. The inner
// join leaves out a lot whose product code is not in produtos.
db::Result LeProdutosLote(db::Connection& c, std::optional<qint64> produto) {
    db::Params p;
    QString w;
    if (produto) {
        w = S(" where l.codigo_produto = :pProduto");
        p.append({S("pProduto"), *produto});
    }
    return c.exec(S("select l.codigo_produto, p.nome, l.lote, l.validade, l.qtd from produto_lote l join "
                    "produtos p on p.codigo = l.codigo_produto") +
                      w + S(" order by l.codigo_produto, l.pk"),
                  p);
}

// The comparison is strict: with a limit of 5 a stock of 4.999 is listed and one of 5 is not.
// Decimal is not a built-in QVariant type, so it is wrapped explicitly.
db::Result LeProdutosNegativos(db::Connection& c, const Decimal& limite) {
    return c.exec(
        S("select codigo, nome, nome_marca, un, estoque_min, coalesce(estoque, 0) as estoque, custo "
          "from produtos where coalesce(estoque, 0) < :pLimite order by codigo"),
        {{S("pLimite"), QVariant::fromValue(limite)}});
}

// For example 2.5 becomes 2 and 3.5 becomes 4.
Decimal LimiteDigitado(const Decimal& qtd) {
    return qtd.rounded(0, Rounding::HalfEven);
}

// A null last sale makes the comparison null, which is what drops products never sold. An entry
// dated on the very day of the last sale is left out too. There is one row per entry item, so a
// product can repeat.
db::Result LeProdutosNaoVendidos(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(
        S("select i.codigo_produto as codigo, p.nome, p.nome_marca, i.un, e.emissao, p.ultima_saida, "
          "coalesce(p.estoque, 0) as estoque from entrad1 e join entrad2 i on i.numero = e.numero "
          "join produtos p on p.codigo = i.codigo_produto where e.emissao between :pDe and :pAte "
          "and e.emissao > p.ultima_saida order by e.numero, i.pk"),
        {{S("pDe"), de}, {S("pAte"), ate}});
}

// Pads to two digits: 0 gives 00, 5 gives 05 and 123 stays 123.
QString ContagemNegativos(int n) {
    QString t = formatDecimal(Decimal::fromInt(n), 0, Rounding::HalfEven);
    return t.size() < 2 ? QString(2 - t.size(), u'0') + t : t;
}

QString ContagemNaoVendidos(int n) {
    return formatDecimal(Decimal::fromInt(n), 2, Rounding::HalfEven);
}

db::Result LeProdutosNotaGrupo(db::Connection& c, const std::optional<QString>& grupo, const QDate& de,
                               const QDate& ate) {
    db::Params p{{S("pDe"), de}, {S("pAte"), ate}};
    QString w;
    if (grupo) {
        // Must be the same expression as the selected grupo, so that passing SEM GRUPO finds the
        // items without a group.
        w = S(" and coalesce(g.nome, 'SEM GRUPO') = :pGrupo");
        p.append({S("pGrupo"), *grupo});
    }
    // Left joins keep an item whose product, group or subgroup is not found. In nome_subgrupo a
    // null code makes the whole "code - " prefix null and so empty: 7 with Tintas gives "7 -
    // Tintas", no code gives just the name.
    return c.exec(
        S("select n.emissao, p.codigo_grupo, p.codigo_subgrupo, coalesce(g.nome, 'SEM GRUPO') as grupo, "
          "s.nome as subgrupo, coalesce(cast(p.codigo_subgrupo as text) || ' - ', '') || coalesce(s.nome, "
          "'') "
          "as nome_subgrupo, i.codigo_produto, i.nome_produto, i.un, i.custo_un, "
          "coalesce(p.estoque, 0) as estoque, coalesce(i.custo_un, 0) * coalesce(i.qtd, 0) as "
          "custo_total, i.valor_total from ") +
            S(kNotaItens) +
            S(" left join produtos p on p.codigo = i.codigo_produto left join grupo g on g.codigo = "
              "p.codigo_grupo left join subgrupo s on s.codigo = p.codigo_subgrupo where n.emissao "
              "between :pDe and :pAte") +
            w + S(" order by 4, p.codigo_grupo, n.numero, i.pk"),
        p);
}

} // namespace tulvar::estoque
