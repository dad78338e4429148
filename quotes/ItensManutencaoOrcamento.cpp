/*
 * Edits the lines of a stored quote directly in `orcamentos2`. The cell rules with calculations
 * load the row into a TItem with Le, change it, recompute totals and write it back with Grava, so
 * an edit is in the table as soon as its function returns. Adding, deleting and the plain cost and
 * discount cells go straight to SQL. These functions total single lines only, not the quote. The
 * caller supplies the rounding mode and, where a question or alert may arise, the dialogs.
 */
#include "quotes/ItensManutencaoOrcamento.h"

#include "catalogue/PrecosProduto.h"
#include "platform/core/Failure.h"
#include "pos/LinhaVenda.h"

namespace tulvar::quotes {

const char* const kSemTabelaPrecoManutencao =
    "Nenhuma Tabela de Preço Cadastrada Para esse produto, Favor Verificar";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
// An absent value becomes a null QVariant instead of 0, so an empty cell stays empty when the row
// is written back.
QVariant V(const std::optional<Decimal>& d) {
    return d ? QVariant::fromValue(*d) : QVariant();
}

// One row in memory. The optional fields keep null apart from zero or empty text, which matters
// because Grava writes back nearly everything that was read.
struct TItem {
    qint64 pk = 0;
    std::optional<qint64> codigo_produto;
    QString nome_produto, un;
    std::optional<QString> aliquota;
    std::optional<Decimal> custo_un, qtd, ml, valor_un_vista, valor_total_vista, valor_un_prazo,
        valor_total_prazo, desconto;
};

// A missing row gives an item holding nothing but its key; a later Grava then matches no row and
// changes nothing.
TItem Le(db::Connection& c, qint64 pk) {
    const auto r = c.exec(S("select * from orcamentos2 where pk = :pk"), {{S("pk"), pk}});
    TItem i;
    i.pk = pk;
    if (r.isEmpty())
        return i;
    i.codigo_produto = r.integer(0, S("codigo_produto"));
    i.nome_produto = r.text(0, S("nome_produto"));
    i.un = r.text(0, S("un"));
    // Text alone would not show whether the column was null, so null is tested first and survives
    // the round trip.
    if (!r.isNull(0, S("aliquota")))
        i.aliquota = r.text(0, S("aliquota"));
    // Pairs each column with the field it fills. The first entry spells out std::pair because that
    // fixes the type for the bare braces after it.
    for (auto [campo, v] : {std::pair{"custo_un", &i.custo_un},
                            {"qtd", &i.qtd},
                            {"ml", &i.ml},
                            {"valor_un_vista", &i.valor_un_vista},
                            {"valor_total_vista", &i.valor_total_vista},
                            {"valor_un_prazo", &i.valor_un_prazo},
                            {"valor_total_prazo", &i.valor_total_prazo},
                            {"desconto", &i.desconto}})
        *v = r.decimal(0, S(campo));
    return i;
}

// Overwrites the product, price and total columns together, so the item must come from Le or the
// untouched cells would be lost. The discount is left out: it is used in a calculation here but
// saved only through GravaCampoItemManutencao.
void Grava(db::Connection& c, const TItem& i) {
    c.exec(
        S("update orcamentos2 set codigo_produto = :cod, nome_produto = :nome, un = :un, aliquota = :aliq, "
          "custo_un = :custo, qtd = :qtd, ml = :ml, valor_un_vista = :uv, valor_total_vista = :tv, "
          "valor_un_prazo = :up, valor_total_prazo = :tp where pk = :pk"),
        {{S("cod"), i.codigo_produto ? QVariant(*i.codigo_produto) : QVariant()},
         {S("nome"), i.nome_produto},
         {S("un"), i.un},
         {S("aliq"), i.aliquota ? QVariant(*i.aliquota) : QVariant()},
         {S("custo"), V(i.custo_un)},
         {S("qtd"), V(i.qtd)},
         {S("ml"), V(i.ml)},
         {S("uv"), V(i.valor_un_vista)},
         {S("tv"), V(i.valor_total_vista)},
         {S("up"), V(i.valor_un_prazo)},
         {S("tp"), V(i.valor_total_prazo)},
         {S("pk"), i.pk}});
}

Decimal Z(const std::optional<Decimal>& d) {
    return d.value_or(Decimal());
}

// The line total rule: the total as it was for a mode that neither rounds nor truncates.
void Total(std::optional<Decimal>& total, const QString& modo, const Decimal& x) {
    // An empty result leaves `total` untouched, null included.
    if (const auto t = pos::TotalPeloModo(modo, x))
        total = *t;
}
// Takes no discount off: 3 × 10.00 with a discount of 2.00 still gives 30.00 before the mode is
// applied.
void Totais(TItem& i, const QString& modo) {
    Total(i.valor_total_vista, modo, Z(i.qtd) * Z(i.valor_un_vista));
    Total(i.valor_total_prazo, modo, Z(i.qtd) * Z(i.valor_un_prazo));
}

// Takes the product off the line but keeps quantity, margin and discount. The prices become 0, not
// null, and the totals only follow once Totais runs.
void Limpa(TItem& i) {
    i.codigo_produto.reset();
    i.nome_produto.clear();
    i.un.clear();
    i.custo_un.reset();
    i.aliquota.reset();
    i.valor_un_vista = Decimal();
    i.valor_un_prazo = Decimal();
}

// The result is empty when the code does not exist; callers test that before reading row 0.
db::Result Produto(db::Connection& c, qint64 codigo) {
    return c.exec(S("select nome, un, custo, preco_vista, preco_prazo, aliquota, icms, usa_tabela_preco from "
                    "produtos where codigo = :nCod"),
                  {{S("nCod"), codigo}});
}

// Needs a result with at least one row. It leaves the quantity and margin alone, and a blank rate
// keeps the one already on the line. Null prices stay null here and count as 0 in Totais.
void Preenche(TItem& i, qint64 codigo, const db::Result& p) {
    i.codigo_produto = codigo;
    i.nome_produto = p.text(0, S("nome"));
    i.un = p.text(0, S("un"));
    i.valor_un_vista = p.decimal(0, S("preco_vista"));
    i.valor_un_prazo = p.decimal(0, S("preco_prazo"));
    i.custo_un = p.decimal(0, S("custo"));
    if (!p.text(0, S("aliquota")).trimmed().isEmpty())
        i.aliquota = p.text(0, S("aliquota"));
}

} // namespace

