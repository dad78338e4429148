#pragma once

#include <QApplication>
#include <QObject>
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

// A callable wrapped so that calling it runs through `guarded` (its result, if any, is dropped).
// It takes the arguments the callable takes, so Qt can hand a signal's leading arguments to a
// slot that wants fewer, as it does with plain slots.
template <typename F> class Guarded {
public:
    explicit Guarded(F work) : work_(std::move(work)) {}
    template <typename... Args>
    requires std::invocable<F&, Args...>
    void operator()(Args&&... args) {
        guarded([&] { std::invoke(work_, std::forward<Args>(args)...); });
    }

private:
    F work_;
};

template <typename F> Guarded<std::decay_t<F>> guard(F&& work) {
    return Guarded<std::decay_t<F>>(std::forward<F>(work));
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
        return QObject::connect(sender, signal, receiver, guard(std::move(call)), type);
    } else {
        return QObject::connect(sender, signal, receiver, guard(std::move(slot)), type);
    }
}

// The three-argument form: the sender is the context, as with QObject::connect.
template <typename Sender, typename Signal, typename Slot>
requires(!std::is_member_function_pointer_v<Slot>) QMetaObject::Connection
    connectGuarded(const Sender* sender, Signal signal, Slot slot) {
    return QObject::connect(sender, signal, sender, guard(std::move(slot)));
}

// For an event handler or filter that answers whether it took the event: the answer of the work,
// or `onFailure` when it failed (a filter then lets the event go on, as if it had not looked).
template <typename F> auto guardedOr(bool onFailure, F&& work) noexcept -> bool {
    bool answer = onFailure;
    if (!guarded([&] { answer = std::forward<F>(work)(); }))
        answer = onFailure;
    return answer;
}

// The program's application object: whatever still escapes an event handler is reported here as
// a last resort, and the program keeps running.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tulvar::ui
