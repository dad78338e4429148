/*
 * Takes a posted purchase entry back to pending in one transaction. EstornaEntrada checks the
 * header before any lock and again under the locks, then undoes the money side by entry type, with
 * EstornaPrazo for "P" and EstornaVista for "V", and after that the stock side through
 * EstornaProdutos. The `lancado` flag is cleared last, and a refusal found under the locks is
 * thrown so that it comes back as text. Order matters inside the two money steps, since they find
 * rows through the very links they later clear.
 */
#include "stock/EstornoEntrada.h"

#include "cash/MovimentoCaixa.h"
#include "catalogue/MovimentoEstoque.h"
#include "platform/db/ReusedStatements.h"
#include "shell/SaldoBancario.h"
#include "stock/TransacaoEntrada.h"
#include "stock/ValoresSql.h"

#include <QHash>
#include <QSet>

namespace tulvar::estoque {

namespace {

using sql::S;
using sql::V;

const QString kNaoLancada = S("Entrada Não Lançada!");

// A payable of the credit entry's installments already paid, by the supplier's screen.
bool ContaPaga(db::Connection& c, qint64 numero) {
    // One paid installment is enough to refuse the whole reversal.
    return !c.exec(S("select 1 from pagar where pago = 'S' and lancamento in (select pagar from entrad3 "
                     "where numero = :pNumero) limit 1"),
                   {{S("pNumero"), numero}})
                .isEmpty();
}

void EstornaPrazo(db::Connection& c, qint64 numero) {
    const db::Params chave{{S("pNumero"), numero}};
    // The payables are found through `entrad3.pagar`, so they must be deleted before the next
    // statement clears that column.
    c.exec(S("delete from pagar where lancamento in (select pagar from entrad3 where numero = :pNumero)"),
           chave);
    c.exec(S("update entrad3 set pagar = null where numero = :pNumero"), chave);
}

// The payment's bank movements deleted, the payment and its till rows marked reversed, the paid
// payable deleted; the balance of each account left is recomputed from its cleared movements.
void EstornaVista(db::Connection& c, qint64 numero) {
    const db::Params chave{{S("pNumero"), numero}};
    // Payments reversed earlier stay in the table with `estornado` = 'S', so only one still
    // standing is sought, the highest number first.
    const db::Result pagamento =
        c.exec(S("select lancamento from pagamentos1 where numero_entrada = :pNumero and estornado = 'N' "
                 "order by lancamento desc limit 1"),
               chave);
    const qint64 lancamento = pagamento.isEmpty() ? 0 : pagamento.integerOr(0, S("lancamento"), 0);
    const db::Params pag{{S("pPag"), lancamento}};
    // `returning` keeps the account and date of each deleted movement, which cannot be read
    // afterwards and which the recalculation at the end needs.
    const db::Result contas = c.exec(
        S("delete from lancamentos_banco where lancamento_pagamento = :pPag returning codigo_conta, data"),
        pag);
    c.exec(S("update pagamentos1 set estornado = 'S' where lancamento = :pPag"), pag);
    // Must run before `entrad1.pagar` is cleared below, as that column is what leads to the
    // payable.
    c.exec(S("delete from pagar where lancamento = (select pagar from entrad1 where numero = :pNumero)"),
           chave);
    const db::Result caixa = c.exec(S("select lancamento from caimov1 where lancamento_pagamento = :pPag "
                                      "order by lancamento"),
                                    pag);
    for (int i = 0; i < caixa.rows(); ++i)
        MarcaEstornado(c, caixa.integerOr(i, S("lancamento"), 0));
    c.exec(S("update entrad1 set pagar = null where numero = :pNumero"), chave);

    // Each account's running balances from the earliest movement taken out, and its current
    // balance, by the bank balance rule.
    RecalculaContasRemovidas(c, contas);
}

// The entry's colour/size and lot rows of one product.
QList<TQtdGrade> GradesDe(db::Connection& c, qint64 numero, qint64 produto) {
    const db::Result g = c.exec(S("select codigo_cor, codigo_tamanho, qtd from entrad_grade where numero = "
                                  ":pNumero and codigo_produto = :pProd order by pk"),
                                {{S("pNumero"), numero}, {S("pProd"), produto}});
    QList<TQtdGrade> l;
    for (int k = 0; k < g.rows(); ++k)
        l.append({g.integerOr(k, S("codigo_cor"), 0), g.integerOr(k, S("codigo_tamanho"), 0),
                  g.decimalOr(k, S("qtd"))});
    return l;
}
QList<TQtdLote> LotesDe(db::Connection& c, qint64 numero, qint64 produto) {
    const db::Result r = c.exec(S("select lote, validade, qtd from entrad_lote where numero = :pNumero and "
                                  "codigo_produto = :pProd order by pk"),
                                {{S("pNumero"), numero}, {S("pProd"), produto}});
    QList<TQtdLote> l;
    for (int k = 0; k < r.rows(); ++k)
        l.append(
            {r.text(k, S("lote")), r.date(k, S("validade")).value_or(QDate()), r.decimalOr(k, S("qtd"))});
    return l;
}

// Every item's quantity out of stock through the shared rule, with the reverse average cost.
void EstornaProdutos(db::Connection& c, qint64 numero, const TQuemLanca& quem, bool media) {
    const db::Result itens =
        c.exec(S("select codigo_produto, qtd, custo_un from entrad2 where numero = :pNumero order by pk"),
               {{S("pNumero"), numero}});
    for (int i = 0; i < itens.rows(); ++i) {
        const qint64 codigo = itens.integerOr(i, S("codigo_produto"), 0);
        const Decimal qtd = itens.decimalOr(i, S("qtd"));
        TAlteracaoEstoque a;
        a.produto = codigo;
        // The shared stock rule takes a signed change, so an entry of 5 goes in as -5.
        a.qtd = -qtd;
        a.motivo = S("Estorno de Entrada");
        a.usuario = quem.carimbo;
        if (media) {
            // Stock and cost are read for each item just before its quantity leaves, because the
            // formula needs the figures that still include it. The new cost travels in `colunas`
            // with the stock change; when CustoMedioEstorno gives nothing, no cost is sent.
            const db::Result p =
                c.exec(S("select coalesce(estoque, 0) as estoque, coalesce(custo, 0) as custo "
                         "from produtos where codigo = :pCod"),
                       {{S("pCod"), codigo}});
            if (!p.isEmpty())
                if (const auto custo =
                        CustoMedioEstorno(p.decimalOr(0, S("estoque")), p.decimalOr(0, S("custo")), qtd,
                                          itens.decimalOr(i, S("custo_un"))))
                    a.colunas.append({S("custo"), V(*custo)});
        }
        AlteraEstoqueProduto(c, a);
        MovimentaGrade(c, codigo, GradesDe(c, numero, codigo), Sentido::Retira);
        MovimentaLote(c, codigo, LotesDe(c, numero, codigo), Sentido::Retira);
    }
}

} // namespace

// For example, 10 in stock at 5.00 with 4 at 6.00 taken out gives (50 - 24) / 6 = 4.333.
std::optional<Decimal> CustoMedioEstorno(const Decimal& estoque, const Decimal& custo, const Decimal& qtd,
                                         const Decimal& custo_un) {
    // Equal quantities are turned away too: with 4 of 4 leaving, the divisor would be 0.
    if (!(qtd < estoque))
        return std::nullopt;
    return (estoque * custo - qtd * custo_un).divided(estoque - qtd, 3, Rounding::HalfEven);
}

TResultadoLancamento EstornaEntrada(db::Connection& c, qint64 numero, const TQuemLanca& quem) {
    const TParametrosLancamento p = TParametrosLancamento::Le(c, quem.estacao);
    const db::Params chave{{S("pNumero"), numero}};
    // A missing entry is a Failure that reaches the caller, unlike the refusals, which are
    // returned as text.
    const auto cabecalho = [&] {
        const db::Result r = c.exec(S("select tipo, lancado from entrad1 where numero = :pNumero"), chave);
        if (r.isEmpty())
            throw Failure(S("Entrada ") + QString::number(numero) + S(" não encontrada."));
        return std::pair{r.text(0, S("tipo")).trimmed(), r.text(0, S("lancado")).trimmed() == u"S"};
    };
    {
        // This first look refuses the plain cases without taking the table locks; the header is
        // read afresh once they are held.
        const auto [tipo, lancado] = cabecalho();
        if (!lancado)
            return {false, kNaoLancada};
        if (tipo == u"P" && ContaPaga(c, numero))
            return {false, kContaPaga};
    }
    const db::ReusedStatements reuso(c);
    const auto recusa = TransacaoEntrada(
        c,
        {S("pagar"), S("produtos"), S("produtos_estoque"), S("produto_grade"), S("produto_lote"),
         S("lancamentos_banco"), S("CAIMOV1"), S("PAGAMENTOS1"), S("PAGAMENTOS2"), S("PAGAMENTOS3")},
        [&] {
            // what another station did meanwhile, seen under the locks
            const auto [tipo, lancado] = cabecalho();
            // Thrown rather than returned, since the body has no result of its own; the text
            // arrives in `recusa`.
            if (!lancado)
                throw RecusaEntrada(kNaoLancada);
            // A type other than "P" or "V" has no payable or payment undone here, but its stock
            // and flag are still reversed.
            if (tipo == u"P") {
                if (ContaPaga(c, numero))
                    throw RecusaEntrada(kContaPaga);
                EstornaPrazo(c, numero);
            } else if (tipo == u"V") {
                EstornaVista(c, numero);
            }
            EstornaProdutos(c, numero, quem, p.calcular_media_custo == u"S");
            // The flag changes in the same transaction as the rows above, so a second reversal
            // finds the entry pending and is refused.
            c.exec(S("update entrad1 set lancado = 'N' where numero = :pNumero"), chave);
        });
    if (recusa)
        return {false, *recusa};
    return {true, kEstornadaComSucesso};
}

} // namespace tulvar::estoque
