/*
 * Books the receipt of a customer's marked installments as one database transaction. RecebeConta
 * runs RecebeUmaVez, which locks the tables, compares the marked rows with what the screen showed,
 * settles the store credit, and then writes the cash movement, its lines, the installments and the
 * cheques. The key of the caimov1 row ties the other movement rows to it, so that row is inserted
 * first. The commit comes last, after the receipt's rows have been read. CreditoConta and
 * PerguntaCreditoDoTroco do the credit arithmetic without touching the database.
 */
#include "receivables/RecebeConta.h"

#include "cash/MovimentoCaixa.h"
#include "receivables/PagamentoRecebimento.h"

#include <algorithm>
#include <vector>

namespace tulvar::receivables {

const char* const kPerguntaCreditoDoTroco = "Gerar credito de Compra utilizando o troco?";

namespace {

const Decimal kZero = Decimal(0, 2);

// Half-even rounding sends a tie to the even cent: 0.125 becomes 0.12 and 0.135 becomes 0.14.
Decimal R2(const Decimal& v) {
    return v.rounded(2, Rounding::HalfEven);
}

QVariant Valor(const Decimal& v) {
    return QVariant::fromValue(R2(v));
}

// An absent value becomes an empty QVariant instead of a zero, so "not filled in" stays distinct
// from 0.
template <typename T> QVariant Opcional(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

// The store credit is left out on purpose: CreditoConta adds the part of it that is really used.
Decimal Pago(const TPagamentoConta& p) {
    return p.dinheiro + p.cheque_bom + p.cheque_pre + p.cartao + p.ticket + p.outros;
}

// Installments with another mark, or none, take no part in the receipt.
bool Marcada(const TParcelaReceber& p) {
    const QString m = p.tmp_tiporec.trimmed();
    return m == TipoBaixa::Total || m == TipoBaixa::Parcial;
}

// An installment as it stands under the locks.
struct TParcelaAtual {
    db::Result r;
    // Reads null as zero, which suits the arithmetic; where null has to be kept, the code below
    // reads `r` directly.
    Decimal dec(const char* coluna) const { return r.decimal(0, QLatin1String(coluna)).value_or(kZero); }
    std::optional<QDate> data(const char* coluna) const { return r.date(0, QLatin1String(coluna)); }
    QString texto(const char* coluna) const { return r.text(0, QLatin1String(coluna)).trimmed(); }
    std::optional<qint64> inteiro(const char* coluna) const { return r.integer(0, QLatin1String(coluna)); }
};

// Names the installment for the error message by the sale's number, else the document, else its
// own key; sale 1234 with letter B gives "1234/B".
QString NomeParcela(const TParcelaReceber& p) {
    QString n = p.documento_vendas
                    ? QString::number(*p.documento_vendas)
                    : (p.documento ? QString::number(*p.documento) : QString::number(p.lancamento));
    if (!p.abc.trimmed().isEmpty())
        n += u'/' + p.abc.trimmed();
    return n;
}

// Reads the installment again and accepts it only if it is still open and its value, due date,
// mark and marked amounts equal those the caller holds. Otherwise it throws, so a receipt is not
// booked on figures that another station has changed.
TParcelaAtual LeParcela(db::Connection& c, const TParcelaReceber& p) {
    TParcelaAtual a{c.exec(QStringLiteral("SELECT * FROM receber WHERE lancamento = :l"),
                           {{QStringLiteral("l"), p.lancamento}})};
    // The row count has to be tested first, as the other tests read row 0. The partial amount
    // counts only under the partial mark; in a total one a leftover there does not matter.
    const bool igual =
        a.r.rows() == 1 && a.texto("recebido") == u"N" && a.dec("valor") == p.valor &&
        a.data("vencimento") == p.vencimento && a.texto("tmp_tiporec") == p.tmp_tiporec.trimmed() &&
        a.dec("tmp_valor") == p.tmp_valor &&
        (p.tmp_tiporec.trimmed() != TipoBaixa::Parcial || a.dec("tmp_parcial") == p.tmp_parcial);
    if (!igual)
        throw ErroRecebeConta(
            QStringLiteral("A parcela ") + NomeParcela(p) +
            QStringLiteral(" foi recebida ou alterada em outra estação! Abra a conta novamente."));
    return a;
}

// The discount shares of the rows booked: by the settlement's net total as a percentage, capped
// so that they add up to the discount; when the discount takes the whole total, by the values.
class RateioDesconto {
public:
    // `linhas` must be the number of rows Parte will be called for, since the last call is
    // recognised by counting.
    RateioDesconto(const Decimal& desconto, const Decimal& total, const Decimal& somaValores, int linhas)
        : desconto_(desconto), total_(total), soma_(somaValores), linhas_(linhas) {}
    // Keeps a running sum, so it must be called once per row. With a discount of 10.00, a net
    // total of 90.00 and two rows of 50.00, the first share is 5.56; the second would also be 5.56
    // and bring the sum to 11.12, so it is cut by 1.12 to 4.44.
    Decimal Parte(const Decimal& valor) {
        ++feitas_;
        if (desconto_.sign() <= 0)
            return kZero;
        Decimal d;
        if (total_.sign() > 0) {
            d = R2((valor * desconto_).divided(total_, 10, Rounding::HalfEven));
        } else if (soma_.sign() > 0) {
            // The last row takes what is left, so rounding loses no cent: a discount of 100.00
            // over 33.33, 33.33 and 33.34 is given out in full.
            d = feitas_ == linhas_ ? desconto_ - acumulado_
                                   : R2((valor * desconto_).divided(soma_, 10, Rounding::HalfEven));
        } else {
            return kZero;
        }
        acumulado_ += d;
        // Takes the excess back from this share and pins the sum at the discount; the rows after
        // it then get zero.
        if (acumulado_ > desconto_) {
            d -= acumulado_ - desconto_;
            acumulado_ = desconto_;
        }
        return d.sign() < 0 ? kZero : d;
    }

private:
    Decimal desconto_, total_, soma_;
    int linhas_;
    int feitas_ = 0;
    Decimal acumulado_ = kZero;
};

TRecebimentoFeito RecebeUmaVez(db::Connection& c, const TContaRecebida& k, const TPagamentoConta& p,
                               bool gerar) {
    // An exception thrown anywhere below leaves before the commit at the end, so a receipt is
    // booked whole or not at all.
    db::Transaction tr(c, db::Isolation::Serializable);
    // The locks come before the first read, so that the comparison in LeParcela and the credit
    // balance rest on rows read under them.
    tr.lock({QStringLiteral("caimov1"), QStringLiteral("caimov2"), QStringLiteral("caimov3"),
             QStringLiteral("caimov4"), QStringLiteral("caimov5"), QStringLiteral("receber"),
             QStringLiteral("cheques_pre"), QStringLiteral("clientes")});

    QList<TParcelaReceber> marcadas;
    for (const TParcelaReceber& x : k.parcelas)
        if (Marcada(x))
            marcadas << x;
    // All the marked rows are checked before the first write. These copies also keep the state
    // before the updates, which the movement lines store further down.
    std::vector<TParcelaAtual> atuais;
    for (const TParcelaReceber& x : marcadas)
        atuais.push_back(LeParcela(c, x));

    // The store credit as it stands now.
    const db::Result cli = c.exec(QStringLiteral("SELECT credito_compra FROM clientes WHERE codigo = :c"),
                                  {{QStringLiteral("c"), k.cliente}});
    // A customer without a record, or with a null credit, counts as having none.
    const Decimal saldo = cli.rows() > 0 ? cli.decimal(0, 0).value_or(kZero) : kZero;
    // The credit is worked out again on the balance just read, which may be lower than the one the
    // operator saw. With a total of 100.00, 60.00 in cash and only 30.00 of credit used, the
    // change is -10.00: the payment falls short and the receipt is refused.
    const TCreditoConta credito = CreditoConta(p, saldo, gerar);
    if (credito.troco.sign() < 0)
        throw ErroRecebeConta(QStringLiteral(
            "O crédito de compra do cliente não cobre mais o pagamento! Refaça o recebimento."));
    // The balance column is written only when credit is part of the payment; otherwise just the
    // date of the last payment changes. A balance of 50.00 with 30.00 used and 5.00 generated
    // becomes 25.00.
    const bool usaCredito = p.usar_credito_compra && p.credito_compra.sign() > 0;
    const Decimal novoSaldo = saldo - credito.usado + credito.gerado;
    if (usaCredito)
        c.exec(QStringLiteral(
                   "UPDATE clientes SET ultimo_pagto = :nData, credito_compra = :wCC WHERE codigo = :nCod"),
               {{QStringLiteral("nData"), k.hoje},
                {QStringLiteral("wCC"), Valor(novoSaldo)},
                {QStringLiteral("nCod"), k.cliente}});
    else
        c.exec(QStringLiteral("UPDATE clientes SET ultimo_pagto = :nData WHERE codigo = :nCod"),
               {{QStringLiteral("nData"), k.hoje}, {QStringLiteral("nCod"), k.cliente}});

    TCaimov1 m;
    m.estacao = k.estacao;
    m.numero = k.numeroCaixa;
    m.data = k.hoje;
    m.hora = k.hora;
    m.operacao = OperacaoCaixa::Recebimento;
    m.codigo_cliente = k.cliente;
    m.nome_cliente = k.nomeCliente;
    if (k.selecionarVendedor) {
        m.codigo_vendedor = k.vendedor;
        m.nome_vendedor = k.nomeVendedor;
    }
    m.codigo_usuario = k.usuario;
    m.nome_usuario = k.nomeUsuario;
    m.total = R2(p.total);
    m.juros = R2(p.juros);
    m.desconto = R2(p.desconto);
    m.dinheiro = R2(p.dinheiro);
    m.cheque_bom = R2(p.cheque_bom);
    m.cheque_pre = R2(p.cheque_pre);
    m.cartao = R2(p.cartao);
    m.ticket = R2(p.ticket);
    m.outros = R2(p.outros);
    // A blank description is stored as "Outros".
    m.descricao_outros =
        p.descricao_outros.trimmed().isEmpty() ? QStringLiteral("Outros") : p.descricao_outros;
    m.credito_compra = R2(credito.usado);
    m.credito_compra_gerado = R2(credito.gerado);
    m.troco = R2(credito.troco);
    // The card's details are kept only with a card amount, so a choice left over in the dialog
    // does not reach the movement.
    if (p.cartao.sign() > 0) {
        m.tipo_cartao = p.tipo_cartao;
        m.tipo_cartao_credito = p.tipo_cartao_credito;
        m.descricao_cartao = p.descricao_cartao;
        m.bandeira = p.bandeira;
    }
    const qint64 lanc = InsereCaimov1(c, m);
    // Both columns hold the same balance when no credit was used, as `novoSaldo` was not written
    // to the customer then.
    c.exec(QStringLiteral("UPDATE caimov1 SET credito_cliente_anterior = :a, credito_cliente_posterior = :d "
                          "WHERE lancamento = :l"),
           {{QStringLiteral("a"), Valor(saldo)},
            {QStringLiteral("d"), Valor(usaCredito ? novoSaldo : saldo)},
            {QStringLiteral("l"), lanc}});

    // Each copy is made only if its payment form has an amount; rows left in the station's
    // temporary tables by an abandoned form stay out of this movement.
    if (k.controlarCartoes) {
        if (p.cartao.sign() > 0)
            CopiaTmpCaimov4(c, k.estacao, lanc);
        if (p.cheque_pre.sign() > 0)
            CopiaTmpCaimov5(c, k.estacao, lanc);
    }

    // Adds up what each row is booked for: the updated value for a total mark, the partial amount
    // for a partial one. These are the same amounts handed to Parte below, as the shares need.
    Decimal soma = kZero;
    for (const TParcelaAtual& a : atuais)
        soma += a.texto("tmp_tiporec") == TipoBaixa::Total ? a.dec("tmp_valor") : a.dec("tmp_parcial");
    RateioDesconto rateio(R2(p.desconto), R2(p.total), soma, int(atuais.size()));
    // S adds the principal of total rows and the amounts of partial ones, V what was received, J
    // the interest standing on partial rows. A total row of 100.00 updated to 110.00 and 20.00
    // paid on one of 50.00 updated to 55.00 give S 120.00, V 130.00 and J 5.00, so V - S + J is
    // 15.00, the interest of both.
    Decimal S = kZero, V = kZero, J = kZero;
    qint64 n = 0;
    for (const TParcelaAtual& a : atuais) {
        const qint64 lr = a.inteiro("lancamento").value_or(0);
        const Decimal valor = a.dec("valor"), tmpValor = a.dec("tmp_valor"), parcial = a.dec("tmp_parcial"),
                      juros = a.dec("tmp_juros");
        const QVariant dias = Opcional(a.inteiro("tmp_dias"));
        TCaimov2 d;
        d.estacao = k.estacao;
        d.numero = k.numeroCaixa;
        d.data = k.hoje;
        d.documento = a.inteiro("documento_vendas");
        d.lanc_receber = lr;
        d.flag = ++n;
        // Marcada lets only two marks through and LeParcela has matched them with the table, so
        // the other branch is the partial one.
        if (a.texto("tmp_tiporec") == TipoBaixa::Total) {
            c.exec(QStringLiteral("UPDATE receber SET recebido = 'S', estacao = :e, data_recebimento = :h, "
                                  "valor_recebido = :v, dias_atraso = :d WHERE lancamento = :l"),
                   {{QStringLiteral("e"), k.estacao},
                    {QStringLiteral("h"), k.hoje},
                    {QStringLiteral("v"), Valor(tmpValor)},
                    {QStringLiteral("d"), dias},
                    {QStringLiteral("l"), lr}});
            S += valor;
            V += tmpValor;
            d.abc = a.texto("abc");
            d.valor = tmpValor;
            d.tmp_valor = tmpValor;
            d.valor_s_juro = valor;
        } else {
            J += tmpValor - valor;
            // A partial receipt leaves `recebido` alone, so the installment stays open. The
            // statement grows by clauses, and each parameter is appended with the clause that
            // names it.
            QString sets = QStringLiteral("data_parc = :h, estacao = :e, dias_atraso = :d");
            db::Params ps{{QStringLiteral("h"), k.hoje},
                          {QStringLiteral("e"), k.estacao},
                          {QStringLiteral("d"), dias},
                          {QStringLiteral("l"), lr}};
            const QString regra = k.tipoRecParc.trimmed();
            Decimal pago = parcial, resta = tmpValor;
            // Under any other rule the amounts of the installment stay as they are, and only the
            // date, the station, the days late and a new due date are written.
            if (regra == u"A" || regra == u"N") {
                // With a value of 100.00, interest of 10.00 and 30.00 paid, rule A counts 30.00 as
                // paid and N counts 20.00. Both leave 80.00, which becomes the new principal, and
                // add 20.00 to `valor_t_parc`. If only 5.00 is paid, 105.00 remains and the
                // principal stays at 100.00.
                pago = regra == u"A" ? parcial : parcial - juros;
                resta = tmpValor - parcial;
                sets +=
                    QStringLiteral(", tmp_valor2 = :r, valor_parc = :p, valor_t_parc = :t, tmp_valor = :r");
                ps.append({QStringLiteral("r"), Valor(resta)});
                ps.append({QStringLiteral("p"), Valor(pago)});
                ps.append({QStringLiteral("t"), Valor(a.dec("valor_t_parc") + parcial - juros)});
                // a payment smaller than the interest leaves the principal as it was
                if (resta <= valor)
                    sets += QStringLiteral(", valor = :r");
            }
            // The new due date is cleared as it is applied, so that the next partial receipt does
            // not apply it again.
            if (const std::optional<QDate> novo = a.data("tmp_venc_parcial")) {
                sets += QStringLiteral(", vencimento = :nv, tmp_venc_parcial = NULL");
                ps.append({QStringLiteral("nv"), *novo});
            }
            c.exec(QStringLiteral("UPDATE receber SET ") + sets + QStringLiteral(" WHERE lancamento = :l"),
                   ps);
            S += parcial;
            V += parcial;
            // The asterisk stands in place of the installment's letter and marks the line as a
            // partial receipt.
            d.abc = QStringLiteral("*");
            d.valor = parcial;
            d.tipo_rec_parc = regra;
            d.valor_rec_parc = pago;
            d.tmp_valor = resta;
            d.valor_s_juro = a.r.decimal(0, QStringLiteral("valor_s_juro"));
        }
        // The `anterior_` values come from the copy read before the updates; reading the table at
        // this point would give the new state. They are taken without the zero default, so a null
        // is put back as null. The discount share stays empty when there is no discount.
        const qint64 pk = InsereCaimov2(c, lanc, d);
        // what the reversal puts back
        c.exec(
            QStringLiteral(
                "UPDATE caimov2 SET desconto = :dsc, anterior_recebido = :a1, anterior_estacao = :a2, "
                "anterior_data_recebimento = :a3, anterior_valor_recebido = :a4, anterior_dias_atraso = :a5, "
                "anterior_data_parc = :a6, anterior_valor_parc = :a7, anterior_valor_t_parc = :a8, "
                "anterior_tmp_valor = :a9, anterior_tmp_valor2 = :a10, anterior_valor = :a11, "
                "anterior_vencimento = :a12, anterior_tmp_venc_parcial = :a13 WHERE pk = :pk"),
            {{QStringLiteral("dsc"), p.desconto.sign() > 0 ? Valor(rateio.Parte(*d.valor)) : QVariant()},
             {QStringLiteral("a1"), a.r.text(0, QStringLiteral("recebido"))},
             {QStringLiteral("a2"), Opcional(a.inteiro("estacao"))},
             {QStringLiteral("a3"), Opcional(a.data("data_recebimento"))},
             {QStringLiteral("a4"), Opcional(a.r.decimal(0, QStringLiteral("valor_recebido")))},
             {QStringLiteral("a5"), Opcional(a.inteiro("dias_atraso"))},
             {QStringLiteral("a6"), Opcional(a.data("data_parc"))},
             {QStringLiteral("a7"), Opcional(a.r.decimal(0, QStringLiteral("valor_parc")))},
             {QStringLiteral("a8"), Opcional(a.r.decimal(0, QStringLiteral("valor_t_parc")))},
             {QStringLiteral("a9"), Opcional(a.r.decimal(0, QStringLiteral("tmp_valor")))},
             {QStringLiteral("a10"), Opcional(a.r.decimal(0, QStringLiteral("tmp_valor2")))},
             {QStringLiteral("a11"), Opcional(a.r.decimal(0, QStringLiteral("valor")))},
             {QStringLiteral("a12"), Opcional(a.data("vencimento"))},
             {QStringLiteral("a13"), Opcional(a.data("tmp_venc_parcial"))},
             {QStringLiteral("pk"), pk}});
    }
    // Receives the principal and the interest of the whole receipt, so it has to wait until the
    // loop has added up every line.
    GravaJurosRecebimento(c, lanc, R2(S), R2(V - S + J));

    // The cheques come from the temporary table that the caller names; a table name cannot be a
    // bound parameter, hence the quoting by db::identifier.
    if (R2(p.cheque_pre).sign() > 0 && !k.tabelaTemp.isEmpty()) {
        const db::Result cq =
            c.exec(QStringLiteral("SELECT titular, cpf_cnpj, banco, agencia, conta, cheque, "
                                  "valor, data_pre FROM ") +
                   db::identifier(k.tabelaTemp) + QStringLiteral(" ORDER BY lancamento"));
        for (int i = 0; i < cq.rows(); ++i) {
            // Each cheque is stored as not yet cleared, and the key returned goes into
            // `lanc_cheque` below, linking the movement's line to it.
            const db::Result novo = c.exec(
                QStringLiteral(
                    "INSERT INTO cheques_pre (emissao, titular, cpf_cnpj, banco, agencia, conta, cheque, "
                    "valor, data_pre, baixado) VALUES (:em, :ti, :doc, :ba, :ag, :co, :ch, :va, :dp, 'N') "
                    "RETURNING lancamento"),
                {{QStringLiteral("em"), k.hoje},
                 {QStringLiteral("ti"), cq.text(i, 0)},
                 {QStringLiteral("doc"), cq.text(i, 1)},
                 {QStringLiteral("ba"), Opcional(cq.integer(i, 2))},
                 {QStringLiteral("ag"), Opcional(cq.integer(i, 3))},
                 {QStringLiteral("co"), Opcional(cq.integer(i, 4))},
                 {QStringLiteral("ch"), Opcional(cq.integer(i, 5))},
                 {QStringLiteral("va"), Opcional(cq.decimal(i, 6))},
                 {QStringLiteral("dp"), Opcional(cq.date(i, 7))}});
            TCaimov3 t;
            t.numero = k.numeroCaixa;
            t.data = k.hoje;
            t.titular = cq.text(i, 0);
            t.cpf_cnpj = cq.text(i, 1);
            t.banco = cq.integer(i, 2);
            t.agencia = cq.integer(i, 3);
            t.conta = cq.integer(i, 4);
            t.cheque = cq.integer(i, 5);
            t.valor = cq.decimal(i, 6);
            t.data_pre = cq.date(i, 7);
            t.lanc_cheque = novo.integer(0, 0);
            InsereCaimov3(c, lanc, t);
        }
    }

    TRecebimentoFeito feito;
    feito.lancamento = lanc;
    // Read inside the transaction, so it sees the updates above: a partial row appears with its
    // new due date when one was given.
    feito.recibo = c.exec(
        QStringLiteral(
            "SELECT c1.lancamento, c1.data, c1.codigo_cliente, c1.nome_cliente, c1.total, c1.dinheiro, "
            "c1.cheque_bom, c1.cheque_pre, c1.cartao, c1.ticket, c1.outros, c1.troco, c1.desconto, "
            "c2.documento, c2.abc, r.vencimento, r.documento_vendas, c2.valor, c2.tmp_valor "
            "FROM caimov1 c1, caimov2 c2, receber r WHERE c1.lancamento = :nLanc AND c2.lancamento = "
            "c1.lancamento AND r.lancamento = c2.lanc_receber ORDER BY c2.pk"),
        {{QStringLiteral("nLanc"), lanc}});
    tr.commit();
    return feito;
}

} // namespace

// Splits a payment into credit used, credit generated and change. The credit is limited to the
// balance, and a negative balance counts as zero. With 80.00 paid, 30.00 of credit used and a
// total of 100.00, the change is 10.00; with `gerar` it moves to the generated credit and the
// change becomes zero.
TCreditoConta CreditoConta(const TPagamentoConta& p, const Decimal& saldo, bool gerar) {
    TCreditoConta r{kZero, kZero, kZero};
    const Decimal pago = Pago(p);
    if (p.usar_credito_compra && p.credito_compra.sign() > 0) {
        r.usado = CreditoUtilizado(std::min(p.credito_compra, std::max(kZero, saldo)), pago, p.total);
        r.troco = pago + r.usado - p.total;
        if (gerar && r.troco.sign() > 0) {
            r.gerado = r.troco;
            r.troco = kZero;
        }
        return r;
    }
    // Without store credit in the payment `gerar` has no effect: the excess stays as change, and a
    // shortfall comes out negative.
    r.troco = pago - p.total;
    return r;
}

// True only when credit is part of the payment and the other forms alone already exceed the total.
// The excess is rounded first, so one of 0.004 does not raise the question.
bool PerguntaCreditoDoTroco(const TPagamentoConta& p) {
    return p.usar_credito_compra && p.credito_compra.sign() > 0 && R2(Pago(p) - p.total).sign() > 0;
}

// Tries at most twice: a database error that is retryable starts the whole booking again, with
// fresh locks and reads, while a second failure or one of another kind goes to the caller.
TRecebimentoFeito RecebeConta(db::Connection& c, const TContaRecebida& conta,
                              const TPagamentoConta& pagamento, bool gerarCreditoDoTroco) {
    for (int tentativa = 0;; ++tentativa) {
        try {
            return RecebeUmaVez(c, conta, pagamento, gerarCreditoDoTroco);
        } catch (const db::Error& e) {
            if (!e.isRetryable() || tentativa > 0)
                throw;
        }
    }
}

} // namespace tulvar::receivables
