/*
 * Reads the open `caixa` row of a station, gathers sums from the movement and sales tables, and
 * writes the closing columns back in one UPDATE. Both entry points take the same path inside one
 * transaction: find the session, fill a zeroed set of columns through the helper functions, then
 * store it on condition that the row is still open. The helpers add to shared running columns such
 * as `dinheiro`, `troco` and `juros`, so each must run once per totalling, and some need figures
 * that earlier ones left. The discount total travels beside the columns and is handed back to the
 * caller.
 */
#include "cash/TotaisCaixa.h"

#include "cash/CartaoCaixa.h"
#include "platform/db/Booking.h"

#include <QMap>

#include <algorithm>
#include <optional>

using tulvar::Decimal;
namespace db = tulvar::db;

// This list decides both which columns start at zero and which ones the UPDATE writes, so a name
// added here must exist in `caixa`. The literals join into one string that is split at single
// spaces: each piece but the last ends with a space, since a missing one would fuse two names and
// a doubled one would yield an empty name.
const QStringList& ColunasTotaisCaixa() {
    static const QStringList colunas =
        QStringLiteral(
            "dinheiro cheque_bom cheque_pre cartao ticket outros troco "
            "suprim_dinheiro suprim_cheque_bom suprim_cheque_pre suprim_cartao suprim_ticket suprim_outros "
            "suprim_total "
            "sangria_dinheiro sangria_cheque_bom sangria_cheque_pre sangria_cartao sangria_ticket "
            "sangria_outros "
            "sangria_total "
            "receb_dinheiro receb_cheque_bom receb_cheque_pre receb_cartao receb_ticket receb_outros "
            "receb_troco "
            "receb_total receb_credito_compra_gerado receb_credito_compra_utilizado "
            "venda_dinheiro venda_cheque_bom venda_cheque_pre venda_cartao venda_ticket venda_outros "
            "venda_troco "
            "venda_total venda_credito_compra_gerado venda_credito_compra_utilizado "
            "fechamento adiantamento farmacia_popular total_cartao_cai total_cheque_pre_cai "
            "total_movimentacao "
            "total_devolucao desconto juros credito_compra_utilizado credito_compra_gerado total_venda_prazo "
            "total_venda_prazo_vista total_cartao_credito total_cartao_debito")
            .split(u' ');
    return colunas;
}

