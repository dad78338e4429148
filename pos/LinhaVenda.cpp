/*
 * Loads one row of the Vendas2 work table into a TLinhaVenda, writes it back whole or deletes it,
 * and offers two helpers for the amounts put on such a line. A zero pk marks a line with no row
 * yet: GravaLinhaVenda inserts it and stores the new key in the struct, so a later save of the
 * same struct updates that row. Campos is the list of written columns while LeLinhaVenda names the
 * read ones itself, so a new column has to be added in both places.
 */
#include "pos/LinhaVenda.h"

#include "catalogue/PrecosProduto.h"
#include "platform/core/Format.h"
#include "platform/db/ValoresOpcionais.h"
#include "pos/RegrasVenda.h"

#include <QStringList>

namespace tulvar::pos {

namespace {

// The fields of a line in the order they are written.
db::Params Campos(const TLinhaVenda& l) {
    auto p = [](const char* nome, const QVariant& v) { return qMakePair(QLatin1String(nome), v); };
    // Blanks get a default here: an empty tipo is stored as P, an empty grade or lote as N, and an
    // unset rateio_desconto as true. A line read with one of these blank therefore gets the
    // default written into its row at the next save. puxou_orcamento is not listed, so an update
    // leaves its stored value alone.
    return {
        p("codigo_produto", db::valorOuNulo(l.codigo_produto)),
        p("nome_produto", db::textoOuNulo(l.nome_produto)),
        p("un", db::textoOuNulo(l.un)),
        p("qtd", db::valorOuNulo(l.qtd)),
        p("valor_un", db::valorOuNulo(l.valor_un)),
        p("valor_total", db::valorOuNulo(l.valor_total)),
        p("custo_un", db::valorOuNulo(l.custo_un)),
        p("ml", db::valorOuNulo(l.ml)),
        p("desconto", db::valorOuNulo(l.desconto)),
        p("aliquota", db::textoOuNulo(l.aliquota)),
        p("ncm", db::textoOuNulo(l.ncm)),
        p("tipo", l.tipo.isEmpty() ? QVariant(QStringLiteral("P")) : QVariant(l.tipo)),
        p("grade", l.grade.isEmpty() ? QVariant(QStringLiteral("N")) : QVariant(l.grade)),
        p("lote", l.lote.isEmpty() ? QVariant(QStringLiteral("N")) : QVariant(l.lote)),
        p("fp", db::textoOuNulo(l.fp)),
        p("icms", db::valorOuNulo(l.icms)),
        p("valor_icms", db::valorOuNulo(l.valor_icms)),
        p("qtd_comprimidos", db::valorOuNulo(l.qtd_comprimidos)),
        p("valor_fp", db::valorOuNulo(l.valor_fp)),
        p("comissao_tabela_preco", db::valorOuNulo(l.comissao_tabela_preco)),
        p("nome_tabela_preco", db::textoOuNulo(l.nome_tabela_preco)),
        p("codigo_cfop", db::valorOuNulo(l.codigo_cfop)),
        p("cfop", db::textoOuNulo(l.cfop)),
        p("cst_icms", db::textoOuNulo(l.cst_icms)),
        p("cst_pis", db::textoOuNulo(l.cst_pis)),
        p("cst_cofins", db::textoOuNulo(l.cst_cofins)),
        p("rateio_desconto", l.rateio_desconto ? QVariant(*l.rateio_desconto) : QVariant(true)),
    };
}

} // namespace

std::optional<TLinhaVenda> LeLinhaVenda(db::Connection& c, const TTabelasVenda& t, qint64 pk) {
    const auto r = c.exec(QStringLiteral("SELECT * FROM ") + t.sql(TabelaVenda::Vendas2) +
                              QStringLiteral(" WHERE pk = :pPk"),
                          {{QStringLiteral("pPk"), pk}});
    if (r.rows() == 0)
        return std::nullopt;
    TLinhaVenda l;
    l.pk = pk;
    // Codes are trimmed, so a padded value compares equal to a plain one, while the two names are
    // read through r.text directly and keep their spaces.
    auto texto = [&](const char* col) { return r.text(0, QLatin1String(col)).trimmed(); };
    auto dec = [&](const char* col) { return r.decimal(0, QLatin1String(col)); };
    l.codigo_produto = r.integer(0, QStringLiteral("codigo_produto"));
    l.nome_produto = r.text(0, QStringLiteral("nome_produto"));
    l.un = texto("un");
    l.aliquota = texto("aliquota");
    l.ncm = texto("ncm");
    l.tipo = texto("tipo");
    l.grade = texto("grade");
    l.lote = texto("lote");
    l.fp = texto("fp");
    l.qtd = dec("qtd");
    l.valor_un = dec("valor_un");
    l.valor_total = dec("valor_total");
    l.custo_un = dec("custo_un");
    l.ml = dec("ml");
    l.desconto = dec("desconto");
    l.icms = dec("icms");
    l.valor_icms = dec("valor_icms");
    l.qtd_comprimidos = dec("qtd_comprimidos");
    l.valor_fp = dec("valor_fp");
    l.comissao_tabela_preco = dec("comissao_tabela_preco");
    l.nome_tabela_preco = r.text(0, QStringLiteral("nome_tabela_preco"));
    l.codigo_cfop = r.integer(0, QStringLiteral("codigo_cfop"));
    l.cfop = texto("cfop");
    l.cst_icms = texto("cst_icms");
    l.cst_pis = texto("cst_pis");
    l.cst_cofins = texto("cst_cofins");
    // Stays optional, unlike the flag after it: an unset value must not turn into false, because
    // Campos saves unset as true.
    l.rateio_desconto = r.flag(0, QStringLiteral("rateio_desconto"));
    l.puxou_orcamento = r.flag(0, QStringLiteral("puxou_orcamento")).value_or(false);
    return l;
}

void GravaLinhaVenda(db::Connection& c, const TTabelasVenda& t, TLinhaVenda& l) {
    db::Params p = Campos(l);
    QStringList nomes, marcas;
    for (const auto& [nome, valor] : p) {
        nomes << nome;
        marcas << QStringLiteral(":") + nome;
    }
    if (l.pk == 0) {
        const auto r =
            c.exec(QStringLiteral("INSERT INTO ") + t.sql(TabelaVenda::Vendas2) + QStringLiteral(" (") +
                       nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                       marcas.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING pk"),
                   p);
        l.pk = r.integerOr(0, QStringLiteral("pk"), 0);
        return;
    }
    QStringList sets;
    for (int i = 0; i < nomes.size(); ++i)
        sets << nomes[i] + QStringLiteral(" = ") + marcas[i];
    // Added after the name lists are built, so that pPk is bound for the WHERE and does not turn
    // up in SET.
    p.append({QStringLiteral("pPk"), l.pk});
    c.exec(QStringLiteral("UPDATE ") + t.sql(TabelaVenda::Vendas2) + QStringLiteral(" SET ") +
               sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE pk = :pPk"),
           p);
}

void ExcluiLinhaVenda(db::Connection& c, const TTabelasVenda& t, qint64 pk) {
    c.exec(QStringLiteral("DELETE FROM ") + t.sql(TabelaVenda::Vendas2) + QStringLiteral(" WHERE pk = :pPk"),
           {{QStringLiteral("pPk"), pk}});
}

// 2.349 becomes 2.35 in mode A and 2.34 in mode T. The comparison is exact, so a lower-case or
// padded mode yields nothing.
std::optional<Decimal> TotalPeloModo(const QString& modo, const Decimal& valor) {
    if (modo == u"A")
        return precos::RT(valor);
    if (modo == u"T")
        return Trunca(2, valor);
    return std::nullopt;
}

std::optional<Decimal> ValorDigitado(const QString& texto, const QString& coluna) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The screen form is tried first and the plain form just when that fails, so a text both can
    // read takes the screen's meaning.
    auto d = parseScreenDecimal(t);
    if (!d)
        d = Decimal::parse(t);
    // Both replacements are made in one arg call, so a percent sign typed by the operator is not
    // taken for a placeholder.
    if (!d)
        throw Failure(QStringLiteral("'%1' não é um valor válido para %2.").arg(t, coluna));
    return d;
}

} // namespace tulvar::pos
