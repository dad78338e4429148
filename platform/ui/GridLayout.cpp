/*
 * Copies a table header's order, widths and visibility to an ini file and back. Both ways pair
 * keys[i] with model column i and stop at the shorter of the two lists, so the keys must keep the
 * model's order.
 */
#include "platform/ui/GridLayout.h"

#include "platform/core/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

namespace tulvar::ui {

namespace {
const QString kPosicao = QStringLiteral("Posicao");
const QString kLargura = QStringLiteral("Largura");
const QString kVisivel = QStringLiteral("Visivel");
} // namespace

void restoreGridLayout(QTableView& grid, const QStringList& keys, const QString& path) {
    IniFile ini(path);
    try {
        ini.load();
    } catch (const IniError&) {
        return;
    }
    QHeaderView* h = grid.horizontalHeader();
    const int n = std::min<int>(int(keys.size()), h->count());
    for (int i = 0; i < n; ++i) {
        if (!ini.hasKey(keys[i], kLargura))
            continue;
        bool ok = false;
        const int largura = ini.value(keys[i], kLargura).toInt(&ok);
        // Qt reports size 0 for a hidden section, so a column saved while hidden has no usable
        // width here and keeps its current one.
        if (ok && largura > 0)
            h->resizeSection(i, largura);
        grid.setColumnHidden(i, ini.value(keys[i], kVisivel, QStringLiteral("1")) == QLatin1String("0"));
    }
    // Column order: the visual positions in the order they were stored.
    for (int pos = 0; pos < n; ++pos)
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            // Positions are filled from the left, so later moves do not disturb those already
            // placed. Stored positions 2, 0, 1 give the orders 1 0 2, then 1 2 0. A missing
            // position converts to 0, and `ok` stops it from matching the first place.
            if (ini.value(keys[i], kPosicao).toInt(&ok) == pos && ok)
                h->moveSection(h->visualIndex(i), pos);
        }
}

void saveGridLayout(const QTableView& grid, const QStringList& keys, const QString& path) {
    IniFile ini(path);
    const QHeaderView* h = grid.horizontalHeader();
    const int n = std::min<int>(int(keys.size()), h->count());
    for (int i = 0; i < n; ++i) {
        ini.setValue(keys[i], kPosicao, QString::number(h->visualIndex(i)));
        ini.setValue(keys[i], kLargura, QString::number(h->sectionSize(i)));
        ini.setValue(keys[i], kVisivel, grid.isColumnHidden(i) ? QStringLiteral("0") : QStringLiteral("1"));
    }
    try {
        QDir().mkpath(QFileInfo(ini.path()).absolutePath());
        ini.save();
    } catch (const IniError&) {
        // Only the layout is lost.
    }
}

} // namespace tulvar::ui
