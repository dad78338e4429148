/*
 * Reads what is due, overdue and coming up, plus bank balances and the day's cash, and words the
 * totals as labels. The query functions merely build SQL with its parameters; LeAlertaContas sends
 * them together and sorts the answers into one structure by position. Counts and sums are not
 * queried but added up from the two due lists, so those lists must keep their `vencimento` and
 * `valor` columns. RotulosAlerta then works from the totals alone, without the database.
 */
#include "payables/AlertaContas.h"

#include "platform/core/Format.h"
#include "platform/db/Pipeline.h"
#include "platform/db/ReusedStatements.h"

namespace tulvar::payables {

namespace {

// The name as bound, without the colon it has in the SQL. A statement may use it several times and
// still bind it once.
const QString kHoje = QStringLiteral("pHoje");

// Halves go to the even digit: 10.125 becomes 10.12 and 10.135 becomes 10.14.
QString Reais(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

// The day's and the overdue installments of a list of those due up to the day.
void Soma(const db::Result& lista, const QDate& hoje, TSomaContas& doDia, TSomaContas& vencidas) {
    const int venc = lista.column(QStringLiteral("vencimento")),
              valor = lista.column(QStringLiteral("valor"));
    for (int i = 0; i < lista.rows(); ++i) {
        // Whatever is not due on the day counts as overdue, which holds because the lists stop at
        // that day. With the 10th as today, the 10th goes to the day's sum and the 9th to the
        // overdue one; a list with later dates would be counted wrongly.
        TSomaContas& s = lista.date(i, venc) == hoje ? doDia : vencidas;
        ++s.quantidade;
        // An installment without an amount is still counted but adds nothing to the sum.
        s.valor = s.valor + lista.decimal(i, valor).value_or(Decimal());
    }
}

} // namespace

Decimal TCaixaDia::total() const {
    return dinheiro + cheque_bom + cheque_pre + cartao;
}

// A sum without grouping returns one row even when no session matches, so the caller can read row
// 0 unchecked. The coalesce turns the null sums of such a day into 0.
TConsultaAlerta ConsultaCaixaDia(const QDate& hoje) {
    return {
        QStringLiteral("select coalesce(sum(dinheiro), 0) as dinheiro, coalesce(sum(cheque_bom), 0) as "
                       "cheque_bom, coalesce(sum(cheque_pre), 0) as cheque_pre, coalesce(sum(cartao), 0) as "
                       "cartao from caixa where data = cast(:pHoje as date)"),
        {{kHoje, hoje}}};
}

// The order of this array decides which result is which below; a query added or moved here must be
// matched there.
TAlertaLido LeAlertaContas(db::Connection& c, const QDate& hoje, int dias) {
    const TConsultaAlerta consultas[] = {ConsultaReceberVencidas(hoje),      ConsultaPagarVencidas(hoje),
                                         ConsultaReceberFuturas(hoje, dias), ConsultaPagarFuturas(hoje, dias),
                                         ConsultaSaldosBancarios(),          ConsultaCaixaDia(hoje)};
    // Sent at once and answered in one round trip; the statements are planned once a session.
    db::ReusedStatements planos(c);
    std::vector<db::Result> r;
    {
        // The block ends the pipeline before the results are used. The reused statements are
        // declared outside it and so outlive it.
        db::Pipeline p(c);
        for (const TConsultaAlerta& q : consultas)
            p.queue(q.sql, q.params);
        r = p.sync();
    }
    // Results are moved out, not copied. The sixth stays in place and is read further down for the
    // cash totals.
    TAlertaLido l;
    l.receber = std::move(r.at(0));
    l.pagar = std::move(r.at(1));
    l.receberFuturo = std::move(r.at(2));
    l.pagarFuturo = std::move(r.at(3));
    l.bancos = std::move(r.at(4));
    // The counts and sums are those of the due lists: the same installments, read once.
    Soma(l.pagar, hoje, l.resumo.pagarHoje, l.resumo.pagarVencidas);
    Soma(l.receber, hoje, l.resumo.receberHoje, l.resumo.receberVencidas);
    const db::Result& cx = r.at(5);
    // Filled by position, so the order must follow the fields of TCaixaDia: cash, good cheques,
    // post-dated cheques, card.
    l.resumo.caixa = {
        cx.decimalOr(0, QStringLiteral("dinheiro")), cx.decimalOr(0, QStringLiteral("cheque_bom")),
        cx.decimalOr(0, QStringLiteral("cheque_pre")), cx.decimalOr(0, QStringLiteral("cartao"))};
    return l;
}

TRotulosAlerta RotulosAlerta(const TResumoContas& r) {
    const auto n = [](const TSomaContas& s) { return QString::number(s.quantidade); };
    TRotulosAlerta l;
    l.contasHoje = QStringLiteral("Você possui ") + n(r.pagarHoje) + QStringLiteral(" Contas Vencendo hoje");
    l.totalContasHoje = QStringLiteral("Total de Contas a pagar hoje é de R$ ") + Reais(r.pagarHoje.valor);
    l.contasVencidas =
        QStringLiteral("Você possui ") + n(r.pagarVencidas) + QStringLiteral(" Contas vencidas");
    l.totalContasVencidas =
        QStringLiteral("Total de Contas vencidas é de R$ ") + Reais(r.pagarVencidas.valor);
    l.receberHoje =
        QStringLiteral("Você possui ") + n(r.receberHoje) + QStringLiteral(" Contas a receber hoje");
    l.totalReceberHoje =
        QStringLiteral("Total de Contas a receber hoje é de R$ ") + Reais(r.receberHoje.valor);
    // This pair carries the overdue installments alone; those due today are in the pair above.
    l.receberVencidas =
        QStringLiteral("Você possui ") + n(r.receberVencidas) + QStringLiteral(" Contas a receber");
    l.totalReceberVencidas =
        QStringLiteral("Total de Contas a receber é de R$ ") + Reais(r.receberVencidas.valor);
    return l;
}

// `atraso` is the number of days past due: 0 for an installment due today, 5 for one due on the
// 5th when today is the 10th. The phone comes from a subquery, so an installment whose customer is
// not found stays in the list, and in the count, with a null phone.
TConsultaAlerta ConsultaReceberVencidas(const QDate& hoje) {
    return {QStringLiteral(
                "select codigo_cliente, nome_cliente, abc, vencimento, (cast(:pHoje as date) - "
                "vencimento) as atraso, (select telefone from clientes where codigo = "
                "codigo_cliente) as telefone, valor from receber where recebido = 'N' and vencimento <= "
                "cast(:pHoje as date) order by vencimento, lancamento"),
            {{kHoje, hoje}}};
}

TConsultaAlerta ConsultaPagarVencidas(const QDate& hoje) {
    return {QStringLiteral("select nome_fornecedor, vencimento, valor from pagar where pago = 'N' and "
                           "vencimento <= cast(:pHoje as date) order by vencimento, lancamento"),
            {{kHoje, hoje}}};
}

// Starts the day after today and includes the last day: with today the 10th and 5 days, the 11th
// to the 15th. No installment is thus in both this list and the due one, and 0 days gives an empty
// list.
TConsultaAlerta ConsultaReceberFuturas(const QDate& hoje, int dias) {
    return {
        QStringLiteral("select codigo_cliente, nome_cliente, abc, vencimento, (select telefone from clientes "
                       "where codigo = codigo_cliente) as telefone from receber where recebido = 'N' and "
                       "vencimento > cast(:pHoje as date) and vencimento <= cast(:pHoje as date) + "
                       "cast(:pDias as integer) order by vencimento, lancamento"),
        {{kHoje, hoje}, {QStringLiteral("pDias"), dias}}};
}

// Same range of days as for the installments to receive, but with the amount among its columns.
TConsultaAlerta ConsultaPagarFuturas(const QDate& hoje, int dias) {
    return {
        QStringLiteral("select nome_fornecedor, vencimento, valor from pagar where pago = 'N' and vencimento "
                       "> cast(:pHoje as date) and vencimento <= cast(:pHoje as date) + cast(:pDias as "
                       "integer) order by vencimento, lancamento"),
        {{kHoje, hoje}, {QStringLiteral("pDias"), dias}}};
}

// A null balance or limit counts as 0 in the sum, while its own column stays null. A balance of
// -200 with a limit of 500 gives 300.
TConsultaAlerta ConsultaSaldosBancarios() {
    return {QStringLiteral(
                "select n_conta, nome_conta, nome_banco, saldo_atual, limite, (coalesce(saldo_atual, 0) + "
                "coalesce(limite, 0)) as saldo_limite from contas where ativo = 'S' order by codigo"),
            {}};
}

// Updates an existing row and does not create one: if the station and store have no row, nothing
// changes and the caller is not told.
void DesativaAlertaContas(db::Connection& c, int estacao, int loja) {
    c.exec(
        QStringLiteral("update parametros_nota set exibir_contaspagar = 'N' where estacao = :pEst and loja = "
                       ":pLoja"),
        {{QStringLiteral("pEst"), estacao}, {QStringLiteral("pLoja"), loja}});
}

} // namespace tulvar::payables
