#pragma once

#include "platform/ui/Guard.h"

#include <QString>

#include <memory>

namespace tulvar::startup {

// The program's application object as every start makes it: Qt's own windows in Brazilian
// Portuguese, the program's name and its file version `versao` (the main window's title shows it).
// No display name is set: the platform would append it to every window's title.
std::unique_ptr<ui::GuardedApplication> CriaAplicacao(int& argc, char** argv, const QString& versao);

} // namespace tulvar::startup
