// The fake tax authority for a try of the CT-e manager on the desktop: it runs on 127.0.0.1 until
// the program is stopped, with a test CA and a store A1 (CNPJ 11.222.333/0001-81) made in
// "<program folder>/sefaz-ca"; the installation's CT-e tables (`cte-endpoints.csv`,
// `cte-qrcode-urls.csv`) and trusted roots (`cte-raizes.pem`) are written in the program folder.
// It prints the A1's file, serial and password as the settings row keeps it (protected with this
// user's key), for `certificado_caminho`, `certificado_numserie` and `certificado_senha`.
//
//   tulvar_fake_sefaz <program folder>

#include "platform/core/Segredo.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/CteTeste.h"
#include "tests/support/FakeSefaz.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace tulvar::test;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: tulvar_fake_sefaz <pasta do programa>\n");
        return 2;
    }
    const QDir pasta(a[1]);
    pasta.mkpath(QStringLiteral("sefaz-ca"));
    const CertificadosTeste ca =
        CertificadosTeste::cria(pasta.filePath(QStringLiteral("sefaz-ca")), QStringLiteral("127.0.0.1"));
    const A1Teste a1 = CriaA1Teste(ca, pasta.filePath(QStringLiteral("sefaz-ca/a1.pfx")));
    FakeSefaz sefaz(ca);
    QFile enderecos(pasta.filePath(QStringLiteral("cte-endpoints.csv")));
    if (!enderecos.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    enderecos.write("uf,environment,service,url\n");
    for (const char* s : {"CTeRecepcaoSincV4", "CTeConsultaV4", "CTeRecepcaoEventoV4", "CTeStatusServicoV4"})
        enderecos.write("SP,2," + QByteArray(s) + ',' + sefaz.base().toUtf8() + '/' + s + '\n');
    enderecos.close();
    QFile::remove(pasta.filePath(QStringLiteral("cte-raizes.pem")));
    QFile::copy(ca.ca, pasta.filePath(QStringLiteral("cte-raizes.pem")));
    GravaQrCodeCte(pasta.path());
    std::printf("autoridade %s\ncertificado_caminho %s\ncertificado_numserie %s\ncertificado_senha %s\n",
                qPrintable(sefaz.base()), qPrintable(a1.arquivo), qPrintable(a1.serie),
                qPrintable(tulvar::ProtegeSegredo(a1.senha)));
    std::fflush(stdout);
    return app.exec();
}
