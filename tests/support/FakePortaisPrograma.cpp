// The fake public portals for a try on the desktop: both run on 127.0.0.1 until the program is
// stopped, and `Fiscal.ini` in the given folder (the program's) is written to reach them. The NF-e
// portal's result is the supplier's document of PaginaPortalNFeTeste.h, addressed to the CNPJ
// given (the store's), and the SAT query knows the key given, cancelled when asked.
//
//   tulvar_fake_portais <program folder> <store CNPJ, digits> <SAT key, 44 digits> [cancelado]

#include "tests/support/CertificadosTeste.h"
#include "tests/support/FakePortaisConsulta.h"
#include "tests/support/PaginaPortalNFeTeste.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

using namespace tulvar::test;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) {
        std::fprintf(stderr, "uso: tulvar_fake_portais <pasta do programa> <CNPJ da loja> <chave do CF-e>\n");
        return 2;
    }
    const QString pasta = a[1];
    QDir().mkpath(QDir(pasta).filePath(QStringLiteral("portais-ca")));
    const CertificadosTeste ca = CertificadosTeste::cria(QDir(pasta).filePath(QStringLiteral("portais-ca")),
                                                         QStringLiteral("127.0.0.1"));
    PaginaPortalTeste pagina = PaginaPortalNFeTeste();
    const QString cnpj = a[2];
    pagina.dest[1] = cnpj.left(2) + u'.' + cnpj.mid(2, 3) + u'.' + cnpj.mid(5, 3) + u'/' + cnpj.mid(8, 4) +
                     u'-' + cnpj.mid(12, 2);
    FakePortalNFe nfe(ca, HtmlPaginaPortal(TextoPaginaPortal(pagina)), pagina.chave);
    FakeConsultaSat sat(ca);
    QStringList g;
    for (qsizetype i = 0; i < a[3].size(); i += 4)
        g << a[3].mid(i, 4);
    sat.cadastra(g.join(u'-'), a.size() > 4 && a[4] == u"cancelado");
    QFile f(QDir(pasta).filePath(QStringLiteral("Fiscal.ini")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    f.write(QStringLiteral("[PortalNFe]\nEndereco=%1\nTipoConteudo=XbSeqxE8pl8=\nRaizesConfiaveis=%2\n"
                           "[ConsultaSAT]\nHost=%3\nEnderecoCancelado=https://www.fazenda.sp.gov.br/sat/\n"
                           "RaizesConfiaveis=%2\n")
                .arg(nfe.base(), ca.ca, sat.host())
                .toUtf8());
    f.close();
    std::printf("NF-e: %s chave %s captcha %s\nSAT: %s captcha %s\n", qPrintable(nfe.base()),
                qPrintable(pagina.chave), qPrintable(nfe.captcha()), qPrintable(sat.host()),
                qPrintable(sat.captcha()));
    std::fflush(stdout);
    return app.exec();
}
