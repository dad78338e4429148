/*
 * Settles a sale once its services are delivered, comparing the new total with what was paid and
 * adjusting receivables, customer credit or cash. LiquidaServicosEntregues checks the service
 * lines and calls Calcula_Servico_Entregue, which reads the sale, has Planeja work out a TPlano
 * without touching the database, and asks about a refund if one is due. Only then does it take the
 * locks, read the sale again and hand the plan to Aplica; a second reading that differs from the
 * first stops it. The account text built along the way ends up in log, in the same transaction as
 * the changes.
 */
#include "sales/ServicoEntregue.h"

#include "cash/EntradaCaixaVenda.h"
#include "platform/core/Format.h"

#include <algorithm>

using namespace tulvar;

namespace tulvar::sales {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kOperacao = QString::fromUtf8("OPERAÇÃO                  .: ");

// For the account text only: 2.345 reads as 2.34 and 2.355 as 2.36, while the amounts written to
// the tables keep their own precision.
QString Valor(const Decimal& d) {
    return formatDecimal(d, 2, Rounding::HalfEven);
}
// The statements that use this must name the parameter pNum.
db::Params Numero(qint64 numero) {
    return {{QStringLiteral("pNum"), numero}};
}
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}
// An amount that is not set counts as zero.
Decimal Dinheiro(const std::optional<Decimal>& d) {
    return d.value_or(Decimal());
}

// A receivable made by the settlement, with the installment line that goes with it on a credit
// sale.
struct TNovaParcela {
    Decimal valor;
    QDate vencimento;
    QString abc, historico;
    // Set only on a credit sale, where a vendas3 line goes with the receivable. It is measured
    // against the stored total of the sale, whereas valor is measured against pago().
    std::optional<Decimal> valorLinhaVenda;
};

// What the settlement will write, worked out from the rows as read.
struct TPlano {
    // False with devolver above 0 means that the refund still has to be confirmed; false without a
    // refund means that the settlement is refused.
    bool sucesso = false;
    // The sale is not booked: only its sub-total and total are recomputed, and the other amounts
    // and lists stay empty.
    bool naoLancada = false;
    QString texto;
    Decimal devolver; // above 0: a cash refund
    std::optional<TNovaParcela> novaParcela;
    // Holds raised installments as well as lowered ones, since the new value is written as it
    // stands.
    QList<QPair<qint64, Decimal>> novosValores; // receivable, its new value
    QList<qint64> excluidas;
    QList<qint64> fechadas; // closed at what was partly paid
    Decimal credito;
    // Signed change to the stored total of the sale; a same-day refund is taken off later, in
    // Aplica.
    Decimal variacaoTotal;
};

// The credit sale's walk over its open installments, from the latest due date.
QList<TParcelaReceber> AbertasDaUltima(const TSituacaoServicoEntregue& s) {
    QList<TParcelaReceber> l;
    for (const TParcelaReceber& p : s.parcelas)
        if (!p.recebido)
            l << p;
    // The reading orders the receivables by due date, nulls first, so reversing puts the latest
    // due date in front and those without a date at the end.
    std::reverse(l.begin(), l.end());
    return l;
}

