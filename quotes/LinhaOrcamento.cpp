/*
 * Moves product and service lines of a quote between the work tables and memory. Both kinds go
 * through the same two helpers, Le to fetch a row by key and Grava to write one, where a `pk` of 0
 * means a line not stored yet. Values travel paired with their column names, so the tables' column
 * order does not matter. A change in memory, Esvazia included, reaches the table only when the
 * line is written back.
 */
#include "quotes/LinhaOrcamento.h"

#include "platform/db/ValoresOpcionais.h"

#include <QStringList>

namespace tulvar::quotes {

namespace {

// The name serves as both column and placeholder, and goes into the SQL unquoted, so it must be a
// plain Latin-1 identifier.
std::pair<QString, QVariant> P(const char* nome, const QVariant& v) {
    return {QLatin1String(nome), v};
}

// Gives a result without rows when the key is not there, which both readers turn into an empty
// optional.
db::Result Le(db::Connection& c, const QString& tabela, qint64 pk) {
    return c.exec(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE pk = :pPk"),
                  {{QStringLiteral("pPk"), pk}});
}

// An insert for a line without key, else an update of its row; the key it has afterwards.
qint64 Grava(db::Connection& c, const QString& tabela, qint64 pk, db::Params p) {
    // The three lists are built from the same pairs and so stay in step: `qtd` gives "qtd", ":qtd"
    // and "qtd = :qtd". The insert uses the first two, the update the third.
    QStringList nomes, marcas, sets;
    for (const auto& [nome, valor] : p) {
        nomes << nome;
        marcas << QStringLiteral(":") + nome;
        sets << nome + QStringLiteral(" = :") + nome;
    }
    if (pk == 0)
        return c
            .exec(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + nomes.join(u", ") +
                      QStringLiteral(") VALUES (") + marcas.join(u", ") + QStringLiteral(") RETURNING pk"),
                  p)
            .integerOr(0, QStringLiteral("pk"), 0);
    // The key is added after the loop so that it is bound for the WHERE without appearing in the
    // SET list. No column may be called `pPk`, or the two placeholders would clash.
    p.append({QStringLiteral("pPk"), pk});
    c.exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + sets.join(u", ") +
               QStringLiteral(" WHERE pk = :pPk"),
           p);
    return pk;
}

} // namespace

// The key, quantity, type, price table, commission, margin and discount are kept, so a later save
// updates the same row.
void TLinhaOrcamento::Esvazia() {
    codigo_produto.reset();
    nome_produto.clear();
    un.clear();
    valor_un_vista = Decimal();
    valor_un_prazo = Decimal();
    custo_un.reset();
    aliquota.clear();
    icms.reset();
    // A line without product counts nothing in the totals.
    valor_total_vista.reset();
    // Absent is not the same as 0 here: the unit prices above are set to 0, while both totals hold
    // no value.
    valor_total_prazo.reset();
}

// The key is taken from the argument, so the line read can be passed straight to
// GravaLinhaOrcamento and updates the row it came from.
std::optional<TLinhaOrcamento> LeLinhaOrcamento(db::Connection& c, const TTabelasOrcamento& t, qint64 pk) {
    const db::Result r = Le(c, t.sql(TabelaOrcamento::Orcamentos2), pk);
    if (r.rows() == 0)
        return std::nullopt;
    auto dec = [&](const char* col) { return r.decimal(0, QLatin1String(col)); };
    TLinhaOrcamento l;
    l.pk = pk;
    l.codigo_produto = r.integer(0, QStringLiteral("codigo_produto"));
    l.nome_produto = r.text(0, QStringLiteral("nome_produto"));
    l.un = r.text(0, QStringLiteral("un")).trimmed();
    l.aliquota = r.text(0, QStringLiteral("aliquota")).trimmed();
    // Trimming makes a type of blanks empty, and GravaLinhaOrcamento then stores it as "P".
    l.tipo = r.text(0, QStringLiteral("tipo")).trimmed();
    l.nome_tabela_preco = r.text(0, QStringLiteral("nome_tabela_preco"));
    l.custo_un = dec("custo_un");
    l.qtd = dec("qtd");
    l.valor_un_vista = dec("valor_un_vista");
    l.valor_total_vista = dec("valor_total_vista");
    l.valor_un_prazo = dec("valor_un_prazo");
    l.valor_total_prazo = dec("valor_total_prazo");
    l.icms = dec("icms");
    l.comissao_tabela_preco = dec("comissao_tabela_preco");
    l.ml = dec("ml");
    l.desconto = dec("desconto");
    return l;
}

