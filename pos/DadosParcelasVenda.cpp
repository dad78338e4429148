/*
 * Reads, replaces and rebalances rows of due dates and values, both in work tables and in stored
 * sales, through one set of private helpers. Their optional `numero` makes the difference: empty,
 * a statement covers the whole table; set, it is confined to that sale. The public functions
 * mostly just pick the table and the number. Replacing deletes the old rows before inserting;
 * stored sales get a transaction for this here, while work tables rely on the caller's.
 * Redistribution reads the rows, has `Redistribui` compute the new values and writes them in its
 * own transaction.
 */
#include "pos/DadosParcelasVenda.h"

namespace tulvar::pos {

namespace {
constexpr int kPrazos = 36;
const Decimal kZero = Decimal(0, 2);
} // namespace

// Names that differ only in letter case match alike, and LIMIT 1 keeps one of them. The list has
// 36 entries when a plan is found: index 0 is `parc1`, index 35 is `parc36`.
std::optional<QList<int>> PrazosPlano(db::Connection& c, const QString& descricao) {
    const auto r = c.exec(QStringLiteral("SELECT * FROM parcelas WHERE upper(descricao) = upper(:pDesc) "
                                         "ORDER BY descricao LIMIT 1"),
                          {{QStringLiteral("pDesc"), descricao}});
    if (r.rows() == 0)
        return std::nullopt;
    QList<int> prazos;
    for (int i = 1; i <= kPrazos; ++i) {
        const QString coluna = QStringLiteral("parc") + QString::number(i);
        const int col = r.column(coluna);
        // An absent column or a null becomes 0 instead of being skipped, so that each index still
        // matches its column number.
        prazos << (col < 0 ? 0 : int(r.decimal(0, col).value_or(kZero).toInt64()));
    }
    return prazos;
}

// Only "S" switches rounding or interest on; an empty or different text leaves it off. Missing
// numbers read as 0. `tipoJuros` is passed on untrimmed, unlike the two switches.
TRegrasParcelas RegrasParcelas(const TParametros& pv) {
    TRegrasParcelas r;
    r.arredondar = pv.text(QStringLiteral("arredondar_valor")).trimmed() == u"S";
    r.aplicarJuros = pv.text(QStringLiteral("aplicar_juros")).trimmed() == u"S";
    r.acimaPrazo = int(pv.integer(QStringLiteral("acima_prazo")).value_or(0));
    r.tipoJuros = pv.text(QStringLiteral("tipo_juros"));
    r.valorJuros = pv.decimal(QStringLiteral("valor_juros")).value_or(kZero);
    return r;
}

namespace {

// A work table holds one sale's rows; a sale's own table holds every sale's, told by `numero`.
QString DaVenda(const std::optional<int>& numero, const char* ligacao = " WHERE ") {
    // Without a number the clause is empty and the statement reaches every row. Over a stored
    // table the number must therefore be given, or a delete would take all sales' rows.
    return numero ? QLatin1String(ligacao) + QStringLiteral("numero = :pNumero") : QString();
}
// Needs the same `numero` as the SQL it goes with: the placeholder `:pNumero` is in the text only
// when the number is set.
db::Params ComVenda(const std::optional<int>& numero, db::Params p = {}) {
    if (numero)
        p.append({QStringLiteral("pNumero"), *numero});
    return p;
}

void ApagaLinhas(db::Connection& c, const QString& tabela, const std::optional<int>& numero) {
    c.exec(QStringLiteral("DELETE FROM ") + tabela + DaVenda(numero), ComVenda(numero));
}

// An empty list just clears the rows. `numero` must lead both the column list and the values, so
// change the two halves of the SQL together. No transaction is opened here: the delete and the
// inserts stand or fall together only inside the caller's.
void InsereParcelas(db::Connection& c, const QString& tabela, const std::optional<int>& numero,
                    const QList<TParcela>& parcelas) {
    ApagaLinhas(c, tabela, numero);
    for (const TParcela& p : parcelas)
        c.exec(QStringLiteral("INSERT INTO ") + tabela +
                   (numero ? QStringLiteral(" (numero, vencimento, valor, numero_parcela) VALUES (:pNumero, ")
                           : QStringLiteral(" (vencimento, valor, numero_parcela) VALUES (")) +
                   QStringLiteral(":pVenc, :pValor, :pNum)"),
               ComVenda(numero, {{QStringLiteral("pVenc"), p.vencimento},
                                 {QStringLiteral("pValor"), QVariant::fromValue(p.valor)},
                                 {QStringLiteral("pNum"), p.numero}}));
}

// Works as `InsereParcelas` does, but without `numero_parcela`, which card and cheque rows don't
// receive.
void InsereLinhas(db::Connection& c, const QString& tabela, const std::optional<int>& numero,
                  const QList<TParcelaCartao>& linhas) {
    ApagaLinhas(c, tabela, numero);
    for (const TParcelaCartao& p : linhas)
        c.exec(QStringLiteral("INSERT INTO ") + tabela +
                   (numero ? QStringLiteral(" (numero, vencimento, valor) VALUES (:pNumero, ")
                           : QStringLiteral(" (vencimento, valor) VALUES (")) +
                   QStringLiteral(":pVenc, :pValor)"),
               ComVenda(numero, {{QStringLiteral("pVenc"), p.vencimento},
                                 {QStringLiteral("pValor"), QVariant::fromValue(p.valor)}}));
}

// The fixed order by `pk` lets callers match rows to computed values by index. A null date comes
// back as an invalid QDate and a null value as 0.00, so incomplete rows are still listed.
QList<TLinhaTrabalho> LeLinhas(db::Connection& c, const QString& tabela, const std::optional<int>& numero) {
    const auto r = c.exec(QStringLiteral("SELECT pk, vencimento, valor FROM ") + tabela + DaVenda(numero) +
                              QStringLiteral(" ORDER BY pk"),
                          ComVenda(numero));
    QList<TLinhaTrabalho> l;
    for (int i = 0; i < r.rows(); ++i)
        l << TLinhaTrabalho{r.integer(i, 0).value_or(0), r.date(i, 1).value_or(QDate()),
                            r.decimal(i, 2).value_or(kZero)};
    return l;
}

// `valores` runs parallel to `linhas`, and `Redistribui` must keep that order, since its results
// are written back by index. If rows of 50.00, 50.00 and 50.00 come back as 50.00, 60.00 and
// 40.00, only the second and third are updated.
bool RedistribuiLinhas(db::Connection& c, const QString& tabela, const std::optional<int>& numero, qint64 pk,
                       const Decimal& novo) {
    const QList<TLinhaTrabalho> linhas = LeLinhas(c, tabela, numero);
    QList<Decimal> valores;
    // Stays -1 when no row has this `pk`, and `Redistribui` is then called with that index.
    int atual = -1;
    for (int i = 0; i < linhas.size(); ++i) {
        valores << linhas[i].valor;
        if (linhas[i].pk == pk)
            atual = i;
    }
    const std::optional<QList<Decimal>> novos = Redistribui(valores, atual, novo);
    if (!novos)
        return false;
    // Opened only once there is something to write. The updates must commit together, because the
    // rows keep their intended sum only as a set.
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    // Unchanged rows are skipped, except the edited one, which is written even when its value is
    // the same.
    for (int i = 0; i < linhas.size(); ++i)
        if ((*novos)[i] != linhas[i].valor || i == atual)
            GravaValor(c, tabela, linhas[i].pk, (*novos)[i]);
    tr.commit();
    return true;
}

} // namespace

void GravaParcelas(db::Connection& c, const TTabelasVenda& t, const QList<TParcela>& parcelas) {
    InsereParcelas(c, t.sql(TabelaVenda::Vendas3), std::nullopt, parcelas);
}

void GravaLinhas(db::Connection& c, const QString& tabela, const QList<TParcelaCartao>& linhas) {
    InsereLinhas(c, tabela, std::nullopt, linhas);
}

// The `std::nullopt` selects the three-argument helper above, so this is not a recursive call.
QList<TLinhaTrabalho> LeLinhas(db::Connection& c, const QString& tabela) {
    return LeLinhas(c, tabela, std::nullopt);
}

// The `pk` alone finds the row, so redistribution over a stored sale can use this without passing
// the number.
void GravaValor(db::Connection& c, const QString& tabela, qint64 pk, const Decimal& valor) {
    c.exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET valor = :pValor WHERE pk = :pPk"),
           {{QStringLiteral("pValor"), QVariant::fromValue(valor)}, {QStringLiteral("pPk"), pk}});
}

