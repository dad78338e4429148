/*
 * Reads and writes the payment side of a goods entry: the amounts per means of payment and the
 * change in `entrad1`, the installments in `entrad3` and the bank lines in `entrad4`. Totals come
 * first and the change follows from them, so a function that alters the total refreshes `troco`
 * afterwards. Installment values are worked out by pure functions on lists, which the database
 * functions around them load and store. Writes apply to unposted entries, tested through
 * kPendente, Pendente or the `lancado` just read. FechaPagamento comes last, comparing the bank
 * lines with the entry's total when the screen closes.
 */
#include "stock/PagamentoEntrada.h"

#include "platform/core/Failure.h"
#include "platform/db/Booking.h"
#include "stock/EntradaProdutos.h"

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}
// Half-even to the cent: 2.345 becomes 2.34 and 2.355 becomes 2.36.
Decimal R2(const Decimal& d) {
    return d.rounded(2, Rounding::HalfEven);
}

// The condition that keeps every write off a posted entry.
const char* const kPendente = " and coalesce(lancado, 'N') <> 'S'";

// False for a posted entry and also for a number that does not exist. A null `lancado` counts as
// pending through the coalesce.
bool Pendente(db::Connection& c, qint64 numero) {
    return !c.exec(S("select 1 from entrad1 where numero = :pNumero") + S(kPendente),
                   {{S("pNumero"), numero}})
                .isEmpty();
}

} // namespace

// A station without a parameter row gets defaults, and they differ: bank payment and discount
// pro-rating are off, while `botaoComSemNota` is on.
TParametrosPagamento TParametrosPagamento::Le(db::Connection& c, int estacao) {
    const db::Params e{{S("pEstacao"), estacao}};
    TParametrosPagamento p;
    p.entrada = TParametrosEntrada::Le(c, estacao);
    const db::Result caixa =
        c.exec(S("select HABILITAR_PAGAMENTO_BANCARIO from parametros_caixa where estacao = :pEstacao"), e);
    p.pagamentoBancario = !caixa.isEmpty() && caixa.text(0, 0).trimmed() == u"S";
    const db::Result venda =
        c.exec(S("select botao_com_sem_nota from parametros_venda where estacao = :pEstacao"), e);
    // Tested against "N" rather than for "S", so an empty or null value also leaves the button on.
    p.botaoComSemNota = venda.isEmpty() || venda.text(0, 0).trimmed() != u"N";
    const db::Result produtos =
        c.exec(S("select ratear_desconto from parametros_produtos where estacao = :pEstacao"), e);
    p.ratearDesconto = !produtos.isEmpty() && produtos.flag(0, 0).value_or(false);
    return p;
}

std::optional<TPagamentoEntrada> TPagamentoEntrada::Le(db::Connection& c, qint64 numero) {
    const db::Result r = c.exec(
        S("select numero, lancado, xml, tipo, emissao, possui_nota, descricao, sub_total, desconto, total, "
          "frete, valor_ipi, outras_despesas, dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros, "
          "troco "
          "from entrad1 where numero = :pNumero"),
        {{S("pNumero"), numero}});
    if (r.isEmpty())
        return std::nullopt;
    TPagamentoEntrada e;
    e.numero = numero;
    e.lancado = r.text(0, S("lancado")).trimmed() == u"S";
    e.xml = r.text(0, S("xml")).trimmed() == u"S";
    e.tipo = r.text(0, S("tipo")).trimmed();
    // A missing issue date becomes an invalid QDate, which ParcelasDoPlano carries on as
    // installments without a due date.
    e.emissao = r.date(0, S("emissao")).value_or(QDate());
    e.possui_nota = r.text(0, S("possui_nota")).trimmed() == u"S";
    e.descricao = r.text(0, S("descricao"));
    // Each column is paired with the field that receives it; a new amount has to be added both
    // here and in the select above.
    const std::pair<const char*, Decimal*> valores[] = {
        {"sub_total", &e.sub_total}, {"desconto", &e.desconto},     {"total", &e.total},
        {"frete", &e.frete},         {"valor_ipi", &e.valor_ipi},   {"outras_despesas", &e.outras_despesas},
        {"dinheiro", &e.dinheiro},   {"cheque_bom", &e.cheque_bom}, {"cheque_pre", &e.cheque_pre},
        {"cartao", &e.cartao},       {"ticket", &e.ticket},         {"outros", &e.outros},
        {"troco", &e.troco}};
    for (const auto& [coluna, valor] : valores)
        *valor = r.decimalOr(0, S(coluna));
    return e;
}

