#pragma once

#include <QList>
#include <QString>

// A fixed-width line built from fields, where a number is never cut. The fields are laid out as
// `TextoAEsquerda`, `TextoADireita` and `TextoAoCentro` lay them out; a field marked as a number
// (an amount, a quantity, a document or sale number) that is wider than its width is printed
// whole. It takes the columns it lacks from the padding blanks of the other fields on its line,
// the nearest field first, so the line keeps its width; only when no blanks are left does the
// line grow. A line whose fields all fit is exactly the line of the plain routines.

enum class TAlinhamentoCampo { Esquerda, Direita, Centro, Literal };

struct TCampoLinha {
    QString texto;
    int largura = 0; // ignored for a literal, which is sent as it stands
    TAlinhamentoCampo alinhamento = TAlinhamentoCampo::Literal;
    bool numero = false; // never cut

    static TCampoLinha L(const QString& t, int n, bool numero = false) {
        return {t, n, TAlinhamentoCampo::Esquerda, numero};
    }
    static TCampoLinha R(const QString& t, int n, bool numero = false) {
        return {t, n, TAlinhamentoCampo::Direita, numero};
    }
    static TCampoLinha C(const QString& t, int n, bool numero = false) {
        return {t, n, TAlinhamentoCampo::Centro, numero};
    }
    static TCampoLinha T(const QString& t) { return {t, 0, TAlinhamentoCampo::Literal, false}; }
};

QString LinhaCampos(const QList<TCampoLinha>& campos);
