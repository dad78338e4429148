/*
 * Tests the amounts of a sale against each other and returns the text of the first refusal, or
 * nothing when they all hold. The header work row is read once, and its discount and total are
 * tested for every sale. Its `tipo` then chooses the path: type V adds up the payment columns of
 * that row, any other type the down payment kept in `TVendaTela`. Both sums start from the
 * purchase credit in use, and the change is measured against them.
 */
#include "pos/ConferenciaValoresVenda.h"

#include "platform/core/Clock.h"
#include "pos/EfeitosLancamento.h"

#include <utility>

namespace tulvar::pos {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QString Negativo(const char* campo) {
    return S("Valor inválido em ") + S(campo) + S(": menor que zero.");
}

} // namespace

db::Read LeituraValoresVenda(const TTabelasVenda& tabelas) {
    return {S("SELECT tipo, sub_total, desconto, frete, total, dinheiro, cheque_bom, cheque_pre, "
              "cartao, ticket, outros, troco FROM ") +
                tabelas.sql(TabelaVenda::Vendas1) + S(" LIMIT 1"),
            {}};
}

std::optional<QString> ConfereValoresVenda(db::Connection& c, const TTabelasVenda& tabelas,
                                           const TVendaTela& venda) {
    const auto [sql, params] = LeituraValoresVenda(tabelas);
    const auto h = c.exec(sql, params);
    // Without a header row there is nothing to measure, so the sale is not refused here.
    if (h.rows() == 0)
        return std::nullopt;
    const Decimal zero;
    auto valor = [&h, &zero](const char* coluna) { return h.decimalOr(0, QLatin1String(coluna), zero); };
    const Decimal desconto = valor("desconto");
    if (desconto < zero)
        return S("Desconto inválido: menor que zero.");
    // Freight counts as part of what may be discounted: with a subtotal of 100 and freight of 10,
    // a discount of 110 passes and 110.01 is refused.
    if (desconto > valor("sub_total") + valor("frete"))
        return S("Desconto inválido: maior que o valor da venda.");
    if (valor("total") < zero)
        return S("Total inválido: menor que zero.");
    // The credit counts as paid only while the sale uses it; otherwise the sum starts at zero.
    const Decimal vale = venda.Usar_vale_compra ? venda.Credito_compra : zero;
    if (h.text(0, QStringLiteral("tipo")).trimmed() == u"V") {
        const std::pair<const char*, const char*> meios[] = {
            {"dinheiro", "Dinheiro"}, {"cheque_bom", "Cheque"}, {"cheque_pre", "Cheque Pré"},
            {"cartao", "Cartão"},     {"ticket", "Ticket"},     {"outros", "Outros"}};
        Decimal pago = vale;
        for (const auto& [coluna, campo] : meios) {
            const Decimal v = valor(coluna);
            // Each means is tested before it is added, so a negative one cannot hide behind a
            // larger positive one.
            if (v < zero)
                return Negativo(campo);
            pago += v;
        }
        // Cash of 50 with a credit of 20 allows change up to 70.
        if (valor("troco") > pago)
            return S("Troco inválido: maior que o valor pago.");
        return std::nullopt;
    }
    const TEntradaLancamento& e = venda.entrada;
    const std::pair<const Decimal*, const char*> entrada[] = {
        {&e.dinheiro, "Dinheiro da entrada"},     {&e.cheque_bom, "Cheque da entrada"},
        {&e.cheque_pre, "Cheque Pré da entrada"}, {&e.cartao, "Cartão da entrada"},
        {&e.ticket, "Ticket da entrada"},         {&e.outros, "Outros da entrada"}};
    Decimal pago = vale;
    for (const auto& [v, campo] : entrada) {
        if (*v < zero)
            return Negativo(campo);
        pago += *v;
    }
    // Without an installment due today there is no down payment: what the dialog leaves as its
    // change is the first installment's debit, and the booking takes nothing of it.
    if (e.troco > pago && EntradaExigeCaixa(c, tabelas, Clock::today()))
        return S("Troco inválido: maior que o valor pago.");
    return std::nullopt;
}

} // namespace tulvar::pos