// These names are column names of `entrad1`, and their order must match the pointer array in Meio,
// which is looked up by position.
const QList<QString>& MeiosPagamento() {
    static const QList<QString> m{S("dinheiro"), S("cheque_bom"), S("cheque_pre"),
                                  S("cartao"),   S("ticket"),     S("outros")};
    return m;
}

// The sum paid less the total: with a total of 100, cash of 120 gives 20 and cash of 80 gives -20,
// the amount still open.
Decimal TrocoEntrada(const TPagamentoEntrada& e) {
    return e.dinheiro + e.cheque_bom + e.cheque_pre + e.cartao + e.ticket + e.outros - e.total;
}

namespace {

Decimal* Meio(TPagamentoEntrada& e, const QString& meio) {
    Decimal* const meios[] = {&e.dinheiro, &e.cheque_bom, &e.cheque_pre, &e.cartao, &e.ticket, &e.outros};
    const qsizetype i = MeiosPagamento().indexOf(meio);
    // Thrown before the name reaches any SQL text, so GravaMeioPagamento can only write one of the
    // listed columns.
    if (i < 0)
        throw Failure(S("Meio de pagamento desconhecido: ") + meio);
    return meios[i];
}

} // namespace

// Works from the stored row, so the amounts and the total must be written before this is called.
void AtualizaTroco(db::Connection& c, qint64 numero) {
    const auto e = TPagamentoEntrada::Le(c, numero);
    if (!e)
        return;
    c.exec(S("update entrad1 set troco = :pTroco where numero = :pNumero") + S(kPendente),
           {{S("pTroco"), V(TrocoEntrada(*e))}, {S("pNumero"), numero}});
}

// The new amount is put into the copy in memory first, so that the change can be computed from it
// and both are stored by one update. False means that nothing was written: the entry is missing or
// posted, possibly since it was read.
bool GravaMeioPagamento(db::Connection& c, qint64 numero, const QString& meio, const Decimal& valor) {
    auto e = TPagamentoEntrada::Le(c, numero);
    if (!e || e->lancado)
        return false;
    *Meio(*e, meio) = R2(valor);
    return c.exec(S("update entrad1 set ") + db::identifier(meio) +
                      S(" = :pValor, troco = :pTroco where numero = :pNumero") + S(kPendente),
                  {{S("pValor"), V(R2(valor))}, {S("pTroco"), V(TrocoEntrada(*e))}, {S("pNumero"), numero}})
               .affected() > 0;
}

bool GravaPossuiNota(db::Connection& c, qint64 numero, bool possui) {
    return c.exec(S("update entrad1 set possui_nota = :pNota where numero = :pNumero") + S(kPendente),
                  {{S("pNota"), possui ? S("S") : S("N")}, {S("pNumero"), numero}})
               .affected() > 0;
}

// For an entry that came from XML the discount opens only when `calcular_custo_ratear` is "N"; one
// typed by hand depends on its not being posted.
bool DescontoEditavel(const TPagamentoEntrada& e, const TParametrosPagamento& p) {
    return !e.lancado && (p.entrada.calcular_custo_ratear == u"N" || !e.xml);
}