void GravaVencimento(db::Connection& c, const QString& tabela, qint64 pk, const QDate& vencimento) {
    c.exec(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET vencimento = :pVenc WHERE pk = :pPk"),
           {{QStringLiteral("pVenc"), vencimento}, {QStringLiteral("pPk"), pk}});
}

bool RedistribuiLinhas(db::Connection& c, const QString& tabela, qint64 pk, const Decimal& novo) {
    return RedistribuiLinhas(c, tabela, std::nullopt, pk, novo);
}

// These are the fixed names of the stored tables, not the station's. The return after the switch
// serves `Cheques`, and would also catch an enum value added without its own case.
QString TabelaVendaGravada(LinhasVendaGravada linhas) {
    switch (linhas) {
    case LinhasVendaGravada::Parcelas:
        return QStringLiteral("vendas3");
    case LinhasVendaGravada::Cartoes:
        return QStringLiteral("vendas4");
    case LinhasVendaGravada::Cheques:
        break;
    }
    return QStringLiteral("vendas5");
}

void GravaParcelasVenda(db::Connection& c, int numero, const QList<TParcela>& parcelas) {
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    InsereParcelas(c, TabelaVendaGravada(LinhasVendaGravada::Parcelas), numero, parcelas);
    tr.commit();
}

// Don't pass `Parcelas` when the installment number matters: these inserts leave `numero_parcela`
// out, whereas `GravaParcelasVenda` fills it.
void GravaLinhasVenda(db::Connection& c, LinhasVendaGravada linhas, int numero,
                      const QList<TParcelaCartao>& novas) {
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    InsereLinhas(c, TabelaVendaGravada(linhas), numero, novas);
    tr.commit();
}

