/*
 * Converts typed text to the column types and builds the INSERT, UPDATE or DELETE for a table
 * known only at run time. The conversion changes the map in place, so the same map can go on to
 * the writer, which binds the values as they are. Names cannot be bound in SQL, so they pass
 * through db::identifier into the statement text, while the values travel as parameters.
 */
#include "catalogue/GravacaoCadastro.h"

#include "platform/core/Format.h"

#include <QStringList>

using namespace tulvar;

namespace {

bool ehNumerica(unsigned int oid) {
    // smallint, integer, bigint, real, double precision, numeric, money
    return oid == 21 || oid == 23 || oid == 20 || oid == 700 || oid == 701 || oid == 1700 || oid == 790;
}

constexpr unsigned int kOidDate = 1082;

} // namespace

// Stops at the first failure in key order, so after a warning the map is mixed: earlier entries
// are already converted and later ones are still text.
QString ConverteValoresRegistro(TValoresRegistro& valores, const QMap<QString, unsigned int>& tipos) {
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        QVariant& valor = it.value();
        // Only text is converted. An invalid QVariant stays a null and a typed value is left
        // alone, so a second pass over a converted map changes nothing.
        if (!valor.isValid() || valor.typeId() != QMetaType::QString)
            continue;
        // A column missing from `tipos` gets oid 0, which matches neither branch, and its text
        // stays as typed, untrimmed.
        const unsigned int oid = tipos.value(it.key(), 0);
        const QString t = valor.toString().trimmed();
        if (ehNumerica(oid)) {
            const auto d = parseScreenDecimal(t);
            if (!d)
                return QStringLiteral("Valor Inválido No Campo ") + it.key() + QStringLiteral(" !");
            valor = QVariant::fromValue(*d);
        } else if (oid == kOidDate) {
            const auto d = parseScreenDate(t);
            if (!d)
                return QStringLiteral("Data Inválida No Campo ") + it.key() + QStringLiteral(" !");
            valor = *d;
        }
    }
    return QString();
}

db::Result GravaRegistro(db::Connection& conexao, const QString& tabela, const QString& chave,
                         const TValoresRegistro& valores, const std::optional<QVariant>& chaveOriginal) {
    const QString nomeTabela = db::identifier(tabela);
    const QString nomeChave = db::identifier(chave);
    QStringList colunas, marcadores, sets;
    db::Params params;
    int n = 0;
    // The three lists grow together: for the columns nome and preco the markers are :p0 and :p1,
    // and the assignments pair each column with its own marker. The insert uses the first two
    // lists, the update the third.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it, ++n) {
        const QString p = QStringLiteral("p") + QString::number(n);
        colunas << db::identifier(it.key());
        marcadores << QStringLiteral(":") + p;
        sets << colunas.last() + QStringLiteral(" = :") + p;
        params.append({p, it.value()});
    }
    QString sql;
    if (!chaveOriginal) {
        sql = colunas.isEmpty()
                  ? QString(QStringLiteral("INSERT INTO ") + nomeTabela +
                            QStringLiteral(" DEFAULT VALUES RETURNING *"))
                  : QString(QStringLiteral("INSERT INTO ") + nomeTabela + QStringLiteral(" (") +
                            colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                            marcadores.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING *"));
    } else {
        // An UPDATE needs at least one assignment, so without values the key is set to itself and
        // RETURNING still hands back the row.
        if (sets.isEmpty())
            sets << nomeChave + QStringLiteral(" = ") + nomeChave;
        sql = QStringLiteral("UPDATE ") + nomeTabela + QStringLiteral(" SET ") +
              sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + nomeChave +
              QStringLiteral(" = :pChave RETURNING *");
        // The old key has a parameter of its own, so the row is still found when `valores` brings
        // a new value for the key column.
        params.append({QStringLiteral("pChave"), *chaveOriginal});
    }
    return conexao.exec(sql, params);
}

void ExcluiRegistro(db::Connection& conexao, const QString& tabela, const QString& chave,
                    const QVariant& valorChave) {
    conexao.exec(QStringLiteral("DELETE FROM ") + db::identifier(tabela) + QStringLiteral(" WHERE ") +
                     db::identifier(chave) + QStringLiteral(" = :pChave"),
                 {{QStringLiteral("pChave"), valorChave}});
}