qint64 IncluiItemOrcamento(db::Connection& c, qint64 numero) {
    // `returning pk` hands back the new key from the insert itself, so no second query has to find
    // the row.
    return *c.exec(S("insert into orcamentos2 (numero, qtd) values (:n, 1) returning pk"), {{S("n"), numero}})
                .integer(0, 0);
}

void ExcluiItemOrcamento(db::Connection& c, qint64 pk) {
    c.exec(S("delete from orcamentos2 where pk = :pk"), {{S("pk"), pk}});
}

// Catches both lines added and never filled and lines whose code was later cleared, since Limpa
// resets the code to null.
void ApagaItensSemProduto(db::Connection& c, qint64 numero) {
    c.exec(S("delete from orcamentos2 where numero = :n and codigo_produto is null"), {{S("n"), numero}});
}

// Writes the one cell and recomputes nothing. A changed discount therefore reaches the credit
// total only when a margin is next accepted.
void GravaCampoItemManutencao(db::Connection& c, qint64 pk, const QString& campo,
                              const std::optional<Decimal>& valor) {
    // A column name cannot be a bound parameter, so it becomes part of the statement text. Only
    // these two names get that far; another one raises Failure before any SQL runs.
    if (campo != u"custo_un" && campo != u"desconto")
        throw Failure(S("O campo ") + campo + S(" não pode ser alterado."));
    c.exec(S("update orcamentos2 set ") + campo + S(" = :v where pk = :pk"),
           {{S("v"), V(valor)}, {S("pk"), pk}});
}