QList<TLinhaTrabalho> LeLinhasVenda(db::Connection& c, LinhasVendaGravada linhas, int numero) {
    return LeLinhas(c, TabelaVendaGravada(linhas), numero);
}

// Opens no transaction, because the shared helper already has one around its updates.
bool RedistribuiLinhasVenda(db::Connection& c, LinhasVendaGravada linhas, int numero, qint64 pk,
                            const Decimal& novo) {
    return RedistribuiLinhas(c, TabelaVendaGravada(linhas), numero, pk, novo);
}

// The overloads from here on only turn the station's table into its SQL name and forward to those
// that take a name.
void GravaLinhas(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela,
                 const QList<TParcelaCartao>& linhas) {
    GravaLinhas(c, t.sql(tabela), linhas);
}

QList<TLinhaTrabalho> LeLinhas(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela) {
    return LeLinhas(c, t.sql(tabela));
}

void GravaValor(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                const Decimal& valor) {
    GravaValor(c, t.sql(tabela), pk, valor);
}

void GravaVencimento(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                     const QDate& vencimento) {
    GravaVencimento(c, t.sql(tabela), pk, vencimento);
}

bool RedistribuiLinhas(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                       const Decimal& novo) {
    return RedistribuiLinhas(c, t.sql(tabela), pk, novo);
}

// Counts exact matches of the day, so installments already overdue are not included.
int ParcelasVencendoEm(db::Connection& c, const TTabelasVenda& t, const QDate& dia) {
    return int(c.exec(QStringLiteral("SELECT COUNT(*) FROM ") + t.sql(TabelaVenda::Vendas3) +
                          QStringLiteral(" WHERE vencimento = :pDia"),
                      {{QStringLiteral("pDia"), dia}})
                   .integer(0, 0)
                   .value_or(0));
}

} // namespace tulvar::pos