bool GravaDesconto(db::Connection& c, qint64 numero, const Decimal& desconto, const TParametrosPagamento& p) {
    bool gravou = false;
    // The pro-rating reads and writes under a serializable transaction; the discount goes in it.
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction&) {
        // The entry is read inside the transaction, and the updates below rely on this test
        // instead of repeating the pending condition.
        auto e = TPagamentoEntrada::Le(c, numero);
        if (!e || e->lancado)
            return;
        c.exec(S("update entrad1 set desconto = :pDesconto where numero = :pNumero"),
               {{S("pDesconto"), V(R2(desconto))}, {S("pNumero"), numero}});
        // The discount must already be stored at this point, because Calcula_Impostos is given
        // only the entry's number and no discount.
        if (p.ratearDesconto && !e->xml) {
            Calcula_Impostos(c, numero, p.entrada.ajustar_margem_valor);
        } else {
            // `e` was read before the update and still holds the old discount, so the new one is
            // passed separately.
            const Decimal total =
                TotalEntradaDigitada(e->sub_total, e->frete, e->valor_ipi, e->outras_despesas, R2(desconto));
            c.exec(S("update entrad1 set total = :pTotal where numero = :pNumero"),
                   {{S("pTotal"), V(R2(total))}, {S("pNumero"), numero}});
        }
        // Last, since it reads the stored total again; placed earlier it would compute the change
        // from the old one.
        AtualizaTroco(c, numero);
        gravou = true;
    });
    return gravou;
}

QList<TPlanoParcelas> PlanosParcelas(db::Connection& c) {
    // The description takes column 0 and parc1 to parc12 take columns 1 to 12, so the loop below
    // can use k as the column index. `dias` always receives 12 numbers, a null one as 0.
    QString colunas = S("descricao");
    for (int k = 1; k <= 12; ++k)
        colunas += S(", parc") + QString::number(k);
    const db::Result r = c.exec(S("SELECT ") + colunas + S(" FROM parcelas ORDER BY descricao"));
    QList<TPlanoParcelas> planos;
    for (int i = 0; i < r.rows(); ++i) {
        TPlanoParcelas p;
        p.descricao = r.text(i, 0);
        for (int k = 1; k <= 12; ++k)
            p.dias << int(r.integer(i, k).value_or(0));
        planos << p;
    }
    return planos;
}

// The first installment always counts, even at 0 days; after it each non-zero day adds one. Days
// 0, 30, 60 give 3, and a plan of zeros gives 1, so the result is never below 1 and can be divided
// by.
int QuantidadeParcelas(const TPlanoParcelas& plano) {
    int n = 1;
    for (int k = 1; k < 12 && k < plano.dias.size(); ++k)
        if (plano.dias.at(k) != 0)
            ++n;
    return n;
}

QList<TParcela> ParcelasDoPlano(const TPlanoParcelas& plano, const QDate& emissao, const Decimal& total) {
    const int n = QuantidadeParcelas(plano);
    const Decimal a = total.divided(Decimal::fromInt(n), 2, Rounding::HalfEven);
    QList<TParcela> parcelas;
    Decimal soma;
    for (int k = 0; k < n; ++k) {
        // Installment k takes the k-th day column even when that column is zero.
        const int dias = plano.dias.value(k);
        parcelas << TParcela{emissao.isValid() ? emissao.addDays(dias) : QDate(), a};
        soma += a;
    }
    // The rounding difference goes to one installment so that the sum equals the total. 100 in 3
    // gives 33.33 each and a rest of 0.01, making the first 33.34; 200 in 3 gives 66.67 each and a
    // rest of -0.01, making the last 66.66.
    const Decimal resto = total - soma;
    if (resto.sign() > 0)
        parcelas.first().valor += resto;
    else if (resto.sign() < 0)
        parcelas.last().valor += resto;
    return parcelas;
}