// Decides everything from the rows read and writes nothing, so the plan can be dropped at no cost
// when the user cancels or the sale has changed. A booked sale whose type is neither V nor P comes
// back with sucesso false and is refused.
TPlano Planeja(const TSituacaoServicoEntregue& s, const QDate& hoje) {
    TPlano p;
    const Decimal novo = s.novo(), pago = s.pago();
    p.texto = QStringLiteral("VALOR RECEBER       .: ") + Valor(s.aberto()) + kCrLf +
              QStringLiteral("VALOR RECEBIDO      .: ") + Valor(s.recebido()) + kCrLf +
              QStringLiteral("VALOR TOTAL NOVO .: ") + Valor(novo) + kCrLf;
    if (s.lancado != QLatin1String("S")) {
        p.naoLancada = true;
        p.sucesso = true;
        return p;
    }
    const QList<TParcelaReceber> abertas = AbertasDaUltima(s);
    if (s.tipo == QLatin1String("V")) {
        p.texto += QString::fromUtf8("TIPO VENDA                .: Á VISTA") + kCrLf;
        if (novo > pago) {
            if (abertas.isEmpty()) {
                // Due today, and without a vendas3 line, as this is a cash sale.
                p.novaParcela =
                    TNovaParcela{novo - pago, hoje, QStringLiteral("A"),
                                 QStringLiteral("VENDA A VISTA - VALOR ATUALIZADO"), std::nullopt};
                p.texto += kOperacao + QStringLiteral("GEROU PARCELA CONTAS A RECEBER NO VALOR DE ") +
                           Valor(novo - pago) + kCrLf;
            }
            p.sucesso = true;
        } else if (novo == pago) {
            // Nothing is owed either way; the settlement is accepted only if the stored total
            // already equals the new one.
            p.sucesso = novo == s.total;
        } else {
            // The card part goes back as credit and the remainder in cash. With 100 paid, a new
            // total of 70 and 20 on the card, x is 30: 20 becomes credit and 10 is refunded.
            // Without a card part sucesso stays false until the refund is confirmed.
            Decimal x = pago - novo;
            if (s.cartao > Decimal()) {
                const Decimal c = std::min(x, s.cartao);
                x -= c;
                p.credito = c;
                p.texto +=
                    kOperacao + QString::fromUtf8("GEROU CRÉDITO PARA O CLIENTE DE ") + Valor(c) + kCrLf;
                p.sucesso = true;
            }
            p.devolver = x;
        }
        return p;
    }
    if (s.tipo != QLatin1String("P"))
        return p;
    p.texto += QString::fromUtf8("TIPO VENDA                .: Á PRAZO") + kCrLf;
    if (novo > pago) {
        const Decimal d = novo - pago;
        if (!abertas.isEmpty()) {
            // The first of the reversed list is the installment due last; it takes the whole
            // difference, so 100 with 25 more to receive becomes 125.
            const TParcelaReceber& ultima = abertas.first();
            p.novosValores << qMakePair(ultima.lancamento, ultima.valor + d);
            p.texto +=
                QString::fromUtf8("OPERAÇÃO                  .:  ALTEROU O VALOR DA PARCELA NÃO RECEBIDA, "
                                  "SOMANDO O VALOR ANTIGO COM O RESTANTE A RECEBER DE ") +
                Valor(d) + QStringLiteral(" + VALOR ANTIGO DE ") + Valor(ultima.valor) +
                QStringLiteral(" = ") + Valor(ultima.valor + d);
        } else {
            // The letter follows the installment lines the sale already has: with two lines, A and
            // B, the new one is C.
            const QChar letra = QChar(u'A' + s.linhasParcelas);
            p.novaParcela = TNovaParcela{d, s.ultimoVencimentoParcelas.value_or(hoje), QString(letra),
                                         QStringLiteral("VENDA A PRAZO - VALOR ATUALIZADO"), novo - s.total};
            p.texto += QString::fromUtf8("OPERAÇÃO                  .:  GEROU UMA NOVA PARCELA NO CONTAS À "
                                         "RECEBER COM O VALOR DE ") +
                       Valor(d) + QStringLiteral(" E TAMBEM INCLUIU NA VENDA");
        }
        p.variacaoTotal = d;
        p.texto += QStringLiteral(" . E ARRUMOU O VALOR TOTAL DA VENDA! ");
        p.sucesso = true;
        return p;
    }
    if (novo == pago) {
        p.sucesso = novo == s.total;
        return p;
    }
    Decimal x = pago - novo;
    p.texto += kOperacao;
    // A copy, because the walk removes the installments it uses up from the list it is given.
    QList<TParcelaReceber> restantes = abertas;
    TBaixaParcelas b;
    // The excess is first taken off what the customer still owes; x comes back as the part that
    // the open installments could not absorb.
    x = BaixaParcelasAbertas(restantes, x, s.emissao == hoje, b, p.texto);
    p.novosValores << b.novosValores;
    p.excluidas << b.excluidas;
    p.fechadas << b.fechadas;
    p.variacaoTotal += b.variacaoTotal;
    const Decimal cartao = s.cartaoRecebimentos;
    // What is left becomes credit up to the card amount of the receipts, and only the remainder is
    // cash. With x at 50, a card amount of 80 gives 50 of credit and no refund; a card amount of
    // 30 gives 30 of credit and leaves 20 to refund.
    if (x > Decimal() && x <= cartao) {
        p.credito = x;
        x = Decimal();
    } else if (cartao > Decimal() && x > Decimal()) {
        p.credito = cartao;
        x -= cartao;
    }
    if (p.credito > Decimal())
        p.texto += QString::fromUtf8("GERA CRÉDITO PARA O CLIENTE NO VALOR DE ") + Valor(p.credito) + kCrLf;
    // The installments and the card part settled what they could; what is left is refunded.
    p.sucesso = true;
    // Zero when installments and credit covered the excess; the caller then puts no question.
    p.devolver = x;
    return p;
}

