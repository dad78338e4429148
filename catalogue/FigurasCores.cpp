/*
 * Turns the picture bytes of a result row into a small pixmap, keeping it in the caller's cache by
 * colour code; a changed picture shows only after the caller clears that entry.
 */
#include "catalogue/FigurasCores.h"

#include "catalogue/uFrmCadastro.h"

#include <QImage>

using namespace tulvar;

QVariant figuraDaCor(TFigurasCores& cache, const ui::ResultModel& m, int linha, const QString& campoCor) {
    const int fc = m.fieldIndex(campoCor);
    const int fi = m.fieldIndex(QStringLiteral("imagem"));
    if (fi < 0 || fc < 0 || m.isNull(linha, fi) || m.isNull(linha, fc))
        return QVariant();
    const qint64 cor = *m.integer(linha, fc);
    auto it = cache.constFind(cor);
    if (it == cache.constEnd()) {
        const QByteArray bytes = BytesDoTextoBytea(m.text(linha, fi));
        QImage img;
        QPixmap p;
        if (img.loadFromData(bytes, "jpeg") || img.loadFromData(bytes))
            p = QPixmap::fromImage(img.scaled(QSize(32, 20), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // A picture that cannot be decoded is stored as a null pixmap, so it is not tried again.
        it = cache.insert(cor, p);
    }
    return it->isNull() ? QVariant() : QVariant::fromValue(*it);
}
