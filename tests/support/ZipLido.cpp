/*
 * Reads a whole zip archive into memory for tests, taking each entry by index and copying its
 * bytes in blocks.
 */
#include "tests/support/ZipLido.h"

#include <QFile>
#include <QTest>

#include <zip.h>

namespace tulvar::test {

QMap<QString, QByteArray> EntradasZip(const QString& arquivo) {
    QMap<QString, QByteArray> r;
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
    if (!z) {
        // qFail only records the failure and does not leave the function, so the return is still
        // needed.
        QTest::qFail(qPrintable(QStringLiteral("zip ilegível: ") + arquivo), __FILE__, __LINE__);
        return r;
    }
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        QByteArray dados;
        if (f) {
            char bloco[65536];
            zip_int64_t lidos = 0;
            while ((lidos = zip_fread(f, bloco, sizeof bloco)) > 0)
                dados.append(bloco, qsizetype(lidos));
            zip_fclose(f);
        }
        // Should two entries share a name, the later one replaces the earlier in the map.
        r.insert(QString::fromUtf8(st.name), dados);
    }
    // Frees the read-only archive without writing anything back.
    zip_discard(z);
    return r;
}

} // namespace tulvar::test
