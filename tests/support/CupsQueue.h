#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tulvar::test {

// A private CUPS scheduler with one raw queue whose device is a file, for tests that send a job
// through lp and read back what the queue delivered. Needs the CUPS scheduler and client
// programs and root (the scheduler drops to its own user for the jobs); `available()` says
// why not otherwise, so the test can skip with that message.
class CupsQueue {
public:
    explicit CupsQueue(const QString& queueName = QStringLiteral("tulvar_teste"));
    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    // Empty when the queue is up (CUPS_SERVER then points lp at it); else the reason.
    const QString& unavailableReason() const { return why_; }
    bool available() const { return why_.isEmpty(); }
    const QString& queueName() const { return queue_; }
    // What the queue delivered, after waiting until it has at least `expectedSize` bytes.
    QByteArray delivered(qsizetype expectedSize, int timeoutMs = 30000) const;

private:
    bool start();
    QTemporaryDir dir_;
    QString queue_;
    QString why_;
    QString out_;
    QProcess cupsd_;
    QByteArray previousServer_;
};

} // namespace tulvar::test
