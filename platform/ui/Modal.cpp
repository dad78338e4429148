#include "platform/ui/Modal.h"

#include <QFileDialog>

namespace tulvar::ui {

namespace {
QString choose(QWidget* parent, const QString& caption, const QString& where, const QString& filter,
               QFileDialog::FileMode mode, QFileDialog::AcceptMode accept) {
    Modal<QFileDialog> d(parent, caption, where, filter);
    d->setFileMode(mode);
    d->setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        d->setOption(QFileDialog::ShowDirsOnly);
    if (d.exec() != QDialog::Accepted || !d)
        return QString();
    const QStringList chosen = d->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}
} // namespace

QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) {
    return choose(parent, caption, folder, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& file, const QString& filter) {
    return choose(parent, caption, file, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder) {
    return choose(parent, caption, folder, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen);
}

} // namespace tulvar::ui
