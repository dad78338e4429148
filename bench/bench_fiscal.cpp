// Builds, validates and signs a 100-item NFC-e, a number of times: bench_fiscal [documentos].
// Prints the time of the first document (which compiles the schema) and the mean of the others
// in milliseconds, and how many schemas were compiled in the run (one).

#include "platform/fiscal/Emissao.h"
#include "platform/fiscal/Esquemas.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/NFeTeste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::fiscal;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    QTemporaryDir dir;
    const auto ca = test::CertificadosTeste::cria(dir.path());
    const auto a1 = test::CriaA1Teste(ca, dir.filePath(QStringLiteral("a1.pfx")));
    QFile f(a1.arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const CertificadoA1 cert = CertificadoA1::abre(f.readAll(), a1.senha);
    const SuplementoNFCe s{QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"),
                           QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"),
                           {QStringLiteral("1"), QStringLiteral("CSC-BENCH")}};
    QElapsedTimer t;
    t.start();
    qint64 tamanho = AssinaNFe(test::NFCeTeste(100, 1), cert, &s).xml.size();
    const double primeiro = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    for (int i = 0; i < n; ++i)
        tamanho += AssinaNFe(test::NFCeTeste(100, 2 + i), cert, &s).xml.size();
    const double media = double(t.nsecsElapsed()) / 1e6 / n;
    std::printf("primeiro (com o esquema): %.1f ms\nmédia de %d NFC-e de 100 itens: %.2f ms\nesquemas "
                "compilados: %d\n"
                "bytes: %lld\n",
                primeiro, n, media, EsquemasCompilados(), static_cast<long long>(tamanho));
    return 0;
}