// Stores the text as the entry's description whether or not a plan bears that name, and true means
// that a plan was found and its installments written. Without a match the existing installments
// stay as they are.
bool AplicaPlano(db::Connection& c, qint64 numero, const QString& texto) {
    bool achou = false;
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // Reset at the start of the work, so the answer belongs to this run of it.
        achou = false;
        const db::Params n{{S("pNumero"), numero}};
        // The guarded update doubles as the test: no row affected means a posted or missing entry,
        // and the installments are left alone. Once it succeeds the row exists, which the use of
        // `e` below depends on.
        if (c.exec(S("update entrad1 set descricao = :pDescricao where numero = :pNumero") + S(kPendente),
                   {{S("pDescricao"), texto}, {S("pNumero"), numero}})
                .affected() == 0)
            return;
        std::optional<TPlanoParcelas> plano;
        // The first plan whose name matches, upper or lower case alike, is kept; later ones with
        // the same name are passed over.
        for (const TPlanoParcelas& p : PlanosParcelas(c))
            if (!plano && p.descricao.compare(texto, Qt::CaseInsensitive) == 0)
                plano = p;
        if (!plano)
            return;
        const auto e = TPagamentoEntrada::Le(c, numero);
        c.exec(S("DELETE FROM entrad3 WHERE numero = :pNumero"), n);
        for (const TParcela& p : ParcelasDoPlano(*plano, e->emissao, e->total))
            c.exec(
                S("insert into entrad3 (numero, vencimento, valor) values (:pNumero, :pVencimento, :pValor)"),
                {{S("pNumero"), numero},
                 {S("pVencimento"), p.vencimento.isValid() ? QVariant(p.vencimento) : QVariant()},
                 {S("pValor"), V(p.valor)}});
        achou = true;
    });
    return achou;
}

// Spreads the difference made by one edited installment over those after it, so that the sum is
// kept; the ones before it do not change. Editing the second of three thus alters only the third.
// Nothing comes back for a position outside the list or a single installment, which has no other
// to take the difference.
std::optional<QList<Decimal>> RedistribuiParcelas(const QList<Decimal>& valores, int editada,
                                                  const Decimal& novo) {
    const int total = int(valores.size());
    if (editada < 0 || editada >= total)
        return std::nullopt;
    int k = total - 1 - editada;
    // The last one edited: the walk wraps to the first and covers all the others.
    if (k == 0)
        k = total - 1;
    if (k == 0)
        return std::nullopt;
    QList<Decimal> r = valores;
    const Decimal diferenca = valores.at(editada) - novo;
    const Decimal f = diferenca.divided(Decimal::fromInt(k), 2, Rounding::HalfEven);
    // The j-th position after the edited one, going round past the end: when the last of 3 is
    // edited (position 2), steps 1 and 2 give positions 0 and 1.
    const auto passo = [&](int j) { return (editada + j) % total; };
    for (int j = 1; j <= k; ++j)
        r[passo(j)] += f;
    // What rounding left over. Four installments of 100 with the first set to 90: the difference
    // 10 over 3 gives 3.33 each, and the 0.01 left goes to the next one, for 90, 103.34, 103.33,
    // 103.33. A negative rest is taken from the last one reached.
    const Decimal g = R2(diferenca - Decimal::fromInt(k) * f);
    if (g.sign() > 0)
        r[passo(1)] += g;
    else if (g.sign() < 0)
        r[passo(k)] += g;
    // The walk never reaches this position, as k is at most one less than the number of
    // installments.
    r[editada] = novo;
    return r;
}

db::Result Parcelas(db::Connection& c, qint64 numero) {
    return c.exec(S("SELECT * FROM entrad3 WHERE numero = :nNum ORDER BY pk"), {{S("nNum"), numero}});
}

