#pragma once

#include "tests/support/CertificadosTeste.h"

#include <atomic>

typedef struct ssl_ctx_st SSL_CTX;

namespace tulvar::test {

// What the fake servers share: a listening socket on 127.0.0.1 at a port of the system's choice,
// and a TLS server context with the test authority's server certificate.
int EscutaLocal(int* porta, int fila = 8);
// Waits for the next connection, 100 ms at a time, until `parar`; -1 when stopping.
int AceitaConexao(int escuta, const std::atomic<bool>& parar);
SSL_CTX* ContextoTlsServidor(const CertificadosTeste& certificados);

} // namespace tulvar::test