namespace {

// The six means of payment, as both the movements and the session name them.
const QStringList& meios() {
    // These names also serve as suffixes: `suprim_`, `sangria_`, `receb_`, `venda_` and
    // `abertura_` are put in front of them, so `cartao` leads to `suprim_cartao` and
    // `abertura_cartao`. Changing one here changes the columns that the queries and totals
    // address.
    static const QStringList m = {QStringLiteral("dinheiro"),   QStringLiteral("cheque_bom"),
                                  QStringLiteral("cheque_pre"), QStringLiteral("cartao"),
                                  QStringLiteral("ticket"),     QStringLiteral("outros")};
    return m;
}

// The row being totalled: every closing column, starting at 0.
class Totais {
public:
    // Each column gets its entry up front, so one that a totalling doesn't fill is stored as 0 and
    // replaces whatever figure the row held.
    Totais() {
        for (const QString& c : ColunasTotaisCaixa())
            v_.insert(c, Decimal());
    }
    // A QMap creates an entry for an unknown key, and that entry would join the UPDATE as one more
    // column. The assertion catches a misspelt name in builds where assertions are active.
    Decimal& operator[](const QString& coluna) {
        Q_ASSERT(v_.contains(coluna));
        return v_[coluna];
    }
    // One update of every closing column, of the session only while it is still open. False
    // when it was closed meanwhile.
    bool grava(db::Connection& c, int numero, bool marcaAberto) const {
        // The placeholders run pC0, pC1 and so on in the map's sorted key order, not in the order
        // of the list. Name and value are taken in the same step, so the pairing holds however the
        // columns are ordered.
        QStringList sets;
        db::Params p;
        int i = 0;
        for (auto it = v_.cbegin(); it != v_.cend(); ++it, ++i) {
            const QString nome = QStringLiteral("pC%1").arg(i);
            sets << db::identifier(it.key()) + QStringLiteral(" = :") + nome;
            p << qMakePair(nome, QVariant::fromValue(it.value()));
        }
        // The WHERE clause below already demands 'N', so this assignment can't reopen a session
        // that was closed.
        if (marcaAberto)
            sets << QStringLiteral("fechado = 'N'");
        p << qMakePair(QStringLiteral("pNumero"), QVariant(numero));
        return c.exec(QStringLiteral("UPDATE caixa SET ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE numero = :pNumero AND fechado = 'N'"),
                      p)
                   .affected() == 1;
    }

private:
    QMap<QString, Decimal> v_;
};

// The sums of one row of a result, by column name, 0 for a null.
class Somas {
public:
    // Keeps a pointer to the result, not a copy, so the result must outlive this object. A `linha`
    // of -1 stands for a kind of movement that has no row.
    Somas(const db::Result& r, int linha) : r_(&r), linha_(linha) {}
    Decimal operator[](const QString& coluna) const {
        // A negative row answers 0 without touching the result, which lets callers add absent
        // kinds without testing for them.
        return linha_ < 0 ? Decimal() : r_->decimalOr(linha_, coluna);
    }

private:
    const db::Result* r_;
    int linha_;
};

// The open session found, with its opening amounts.
struct Sessao {
    int numero = 0;
    QMap<QString, Decimal> abertura; // by means, and "total"
};

// `filtro` is appended to the WHERE clause and must begin with its own AND; `p` has to bind
// pEstacao, pData and whatever the filter names. When several sessions match, the lowest `numero`
// wins.
std::optional<Sessao> sessaoAberta(db::Connection& c, const QString& filtro, const db::Params& p) {
    const db::Result r =
        c.exec(QStringLiteral("SELECT numero, abertura_dinheiro, abertura_cheque_bom, "
                              "abertura_cheque_pre, abertura_cartao, abertura_ticket, "
                              "abertura_outros, abertura_total FROM caixa WHERE fechado = 'N' "
                              "AND estacao = :pEstacao AND data = :pData") +
                   filtro + QStringLiteral(" ORDER BY numero LIMIT 1"),
               p);
    if (r.isEmpty())
        return std::nullopt;
    Sessao s;
    s.numero = int(*r.integer(0, QStringLiteral("numero")));
    // The keys drop the `abertura_` prefix, so the opening amounts are looked up by the same names
    // as the means.
    for (const QString& m : meios())
        s.abertura.insert(m, r.decimalOr(0, QStringLiteral("abertura_") + m));
    s.abertura.insert(QStringLiteral("total"), r.decimalOr(0, QStringLiteral("abertura_total")));
    return s;
}

// The sums of the means, `total` and `extras` of caimov1, grouped by `operacao`.
// The sums, 0 when empty, of the six means, `total`, `troco` and `extras`, under their own names.
QString somas(const QStringList& extras) {
    // Each sum keeps its column's name as alias, for example coalesce(sum(cartao), 0) AS cartao,
    // so that Somas can read it under that name. The coalesce matters when no row matches, because
    // the SQL sum is then null.
    QStringList cols;
    for (const QString& m : meios() + QStringList{QStringLiteral("total"), QStringLiteral("troco")} + extras)
        cols << QStringLiteral("coalesce(sum(%1), 0) AS %1").arg(m);
    return cols.join(QStringLiteral(", "));
}

// Those sums of this station's live movements by `operacao`.
QString somasMovimentos(const QStringList& extras, const QString& filtro) {
    // One row comes back per kind of movement present; a kind without movements has no row at all,
    // not a row of zeros. `filtro` follows an AND written here, so unlike the one of sessaoAberta
    // it must not start with its own.
    return QStringLiteral("SELECT operacao, ") + somas(extras) +
           QStringLiteral(" FROM caimov1 WHERE estornado = 'N' AND estacao = :pEstacao AND ") + filtro +
           QStringLiteral(" GROUP BY operacao ORDER BY operacao");
}

// Those sums of this station's booked cash sales, with any other `colunas` of the select.
QString somasVendas(const QStringList& extras, const QString& filtro, const QString& colunas = QString()) {
    // Without a GROUP BY this aggregate select gives one row even when nothing was sold, which is
    // why callers read row 0 without checking. `colunas` must start with its own comma.
    return QStringLiteral("SELECT ") + somas(extras) + colunas +
           QStringLiteral(" FROM vendas1 WHERE tipo = 'V' AND lancado = 'S' AND estacao = :pEstacao AND ") +
           filtro;
}

// Supplies and withdrawals fill their own columns and move the session's means; receipts fill
// theirs and add to the means and the change. Answers the group's sums by kind.
QMap<QString, int> grupos(const db::Result& r) {
    // Maps each `operacao` code to its row number. With rows for G, R and U the map holds G=0, R=1
    // and U=2; asking it for D with a default of -1 makes Somas answer zeros.
    QMap<QString, int> g;
    for (int i = 0; i < r.rows(); ++i)
        g.insert(r.text(i, QStringLiteral("operacao")), i);
    return g;
}

// A supply of 100.00 and a withdrawal of 30.00 in cash set `suprim_dinheiro` to 100.00 and
// `sangria_dinheiro` to 30.00, and raise `dinheiro` by 70.00.
void somaSuprimentosRetiradas(Totais& t, const db::Result& r, const QMap<QString, int>& g) {
    const Somas u(r, g.value(QStringLiteral("U"), -1)), s(r, g.value(QStringLiteral("G"), -1));
    for (const QString& m : meios() + QStringList{QStringLiteral("total")}) {
        t[QStringLiteral("suprim_") + m] = u[m];
        t[QStringLiteral("sangria_") + m] = s[m];
    }
    // `total` is left out of this second loop because the closing columns have no plain `total` to
    // move.
    for (const QString& m : meios())
        t[m] += u[m] - s[m];
}

void somaRecebimentos(Totais& t, const Somas& rec) {
    for (const QString& m : meios()) {
        t[QStringLiteral("receb_") + m] = rec[m];
        t[m] += rec[m];
    }
    t[QStringLiteral("receb_troco")] = rec[QStringLiteral("troco")];
    t[QStringLiteral("troco")] += rec[QStringLiteral("troco")];
}

// The sum of the six means less the change.
Decimal liquidoMeios(const Somas& s) {
    // For example, 50.00 in cash and 20.00 by card with 5.00 of change give 65.00.
    Decimal v;
    for (const QString& m : meios())
        v += s[m];
    return v - s[QStringLiteral("troco")];
}

// Returns' store credit, credit sales, card takings by type, and the card installments and
// cheques falling due with the card and cheque money withdrawn; all of this station. Every
// installment counts, two equal ones of a sale falling due in the same days included.
const char* const kOutrasSomas = R"(
SELECT
  (SELECT coalesce(sum(i.credito_compra_gerado), 0) FROM vendas2 i JOIN vendas1 v ON v.numero = i.numero
    WHERE v.lancado = 'S' AND i.estacao = :pEstacao AND i.devolvido = 'S'
      AND i.data_devolucao BETWEEN :pDe AND :pAte) AS devolucoes,
  (SELECT coalesce(sum(total), 0) FROM vendas1
    WHERE tipo = 'P' AND lancado = 'S' AND estacao = :pEstacao AND turno = :pTurno
      AND emissao BETWEEN :pDe AND :pAte) AS prazo,
  (SELECT coalesce(sum(cartao), 0) FROM vendas1
    WHERE tipo_cartao = 'C' AND lancado = 'S' AND estacao = :pEstacao AND emissao BETWEEN :pDe AND :pAte)
  + (SELECT coalesce(sum(cartao), 0) FROM caimov1
    WHERE tipo_cartao = 'C' AND estornado = 'N' AND estacao = :pEstacao AND data BETWEEN :pDe AND :pAte)
    AS cartao_credito,
  (SELECT coalesce(sum(cartao), 0) FROM vendas1
    WHERE tipo_cartao = 'D' AND lancado = 'S' AND estacao = :pEstacao AND emissao BETWEEN :pDe AND :pAte)
  + (SELECT coalesce(sum(cartao), 0) FROM caimov1
    WHERE tipo_cartao = 'D' AND estornado = 'N' AND estacao = :pEstacao AND data BETWEEN :pDe AND :pAte)
    AS cartao_debito,
  (SELECT coalesce(sum(i.valor), 0) FROM vendas4 i JOIN vendas1 v ON v.numero = i.numero
    WHERE v.lancado = 'S' AND v.antecipacao = 'N' AND v.estacao = :pEstacao
      AND i.vencimento BETWEEN :pDe AND :pAte)
  + (SELECT coalesce(sum(i.valor), 0) FROM caimov4 i JOIN caimov1 m ON m.lancamento = i.lancamento
    WHERE m.antecipacao = 'N' AND m.estornado = 'N' AND m.estacao = :pEstacao
      AND i.vencimento BETWEEN :pDe AND :pAte) AS cartao_vence,
  (SELECT coalesce(sum(i.valor), 0) FROM vendas5 i JOIN vendas1 v ON v.numero = i.numero
    WHERE v.lancado = 'S' AND v.estacao = :pEstacao AND i.vencimento BETWEEN :pDe AND :pAte)
  + (SELECT coalesce(sum(i.valor), 0) FROM caimov5 i JOIN caimov1 m ON m.lancamento = i.lancamento
    WHERE m.estornado = 'N' AND m.estacao = :pEstacao AND i.vencimento BETWEEN :pDe AND :pAte) AS cheque_vence,
  (SELECT coalesce(sum(cartao), 0) FROM caimov1
    WHERE operacao = 'G' AND antecipacao = 'N' AND estornado = 'N' AND estacao = :pEstacao
      AND data BETWEEN :pDe AND :pAte) AS cartao_retirado,
  (SELECT coalesce(sum(cheque_pre), 0) FROM caimov1
    WHERE operacao = 'G' AND antecipacao = 'N' AND estornado = 'N' AND estacao = :pEstacao
      AND data BETWEEN :pDe AND :pAte) AS cheque_retirado
)";

