// The monthly unattended mailing of last month's SAT and NF-e XML files through the main
// window's timers: mailed and recorded once after the server accepted, never a box, and a month
// that failed tried again at the next start.

#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmEnviaXmls.h"
#include "platform/core/Clock.h"
#include "shell/TimersMenu.h"
#include "shell/uFrmMenu.h"
#include "tests/support/EnvioXmlTeste.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/MensagemRecebida.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZipLido.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The mailing windows open anywhere in the program.
int JanelasAbertas() {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<TFrmEnviaXmls*>(w))
            ++n;
    return n;
}

} // namespace

class TstEnvioXmlMensal : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;
    std::unique_ptr<TFrmMenu> menu;
    QDir dir;

    void parametros(int porta, const QVariantMap& outras = {}) {
        QDir().mkpath(dir.filePath(S("satlog")));
        test::ParametrosEnvioXml(*c, dir.filePath(S("nfe")), dir.filePath(S("satlog")), QString(), porta,
                                 outras);
    }
    // A start of the program: the main window over the settings as they are now.
    TTimersMenu& inicia() {
        menu.reset();
        menu = std::make_unique<TFrmMenu>(*c, TFrmMenu::Opcoes{pasta->path(), {S("tulvar")}});
        menu->setAttribute(Qt::WA_DeleteOnClose, false);
        menu->show();
        return TimersMenu(*menu);
    }
    int registros(int nome) {
        return int(
            c->exec(S("select count(*) from relatorio_automatico where nome = :n and mes_referencia = 12"),
                    {{S("n"), QString::number(nome)}})
                .integer(0, 0)
                .value_or(-1));
    }
    // December 2026's sales, one cancelled, and a January one that is not last month's.
    void vendasDezembro() {
        test::VendaXmlTeste(*c, QDate(2026, 12, 1), S("S"), S("S"), 901, 2, S("<cfe901/>"));
        test::VendaXmlTeste(*c, QDate(2026, 12, 31), S("S"), S("N"), 902, 2, S("<cfe902/>"), S("<canc902/>"));
        test::VendaXmlTeste(*c, QDate(2027, 1, 2), S("S"), S("S"), 903, 2, S("<janeiro/>"));
    }

