/*
 * Recalculates, marks and totals a customer's open installments, whose work columns are stored in
 * the receber rows. IniciaContas clears the marks and writes today's values, LeParcelasAbertas
 * loads the result, and the marking functions then change only the list in memory until
 * GravaMarcas stores it. Running IniciaContas again therefore discards marks already stored.
 * IniciaContas and LeParcelasAbertas need the same ordering, or the running sums will not follow
 * the list. TotalizaContas works from the list alone and gives BaixarValor its upper limit.
 */
#include "receivables/ContasReceber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tulvar::receivables {

namespace {

const QString kAberta = QStringLiteral("N");

// The columns the screen shows and the marks work on.
const QString kColunas = QStringLiteral(
    "lancamento, codigo_cliente, nome_cliente, emissao, vencimento, documento, documento_vendas, abc, "
    "numero_protocolo, valor, valor_t_parc, data_parc, tmp_tiporec, tmp_dias, tmp_valor, tmp_juros, "
    "tmp_parcial, "
    "tmp_venc_parcial, valor_s_juro, tmp_debito_acumulado, tmp_debito_acumulado_juros");

// Ties broken by the key, so the running sums come out the same on every reading.
QString Ordem(TOrdemParcelas o) {
    return o == TOrdemParcelas::Vencimento
               ? QStringLiteral(" ORDER BY vencimento, documento, abc, lancamento")
               : QStringLiteral(" ORDER BY documento, vencimento, abc, lancamento");
}

// Column positions are looked up once, before the loop. Null amounts, days and keys become zero,
// while dates, document numbers and valor_s_juro stay optional so that a missing value remains
// distinguishable.
QList<TParcelaReceber> Parcelas(const db::Result& r) {
    QList<TParcelaReceber> l;
    l.reserve(r.rows());
    const int cLanc = r.column(QStringLiteral("lancamento")),
              cCli = r.column(QStringLiteral("codigo_cliente")),
              cNome = r.column(QStringLiteral("nome_cliente")), cEmi = r.column(QStringLiteral("emissao")),
              cVenc = r.column(QStringLiteral("vencimento")), cDoc = r.column(QStringLiteral("documento")),
              cDocV = r.column(QStringLiteral("documento_vendas")), cAbc = r.column(QStringLiteral("abc")),
              cProt = r.column(QStringLiteral("numero_protocolo")),
              cValor = r.column(QStringLiteral("valor")), cTParc = r.column(QStringLiteral("valor_t_parc")),
              cDParc = r.column(QStringLiteral("data_parc")), cTipo = r.column(QStringLiteral("tmp_tiporec")),
              cDias = r.column(QStringLiteral("tmp_dias")), cTVal = r.column(QStringLiteral("tmp_valor")),
              cJur = r.column(QStringLiteral("tmp_juros")), cPar = r.column(QStringLiteral("tmp_parcial")),
              cVP = r.column(QStringLiteral("tmp_venc_parcial")),
              cSJ = r.column(QStringLiteral("valor_s_juro")),
              cAc = r.column(QStringLiteral("tmp_debito_acumulado")),
              cAcJ = r.column(QStringLiteral("tmp_debito_acumulado_juros"));
    for (int i = 0; i < r.rows(); ++i) {
        TParcelaReceber p;
        p.lancamento = r.integer(i, cLanc).value_or(0);
        p.codigo_cliente = r.integer(i, cCli).value_or(0);
        p.nome_cliente = r.text(i, cNome);
        p.emissao = r.date(i, cEmi);
        p.vencimento = r.date(i, cVenc);
        p.documento = r.integer(i, cDoc);
        p.documento_vendas = r.integer(i, cDocV);
        p.abc = r.text(i, cAbc);
        p.numero_protocolo = r.integer(i, cProt);
        p.valor = r.decimal(i, cValor).value_or(Decimal());
        p.valor_t_parc = r.decimal(i, cTParc).value_or(Decimal());
        p.data_parc = r.date(i, cDParc);
        // A null mark becomes the blank mark, so the rest of the code has a single form of
        // unmarked to compare and write back.
        p.tmp_tiporec = r.isNull(i, cTipo) ? TipoBaixa::Nenhuma : r.text(i, cTipo);
        p.tmp_dias = r.integer(i, cDias).value_or(0);
        p.tmp_valor = r.decimal(i, cTVal).value_or(Decimal());
        p.tmp_juros = r.decimal(i, cJur).value_or(Decimal());
        p.tmp_parcial = r.decimal(i, cPar).value_or(Decimal());
        p.tmp_venc_parcial = r.date(i, cVP);
        p.valor_s_juro = r.decimal(i, cSJ);
        p.tmp_debito_acumulado = r.decimal(i, cAc).value_or(Decimal());
        p.tmp_debito_acumulado_juros = r.decimal(i, cAcJ).value_or(Decimal());
        l.append(p);
    }
    return l;
}

// Decimals travel as JSON strings, because a JSON number in Qt is a double and could lose digits.
// PostgreSQL turns the text into numeric when it reads the record.
QJsonValue Texto(const std::optional<Decimal>& d) {
    return d ? QJsonValue(d->toString()) : QJsonValue(QJsonValue::Null);
}
QJsonValue Texto(const std::optional<QDate>& d) {
    // An invalid date is sent as null too, since its text would be empty and could not be cast to
    // a date.
    return d && d->isValid() ? QJsonValue(d->toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

QString Json(const QJsonArray& a) {
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// The unmarked value is a single space, so the mark has to be trimmed before testing for empty.
bool Marcada(const TParcelaReceber& p) {
    return !p.tmp_tiporec.trimmed().isEmpty();
}

Decimal Centavos(const Decimal& v) {
    // Exact halves go to the even cent: 2.345 becomes 2.34 and 2.355 becomes 2.36.
    return v.rounded(2, Rounding::HalfEven);
}

// A column name cannot be bound as a parameter, so coluna is joined into the SQL text. It must be
// a fixed name from the code, as both callers pass, and never typed input. When several open
// installments match, the ordering makes the choice repeatable.
std::optional<qint64> ClienteDe(db::Connection& c, const QString& coluna, qint64 valor) {
    const db::Result r = c.exec(QStringLiteral("SELECT codigo_cliente FROM receber WHERE (") + coluna +
                                    QStringLiteral(" = :pCod) AND (recebido = :pN) "
                                                   "ORDER BY documento, vencimento, abc, lancamento LIMIT 1"),
                                {{QStringLiteral("pCod"), valor}, {QStringLiteral("pN"), kAberta}});
    if (r.isEmpty())
        return std::nullopt;
    return r.integer(0, 0);
}

} // namespace

// Reads the work columns as stored, without recalculating or locking; the values are as current as
// the last IniciaContas for this customer.
QList<TParcelaReceber> LeParcelasAbertas(db::Connection& c, qint64 cliente, TOrdemParcelas ordem) {
    return Parcelas(
        c.exec(QStringLiteral("SELECT ") + kColunas +
                   QStringLiteral(" FROM receber WHERE (codigo_cliente = :pCod) AND (recebido = :pN)") +
                   Ordem(ordem),
               {{QStringLiteral("pCod"), cliente}, {QStringLiteral("pN"), kAberta}}));
}

int IniciaContas(db::Connection& c, qint64 cliente, const ParametrosJuros& juros, const QDate& hoje,
                 TOrdemParcelas ordem) {
    db::Transaction t(c, db::Isolation::ReadCommitted);
    // The columns are read by position below, 0 for lancamento up to 4 for tmp_valor2, so changing
    // this list means changing those indexes. FOR UPDATE holds the rows from this read until the
    // commit, so the values computed from them cannot go stale before they are written.
    const db::Result r =
        c.exec(QStringLiteral("SELECT lancamento, valor, vencimento, data_parc, tmp_valor2 FROM receber "
                              "WHERE (codigo_cliente = :pCod) AND (recebido = :pN)") +
                   Ordem(ordem) + QStringLiteral(" FOR UPDATE"),
               {{QStringLiteral("pCod"), cliente}, {QStringLiteral("pN"), kAberta}});
    if (r.isEmpty())
        return 0;
    // Each row carries its list position as "o", which the window uses to accumulate. Two rows
    // with valor 100 and 50 and updated values 103 and 50 get running sums of 100 and 150, and of
    // 103 and 153 with interest.
    QJsonArray linhas;
    for (int i = 0; i < r.rows(); ++i) {
        parties::ParcelaAberta p;
        p.valor = r.decimal(i, 1).value_or(Decimal());
        // A missing due date is passed to CalculaParcela as an invalid QDate, and a missing valor
        // as zero.
        p.vencimento = r.date(i, 2).value_or(QDate());
        p.data_parc = r.date(i, 3);
        p.tmp_valor2 = r.decimal(i, 4);
        const parties::ValoresAtualizados v = parties::CalculaParcela(p, juros, hoje);
        linhas.append(QJsonObject{{QStringLiteral("o"), i},
                                  {QStringLiteral("l"), r.text(i, 0)},
                                  {QStringLiteral("valor"), p.valor.toString()},
                                  {QStringLiteral("d"), v.tmp_dias},
                                  {QStringLiteral("v"), v.tmp_valor.toString()},
                                  {QStringLiteral("j"), v.tmp_juros.toString()}});
    }
    // The running sums follow the order the rows were read in.
    c.exec(QStringLiteral(
               "UPDATE receber r SET tmp_tiporec = ' ', tmp_parcial = 0, tmp_venc_parcial = NULL, "
               "tmp_dias = n.d, tmp_valor = n.v, tmp_juros = n.j, tmp_debito_acumulado = n.acumulado, "
               "tmp_debito_acumulado_juros = n.acumulado_juros "
               "FROM (SELECT u.l, u.d, u.v, u.j, sum(u.valor) OVER w AS acumulado, sum(u.v) OVER w AS "
               "acumulado_juros "
               "FROM json_to_recordset(CAST(:pLinhas AS json)) "
               "AS u(o integer, l integer, valor numeric, d integer, v numeric, j numeric) "
               "WINDOW w AS (ORDER BY u.o ROWS UNBOUNDED PRECEDING)) n "
               "WHERE r.lancamento = n.l"),
           {{QStringLiteral("pLinhas"), Json(linhas)}});
    // Ends the row locks as well as storing the values, so it must stay after the update.
    t.commit();
    return r.rows();
}

TTotaisContas TotalizaContas(const QList<TParcelaReceber>& parcelas) {
    TTotaisContas t;
    for (const TParcelaReceber& p : parcelas) {
        // The order of the tests matters. A row marked in full is caught before the data_parc
        // test, so an earlier partial payment does not stop it from counting as received in full.
        if (!Marcada(p) && !p.data_parc) {
            t.total_receber += p.tmp_valor;
        } else if (p.tmp_tiporec == TipoBaixa::Total) {
            t.total_recebido += p.tmp_valor;
        } else if (p.tmp_tiporec == TipoBaixa::Parcial || p.data_parc) {
            // A row worth 100 with 30 being paid adds 70 to receive and 30 received. An unmarked
            // row with an earlier partial payment has tmp_parcial 0 after IniciaContas, so its
            // whole value is still owed.
            t.total_receber += p.tmp_valor - p.tmp_parcial;
            t.total_recebido += p.tmp_parcial;
        }
    }
    return t;
}

void BaixarTotal(TParcelaReceber& p) {
    // Only the mark changes. TotalizaContas counts tmp_valor for a full mark and does not look at
    // tmp_parcial.
    p.tmp_tiporec = TipoBaixa::Total;
}

void EstornarBaixa(TParcelaReceber& p) {
    p.tmp_tiporec = TipoBaixa::Nenhuma;
    p.tmp_parcial = Decimal();
    // The new due date goes as well, which is the difference from AlternaBaixa.
    p.tmp_venc_parcial.reset();
}

void AlternaBaixa(TParcelaReceber& p) {
    if (Marcada(p)) {
        p.tmp_tiporec = TipoBaixa::Nenhuma;
        p.tmp_parcial = Decimal();
    } else {
        p.tmp_tiporec = TipoBaixa::Total;
    }
}

bool BaixarParcial(TParcelaReceber& p, const Decimal& valor_parcial,
                   const std::optional<QDate>& novo_vencimento) {
    // An amount equal to the row's value is refused too, since that is a full settlement and
    // belongs to BaixarTotal. The test precedes any assignment, so a refusal leaves the row as it
    // was.
    if (valor_parcial.sign() <= 0 || valor_parcial >= p.tmp_valor)
        return false;
    p.tmp_tiporec = TipoBaixa::Parcial;
    p.valor_s_juro = p.valor;
    // The amount replaces an earlier partial amount; it is not added to it as in BaixarValor.
    p.tmp_parcial = valor_parcial;
    // Without a valid new date, a date already held by the row stays.
    if (novo_vencimento && novo_vencimento->isValid())
        p.tmp_venc_parcial = novo_vencimento;
    return true;
}

// With rows of 50, 80 and 40 and an amount of 100, the first is marked in full, the second gets a
// partial 50, the third is untouched and alteradas holds 0 and 1. Pass the total_receber that
// TotalizaContas gives for these same rows: it is the only check that the amount fits, and a
// remainder after the last row is not reported.
TResultadoBaixaValor BaixarValor(QList<TParcelaReceber>& parcelas, const std::optional<Decimal>& valor_baixar,
                                 const Decimal& total_receber) {
    TResultadoBaixaValor out;
    if (!valor_baixar) {
        out.situacao = TBaixaValor::NaoInformado;
        return out;
    }
    // Both sides are compared in whole cents, so a total of 99.996 accepts 100.00. An amount such
    // as 0.004 rounds to zero and is refused.
    Decimal resto = Centavos(*valor_baixar);
    if (resto.sign() <= 0 || resto > Centavos(total_receber)) {
        out.situacao = TBaixaValor::Invalido;
        return out;
    }
    for (int i = 0; i < parcelas.size() && resto.sign() > 0; ++i) {
        TParcelaReceber& p = parcelas[i];
        if (p.tmp_tiporec == TipoBaixa::Total)
            continue;
        if (p.tmp_tiporec == TipoBaixa::Parcial) {
            // Only the part not yet covered is taken from the amount. A row of 80 with 30 already
            // marked and 60 left to spread becomes full and uses 50, leaving 10 for the next row.
            if (p.tmp_parcial + resto >= p.tmp_valor) {
                p.tmp_tiporec = TipoBaixa::Total;
                resto -= p.tmp_valor - p.tmp_parcial;
            } else {
                p.tmp_parcial += resto;
                resto = Decimal();
            }
        } else if (resto >= p.tmp_valor) {
            p.tmp_tiporec = TipoBaixa::Total;
            resto -= p.tmp_valor;
        } else {
            // The rest is smaller than this row's value, so it ends here and the loop stops.
            p.tmp_tiporec = TipoBaixa::Parcial;
            p.tmp_parcial = resto;
            resto = Decimal();
        }
        // Rows already marked in full skip this line, so only rows changed by this call are
        // listed.
        out.alteradas.append(i);
    }
    return out;
}

// Writes the four columns for the whole list, not just changed rows. An empty optional is stored
// as null, which is how a removed new due date gets cleared in the table.
void GravaMarcas(db::Connection& c, const QList<TParcelaReceber>& parcelas) {
    if (parcelas.isEmpty())
        return;
    QJsonArray linhas;
    for (const TParcelaReceber& p : parcelas)
        linhas.append(QJsonObject{{QStringLiteral("l"), QString::number(p.lancamento)},
                                  {QStringLiteral("t"), p.tmp_tiporec},
                                  {QStringLiteral("p"), p.tmp_parcial.toString()},
                                  {QStringLiteral("v"), Texto(p.tmp_venc_parcial)},
                                  {QStringLiteral("s"), Texto(p.valor_s_juro)}});
    // The column list after json_to_recordset gives the types, so the JSON strings become integer,
    // numeric and date there. Its names must match the keys built above.
    c.exec(
        QStringLiteral("UPDATE receber r SET tmp_tiporec = u.t, tmp_parcial = u.p, tmp_venc_parcial = u.v, "
                       "valor_s_juro = u.s FROM json_to_recordset(CAST(:pLinhas AS json)) "
                       "AS u(l integer, t varchar, p numeric, v date, s numeric) WHERE r.lancamento = u.l"),
        {{QStringLiteral("pLinhas"), Json(linhas)}});
}

// A document whose installments are all settled gives nothing, the same as one that does not
// exist.
std::optional<qint64> ClienteDoDocumento(db::Connection& c, qint64 documento) {
    return ClienteDe(c, QStringLiteral("documento"), documento);
}

std::optional<qint64> ClienteDoProtocolo(db::Connection& c, qint64 protocolo) {
    return ClienteDe(c, QStringLiteral("numero_protocolo"), protocolo);
}

} // namespace tulvar::receivables
