/*
 * Recomputes what open installments are worth on a given day and stores the result in their work
 * columns. AtualizaContas reads the station's settings once, selects the installments inside a
 * transaction and passes each through CalculaParcela, which does no database work. The results
 * collect in four parallel lists that gravaBloco writes block by block, and the single commit at
 * the end makes all blocks take effect together.
 */
#include "parties/AtualizaContas.h"

#include <QStringList>

namespace tulvar::parties {

namespace {
constexpr int kEscala = 10; // working decimals between steps

Decimal dividido(const Decimal& v, qint64 por) {
    return v.divided(Decimal::fromInt(por), kEscala, Rounding::HalfEven);
}
} // namespace

ParametrosJuros LeParametrosJuros(db::Connection& c, int estacao) {
    const db::Result r = c.exec(QStringLiteral("SELECT * FROM parametros_caixa WHERE estacao = :pEst"),
                                {{QStringLiteral("pEst"), estacao}});
    ParametrosJuros j;
    if (r.isEmpty())
        return j;
    j.dias_carencia = r.integerOr(0, QStringLiteral("dias_carencia"), 0);
    j.juros_mensal = r.decimalOr(0, QStringLiteral("juros_mensal"));
    j.dias_carencia_multa = r.integerOr(0, QStringLiteral("dias_carencia_multa"), 0);
    j.juros_multa = r.decimalOr(0, QStringLiteral("juros_multa"));
    j.tipo_rec_parc = r.text(0, QStringLiteral("tipo_rec_parc")).trimmed();
    j.arredondar_ultima_casa = r.text(0, QStringLiteral("arredondar_ultima_casa")).trimmed();
    return j;
}

Decimal ArredondaUltimaCasaDecimal(const Decimal& valor) {
    const Decimal r = valor.rounded(2, Rounding::HalfEven);
    // The centavo digit as the value's text "0.00" ends.
    const QString texto = r.toString();
    // The last character of the text is the centavo digit: 12.36 gives 6, so 0.04 is added for
    // 12.40, while 12.35 gives 5, which is subtracted for 12.30.
    const int d = texto.at(texto.size() - 1).digitValue();
    if (d > 5)
        return r + Decimal(10 - d, 2);
    return r - Decimal(d, 2);
}

// Example: 100.00 at 3.5% a month, 10 days late, no grace, 2% fine and no partial receipt.
// Interest gives 10 * 3.5 * 100 / 3000 + 100 = 101.1667, the fine makes it 103.1667, and
// ten-centavo rounding gives 103.20, so tmp_juros is 3.20.
ValoresAtualizados CalculaParcela(const ParcelaAberta& p, const ParametrosJuros& j, const QDate& hoje) {
    ValoresAtualizados out;
    // An installment without a valid due date, or one not yet due, counts as zero days late.
    qint64 dias = p.vencimento.isValid() ? p.vencimento.daysTo(hoje) : 0;
    if (dias < 0)
        dias = 0;
    if (dias >= 100000)
        dias %= 100000;
    out.tmp_dias = dias;
    const Decimal valor = p.valor;
    Decimal v = valor;
    if (dias > j.dias_carencia) {
        if (!p.data_parc) {
            // D x (juros / 30) x valor / 100 + valor, multiplied out before the one division.
            v = dividido(Decimal::fromInt(dias) * j.juros_mensal * valor, 3000) + valor;
            if (j.tipo_rec_parc == u"N")
                v = ArredondaUltimaCasaDecimal(v);
        } else {
            // After a partial receipt the days run from that receipt and the base is the balance
            // it left: 60.00 at 3% for 10 days gives 10 * 3 * 60 / 3000 + 60 = 60.60.
            const qint64 desde = p.data_parc->daysTo(hoje);
            const Decimal saldo = p.tmp_valor2.value_or(Decimal());
            v = dividido(j.juros_mensal * Decimal::fromInt(desde) * saldo, 3000) + saldo;
        }
    }
    // The fine is taken on the original amount, not on the interest. The test for more than zero
    // days keeps a zero setting from fining an installment that is due today.
    if (dias >= j.dias_carencia_multa && dias > 0 && !p.data_parc)
        v = dividido(j.juros_multa * valor, 100) + v;
    if (j.arredondar_ultima_casa != u"N")
        v = ArredondaUltimaCasaDecimal(v);
    out.tmp_valor = v.rounded(2, Rounding::HalfEven);
    // Taken as a difference, so it holds interest, fine and rounding together and always adds up
    // with the original amount.
    out.tmp_juros = out.tmp_valor - valor;
    return out;
}

namespace {

QString arrayText(const QStringList& items) {
    return u'{' + items.join(u',') + u'}';
}

// The work columns of a block of installments, in one statement.
void gravaBloco(db::Connection& c, const QStringList& lanc, const QStringList& dias, const QStringList& valor,
                const QStringList& juros) {
    // The four arrays are paired by position, so they need equal length and the same order: the
    // second lancamento gets the second days, amount and interest.
    c.exec(QStringLiteral(
               "UPDATE receber r SET tmp_tiporec = ' ', tmp_parcial = 0, tmp_venc_parcial = NULL, "
               "tmp_dias = u.d, tmp_valor = u.v, tmp_juros = u.j "
               "FROM (SELECT unnest(CAST(:pL AS integer[])) AS l, unnest(CAST(:pD AS integer[])) AS d, "
               "unnest(CAST(:pV AS numeric[])) AS v, unnest(CAST(:pJ AS numeric[])) AS j) u "
               "WHERE r.lancamento = u.l"),
           {{QStringLiteral("pL"), arrayText(lanc)},
            {QStringLiteral("pD"), arrayText(dias)},
            {QStringLiteral("pV"), arrayText(valor)},
            {QStringLiteral("pJ"), arrayText(juros)}});
}

} // namespace

bool AtualizaContas(db::Connection& c, int estacao, std::optional<qint64> grupo, const QDate& hoje,
                    const std::function<void(int, int)>& avanca, int linhasPorComando) {
    QString filtro;
    db::Params params;
    if (grupo) {
        filtro = QStringLiteral(" and c.codigo_grupo = :pCod");
        params.append({QStringLiteral("pCod"), *grupo});
    }
    const ParametrosJuros j = LeParametrosJuros(c, estacao);
    db::Transaction t(c, db::Isolation::ReadCommitted);
    // Only customers of an existing group with at least one open installment; their open
    // installments in the order the receipt screen lists them.
    const db::Result r =
        c.exec(QStringLiteral(
                   "select r.lancamento, r.codigo_cliente, r.valor, r.vencimento, r.data_parc, r.tmp_valor2 "
                   "from receber r, clientes c, grupos_clientes g "
                   "where g.codigo = c.codigo_grupo and r.codigo_cliente = c.codigo and r.recebido = 'N'") +
                   filtro + QStringLiteral(" order by r.codigo_cliente, r.vencimento, r.documento, r.abc"),
               params);
    if (r.isEmpty())
        return false;
    // Counts the changes of customer between neighbouring rows, which relies on the query ordering
    // by customer first: customers 5, 5, 8 give 2.
    int total = 1;
    for (int i = 1; i < r.rows(); ++i)
        if (r.integer(i, 1) != r.integer(i - 1, 1))
            ++total;
    const int cLanc = 0, cCli = 1, cValor = 2, cVenc = 3, cParc = 4, cSaldo = 5;
    QStringList lanc, dias, valor, juros;
    int feitos = 0;
    for (int i = 0; i < r.rows(); ++i) {
        ParcelaAberta p;
        p.valor = r.decimal(i, cValor).value_or(Decimal());
        p.vencimento = r.date(i, cVenc).value_or(QDate());
        p.data_parc = r.date(i, cParc);
        p.tmp_valor2 = r.decimal(i, cSaldo);
        const ValoresAtualizados v = CalculaParcela(p, j, hoje);
        lanc << r.text(i, cLanc);
        dias << QString::number(v.tmp_dias);
        valor << v.tmp_valor.toString();
        juros << v.tmp_juros.toString();
        // A limit of 1 or less writes each row on its own. All four lists are cleared together to
        // stay aligned.
        if (lanc.size() >= linhasPorComando) {
            gravaBloco(c, lanc, dias, valor, juros);
            lanc.clear();
            dias.clear();
            valor.clear();
            juros.clear();
        }
        // The last row of a customer is the last of all or the one before a different customer.
        // Progress counts customers calculated, whose rows may still be waiting in the lists.
        if (i + 1 == r.rows() || r.integer(i + 1, cCli) != r.integer(i, cCli)) {
            ++feitos;
            if (avanca)
                avanca(feitos, total);
        }
    }
    // Writes the remainder that did not fill a block; it must come before the commit.
    if (!lanc.isEmpty())
        gravaBloco(c, lanc, dias, valor, juros);
    t.commit();
    return true;
}

} // namespace tulvar::parties
