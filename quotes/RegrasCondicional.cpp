/*
 * Reads, prices, totals and stores consignment lines, and decides whether a consignment may be
 * finished. One reader and one writer serve both the station's work table and the stored
 * `condicional2`; only the table name differs. A line is meant to be read whole, changed in the
 * struct and written back whole. TotalizaLinha touches the struct alone, while TotalizaCondicional
 * sums the table, so a changed line has to be written before the totals are taken.
 */
#include "quotes/RegrasCondicional.h"

#include "pos/LinhaVenda.h"

namespace tulvar::quotes {

namespace {

// A missing figure goes out as an empty QVariant, which keeps it apart from a real 0.
QVariant Valor(const std::optional<Decimal>& d) {
    return d ? QVariant::fromValue(*d) : QVariant();
}
// An empty text is treated like a missing figure, not passed on as a text of length zero.
QVariant Texto(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

std::optional<TClienteCondicional> LeClienteCondicional(db::Connection& c, qint64 codigo) {
    const auto r =
        c.exec(QStringLiteral("select nome, credito, spc, endereco, bairro, nome_cidade, nome_estado, "
                              "cep, numero from clientes where codigo = :nCod"),
               {{QStringLiteral("nCod"), codigo}});
    if (r.rows() == 0)
        return std::nullopt;
    // Trimming here lets EnderecoCliente test for empty parts without meeting fields made of
    // blanks.
    auto t = [&](const char* col) { return r.text(0, QLatin1String(col)).trimmed(); };
    // The values fill the struct by position, so their order must follow its declaration. All but
    // the first are strings, and two swapped ones would still compile.
    return TClienteCondicional{codigo,      t("nome"),        t("credito"),     t("spc"), t("endereco"),
                               t("bairro"), t("nome_cidade"), t("nome_estado"), t("cep"), t("numero")};
}

// Each part brings its own separator, so a missing one leaves no gap: without a number the result
// is "Rua X - Bairro: Centro".
QString EnderecoCliente(const TClienteCondicional& k) {
    QString e = k.endereco;
    if (!k.numero.isEmpty())
        e += QString::fromUtf8(", Nº ") + k.numero;
    if (!k.bairro.isEmpty())
        e += QStringLiteral(" - Bairro: ") + k.bairro;
    return e;
}

TPrecoLinha PrecoProduto(bool mostrarPrazo, const QString& precoVP, const std::optional<Decimal>& vista,
                         const std::optional<Decimal>& prazo) {
    // A price the product lacks becomes 0 here, not an empty value, so the line's old credit price
    // is replaced too.
    if (mostrarPrazo)
        return {vista.value_or(Decimal()), prazo.value_or(Decimal())};
    // With a cash price of 10 and a credit price of 12, "P" gives 12 and any other setting 10. The
    // chosen price does not fall back on the other: "P" without a credit price gives 0.
    return {(precoVP.trimmed() == u"P" ? prazo : vista).value_or(Decimal()), std::nullopt};
}

std::optional<TProdutoCondicional> LeProdutoCondicional(db::Connection& c, qint64 codigo) {
    const auto r =
        c.exec(QStringLiteral("select nome, un, custo, preco_vista, preco_prazo, aliquota, estoque "
                              "from produtos where codigo = :nCod"),
               {{QStringLiteral("nCod"), codigo}});
    if (r.rows() == 0)
        return std::nullopt;
    TProdutoCondicional p;
    p.codigo = codigo;
    p.nome = r.text(0, QStringLiteral("nome"));
    p.un = r.text(0, QStringLiteral("un")).trimmed();
    p.aliquota = r.text(0, QStringLiteral("aliquota")).trimmed();
    // The figures stay optional, so that a price never filled in can still be told from a price of
    // 0.
    p.custo = r.decimal(0, QStringLiteral("custo"));
    p.preco_vista = r.decimal(0, QStringLiteral("preco_vista"));
    p.preco_prazo = r.decimal(0, QStringLiteral("preco_prazo"));
    p.estoque = r.decimal(0, QStringLiteral("estoque"));
    return p;
}

Decimal EstoqueProduto(db::Connection& c, std::optional<qint64> codigo) {
    if (!codigo)
        return Decimal();
    const auto r = c.exec(QStringLiteral("select estoque from produtos where codigo = :Cod"),
                          {{QStringLiteral("Cod"), *codigo}});
    return r.rows() == 0 ? Decimal() : r.decimal(0, 0).value_or(Decimal());
}

namespace {

// A line of the work table or of the stored consignment (`tabela` quoted for the statement).
std::optional<TLinhaCondicional> LeLinha(db::Connection& c, const QString& tabela, qint64 pk) {
    // A table name cannot be a bound parameter, so it is joined into the statement; the callers
    // pass a name from TTabelasCondicional or a fixed one. Only the key is bound.
    const auto r = c.exec(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE pk = :pPk"),
                          {{QStringLiteral("pPk"), pk}});
    if (r.rows() == 0)
        return std::nullopt;
    TLinhaCondicional l;
    l.pk = pk;
    l.codigo_produto = r.integer(0, QStringLiteral("codigo_produto"));
    l.nome_produto = r.text(0, QStringLiteral("nome_produto"));
    l.un = r.text(0, QStringLiteral("un"));
    l.aliquota = r.text(0, QStringLiteral("aliquota"));
    l.valor_un = r.decimal(0, QStringLiteral("valor_un"));
    l.valor_un_prazo = r.decimal(0, QStringLiteral("valor_un_prazo"));
    l.qtd = r.decimal(0, QStringLiteral("qtd"));
    l.valor_total = r.decimal(0, QStringLiteral("valor_total"));
    l.valor_total_prazo = r.decimal(0, QStringLiteral("valor_total_prazo"));
    l.custo_un = r.decimal(0, QStringLiteral("custo_un"));
    return l;
}

// Writes every column listed, so a field left empty in `l` clears what the row held; start from a
// line that was read. Name, unit and aliquota are cut to 100, 3 and 2 characters: a unit "CAIXA"
// is written as "CAI". A pk that matches no row changes nothing.
void GravaLinha(db::Connection& c, const QString& tabela, const TLinhaCondicional& l) {
    c.exec(
        QStringLiteral("UPDATE ") + tabela +
            QStringLiteral(" SET codigo_produto = :cod, nome_produto = :nome, un = :un, valor_un = :vu, "
                           "valor_un_prazo = :vup, qtd = :qtd, valor_total = :vt, valor_total_prazo = :vtp, "
                           "custo_un = :custo, aliquota = :aliq WHERE pk = :pk"),
        {{QStringLiteral("cod"), l.codigo_produto ? QVariant(*l.codigo_produto) : QVariant()},
         {QStringLiteral("nome"), Texto(l.nome_produto.left(100))},
         {QStringLiteral("un"), Texto(l.un.left(3))},
         {QStringLiteral("vu"), Valor(l.valor_un)},
         {QStringLiteral("vup"), Valor(l.valor_un_prazo)},
         {QStringLiteral("qtd"), Valor(l.qtd)},
         {QStringLiteral("vt"), Valor(l.valor_total)},
         {QStringLiteral("vtp"), Valor(l.valor_total_prazo)},
         {QStringLiteral("custo"), Valor(l.custo_un)},
         {QStringLiteral("aliq"), Texto(l.aliquota.left(2))},
         {QStringLiteral("pk"), l.pk}});
}

} // namespace

std::optional<TLinhaCondicional> LeLinhaCondicional(db::Connection& c, const TTabelasCondicional& t,
                                                    qint64 pk) {
    return LeLinha(c, t.sql(TabelaCondicional::Condicional2), pk);
}

void GravaLinhaCondicional(db::Connection& c, const TTabelasCondicional& t, const TLinhaCondicional& l) {
    GravaLinha(c, t.sql(TabelaCondicional::Condicional2), l);
}

std::optional<TLinhaCondicional> LeLinhaCondicional2(db::Connection& c, qint64 pk) {
    return LeLinha(c, QStringLiteral("condicional2"), pk);
}

void GravaLinhaCondicional2(db::Connection& c, const TLinhaCondicional& l) {
    GravaLinha(c, QStringLiteral("condicional2"), l);
}

// RETURNING hands back the key from the INSERT itself, so no second query has to guess which line
// is the new one. The product stays unset until the line is filled and written.
qint64 IncluiLinhaCondicional(db::Connection& c, const TTabelasCondicional& t) {
    return *c.exec(QStringLiteral("INSERT INTO ") + t.sql(TabelaCondicional::Condicional2) +
                   QStringLiteral(" (qtd) VALUES (0) RETURNING pk"))
                .integer(0, 0);
}

void ExcluiLinhaCondicional(db::Connection& c, const TTabelasCondicional& t, qint64 pk) {
    c.exec(QStringLiteral("DELETE FROM ") + t.sql(TabelaCondicional::Condicional2) +
               QStringLiteral(" WHERE pk = :pk"),
           {{QStringLiteral("pk"), pk}});
}

// IncluiLinhaCondicional creates lines without a product, and one left blank stays in the table
// until this runs. Run it before ContaLinhasCondicional, or blank lines count as products in
// ConfereFinalizacao.
void ExcluiLinhasSemProduto(db::Connection& c, const TTabelasCondicional& t) {
    c.exec(QStringLiteral("DELETE FROM ") + t.sql(TabelaCondicional::Condicional2) +
           QStringLiteral(" WHERE codigo_produto IS NULL"));
}

int ContaLinhasCondicional(db::Connection& c, const TTabelasCondicional& t) {
    return int(c.exec(QStringLiteral("SELECT count(*) FROM ") + t.sql(TabelaCondicional::Condicional2))
                   .integer(0, 0)
                   .value_or(0));
}

void TotalizaLinha(TLinhaCondicional& l, const QString& modo, bool comPrazo) {
    const Decimal qtd = l.qtd.value_or(Decimal());
    if (const auto total = pos::TotalPeloModo(modo.trimmed(), qtd * l.valor_un.value_or(Decimal())))
        l.valor_total = *total;
    // The credit total is left as it was, not cleared.
    if (!comPrazo)
        return;
    if (const auto total = pos::TotalPeloModo(modo.trimmed(), qtd * l.valor_un_prazo.value_or(Decimal())))
        l.valor_total_prazo = *total;
}

// SUM over an empty table gives one row of NULLs, which value_or turns into 0; the COALESCE inside
// makes a line without a total count as 0.
TTotaisCondicional TotalizaCondicional(db::Connection& c, const TTabelasCondicional& t) {
    const auto r = c.exec(QStringLiteral("SELECT SUM(COALESCE(valor_total, 0)) AS total, "
                                         "SUM(COALESCE(valor_total_prazo, 0)) AS total_prazo  FROM ") +
                          t.sql(TabelaCondicional::Condicional2));
    return {r.decimal(0, 0).value_or(Decimal()), r.decimal(0, 1).value_or(Decimal())};
}

// Works only on what the caller passes, so `linhas` and `total` must be taken after the last
// change to the lines. The first failed check is the one reported.
std::optional<TRecusaFinalizacao> ConfereFinalizacao(const QString& codigoCliente,
                                                     const QString& codigoVendedor, int linhas,
                                                     const Decimal& total) {
    if (codigoCliente.trimmed().isEmpty())
        return TRecusaFinalizacao{QString::fromUtf8("Código Do Cliente Não Informado !"),
                                  CampoFinalizacao::Cliente};
    if (codigoVendedor.trimmed().isEmpty())
        return TRecusaFinalizacao{QString::fromUtf8("Código Do Vendedor Não Informado !"),
                                  CampoFinalizacao::Vendedor};
    // This refusal and the next name no field, so `campo` keeps Nenhum and the cursor has nowhere
    // to go.
    if (linhas == 0)
        return TRecusaFinalizacao{QStringLiteral("Condicional Sem Produtos !")};
    // Judged at two decimals, half to even: 0.004 and 0.005 both round to 0.00 and are refused,
    // 0.006 becomes 0.01 and passes.
    if (total.rounded(2, Rounding::HalfEven).isZero())
        return TRecusaFinalizacao{QStringLiteral("Condicional Sem Valor !")};
    return std::nullopt;
}

} // namespace tulvar::quotes
