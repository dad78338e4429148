/*
 * Holds the sales list's decisions apart from its window: which sales to query, whether one may be
 * edited, which buttons are enabled, how a row is coloured and what a sale totals. The functions
 * keep no state between calls; those that need stored data take the connection, the others work on
 * the values passed in. The booked flag `lancado` steers most of them.
 */
#include "sales/RegrasManutencaoVendas.h"

#include "platform/db/Pesquisa.h"

namespace tulvar::sales {

// An empty search text leaves just the period. By code the text must be a whole number: "12"
// filters on client 12, while "12a" returns nullopt and no query. The ordering is returned apart
// from the SQL.
std::optional<TConsultaVendas> ConsultaVendasPeriodo(const TFiltroVendas& filtro) {
    TConsultaVendas q;
    q.sql = QStringLiteral("SELECT * FROM vendas1 WHERE emissao BETWEEN :De AND :Ate");
    q.params = {{QStringLiteral("De"), filtro.de}, {QStringLiteral("Ate"), filtro.ate}};
    const QString valor = filtro.valor.trimmed();
    if (!valor.isEmpty()) {
        if (filtro.porCodigo) {
            bool ok = false;
            const qint64 codigo = valor.toLongLong(&ok);
            if (!ok)
                return std::nullopt;
            q.sql += QStringLiteral(" AND codigo_cliente = :pPesq");
            q.params << db::Params::value_type(QStringLiteral("pPesq"), codigo);
        } else {
            // The escape clause and the pattern built by `likePattern` belong together; changing
            // one alone breaks the search.
            q.sql += QStringLiteral(" AND nome_cliente like :pPesq") + QLatin1String(tulvar::db::kLikeEscape);
            q.params << db::Params::value_type(QStringLiteral("pPesq"),
                                               tulvar::db::likePattern(valor, tulvar::db::Like::Contem));
        }
    }
    q.ordem = QStringLiteral("numero, emissao");
    return q;
}

TConsultaVendas ConsultaVendaNumero(qint64 numero) {
    return {QStringLiteral("SELECT * FROM vendas1 WHERE numero = :nNum"),
            {{QStringLiteral("nNum"), numero}},
            QStringLiteral("numero")};
}

// Needs exactly "N", so a blank flag is not editable, nor is a sale without an issue date.
bool VendaEditavel(const QString& lancado, const std::optional<QDate>& emissao, const QDate& hoje) {
    return lancado == QLatin1String("N") && emissao && *emissao == hoje;
}

namespace {
bool TemLinha(db::Connection& c, const QString& sql, qint64 numero) {
    return c.exec(sql, {{QStringLiteral("pNum"), numero}}).rows() > 0;
}
} // namespace

// Anything but "S" counts as not booked here. An unbooked sale prints only when `np` is "S"; a
// booked one prints regardless.
TEstadoBotoes EstadoBotoes(db::Connection& c, qint64 numero, const QString& lancado, const QString& np) {
    TEstadoBotoes e;
    e.lancar = lancado != QLatin1String("S");
    e.estornar = !e.lancar;
    e.imprimir = np == QLatin1String("S") || !e.lancar;
    e.produtos = TemLinha(c, QStringLiteral("select pk from vendas2 where numero = :pNum limit 1"), numero);
    e.servicos = TemLinha(c, QStringLiteral("select pk from vendas6 where numero = :pNum limit 1"), numero);
    return e;
}

qint64 UltimoCfe(db::Connection& c) {
    return c.exec(QStringLiteral("select coalesce(max(numero_cfe), 0) from vendas1"))
        .integer(0, 0)
        .value_or(0);
}

TCoresLinha CoresLinha(const QString& lancado, std::optional<qint64> numeroCfe, qint64 ultimoCfe) {
    // Tested first, so the latest CF-e keeps its blue even when booked. Since `UltimoCfe` gives 0
    // when there is none, the zero test keeps sales storing 0 from matching.
    if (ultimoCfe != 0 && numeroCfe && *numeroCfe == ultimoCfe)
        return {QColor(0x00, 0x00, 0xFF), QColor(Qt::white)};
    if (lancado == QLatin1String("S"))
        return {QColor(0xC0, 0xDC, 0xC0), QColor(Qt::black)};
    return {QColor(0xFF, 0x80, 0x80), QColor(Qt::white)};
}

// Items of 100.00 and services of 50.00 with a discount of 10.00 give a subtotal of 150.00 and a
// total of 140.00; missing lines or discount count as 0. False means no row was updated: the sale
// is not there or its flag is not "N".
bool AtualizaTotalVenda(db::Connection& c, qint64 numero) {
    // One statement, so that a booking by another station between the sums and the write cannot
    // leave a booked sale with a recomputed total.
    const db::Result r = c.exec(
        QStringLiteral(
            "update vendas1 set sub_total = t.soma, total = t.soma - coalesce(vendas1.desconto, 0) "
            "from (select round(coalesce((select sum(valor_total) from vendas2 where numero = :pNum), 0) "
            "+ coalesce((select sum(valor_total) from vendas6 where numero = :pNum), 0), 4) as soma) t "
            "where vendas1.numero = :pNum and vendas1.lancado = 'N' returning vendas1.numero"),
        {{QStringLiteral("pNum"), numero}});
    return r.rows() > 0;
}

} // namespace tulvar::sales