TCaimov1 MovimentoDevolucao(const TSituacaoServicoEntregue& s, const TContextoServicoEntregue& k,
                            const Decimal& valor) {
    // The cash session number is not filled in here; Aplica sets it when the movement really goes
    // to the cash book.
    TCaimov1 m =
        MovimentoDevolucaoVenda(k.estacao, k.hoje, s.numero, valor,
                                QStringLiteral("REFERENTE AO TROCO DA VENDA: ") + QString::number(s.numero),
                                s.codigo_cliente, s.nome_cliente);
    AssinaMovimento(m, k.usuario);
    return m;
}

// The refund's account, once the dialog confirmed it.
void TextoDevolucao(TPlano& p, const TSituacaoServicoEntregue& s, const TCaimov1& m, bool mesmoDia) {
    // On a cash sale sucesso tells whether a credit sentence already stands in the text: if so
    // this one continues it, otherwise it opens its own operation line. It must therefore run
    // before the caller sets sucesso for the confirmed refund.
    if (s.tipo == QLatin1String("V")) {
        p.texto +=
            (p.sucesso ? QString::fromUtf8("E FEZ A DEVOLUÇÃO DO TROCO EM DINHEIRO DE ")
                       : kOperacao + QString::fromUtf8("FEZ A DEVOLUÇÃO DO TROCO EM DINHEIRO DE ")) +
            Valor(p.devolver) +
            (mesmoDia ? QString::fromUtf8(" E TAMBEM ARRUMOU O VALOR DA VENDA POIS A EMISSO DA VENDA É "
                                          "IGUAL A DATA ATUAL!")
                      : QString::fromUtf8(" LANÇANDO NO CAIXA POIS A EMISSÃO É DIFERENTE DA DATA ATUAL!"));
    } else if (mesmoDia) {
        p.texto += QString::fromUtf8("FAZ DEVOLUÇÃO NO VALOR DE ") + Valor(Dinheiro(m.dinheiro)) +
                   QStringLiteral(" E ARRUMA O TOTAL DA VENDA") + kCrLf;
    } else {
        p.texto += QString::fromUtf8("FAZ DEVOLUÇÃO NO VALOR DE ") + Valor(Dinheiro(m.dinheiro)) +
                   QString::fromUtf8(" E GERA DEVOLUÇÃO REGISTRO NO CAIXA");
    }
}

void Executa(db::Connection& c, const QString& sql, const db::Params& params) {
    c.exec(sql, params);
}

// The same-day refund of a credit sale: it comes off the installment received first, its
// receipts and their movements, and the sale's earliest installment line.
void DevolveNaVendaAPrazo(db::Connection& c, const TSituacaoServicoEntregue& s, const Decimal& w) {
    // The pick is the earliest due date among the received installments, with the lower lancamento
    // deciding between equal dates.
    const db::Result r = c.exec(QStringLiteral("select lancamento from receber where documento = :pNum and "
                                               "recebido = 'S' order by vencimento, lancamento limit 1"),
                                Numero(s.numero));
    if (!r.isEmpty()) {
        const qint64 lanc = r.integerOr(0, QStringLiteral("lancamento"), 0);
        const db::Params p{{QStringLiteral("pLanc"), lanc}, {QStringLiteral("pW"), V(w)}};
        Executa(c,
                QStringLiteral("update receber set valor = valor - :pW, valor_recebido = "
                               "coalesce(valor_recebido, 0) - :pW where lancamento = :pLanc"),
                p);
        // The movements are reached through the caimov2 rows of the receivable, so the receipt,
        // its movement and the installment all drop by the same amount.
        Executa(c,
                QStringLiteral("update caimov1 set dinheiro = coalesce(dinheiro, 0) - :pW, total = "
                               "coalesce(total, 0) - :pW where lancamento in (select lancamento from caimov2 "
                               "where lanc_receber = :pLanc)"),
                p);
        Executa(
            c,
            QStringLiteral("update caimov2 set valor = coalesce(valor, 0) - :pW where lanc_receber = :pLanc"),
            p);
    }
    // Runs even when no received installment was found. The subquery limits it to one line, the
    // one due first, with pk deciding between equal dates.
    Executa(c,
            QStringLiteral("update vendas3 set valor = coalesce(valor, 0) - :pW where pk = (select pk from "
                           "vendas3 where numero = :pNum order by vencimento, pk limit 1)"),
            {{QStringLiteral("pNum"), s.numero}, {QStringLiteral("pW"), V(w)}});
}

