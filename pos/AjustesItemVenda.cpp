/*
 * Applies one typed correction to one line of the sale's work tables. The discount and margin
 * edits load the line, change it in memory, recompute its total, write it back and only then total
 * the sale, as TotalizaVenda() is given the tables and not the line. The profile edit works by SQL
 * alone and leaves the totals in its result unset. A refusal comes back as `recusada`, while a
 * line that is gone or a profile that is not a number throws.
 */
#include "pos/AjustesItemVenda.h"

#include "catalogue/PrecosProduto.h"
#include "pos/LinhaVenda.h"

namespace tulvar::pos {

const char* const kPerfilNaoEncontrado = "Perfil Não Encontrado !";

namespace {

TLinhaVenda Linha(db::Connection& c, const TTabelasVenda& t, qint64 pk) {
    auto l = LeLinhaVenda(c, t, pk);
    if (!l)
        throw Failure(QStringLiteral("A linha da venda não existe mais."));
    return *l;
}

// A missing quantity or price counts as zero, so an incomplete line has a gross of zero.
Decimal Bruto(const TLinhaVenda& l) {
    return l.qtd.value_or(Decimal()) * l.valor_un.value_or(Decimal());
}

// The total by the mode; other modes leave it as it was.
void Total(TLinhaVenda& l, const QString& modo, const Decimal& valor) {
    if (const auto v = TotalPeloModo(modo, valor))
        l.valor_total = *v;
}

Decimal DescontoDaVenda(db::Connection& c, const TTabelasVenda& t) {
    const auto r = c.exec(QStringLiteral("SELECT desconto FROM ") + t.sql(TabelaVenda::Vendas1) +
                          QStringLiteral(" LIMIT 1"));
    return r.rows() > 0 ? r.decimalOr(0, QStringLiteral("desconto")) : Decimal();
}

} // namespace

TResultadoEdicao AlteraDesconto(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                const std::optional<Decimal>& valor, const TParametrosAjuste& p,
                                const TDialogosEdicao& d) {
    TResultadoEdicao r;
    TLinhaVenda l = Linha(c, t, pk);
    const Decimal desconto = valor.value_or(Decimal(0, 2));
    l.desconto = desconto;
    if (desconto > Decimal() && p.mostraDesconto) {
        // The limit is taken from the total stored before this edit. With a total of 200.00 and 10
        // percent allowed it is 20.00: a typed 15.00 plus a sale discount of 6.00 makes 21.00 and
        // calls for the manager, while exactly 20.00 passes.
        const Decimal permitido = (l.valor_total.value_or(Decimal()) * p.totalDescontoPermitido)
                                      .divided(Decimal::fromInt(100), 4, Rounding::HalfEven);
        if (permitido < desconto + DescontoDaVenda(c, t) && !d.gerente()) {
            // The refusal is saved as well: the line goes back to its gross total with no
            // discount, and the sale is totalled again.
            l.desconto = Decimal(0, 2);
            Total(l, p.edicao.ModoArredondar, Bruto(l));
            GravaLinhaVenda(c, t, l);
            r.recusada = true;
            r.focoGrade = true;
            r.totais = TotalizaVenda(c, t, p.edicao.tipoNegocio, p.edicao.numeroMesa);
            return r;
        }
    }
    Total(l, p.edicao.ModoArredondar, Bruto(l) - desconto);
    GravaLinhaVenda(c, t, l);
    r.totais = TotalizaVenda(c, t, p.edicao.tipoNegocio, p.edicao.numeroMesa);
    return r;
}

TResultadoEdicao AlteraMargem(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                              const std::optional<Decimal>& valor, const TParametrosAjuste& p,
                              const TDialogosEdicao& d) {
    TResultadoEdicao r;
    TLinhaVenda l = Linha(c, t, pk);
    const Decimal antiga = l.ml.value_or(Decimal());
    const Decimal nova = valor.value_or(Decimal(0, 2));
    // The manager is asked only when the margin falls and the setting demands it: 30 to 25 asks,
    // 25 to 30 does not. A line with no margin counts as 0.
    if (nova < antiga && p.edicao.pedirSenhaValorUn && !d.gerente()) {
        // The cell showed the new margin; the line is written back as it was.
        GravaLinhaVenda(c, t, l);
        r.recusada = true;
        return r;
    }
    l.ml = nova;
    // Whatever the station's rounding mode, a price is in centavos.
    l.valor_un = precos::PrecoPorMargem(l.custo_un.value_or(Decimal()), nova);
    Decimal v = Bruto(l);
    // The discount comes off only while its column is shown: 3 at 12.50 with a discount of 2.50
    // gives 35.00 with the column and 37.50 without, before the rounding mode is applied.
    if (p.edicao.descontoVisivel)
        v -= l.desconto.value_or(Decimal());
    Total(l, p.edicao.ModoArredondar, v);
    GravaLinhaVenda(c, t, l);
    r.totais = TotalizaVenda(c, t, p.edicao.tipoNegocio, p.edicao.numeroMesa);
    return r;
}

TResultadoEdicao AlteraPerfil(db::Connection& c, const TTabelasVenda& t, qint64 pk, const QString& texto,
                              const TDialogosEdicao& d) {
    TResultadoEdicao r;
    const QString s = texto.trimmed();
    const QString tabela = t.sql(TabelaVenda::Vendas2);
    const db::Params linha = {{QStringLiteral("pPk"), pk}};
    // An empty text sets the profile code alone; the CFOP, the CSTs and the tax values stay as
    // they were.
    if (s.isEmpty()) {
        c.exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET codigo_cfop = 1 WHERE pk = :pPk"),
               linha);
        return r;
    }
    bool ok = false;
    const qint64 codigo = s.toLongLong(&ok);
    if (!ok)
        throw Failure(QStringLiteral("'%1' não é um código de perfil válido.").arg(s));
    // Looks up and copies the profile in one statement, and RETURNING tells whether it matched.
    // The tax values and bases are zeroed because they belonged to the former profile.
    const auto n = c.exec(
        QStringLiteral("UPDATE ") + tabela +
            QStringLiteral(" AS i SET cfop = p.cfop, pis = p.pis, cofins = p.cofins, codigo_cfop = p.codigo, "
                           "cst_icms = p.cst_icms, cst_pis = p.cst_pis, cst_cofins = p.cst_cofins, "
                           "cst_ipi = p.cst_ipi, valor_icms = 0, valor_pis = 0, valor_cofins = 0, "
                           "valor_ipi = 0, base_icms = 0, base_pis = 0, base_cofins = 0, base_ipi = 0 "
                           "FROM configuracao_cfop p WHERE p.codigo = :pCod AND i.pk = :pPk RETURNING i.pk"),
        {{QStringLiteral("pCod"), codigo}, {QStringLiteral("pPk"), pk}});
    if (n.rows() > 0)
        return r;
    // With no match the update above changed nothing, so only the code is cleared and the line
    // keeps its earlier fiscal data.
    c.exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET codigo_cfop = NULL WHERE pk = :pPk"),
           linha);
    d.alerta(QString::fromUtf8(kPerfilNaoEncontrado));
    r.recusada = true;
    return r;
}

} // namespace tulvar::pos
