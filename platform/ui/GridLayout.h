#pragma once

#include <QString>
#include <QStringList>

class QTableView;

namespace tulvar::ui {

// A grid's column order, widths and visibility kept between sessions in an ini file: one section
// per column, named by the column's key (`keys`, in model order), with "Posicao" (the visual
// position), "Largura" (pixels) and "Visivel" ("1"/"0"). Columns the file does not name keep
// their place and width.

// A missing or unreadable file leaves the grid as it is.
void restoreGridLayout(QTableView& grid, const QStringList& keys, const QString& path);
// The folder is made when missing; a file that cannot be written loses only the layout.
void saveGridLayout(const QTableView& grid, const QStringList& keys, const QString& path);

} // namespace tulvar::ui
