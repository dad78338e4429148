/*
 * Reverses a cash movement or a bill payment posted today. AbreLancamentoEstorno only reads: it
 * returns the posting's details for display, or the message that says why it cannot be reversed.
 * EstornaLancamento then repeats the checks inside a serializable booking, because the posting may
 * have changed in between, and undoes what it did to installments, bills, store credit, stock and
 * bank accounts. Postings stay in their tables, marked as reversed; only bank entries are deleted.
 * An ErroEstorno thrown on the way abandons the booking as a whole.
 */
#include "cash/EstornoLancamento.h"

#include "cash/ComprovanteCaixa.h"
#include "cash/MovimentoCaixa.h"
#include "platform/db/Booking.h"
#include "shell/SaldoBancario.h"

#include <QStringList>

using tulvar::Decimal;
using tulvar::db::Connection;
using tulvar::db::Result;

// The messages are UTF-8 bytes; turn them into a QString through S, or their accents break.
const char* const kEstornoNaoInformado = "Número Do Lançamento Não Foi Informado !";
const char* const kEstornoNaoEncontrado = "Número De Lançamento Não Encontrado !";
const char* const kEstornoJaEstornado = "Este Número De Lançamento Já Foi Estornado !";
const char* const kEstornoDataDiferente = "Data Do Lançamento Diferente Da Data Atual Do Caixa!";
const char* const kEstornoEhEstorno = "Este Número De Lançamento É Um Estorno !";
const char* const kEstornoCreditoUtilizado =
    "Impossível estornar a devolução, credito de compra gerado foi utilizado!";
const char* const kEstornoSucesso = "Lançamento Estornado Com Sucesso !";

