/*
 * Holds the one receipt printer in use, starting with the base class itself, whose methods do
 * nothing or answer false, so callers need no null test.
 */
#include "pos/GanchoImpressaoVenda.h"

namespace tulvar::pos {

namespace {
std::unique_ptr<TImpressaoVenda>& Instalada() {
    static std::unique_ptr<TImpressaoVenda> impressao = std::make_unique<TImpressaoVenda>();
    return impressao;
}
} // namespace

TImpressaoVenda::~TImpressaoVenda() = default;

bool TImpressaoVenda::ImprimirVenda(db::Connection&, const TVendaImpressao&) {
    return false;
}

void TImpressaoVenda::ConcluirVenda(db::Connection&, const TVendaImpressao&) {}

void TImpressaoVenda::ImprimirDanfe(db::Connection&, const TVendaImpressao&) {}

bool TImpressaoVenda::ImprimirVendaOtica(db::Connection&, const TVendaImpressao&, int) {
    return false;
}

TImpressaoVenda& ImpressaoVenda() {
    return *Instalada();
}

void InstalaImpressaoVenda(std::unique_ptr<TImpressaoVenda> impressao) {
    // A null argument becomes a fresh default, which keeps the dereference in ImpressaoVenda()
    // valid; the replaced object is destroyed here.
    Instalada() = impressao ? std::move(impressao) : std::make_unique<TImpressaoVenda>();
}

} // namespace tulvar::pos
