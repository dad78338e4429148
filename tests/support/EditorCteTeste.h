#pragma once

// The CT-e editor opened for a screen test on station 1 and store 1, with the test A1 and the
// installation folder that holds the QR code addresses. Header-only: its users link the fiscal
// folder.

#include "fiscal/uFrmEmitirCte.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/TelasTeste.h"

#include <QTimeZone>

#include <memory>

namespace tulvar::test {

inline TContextoEditorCte ContextoEditorCte(const A1Teste& a1, const QString& pastaInstalacao) {
    TContextoEditorCte x;
    x.pastaInstalacao = pastaInstalacao;
    x.certificado = [a1] { return AbreA1Teste(a1); };
    x.fuso = QTimeZone(-3 * 3600);
    return x;
}

inline std::unique_ptr<TFrmEmitirCte> AbreEditorCte(db::Connection& c, const A1Teste& a1,
                                                    const QString& pastaInstalacao) {
    auto w = std::make_unique<TFrmEmitirCte>(c, ContextoEditorCte(a1, pastaInstalacao));
    MostraAtiva(*w);
    return w;
}

} // namespace tulvar::test