// The full totals' movements by kind; answers their discounts.
Decimal somaMovimentosCompleto(Totais& t, const db::Result& mov) {
    // The shared helper handles supplies and withdrawals by means only, so the withdrawals' row is
    // read again below for its interest and discount.
    const QMap<QString, int> g = grupos(mov);
    somaSuprimentosRetiradas(t, mov, g);
    const Somas ret(mov, g.value(QStringLiteral("G"), -1));
    t[QStringLiteral("juros")] += ret[QStringLiteral("juros")];

    const Somas rec(mov, g.value(QStringLiteral("R"), -1));
    somaRecebimentos(t, rec);
    // Worked out from the means less the change, whereas the simple totals read the movements'
    // `total` column.
    t[QStringLiteral("receb_total")] = liquidoMeios(rec);
    t[QStringLiteral("receb_credito_compra_gerado")] = rec[QStringLiteral("credito_compra_gerado")];
    // Credit used is called `credito_compra` in the movements and `vale_compra` in the sales; both
    // are added to `credito_compra_utilizado`.
    t[QStringLiteral("receb_credito_compra_utilizado")] = rec[QStringLiteral("credito_compra")];
    t[QStringLiteral("juros")] += rec[QStringLiteral("juros")];
    t[QStringLiteral("credito_compra_gerado")] += rec[QStringLiteral("credito_compra_gerado")];
    t[QStringLiteral("credito_compra_utilizado")] += rec[QStringLiteral("credito_compra")];

    // Refunds leave in money; advances come in money and card.
    const Somas dev(mov, g.value(QStringLiteral("D"), -1));
    t[QStringLiteral("total_devolucao")] += dev[QStringLiteral("dinheiro")];
    // `total_movimentacao` subtracts the refunds as well, but it starts from sales and receipts
    // and not from `dinheiro`, so no figure loses the same refund twice.
    t[QStringLiteral("dinheiro")] -= dev[QStringLiteral("dinheiro")];
    const Somas adi(mov, g.value(QStringLiteral("A"), -1));
    t[QStringLiteral("adiantamento")] = adi[QStringLiteral("dinheiro")] + adi[QStringLiteral("cartao")];
    t[QStringLiteral("dinheiro")] += adi[QStringLiteral("dinheiro")];
    t[QStringLiteral("cartao")] += adi[QStringLiteral("cartao")];
    // Discounts are taken from withdrawals and receipts alone; those of the other kinds don't
    // enter the answer.
    return ret[QStringLiteral("desconto")] + rec[QStringLiteral("desconto")];
}

