/*
 * Raises or lowers the product prices through SQL built at run time. One rounding expression is
 * composed from the kind and direction chosen, then used twice: to count the prices it would push
 * below zero, and to write them if there are none. The credit prices follow from the cash prices
 * just written, so the two updates must keep their order. Only the commit at the end makes the
 * work last; an earlier return or exception leaves the tables as they were.
 */
#include "catalogue/ReajustePrecos.h"

#include "shell/funcoes_sql.h"

QString FormatoValorReajuste(TipoValorReajuste tipo, SentidoReajuste sentido) {
    const bool mais = sentido == SentidoReajuste::Acrescentar;
    if (tipo == TipoValorReajuste::Percentual)
        return mais ? QStringLiteral("+, 0, %;+, 0, %") : QStringLiteral("-, 0, %;-, 0, %");
    return mais ? QStringLiteral("+, R$ ,0.00;+, R$ ,0.00") : QStringLiteral("-, R$ ,0.00;-, R$ ,0.00");
}

namespace {
// Reads the decimals declared for a column of `produtos` in the current schema, so that rounding
// follows the database and not a constant. A column with no declared scale counts as 2.
int escala(tulvar::db::Connection& c, const QString& coluna) {
    const tulvar::db::Result r = c.exec(
        QStringLiteral(
            "select coalesce(numeric_scale, 2) as s from information_schema.columns where table_schema = "
            "current_schema() and table_name = 'produtos' and column_name = :pCol"),
        {{QStringLiteral("pCol"), coluna}});
    return int(r.integerOr(0, QStringLiteral("s"), 2));
}
} // namespace

ResultadoReajuste ReajustaPrecos(tulvar::db::Connection& conexao, TipoValorReajuste tipo,
                                 SentidoReajuste sentido, const tulvar::Decimal& valor,
                                 const std::function<void()>& antesDoCommit) {
    const int ev = escala(conexao, QStringLiteral("preco_vista"));
    const int ep = escala(conexao, QStringLiteral("preco_prazo"));
    const QString sinal = sentido == SentidoReajuste::Acrescentar ? QStringLiteral("+") : QStringLiteral("-");
    // Only the sign is joined in as text; the value stays a bound parameter. With a price of 50.00
    // and a value of 10, raising gives 50 + (50/100)*10 = 55.00 as a percentage and 60.00 as an
    // amount.
    const QString novo =
        tipo == TipoValorReajuste::Percentual
            ? QStringLiteral("round(preco_vista ") + sinal +
                  QStringLiteral(" ((preco_vista/100) * :valor), :pEscala)")
            : QStringLiteral("round(preco_vista ") + sinal + QStringLiteral(" :valor, :pEscala)");
    const tulvar::db::Params p = {{QStringLiteral("valor"), QVariant::fromValue(valor)},
                                  {QStringLiteral("pEscala"), ev}};

    ResultadoReajuste r;
    tulvar::db::Transaction t(conexao, tulvar::db::Isolation::Serializable);
    ExecuteSQL(QStringLiteral("LOCK TABLE produtos IN ACCESS EXCLUSIVE MODE"), conexao);
    // A null price compares as null, so it is not counted here and stays null in the update.
    r.negativos =
        conexao
            .exec(QStringLiteral("select count(*) as n from produtos where ") + novo + QStringLiteral(" < 0"),
                  p)
            .integerOr(0, QStringLiteral("n"), 0);
    if (r.negativos > 0)
        return r; // rolled back: nothing changed
    r.alterados = conexao.exec(QStringLiteral("update produtos set preco_vista = ") + novo, p).affected();
    // Reads the `preco_vista` written just above: 55.00 with `juros` 10 gives 60.50, and a null
    // `juros` leaves the credit price equal to the cash price.
    conexao.exec(
        QStringLiteral("update produtos set preco_prazo = round(preco_vista + ((preco_vista / 100) * "
                       "coalesce(juros, 0)), :pEscala)"),
        {{QStringLiteral("pEscala"), ep}});
    if (antesDoCommit)
        antesDoCommit();
    t.commit();
    return r;
}