// Writes the plan and must run inside the caller's transaction, after the sale has been read again
// under the locks: the updates rely on the amounts the plan was made from. caixa matters only for
// a refund of a sale from another day.
void Aplica(db::Connection& c, const TSituacaoServicoEntregue& s, const TContextoServicoEntregue& k,
            const TPlano& p, const std::optional<TCaimov1>& devolucao, std::optional<int> caixa) {
    if (p.naoLancada) {
        // The discount comes off in the statement, with null counting as zero: 120 of items and
        // services less a discount of 20 stores 120 and 100.
        Executa(c,
                QStringLiteral("update vendas1 set sub_total = :pSub, total = :pSub - coalesce(desconto, 0) "
                               "where numero = :pNum"),
                {{QStringLiteral("pNum"), s.numero}, {QStringLiteral("pSub"), V(s.prod + s.serv)}});
    }
    if (p.novaParcela) {
        const TNovaParcela& n = *p.novaParcela;
        // documento receives the number of the sale, which is how LeSituacaoServicoEntregue finds
        // its receivables; the sale's own documento goes to documento_vendas. The returned key
        // links the installment line below.
        const qint64 lanc =
            c.exec(
                 QStringLiteral("insert into receber (codigo_cliente, nome_cliente, emissao, vencimento, "
                                "documento, documento_vendas, abc, valor, recebido, historico) values "
                                "(:pCli, :pNome, :pHoje, :pVenc, :pNum, :pDoc, :pAbc, :pValor, 'N', :pHist) "
                                "returning lancamento"),
                 {{QStringLiteral("pCli"), s.codigo_cliente ? QVariant(*s.codigo_cliente) : QVariant()},
                  {QStringLiteral("pNome"), s.nome_cliente},
                  {QStringLiteral("pHoje"), k.hoje},
                  {QStringLiteral("pVenc"), n.vencimento},
                  {QStringLiteral("pNum"), s.numero},
                  {QStringLiteral("pDoc"), s.documento ? QVariant(*s.documento) : QVariant()},
                  {QStringLiteral("pAbc"), n.abc},
                  {QStringLiteral("pValor"), V(n.valor)},
                  {QStringLiteral("pHist"), n.historico}})
                .integerOr(0, QStringLiteral("lancamento"), 0);
        if (n.valorLinhaVenda)
            Executa(c,
                    QStringLiteral("insert into vendas3 (numero, valor, vencimento, receber) values (:pNum, "
                                   ":pValor, :pVenc, :pLanc)"),
                    {{QStringLiteral("pNum"), s.numero},
                     {QStringLiteral("pValor"), V(*n.valorLinhaVenda)},
                     {QStringLiteral("pVenc"), n.vencimento},
                     {QStringLiteral("pLanc"), lanc}});
    }
    // The change in the total is passed as zero because it is written further down, together with
    // the refund's share.
    GravaBaixaParcelas(c, TBaixaParcelas{p.novosValores, p.excluidas, p.fechadas, Decimal()});
    if (p.credito > Decimal()) {
        // Without a customer code there is no account to credit, and only the sale records the
        // amount.
        if (s.codigo_cliente)
            Executa(c,
                    QStringLiteral("update clientes set credito_compra = coalesce(credito_compra, 0) + :pC "
                                   "where codigo = :pCli"),
                    {{QStringLiteral("pC"), V(p.credito)}, {QStringLiteral("pCli"), *s.codigo_cliente}});
        Executa(
            c,
            QStringLiteral("update vendas1 set credito_compra_gerado = coalesce(credito_compra_gerado, 0) "
                           "+ :pC where numero = :pNum"),
            {{QStringLiteral("pC"), V(p.credito)}, {QStringLiteral("pNum"), s.numero}});
    }
    Decimal variacaoTotal = p.variacaoTotal, variacaoDinheiro;
    if (devolucao) {
        const bool mesmoDia = s.emissao == k.hoje;
        // The day of issue decides where a refund is recorded. From another day it becomes a cash
        // movement of its own and leaves the stored sale amounts alone; on the same day the sale
        // itself is lowered and no movement is inserted. A sale without an issue date counts as
        // another day.
        if (!mesmoDia) {
            TCaimov1 m = *devolucao;
            m.numero = caixa.value_or(0);
            InsereCaimov1(c, m);
        } else if (s.tipo == QLatin1String("V")) {
            // A same-day cash sale loses the refund in both columns: refunding 10 lowers total and
            // dinheiro by 10 each.
            variacaoTotal -= Dinheiro(devolucao->total);
            variacaoDinheiro -= Dinheiro(devolucao->dinheiro);
        } else {
            // On a credit sale the money came in through an installment, so the cash is taken off
            // there and only the total of the sale changes.
            variacaoTotal -= Dinheiro(devolucao->total);
            DevolveNaVendaAPrazo(c, s, Dinheiro(devolucao->dinheiro));
        }
    }
    // Skipped when both changes are zero, as for a settlement made of credit alone.
    if (!variacaoTotal.isZero() || !variacaoDinheiro.isZero())
        Executa(c,
                QStringLiteral("update vendas1 set total = coalesce(total, 0) + :pT, dinheiro = "
                               "coalesce(dinheiro, 0) + :pD where numero = :pNum"),
                {{QStringLiteral("pT"), V(variacaoTotal)},
                 {QStringLiteral("pD"), V(variacaoDinheiro)},
                 {QStringLiteral("pNum"), s.numero}});
    // Written for every plan applied, including that of a sale not booked. Being in the same
    // transaction, the account is stored only if the changes are.
    Executa(
        c,
        QStringLiteral("insert into log (codigo_vendedor, nome_vendedor, codigo_cliente, nome_cliente, "
                       "numero_venda, estacao, operacao) values (:pVend, :pNomeVend, :pCli, :pNome, :pNum, "
                       ":pEst, :pOp)"),
        {{QStringLiteral("pVend"), k.codigoVendedor ? QVariant(*k.codigoVendedor) : QVariant()},
         {QStringLiteral("pNomeVend"), k.codigoVendedor ? QVariant(k.nomeVendedor) : QVariant()},
         {QStringLiteral("pCli"), s.codigo_cliente ? QVariant(*s.codigo_cliente) : QVariant()},
         {QStringLiteral("pNome"), s.nome_cliente},
         {QStringLiteral("pNum"), s.numero},
         {QStringLiteral("pEst"), k.estacao},
         {QStringLiteral("pOp"), p.texto}});
}

} // namespace

