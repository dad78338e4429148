#include "platform/sheet/Show.h"

#include <QDesktopServices>
#include <QUrl>

namespace tulvar::sheet {

namespace {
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

Opener setOpener(Opener opener) {
    Opener previous = std::move(installed());
    installed() = std::move(opener);
    return previous;
}

} // namespace tulvar::sheet
