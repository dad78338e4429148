#include "platform/ui/Guard.h"

#include "platform/core/Failure.h"
#include "platform/ui/Prompt.h"

#include <QEvent>
#include <QSet>

namespace tulvar::ui {

namespace {
FailureCleanup& cleanupHook() {
    static FailureCleanup hook;
    return hook;
}

// Boxes shown while another waits for its OK (a timer failing every second behind an open box)
// stop piling up after a few: the ones already open say what is wrong.
int& depth() {
    static int open = 0;
    return open;
}
constexpr int kMaxOpenBoxes = 3;

void show(const QString& text, const QString& details) {
    if (depth() >= kMaxOpenBoxes)
        return;
    ++depth();
    try {
        if (cleanupHook())
            cleanupHook()();
    } catch (...) {
        // The clean-up is best effort; what the user must read is the first failure.
    }
    try {
        ask(PromptRequest{PromptIcon::Error, QStringLiteral("Erro"), text, int(PromptButton::Ok),
                          PromptButton::Ok, PromptButton::Ok, details});
    } catch (...) {
        // No box could be shown (a test's prompt script ran out): nothing more can be done here.
    }
    --depth();
}
} // namespace

namespace {
// The windows whose destructor has begun, until their QObject part is gone (the program's
// windows live on the one GUI thread).
QSet<const QObject*>& closingWindows() {
    static QSet<const QObject*> windows;
    return windows;
}
} // namespace

namespace {
// The mark's own child, the window's last: children are taken apart in the order they came, so
// it goes after every widget of the window, when nothing of the window is left to run.
class ClosingMark : public QObject {
public:
    explicit ClosingMark(QObject* window) : QObject(window), window_(window) {}
    ~ClosingMark() override { closingWindows().remove(window_); }

private:
    const QObject* window_;
};
} // namespace

void markClosing(QObject* window) {
    if (!window || closingWindows().contains(window))
        return;
    closingWindows().insert(window);
    new ClosingMark(window);
}

bool closing(const QObject* context) {
    if (closingWindows().isEmpty())
        return false;
    for (const QObject* o = context; o; o = o->parent())
        if (closingWindows().contains(o))
            return true;
    return false;
}

QString failureMessage(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failure*>(&e))
        if (!f->message().isEmpty())
            return f->message();
    return QStringLiteral("Ocorreu um erro inesperado: ") + QString::fromUtf8(e.what());
}

QString failureText(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failure*>(&e))
        return f->message();
    return QString::fromUtf8(e.what());
}

QString failureDetails(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failure*>(&e))
        return f->details();
    return QString();
}

void reportFailure(const std::exception& e) {
    show(failureMessage(e), failureDetails(e));
}

void reportFailureLater(const std::exception& e, QObject* context) {
    const QString message = failureMessage(e);
    const QString details = failureDetails(e);
    QMetaObject::invokeMethod(
        context, [message, details] { show(message, details); }, Qt::QueuedConnection);
}

void reportUnknownFailure() {
    show(QStringLiteral("Ocorreu um erro inesperado."), QString());
}

FailureCleanup setFailureCleanup(FailureCleanup cleanup) {
    FailureCleanup old = std::move(cleanupHook());
    cleanupHook() = std::move(cleanup);
    return old;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace tulvar::ui
