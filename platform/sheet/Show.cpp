/*
 * Hands a saved file to an installed opener, or to the desktop when there is none, and builds
 * paths in the documents folder.
 */
#include "platform/sheet/Show.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace tulvar::sheet {

namespace {
// A default-constructed std::function is empty, so show() goes to the desktop until setOpener()
// fills it.
Opener& installed() {
    static Opener o;
    return o;
}
} // namespace

bool show(const QString& path) {
    if (installed())
        return installed()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString documentsFile(const QString& name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}

Opener setOpener(Opener opener) {
    Opener previous = std::move(installed());
    installed() = std::move(opener);
    return previous;
}

} // namespace tulvar::sheet
