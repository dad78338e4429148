/*
 * Reads, reopens or creates a station's cash session of a chosen date and moves the program's date
 * to it. Each of the two writing functions runs in its own transaction. The date move keeps its
 * state in the caller's flag and saved date, which VoltaDataFechamento uses to return.
 */
#include "cash/GerenciamentoCaixa.h"

#include "platform/core/Clock.h"

using tulvar::db::Connection;
using tulvar::db::Isolation;
using tulvar::db::Transaction;

const char* const kOperacaoReaberturaGerenciador = "ABERTURA DE CAIXA PELO GERENCIADOR DE CAIXA";

// Only the first session decides: with shift 1 closed and shift 2 open the answer is Fechado. A
// flag other than S or N counts as Nenhum.
TCaixaData SituacaoCaixaData(Connection& c, int estacao, const QDate& data) {
    const auto r = c.exec(QStringLiteral("SELECT fechado FROM caixa WHERE estacao = :e AND data = :d "
                                         "ORDER BY turno, numero LIMIT 1"),
                          {{QStringLiteral("e"), estacao}, {QStringLiteral("d"), data}});
    if (r.isEmpty())
        return TCaixaData::Nenhum;
    const QString f = r.text(0, 0).trimmed();
    if (f == u"S")
        return TCaixaData::Fechado;
    if (f == u"N")
        return TCaixaData::Aberto;
    return TCaixaData::Nenhum;
}

void ReabreCaixaData(Connection& c, int estacao, const QDate& data, std::optional<int> codigoUsuario,
                     const QString& nomeUsuario, const QDateTime& agora) {
    Transaction t(c, Isolation::ReadCommitted);
    // Sessions already open match too, and the log row is written even when no session matched.
    c.exec(QStringLiteral("UPDATE caixa SET fechado = 'N' WHERE estacao = :e AND data = :d"),
           {{QStringLiteral("e"), estacao}, {QStringLiteral("d"), data}});
    c.exec(QStringLiteral("INSERT INTO log (data, estacao, operacao, codigo_usuario, nome_usuario) "
                          "VALUES (:a, :e, :o, :cu, :nu)"),
           {{QStringLiteral("a"), agora},
            {QStringLiteral("e"), estacao},
            {QStringLiteral("o"), QString::fromUtf8(kOperacaoReaberturaGerenciador)},
            {QStringLiteral("cu"), codigoUsuario ? QVariant(*codigoUsuario) : QVariant()},
            {QStringLiteral("nu"), nomeUsuario.left(100)}});
    t.commit();
}

bool CriaCaixaData(Connection& c, int estacao, const QDate& data) {
    // Read committed matters here: a caller that waited for the lock gets a fresh view for its
    // insert and sees the session the other has just committed. A snapshot kept from before the
    // wait would miss it.
    Transaction t(c, Isolation::ReadCommitted);
    // the opening's lock: a session of this station is never written twice at once
    c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('caixa'), :e)"),
           {{QStringLiteral("e"), estacao}});
    const auto r =
        c.exec(QStringLiteral("INSERT INTO caixa (data, fechado, estacao, turno) SELECT :d, 'N', :e, 1 "
                              "WHERE NOT EXISTS (SELECT 1 FROM caixa WHERE estacao = :e AND data = :d) "
                              "RETURNING numero"),
               {{QStringLiteral("e"), estacao}, {QStringLiteral("d"), data}});
    t.commit();
    return !r.isEmpty();
}

void MoveDataPrograma(bool& voltaData, QDateTime& atualizaData, const QDate& data) {
    // The current date has to be saved before the clock moves. On a second move the flag is
    // already set, so the first saved date stays.
    if (!voltaData || !atualizaData.isValid())
        atualizaData = tulvar::Clock::now();
    voltaData = true;
    const QTime agora = tulvar::Clock::time();
    tulvar::Clock::setOffsetTo(QDateTime(data, QTime(agora.hour(), agora.minute(), agora.second())));
}
