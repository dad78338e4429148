/*
 * Stateless helpers for search text: a warning, a character filter and a date check.
 */
#include "shell/FuncoesPesquisaDados.h"

#include "shell/funcoes_mensagens.h"

#include <QDate>

namespace FuncoesPesquisaDados {

// Without the leading `::` this function would call itself.
void Alerta(const QString& Mensagem) {
    ::Alerta(Mensagem);
}

QString RetirarCaracteres(const QString& Texto, const QString& CaracteresRetirar) {
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto)
        if (!CaracteresRetirar.contains(c))
            r += c;
    return r;
}

bool ValidarData(const QString& Data) {
    const QString t = Data.trimmed();
    // "5/3/2024" fails the first form and passes the second; "31/02/2024" fails both, as no such
    // day exists.
    return QDate::fromString(t, QStringLiteral("dd/MM/yyyy")).isValid() ||
           QDate::fromString(t, QStringLiteral("d/M/yyyy")).isValid();
}

} // namespace FuncoesPesquisaDados
