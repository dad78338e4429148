#pragma once

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The one catch of the program. Every entry point from Qt into our code (a slot, a lambda on a
// signal, an event handler or filter, a timer tick, a model callback) runs its work through
// `guarded`, so that a failure is shown to the user through the prompt seam, in Portuguese, and
// the screen stays usable; nothing escapes into the event loop, where it would end the program.

namespace tulvar::ui {

// What the user reads for a failure: a tulvar::Failure's own message, anything else
// "Ocorreu um erro inesperado: " followed by its text.
QString failureMessage(const std::exception& e);
// The failure's own text without the lead: a Failure's message, else what() as it stands.
QString failureText(const std::exception& e);
// What lies behind it (a server's own text), for the error box's details; may be empty.
QString failureDetails(const std::exception& e);

// Shows the failure in the error box (caption "Erro"), after the clean-up hook has run.
void reportFailure(const std::exception& e);
// The same, told once the event loop is back (from a paint or a model callback, where a box
// would run inside the work it interrupts); nothing is told when `context` is gone by then.
void reportFailureLater(const std::exception& e, QObject* context);
// A throw of something that is not a std::exception.
void reportUnknownFailure();

// Work to do before a failure is shown: the data module rolls back a transaction the failure
// left behind, so the box never waits with locks held. Returns the previous hook.
using FailureCleanup = std::function<void()>;
FailureCleanup setFailureCleanup(FailureCleanup cleanup);

// A window that dies runs nothing more. The first statement of every window's destructor marks
// the window closing; from then on no guarded slot, event filter or model callback whose context
// is the window, or an object inside it, runs: while the window is taken apart, its children lose
// the focus and emit their signals into code whose object is already half gone.
void markClosing(QObject* window);
// Whether `context` is gone for the guards: it, or an object that holds it, was marked closing.
bool closing(const QObject* context);

// Runs `work`; a failure is reported and the answer is false (true when the work ended well).
template <typename F> bool guarded(F&& work) noexcept {
    try {
        std::forward<F>(work)();
        return true;
    } catch (const std::exception& e) {
        reportFailure(e);
    } catch (...) {
        reportUnknownFailure();
    }
    return false;
}

// The same for work that belongs to `context` (an event filter's or a callback's object): nothing
// runs, and the answer is false, once the context is closing.
template <typename F> bool guarded(const QObject* context, F&& work) noexcept {
    if (closing(context))
        return false;
    return guarded(std::forward<F>(work));
}

// A callable wrapped so that calling it runs through `guarded` (its result, if any, is dropped).
// It takes the arguments the callable takes, so Qt can hand a signal's leading arguments to a
// slot that wants fewer, as it does with plain slots. With a context, it runs only while the
// context lives and is not closing.
template <typename F> class Guarded {
public:
    explicit Guarded(F work, const QObject* context = nullptr)
        : work_(std::move(work)), context_(context), hasContext_(context != nullptr) {}
    template <typename... Args>
    requires std::invocable<F&, Args...>
    void operator()(Args&&... args) {
        if (hasContext_ && (!context_ || closing(context_)))
            return;
        guarded([&] { std::invoke(work_, std::forward<Args>(args)...); });
    }

private:
    F work_;
    QPointer<const QObject> context_;
    bool hasContext_;
};

template <typename F> Guarded<std::decay_t<F>> guard(F&& work, const QObject* context = nullptr) {
    return Guarded<std::decay_t<F>>(std::forward<F>(work), context);
}

// The context a guarded connection checks for closing: none for `destroyed`, whose slots are the
// clean-up that runs as the object goes (they are handed a QObject and clear what pointed at it).
template <typename Signal> const QObject* closingContext(Signal signal, const QObject* context) {
    if constexpr (std::is_same_v<Signal, void (QObject::*)(QObject*)>)
        if (signal == static_cast<void (QObject::*)(QObject*)>(&QObject::destroyed))
            return nullptr;
    return context;
}

// QObject::connect with the slot or lambda run through the guard. For a member function the
// receiver is the context, so the connection ends with it as a plain connect's would.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, Receiver* receiver, Slot slot,
                                       Qt::ConnectionType type = Qt::AutoConnection) {
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        auto call = [ receiver, slot ](
            auto&&... args) -> void requires std::invocable<Slot, Receiver*, decltype(args)...> {
            std::invoke(slot, receiver, std::forward<decltype(args)>(args)...);
        };
        return QObject::connect(sender, signal, receiver,
                                guard(std::move(call), closingContext(signal, receiver)), type);
    } else {
        return QObject::connect(sender, signal, receiver,
                                guard(std::move(slot), closingContext(signal, receiver)), type);
    }
}

// The three-argument form: the sender is the context, as with QObject::connect.
template <typename Sender, typename Signal, typename Slot>
requires(!std::is_member_function_pointer_v<Slot>) QMetaObject::Connection
    connectGuarded(const Sender* sender, Signal signal, Slot slot) {
    return QObject::connect(sender, signal, sender, guard(std::move(slot), closingContext(signal, sender)));
}

// For an event handler or filter that answers whether it took the event: the answer of the work,
// or `onFailure` when it failed (a filter then lets the event go on, as if it had not looked).
template <typename F> auto guardedOr(bool onFailure, F&& work) noexcept -> bool {
    bool answer = onFailure;
    if (!guarded([&] { answer = std::forward<F>(work)(); }))
        answer = onFailure;
    return answer;
}

// An event filter's body: once the filter's object (or its window) is closing, the filter does
// not look and the event goes on (false), as if it had not been installed.
template <typename F> auto guardedOr(const QObject* filter, bool onFailure, F&& work) noexcept -> bool {
    if (closing(filter))
        return false;
    return guardedOr(onFailure, std::forward<F>(work));
}

// The program's application object: whatever still escapes an event handler is reported here as
// a last resort, and the program keeps running.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tulvar::ui