namespace {

const Decimal kZero = Decimal(0, 2);

QString S(const char* texto) {
    return QString::fromUtf8(texto);
}

// Reads the first row, so test for an empty result before calling. Null becomes zero here; where
// null has its own meaning, ask isNull instead, as EstornaCreditoRecebimento does.
Decimal Dec(const Result& r, const char* coluna) {
    return r.decimal(0, QLatin1String(coluna)).value_or(kZero);
}

// Trimmed so that a code padded with blanks still equals its one-letter constant.
QString Texto(const Result& r, const char* coluna) {
    return r.text(0, QLatin1String(coluna)).trimmed();
}

// What the opening and the booking both check on the posting's row: it exists, is still live and
// is of today. Empty when it may be reversed.
QString ConfereSituacao(const Result& r, const QDate& hoje) {
    // Must come first, since the tests below read row 0.
    if (r.isEmpty())
        return S(kEstornoNaoEncontrado);
    const QString estornado = Texto(r, "estornado");
    // This stops a second reversal, which would give back the same credit, stock or installment
    // twice.
    if (estornado == EstornoCaixa::Estornado)
        return S(kEstornoJaEstornado);
    // A missing date also differs from today and is refused. The date is tested before the
    // reversal mark, so a reversal entry of another day gets the date message.
    if (r.date(0, QStringLiteral("data")) != hoje)
        return S(kEstornoDataDiferente);
    if (estornado == EstornoCaixa::Estorno)
        return S(kEstornoEhEstorno);
    return QString();
}

// An unknown operation gives an empty name and does not prevent the opening.
QString NomeOperacao(const QString& op) {
    if (op == OperacaoCaixa::Recebimento)
        return QStringLiteral("RECEBIMENTO");
    if (op == OperacaoCaixa::Suprimento)
        return QStringLiteral("SUPRIMENTO");
    if (op == OperacaoCaixa::Retirada)
        return QStringLiteral("SANGRIA");
    if (op == OperacaoCaixa::Devolucao)
        return S("DEVOLUÇÃO");
    return QString();
}

// Takes no row lock: in the booking, the table locks of EstornaLancamento come before this read,
// while the opening reads without any.
Result LeMovimento(Connection& c, qint64 lancamento) {
    return c.exec(QStringLiteral("SELECT * FROM caimov1 WHERE lancamento = :l"),
                  {{QStringLiteral("l"), lancamento}});
}

Result LePagamento(Connection& c, qint64 lancamento) {
    return c.exec(QStringLiteral("SELECT * FROM pagamentos1 WHERE lancamento = :l"),
                  {{QStringLiteral("l"), lancamento}});
}

// Needs a row that has passed ConfereSituacao, which is why today's date can stand for the
// posting's own. The caller names the party's columns, since movements hold a customer and
// payments a supplier.
TLancamentoEstorno Aberto(TTipoEstorno tipo, qint64 lancamento, const Result& r, const QDate& hoje,
                          const char* codigo, const char* nome, const QString& operacao) {
    TLancamentoEstorno a;
    a.tipo = tipo;
    a.lancamento = lancamento;
    a.numeroData = r.text(0, QStringLiteral("numero")) + QStringLiteral(" - ") + DataComprovante(hoje);
    a.clienteHistorico =
        r.text(0, QLatin1String(codigo)) + QStringLiteral(" / ") + r.text(0, QLatin1String(nome));
    a.operacao = operacao;
    a.valor = Dec(r, "total");
    return a;
}

// Also reached from the drawer movement of a payment, then with the payment's key instead of the
// one typed.
TAberturaEstorno AbrePagamento(Connection& c, qint64 lancamento, const QDate& hoje) {
    const Result r = LePagamento(c, lancamento);
    if (!r.isEmpty()) {
        const qint64 entrada = r.integer(0, QStringLiteral("numero_entrada")).value_or(0);
        // A payment made by a goods entry is reversed through that entry. This is tested before
        // the situation, so the user is sent to the entry even if the payment is of another day.
        // Null or 0 means no entry.
        if (entrada >= 1)
            return {std::nullopt, MensagemEstornoEntrada(entrada)};
    }
    if (const QString m = ConfereSituacao(r, hoje); !m.isEmpty())
        return {std::nullopt, m};
    return {Aberto(TTipoEstorno::Pagamentos, lancamento, r, hoje, "codigo_fornecedor", "nome_fornecedor",
                   QStringLiteral("PAGAMENTO DE CONTAS")),
            QString()};
}

// The installments a receipt settled, put back. A receipt that recorded the installments' values
// before it gets them back as they were; an older one is undone by the settled amounts.
void EstornaParcelas(Connection& c, qint64 lancamento) {
    // An installment settled again by a later live receipt would lose that receipt's effect.
    const Result depois = c.exec(
        QStringLiteral("SELECT c2.lanc_receber, min(c1.lancamento) AS outro FROM caimov2 c2 "
                       "JOIN caimov2 d ON d.lanc_receber = c2.lanc_receber AND d.lancamento > c2.lancamento "
                       "JOIN caimov1 c1 ON c1.lancamento = d.lancamento AND c1.estornado = 'N' "
                       "WHERE c2.lancamento = :l AND c2.anterior_recebido IS NOT NULL "
                       "GROUP BY c2.lanc_receber ORDER BY 2 LIMIT 1"),
        {{QStringLiteral("l"), lancamento}});
    // If receipt 100 settled an installment and live receipt 120 settled it again, reversing 100
    // stops here and names 120. Putting the values before 100 back would wipe out what 120 did.
    // With several later receipts the lowest key is named, so the user may have to come back more
    // than once.
    if (!depois.isEmpty())
        throw ErroEstorno(S("Impossível estornar o recebimento: uma parcela dele foi recebida de novo no "
                            "lançamento Nº ") +
                          depois.text(0, 1) + S(". Estorne primeiro esse lançamento!"));
    // Locks the installments in key order, so that two bookings sharing some of them wait instead
    // of deadlocking. The updates below divide them by whether anterior_recebido was recorded. For
    // an older partial receipt of 30, a row with valor 70 and valor_parc 30 returns to 100 and 0.
    // The CASE tests see the row as it was before the update, so setting recebido does not disturb
    // the other columns.
    c.exec(
        QStringLiteral("SELECT r.lancamento FROM receber r JOIN caimov2 c2 ON c2.lanc_receber = r.lancamento "
                       "WHERE c2.lancamento = :l ORDER BY r.lancamento FOR UPDATE OF r"),
        {{QStringLiteral("l"), lancamento}});
    // settled in part: the values before it; in full: open again, without receipt date or amount
    c.exec(QStringLiteral(
               "UPDATE receber r SET "
               "recebido = CASE WHEN c2.abc = '*' THEN r.recebido ELSE c2.anterior_recebido END, "
               "data_recebimento = CASE WHEN c2.abc = '*' THEN r.data_recebimento ELSE NULL END, "
               "valor_recebido = CASE WHEN c2.abc = '*' THEN r.valor_recebido ELSE NULL END, "
               "estacao = COALESCE(c2.anterior_estacao, r.estacao), dias_atraso = c2.anterior_dias_atraso, "
               "valor = CASE WHEN c2.abc = '*' THEN c2.anterior_valor ELSE r.valor END, "
               "valor_parc = CASE WHEN c2.abc = '*' THEN c2.anterior_valor_parc ELSE r.valor_parc END, "
               "valor_t_parc = CASE WHEN c2.abc = '*' THEN c2.anterior_valor_t_parc ELSE r.valor_t_parc END, "
               "tmp_valor = CASE WHEN c2.abc = '*' THEN c2.anterior_tmp_valor ELSE r.tmp_valor END, "
               "tmp_valor2 = CASE WHEN c2.abc = '*' THEN c2.anterior_tmp_valor2 ELSE r.tmp_valor2 END, "
               "data_parc = CASE WHEN c2.abc = '*' THEN c2.anterior_data_parc ELSE r.data_parc END, "
               "vencimento = CASE WHEN c2.abc = '*' THEN c2.anterior_vencimento ELSE r.vencimento END, "
               "tmp_venc_parcial = CASE WHEN c2.abc = '*' THEN c2.anterior_tmp_venc_parcial "
               "ELSE r.tmp_venc_parcial END "
               "FROM caimov2 c2 WHERE c2.lancamento = :l AND c2.anterior_recebido IS NOT NULL "
               "AND r.lancamento = c2.lanc_receber"),
           {{QStringLiteral("l"), lancamento}});
    // older receipts: a partial payment grows the open value back by what it paid and loses its
    // date; one settled in full is only open again (its partial columns were never added to)
    c.exec(QStringLiteral("UPDATE receber r SET "
                          "valor_parc = CASE WHEN r.recebido = 'S' THEN r.valor_parc "
                          "ELSE COALESCE(r.valor_parc, 0) - COALESCE(c2.valor, 0) END, "
                          "valor_t_parc = CASE WHEN r.recebido = 'S' THEN r.valor_t_parc "
                          "ELSE COALESCE(r.valor_t_parc, 0) - COALESCE(c2.valor, 0) END, "
                          "valor = CASE WHEN r.recebido = 'S' THEN r.valor "
                          "ELSE COALESCE(r.valor, 0) + COALESCE(c2.valor_rec_parc, 0) END, "
                          "tmp_valor = CASE WHEN r.recebido = 'S' THEN r.tmp_valor "
                          "ELSE COALESCE(r.tmp_valor, 0) + COALESCE(c2.valor_rec_parc, 0) END, "
                          "tmp_valor2 = CASE WHEN r.recebido = 'S' THEN r.tmp_valor2 "
                          "ELSE COALESCE(r.tmp_valor2, 0) + COALESCE(c2.valor_rec_parc, 0) END, "
                          "data_parc = CASE WHEN r.recebido = 'S' THEN r.data_parc ELSE NULL END, "
                          "recebido = CASE WHEN r.recebido = 'S' THEN 'N' ELSE r.recebido END "
                          "FROM caimov2 c2 WHERE c2.lancamento = :l AND c2.anterior_recebido IS NULL "
                          "AND r.lancamento = c2.lanc_receber"),
           {{QStringLiteral("l"), lancamento}});
}

// The store credit the customer had before the receipt: what it used comes back, what it
// generated goes away, unless that was spent meanwhile. Only receipts that recorded the balance.
void EstornaCreditoRecebimento(Connection& c, const Result& m) {
    // The recorded balance serves only as a sign that the receipt kept track of credit; it is not
    // written back, because the customer may have used or gained credit since.
    if (m.isNull(0, QStringLiteral("credito_cliente_anterior")) ||
        m.isNull(0, QStringLiteral("codigo_cliente")))
        return;
    const Decimal usado = Dec(m, "credito_compra"), gerado = Dec(m, "credito_compra_gerado");
    // Nothing to move, so the customer's row is not locked.
    if (usado.sign() == 0 && gerado.sign() == 0)
        return;
    const qint64 cliente = *m.integer(0, QStringLiteral("codigo_cliente"));
    // The row stays locked until the booking ends, so the balance tested is the one changed below.
    const Result cli = c.exec(
        QStringLiteral("SELECT COALESCE(credito_compra, 0) FROM clientes WHERE codigo = :c FOR UPDATE"),
        {{QStringLiteral("c"), cliente}});
    // A customer who no longer exists counts as a balance of zero, which refuses the reversal if
    // credit was generated.
    const Decimal saldo = cli.isEmpty() ? kZero : cli.decimal(0, 0).value_or(kZero);
    if (gerado.sign() > 0 && saldo < gerado)
        throw ErroEstorno(S(kEstornoCreditoUtilizado));
    // Applies the difference to the present balance: with 20 used, 5 generated and a balance of
    // 12, the customer ends with 27.
    c.exec(QStringLiteral(
               "UPDATE clientes SET credito_compra = COALESCE(credito_compra, 0) + :d WHERE codigo = :c"),
           {{QStringLiteral("d"), QVariant::fromValue(usado - gerado)}, {QStringLiteral("c"), cliente}});
}

// A refund undone: the returned line marked, its store credit taken back, the goods out of stock
// again and the quantity back on a line of the sale.
void EstornaDevolucao(tulvar::db::Transaction& tr, Connection& c, const Result& m, const TPedidoEstorno& p) {
    // Only a refund touches these tables, so they are locked here and not for each reversal.
    tr.lock({QStringLiteral("vendas2"), QStringLiteral("produtos"), QStringLiteral("produtos_estoque")});
    // The movement keeps the key of the returned sale line; a null one looks for key 0.
    const Result linha =
        c.exec(QStringLiteral("SELECT * FROM vendas2 WHERE pk = :pk"),
               {{QStringLiteral("pk"), m.integer(0, QStringLiteral("numero_venda_produto")).value_or(0)}});
    if (linha.isEmpty())
        throw ErroEstorno(S("A linha da venda desta devolução não foi encontrada! Nada foi estornado."));
    const qint64 pk = *linha.integer(0, QStringLiteral("pk"));
    const qint64 venda = linha.integer(0, QStringLiteral("numero")).value_or(0);
    const qint64 produto = linha.integer(0, QStringLiteral("codigo_produto")).value_or(0);
    // Stock and the sale line below both move by this quantity.
    const Decimal devolvida = Dec(linha, "qtd_devolvida");
    // Marked before the credit is checked; a refusal further down takes the mark back with the
    // rest of the booking.
    c.exec(QStringLiteral("UPDATE vendas2 SET estornado = 'S' WHERE pk = :pk"), {{QStringLiteral("pk"), pk}});

    const Decimal credito = Dec(linha, "credito_compra_gerado");
    // A refund that generated no store credit leaves customer and sale header alone.
    if (credito.sign() > 0) {
        const qint64 cliente = linha.integer(0, QStringLiteral("codigo_cliente_credito_gerado")).value_or(0);
        const Result cli = c.exec(
            QStringLiteral("SELECT COALESCE(credito_compra, 0) FROM clientes WHERE codigo = :c FOR UPDATE"),
            {{QStringLiteral("c"), cliente}});
        // The whole credit must still be there: with 50.00 generated, a balance of 49.99 is
        // refused, as is a missing customer. This keeps the balance from going below zero.
        if (cli.isEmpty() || cli.decimal(0, 0).value_or(kZero) < credito)
            throw ErroEstorno(S(kEstornoCreditoUtilizado));
        const QVariant v = QVariant::fromValue(credito);
        c.exec(QStringLiteral("UPDATE clientes SET credito_compra = credito_compra - :v WHERE codigo = :c"),
               {{QStringLiteral("v"), v}, {QStringLiteral("c"), cliente}});
        // The sale's header gives up the same amount, so its generated credit no longer includes
        // this refund.
        c.exec(QStringLiteral(
                   "UPDATE vendas1 SET credito_compra_gerado = COALESCE(credito_compra_gerado, 0) - :v "
                   "WHERE numero = :n"),
               {{QStringLiteral("v"), v},
                {QStringLiteral("n"), m.integer(0, QStringLiteral("numero_venda")).value_or(0)}});
    }

    const Result prod =
        c.exec(QStringLiteral("SELECT codigo, nome, un, COALESCE(estoque, 0) AS estoque FROM produtos "
                              "WHERE codigo = :c"),
               {{QStringLiteral("c"), produto}});
    // If the product is gone, stock and its history are skipped and the sale line is still
    // restored.
    if (!prod.isEmpty()) {
        const Decimal estoque = Dec(prod, "estoque");
        // The history row takes the stock read just before: with 10 in stock and 2 returned it
        // records 10 and 8. The reason is cut to 100 characters and the user's name to 30.
        c.exec(QStringLiteral(
                   "INSERT INTO produtos_estoque (codigo_produto, nome_produto, un, data, qtd_antiga, "
                   "qtd_nova, motivo, nome_usuario) VALUES (:c, :n, :u, :d, :a, :q, :m, :us)"),
               {{QStringLiteral("c"), produto},
                {QStringLiteral("n"), prod.text(0, QStringLiteral("nome"))},
                {QStringLiteral("u"), prod.text(0, QStringLiteral("un"))},
                {QStringLiteral("d"), p.hoje},
                {QStringLiteral("a"), QVariant::fromValue(estoque)},
                {QStringLiteral("q"), QVariant::fromValue(estoque - devolvida)},
                {QStringLiteral("m"), QString(S("ESTORNO DE DEVOLUÇÃO, POR.: ") + p.usuario).left(100)},
                {QStringLiteral("us"), p.usuario.left(30)}});
        // COALESCE matters: null minus a quantity would stay null and the stock would lose the
        // change.
        c.exec(QStringLiteral("UPDATE produtos SET estoque = COALESCE(estoque, 0) - :q WHERE codigo = :c"),
               {{QStringLiteral("q"), QVariant::fromValue(devolvida)}, {QStringLiteral("c"), produto}});
    }

    // Looks for a line of the same product in the same sale that was not returned, as after a
    // partial refund; the lowest key is taken if there are several.
    const Result outra =
        c.exec(QStringLiteral("SELECT pk, valor_un, COALESCE(qtd, 0) AS qtd FROM vendas2 "
                              "WHERE numero = :n AND codigo_produto = :c AND pk <> :pk "
                              "AND devolvido = 'N' ORDER BY pk LIMIT 1"),
               {{QStringLiteral("n"), venda}, {QStringLiteral("c"), produto}, {QStringLiteral("pk"), pk}});
    if (!outra.isEmpty()) {
        const Decimal qtd = Dec(outra, "qtd") + devolvida;
        // The total is worked out again from the unit price, not increased. A line of 1 at 0.35
        // that gets 0.5 back becomes 1.5, and 0.525 rounds half-even to 0.52.
        c.exec(QStringLiteral("UPDATE vendas2 SET qtd = :q, valor_total = :t WHERE pk = :pk"),
               {{QStringLiteral("q"), QVariant::fromValue(qtd)},
                {QStringLiteral("t"),
                 QVariant::fromValue((Dec(outra, "valor_un") * qtd).rounded(2, tulvar::Rounding::HalfEven))},
                {QStringLiteral("pk"), *outra.integer(0, QStringLiteral("pk"))}});
        // The quantity is back on the sale; going on to the insert would add it a second time.
        return;
    }
    // the returned line again, by name, without its key and its return marks
    static const QStringList proprias{QStringLiteral("pk"),
                                      QStringLiteral("numero"),
                                      QStringLiteral("codigo_produto"),
                                      QStringLiteral("estornado"),
                                      QStringLiteral("devolvido"),
                                      QStringLiteral("qtd_devolvida"),
                                      QStringLiteral("credito_compra_gerado"),
                                      QStringLiteral("codigo_cliente_credito_gerado"),
                                      QStringLiteral("data_devolucao")};
    // Column names are taken from the row at run time, so a column added to vendas2 is copied
    // without a change here. One that must start afresh on the new line has to join the list above
    // and the insert below. numero and codigo_produto are excluded because the insert names them
    // itself, and a column may not appear twice.
    QStringList copiadas;
    for (const QString& coluna : linha.columnNames())
        if (!proprias.contains(coluna.toLower()))
            copiadas << tulvar::db::identifier(coluna);
    const QString lista = copiadas.join(QStringLiteral(", "));
    // pk is left out so that the new line gets its own. The returned line stays, marked as
    // reversed, beside this live copy.
    c.exec(
        QStringLiteral("INSERT INTO vendas2 (numero, codigo_produto, ") + lista +
            QStringLiteral(", estornado, devolvido, qtd_devolvida, credito_compra_gerado, "
                           "codigo_cliente_credito_gerado, data_devolucao) SELECT numero, codigo_produto, ") +
            lista + QStringLiteral(", 'N', 'N', 0, 0, 0, NULL FROM vendas2 WHERE pk = :pk"),
        {{QStringLiteral("pk"), pk}});
}

// Checks again what the opening checked, now under the booking's locks, and throws the same
// messages.
void EstornaMovimento(tulvar::db::Transaction& tr, Connection& c, const TPedidoEstorno& p) {
    const Result m = LeMovimento(c, p.lancamento);
    if (const QString msg = ConfereSituacao(m, p.hoje); !msg.isEmpty())
        throw ErroEstorno(msg);
    c.exec(QStringLiteral("UPDATE caimov1 SET estornado = 'S' WHERE lancamento = :l"),
           {{QStringLiteral("l"), p.lancamento}});
    const QString op = Texto(m, "operacao");
    // A refund has its own way back and leaves here, so the installment and credit steps below do
    // not run for it.
    if (op == OperacaoCaixa::Devolucao) {
        EstornaDevolucao(tr, c, m, p);
        return;
    }
    // Runs for the other operations too; a movement without lines in caimov2 matches no
    // installment and changes nothing.
    EstornaParcelas(c, p.lancamento);
    // Store credit used or generated is given back for receipts alone.
    if (op == OperacaoCaixa::Recebimento)
        EstornaCreditoRecebimento(c, m);
}

// Takes back the payment, its drawer movement, the bills it settled and its bank entries together.
// A bill paid in part, with valor 70 and tmp_parcial 30, returns to 100 with tmp_parcial null; one
// paid in full keeps its value and loses payment date and amount.
void EstornaPagamento(tulvar::db::Transaction& tr, Connection& c, const TPedidoEstorno& p) {
    tr.lock({QStringLiteral("pagamentos1"), QStringLiteral("pagamentos2"), QStringLiteral("pagamentos3"),
             QStringLiteral("pagar"), QStringLiteral("lancamentos_banco"), QStringLiteral("contas")});
    const Result r = LePagamento(c, p.lancamento);
    // Same order as in AbrePagamento: the entry's message comes before the situation's.
    if (!r.isEmpty())
        if (const qint64 entrada = r.integer(0, QStringLiteral("numero_entrada")).value_or(0); entrada >= 1)
            throw ErroEstorno(MensagemEstornoEntrada(entrada));
    if (const QString msg = ConfereSituacao(r, p.hoje); !msg.isEmpty())
        throw ErroEstorno(msg);
    const tulvar::db::Params l{{QStringLiteral("l"), p.lancamento}};
    c.exec(QStringLiteral("UPDATE pagamentos1 SET estornado = 'S' WHERE lancamento = :l"), l);
    // A payment not made from the drawer has no such movement: min gives null, which equals no
    // key, and nothing is marked.
    c.exec(
        QStringLiteral("UPDATE caimov1 SET estornado = 'S' WHERE lancamento = (SELECT min(lancamento) FROM "
                       "caimov1 WHERE lancamento_pagamento = :l)"),
        l);
    // a bill paid in part gets its part back on its value; one paid in full is open again
    c.exec(
        QStringLiteral("UPDATE pagar SET "
                       "valor = CASE WHEN pago = 'S' THEN valor ELSE valor + COALESCE(tmp_parcial, 0) END, "
                       "tmp_parcial = CASE WHEN pago = 'S' THEN tmp_parcial ELSE NULL END, "
                       "data_pagto = CASE WHEN pago = 'S' THEN NULL ELSE data_pagto END, "
                       "valor_pago = CASE WHEN pago = 'S' THEN NULL ELSE valor_pago END, "
                       "pago = CASE WHEN pago = 'S' THEN 'N' ELSE pago END "
                       "WHERE lancamento IN (SELECT lanc_pagar FROM pagamentos2 WHERE lancamento = :l)"),
        l);
    // Deletes bank entries only if the payment has rows in pagamentos3. RETURNING keeps the
    // account and date of each deleted row, which the recalculation needs and could not read
    // afterwards.
    const Result banco =
        c.exec(QStringLiteral("DELETE FROM lancamentos_banco WHERE lancamento_pagamento = :l "
                              "AND EXISTS (SELECT 1 FROM pagamentos3 WHERE lancamento = :l) "
                              "RETURNING codigo_conta, data"),
               l);
    // The later entries of each account and its current balance leave the payment out.
    tulvar::RecalculaContasRemovidas(c, banco);
}

} // namespace

