#pragma once

// The fake authority of a test with its certificates: the test CA and the store's A1 made once in
// a folder of the test, and a FakeSefaz on 127.0.0.1 started for each test function. Header-only.

#include "platform/fiscal/WebServiceNFe.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/FakeSefaz.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace tulvar::test {

struct AutoridadeNFeTeste {
    QTemporaryDir dir;
    CertificadosTeste ca;
    A1Teste a1;
    std::unique_ptr<FakeSefaz> sefaz;

    // In initTestCase.
    bool criaCertificados() {
        if (!dir.isValid())
            return false;
        ca = CertificadosTeste::cria(dir.path(), QStringLiteral("127.0.0.1"));
        QDir(dir.path()).mkpath(QStringLiteral("cert"));
        a1 = CriaA1Teste(ca, dir.filePath(QStringLiteral("cert/a1.pfx")));
        return true;
    }
    void inicia() { sefaz = std::make_unique<FakeSefaz>(ca); }
    void para() { sefaz.reset(); }

    // The A1 as the station finds it in its store, by serial number and password.
    fiscal::CertificadoA1 certificado() const {
        return fiscal::RepositorioCertificados(dir.filePath(QStringLiteral("cert")))
            .porSerie(a1.serie, a1.senha);
    }
    // A client towards the fake; `transmitidas` empty keeps the configuration's folder.
    fiscal::ClienteNFe cliente(int tempoTotalMs = 10000, const QString& transmitidas = {}) const {
        fiscal::ConfiguracaoNFe c = ConfiguracaoNFeTeste(*sefaz, ca, tempoTotalMs);
        if (!transmitidas.isEmpty())
            c.pastaTransmitidas = transmitidas;
        return fiscal::ClienteNFe(c, certificado());
    }
    // A model-55 client of a store of SP whose national environment answers at the fake under
    // base() + "/AN", and the states of the recipient's events (RJ, RS) at base().
    fiscal::ClienteNFe clienteNacional() const {
        fiscal::ConfiguracaoNFe c = ConfiguracaoNFeTeste(*sefaz, ca);
        c.modelo = 55;
        c.enderecos.defineBase(QStringLiteral("AN"), 2, sefaz->base() + QStringLiteral("/AN"));
        for (const char* uf : {"RJ", "RS"})
            c.enderecos.defineBase(QLatin1String(uf), 2, sefaz->base());
        return fiscal::ClienteNFe(c, certificado());
    }
};

} // namespace tulvar::test