// The text returned is a refusal to show to the user. An empty answer covers success, but also a
// posted entry and a key that is not among this entry's installments, where nothing is written.
std::optional<QString> AlteraValorParcela(db::Connection& c, qint64 numero, qint64 pk, const Decimal& novo) {
    std::optional<QString> recusa;
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        recusa.reset();
        if (!Pendente(c, numero))
            return;
        // All the installments are locked, not just the edited one, because its difference lands
        // on the others. The order by key is the one Parcelas lists them in, so "after it" means
        // the same here as on the screen.
        const db::Result r =
            c.exec(S("SELECT pk, valor FROM entrad3 WHERE numero = :nNum ORDER BY pk FOR UPDATE"),
                   {{S("nNum"), numero}});
        QList<Decimal> valores;
        int editada = -1;
        for (int i = 0; i < r.rows(); ++i) {
            valores << r.decimalOr(i, S("valor"));
            if (r.integer(i, S("pk")) == pk)
                editada = i;
        }
        if (editada < 0)
            return;
        const auto novos = RedistribuiParcelas(valores, editada, R2(novo));
        // The position is known to be valid here, so no result can only mean that the installment
        // stands alone.
        if (!novos) {
            recusa = kParcelaUnica;
            return;
        }
        // Rows whose value stays the same are skipped. The edited one is written regardless, which
        // matters when its column was null and only read as a number.
        for (int i = 0; i < r.rows(); ++i)
            if (novos->at(i) != valores.at(i) || i == editada)
                c.exec(S("update entrad3 set valor = :pValor where pk = :pPk"),
                       {{S("pValor"), V(novos->at(i))}, {S("pPk"), r.integerOr(i, S("pk"), 0)}});
    });
    return recusa;
}

// No date given clears the due date. The entry number in the condition keeps a key of another
// entry from being changed.
void GravaVencimento(db::Connection& c, qint64 numero, qint64 pk, const std::optional<QDate>& vencimento) {
    if (!Pendente(c, numero))
        return;
    c.exec(S("update entrad3 set vencimento = :pVencimento where pk = :pPk and numero = :pNumero"),
           {{S("pVencimento"), vencimento ? QVariant(*vencimento) : QVariant()},
            {S("pPk"), pk},
            {S("pNumero"), numero}});
}

db::Result LinhasBanco(db::Connection& c, qint64 numero) {
    return c.exec(S("SELECT * FROM entrad4 WHERE numero = :nNum ORDER BY pk"), {{S("nNum"), numero}});
}

// The coalesce turns the null sum of an entry without bank lines into 0.
Decimal SomaLinhasBanco(db::Connection& c, qint64 numero) {
    return c
        .exec(S("select coalesce(sum(valor), 0) from entrad4 where numero = :nNum"), {{S("nNum"), numero}})
        .decimal(0, 0)
        .value_or(Decimal());
}

namespace {
// Accepts whole numbers from 0 to 2147483647 with blanks around them; "12a", "-1" and 2147483648
// give nothing. Without the upper limit a longer number would fail in the database instead of
// being answered as an unknown code.
std::optional<qint64> CodigoConta(const QString& codigo) {
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    // The column holds a 32-bit integer.
    if (!ok || n < 0 || n > 2147483647)
        return std::nullopt;
    return n;
}
} // namespace

// Text that is no valid code and a code without an account give the same empty answer.
std::optional<QString> NomeConta(db::Connection& c, const QString& codigo) {
    const auto n = CodigoConta(codigo);
    if (!n)
        return std::nullopt;
    const db::Result r = c.exec(S("select nome_conta from contas where codigo = :nCod"), {{S("nCod"), *n}});
    return r.isEmpty() ? std::nullopt : std::optional<QString>(r.text(0, 0));
}

// Reports the first problem only, with the field it belongs to, in the order account, then amount.
// It tests the form of the code and does not look the account up; NomeConta does that.
std::optional<TRecusaLinhaBanco> ChecaLinhaBanco(const TLinhaBanco& l) {
    if (l.codigo_conta.trimmed().isEmpty())
        return TRecusaLinhaBanco{S("Informe a conta bancária!"), S("codigo_conta")};
    if (!CodigoConta(l.codigo_conta))
        return TRecusaLinhaBanco{S("Código Não Encontrado !"), S("codigo_conta")};
    if (l.valor.isZero())
        return TRecusaLinhaBanco{S("Informe o valor!"), S("valor")};
    return std::nullopt;
}

