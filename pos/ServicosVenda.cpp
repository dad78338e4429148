/*
 * Writes the service lines of a sale and totals the sale after each change. The public functions
 * turn a typed code, a chosen service, a value or a quantity into a list of columns, and Grava
 * stores them, recomputes the line total from what the row then holds and returns the sale's
 * totals. EntraCodigoServico looks the code up first, while ServicoEscolhido trusts the row it is
 * given and runs no query for it.
 */
#include "pos/ServicosVenda.h"

#include "pos/LinhaVenda.h"

namespace tulvar::pos {

const char* const kCodigoServicoNaoEncontrado = "Código Não Encontrado !";

namespace {

// An absent number stays an empty QVariant instead of turning into 0.
QVariant Valor(const std::optional<Decimal>& d) {
    return d ? QVariant::fromValue(*d) : QVariant();
}

// Writes the columns given and the line total qtd × valor by the mode (other modes keep it), then
// totals the sale.
TResultadoServico Grava(db::Connection& c, const TTabelasVenda& t, qint64 pk, db::Params colunas,
                        const TParametrosServico& p) {
    const QString tabela = t.sql(TabelaVenda::Vendas6);
    QString sets;
    // Each column name doubles as its placeholder, so a name may appear once only and must not be
    // pPk, which is appended for the key.
    for (const auto& [nome, valor] : colunas)
        sets += db::identifier(nome) + QStringLiteral(" = :") + nome + QStringLiteral(", ");
    colunas.append({QStringLiteral("pPk"), pk});
    // chopped(2) drops the last comma and space, so at least one column must be given. RETURNING
    // yields the row after the update: changing only the quantity still brings back the stored
    // value to multiply by.
    const auto r = c.exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + sets.chopped(2) +
                              QStringLiteral(" WHERE pk = :pPk RETURNING qtd, valor"),
                          colunas);
    // If the line is gone, no row comes back and the line total is skipped, but the sale is still
    // totalled.
    if (r.rows() > 0)
        if (const auto total = TotalPeloModo(p.ModoArredondar, r.decimalOr(0, QStringLiteral("qtd")) *
                                                                   r.decimalOr(0, QStringLiteral("valor"))))
            c.exec(QStringLiteral("UPDATE ") + tabela +
                       QStringLiteral(" SET valor_total = :pTot WHERE pk = :pPk"),
                   {{QStringLiteral("pTot"), QVariant::fromValue(*total)}, {QStringLiteral("pPk"), pk}});
    TResultadoServico s;
    // Totalling comes after the line total is stored, so that it can count the new figure.
    s.totais = TotalizaVenda(c, t, p.tipoNegocio, p.numeroMesa);
    return s;
}

} // namespace

TResultadoServico EntraCodigoServico(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                     const QString& texto, const TParametrosServico& p,
                                     const std::function<void(const QString&)>& alerta) {
    const QString codigo = texto.trimmed();
    // The result carries no totals, which tells the caller that nothing was written.
    if (codigo.isEmpty())
        return {};
    bool ok = false;
    const qint64 n = codigo.toLongLong(&ok);
    db::Result r;
    if (ok)
        r = c.exec(QStringLiteral("select nome, valor, custo from servicos where codigo = :nCod"),
                   {{QStringLiteral("nCod"), n}});
    if (!ok || r.rows() == 0) {
        // Text that is no number and a number without a service end here alike. The line is
        // emptied and the sale totalled before the message, so a screen redrawn by the alert
        // already finds the new state.
        TResultadoServico s = Grava(c, t, pk,
                                    {{QStringLiteral("codigo_servico"), QVariant()},
                                     {QStringLiteral("servico"), QVariant()},
                                     {QStringLiteral("valor"), QVariant::fromValue(Decimal(0, 2))}},
                                    p);
        alerta(QString::fromUtf8(kCodigoServicoNaoEncontrado));
        return s;
    }
    const auto valor = r.decimal(0, QStringLiteral("valor"));
    // The name is cut to 60 characters and the value rounded half-even to four decimals: 12.34565
    // becomes 12.3456. A service without a value passes on an absent value, not 0.
    TResultadoServico s =
        Grava(c, t, pk,
              {{QStringLiteral("codigo_servico"), n},
               {QStringLiteral("servico"), r.text(0, QStringLiteral("nome")).left(60)},
               {QStringLiteral("valor"), Valor(valor ? valor->rounded(4, Rounding::HalfEven) : valor)},
               {QStringLiteral("custo"), Valor(r.decimal(0, QStringLiteral("custo")))}},
              p);
    s.encontrado = true;
    return s;
}

TResultadoServico ServicoEscolhido(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                   const TServicoEscolhido& e, const TParametrosServico& p) {
    // Unlike a typed code, this also sets aliquota: its first two characters, or an empty variant
    // when there is none. The value is taken as the lookup gave it, without rounding.
    TResultadoServico s =
        Grava(c, t, pk,
              {{QStringLiteral("codigo_servico"), e.codigo},
               {QStringLiteral("servico"), e.nome.left(60)},
               {QStringLiteral("aliquota"), e.aliquota.isEmpty() ? QVariant() : QVariant(e.aliquota.left(2))},
               {QStringLiteral("custo"), Valor(e.custo)},
               {QStringLiteral("valor"), Valor(e.valor)}},
              p);
    s.encontrado = true;
    return s;
}

TResultadoServico AlteraValorServico(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                     const std::optional<Decimal>& valor, const TParametrosServico& p) {
    // A missing, zero or negative entry is replaced, not refused: -5 is stored as 0.
    const Decimal v = valor && *valor > Decimal() ? *valor : Decimal(0, 2);
    return Grava(c, t, pk, {{QStringLiteral("valor"), QVariant::fromValue(v)}}, p);
}

TResultadoServico AlteraQtdServico(db::Connection& c, const TTabelasVenda& t, qint64 pk,
                                   const std::optional<Decimal>& qtd, const TParametrosServico& p) {
    // The fallback is 1 and not 0, so an emptied quantity leaves the line charging one unit of its
    // value.
    const Decimal q = qtd && *qtd > Decimal() ? *qtd : Decimal::fromInt(1);
    return Grava(c, t, pk, {{QStringLiteral("qtd"), QVariant::fromValue(q)}}, p);
}

} // namespace tulvar::pos
