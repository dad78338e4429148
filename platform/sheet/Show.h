#pragma once

#include <QString>

#include <functional>

namespace tulvar::sheet {

// Opens a saved workbook with the desktop's spreadsheet program (the program the desktop
// associates with the file). True when a program took it; false when none did, and the caller
// then tells the user where the file is.
bool show(const QString& path);

// A workbook of a fixed name in the user's documents folder, where each export replaces the one
// before it.
QString documentsFile(const QString& name);

// Tests install their own opener, which records the file instead of starting a program; returns
// the previous one. An empty opener restores the desktop's.
using Opener = std::function<bool(const QString& path)>;
Opener setOpener(Opener opener);

} // namespace tulvar::sheet
