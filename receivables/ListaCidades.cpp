/*
 * Refills a combo box with the cities of one state, read from the database with the state bound as
 * a parameter.
 */
#include "receivables/ListaCidades.h"

#include <QComboBox>

bool PreencheCidades(tulvar::db::Connection& c, const QString& estado, QComboBox* cidade) {
    cidade->clear();
    if (estado.trimmed().isEmpty()) {
        cidade->setEnabled(false);
        return false;
    }
    const tulvar::db::Result r =
        c.exec(QStringLiteral("select nome_cidade from cidades where sigla_estado = :pUF"),
               {{QStringLiteral("pUF"), estado.trimmed()}});
    // Added even when the query finds no city.
    cidade->addItem(QString());
    for (int i = 0; i < r.rows(); ++i)
        cidade->addItem(r.text(i, 0));
    cidade->setEnabled(true);
    return true;
}
