/*
 * Keeps one process-wide set of boleto print functions, which a later install replaces whole and
 * callers read by reference.
 */
#include "printing/GanchoBoletos.h"

namespace tulvar::printing {

namespace {

TImpressaoBoletos& Instalada() {
    static TImpressaoBoletos g;
    return g;
}

} // namespace

void InstalaImpressaoBoletos(TImpressaoBoletos impressao) {
    Instalada() = std::move(impressao);
}

const TImpressaoBoletos& ImpressaoBoletos() {
    return Instalada();
}

} // namespace tulvar::printing
