/*
 * Runs database work in a transaction, starting over in a fresh one only when no transaction was
 * open before.
 */
#include "platform/db/Booking.h"

#include <QRandomGenerator>

#include <chrono>
#include <thread>

namespace tulvar::db {

void runBooking(Connection& c, Isolation level, const std::function<void(Transaction&)>& work, int attempts) {
    if (c.inTransaction()) {
        Transaction tr(c, level);
        work(tr);
        if (tr.isActive())
            tr.commit();
        return;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tr(c, level);
            work(tr);
            if (tr.isActive())
                tr.commit();
            return;
        } catch (const Error& e) {
            // The try block's end has already destroyed tr, so its rollback precedes the pause.
            if (!e.isRetryable() || attempt >= attempts)
                throw;
        }
        // Two stations that collided would collide again if both started over at once.
        const int pause = int(QRandomGenerator::global()->bounded(20, 60)) * attempt;
        // The bound 60 is excluded: 20 to 59 ms after run one, 40 to 118 after run two.
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

} // namespace tulvar::db
