/*
 * Runs the file and folder dialogs and offers two helpers for small dialogs. The choosers pass
 * their mode to choose, which works out a full starting path, runs the dialog inside a Modal and
 * reads the selection when it was accepted and the dialog still exists. An empty result thus
 * covers both giving up and a dialog lost with its parent.
 */
#include "platform/ui/Modal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

namespace tulvar::ui {

namespace {
// Where a file dialog starts: where the caller says when that is a full path; with nothing or a
// bare file name, in the user's documents folder, never in whatever folder the program was
// started from.
QString startingPlace(const QString& where) {
    if (!where.isEmpty() && !QFileInfo(where).isRelative())
        return where;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir(documents).exists())
        documents = QDir::homePath();
    // With documents in /home/u/Documents, "nota.pdf" becomes "/home/u/Documents/nota.pdf".
    return where.isEmpty() ? documents : QDir(documents).filePath(where);
}

QString choose(QWidget* parent, const QString& caption, const QString& where, const QString& filter,
               QFileDialog::FileMode mode, QFileDialog::AcceptMode accept, const QString& label = QString()) {
    Modal<QFileDialog> d(parent, caption, startingPlace(where), filter);
    d->setFileMode(mode);
    d->setAcceptMode(accept);
    if (!label.isEmpty())
        d->setLabelText(QFileDialog::FileName, label);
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

QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder, const QString& label) {
    return choose(parent, caption, folder, QString(), QFileDialog::Directory, QFileDialog::AcceptOpen, label);
}

// The dialog needs its final size by now: on a free area of 1920x1040 at 0,0, one of 400x200 moves
// to 959-199, 519-99, that is 760,420.
void centerOnScreen(QWidget* dialog) {
    if (const QScreen* s = dialog->screen())
        dialog->move(s->availableGeometry().center() - dialog->rect().center());
}

bool enterMovesOn(QWidget* window, QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    QWidget* atual = window->focusWidget();
    if (auto* b = qobject_cast<QPushButton*>(atual)) {
        // The window is not touched after click(), since a slot may have closed it.
        b->click();
        return true;
    }
    if (!atual)
        return true;
    // The chain is a ring over the whole top-level window: the ancestor test keeps the focus
    // inside `window`, and coming back to the start leaves it where it was.
    for (QWidget* w = atual->nextInFocusChain(); w && w != atual; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) &&
            window->isAncestorOf(w)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    return true;
}

} // namespace tulvar::ui
