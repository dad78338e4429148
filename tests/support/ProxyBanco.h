#pragma once

// A loopback relay in front of the test cluster that can lose the answer of a commit, as a
// network failing at that moment does: armed, it passes a session's COMMIT to the server, waits
// for the server's answer (the commit is done then) and closes the session instead of passing
// the answer on. Every other byte goes through as it came; a new session after the cut goes
// through untouched.

#include "platform/db/Connection.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace tulvar::test {

class ProxyBanco {
public:
    // Relays to the cluster's loopback port (TULVAR_TEST_PGPORT).
    ProxyBanco();
    ~ProxyBanco();
    ProxyBanco(const ProxyBanco&) = delete;
    ProxyBanco& operator=(const ProxyBanco&) = delete;

    // `base` reached through the relay.
    db::ConnectionSettings settings(db::ConnectionSettings base) const;
    // The next COMMIT's answer is lost.
    void cortaAposCommit() { armado_ = true; }
    // An answer was lost.
    bool cortou() const { return cortou_; }

private:
    void Aceita();
    void Encaminha(int cliente, int servidor);

    int escuta_ = -1;
    int porta_ = 0;
    int portaServidor_ = 0;
    std::atomic<bool> fim_{false};
    std::atomic<bool> armado_{false};
    std::atomic<bool> cortou_{false};
    std::mutex fios_mutex_;
    std::vector<std::thread> fios_;
    std::thread aceita_;
};

} // namespace tulvar::test