// The full totals' cash sales; answers their discount.
Decimal somaVendasCompleto(Totais& t, const Somas& v) {
    // These sums add to the means, change, interest and credit that the movements already left in
    // the running columns, while the `venda_` columns hold the sales by themselves.
    t[QStringLiteral("farmacia_popular")] = v[QStringLiteral("total_datasus")];
    for (const QString& m : meios()) {
        t[QStringLiteral("venda_") + m] = v[m];
        t[m] += v[m];
    }
    t[QStringLiteral("venda_troco")] = v[QStringLiteral("troco")];
    t[QStringLiteral("venda_total")] = liquidoMeios(v);
    t[QStringLiteral("venda_credito_compra_utilizado")] = v[QStringLiteral("vale_compra")];
    t[QStringLiteral("troco")] += v[QStringLiteral("troco")];
    t[QStringLiteral("juros")] += v[QStringLiteral("juros")];
    // The credit generated on the sales rows reaches only this general column;
    // `venda_credito_compra_gerado` is filled from the returns in somaOutrosCompleto.
    t[QStringLiteral("credito_compra_gerado")] += v[QStringLiteral("credito_compra_gerado")];
    t[QStringLiteral("credito_compra_utilizado")] += v[QStringLiteral("vale_compra")];
    return v[QStringLiteral("desconto")];
}

