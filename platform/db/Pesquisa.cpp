/*
 * Turns typed text into a LIKE pattern, first refusing with a Failure whatever Latin-1 cannot
 * hold.
 */
#include "platform/db/Pesquisa.h"

#include "platform/core/Failure.h"

#include <QList>

namespace tulvar::db {

void checkSearchText(const QString& text) {
    if (text.contains(QChar(u'\0')))
        throw Failure(
            QStringLiteral("O texto da pesquisa contém um caractere nulo, que não pode ser pesquisado."));
    // A letter typed as its base and an accent is one Latin-1 letter once composed.
    const QString composed = text.normalized(QString::NormalizationForm_C);
    // Goes by code point, so that a surrogate pair is quoted whole in the message.
    for (char32_t c : composed.toUcs4())
        if (c > 0xFF)
            throw Failure(
                QStringLiteral("O texto da pesquisa contém o caractere \"%1\", que o banco de dados não "
                               "guarda; pesquise sem ele.")
                    .arg(QString::fromUcs4(&c, 1)));
}

QString likePattern(const QString& text, Like modo) {
    checkSearchText(text);
    QString p;
    p.reserve(text.size() + 4);
    if (modo == Like::Contem)
        p += u'%';
    // Composed again here, since the check composes only its own copy.
    for (const QChar c : text.normalized(QString::NormalizationForm_C)) {
        // "!" is escaped too, being the escape character: "10%!" under `Contem` becomes
        // "%10!%!!%".
        if (modo != Like::Padrao && (c == u'%' || c == u'_' || c == u'!'))
            p += u'!';
        p += c;
    }
    // An empty text thus matches every non-null value.
    p += u'%';
    return p;
}

} // namespace tulvar::db