// Repeats the check of ChecaLinhaBanco and throws on a refusal, so the account code can be
// dereferenced below without another test. Returns the line's key, the new one after an insert.
qint64 GravaLinhaBanco(db::Connection& c, const TLinhaBanco& l) {
    if (const auto recusa = ChecaLinhaBanco(l))
        throw Failure(recusa->mensagem);
    if (!Pendente(c, l.numero))
        throw Failure(S("Entrada Já Lançada! Impossível Alterar!"));
    db::Params p{{S("pNumero"), l.numero},
                 {S("pCodigo"), *CodigoConta(l.codigo_conta)},
                 {S("pNome"), l.nome_conta.left(60)},
                 {S("pData"), l.data_cheque ? QVariant(*l.data_cheque) : QVariant()},
                 {S("pCheque"), l.cheque ? QVariant(*l.cheque) : QVariant()},
                 {S("pHistorico"), l.historico.left(60)},
                 {S("pValor"), V(R2(l.valor))},
                 {S("pBaixa"), l.baixa ? S("S") : S("N")}};
    if (l.pk) {
        // Added only for the update, since the insert has no such parameter and obtains its key
        // from the database.
        p.append({S("pPk"), *l.pk});
        c.exec(S("update entrad4 set codigo_conta = :pCodigo, nome_conta = :pNome, data_cheque = :pData, "
                 "cheque = "
                 ":pCheque, historico = :pHistorico, valor = :pValor, baixa = :pBaixa where pk = :pPk and "
                 "numero = :pNumero"),
               p);
        return *l.pk;
    }
    return c
        .exec(
            S("insert into entrad4 (numero, codigo_conta, nome_conta, data_cheque, cheque, historico, valor, "
              "baixa) values (:pNumero, :pCodigo, :pNome, :pData, :pCheque, :pHistorico, :pValor, :pBaixa) "
              "returning pk"),
            p)
        .integerOr(0, S("pk"), 0);
}

// Does nothing on a posted entry, and a key belonging to another entry matches no row.
void ExcluiLinhaBanco(db::Connection& c, qint64 numero, qint64 pk) {
    if (!Pendente(c, numero))
        return;
    c.exec(S("delete from entrad4 where pk = :pPk and numero = :pNumero"),
           {{S("pPk"), pk}, {S("pNumero"), numero}});
}

// Decides whether the payment screen may close. An empty result comes back when there is nothing
// to object to, including when bank payment is off or the entry has no bank lines.
TFechamentoPagamento FechaPagamento(db::Connection& c, qint64 numero, bool paginaVista,
                                    bool pagamentoBancario) {
    using A = TFechamentoPagamento::Acao;
    const auto e = TPagamentoEntrada::Le(c, numero);
    // Nothing of a posted entry may change, nor can it: it closes as it is.
    if (!e || e->lancado || !pagamentoBancario || LinhasBanco(c, numero).isEmpty())
        return {};
    // With `paginaVista` false the bank lines are discarded instead of being compared with the
    // total.
    if (!paginaVista) {
        c.exec(S("delete from entrad4 where numero = :pNumero"), {{S("pNumero"), numero}});
        return {};
    }
    // Amounts are compared as the screen shows them, to the cent.
    const Decimal soma = R2(SomaLinhasBanco(c, numero)), total = R2(e->total);
    // With a total of 100, lines adding up to 120 are refused, 80 leads to a question and 100
    // passes. No line is changed by this comparison.
    if (soma > total)
        return {A::Recusa,
                S("Impossivel continuar, o total de lancamentos bancários é maior que o valor total "
                  "da entrada!")};
    if (soma < total)
        return {A::Pergunta,
                S("O valor total dos lancamentos bancários é menor que o valor total da entrada, "
                  "deseja continuar assim mesmo ?")};
    return {};
}

} // namespace tulvar::estoque