// Returns, credit sales, card takings by type and the money due in the bank (kOutrasSomas).
void somaOutrosCompleto(Totais& t, const Somas& o) {
    t[QStringLiteral("venda_credito_compra_gerado")] = o[QStringLiteral("devolucoes")];
    t[QStringLiteral("credito_compra_gerado")] += o[QStringLiteral("devolucoes")];
    t[QStringLiteral("total_venda_prazo")] = o[QStringLiteral("prazo")];
    // Needs `venda_total`, so the cash sales must be totalled first: 500.00 on credit and 800.00
    // of cash sales give 1300.00.
    t[QStringLiteral("total_venda_prazo_vista")] =
        o[QStringLiteral("prazo")] + t[QStringLiteral("venda_total")];
    t[QStringLiteral("total_cartao_credito")] = o[QStringLiteral("cartao_credito")];
    t[QStringLiteral("total_cartao_debito")] = o[QStringLiteral("cartao_debito")];
    // Cheques of 300.00 falling due with 120.00 withdrawn add 180.00. When more was withdrawn than
    // falls due, the difference is negative.
    t[QStringLiteral("total_cheque_pre_cai")] +=
        o[QStringLiteral("cheque_vence")] - o[QStringLiteral("cheque_retirado")];
    // Adds to the settlement money that the caller has already placed in this column.
    t[QStringLiteral("total_cartao_cai")] +=
        o[QStringLiteral("cartao_vence")] - o[QStringLiteral("cartao_retirado")];
}

} // namespace