// Builds a refund paid wholly in cash: dinheiro and total carry the same amount and both cheque
// parts are set to zero. The user's signature and the cash session number are left to the caller.
TCaimov1 MovimentoDevolucaoVenda(int estacao, const QDate& hoje, qint64 numero, const Decimal& valor,
                                 const QString& historico, const std::optional<qint64>& codigoCliente,
                                 const QString& nomeCliente) {
    TCaimov1 m;
    m.estacao = estacao;
    m.data = hoje;
    m.operacao = OperacaoCaixa::Devolucao;
    m.dinheiro = valor;
    m.total = valor;
    m.cheque_bom = Decimal();
    m.cheque_pre = Decimal();
    m.historico = historico;
    m.codigo_cliente = codigoCliente;
    m.nome_cliente = nomeCliente;
    // The reading adds up earlier refunds of the sale by this column.
    m.numero_venda = numero;
    return m;
}

// Takes x off the open installments from the front of the list and returns what they could not
// absorb. With x at 50 and installments of 30 and 40, the first is used up, the second drops to 20
// and the result is 0; with x at 90 both are used up and 20 comes back. The list is left with the
// installments still open, and b collects the writes for GravaBaixaParcelas.
Decimal BaixaParcelasAbertas(QList<TParcelaReceber>& abertas, Decimal x, bool emitidaHoje, TBaixaParcelas& b,
                             QString& texto) {
    while (x > Decimal() && !abertas.isEmpty()) {
        TParcelaReceber r = abertas.takeFirst();
        // Strictly greater: an installment equal to x is used up below instead of staying open at
        // zero.
        if (r.valor > x) {
            texto += QStringLiteral("ARRUMA O VALOR DA PARCELA A RECEBER. Nº LANCAMENTO = ") +
                     QString::number(r.lancamento) + QStringLiteral(" VALOR ANTIGO = ") + Valor(r.valor) +
                     QStringLiteral(" VALOR NOVO = ") + Valor(r.valor - x) + kCrLf;
            b.novosValores << qMakePair(r.lancamento, r.valor - x);
            r.valor -= x;
            // Put back in its place with the lowered value, so the caller's list matches what will
            // be stored.
            abertas.prepend(r);
            return Decimal();
        }
        x -= r.valor;
        // Only a sale issued today has its total lowered by the installments it loses.
        if (emitidaHoje)
            b.variacaoTotal -= r.valor;
        // With nothing paid on it the installment can be deleted. A partly paid one has to stay,
        // because its row is the record of the money received, and is closed at that amount.
        if (r.valor_t_parc <= Decimal()) {
            texto +=
                QString::fromUtf8("DELETA A PARCELA POIS ELA NÃO FOI RECEBIDA E O VALOR TOTAL É MENOR QUE A "
                                  "PARCELA. Nº LANCAMENTO = ") +
                QString::number(r.lancamento) + QStringLiteral(" VALOR = ") + Valor(r.valor) + kCrLf;
            b.excluidas << r.lancamento;
        } else {
            texto +=
                QString::fromUtf8("ARRUMA O VALOR DA PARCELA COM UM RECEBIMENTO PARCIAL, JOGANDO O VALOR "
                                  "PARCIAL NO VALOR REAL E RECEBENDO ESSA PARCELA. Nº LANCAMENTO = ") +
                QString::number(r.lancamento) + QStringLiteral(" VALOR ANTIGO = ") + Valor(r.valor) +
                QStringLiteral(" VALOR NOVO = ") + Valor(r.valor_t_parc) + kCrLf;
            b.fechadas << r.lancamento;
        }
    }
    return x;
}

