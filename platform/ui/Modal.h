#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <utility>

class QKeyEvent;
class QWidget;

namespace tulvar::ui {

// A modal dialog with a parent never lives on the stack. The parent may go while the dialog runs
// (a window released by deleteLater, which the dialog's own message loop carries out; a screen
// that closes itself), and a parent deletes its children: a dialog on the stack would be freed a
// second time. Modal keeps it on the heap behind a guarded pointer that lets go of it when the
// parent takes it along. A dialog gone after exec() means its parent is gone as well: the caller
// then returns without touching either.
template <typename D> class Modal {
public:
    template <typename... Args>
    explicit Modal(Args&&... args) : dialog_(new D(std::forward<Args>(args)...)) {}
    ~Modal() { delete dialog_.data(); }
    Modal(const Modal&) = delete;
    Modal& operator=(const Modal&) = delete;

    // QDialog::Rejected when the dialog went before or while it ran.
    int exec() { return dialog_ ? dialog_->exec() : int(QDialog::Rejected); }

    explicit operator bool() const { return !dialog_.isNull(); }
    D* get() const { return dialog_.data(); }
    D* operator->() const { return dialog_.data(); }
    D& operator*() const { return *dialog_.data(); }

private:
    QPointer<D> dialog_;
};

// The file and folder choices, as QFileDialog's static functions make them, whose dialog is an
// object on the stack with the given parent. Empty when the user gives up or the parent went.
// With no folder, or only a file name, they start in the user's documents folder.
QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& file, const QString& filter);
// `label` names the folder field when given ("Pasta").
QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& label = QString());

// The small dialogs open in the middle of the screen, not over their caller.
void centerOnScreen(QWidget* dialog);
// Enter moves to the next control, and on a button presses it. True when the key was Enter (the
// key is then taken).
bool enterMovesOn(QWidget* window, QKeyEvent* e);

} // namespace tulvar::ui
