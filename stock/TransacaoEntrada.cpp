/*
 * Runs the caller's work in a serializable transaction after locking its tables, then sorts what
 * escapes it: a refusal becomes the return value, lock, retry and connection failures pass
 * unchanged, and other standard exceptions get a common prefix.
 */
#include "stock/TransacaoEntrada.h"

#include "platform/db/Booking.h"

namespace tulvar::estoque {

std::optional<QString> TransacaoEntrada(db::Connection& c, const QStringList& tabelas,
                                        const std::function<void()>& trabalho) {
    try {
        db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction& t) {
            t.lock(tabelas);
            trabalho();
        });
    } catch (const RecusaEntrada& r) {
        // Caught before Failure, its base class, which would otherwise add the prefix and throw.
        return r.message();
    } catch (const db::Error& e) {
        // the layer's own words for another station in the way
        if (e.isLockNotAvailable() || e.isRetryable() || e.isConnectionFailure())
            throw;
        throw Failure(kErroInesperado + e.message(), e.details());
    } catch (const Failure& f) {
        throw Failure(kErroInesperado + f.message(), f.details());
    } catch (const std::exception& x) {
        throw Failure(kErroInesperado + QString::fromLocal8Bit(x.what()));
    }
    return std::nullopt;
}

} // namespace tulvar::estoque
