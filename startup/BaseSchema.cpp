#include "startup/BaseSchema.h"

#include <QSet>
#include <QStringList>

using tulvar::db::Connection;

namespace {

// Key of the advisory lock that queues stations creating the base schema at the same time
// ("TulvarBS" in ASCII). The per-store numbering locks on (table, store) pairs, another key space.
constexpr qint64 kChaveBloqueio = 0x54756c7661724253LL;

// Names (lower case) of every ordinary table the upgrade's probes would find, read in one query.
QSet<QString> TabelasExistentes(Connection& conexao) {
    const auto r = conexao.exec(QStringLiteral(
        "select lower(c.relname) as nome from pg_catalog.pg_class c "
        "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
        "where c.relkind in ('r', 'p') and n.nspname not in ('pg_catalog', 'information_schema') "
        "and n.nspname not like 'pg\\_toast%' and n.nspname not like 'pg\\_temp\\_%'"));
    QSet<QString> nomes;
    for (int i = 0; i < r.rows(); ++i)
        nomes.insert(r.text(i, 0));
    return nomes;
}

} // namespace

QString ComandoCriaTabelaBase(const TabelaBase& tabela) {
    QStringList colunas;
    for (const auto& coluna : tabela.colunas)
        colunas << tulvar::db::identifier(QString::fromLatin1(coluna.nome)) + u' ' +
                       QString::fromLatin1(coluna.tipo);
    return QStringLiteral("CREATE TABLE ") + tulvar::db::identifier(QString::fromLatin1(tabela.nome)) +
           QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) + u')';
}

void CriaTabelasBase(Connection& conexao) {
    // Read committed: after waiting for the lock the catalogue read sees what another station
    // committed meanwhile.
    tulvar::db::Transaction transacao(conexao, tulvar::db::Isolation::ReadCommitted);
    conexao.exec(QStringLiteral("select pg_advisory_xact_lock(:pChave)"),
                 {{QStringLiteral("pChave"), kChaveBloqueio}});
    const QSet<QString> existentes = TabelasExistentes(conexao);
    for (const auto& tabela : TabelasBase()) {
        if (!existentes.contains(QString::fromLatin1(tabela.nome)))
            conexao.exec(ComandoCriaTabelaBase(tabela));
    }
    transacao.commit();
}
