#pragma once

// The screens of the documents addressed to the company as a recording stand-in: the purchase
// entry's "Importar Chave" and "Manifestação Dest." call it. Header-only: only the stock tests
// include it, and they link the stock folder.

#include "stock/ServicosEntrada.h"

#include <QString>
#include <QStringList>

namespace tulvar::test {

struct TelasGravadas : TTelasDestinatario {
    QStringList chamadas;
    QString arquivo = QStringLiteral("/tmp/nfe-fixture.xml"); // the portal's `ArquivoGerado`
    QString ImportarNFeSefaz(QWidget*, const QString& sufixo) override {
        chamadas << QStringLiteral("portal") + sufixo;
        return arquivo;
    }
    void ManifestoDestinatario(QWidget*) override { chamadas << QStringLiteral("manifesto"); }
    bool manifesto = true;
    bool TemManifestoDestinatario() const override { return manifesto; }
};

} // namespace tulvar::test
