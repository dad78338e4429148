// From the main window's menu: the CT-e service status, offered only once the CT-e layer installed
// its service (a recording one here), with its own chooser when the settings name no certificate;
// and the SAT's operational status of the station's software SAT, seventeen lines after the
// empty one, closed with Esc.

#include "nfe/TelasNFe.h"
#include "nfe/TelasStatusFiscal.h"
#include "nfe/uFrmConsultaStatusSAT.h"
#include "nfe/uFrmStatusCte.h"
#include "platform/core/Failure.h"
#include "platform/core/Segredo.h"
#include "shell/DispositivosEstacao.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/LinhaParametrosNota.h"
#include "tests/support/SatTeste.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

class TstStatusCTeSAT : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    static void Clica(QWidget* w) {
        QVERIFY(w->isVisible());
        QVERIFY(w->isEnabled());
        QTest::mouseClick(w, Qt::LeftButton);
    }
    static void Fecha() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(dir_.filePath(S("chave"))));
    }
    void cleanup() {
        nfe::RemoveServicoStatusCTe();
        InstalaDispositivosFiscais(nullptr);
    }

    // Disabled while no CT-e service is installed; installed, the screen takes the layer's
    // chooser when the row has no serial (its choice saved and told), asks with the serial and the
    // plain password, and asks at once the next time. A chooser given up leaves the serial blank
    // and the query still runs, failing with its reason; the button is back in every case.
    void cte() {
        test::JanelaTeste j;
        RegistraTelasNFe();
        TFrmMenu& m = j.f();
        j.c().exec(S("update parametros_nota set certificado_numserie = '', certificado_senha = :p"),
                   {{S("p"), ProtegeSegredo(S("senha-cte"))}});
        m.ParametrosNFERefresh();
        QAction* item = j.acao(S("VerificarStatus1"));
        QVERIFY(item);
        QVERIFY(!item->isEnabled());

        QStringList chamadas;
        std::optional<QString> escolha = S("7A7B7C");
        nfe::TServicoStatusCTe s;
        s.selecionaCertificado = [&](QWidget*) {
            chamadas << S("seletor");
            return escolha;
        };
        s.statusServico = [&](const QString& serie, const QString& senha) {
            chamadas << S("status ") + serie + u'/' + senha;
            if (serie.isEmpty())
                throw Failure(S("Nenhum certificado selecionado."));
            return S("Serviço em Operação");
        };
        nfe::InstalaServicoStatusCTe(s);
        QVERIFY(item->isEnabled());
        item->trigger();
        QVERIFY(FrmStatusCTe);
        TFrmStatusCTe& w = *FrmStatusCTe;
        QCOMPARE(w.windowTitle(), S("Status do Serviço CTe"));
        w.activateWindow();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("Numero do Certificado Foi Alterado nos Parametros!"));
            Clica(w.Button1);
            CONFERE(prompts);
        }
        QCOMPARE(chamadas, (QStringList{S("seletor"), S("status 7A7B7C/senha-cte")}));
        QCOMPARE(w.lblStatus->text(), S("Serviço em Operação"));
        QCOMPARE(test::ValorParametrosNota(j.c(), 1, 1, S("certificado_numserie")), S("7A7B7C"));
        QCOMPARE(m.ParametrosNFE.text(S("certificado_numserie")), S("7A7B7C"));
        chamadas.clear();
        {
            test::ScriptedPrompts prompts;
            Clica(w.Button1);
            CONFERE(prompts);
        }
        QCOMPARE(chamadas, QStringList{S("status 7A7B7C/senha-cte")});

        j.c().exec(S("update parametros_nota set certificado_numserie = null"));
        m.ParametrosNFERefresh();
        chamadas.clear();
        escolha.reset();
        w.lblStatus->clear();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(
                S("Não Foi Possível Verificar o Status do Serviço: Nenhum certificado selecionado."));
            Clica(w.Button1);
            CONFERE(prompts);
        }
        QCOMPARE(chamadas, (QStringList{S("seletor"), S("status /senha-cte")}));
        QCOMPARE(test::ValorParametrosNota(j.c(), 1, 1, S("certificado_numserie")), S("<nulo>"));
        QCOMPARE(w.lblStatus->text(), QString());
        QVERIFY(w.Button1->isEnabled());
        QCOMPARE(w.Button1->text(), S("Clique Aqui para Verificar o Serviço"));
        QVERIFY(j.log().contains(S("Verificar Status")));

        w.close();
        Fecha();
        nfe::RemoveServicoStatusCTe();
        QVERIFY(!item->isEnabled());
    }

    // The station's software SAT: told when there is none; set up, its status shows the empty
    // line and the seventeen labelled lines in their order, with the device's serial and state;
    // no log line; Esc closes it.
    void sat() {
        test::JanelaTeste j;
        RegistraTelasNFe();
        TFrmMenu& m = j.f();
        QTemporaryDir programa;
        auto d = std::make_unique<TDispositivosEstacao>(programa.path());
        TDispositivosEstacao* dispositivos = d.get();
        InstalaDispositivosFiscais(std::move(d));
        QAction* item = j.acao(S("ConsultarVenda2"));
        QVERIFY(item && item->isEnabled());
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("O SAT não está configurado nesta estação."));
            item->trigger();
            CONFERE(prompts);
        }
        QVERIFY(!FrmConsultaStatusSAT);
        j.c().exec(S("update parametros_nota set sat_codigo_ativacao = :c, sat_ambiente = 1"),
                   {{S("c"), ProtegeSegredo(test::kAtivacao)}});
        m.ParametrosNFERefresh();
        dispositivos->AjustarSAT(m);
        QVERIFY(dispositivos->sat()->ativado());
        const int logAntes = int(j.log().size());
        item->trigger();
        QVERIFY(FrmConsultaStatusSAT);
        TFrmConsultaStatusSAT& w = *FrmConsultaStatusSAT;
        QCOMPARE(w.windowTitle(), S("Status Operacional do SAT"));
        const QStringList linhas = w.mLog->toPlainText().split(u'\n');
        QCOMPARE(linhas.size(), 18);
        QCOMPARE(linhas.first(), QString());
        const QStringList rotulos = {S("NSERIE.........: "), S("LAN_MAC........: "), S("STATUS_LAN.....: "),
                                     S("NIVEL_BATERIA..: "), S("MT_TOTAL.......: "), S("MT_USADA.......: "),
                                     S("DH_ATUAL.......: "), S("VER_SB.........: "), S("VER_LAYOUT.....: "),
                                     S("ULTIMO_CFe.....: "), S("LISTA_INICIAL..: "), S("LISTA_FINAL....: "),
                                     S("DH_CFe.........: "), S("DH_ULTIMA......: "), S("CERT_EMISSAO...: "),
                                     S("CERT_VENCIMENTO: "), S("ESTADO_OPERACAO: ")};
        for (int i = 0; i < rotulos.size(); ++i)
            QVERIFY2(linhas.at(i + 1).startsWith(rotulos.at(i)), qPrintable(linhas.at(i + 1)));
        QCOMPARE(linhas.at(1), rotulos.at(0) + dispositivos->sat()->numeroSerie());
        QCOMPARE(linhas.at(3), rotulos.at(2) + S("CONECTADO"));
        QCOMPARE(linhas.at(17), rotulos.at(16) + S("DESBLOQUEADO"));
        QCOMPARE(linhas.at(7).size(), rotulos.at(6).size() + 19);   // dd/MM/yyyy HH:mm:ss
        QCOMPARE(linhas.at(16).size(), rotulos.at(15).size() + 10); // dd/MM/yyyy
        QCOMPARE(int(j.log().size()), logAntes);
        m.show();
        m.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        w.mLog->setFocus();
        QCOMPARE(QApplication::focusWidget(), w.mLog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        Fecha();
        QVERIFY(!FrmConsultaStatusSAT);
    }
};

QTEST_MAIN(TstStatusCTeSAT)
#include "tst_statusctesat.moc"
