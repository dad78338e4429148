#pragma once

// A municipality's NFS-e service on 127.0.0.1 over HTTPS, speaking the national ABRASF 2.04 SOAP
// model: it takes a batch of RPS (verifying each RPS's signature) and answers its protocol, and
// takes cancellations. A test can script the next batch's answer: a rejection, an answer without
// a protocol, or silence.

#include "tests/support/CertificadosTeste.h"
#include "tests/support/ServidorHttpsTeste.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

namespace tulvar::test {

class FakePrefeituraNFSe {
public:
    enum class Resposta { Protocolo, Rejeicao, SemProtocolo, Silencio };

    explicit FakePrefeituraNFSe(const CertificadosTeste& certificados);
    ~FakePrefeituraNFSe();

    QString url() const; // the service's address
    // The next request (batch or cancellation) is answered so.
    void proxima(Resposta r);

    struct Lote {
        qint64 numero = 0;
        QList<qint64> rps;
        bool assinaturaValida = false;
        QString motivo; // why a signature failed
    };
    QList<Lote> lotes() const;
    QList<QString> cancelamentos() const; // "<rps number>:<code>", signature checked
    // "PROT" followed by the batch number.
    static QString Protocolo(qint64 lote);

private:
    RespostaHttpTeste Atende(const PedidoHttpTeste& p);

    mutable std::mutex m_;
    Resposta proxima_ = Resposta::Protocolo;
    QList<Lote> lotes_;
    QList<QString> cancelamentos_;
    std::unique_ptr<ServidorHttpsTeste> servidor_;
};

} // namespace tulvar::test
