#include "pos/EfeitosLancamento.h"

namespace tulvar::pos {

// Each is filled by the work on its subject; the frame already runs it in its place.

void EfeitoClienteCredito(TContextoLancamento&) {}

void EfeitoBoletos(TContextoLancamento&) {}

void EfeitoEstoque(TContextoLancamento&) {}

void EfeitoReceberCaixa(TContextoLancamento&) {}

} // namespace tulvar::pos
