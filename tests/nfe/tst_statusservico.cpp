// The NF-e and NFC-e service-status screens against the fake authority: the query at once with a
// serial in the settings, the chooser first without one (its choice stored before the query,
// Cancel leaving the query to fail for want of a certificate), the failures told with their
// reason and the button back in every case; and each model reaching its own environment and
// addresses.

#include "nfe/ConexaoNFe.h"
#include "nfe/SelecionarCertificadoNFE.h"
#include "nfe/uFrmStatusNFCE.h"
#include "nfe/uFrmStatusNFE.h"
#include "platform/core/Segredo.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/LinhaParametrosNota.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;

namespace {
QString S(const char* t) {
    // Decodes the literal as UTF-8 instead of the system's encoding, so accented texts compare
    // equal to what the screens show on any machine.
    return QString::fromUtf8(t);
}
// Caption of the button at rest; botao() checks that it is back after success and after failure
// alike.
const char* const kLegenda = "Clique Aqui para Verificar o Serviço";
const char* const kPrefixo = "Não Foi Possível Verificar o Status do Serviço: ";
} // namespace

class TstStatusServico : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // ca_ signs the store's certificate and is handed to the fake authority; outraAc_ signs just
    // the stranger's, which is how the refusal in botao() comes about.
    test::CertificadosTeste ca_, outraAc_;
    // Both files lie in the same certificate folder and share one password, so the single
    // certificado_senha written by Linha() opens either of them.
    test::A1Teste a1_, estranho_;
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<test::FakeSefaz> sefaz_;
    // Shared by Linha(), which fills it, the screen, which gets a pointer to it, and the client,
    // which reads it anew on each call.
    TParametros linha_{S("ParametrosNFE")};
    // Counts the runs of the refresh callback given in Ambiente(); a query that stores no serial
    // must leave it at 0.
    int atualizacoes_ = 0;
    // What the screen looked like while the query ran.
    QStringList duranteConsulta_;

    QString pastaCert() const { return dir_.filePath(S("cert")); }
    void Linha(const QString& serie, int ambienteNFe = 1, int ambienteNFCe = 1) {
        // The table is emptied first, so the row inserted next is the one that the settings
        // dataset and the final checks see.
        db_->conn().exec(S("delete from parametros_nota"));
        db_->conn().exec(S("insert into parametros_nota (estacao, loja, webservice_uf, webservice_ambiente, "
                           "nfce_ambiente, certificado_numserie, certificado_caminho, certificado_senha, "
                           "geral_salvar) values (1, 1, 'SP', :a, :n, :s, '', :p, 1)"),
                         {{S("a"), ambienteNFe},
                          {S("n"), ambienteNFCe},
                          {S("s"), serie},
                          {S("p"), ProtegeSegredo(a1_.senha)}});
        // Opened after the insert, so the dataset already holds the new serial. Call Linha()
        // before using a screen, because both the screen and its client read linha_.
        linha_.setSQL(S("select * from parametros_nota where estacao = 1 and loja = 1"));
        linha_.open(db_->conn());
    }
    ::nfe::TAmbienteStatusServico Ambiente(TJanelaStatusServico** janela) {
        ::nfe::TAmbienteStatusServico a;
        // The callback reopens the dataset after the screen stored a chosen serial; without it the
        // client built next would still read the blank one.
        a.linha = {&db_->conn(), &linha_, [this] {
                       ++atualizacoes_;
                       linha_.reopen();
                   }};
        a.pastaCertificados = pastaCert();
        // Runs when the query starts, not when the window is built. It takes the address of the
        // window pointer because the window is constructed from this very environment and so
        // cannot exist yet.
        a.cliente = [this, janela] {
            // While the pointer is null nothing is noted down, which lets tecladoPerguntaEFecha()
            // use the same environment without watching the button.
            if (*janela)
                duranteConsulta_ << (*janela)->Button1->text() +
                                        ((*janela)->Button1->isEnabled() ? S("/ligado") : S("/desligado"));
            TComponentesFiscais comp;
            comp.ACBrNFe1.UF = S("SP");
            comp.ACBrNFe1.Ambiente = TAmbienteFiscal::Homologacao;
            tulvar::nfe::TConexaoNFe x = tulvar::nfe::ConexaoNFe55(linha_, comp, dir_.path(), pastaCert());
            // State and environment must match the component above: SP with Homologacao is
            // environment 2, and the fake's address is set for just that pair.
            x.configuracao.enderecos.defineBase(S("SP"), 2, sefaz_->base());
            // The fake presents a certificate from the test authority, which no system store
            // knows, so the connection needs this root file.
            x.configuracao.arquivoRaizesConfiaveis = ca_.ca;
            // Short limits let the case without an answer end after about a second and a half.
            x.configuracao.tempoConexaoMs = 1500;
            x.configuracao.tempoTotalMs = 1500;
            return x.cliente();
        };
        return a;
    }
    // The chooser, answered as the clerk does once it shows: the certificate's row and OK, or Esc.
    void RespondeSeletor(QTimer& espera, const QString& serie, QStringList& oferecidas) {
        // The click that opens the chooser does not return until the chooser closes, so the answer
        // has to come from a timer running inside the modal loop. It must be started before that
        // click.
        espera.setInterval(10);
        // The timer and the list are captured by reference and must outlive the wait; the serial
        // is copied.
        QObject::connect(&espera, &QTimer::timeout, [&espera, serie, &oferecidas] {
            auto* d = qobject_cast<TfrSelecionarCertificado*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            // Stopped before the keys and clicks below, which process events and could otherwise
            // let the timer fire again in the middle of the answer.
            espera.stop();
            QTableWidget* g = d->StringGrid1;
            g->setFocus();
            for (int i = 0; i < g->rowCount(); ++i)
                oferecidas << g->item(i, 0)->text();
            if (serie.isEmpty()) {
                QTest::keyClick(g, Qt::Key_Escape);
            } else {
                // Moves down until the current row's first column holds the serial. The row-count
                // test ends the walk on the last row when the serial is not found, instead of
                // looping for ever.
                while (g->item(g->currentRow(), 0)->text() != serie && g->currentRow() + 1 < g->rowCount())
                    QTest::keyClick(g, Qt::Key_Down);
                QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                                  Qt::LeftButton);
            }
            if (d->isVisible())
                d->reject(); // never left open
        });
        espera.start();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Set before the first Linha(), which protects the certificate's password with
        // ProtegeSegredo.
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(dir_.filePath(S("chave"))));
        ca_ = test::CertificadosTeste::cria(dir_.path(), S("127.0.0.1"));
        // The folders must exist before the certificate files are written into them; each
        // authority gets a folder of its own.
        QDir(dir_.path()).mkpath(S("cert"));
        QDir(dir_.path()).mkpath(S("outra"));
        outraAc_ = test::CertificadosTeste::cria(dir_.filePath(S("outra")));
        a1_ = test::CriaA1Teste(ca_, dir_.filePath(S("cert/loja.pfx")));
        // Signed by an authority the fake does not know: refused at the connection.
        estranho_ = test::CriaA1Teste(outraAc_, dir_.filePath(S("cert/estranho.pfx")), a1_.senha,
                                      S("44555666000199"), 0x55AA, S("ESTRANHA LTDA"));
    }
    // Runs before each data row too, so the request count, the stored serial and the refresh count
    // start afresh for each case.
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        sefaz_ = std::make_unique<test::FakeSefaz>(ca_);
        atualizacoes_ = 0;
        duranteConsulta_.clear();
    }
    void cleanup() {
        // The dataset is closed while its connection still exists; the database goes last.
        linha_.close();
        sefaz_.reset();
        db_.reset();
    }

    // The button's cases: the serial of the row ("" blank, "loja" the store's certificate,
    // "estranho" one the authority refuses), the chooser's answer, the fake's behaviour; what the
    // label shows, the message told, the serial stored and whether a request went out.
    void botao_data() {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("escolha"); // "-": no chooser expected; "": Esc
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("gravou");
        QTest::addColumn<int>("pedidos");
        QTest::newRow("série preenchida: consulta direta")
            << "loja"
            << "-"
            << "" << S("Serviço em Operação") << "" << false << 1;
        QTest::newRow("série em branco: escolhida e gravada antes")
            << ""
            << "loja"
            << "" << S("Serviço em Operação") << "" << true << 1;
        // Esc stores nothing and the query still runs, but without a certificate it fails before
        // reaching the network, hence no request.
        QTest::newRow("série em branco: Cancel consulta e falha")
            << ""
            << ""
            << ""
            << "" << S("Nenhum certificado digital foi escolhido") << false << 0;
        // The fake receives the request and keeps quiet, so one request is counted although the
        // screen reports a failure.
        QTest::newRow("sem resposta") << "loja"
                                      << "-"
                                      << "silencio"
                                      << "" << S("O servidor não respondeu no tempo esperado.") << false << 1;
        // A service that answers but is stopped gives both results: the label shows the
        // authority's text and the message repeats it with its code, 108.
        QTest::newRow("serviço paralisado")
            << "loja"
            << "-"
            << "paralisado" << S("Serviço Paralisado Momentaneamente (curto prazo)")
            << S("O Serviço da SEFAZ Não Está em Operação: 108 - Serviço Paralisado Momentaneamente (curto "
                 "prazo)")
            << false << 1;
        // The refusal happens while the connection is being set up, so no request is counted.
        QTest::newRow("certificado recusado")
            << "estranho"
            << "-"
            << ""
            << "" << S(kPrefixo) + S("O servidor recusou a conexão com o certificado digital desta estação.")
            << false << 0;
    }
    void botao() {
        QFETCH(QString, serie);
        QFETCH(QString, escolha);
        QFETCH(QString, servidor);
        QFETCH(QString, rotulo);
        QFETCH(QString, mensagem);
        QFETCH(bool, gravou);
        QFETCH(int, pedidos);
        // Turns the table's nickname into the serial of the generated certificate; the empty
        // nickname, like an unknown one, gives an empty serial.
        const auto serieDe = [this](const QString& nome) {
            return nome == u"loja" ? a1_.serie : nome == u"estranho" ? estranho_.serie : QString();
        };
        Linha(serieDe(serie));
        if (servidor == u"silencio")
            sefaz_->silenciaProxima();
        if (servidor == u"paralisado")
            sefaz_->paralisaServico(108, S("Serviço Paralisado Momentaneamente (curto prazo)"));
        // Null while the window is being constructed and set right after, so the client's closure
        // finds the window by the time the button is clicked.
        TJanelaStatusServico* janela = nullptr;
        TFrmStatusNFE w(Ambiente(&janela));
        janela = &w;
        QCOMPARE(w.windowTitle(), S("Status do Serviço NFe"));
        test::MostraAtiva(w);
        // Declared outside the condition because the timer's closure refers to both until the
        // click below has returned.
        QTimer espera;
        QStringList oferecidas;
        if (escolha != u"-")
            RespondeSeletor(espera, serieDe(escolha), oferecidas);
        test::ScriptedPrompts prompts;
        if (!mensagem.isEmpty())
            prompts.expectContaining(mensagem);
        // Returns after the chooser, the query and the messages are over, so the checks can follow
        // without waiting.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        CONFERE(prompts);
        QCOMPARE(w.lblStatus->text(), rotulo);
        // Busy while it asked, back in every case.
        if (serie != u"" || escolha != u"")
            QCOMPARE(duranteConsulta_, QStringList{S("Consultando.../desligado")});
        QCOMPARE(w.Button1->text(), S(kLegenda));
        QVERIFY(w.Button1->isEnabled());
        // The chooser offered the certificates that carry a CNPJ, and only when the row had none.
        QCOMPARE(!oferecidas.isEmpty(), escolha != u"-");
        // Two certificates lie in the folder, the store's and the stranger's, and both must be
        // offered.
        if (escolha != u"-")
            QCOMPARE(oferecidas.size(), 2);
        // Without a choice the column must still hold what Linha() wrote, be it a serial or blank.
        QCOMPARE(test::ValorParametrosNota(db_->conn(), 1, 1, S("certificado_numserie")),
                 gravou ? a1_.serie : serieDe(serie));
        QCOMPARE(atualizacoes_, gravou ? 1 : 0);
        QCOMPARE(sefaz_->requisicoes(), pedidos);
    }

    // Each screen asks its own model: the NF-e at the store's component environment (production
    // here) and addresses, the NFC-e at `nfce_ambiente` (homologation) and the NFC-e addresses of
    // the installation's table.
    void cadaModeloSeuAmbiente() {
        // The two models get opposite environments: the NF-e must send tpAmb 1, while the NFC-e
        // setting of 1 must come out as tpAmb 2.
        Linha(a1_.serie, 0, 1);
        const QString programa = dir_.filePath(S("programa"));
        QDir().mkpath(programa);
        QFile tabela(QDir(programa).filePath(S("nfe-endpoints.csv")));
        QVERIFY(tabela.open(QIODevice::WriteOnly));
        tabela.write("model,environment,authorizer,service,url\n");
        // Each model has rows for its own environment alone, 55 with 1 and 65 with 2, and its own
        // path. A screen that mixed up model or environment would therefore miss the expected
        // address.
        for (const char* servico : {"NFeStatusServico4", "NFeConsultaProtocolo4"}) {
            tabela.write("55,1,SP," + QByteArray(servico) + ',' + sefaz_->base().toUtf8() + "/nfe/" +
                         servico + '\n');
            tabela.write("65,2,SP," + QByteArray(servico) + ',' + sefaz_->base().toUtf8() + "/nfce/" +
                         servico + '\n');
        }
        // Closing flushes the rows to disk before the clients read the table.
        tabela.close();
        TComponentesFiscais comp;
        comp.ACBrNFe1.UF = S("SP");
        comp.ACBrNFe1.Ambiente = TAmbienteFiscal::Producao;
        const auto ambiente = [&](bool nfce) {
            ::nfe::TAmbienteStatusServico a;
            // No refresh callback is needed, as the serial is already filled in and nothing gets
            // stored.
            a.linha = {&db_->conn(), &linha_, {}};
            a.cliente = [this, nfce, programa, comp] {
                tulvar::nfe::TConexaoNFe x =
                    nfce ? tulvar::nfe::ConexaoNFCe65(linha_, programa, pastaCert())
                         : tulvar::nfe::ConexaoNFe55(linha_, comp, programa, pastaCert());
                // The addresses are not set here, unlike in Ambiente(): they have to come from the
                // table written above.
                x.configuracao.arquivoRaizesConfiaveis = ca_.ca;
                return x.cliente();
            };
            return a;
        };
        TFrmStatusNFE nfe55(ambiente(false));
        TFrmStatusNFCE nfce(ambiente(true));
        QCOMPARE(nfce.windowTitle(), S("Status do Serviço NFCe"));
        // The casts give both windows the common base type that the list needs.
        for (TJanelaStatusServico* w :
             {static_cast<TJanelaStatusServico*>(&nfe55), static_cast<TJanelaStatusServico*>(&nfce)}) {
            test::MostraAtiva(*w);
            test::ScriptedPrompts prompts;
            QTest::mouseClick(w->Button1, Qt::LeftButton);
            CONFERE(prompts);
            QCOMPARE(w->lblStatus->text(), S("Serviço em Operação"));
        }
        // The order follows the loop, NF-e first; the "/nfe/" and "/nfce/" parts come from the
        // table's addresses.
        QCOMPARE(sefaz_->caminhos(),
                 (QStringList{S("/ws/nfe/NFeStatusServico4"), S("/ws/nfce/NFeStatusServico4")}));
        const QList<QByteArray> corpos = sefaz_->corpos();
        // value() gives an empty body when a request is missing, so the check fails instead of
        // reading past the list's end.
        QVERIFY(corpos.value(0).contains("<tpAmb>1</tpAmb>"));
        QVERIFY(corpos.value(1).contains("<tpAmb>2</tpAmb>"));
        // ConexaoNFCe65 gets no component, so the state comes from the settings row: SP, whose
        // code is 35.
        QVERIFY(corpos.value(1).contains("<cUF>35</cUF>"));
    }

    // As the clerk works it: Enter on the button asks, the keyboard stays on the button, Esc
    // closes the window.
    void tecladoPerguntaEFecha() {
        Linha(a1_.serie);
        TJanelaStatusServico* janela = nullptr;
        TFrmStatusNFCE w(Ambiente(&janela));
        test::MostraAtiva(w);
        w.Button1->setFocus();
        test::ScriptedPrompts prompts;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        CONFERE(prompts);
        QCOMPARE(w.lblStatus->text(), S("Serviço em Operação"));
        QCOMPARE(sefaz_->requisicoes(), 1);
        // Qt takes the focus away from a widget that is disabled, as the button is during a query,
        // so the screen has to give it back. Otherwise the clerk could not ask again from the
        // keyboard.
        QCOMPARE(QApplication::focusWidget(), w.Button1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TstStatusServico)
#include "tst_statusservico.moc"
