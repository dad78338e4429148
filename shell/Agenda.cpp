/*
 * Computes the slot times of a day, writes them to the agenda table once per salesperson and date,
 * and reads back the slots that still hold a note. The interval comes from the station's settings
 * row and is normalised inside HorariosAgenda, so callers may pass the stored number unchecked.
 */
#include "shell/Agenda.h"

using tulvar::db::Connection;
using tulvar::db::Transaction;

// Any other number, such as the 0 that stands for missing settings, becomes 60.
int IntervaloAgenda(int m) {
    return (m == 5 || m == 15 || m == 30 || m == 60) ? m : 60;
}

// The count is 1440 minutes divided by the interval. Unlisted values fall to 24, which fits only
// 60, so the interval must go through IntervaloAgenda first.
int QuantidadeHorarios(int m) {
    switch (m) {
    case 5:
        return 288;
    case 15:
        return 96;
    case 30:
        return 48;
    default:
        return 24;
    }
}

QList<QTime> HorariosAgenda(int minutos_intervalo) {
    const int intervalo = IntervaloAgenda(minutos_intervalo);
    const int n = QuantidadeHorarios(intervalo);
    QList<QTime> r;
    r.reserve(n);
    int hora = 7;
    int minuto = 0;
    for (int i = 0; i < n; ++i) {
        // The test for exactly 60 works because each permitted interval divides the hour. With 30
        // the times run 07:00, 07:30, then minute 60 turns into 08:00; after 23:30 the hour wraps
        // to 0, and the 48th slot is 06:30.
        if (minuto == 60) {
            minuto = 0;
            hora = (hora + 1) % 24;
        }
        r << QTime(hora, minuto);
        minuto += intervalo;
    }
    return r;
}

std::optional<TParametrosAgenda> LeParametrosAgenda(Connection& c, int estacao) {
    const auto r = c.exec(QStringLiteral("select * from parametros_agenda where estacao = :pEst limit 1"),
                          {{QStringLiteral("pEst"), estacao}});
    if (r.rows() == 0)
        return std::nullopt;
    TParametrosAgenda p;
    p.minutos_intervalo = int(r.integerOr(0, QStringLiteral("minutos_intervalo"), 0));
    p.iniciar_automaticamente = r.flag(0, QStringLiteral("iniciar_automaticamente")).value_or(false);
    return p;
}

void GravaParametrosAgenda(Connection& c, int estacao, const TParametrosAgenda& p) {
    const tulvar::db::Params params = {{QStringLiteral("nEst"), estacao},
                                       {QStringLiteral("pMin"), p.minutos_intervalo},
                                       {QStringLiteral("pIni"), p.iniciar_automaticamente}};
    // The conflict clause needs a unique constraint or index on estacao; without one PostgreSQL
    // rejects the statement.
    c.exec(
        QStringLiteral("insert into parametros_agenda (estacao, minutos_intervalo, iniciar_automaticamente) "
                       "values (:nEst, :pMin, :pIni) on conflict (estacao) do update set "
                       "minutos_intervalo = excluded.minutos_intervalo, "
                       "iniciar_automaticamente = excluded.iniciar_automaticamente"),
        params);
}

bool GeraAgendaDia(Connection& c, const QDate& data, int codigo_vendedor, const QString& nome_vendedor,
                   int minutos_intervalo) {
    const tulvar::db::Params chave = {{QStringLiteral("pData"), data},
                                      {QStringLiteral("pVendedor"), codigo_vendedor}};
    // Read committed matters here: the select after the lock takes a new snapshot and so sees the
    // slots another station committed during the wait. A snapshot fixed at the first statement
    // would miss them and the day would be filled twice.
    Transaction t(c, tulvar::db::Isolation::ReadCommitted);
    // Another station generating the same day waits here, then finds the slots made.
    c.exec(QStringLiteral(
               "select pg_advisory_xact_lock(hashtext('agenda'), hashtext(:pVendedor || '/' || :pData))"),
           {{QStringLiteral("pVendedor"), QString::number(codigo_vendedor)},
            {QStringLiteral("pData"), data.toString(Qt::ISODate)}});
    if (c.exec(QStringLiteral("select * from agenda where data = :pData and codigo_vendedor = :pVendedor"),
               chave)
            .rows() > 0)
        return false;
    const QList<QTime> horas = HorariosAgenda(minutos_intervalo);
    // One insert carries all slots, so the day is made whole or not at all. Only the time differs
    // between rows and is written into the text; the named parameters repeat in each row.
    QString sql = QStringLiteral("insert into agenda (data, hora, codigo_vendedor, nome_vendedor) VALUES");
    for (qsizetype i = 0; i < horas.size(); ++i)
        sql += QStringLiteral(" (:pData, '") + horas[i].toString(QStringLiteral("HH:mm:ss")) +
               (i + 1 < horas.size() ? QStringLiteral("' ,:pVendedor, :pNomeVendedor) , ")
                                     : QStringLiteral("' ,:pVendedor, :pNomeVendedor) "));
    tulvar::db::Params p = chave;
    p << qMakePair(QStringLiteral("pNomeVendedor"), QVariant(nome_vendedor));
    c.exec(sql, p);
    t.commit();
    return true;
}

// The former name is not kept: "ANA" becomes the blocked mark, and a second toggle gives an empty
// name.
QString AlternaBloqueio(const QString& nome_cliente) {
    return nome_cliente == kHorarioBloqueado ? QString() : kHorarioBloqueado;
}

QString TCompromisso::texto() const {
    return hora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ") + obs;
}

QList<TCompromisso> CompromissosDoDia(Connection& c, const QDateTime& agora) {
    // Milliseconds are dropped so that at 08:00:00.500 the 08:00:00 slot still counts. In the
    // query, a null note fails the comparison with '' and is left out like an empty one.
    const QTime hora(agora.time().hour(), agora.time().minute(), agora.time().second());
    const auto r =
        c.exec(QStringLiteral("select * from agenda where data = :pData and hora >= :pHora and obs <> ''"),
               {{QStringLiteral("pData"), agora.date()}, {QStringLiteral("pHora"), hora}});
    QList<TCompromisso> lista;
    for (int i = 0; i < r.rows(); ++i)
        lista << TCompromisso{r.time(i, QStringLiteral("hora")).value_or(QTime()),
                              r.text(i, QStringLiteral("obs"))};
    return lista;
}
