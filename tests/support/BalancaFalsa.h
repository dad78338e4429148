#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

namespace tulvar::test {

// A checkout scale on the other end of a pseudo-terminal: the program opens `porta()` as its
// serial port; every request byte (ENQ) received is answered with `resposta` (nothing when it is
// empty, as a scale switched off).
class BalancaFalsa {
public:
    explicit BalancaFalsa(QByteArray resposta = {});
    ~BalancaFalsa();
    BalancaFalsa(const BalancaFalsa&) = delete;
    BalancaFalsa& operator=(const BalancaFalsa&) = delete;

    QString porta() const { return porta_; }
    void defineResposta(const QByteArray& resposta);
    int pedidos() const { return pedidos_; }
    // Every byte the program sent.
    QByteArray recebido() const;

    // Toledo's answer for a weight in grams, Filizola's for a weight as "01.250".
    static QByteArray Toledo(const QByteArray& cincoDigitos);
    static QByteArray Filizola(const QByteArray& peso);

private:
    void atende();
    int mestre_ = -1;
    int escravo_ = -1; // kept open so that the terminal stays up between the program's opens
    QString porta_;
    mutable std::mutex m_;
    QByteArray resposta_;
    QByteArray recebido_;
    std::atomic<int> pedidos_{0};
    std::atomic<bool> parar_{false};
    std::thread fio_;
};

} // namespace tulvar::test