// Writes only the receivables; the total change in b is left to the caller. Meant to run in the
// caller's transaction, as it opens none.
void GravaBaixaParcelas(db::Connection& c, const TBaixaParcelas& b) {
    for (const auto& [lanc, valor] : b.novosValores)
        Executa(c, QStringLiteral("update receber set valor = :pValor where lancamento = :pLanc"),
                {{QStringLiteral("pValor"), V(valor)}, {QStringLiteral("pLanc"), lanc}});
    for (qint64 lanc : b.excluidas)
        Executa(c, QStringLiteral("delete from receber where lancamento = :pLanc"),
                {{QStringLiteral("pLanc"), lanc}});
    // The part paid becomes both the value and the amount received, and its date becomes the date
    // of receipt: with valor 70 and valor_t_parc 30, the row ends as 30 received in full.
    for (qint64 lanc : b.fechadas)
        Executa(c,
                QStringLiteral("update receber set valor = valor_t_parc, valor_recebido = valor_t_parc, "
                               "recebido = 'S', data_recebimento = data_parc where lancamento = :pLanc"),
                {{QStringLiteral("pLanc"), lanc}});
}

// Counts valor of the installments not yet received; what was partly paid on them is counted by
// recebido() instead.
Decimal TSituacaoServicoEntregue::aberto() const {
    Decimal d;
    for (const TParcelaReceber& p : parcelas)
        if (!p.recebido)
            d += p.valor;
    return d;
}

// A received installment counts at its received value, an open one at what was partly paid, and
// money already given back comes off. With 100 received, 30 paid on an open installment and 10
// refunded, the result is 120.
Decimal TSituacaoServicoEntregue::recebido() const {
    Decimal d;
    for (const TParcelaReceber& p : parcelas)
        d += p.recebido ? p.valor_recebido : p.valor_t_parc;
    return d - devolvido;
}

Decimal TSituacaoServicoEntregue::novo() const {
    return prod + serv - desconto;
}