// Movements, cash sales, card settlements and the remaining sums are gathered in that order; the
// opening amounts and the change come next, and the closing figures are derived last because they
// depend on all of it.
Decimal TotalizarCaixa(db::Connection& conexao, int estacao, int turno, const QDate& dataCaixa,
                       const QDate& hoje) {
    // A session date after `hoje` is replaced by `hoje`, for the lookup as well as for the period;
    // otherwise BETWEEN would run backwards and match nothing. With `hoje` on the 10th and a
    // session date of the 12th, both ends are the 10th.
    const QDate de = std::min(dataCaixa, hoje);
    Decimal desconto;
    db::runBooking(conexao, db::Isolation::RepeatableRead, [&](db::Transaction&) {
        // Reset inside the body because the variable lives outside it: if the body ran again, it
        // would otherwise add to the discounts of the earlier run.
        desconto = Decimal();
        const std::optional<Sessao> sessao = sessaoAberta(conexao, QStringLiteral(" AND turno = :pTurno"),
                                                          {{QStringLiteral("pEstacao"), estacao},
                                                           {QStringLiteral("pData"), de},
                                                           {QStringLiteral("pTurno"), turno}});
        if (!sessao)
            return;
        // One parameter list serves the movement, sales and kOutrasSomas statements, since each of
        // them uses all four names.
        const db::Params p = {{QStringLiteral("pEstacao"), estacao},
                              {QStringLiteral("pTurno"), turno},
                              {QStringLiteral("pDe"), de},
                              {QStringLiteral("pAte"), hoje}};
        Totais t;
        // Movements and cash sales of the period, station and shift.
        desconto += somaMovimentosCompleto(
            t, conexao.exec(somasMovimentos(
                                {QStringLiteral("desconto"), QStringLiteral("juros"),
                                 QStringLiteral("credito_compra_gerado"), QStringLiteral("credito_compra")},
                                QStringLiteral("turno = :pTurno AND data BETWEEN :pDe AND :pAte")),
                            p));
        const db::Result vendas =
            conexao.exec(somasVendas({QStringLiteral("juros"), QStringLiteral("desconto"),
                                      QStringLiteral("credito_compra_gerado"), QStringLiteral("vale_compra"),
                                      QStringLiteral("total_datasus")},
                                     QStringLiteral("turno = :pTurno AND emissao BETWEEN :pDe AND :pAte")),
                         p);
        desconto += somaVendasCompleto(t, Somas(vendas, 0));

        // Card money credited today, of receipts and of sales, within the longest settlement.
        const int dias = DiasJanelaCartao(conexao, estacao);
        // This is a plain assignment, so it has to come before somaOutrosCompleto, which adds the
        // cards falling due to the same column and would have its part overwritten.
        t[QStringLiteral("total_cartao_cai")] = CalculaCartaoFechamento(conexao, estacao, true, dias, hoje) +
                                                CalculaCartaoFechamento(conexao, estacao, false, dias, hoje);
        // In this statement only the credit sales are limited to the shift; the returns, card and
        // cheque sums cover all shifts of the station.
        const db::Result outras = conexao.exec(QString::fromLatin1(kOutrasSomas), p);
        somaOutrosCompleto(t, Somas(outras, 0));

        // The opening amounts; the change handed back leaves the drawer's money.
        for (const QString& m : meios())
            t[m] += sessao->abertura.value(m);
        // Must follow the additions to `dinheiro` and `troco`. An opening of 100.00 and a sale
        // paid with 50.00 in cash with 5.00 of change leave 145.00.
        t[QStringLiteral("dinheiro")] -= t[QStringLiteral("troco")];
        // What stays in the drawer: cards and post-dated cheques are not there.
        t[QStringLiteral("fechamento")] = t[QStringLiteral("dinheiro")] + t[QStringLiteral("cheque_bom")] +
                                          t[QStringLiteral("ticket")] + t[QStringLiteral("outros")];
        // Built on the net sales and receipts, so the opening amounts, supplies, withdrawals and
        // advances stay out of it.
        t[QStringLiteral("total_movimentacao")] = t[QStringLiteral("venda_total")] +
                                                  t[QStringLiteral("receb_total")] -
                                                  t[QStringLiteral("total_devolucao")];
        // If the row was closed in the meantime, the discount belongs to no stored totals, so the
        // caller gets the same 0 as when no session is found.
        if (!t.grava(conexao, sessao->numero, true))
            desconto = Decimal();
    });
    return desconto;
}

