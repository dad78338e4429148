/*
 * Takes a quote from the station's work tables to the stored ones. GravaCabecalhoTrabalho has to
 * run before LancarOrcamento, which copies the header row in SQL and never sees the header held in
 * memory. The number from that insert keys the product lines, service lines and kit components,
 * and the stock to take is then summed from those stored rows, not from the work tables.
 * VerificaFinalizacao and the margin functions are not called by the booking, so running them is
 * up to the caller.
 */
#include "quotes/LancamentoOrcamento.h"

#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

#include <map>

namespace tulvar::quotes {

namespace {

// Shown only after the rollback, since it tells the user that nothing was booked.
const QString kFalhaImpressao =
    QStringLiteral("Este Orçamento Não Foi Lançado, Pois, Não Foi Possível Efetuar A Impressão !") +
    QStringLiteral("\r\n") + QStringLiteral("Tente Efetuar A Operação Novamente !");

// `tabela` goes into the SQL as it stands, so it must already be in the form that `t.sql` gives.
qint64 Linhas(db::Connection& c, const QString& tabela) {
    return c.exec(QStringLiteral("select count(*) from ") + tabela).integerOr(0, QStringLiteral("count"), 0);
}

// The stock the booking takes, by product code: the products' stored quantities and, when the
// station controls kits, the components just recorded for the quote.
std::map<qint64, Decimal> EstoqueARetirar(db::Connection& c, qint64 numero, bool kits) {
    // The booking updates products in this map's order. std::map walks its keys in ascending
    // order, and a hashed container would lose the fixed order in which product rows are locked.
    std::map<qint64, Decimal> r;
    auto soma = [&](const db::Result& q) {
        // A code found by both queries adds up: 2 sold on their own and 6 as kit components give
        // 8. The codes can be dereferenced because both queries leave out null ones.
        for (int i = 0; i < q.rows(); ++i)
            r[*q.integer(i, 0)] = r[*q.integer(i, 0)] + q.decimalOr(i, QStringLiteral("qtd"));
    };
    const db::Params n = {{QStringLiteral("pNum"), numero}};
    soma(c.exec(QStringLiteral("select codigo_produto, sum(qtd) as qtd from orcamentos2 where numero = :pNum "
                               "and codigo_produto is not null group by codigo_produto"),
                n));
    // `orcamentos2_pk` is compared with the quote number, which is what LancarOrcamento writes
    // there, not with a line's key. The kit's own product stays in the first sum, so this adds the
    // components to it and does not replace it.
    if (kits)
        soma(c.exec(QStringLiteral("select codigo_produto, sum(qtd) as qtd from orcamentos2_kit "
                                   "where orcamentos2_pk = :pNum and codigo_produto is not null "
                                   "group by codigo_produto"),
                    n));
    return r;
}

// The products' current margins weighted by the lines' quantities, both sums from zero; 0 when
// the quantities sum to 0.
Decimal MargemDasLinhas(const db::Result& q) {
    Decimal soma, qtds;
    for (int i = 0; i < q.rows(); ++i) {
        const Decimal qtd = q.decimalOr(i, QStringLiteral("qtd"));
        // The running sum is rounded to 4 decimals at each line, not just at the end. Margins of
        // 30 on 2 units and 45 on 1 unit give 60, then 105, and 105 / 3 = 35.
        soma = (soma + q.decimalOr(i, QStringLiteral("ml")) * qtd).rounded(4, Rounding::HalfUp);
        qtds = qtds + qtd;
    }
    // Covers an empty result as well as quantities that cancel out, either of which would make the
    // divisor zero.
    if (qtds.isZero())
        return Decimal();
    return soma.divided(qtds, 4, Rounding::HalfUp);
}

} // namespace

// The checks run from customer to salesman to lines to value, and the first failure hides the
// later ones. Only the first two name a field for the cursor; the others keep the default
// `Nenhum`.
std::optional<TFalhaFinalizacao> VerificaFinalizacao(db::Connection& c, const TTabelasOrcamento& t,
                                                     const TCabecalhoOrcamento& h) {
    if (!h.codigo_cliente)
        return TFalhaFinalizacao{QStringLiteral("Código Do Cliente Não Informado !"),
                                 FocoFinalizacao::Cliente};
    if (!h.codigo_vendedor)
        return TFalhaFinalizacao{QStringLiteral("Código Do Vendedor Não Informado !"),
                                 FocoFinalizacao::Vendedor};
    // Either kind of line is enough, so a quote of services alone passes. Rows are counted whether
    // or not they have a product code, so blank product lines count until MargemMediaOrcamento has
    // deleted them.
    if (Linhas(c, t.sql(TabelaOrcamento::Orcamentos2)) == 0 &&
        Linhas(c, t.sql(TabelaOrcamento::Orcamentos3)) == 0)
        return TFalhaFinalizacao{QStringLiteral("Orçamento Sem Produtos ou Serviços!")};
    // The total is judged as it would read with 2 decimals: 0.004 becomes 0.00 and is refused,
    // while 0.005 becomes 0.01 and passes.
    if (h.total_vista.rounded(2, Rounding::HalfUp).isZero())
        return TFalhaFinalizacao{QStringLiteral("Orçamento Sem Valor !")};
    return std::nullopt;
}

Decimal MargemMediaOrcamento(db::Connection& c, const TTabelasOrcamento& t) {
    const QString linhas = t.sql(TabelaOrcamento::Orcamentos2);
    // This must come before the select: a line without product has no margin to offer, but its
    // quantity would still weigh in the divisor.
    c.exec(QStringLiteral("delete from ") + linhas + QStringLiteral(" where codigo_produto is null"));
    // The margin is the product's present one, not the `ml` kept on the line. The left join keeps
    // a line whose product is no longer in `produtos`, so its quantity still counts.
    return MargemDasLinhas(c.exec(QStringLiteral("select l.qtd, p.ml from ") + linhas +
                                  QStringLiteral(" l left join produtos p on p.codigo = l.codigo_produto "
                                                 "order by l.pk")));
}

Decimal MargemMediaOrcamento(db::Connection& c, qint64 numero) {
    // The order by key matters because MargemDasLinhas rounds at each line: a fixed sequence gives
    // the same result on each call for the same data.
    return MargemDasLinhas(
        c.exec(QStringLiteral("select l.qtd, p.ml from orcamentos2 l left join produtos p on p.codigo = "
                              "l.codigo_produto where l.numero = :nNum order by l.pk"),
               {{QStringLiteral("nNum"), numero}}));
}

// Two decimals are kept even when they are zeros, so the last two digits are always the fraction:
// 5 gives "500" and 1234.5 gives "123450". Both separators are removed, so it does not matter
// which one marks the decimals.
QString CodigoMargem(const Decimal& margem) {
    return RetirarCaracteres(formatDecimal(margem, 2, Rounding::HalfUp), QStringLiteral(".,"));
}

void GravaCabecalhoTrabalho(db::Connection& c, const TTabelasOrcamento& t, const TCabecalhoOrcamento& h) {
    const QString tabela = t.sql(TabelaOrcamento::Orcamentos1);
    // Clearing the table first keeps it at one row. LancarOrcamento relies on that, as it refuses
    // a header copy that does not yield exactly one number.
    c.exec(QStringLiteral("delete from ") + tabela);
    // A missing customer, salesman or validity is bound as a null variant and so stored as NULL,
    // not as 0. The `lancado` and `venda` written here stay in the work table, because the booking
    // sets its own values for both.
    c.exec(QStringLiteral("insert into ") + tabela +
               QStringLiteral(
                   " (emissao, codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor, "
                   "total_vista, total_prazo, nome_usuario, qtd_dias_validade_precos, lancado, venda, "
                   "obs1, obs2, obs3, obs4, desconto, desconto_porc) values (:emissao, :cliente, "
                   ":nomeCliente, :vendedor, :nomeVendedor, :vista, :prazo, :usuario, :dias, "
                   ":lancado, :venda, :obs1, :obs2, :obs3, :obs4, :desconto, :porc)"),
           {{QStringLiteral("emissao"), h.emissao},
            {QStringLiteral("cliente"), h.codigo_cliente ? QVariant(*h.codigo_cliente) : QVariant()},
            {QStringLiteral("nomeCliente"), h.nome_cliente},
            {QStringLiteral("vendedor"), h.codigo_vendedor ? QVariant(*h.codigo_vendedor) : QVariant()},
            {QStringLiteral("nomeVendedor"), h.nome_vendedor},
            {QStringLiteral("vista"), QVariant::fromValue(h.total_vista)},
            {QStringLiteral("prazo"), QVariant::fromValue(h.total_prazo)},
            {QStringLiteral("usuario"), h.nome_usuario},
            {QStringLiteral("dias"),
             h.qtd_dias_validade_precos ? QVariant(*h.qtd_dias_validade_precos) : QVariant()},
            {QStringLiteral("lancado"), h.lancado},
            {QStringLiteral("venda"), h.venda},
            {QStringLiteral("obs1"), h.obs[0]},
            {QStringLiteral("obs2"), h.obs[1]},
            {QStringLiteral("obs3"), h.obs[2]},
            {QStringLiteral("obs4"), h.obs[3]},
            {QStringLiteral("desconto"), QVariant::fromValue(h.desconto)},
            {QStringLiteral("porc"), QVariant::fromValue(h.desconto_porc)}});
}

// Both settings are off when the station has no row or the flag is null, so stock is left alone
// unless it was switched on. `controlarKits` has an effect only together with `retirarEstoque`,
// because the booking looks at it only inside that branch.
TParametrosLancamento LeParametrosLancamento(db::Connection& c, int estacao) {
    TParametrosLancamento p;
    const db::Params e = {{QStringLiteral("pEst"), estacao}};
    const auto o =
        c.exec(QStringLiteral("select retirar_estoque from parametros_orcamento where estacao = :pEst"), e);
    p.retirarEstoque = !o.isEmpty() && o.flag(0, 0).value_or(false);
    const auto v =
        c.exec(QStringLiteral("select CONTROLAR_KITS from parametros_venda where estacao = :pEst"), e);
    p.controlarKits = !v.isEmpty() && v.flag(0, 0).value_or(false);
    return p;
}

// Only a failure of the slip ends in a message and false; an exception from an earlier step passes
// through to the caller without a message from here.
bool LancarOrcamento(db::Connection& c, const TTabelasOrcamento& t, const TParametrosLancamento& p,
                     TImpressaoOrcamento& impressao, const TDialogosLancamento& d, qint64* numero) {
    // Every question is asked before the transaction: the commit waits only on the printer.
    if (impressao.pergunta)
        impressao.pergunta(c);
    // The printer cannot be rolled back, so the stored rows must not be able to fail on a conflict
    // once it has printed: no serializable snapshot, and the shared product rows are changed by
    // relative statements, late, just before the slip.
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    // The stored quote starts as booked and not sold, whatever the work row says.
    // `estoque_reservado` keeps the setting used for this booking, so the quote itself tells
    // whether its goods were taken even if the station's parameter changes later.
    const auto cab = c.exec(
        QStringLiteral(
            "insert into orcamentos1 (emissao, codigo_cliente, nome_cliente, codigo_vendedor, "
            "nome_vendedor, total_vista, total_prazo, nome_usuario, qtd_dias_validade_precos, lancado, "
            "venda, numero_venda, obs1, obs2, obs3, obs4, desconto, desconto_porc, estoque_reservado) "
            "select emissao, codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor, total_vista, "
            "total_prazo, nome_usuario, qtd_dias_validade_precos, 'S', 'N', null, obs1, obs2, obs3, "
            "obs4, desconto, desconto_porc, :pRes from ") +
            t.sql(TabelaOrcamento::Orcamentos1) + QStringLiteral(" returning numero"),
        {{QStringLiteral("pRes"), p.retirarEstoque}});
    if (cab.rows() != 1)
        throw Failure(QStringLiteral("O cabeçalho do orçamento não foi encontrado."));
    const qint64 n = *cab.integer(0, 0);
    // Set before the slip is printed, so the value means something only when the function returns
    // true: after a failed slip the rows under this number are gone.
    if (numero)
        *numero = n;
    const db::Params pn = {{QStringLiteral("pNum"), n}};
    // Inserting in key order keeps the lines in the order typed for the later reads that sort by
    // `pk`.
    c.exec(QStringLiteral(
               "insert into orcamentos2 (numero, codigo_produto, nome_produto, un, custo_un, qtd, "
               "valor_un_vista, valor_total_vista, valor_un_prazo, valor_total_prazo, aliquota, icms, "
               "comissao_tabela_preco, nome_tabela_preco, ml, desconto, tipo) select :pNum, "
               "codigo_produto, nome_produto, un, custo_un, qtd, valor_un_vista, valor_total_vista, "
               "valor_un_prazo, valor_total_prazo, aliquota, icms, comissao_tabela_preco, "
               "nome_tabela_preco, ml, desconto, tipo from ") +
               t.sql(TabelaOrcamento::Orcamentos2) + QStringLiteral(" order by pk"),
           pn);
    // Services are copied in the same way but play no part in the stock step below.
    c.exec(QStringLiteral(
               "insert into orcamentos3 (numero, codigo_servico, nome_servico, custo_un, qtd, valor_un, "
               "valor_total, aliquota) select :pNum, codigo_servico, nome_servico, custo_un, qtd, "
               "valor_un, valor_total, aliquota from ") +
               t.sql(TabelaOrcamento::Orcamentos3) + QStringLiteral(" order by pk"),
           pn);
    // Components are recorded whenever stock is taken, even with `controlarKits` off. That flag
    // decides only whether EstoqueARetirar counts them.
    if (p.retirarEstoque) {
        // The kit's components, keyed by the quote number: the maintenance reads them by it. The
        // stored (2-decimal) quantity is the one taken, so that what is given back matches.
        const auto kits = c.exec(
            QStringLiteral("select codigo_produto, qtd from orcamentos2 where numero = :pNum and tipo = 'K' "
                           "order by pk"),
            pn);
        // Each component is scaled by the kit line's quantity: 2 kits with 3 units each at a cost
        // of 1.50 store a quantity of 6 and a total cost of 9.00. A product without rows in
        // `PRODUTOS_KIT` adds nothing.
        for (int i = 0; i < kits.rows(); ++i)
            c.exec(QStringLiteral("INSERT INTO ORCAMENTOS2_KIT (ORCAMENTOS2_PK, CODIGO_PRODUTO, QTD, CUSTO, "
                                  "CUSTO_TOTAL) SELECT :wPK, CODIGO_PRODUTO_KIT, (QTD * :wQTD), CUSTO, "
                                  "(CUSTO * (QTD * :wQTD)) FROM PRODUTOS_KIT WHERE CODIGO_PRODUTO = :wCOD "
                                  "ORDER BY PK"),
                   {{QStringLiteral("wPK"), n},
                    {QStringLiteral("wQTD"), QVariant::fromValue(kits.decimalOr(i, QStringLiteral("qtd")))},
                    {QStringLiteral("wCOD"), *kits.integer(i, 0)}});
        // In product-code order, so that two bookings never wait on each other's rows.
        for (const auto& [codigo, qtd] : EstoqueARetirar(c, n, p.controlarKits))
            c.exec(QStringLiteral(
                       "update produtos set estoque = COALESCE(estoque, 0) - :pQtd where codigo = :Cod"),
                   {{QStringLiteral("pQtd"), QVariant::fromValue(qtd)}, {QStringLiteral("Cod"), codigo}});
    }
    // Printing is the last step before the commit, so a slip that fails can still undo the header,
    // the lines and the stock. Without an `imprime` the quote is booked with no slip.
    try {
        if (impressao.imprime)
            impressao.imprime(c, n);
    } catch (const std::exception&) {
        // Rolling back before the message releases the product rows, so other stations do not wait
        // while the user reads it.
        tr.rollback();
        d.alerta(kFalhaImpressao);
        return false;
    }
    // The message and `depois` come after the commit, so they hold no locks and a failure in them
    // cannot undo the quote.
    tr.commit();
    d.aviso(QStringLiteral("Orçamento Lançado Com Sucesso !"));
    if (impressao.depois)
        impressao.depois();
    return true;
}

} // namespace tulvar::quotes