// Shared by the opening and the booking, so both send the user to the entry in the same words.
QString MensagemEstornoEntrada(qint64 numeroEntrada) {
    return S("Pagamento referente há uma entrada de produtos, estorne há mesma de Nº ") +
           QString::number(numeroEntrada);
}

// Changes nothing and holds no lock, so its answer may be out of date by the time the user
// confirms.
TAberturaEstorno AbreLancamentoEstorno(Connection& c, TTipoEstorno tipo, qint64 lancamento,
                                       const QDate& hoje) {
    if (tipo == TTipoEstorno::Pagamentos)
        return AbrePagamento(c, lancamento, hoje);
    const Result r = LeMovimento(c, lancamento);
    if (!r.isEmpty()) {
        // the drawer movement of a bill payment is reversed as the payment
        if (const qint64 pagamento = r.integer(0, QStringLiteral("lancamento_pagamento")).value_or(0);
            pagamento >= 1) {
            // Only a live payment is followed. If it is already reversed or not found, the
            // movement is judged by its own row below.
            const Result pg = c.exec(
                QStringLiteral(
                    "SELECT numero_entrada FROM pagamentos1 WHERE lancamento = :l AND estornado = 'N'"),
                {{QStringLiteral("l"), pagamento}});
            if (!pg.isEmpty()) {
                const qint64 entrada = pg.integer(0, 0).value_or(0);
                if (entrada >= 1)
                    return {std::nullopt, MensagemEstornoEntrada(entrada)};
                // The result carries the type Pagamentos and the payment's key; the booking must
                // be asked with these two, not with the movement's, or the bills would stay
                // settled.
                return AbrePagamento(c, pagamento, hoje);
            }
        }
    }
    // Also deals with an empty result, which the block above passes over.
    if (const QString m = ConfereSituacao(r, hoje); !m.isEmpty())
        return {std::nullopt, m};
    return {Aberto(TTipoEstorno::Lancamentos, lancamento, r, hoje, "codigo_cliente", "nome_cliente",
                   NomeOperacao(Texto(r, "operacao"))),
            QString()};
}

// A refusal reaches the caller as an ErroEstorno with the text to show.
void EstornaLancamento(Connection& c, const TPedidoEstorno& pedido) {
    tulvar::db::runBooking(
        c, tulvar::db::Isolation::Serializable,
        [&](tulvar::db::Transaction& tr) {
            // Locked before the posting is read, so the state checked is the state changed. The
            // tables particular to payments or refunds are locked afterwards; keep this order,
            // since reversals that locked in different orders could block each other.
            tr.lock({QStringLiteral("caimov1"), QStringLiteral("caimov2"), QStringLiteral("caimov3"),
                     QStringLiteral("cheques_pre")});
            if (pedido.tipo == TTipoEstorno::Pagamentos)
                EstornaPagamento(tr, c, pedido);
            else
                EstornaMovimento(tr, c, pedido);
        },
        2);
}

// Only a stored "S" asks for the password; another value, or a station without a settings row,
// does not.
bool PedeSenhaEstorno(Connection& c, int estacao) {
    const Result r =
        c.exec(QStringLiteral("SELECT pedir_senha_estorno FROM parametros_caixa WHERE estacao = :e"),
               {{QStringLiteral("e"), estacao}});
    return !r.isEmpty() && r.text(0, 0).trimmed() == u"S";
}