// Reads everything the plan depends on. It is called twice in a settlement, before the questions
// and again under the locks, so a column that the plan starts to use must be read here for a
// change to it to be noticed.
TSituacaoServicoEntregue LeSituacaoServicoEntregue(db::Connection& c, qint64 numero) {
    TSituacaoServicoEntregue s;
    s.numero = numero;
    const db::Params p = Numero(numero);
    // The sums are separate subqueries, so item, service and installment lines do not multiply one
    // another as they would in a join. The card amount selects movements with "in": a movement
    // that paid several installments of the sale counts once, and reversed ones are left out.
    const db::Result v =
        c.exec(QStringLiteral(
                   "select lancado, tipo, desconto, total, cartao, dinheiro, emissao, documento, "
                   "codigo_cliente, nome_cliente, "
                   "(select coalesce(sum(valor_total), 0) from vendas2 where numero = :pNum) as prod, "
                   "(select coalesce(sum(valor_total), 0) from vendas6 where numero = :pNum) as serv, "
                   "(select coalesce(sum(total), 0) from caimov1 where numero_venda = :pNum and operacao = "
                   "'D') as devolvido, "
                   "(select coalesce(sum(m.cartao), 0) from caimov1 m where m.estornado = 'N' and "
                   "m.lancamento in (select c2.lancamento from caimov2 c2 join receber r on r.lancamento = "
                   "c2.lanc_receber where r.documento = :pNum)) as cartao_recebimentos, "
                   "(select count(*) from vendas3 where numero = :pNum) as linhas, "
                   "(select max(vencimento) from vendas3 where numero = :pNum) as ultimo_vencimento "
                   "from vendas1 where numero = :pNum"),
               p);
    // An unknown number returns the default values with only the number filled in.
    if (v.isEmpty())
        return s;
    s.lancado = v.text(0, QStringLiteral("lancado")).trimmed();
    s.tipo = v.text(0, QStringLiteral("tipo")).trimmed();
    s.desconto = v.decimalOr(0, QStringLiteral("desconto"));
    s.total = v.decimalOr(0, QStringLiteral("total"));
    s.cartao = v.decimalOr(0, QStringLiteral("cartao"));
    s.dinheiro = v.decimalOr(0, QStringLiteral("dinheiro"));
    s.emissao = v.date(0, QStringLiteral("emissao"));
    s.documento = v.integer(0, QStringLiteral("documento"));
    s.codigo_cliente = v.integer(0, QStringLiteral("codigo_cliente"));
    s.nome_cliente = v.text(0, QStringLiteral("nome_cliente"));
    s.prod = v.decimalOr(0, QStringLiteral("prod"));
    s.serv = v.decimalOr(0, QStringLiteral("serv"));
    s.devolvido = v.decimalOr(0, QStringLiteral("devolvido"));
    s.cartaoRecebimentos = v.decimalOr(0, QStringLiteral("cartao_recebimentos"));
    s.linhasParcelas = int(v.integerOr(0, QStringLiteral("linhas"), 0));
    s.ultimoVencimentoParcelas = v.date(0, QStringLiteral("ultimo_vencimento"));
    // AbertasDaUltima reverses this order to start from the latest due date; lancamento makes the
    // order of equal dates stable, so that two readings of the same rows compare equal.
    const db::Result r =
        c.exec(QStringLiteral("select lancamento, valor, valor_t_parc, valor_recebido, recebido, "
                              "vencimento, data_parc from receber where documento = :pNum "
                              "order by vencimento nulls first, lancamento"),
               p);
    for (int i = 0; i < r.rows(); ++i) {
        TParcelaReceber t;
        t.lancamento = r.integerOr(i, QStringLiteral("lancamento"), 0);
        t.valor = r.decimalOr(i, QStringLiteral("valor"));
        t.valor_t_parc = r.decimalOr(i, QStringLiteral("valor_t_parc"));
        t.valor_recebido = r.decimalOr(i, QStringLiteral("valor_recebido"));
        t.recebido = r.text(i, QStringLiteral("recebido")).trimmed() == QLatin1String("S");
        t.vencimento = r.date(i, QStringLiteral("vencimento"));
        t.data_parc = r.date(i, QStringLiteral("data_parc"));
        s.parcelas << t;
    }
    return s;
}

