// The certificate expiry warning of the start of the day, over certificates of the test authority
// with a chosen end of validity: each side of the 15-day warning and of the 100-day limit, a
// certificate already expired, a wrong password and a serial that is not there.

#include "fiscal/TelasFiscal.h"
#include "fiscal/VencimentoCertificado.h"
#include "platform/core/Segredo.h"
#include "shell/TimersMenu.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/ScriptedPrompts.h"

#include <QLabel>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The computer's date of the cases.
const QDateTime kMeiaNoite(QDate(2026, 3, 5), QTime(0, 0));

} // namespace

class TstVencimentoCertificado : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    test::CertificadosTeste autoridade;
    int arquivos = 0;

private Q_SLOTS:
    void initTestCase() {
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta.filePath(U("chave"))));
        autoridade = test::CertificadosTeste::cria(pasta.path());
        RegistraTelasFiscal();
    }
    void cleanup() { Clock::release(); }

    void aviso_data() {
        QTest::addColumn<QDateTime>("validade");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("aviso");
        const QString certa = U("senha-a1");
        const QString serie = U("1A2B3C");
        const QString renovar = U("\nFavor Providenciar a renovação do mesmo!");
        QTest::newRow("em 20 dias") << kMeiaNoite.addDays(20) << certa << serie << QString();
        QTest::newRow("15 dias e um segundo")
            << kMeiaNoite.addDays(15).addSecs(1) << certa << serie << QString();
        QTest::newRow("15 dias") << kMeiaNoite.addDays(15) << certa << serie
                                 << U("Seu Certificado Digital Expira dia 20/03/2026") + renovar;
        QTest::newRow("hoje à tarde") << kMeiaNoite.addSecs(15 * 3600) << certa << serie
                                      << U("Seu Certificado Digital Expira dia 05/03/2026") + renovar;
        QTest::newRow("ontem") << kMeiaNoite.addSecs(-12 * 3600) << certa << serie
                               << U("Seu Certificado Digital Expirou dia 04/03/2026") + renovar;
        QTest::newRow("há 100 dias") << kMeiaNoite.addDays(-100) << certa << serie
                                     << U("Seu Certificado Digital Expirou dia 25/11/2025") + renovar;
        QTest::newRow("há mais de 100 dias")
            << kMeiaNoite.addDays(-100).addSecs(-1) << certa << serie << QString();
        QTest::newRow("senha errada") << kMeiaNoite.addDays(5) << U("outra") << serie << QString();
        QTest::newRow("outro certificado") << kMeiaNoite.addDays(5) << certa << U("FFFF") << QString();
    }
    // Through the start-of-day step of the main window, on its label, with no box shown.
    void aviso() {
        QFETCH(QDateTime, validade);
        QFETCH(QString, senha);
        QFETCH(QString, serie);
        QFETCH(QString, aviso);
        test::JanelaTeste j;
        // the settings keep a short path
        const QString arquivo = pasta.filePath(U("a1-%1.pfx").arg(++arquivos));
        test::CriaA1Teste(autoridade, arquivo, validade);
        j.c().exec(U("update parametros_nota set certificado_numserie = :s, certificado_caminho = :a, "
                     "certificado_senha = :p"),
                   {{U("s"), serie}, {U("a"), arquivo}, {U("p"), ProtegeSegredo(senha)}});
        j.f().ParametrosNFE.reopen();
        Clock::setRealFixed(kMeiaNoite.addSecs(10 * 3600));
        ScriptedPrompts p;
        TimersMenu(j.f()).IniciaNovidadesTimer();
        CONFERE(p);
        QLabel* l = j.f().lblmensagens();
        QCOMPARE(l->isVisibleTo(&j.f()), !aviso.isEmpty());
        if (!aviso.isEmpty())
            QCOMPARE(l->text(), aviso);
    }

    // A blank serial is not looked at; a null one ends the check before any certificate is read.
    void semSerie() {
        test::JanelaTeste j;
        const QString arquivo = pasta.filePath(U("vencido.pfx"));
        test::CriaA1Teste(autoridade, arquivo, kMeiaNoite.addDays(-1));
        for (const QVariant& serie : {QVariant(U("   ")), QVariant()}) {
            j.c().exec(U("update parametros_nota set certificado_numserie = :s, certificado_caminho = :a, "
                         "certificado_senha = :p"),
                       {{U("s"), serie}, {U("a"), arquivo}, {U("p"), ProtegeSegredo(U("senha-a1"))}});
            j.f().ParametrosNFE.reopen();
            Clock::setRealFixed(kMeiaNoite);
            TimersMenu(j.f()).IniciaNovidadesTimer();
            VerificaVencimentoCertificado(j.f(), pasta.path());
            QVERIFY(!j.f().lblmensagens()->isVisibleTo(&j.f()));
        }
    }
};

QTEST_MAIN(TstVencimentoCertificado)
#include "tst_vencimentocertificado.moc"
