/*
 * Reads and stores the single points rule kept in programa_pontos, and resets the customers'
 * points. Reading and writing both take one row with "limit 1", so the table is meant to hold one
 * row at most.
 */
#include "parties/ProgramaPontos.h"

#include "platform/core/Failure.h"

using namespace tulvar;

std::optional<RegraPontos> LeRegraPontos(db::Connection& c) {
    const db::Result r = c.exec(QStringLiteral("select * from programa_pontos limit 1"));
    if (r.rows() == 0)
        return std::nullopt;
    RegraPontos p;
    // Missing values fall back to zero, and an ativo other than "S" after trimming reads as off.
    p.valor = r.decimal(0, QStringLiteral("valor")).value_or(Decimal(0, 2));
    p.pontos = int(r.integerOr(0, QStringLiteral("pontos"), 0));
    p.ativo = r.text(0, QStringLiteral("ativo")).trimmed() == u"S";
    return p;
}

void GravaRegraPontos(db::Connection& c, const RegraPontos& regra) {
    if (regra.ativo && regra.pontos <= 0)
        throw Failure(QString::fromUtf8("Informe a quantidade de Pontos (maior que zero) para ativar o "
                                        "Programa de Pontos."));
    const db::Params p{{QStringLiteral("pValor"), regra.valor.toString()},
                       {QStringLiteral("pPontos"), regra.pontos},
                       {QStringLiteral("pAtivo"), regra.ativo ? QStringLiteral("S") : QStringLiteral("N")}};
    db::Transaction t(c);
    // This PostgreSQL lock mode conflicts with itself, so two saves run one after the other.
    // Without it both could update no row and then both insert one.
    t.lock({QStringLiteral("programa_pontos")}, QStringLiteral("SHARE ROW EXCLUSIVE"));
    // The subquery picks one row by its physical position, ctid, so the update needs no key
    // column. No row affected means the table is empty, and the insert follows.
    const db::Result u = c.exec(
        QStringLiteral("update programa_pontos set valor = cast(:pValor as numeric), pontos = :pPontos, "
                       "ativo = :pAtivo where ctid = (select ctid from programa_pontos limit 1)"),
        p);
    if (u.affected() == 0)
        c.exec(QStringLiteral("insert into programa_pontos (valor, pontos, ativo) values "
                              "(cast(:pValor as numeric), :pPontos, :pAtivo)"),
               p);
    t.commit();
}

void ZeraPontosClientes(db::Connection& c) {
    c.exec(QStringLiteral("update clientes set pontos = 0"));
}