// Returns Cancelada when the user stops it, Recusada when the plan does not hold, Alterada when
// the sale or the cash session changed meanwhile, and Liquidada after the commit. The questions
// come before the transaction, so no lock is held while the user answers.
TResultadoServicoEntregue Calcula_Servico_Entregue(db::Connection& c, qint64 numero,
                                                   const TContextoServicoEntregue& k,
                                                   const TPerguntasServicoEntregue& perguntas) {
    const TSituacaoServicoEntregue lida = LeSituacaoServicoEntregue(c, numero);
    TPlano plano = Planeja(lida, k.hoje);
    std::optional<TCaimov1> devolucao;
    if (plano.devolver > Decimal()) {
        // Without a caixaAberto function the check is skipped, whereas without a devolucao
        // function the refund counts as not confirmed.
        if (perguntas.caixaAberto && !perguntas.caixaAberto())
            return TResultadoServicoEntregue::Cancelada;
        TCaimov1 m = MovimentoDevolucao(lida, k, plano.devolver);
        if (!perguntas.devolucao || !perguntas.devolucao(m))
            return TResultadoServicoEntregue::Cancelada;
        // Before sucesso is set: the wording depends on its value from the plan.
        TextoDevolucao(plano, lida, m, lida.emissao == k.hoje);
        plano.sucesso = true;
        devolucao = m;
    }
    if (!plano.sucesso)
        return TResultadoServicoEntregue::Recusada;

    // This lock mode keeps other writers of these tables out until the end of the transaction,
    // while plain reads go on.
    db::Transaction tr(c, db::Isolation::Serializable);
    tr.lock({QStringLiteral("vendas1"), QStringLiteral("vendas3"), QStringLiteral("vendas6"),
             QStringLiteral("receber"), QStringLiteral("clientes"), QStringLiteral("caimov1"),
             QStringLiteral("caimov2"), QStringLiteral("log")},
            QStringLiteral("SHARE ROW EXCLUSIVE"));
    // The locks are taken first, so this reading also sees what was committed while waiting for
    // them. Any difference means that the plan and the user's answer rest on old amounts, and
    // nothing is written.
    if (!(LeSituacaoServicoEntregue(c, numero) == lida))
        return TResultadoServicoEntregue::Alterada;
    std::optional<int> caixa;
    // Only this refund needs an open session; a same-day one is taken off the sale.
    if (devolucao && lida.emissao != k.hoje) {
        TEntradaCaixaVendaCaixa livro;
        caixa = livro.SessaoAberta(c, pos::TSessaoCaixaVenda{k.estacao, 1, k.reabriu, k.hoje}, true);
        // The session closed since it was checked: the refund has nowhere to go.
        if (!caixa)
            return TResultadoServicoEntregue::Alterada;
    }
    Aplica(c, lida, k, plano, devolucao, caixa);
    tr.commit();
    return TResultadoServicoEntregue::Liquidada;
}

// Settles only when no service line is still pending and at least one was delivered since the last
// settlement. Otherwise it returns before trying: pendentes is set in the first case, and tentou
// stays false in both.
TPassosServicosFechados LiquidaServicosEntregues(db::Connection& c, qint64 numero,
                                                 const TContextoServicoEntregue& k,
                                                 const TPerguntasServicoEntregue& perguntas) {
    TPassosServicosFechados r;
    // Among the lines not yet marked entregue, situacao 3 counts as delivered and any other value,
    // null included, as pending. Lines with situacao 3 and null give one of each, and the pending
    // one stops the settlement.
    const db::Result q =
        c.exec(QStringLiteral(
                   "select coalesce(sum(case when coalesce(situacao, 0) <> 3 and coalesce(entregue, 'N') = "
                   "'N' then 1 else 0 end), 0) as pendentes, coalesce(sum(case when situacao = 3 and "
                   "coalesce(entregue, 'N') = 'N' then 1 else 0 end), 0) as entregues from vendas6 where "
                   "numero = :pNum"),
               Numero(numero));
    if (q.integerOr(0, QStringLiteral("pendentes"), 0) > 0) {
        r.pendentes = true;
        return r;
    }
    if (q.integerOr(0, QStringLiteral("entregues"), 0) == 0)
        return r;
    r.tentou = true;
    try {
        r.resultado = Calcula_Servico_Entregue(c, numero, k, perguntas);
    } catch (...) {
        // The settlement's transaction has left its scope here, so this update stands apart from
        // it. The lines go back to situacao 2, the next call finds them pending, and the error
        // still reaches the caller.
        c.exec(QStringLiteral("update vendas6 set entregue = 'N', situacao = 2 where numero = :pNum"),
               Numero(numero));
        throw;
    }
    // Marked lines drop out of both counts above, so a second call does not settle them again. Any
    // other result returns them to situacao 2, and they must reach 3 again before a new attempt.
    if (r.resultado == TResultadoServicoEntregue::Liquidada)
        c.exec(QStringLiteral("update vendas6 set entregue = 'S' where numero = :pNum"), Numero(numero));
    else
        c.exec(QStringLiteral("update vendas6 set entregue = 'N', situacao = 2 where numero = :pNum"),
               Numero(numero));
    return r;
}

} // namespace tulvar::sales