private Q_SLOTS:
    void initTestCase() { RegistraTelasFiscal(); }
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        pasta = std::make_unique<QTemporaryDir>();
        dir = QDir(pasta->path());
        test::ProgramaEnvioXml(pasta->path());
        c->exec(S("delete from relatorio_automatico"));
        // 10 January 2027, a Sunday: no update check.
        Clock::setFixed(QDateTime(QDate(2027, 1, 10), QTime(10, 0, 0)));
    }
    void cleanup() {
        menu.reset();
        Clock::release();
        pasta.reset();
        tdb.reset();
    }

    // The timers fill in what the fiscal wing registers.
    void registered() { QVERIFY(bool(ServicosTimers().EnviaXmlMensal)); }

    // SAT then NF-e: each month mailed to the accountant, recorded once the server accepted, the
    // window closed; the next tick of the month sends nothing again.
    void completeMonthMailedAndRecordedOnce() {
        test::FakeSmtpServer srv;
        parametros(srv.porta());
        vendasDezembro();
        test::NotaXmlTeste(*c, 31, QDate(2026, 12, 15), false, S("31-nfe.xml"), S("<nfe31/>"), {},
                           {{S("cstat"), 100}});
        test::NotaXmlTeste(*c, 32, QDate(2026, 12, 16), true, S("32-nfe.xml"), S("<nfe32/>"), S("<canc32/>"));
        ScriptedPrompts p; // no box at all
        TTimersMenu& t = inicia();
        t.TimerRelatorioAutomaticoSATTimer();
        QCOMPARE(t.UltimoMensal[1], TResultadoTarefa::Feito);
        QTRY_COMPARE(JanelasAbertas(), 0); // closed once the mailing was handed over
        QTRY_COMPARE_WITH_TIMEOUT(registros(1), 1, 20000);
        QCOMPARE(menu->lblmensagens()->text(), S("Email enviado com sucesso!"));
        QVERIFY(menu->lblmensagens()->isVisible());

        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].destinatarios, QStringList{S("CONTADOR@EXAMPLE.COM")});
        QVERIFY(
            test::CabecalhoRecebido(s[0].dados)
                .contains(QByteArray("Subject: =?UTF-8?B?" + S("Xmls do mês").toUtf8().toBase64() + "?=")));
        const auto partes = test::PartesRecebidas(s[0].dados);
        QCOMPARE(partes.size(), 2); // the archive only: no sales report unattended
        QCOMPARE(test::CorpoParteRecebida(partes[0]), QByteArray("Segue os arquivos."));
        QVERIFY(partes[1].contains("ArquivosSAT_De_01122026ate_31122026.zip"));
        const QString zip = dir.filePath(S("ArquivosSAT_De_01122026ate_31122026.zip"));
        const auto e = test::EntradasZip(zip);
        QCOMPARE(e.keys(), (QStringList{S("Canceladas/01122026ate_31122026/Caixa2CFeCancelado-902.xml"),
                                        S("Transmitidas/01122026ate_31122026/Caixa2CFe-901.xml"),
                                        S("Transmitidas/01122026ate_31122026/Caixa2CFe-902.xml")}));
        QCOMPARE(e.value(S("Transmitidas/01122026ate_31122026/Caixa2CFe-901.xml")), QByteArray("<cfe901/>"));
        QVERIFY(!QFile::exists(dir.filePath(S("RelatorioVendas_De_01122026ate_31122026.pdf"))));

        QVERIFY(t.TimerRelatorioAutomaticoNFe->isActive());
        t.TimerRelatorioAutomaticoNFeTimer();
        QCOMPARE(t.UltimoMensal[2], TResultadoTarefa::Feito);
        QTRY_COMPARE_WITH_TIMEOUT(registros(2), 1, 20000);
        const auto nfe = test::EntradasZip(dir.filePath(S("ArquivosNfe_De_01122026ate_31122026.zip")));
        QCOMPARE(nfe.keys(),
                 (QStringList{S("Canceladas/202612/32-nfe.xml"), S("Transmitidas/202612/31-nfe.xml")}));
        QCOMPARE(nfe.value(S("Canceladas/202612/32-nfe.xml")), QByteArray("<canc32/>"));

        // Later that month, and at the next start: done, nothing sent again.
        t.TimerRelatorioAutomaticoSATTimer();
        t.TimerRelatorioAutomaticoNFeTimer();
        QCOMPARE(t.UltimoMensal[1], TResultadoTarefa::Nada);
        QCOMPARE(t.UltimoMensal[2], TResultadoTarefa::Nada);
        Clock::setFixed(QDateTime(QDate(2027, 1, 25), QTime(8, 0, 0)));
        TTimersMenu& t2 = inicia();
        t2.TimerRelatorioAutomaticoSATTimer();
        QCOMPARE(t2.UltimoMensal[1], TResultadoTarefa::Nada);
        QTest::qWait(200);
        QCOMPARE(srv.sessoes().size(), 2);
        QCOMPARE(registros(1), 1);
        QCOMPARE(registros(2), 1);
        CONFERE(p);
    }

    // A run that would have warned or asked returns false without a box: its reason in the main
    // window's messages, nothing recorded, the window left open with its list.
    void refusedRunsShowNoBox_data() {
        QTest::addColumn<int>("nome");
        QTest::addColumn<QString>("contador");
        QTest::addColumn<QString>("satLog");
        QTest::addColumn<bool>("semTexto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("SAT two-character address")
            << 1 << S("ab") << S("satlog") << false << S("Favor Insira um Email Válido");
        QTest::newRow("NF-e two-character address")
            << 2 << S("ab") << S("satlog") << false << S("Favor Insira um Email Válido");
        QTest::newRow("SAT without its folder")
            << 1 << S("contador@example.com") << S("naoexiste") << false
            << S("Verifique se o Caminho Sat Logs está configurado nos Parametros!");
        QTest::newRow("NF-e files missing: no question")
            << 2 << S("contador@example.com") << S("satlog") << true
            << S("Arquivos Não Encontrados no destino, Favor Verificar");
    }
    void refusedRunsShowNoBox() {
        QFETCH(int, nome);
        QFETCH(QString, contador);
        QFETCH(QString, satLog);
        QFETCH(bool, semTexto);
        QFETCH(QString, mensagem);
        test::FakeSmtpServer srv;
        parametros(srv.porta(), {{S("contador_email"), contador}, {S("sat_log"), dir.filePath(satLog)}});
        vendasDezembro();
        test::NotaXmlTeste(*c, 31, QDate(2026, 12, 15), false, S("31-nfe.xml"),
                           semTexto ? QString() : S("<n/>"), {}, {{S("cstat"), 100}});
        ScriptedPrompts p;
        TTimersMenu& t = inicia();
        if (nome == 1)
            t.TimerRelatorioAutomaticoSATTimer();
        else
            t.TimerRelatorioAutomaticoNFeTimer();
        CONFERE(p);
        QCOMPARE(t.UltimoMensal[nome], TResultadoTarefa::NaoFeito);
        QVERIFY(menu->lblmensagens()->text().startsWith(mensagem));
        QVERIFY(menu->lblmensagens()->isVisible());
        QCOMPARE(JanelasAbertas(), 1);
        QTest::qWait(200);
        QCOMPARE(srv.sessoes().size(), 0);
        QCOMPARE(registros(nome), 0);
    }

    // The server refuses the mail: the month stays unrecorded and the next start sends it.
    void refusedMailTriedAgainAtNextStart() {
        test::FakeSmtpServer::Opcoes o;
        o.recusaRemetente = true;
        auto recusa = std::make_unique<test::FakeSmtpServer>(o);
        parametros(recusa->porta());
        vendasDezembro();
        ScriptedPrompts p;
        TTimersMenu& t = inicia();
        t.TimerRelatorioAutomaticoSATTimer();
        QCOMPARE(t.UltimoMensal[1], TResultadoTarefa::Feito); // handed to the mail sending
        QTRY_VERIFY_WITH_TIMEOUT(menu->lblmensagens()->text().startsWith(S("Erro no envio do email : ")),
                                 20000);
        QCOMPARE(recusa->sessoes(1).size(), 1);
        QCOMPARE(registros(1), 0);

        test::FakeSmtpServer aceita;
        c->exec(S("update parametros_nota set email_port = :p"), {{S("p"), aceita.porta()}});
        Clock::setFixed(QDateTime(QDate(2027, 1, 11), QTime(9, 0, 0)));
        TTimersMenu& t2 = inicia();
        t2.TimerRelatorioAutomaticoSATTimer();
        QTRY_COMPARE_WITH_TIMEOUT(registros(1), 1, 20000);
        QCOMPARE(aceita.sessoes(1).size(), 1);
        CONFERE(p);
    }
};

QTEST_MAIN(TstEnvioXmlMensal)
#include "tst_envioxmlmensal.moc"
