#include "shell/SaldoBancario.h"

#include "platform/core/Failure.h"
#include "platform/db/Booking.h"
#include "platform/db/Pipeline.h"

#include <algorithm>

#include <QMap>

namespace tulvar {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

QVariant V(const Decimal& d) {
    return QVariant::fromValue(d.rounded(2, Rounding::HalfEven));
}

template <class T> QVariant Opcional(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

QVariant TextoOuNulo(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The stored account and date of an entry, read under the locks.
struct TLancamentoGravado {
    qint64 conta = 0;
    QDate data;
};

std::optional<TLancamentoGravado> LeGravado(db::Connection& c, qint64 codigo) {
    const db::Result r = c.exec(S("select codigo_conta, data from lancamentos_banco where codigo = :pCod"),
                                {{S("pCod"), codigo}});
    if (r.isEmpty())
        return std::nullopt;
    return TLancamentoGravado{r.integerOr(0, S("codigo_conta"), 0),
                              QDate::fromString(r.text(0, S("data")).left(10), Qt::ISODate)};
}

// Whether the account has a cleared, not deleted entry other than `lancamento` dated on or after
// `desde`: then entries of that date cleared later, and every later one, follow the edited one.
bool TemPosterior(db::Connection& c, qint64 conta, const QDate& desde, std::optional<qint64> lancamento) {
    return !c.exec(S("select 1 from lancamentos_banco where codigo_conta = :pConta and baixa = 'S' and "
                     "excluido = false and data >= :pData and codigo <> :pCod limit 1"),
                   {{S("pConta"), conta}, {S("pData"), desde}, {S("pCod"), lancamento.value_or(0)}})
                .isEmpty();
}

// The account's balance: its opening balance and the total of its counted entries, which the
// database keeps on every write of an entry (`totais_lancamentos_banco`). An unknown account's is
// null.
const char* const kSaldoConta =
    "(select coalesce(c.saldo_incial, 0) + coalesce((select t.total from totais_lancamentos_banco t where "
    "t.codigo_conta = c.codigo), 0) from contas c where c.codigo = :pConta)";

// Whether a counted entry of the account comes after a new cleared one in the running balance's
// order (date, clearing moment with a missing one last, code), as an SQL condition: the new entry
// holds the highest code, so only a later date, or on its date a later or missing clearing moment,
// puts one after it; the account's last entry in that order (read backwards along the index)
// tells. Adds the clearing moment to `p` as :pMomento.
QString SegueNovo(const std::optional<QDateTime>& baixa, db::Params& p) {
    QString segue = S("u.data > :pData");
    if (baixa) {
        segue += S(" or (u.data = :pData and (u.data_baixa is null or u.data_baixa > :pMomento))");
        p.append({S("pMomento"), *baixa});
    }
    return S("coalesce((select %1 from (select data, data_baixa from lancamentos_banco where codigo_conta = "
             ":pConta and baixa = 'S' and excluido = false order by data desc, data_baixa desc nulls first "
             "limit 1) u), false)")
        .arg(segue);
}

// The running balances from `desde` on, when another entry follows; the current balance always.
void AtualizaConta(db::Connection& c, qint64 conta, const QDate& desde, std::optional<qint64> lancamento) {
    if (TemPosterior(c, conta, desde, lancamento))
        RecalculaSaldosConta(c, conta, desde);
    else
        AtualizaSaldoAtual(c, conta);
}

} // namespace

Decimal Encontra_Saldo_Anterior(db::Connection& c, qint64 conta, std::optional<qint64> semLancamento) {
    const db::Result r = c.exec(
        S("select %1 - coalesce((select case l.debito_credito when 'C' then coalesce(l.valor, 0) when 'D' "
          "then -coalesce(l.valor, 0) else 0 end from lancamentos_banco l where l.codigo = :pSem and "
          "l.codigo_conta = :pConta and l.baixa = 'S' and l.excluido = false), 0) as saldo")
            .arg(QLatin1String(kSaldoConta)),
        {{S("pConta"), conta}, {S("pSem"), semLancamento.value_or(0)}});
    return r.isEmpty() ? Decimal() : r.decimalOr(0, S("saldo"));
}

TSaldosLancamento SaldosDoLancamento(const Decimal& anterior, const Decimal& valor,
                                     const QString& debitoCredito, bool baixa) {
    Decimal depois = anterior;
    if (baixa && debitoCredito == u"C")
        depois = anterior + valor;
    else if (baixa && debitoCredito == u"D")
        depois = anterior - valor;
    return {anterior, depois, depois};
}

void TravaSaldoBancario(db::Transaction& t) {
    t.lock({S("lancamentos_banco")});
    t.lock({S("contas")});
}

namespace {

// The entry's columns as parameters, with the balances given.
db::Params ParametrosLancamento(const TLancamentoBanco& l, const TSaldosLancamento& s) {
    return {{S("pConta"), l.codigo_conta},
            {S("pNome"), l.nome_conta.left(60)},
            {S("pData"), l.data},
            {S("pDataCheque"), l.data_cheque.value_or(l.data)},
            {S("pCheque"), Opcional(l.cheque)},
            {S("pBaixa"), l.baixa ? S("S") : S("N")},
            {S("pHist"), l.historico.left(60)},
            {S("pValor"), V(l.valor)},
            {S("pDC"), l.debito_credito},
            {S("pAnterior"), V(s.saldo_anterior)},
            {S("pContabil"), V(s.saldo_contabil)},
            {S("pBancario"), V(s.saldo_bancario)},
            {S("pDesp"), Opcional(l.codigo_despesa)},
            {S("pNomeDesp"), TextoOuNulo(l.nome_despesa.left(45))},
            {S("pDataBaixa"), l.baixa ? Opcional(l.data_baixa) : QVariant()},
            {S("pPag"), Opcional(l.lancamento_pagamento)}};
}

const char* const kInsereLancamento =
    "insert into lancamentos_banco (codigo_conta, nome_conta, data, data_cheque, cheque, baixa, "
    "historico, valor, debito_credito, saldo_anterior, saldo_contabil, saldo_bancario, codigo_despesa, "
    "nome_despesa, data_baixa, lancamento_pagamento, excluido) values (:pConta, :pNome, :pData, "
    ":pDataCheque, :pCheque, :pBaixa, :pHist, :pValor, :pDC, :pAnterior, :pContabil, :pBancario, "
    ":pDesp, :pNomeDesp, :pDataBaixa, :pPag, false) returning codigo";

bool NovoBaixado(const TLancamentoBanco& l) {
    return l.baixa && (l.debito_credito == u"C" || l.debito_credito == u"D");
}

// A new cleared entry: its balance before is the account's, after it the account's balance moved
// by it, stored on the account as well; one statement, which also tells whether a counted entry
// comes after it (read before it was written). None does in the common case of every booking, and
// no other entry's balances change; otherwise those from its date on are recomputed, its own and
// the account's with them (NovoGravado).
// The statement's text, which depends only on whether the entry has a clearing moment: made once
// for each.
QString MontaInsercaoBaixada(bool momento) {
    db::Params descartados;
    const QString segue =
        SegueNovo(momento ? std::optional<QDateTime>(QDateTime()) : std::nullopt, descartados);
    const QString antes = S("(select saldo from antes)");
    return S("with antes as (select coalesce(%1, 0) as saldo), novo as (%2), conta as (update contas set "
             "saldo_atual = (select saldo_contabil from novo) where codigo = :pConta) select (select codigo "
             "from novo) as codigo, %3 as segue")
        .arg(QLatin1String(kSaldoConta),
             S(kInsereLancamento)
                 .replace(S(":pAnterior"), antes)
                 .replace(S(":pContabil"), antes + S(" + :pMovimento"))
                 .replace(S(":pBancario"), antes + S(" + :pMovimento"))
                 .replace(S(" returning codigo"), S(" returning codigo, saldo_contabil")),
             segue);
}

db::Read InsercaoBaixada(const TLancamentoBanco& l) {
    static const QString textos[2] = {MontaInsercaoBaixada(false), MontaInsercaoBaixada(true)};
    const TSaldosLancamento movimento = SaldosDoLancamento(Decimal(), l.valor, l.debito_credito, true);
    db::Params q;
    // In the order the text names them.
    for (const auto& v : ParametrosLancamento(l, movimento)) {
        if (v.first != u"pAnterior" && v.first != u"pContabil" && v.first != u"pBancario")
            q.append(v);
        if (v.first == u"pDC")
            q.append({S("pMovimento"), V(movimento.saldo_contabil)});
    }
    SegueNovo(l.data_baixa, q);
    return {textos[l.data_baixa ? 1 : 0], q};
}

qint64 NovoGravado(db::Connection& c, const TLancamentoBanco& l, const db::Result& r) {
    if (r.text(0, S("segue")) == u"t")
        RecalculaSaldosConta(c, l.codigo_conta, l.data);
    return r.integerOr(0, S("codigo"), 0);
}

} // namespace

qint64 GravaLancamentoBanco(db::Connection& c, const TLancamentoBanco& l, std::optional<qint64> codigo) {
    if (!codigo && NovoBaixado(l)) {
        const db::Read insere = InsercaoBaixada(l);
        return NovoGravado(c, l, c.exec(insere.first, insere.second));
    }
    std::optional<TLancamentoGravado> antes;
    if (codigo) {
        antes = LeGravado(c, *codigo);
        if (!antes)
            throw Failure(S("O lançamento %1 não existe mais.").arg(*codigo));
    }
    db::Params p =
        ParametrosLancamento(l, SaldosDoLancamento(Encontra_Saldo_Anterior(c, l.codigo_conta, codigo),
                                                   l.valor, l.debito_credito, l.baixa));
    if (codigo) {
        p.append({S("pCod"), *codigo});
        c.exec(S("update lancamentos_banco set codigo_conta = :pConta, nome_conta = :pNome, data = :pData, "
                 "data_cheque = :pDataCheque, cheque = :pCheque, baixa = :pBaixa, historico = :pHist, "
                 "valor = :pValor, debito_credito = :pDC, saldo_anterior = :pAnterior, "
                 "saldo_contabil = :pContabil, saldo_bancario = :pBancario, codigo_despesa = :pDesp, "
                 "nome_despesa = :pNomeDesp, data_baixa = :pDataBaixa, lancamento_pagamento = :pPag, "
                 "excluido = false where codigo = :pCod"),
               p);
    }
    const qint64 gravado = codigo ? *codigo : c.exec(S(kInsereLancamento), p).integerOr(0, S("codigo"), 0);
    // An entry moved to a later date, or to another account, leaves the entries it passed over
    // with its amount in their balances: those are recomputed from where it was.
    if (antes && antes->conta != l.codigo_conta) {
        AtualizaConta(c, antes->conta, antes->data, gravado);
        AtualizaConta(c, l.codigo_conta, l.data, gravado);
    } else {
        const QDate desde = antes && antes->data.isValid() ? qMin(antes->data, l.data) : l.data;
        AtualizaConta(c, l.codigo_conta, desde, gravado);
    }
    return gravado;
}

QList<qint64> GravaLancamentosBanco(db::Connection& c, const QList<TLancamentoBanco>& novos) {
    QList<qint64> gravados;
    if (!std::all_of(novos.begin(), novos.end(), NovoBaixado)) {
        for (const TLancamentoBanco& l : novos)
            gravados << GravaLancamentoBanco(c, l);
        return gravados;
    }
    // Each statement reads the account's balance as the one before it left it, so they may go
    // together; a recomputation only rewrites running balances, which no later one reads.
    std::vector<db::Read> insercoes;
    for (const TLancamentoBanco& l : novos)
        insercoes.push_back(InsercaoBaixada(l));
    const std::vector<db::Result> r = db::execTogether(c, insercoes);
    for (int i = 0; i < novos.size(); ++i)
        gravados << NovoGravado(c, novos.at(i), r.at(std::size_t(i)));
    return gravados;
}

std::vector<db::Read> LeiturasSeguemNovos(const QList<TLancamentoBanco>& novos) {
    std::vector<db::Read> leituras;
    for (const TLancamentoBanco& l : novos) {
        db::Params q{{S("pConta"), l.codigo_conta}, {S("pData"), l.data}};
        const QString segue = SegueNovo(l.data_baixa, q);
        leituras.push_back({S("select %1 as segue").arg(segue), q});
    }
    return leituras;
}

namespace {

// Whether `u`, counted in the running balance, comes after the new cleared entry `n` in it, as
// SegueNovo asks of the table.
bool VemDepois(const TLancamentoBanco& u, const TLancamentoBanco& n) {
    if (u.codigo_conta != n.codigo_conta)
        return false;
    if (u.data > n.data)
        return true;
    return n.data_baixa && u.data == n.data && (!u.data_baixa || *u.data_baixa > *n.data_baixa);
}

} // namespace

bool NenhumSegueNovos(const QList<TLancamentoBanco>& novos, const std::vector<db::Result>& lidos,
                      std::size_t primeiro) {
    if (lidos.size() != primeiro + std::size_t(novos.size()) ||
        !std::all_of(novos.begin(), novos.end(), NovoBaixado))
        return false;
    for (int i = 0; i < novos.size(); ++i) {
        if (lidos.at(primeiro + std::size_t(i)).text(0, S("segue")) != u"f")
            return false;
        for (int j = 0; j < i; ++j)
            if (VemDepois(novos.at(j), novos.at(i)))
                return false;
    }
    return true;
}

void GravaLancamentosBancoSemEspera(db::Connection& c, const QList<TLancamentoBanco>& novos) {
    for (const TLancamentoBanco& l : novos) {
        const db::Read insere = InsercaoBaixada(l);
        db::execLater(c, insere.first, insere.second);
    }
}

bool MarcaLancamentoExcluido(db::Connection& c, qint64 codigo, const QDateTime& agora) {
    const db::Result r =
        c.exec(S("update lancamentos_banco set excluido = true, data_excluido = :pAgora "
                 "where codigo = :pCod and excluido = false and coalesce(lancamento_pagamento, 0) < 1 "
                 "returning codigo_conta, data, baixa"),
               {{S("pCod"), codigo}, {S("pAgora"), agora}});
    if (r.isEmpty())
        return false;
    const qint64 conta = r.integerOr(0, S("codigo_conta"), 0);
    if (r.text(0, S("baixa")) == u"S")
        AtualizaConta(c, conta, QDate::fromString(r.text(0, S("data")).left(10), Qt::ISODate), codigo);
    return true;
}

int RecalculaSaldosConta(db::Connection& c, qint64 conta, const QDate& desde) {
    // The starting balance: after the last counted entry dated before `desde`, else the opening
    // balance. Then one window sum over the rest in the order of the running balance; a row whose
    // balances are already right is left alone.
    const db::Result r = c.exec(
        S("with inicio as (select coalesce((select case when p.debito_credito = 'D' then "
          "coalesce(p.saldo_anterior, 0) - coalesce(p.valor, 0) else coalesce(p.saldo_anterior, 0) + "
          "coalesce(p.valor, 0) end from lancamentos_banco p where p.codigo_conta = :pConta and p.baixa = "
          "'S' "
          "and p.excluido = false and p.data < :pData order by p.data desc, p.data_baixa desc, p.codigo desc "
          "limit 1), (select coalesce(saldo_incial, 0) from contas where codigo = :pConta), 0) as saldo), "
          "corrida as (select l.codigo, case when l.debito_credito = 'D' then -coalesce(l.valor, 0) else "
          "coalesce(l.valor, 0) end as movimento, i.saldo + sum(case when l.debito_credito = 'D' then "
          "-coalesce(l.valor, 0) else coalesce(l.valor, 0) end) over (order by l.data, l.data_baixa, "
          "l.codigo "
          "rows between unbounded preceding and current row) as depois from lancamentos_banco l cross join "
          "inicio i where l.codigo_conta = :pConta and l.baixa = 'S' and l.excluido = false and "
          "l.data >= :pData) "
          "update lancamentos_banco l set saldo_anterior = k.depois - k.movimento, saldo_contabil = "
          "k.depois, "
          "saldo_bancario = k.depois from corrida k where l.codigo = k.codigo and (l.saldo_anterior, "
          "l.saldo_contabil, l.saldo_bancario) is distinct from (k.depois - k.movimento, k.depois, "
          "k.depois)"),
        {{S("pConta"), conta}, {S("pData"), desde}});
    AtualizaSaldoAtual(c, conta);
    return int(r.affected());
}

void RecalculaContasRemovidas(db::Connection& c, const db::Result& removidos) {
    QMap<qint64, QDate> desde;
    for (int i = 0; i < removidos.rows(); ++i) {
        const qint64 conta = removidos.integerOr(i, S("codigo_conta"), 0);
        const QDate data = removidos.date(i, S("data")).value_or(QDate());
        if (!desde.contains(conta) || data < desde.value(conta))
            desde.insert(conta, data);
    }
    for (auto i = desde.constBegin(); i != desde.constEnd(); ++i)
        RecalculaSaldosConta(c, i.key(), i.value());
}

void AtualizaSaldoAtual(db::Connection& c, qint64 conta) {
    c.exec(S("update contas set saldo_atual = :pSaldo where codigo = :pConta"),
           {{S("pSaldo"), V(Encontra_Saldo_Anterior(c, conta))}, {S("pConta"), conta}});
}

qint64 RecalcularContas(db::Connection& c, const TLancamentoBanco& l, std::optional<qint64> codigo) {
    qint64 gravado = 0;
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction& t) {
        TravaSaldoBancario(t);
        gravado = GravaLancamentoBanco(c, l, codigo);
    });
    return gravado;
}

bool ExcluiLancamentoBanco(db::Connection& c, qint64 codigo, const QDateTime& agora) {
    bool marcado = false;
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction& t) {
        TravaSaldoBancario(t);
        marcado = MarcaLancamentoExcluido(c, codigo, agora);
    });
    return marcado;
}

} // namespace tulvar