// The line is taken by reference to receive its key: after a first save `pk` is no longer 0, so
// the next save updates the row and does not append another.
void GravaLinhaOrcamento(db::Connection& c, const TTabelasOrcamento& t, TLinhaOrcamento& l) {
    // Commission, margin and discount are written as 0 when absent, and an empty type as "P". A
    // line read with gaps in these fields therefore does not come back from a save unchanged.
    l.pk =
        Grava(c, t.sql(TabelaOrcamento::Orcamentos2), l.pk,
              {P("codigo_produto", db::valorOuNulo(l.codigo_produto)),
               P("nome_produto", db::textoOuNulo(l.nome_produto)), P("un", db::textoOuNulo(l.un)),
               P("custo_un", db::valorOuNulo(l.custo_un)), P("qtd", db::valorOuNulo(l.qtd)),
               P("valor_un_vista", db::valorOuNulo(l.valor_un_vista)),
               P("valor_total_vista", db::valorOuNulo(l.valor_total_vista)),
               P("valor_un_prazo", db::valorOuNulo(l.valor_un_prazo)),
               P("valor_total_prazo", db::valorOuNulo(l.valor_total_prazo)),
               P("aliquota", db::textoOuNulo(l.aliquota)), P("icms", db::valorOuNulo(l.icms)),
               P("comissao_tabela_preco", QVariant::fromValue(l.comissao_tabela_preco.value_or(Decimal()))),
               P("nome_tabela_preco", db::textoOuNulo(l.nome_tabela_preco)),
               P("ml", QVariant::fromValue(l.ml.value_or(Decimal()))),
               P("desconto", QVariant::fromValue(l.desconto.value_or(Decimal()))),
               P("tipo", l.tipo.isEmpty() ? QVariant(QStringLiteral("P")) : QVariant(l.tipo))});
}

std::optional<TServicoOrcamento> LeServicoOrcamento(db::Connection& c, const TTabelasOrcamento& t,
                                                    qint64 pk) {
    const db::Result r = Le(c, t.sql(TabelaOrcamento::Orcamentos3), pk);
    if (r.rows() == 0)
        return std::nullopt;
    TServicoOrcamento s;
    s.pk = pk;
    s.codigo_servico = r.integer(0, QStringLiteral("codigo_servico"));
    s.nome_servico = r.text(0, QStringLiteral("nome_servico"));
    s.aliquota = r.text(0, QStringLiteral("aliquota")).trimmed();
    s.custo_un = r.decimal(0, QStringLiteral("custo_un"));
    s.qtd = r.decimal(0, QStringLiteral("qtd"));
    s.valor_un = r.decimal(0, QStringLiteral("valor_un"));
    s.valor_total = r.decimal(0, QStringLiteral("valor_total"));
    return s;
}

// The service is const, so the key from an insert is not handed back. An object whose `pk` is 0 is
// appended on each call; to update that row later, it has to be read again by its key.
void GravaServicoOrcamento(db::Connection& c, const TTabelasOrcamento& t, const TServicoOrcamento& s) {
    // Unlike the product line, no field gets a default here.
    Grava(c, t.sql(TabelaOrcamento::Orcamentos3), s.pk,
          {P("codigo_servico", db::valorOuNulo(s.codigo_servico)),
           P("nome_servico", db::textoOuNulo(s.nome_servico)), P("custo_un", db::valorOuNulo(s.custo_un)),
           P("qtd", db::valorOuNulo(s.qtd)), P("valor_un", db::valorOuNulo(s.valor_un)),
           P("valor_total", db::valorOuNulo(s.valor_total)), P("aliquota", db::textoOuNulo(s.aliquota))});
}

} // namespace tulvar::quotes