// Sorts the text into four cases: empty, not found, priced from the product, priced from a list.
// An empty text clears the line silently, while an unknown code also raises the alert.
bool EntraCodigoItemManutencao(db::Connection& c, qint64 pk, const QString& texto, const QString& modo,
                               const TDialogosItemManutencao& d) {
    TItem i = Le(c, pk);
    const QString t = texto.trimmed();
    bool achou = false;
    bool ok = false;
    // Text that is not a whole number leaves `ok` false; the product query is then skipped and the
    // code treated as not found.
    const qint64 codigo = t.toLongLong(&ok);
    if (t.isEmpty()) {
        Limpa(i);
    } else if (const auto p = ok ? Produto(c, codigo) : db::Result(); p.isEmpty()) {
        Limpa(i);
        d.alerta(S("Código Não Encontrado !"));
    } else if (p.text(0, S("usa_tabela_preco")).trimmed() != u"S") {
        // `p` was declared in the condition above and remains in scope in the branches after it,
        // so the product is read only once.
        Preenche(i, codigo, p);
        achou = true;
    } else {
        const TTabelaPrecoEscolhida e = d.tabelaPreco(codigo);
        if (e.resultado == TResultadoTabelaPreco::SemTabelas) {
            d.alerta(S(kSemTabelaPrecoManutencao));
            Limpa(i);
            Grava(c, i);
            return false;
        }
        if (e.resultado == TResultadoTabelaPreco::Escolhida) {
            Preenche(i, codigo, p);
            // The list price has to come after Preenche, which has just put the product's own
            // prices on the line.
            i.valor_un_vista = e.preco;
            i.valor_un_prazo = e.preco;
            i.qtd = e.qtd;
        }
        achou = true;
    }
    // Common ending for the cleared and the filled line: with both prices at 0, a rounding or
    // truncating mode brings the totals of a cleared line to 0.
    Totais(i, modo);
    Grava(c, i);
    return achou;
}

// An unknown product leaves the stored line as it was, with no alert and no write.
void EscolheProdutoItemManutencao(db::Connection& c, qint64 pk, qint64 produto, const QString& modo) {
    TItem i = Le(c, pk);
    const auto p = Produto(c, produto);
    if (p.isEmpty())
        return;
    Preenche(i, produto, p);
    Totais(i, modo);
    Grava(c, i);
}

void AlteraQtdItemManutencao(db::Connection& c, qint64 pk, const std::optional<Decimal>& qtd,
                             const QString& modo) {
    TItem i = Le(c, pk);
    // An emptied cell counts as 0, not as null.
    i.qtd = qtd.value_or(Decimal());
    Totais(i, modo);
    Grava(c, i);
}

// Touches the cash price and its total only; margin and credit price are not derived from it,
// unlike the rule for quotes still in the work table.
void AlteraVistaItemManutencao(db::Connection& c, qint64 pk, const std::optional<Decimal>& valor,
                               const QString& modo) {
    TItem i = Le(c, pk);
    i.valor_un_vista = valor.value_or(Decimal());
    Total(i.valor_total_vista, modo, Z(i.qtd) * Z(i.valor_un_vista));
    Grava(c, i);
}

// The credit counterpart: the cash side and the margin stay as they are.
void AlteraPrazoItemManutencao(db::Connection& c, qint64 pk, const std::optional<Decimal>& valor,
                               const QString& modo) {
    TItem i = Le(c, pk);
    i.valor_un_prazo = valor.value_or(Decimal());
    Total(i.valor_total_prazo, modo, Z(i.qtd) * Z(i.valor_un_prazo));
    Grava(c, i);
}

// Derives both prices from the cost: the margin gives the cash price, and the product's interest
// on top gives the credit price.
void AlteraMargemItemManutencao(db::Connection& c, qint64 pk, const std::optional<Decimal>& ml,
                                const QString& modo, bool pedirSenha, const TDialogosItemManutencao& d) {
    TItem i = Le(c, pk);
    const Decimal antigo = Z(i.ml);
    const Decimal novo = ml.value_or(Decimal());
    // Consent is asked only for a lower margin, with an empty old one counting as 0. A refusal
    // writes the old margin back and leaves prices and totals alone.
    if (novo < antigo && pedirSenha && !d.gerente()) {
        i.ml = antigo;
        Grava(c, i);
        return;
    }
    i.ml = novo;
    i.valor_un_vista = precos::PrecoPorMargem(Z(i.custo_un).rounded(4, Rounding::HalfEven), novo);
    // A line without product binds null, which equals no code in SQL, so no row comes back and the
    // interest is 0.
    const auto j = c.exec(S("select juros from produtos where codigo = :pCod"),
                          {{S("pCod"), i.codigo_produto ? QVariant(*i.codigo_produto) : QVariant()}});
    i.valor_un_prazo =
        precos::PrazoPorJuros(*i.valor_un_vista, j.isEmpty() ? Decimal() : j.decimalOr(0, S("juros")));
    Total(i.valor_total_vista, modo, Z(i.qtd) * Z(i.valor_un_vista));
    // With quantity 2, prices of 12 and 15 and a discount of 5, the cash total starts from 24 and
    // the credit total from 30 - 5 = 25.
    Total(i.valor_total_prazo, modo, Z(i.qtd) * Z(i.valor_un_prazo) - Z(i.desconto));
    Grava(c, i);
}

} // namespace tulvar::quotes
