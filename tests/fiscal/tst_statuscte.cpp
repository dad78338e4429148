// The CT-e service status from the main window's menu ("Verificar Status"), installed by the CT-e
// layer and answered by the fake authority over HTTPS: the installation's addresses and roots,
// the settings row's certificate; a paused service told with its code and reason.

#include "fiscal/AberturaCte.h"
#include "nfe/TelasNFe.h"
#include "nfe/TelasStatusFiscal.h"
#include "nfe/uFrmStatusCte.h"
#include "platform/core/Segredo.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/AutoridadeNFeTeste.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// The fake authority outlives the single test, so its certificates are made once and its server is
// started and stopped inside the test.
class TstStatusCte : public QObject {
    Q_OBJECT
    test::AutoridadeNFeTeste aut_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(aut_.criaCertificados());
        // Set before the test calls ProtegeSegredo on the certificate's password, with the key
        // file kept in the authority's own directory.
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(aut_.dir.filePath(S("chave"))));
    }
    // Runs even when a failed check leaves the test early, so the installed service does not
    // remain behind.
    void cleanup() { nfe::RemoveServicoStatusCTe(); }

    void statusDaAutoridade() {
        // Started first because the address written to the CSV below is known only once the server
        // runs.
        aut_.inicia();
        test::JanelaTeste j;
        RegistraTelasNFe();
        InstalaStatusServicoCte();
        TFrmMenu& m = j.f();
        QFile enderecos(j.pasta() + S("/cte-endpoints.csv"));
        QVERIFY(enderecos.open(QIODevice::WriteOnly));
        // The row for environment 2 is the one that answers while the settings hold cte_ambiente
        // 1; change the two together.
        enderecos.write("uf,environment,service,url\nSP,2,CTeStatusServicoV4," + aut_.sefaz->base().toUtf8() +
                        "/CTeStatusServicoV4\n");
        enderecos.close();
        // HTTPS to the fake authority needs its root certificate here. QFile::copy does not
        // overwrite, so an existing file would fail the check.
        QVERIFY(QFile::copy(aut_.ca.ca, j.pasta() + S("/cte-raizes.pem")));
        j.c().exec(
            S("update parametros_nota set webservice_uf = 'SP', cte_ambiente = 1, certificado_caminho = :c, "
              "certificado_numserie = :s, certificado_senha = :p"),
            {{S("c"), aut_.a1.arquivo}, {S("s"), aut_.a1.serie}, {S("p"), ProtegeSegredo(aut_.a1.senha)}});
        // Has to follow the update, so that the window works with the new settings.
        m.ParametrosNFERefresh();
        QAction* item = j.acao(S("VerificarStatus1"));
        // Triggering a disabled action does nothing in Qt, so its state is checked first.
        QVERIFY(item && item->isEnabled());
        item->trigger();
        QVERIFY(FrmStatusCTe);
        TFrmStatusCTe& w = *FrmStatusCTe;
        w.activateWindow();
        {
            // No message is expected: a working service is told in the label alone.
            test::ScriptedPrompts prompts;
            QTest::mouseClick(w.Button1, Qt::LeftButton);
            CONFERE(prompts);
        }
        QCOMPARE(w.lblStatus->text(), S("Serviço em Operação"));
        // One click makes exactly one call.
        QCOMPARE(aut_.sefaz->servicos(), QStringList{S("CTeStatusServicoV4")});
        aut_.sefaz->paralisaServico(108, S("Serviço Paralisado Momentaneamente (curto prazo)"));
        {
            test::ScriptedPrompts prompts;
            // The code and reason given to the fake authority come back joined as "108 - ..." at
            // the end of the message.
            prompts.expect(S("Não Foi Possível Verificar o Status do Serviço: O Serviço da SEFAZ Não Está em "
                             "Operação: 108 - Serviço Paralisado Momentaneamente (curto prazo)"));
            QTest::mouseClick(w.Button1, Qt::LeftButton);
            CONFERE(prompts);
        }
        w.close();
        aut_.para();
    }
};

QTEST_MAIN(TstStatusCte)
#include "tst_statuscte.moc"
