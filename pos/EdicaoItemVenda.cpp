/*
 * Applies a value typed into a cell of a sale line. Each edit reads the line by its key,
 * recomputes the fields that depend on the value, writes the line and only then totals the sale,
 * so that the totals see the new row. A typed total also fixes the quantity, and `InformouTotal`
 * carries that quantity to the next quantity edit, which recognises it and leaves the line alone.
 * Questions and warnings go through the caller's callbacks.
 */
#include "pos/EdicaoItemVenda.h"

#include "catalogue/PrecosProduto.h"
#include "pos/ItemVenda.h"
#include "pos/LinhaVenda.h"
#include "shell/funcoes_texto.h"

namespace tulvar::pos {

const char* const kQtdNegativa = "Quantidade não pode ser menor que 0!";

namespace {

// qtd × valor_un, less the discount when its column is shown, by the mode.
void TotalComDesconto(TLinhaVenda& l, const TParametrosEdicao& p) {
    // A missing quantity, price or discount counts as 0.
    Decimal v = l.qtd.value_or(Decimal()) * l.valor_un.value_or(Decimal());
    if (p.descontoVisivel)
        v -= l.desconto.value_or(Decimal());
    // When the mode yields no total, the line keeps the one it had.
    if (const auto t = TotalPeloModo(p.ModoArredondar, v))
        l.valor_total = *t;
}

void Estoque(db::Connection& c, const TTabelasVenda& t, qint64 pk, const TParametrosEdicao& p,
             const TDialogosEdicao& d, TResultadoEdicao& r) {
    const TResultadoEstoque e = verificaEstoqueEPontoPedido(c, t, pk, p.estoque, d.estoque);
    r.Focus_vi = e.Focus_vi;
    r.Focus_Qtd = e.Focus_Qtd;
    // Joined with the earlier value, because the reorder warning may already have asked for the
    // grid; the other focus flags come from this check alone.
    r.focoGrade = r.focoGrade || e.focoGrade;
    r.focoValorUn = e.focoValorUn;
}

// A line that vanished since it was shown stops the edit with a Failure before anything is
// written.
TLinhaVenda Linha(db::Connection& c, const TTabelasVenda& t, qint64 pk) {
    auto l = LeLinhaVenda(c, t, pk);
    if (!l)
        throw Failure(QStringLiteral("A linha da venda não existe mais."));
    return *l;
}

} // namespace

TParametrosEdicao ParametrosEdicao(const TParametros& venda, const TParametros& produtos, int tipoNegocio,
                                   const QString& ModoArredondar, bool AtivarAviso, bool descontoVisivel,
                                   bool margemVisivel) {
    // `numeroMesa` is not filled here and stays 0 until the caller sets it.
    TParametrosEdicao p;
    p.tipoNegocio = tipoNegocio;
    p.ModoArredondar = ModoArredondar.trimmed();
    // A station without this parameter accepts negative quantities, whereas the password below is
    // asked only for an explicit "S".
    p.permiteQtdNegativa = venda.flag(QStringLiteral("permite_qtd_negativa")).value_or(true);
    p.pedirSenhaValorUn = venda.text(QStringLiteral("PEDIR_SENHA_ALTERAR_VALORUN")).trimmed() == u"S";
    p.descontoVisivel = descontoVisivel;
    p.margemVisivel = margemVisivel;
    p.estoque = ParametrosEstoque(venda, produtos, AtivarAviso);
    return p;
}

std::optional<Decimal> QuantidadePeloTotal(const Decimal& total, const Decimal& valorUn) {
    auto q = precos::QuantidadePorValor(total, valorUn);
    if (!q)
        return std::nullopt;
    // For a total of 10.00 at 3.00 the quantity is 3.333, which gives only 9.999, so it becomes
    // 3.334.
    const Decimal c = Truncar(valorUn * *q, 3, true);
    if (total > c)
        *q += Decimal(1, 3);
    return q;
}

TResultadoEdicao AlteraQuantidade(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                  const std::optional<Decimal>& valor, std::optional<Decimal>& InformouTotal,
                                  bool linhaBalanca, const TParametrosEdicao& p, const TDialogosEdicao& d) {
    TResultadoEdicao r;
    // Refused before the line is read, so nothing is written and `totais` stays empty.
    if (!p.permiteQtdNegativa && valor && valor->isNegative()) {
        d.alerta(QString::fromUtf8(kQtdNegativa));
        r.recusada = true;
        return r;
    }
    if (InformouTotal) {
        // The quantity a typed total just gave comes back once; it is already written.
        const bool eco = valor && *valor == *InformouTotal;
        // Cleared whether or not it matches: a different quantity goes on as an ordinary edit, and
        // the same one typed later is not mistaken for the echo.
        InformouTotal.reset();
        if (eco)
            return r;
    }
    if (!linhaBalanca) {
        TLinhaVenda l = Linha(c, t, pk);
        l.qtd = valor.value_or(Decimal::fromInt(1));
        const Decimal qtd = *l.qtd;
        const Decimal vu = l.valor_un.value_or(Decimal());
        if (p.tipoNegocio == kTipoFarmacia) {
            std::optional<Decimal> fracionada;
            if (l.fp == u"S" && l.codigo_produto) {
                const auto f =
                    c.exec(QStringLiteral("select qtd_fracionada from produtos where fp = :fp and codigo = "
                                          ":nCod"),
                           {{QStringLiteral("fp"), l.fp}, {QStringLiteral("nCod"), *l.codigo_produto}});
                fracionada = f.rows() > 0 ? f.decimal(0, 0) : std::nullopt;
            }
            if (l.fp == u"S") {
                // The price applies to the fractional units: 2 packs of 30 at 0.50 give 60 units
                // and a total of 30.00. Without a `qtd_fracionada` the count is 0.
                l.qtd_comprimidos = qtd * fracionada.value_or(Decimal());
                if (const auto v = TotalPeloModo(p.ModoArredondar, *l.qtd_comprimidos * vu)) {
                    l.valor_fp = *v;
                    l.valor_total = *v;
                }
            } else if (const auto v = TotalPeloModo(p.ModoArredondar, qtd * vu)) {
                l.valor_total = *v;
            }
        } else {
            TotalComDesconto(l, p);
        }
        // Written before the stock check below, which receives only the line's key and not the
        // edited copy.
        GravaLinhaVenda(c, t, l);
        // The reorder point, with the quantity now taken.
        if (l.codigo_produto && p.estoque.AVISAR_PONTO_PEDIDO == u"S" && p.estoque.AtivarAviso) {
            const auto pr =
                c.exec(QStringLiteral("select estoque, ponto_pedido from produtos where codigo = :nCod"),
                       {{QStringLiteral("nCod"), *l.codigo_produto}});
            if (pr.rows() > 0) {
                const Decimal estoque = pr.decimalOr(0, QStringLiteral("estoque"));
                const Decimal ponto = pr.decimalOr(0, QStringLiteral("ponto_pedido"));
                // With 12 in stock, 3 taken and a reorder point of 10, the 9 left bring the
                // warning. It only informs: the line is already written. A stock of 0 or less
                // gives no warning here.
                if (estoque > Decimal() && (estoque - qtd).rounded(4, Rounding::HalfEven) <= ponto) {
                    d.informacao(QString::fromUtf8(kPontoPedido));
                    r.focoGrade = true;
                }
            }
        }
        Estoque(c, t, pk, p, d, r);
    }
    r.totais = TotalizaVenda(c, t, p.tipoNegocio, p.numeroMesa);
    return r;
}

TResultadoEdicao AlteraValorUnitario(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                     const std::optional<Decimal>& valor, bool linhaBalanca,
                                     const TParametrosEdicao& p, const TDialogosEdicao& d) {
    TResultadoEdicao r;
    if (!linhaBalanca) {
        TLinhaVenda l = Linha(c, t, pk);
        const Decimal antigo = l.valor_un.value_or(Decimal());
        l.valor_un = valor.value_or(Decimal());
        // The manager is asked only when the price really drops and the station demands it; a line
        // without a price counts as 0, so its first positive price needs no consent.
        if (*l.valor_un < antigo && p.pedirSenhaValorUn && !d.gerente()) {
            l.valor_un = antigo;
            // The refusal still rewrites the line, with its total recomputed from the old price.
            TotalComDesconto(l, p);
            GravaLinhaVenda(c, t, l);
            r.recusada = true;
            r.totais = TotalizaVenda(c, t, p.tipoNegocio, p.numeroMesa);
            return r;
        }
        TotalComDesconto(l, p);
        const Decimal custo = l.custo_un.value_or(Decimal());
        // Without a positive cost there is no base for a margin, and the line keeps the one it
        // had.
        if (custo > Decimal() && p.margemVisivel)
            if (const auto ml = precos::MargemPorPreco(*l.valor_un, custo))
                l.ml = *ml;
        GravaLinhaVenda(c, t, l);
    }
    r.totais = TotalizaVenda(c, t, p.tipoNegocio, p.numeroMesa);
    return r;
}

TResultadoEdicao AlteraValorTotal(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                  const std::optional<Decimal>& valor, std::optional<Decimal>& InformouTotal,
                                  const TParametrosEdicao& p, const TDialogosEdicao& d) {
    TResultadoEdicao r;
    // Dropped first, so that a refused or empty total leaves no quantity from an earlier edit to
    // be taken for an echo.
    InformouTotal.reset();
    TLinhaVenda l = Linha(c, t, pk);
    // An empty total skips this block: the quantity stays and the line total becomes 0.
    if (valor) {
        const auto q = QuantidadePeloTotal(*valor, l.valor_un.value_or(Decimal()));
        if (!q) {
            d.alerta(QString::fromUtf8(kSemPrecoVenda));
            r.recusada = true;
            return r;
        }
        l.qtd = *q;
        InformouTotal = *q;
    }
    // Stored as typed, not as quantity times price: 10.01 at 50.00 gives a quantity of 0.201,
    // which would come to 10.05. Skipping the echo in AlteraQuantidade is what preserves the
    // 10.01.
    l.valor_total = valor.value_or(Decimal());
    GravaLinhaVenda(c, t, l);
    r.totais = TotalizaVenda(c, t, p.tipoNegocio, p.numeroMesa);
    return r;
}

} // namespace tulvar::pos