// Movements are tied to the session by its `numero`, but sales are taken by date: with two shifts
// on one day, the sales of both count. The lookup has no shift condition either, so the
// lowest-numbered open session of the day is the one filled.
Decimal TotalizarCaixaSimples(db::Connection& conexao, int estacao, const QDate& data) {
    Decimal desconto;
    db::runBooking(conexao, db::Isolation::RepeatableRead, [&](db::Transaction&) {
        desconto = Decimal();
        const std::optional<Sessao> sessao = sessaoAberta(
            conexao, QString(), {{QStringLiteral("pEstacao"), estacao}, {QStringLiteral("pData"), data}});
        if (!sessao)
            return;
        Totais t;

        // The session's own movements, by kind.
        const db::Result mov = conexao.exec(
            somasMovimentos({QStringLiteral("desconto")}, QStringLiteral("numero = :pNumero")),
            {{QStringLiteral("pEstacao"), estacao}, {QStringLiteral("pNumero"), sessao->numero}});
        const QMap<QString, int> g = grupos(mov);
        somaSuprimentosRetiradas(t, mov, g);
        const Somas rec(mov, g.value(QStringLiteral("R"), -1));
        somaRecebimentos(t, rec);
        t[QStringLiteral("receb_total")] = rec[QStringLiteral("total")];
        // Plain assignment is enough, since receipts are the only source of discounts here and the
        // sales query asks for none.
        desconto = rec[QStringLiteral("desconto")];

        // That day's booked sales of the station, cash and credit.
        const db::Result vendas = conexao.exec(
            somasVendas({}, QStringLiteral("emissao = :pData"),
                        QStringLiteral(
                            ", (SELECT coalesce(sum(total), 0) FROM vendas1 WHERE tipo = 'P' AND lancado = "
                            "'S' AND estacao = :pEstacao AND emissao = :pData) AS prazo")),
            {{QStringLiteral("pEstacao"), estacao}, {QStringLiteral("pData"), data}});
        // Row 0 carries the sums of the cash sales and, as `prazo`, the credit sales from a
        // subquery, so one statement supplies both.
        const Somas v(vendas, 0);
        for (const QString& m : meios()) {
            t[QStringLiteral("venda_") + m] = v[m];
            // The opening amounts join the means in this same loop, so they must not be added
            // again further down.
            t[m] += v[m] + sessao->abertura.value(m);
        }
        t[QStringLiteral("venda_troco")] = v[QStringLiteral("troco")];
        t[QStringLiteral("troco")] += v[QStringLiteral("troco")];
        t[QStringLiteral("venda_total")] = v[QStringLiteral("total")];
        t[QStringLiteral("total_venda_prazo")] = v[QStringLiteral("prazo")];

        // Built from the totals, not from the separate means as in the full version. An opening of
        // 100.00, supplies of 50.00, withdrawals of 30.00, receipts of 20.00 and cash sales of
        // 200.00 give 340.00; credit sales stay out.
        t[QStringLiteral("fechamento")] = sessao->abertura.value(QStringLiteral("total")) +
                                          t[QStringLiteral("suprim_total")] -
                                          t[QStringLiteral("sangria_total")] +
                                          t[QStringLiteral("receb_total")] + t[QStringLiteral("venda_total")];
        // With false, `fechado` is tested by the update but not written.
        if (!t.grava(conexao, sessao->numero, false))
            desconto = Decimal();
    });
    return desconto;
}
