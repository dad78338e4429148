/*
 * Builds one line in three passes: it measures each field against its width, lets numbers that are
 * too wide take padding from their neighbours, then joins the texts with the padding left. Texts
 * that are not numbers are cut in the first pass and so have no padding to give.
 */
#include "shell/funcoes_campos.h"

#include <cstdlib>
#include <vector>

namespace {

struct Posto {
    QString texto; // trimmed (or the literal), already cut when it may be cut
    int folga = 0; // padding blanks left
    int falta = 0; // columns a number lacks
};

} // namespace

QString LinhaCampos(const QList<TCampoLinha>& campos) {
    std::vector<Posto> postos;
    postos.reserve(size_t(campos.size()));
    for (const TCampoLinha& c : campos) {
        Posto p;
        if (c.alinhamento == TAlinhamentoCampo::Literal) {
            // A literal keeps zero for both counts, so it neither gives nor takes columns.
            p.texto = c.texto;
        } else {
            p.texto = c.texto.trimmed();
            const int largura = qMax(0, c.largura);
            if (p.texto.size() <= largura)
                p.folga = largura - int(p.texto.size());
            else if (c.numero)
                p.falta = int(p.texto.size()) - largura;
            else
                p.texto.truncate(largura);
        }
        postos.push_back(p);
    }
    const int n = int(postos.size());
    for (int i = 0; i < n; ++i) {
        // Nearest first; at the same distance the field on the left gives first.
        for (int d = 1; d < n && postos[size_t(i)].falta > 0; ++d) {
            // Example: "12345" in width 3 lacks 2. "ab" in width 3 on its left gives 1 and "c" in
            // width 4 on its right gives 1, so the line keeps its 10 columns.
            for (const int j : {i - d, i + d}) {
                if (j < 0 || j >= n)
                    continue;
                Posto& doador = postos[size_t(j)];
                const int tira = qMin(doador.folga, postos[size_t(i)].falta);
                doador.folga -= tira;
                postos[size_t(i)].falta -= tira;
            }
        }
    }
    QString linha;
    for (int i = 0; i < n; ++i) {
        const Posto& p = postos[size_t(i)];
        switch (campos[i].alinhamento) {
        case TAlinhamentoCampo::Literal:
            linha += p.texto;
            break;
        case TAlinhamentoCampo::Esquerda:
            linha += p.texto + QString(p.folga, QLatin1Char(' '));
            break;
        case TAlinhamentoCampo::Direita:
            linha += QString(p.folga, QLatin1Char(' ')) + p.texto;
            break;
        case TAlinhamentoCampo::Centro:
            // An odd blank goes to the right: 3 are split into 1 and 2.
            linha += QString(p.folga / 2, QLatin1Char(' ')) + p.texto +
                     QString(p.folga - p.folga / 2, QLatin1Char(' '));
            break;
        }
    }
    return linha;
}
