// "Buscar Dados no SEFAZ": the company lookup window against the fake company-register service,
// and what the customer register takes from it.

#include "parties/uFrmConsultaCNPJ.h"
#include "tests/parties/ApoioClientes.h"
#include "tests/support/FakeConsultaCnpj.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tulvar;
using namespace tulvar::test::clientes;

namespace {
// Drives the company lookup from the customer register against a local fake service and checks
// what reaches the record. Abre() opens a customer and replaces the modal run of the lookup window
// with steps supplied by the test; these run when BtnBuscaSefaz is clicked, so expected prompts
// must be scripted before that click. Inside the steps the path is fixed: wait for the captcha,
// type it, search, then confirm or leave. Data is copied only when the window was confirmed with a
// company found and the customer is being edited.
const QString kCnpj = QStringLiteral("11.222.333/0001-81");

// Waits for the window's first captcha, as the user does before typing it.
bool EsperaCaptcha(TFrmConsultaCNPJ& j, int captchas, const test::FakeConsultaCnpj& f) {
    // Both conditions are needed: the service counts a captcha when it serves it, which may be
    // before the window has decoded and shown the picture. Returns false after five seconds.
    return QTest::qWaitFor([&] { return f.captchasServidos() >= captchas && !j.Image1->pixmap().isNull(); },
                           5000);
}
} // namespace

class TstConsultaCnpjCliente : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Created once in dir_ and shared by the fake services; Config() makes the client trust the
    // same authority, without which the connection would be refused.
    test::CertificadosTeste ca_;
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<test::FakeConsultaCnpj> servico;

    net::ConfigConsultaCnpj Config() const {
        net::ConfigConsultaCnpj cfg;
        // Evaluated at each call, so it follows the service of the current test; with none running
        // the address is empty.
        cfg.endereco = servico ? servico->endereco() : QString();
        cfg.arquivoRaizesConfiaveis = ca_.ca;
        return cfg;
    }
    // The register on a company customer, the lookup run by `passos` in place of the modal loop.
    std::unique_ptr<TFrmCadastroClientes> Abre(std::function<void(TFrmConsultaCNPJ&)> passos,
                                               const QString& pessoa = QStringLiteral("J")) {
        // The old name and district differ from those the service returns, so a copy and a refusal
        // to copy are both visible.
        const qint64 cli = test::InsereCliente(
            *c, S("ANTIGO NOME"), {{S("pessoa"), pessoa}, {S("cnpj"), kCnpj}, {S("bairro"), S("VELHO")}});
        auto w = AbreClientes(
            *c, [] { return true; }, cli);
        w->ConfigConsultaCnpj = [this] { return Config(); };
        // A failed QVERIFY inside the steps only leaves the steps, so the window is still closed
        // and the test goes on after the click.
        w->ExecutaConsultaCnpj = [passos](TFrmConsultaCNPJ& j) {
            j.show();
            passos(j);
            j.close();
        };
        return w;
    }
    void Consulta(TFrmConsultaCNPJ& j, const QString& captcha) {
        j.EditCaptcha->setFocus();
        // Sends real key presses, so what the box does to typed text is tested as well. Callers
        // check the result right after this method, which relies on the click returning only when
        // the answer has been handled.
        QTest::keyClicks(j.EditCaptcha, captcha);
        j.ButBuscar->click();
    }
    QString Coluna(const char* coluna) const {
        // Accepts an expression as well as a column name. The cast binds to its last operand: in a
        // || '/' || b only b is cast, and the joined result is still text. There is no filter, so
        // the table must hold a single customer.
        return c->exec(S("select ") + QString::fromLatin1(coluna) + S("::text from clientes")).text(0, 0);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Done once for the class; a new service with the same certificates is started before each
        // test.
        ca_ = test::CertificadosTeste::cria(dir_.path());
    }
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        servico = std::make_unique<test::FakeConsultaCnpj>(ca_);
    }
    void cleanup() {
        servico.reset();
        tdb.reset();
    }

    void confirmarCopiaParaLinhaEmEdicao() {
        // Shows that the steps ran to their end: a check failing inside them returns early and
        // leaves this false.
        bool viu = false;
        auto w = Abre([&](TFrmConsultaCNPJ& j) {
            QVERIFY(EsperaCaptcha(j, 1, *servico));
            QCOMPARE(j.EditCNPJ->text(), kCnpj);
            QCOMPARE(j.podeAtualizarDados, false);
            QCOMPARE(QApplication::focusWidget(), j.EditCaptcha);
            // Typed in lower case, the captcha box shows and sends upper case.
            Consulta(j, servico->captchaAtual().toLower());
            // The button has its caption back and is enabled, ready for another search.
            QCOMPARE(j.ButBuscar->text(), S("Consultar"));
            QVERIFY(j.ButBuscar->isEnabled());
            // The service sends this name with repeated spaces; the window removes them by
            // default, as espacosDuplosMantidosSemAMarca() shows from the other side.
            QCOMPARE(j.EditRazaoSocial->text(), S("EMPRESA TESTE LTDA"));
            QCOMPARE(j.EditAbertura->text(), S("15/03/2005"));
            QCOMPARE(j.EditTipo->text(), S("MATRIZ"));
            QCOMPARE(j.EditSituacao->text(), S("ATIVA"));
            QCOMPARE(j.ListCNAE2->count(), 2);
            QCOMPARE(j.ListCNAE2->item(1)->text(), S("95.11-8-00 - Reparação"));
            j.confirmar->click();
            QVERIFY(j.podeAtualizarDados);
            viu = true;
        });
        test::ScriptedPrompts p;
        // Edit mode comes first, because a confirmed company is not copied to a customer that is
        // only being browsed.
        w->alterarClick();
        w->BtnBuscaSefaz->click();
        QVERIFY(viu);
        CONFERE(p);
        QCOMPARE(w->editor(S("nome"))->text(), S("EMPRESA TESTE LTDA"));
        QCOMPARE(w->editor(S("fantasia"))->text(), S("LOJA TESTE"));
        QCOMPARE(w->editor(S("endereco"))->text(), S("RUA DAS FLORES"));
        QCOMPARE(w->editor(S("NUMERO"))->text(), S("12"));
        QCOMPARE(w->editor(S("complemento"))->text(), S("SALA 3"));
        QCOMPARE(w->editor(S("bairro"))->text(), S("CENTRO"));
        QCOMPARE(w->editor(S("cep"))->text(), S("33010-000"));
        QCOMPARE(w->lookup(S("codigo_estado"))->currentText(), S("MG"));
        QCOMPARE(w->lookup(S("codigo_cidade"))->currentText(), S("SANTA LUZIA"));
        w->salvarClick();
        QCOMPARE(Coluna("nome"), S("EMPRESA TESTE LTDA"));
        // The service's names of state and city are matched to the register's own tables, so the
        // city code is saved along with the names.
        QCOMPARE(Coluna("nome_estado || '/' || nome_cidade || '/' || codigo_cidade"),
                 S("MG/SANTA LUZIA/3157807"));
        QCOMPARE(Coluna("bairro"), S("CENTRO"));
    }

    void textosCortadosAsLargurasDasColunas() {
        QJsonObject e;
        // Each text is longer than its column: 150 letters are cut to 100, a street of 120 to 100,
        // a number of 15 digits to 10 and a district of 40 to 25.
        e.insert(S("razao_social"), QString(150, u'N'));
        e.insert(S("logradouro"), QString(120, u'R'));
        e.insert(S("numero"), S("123456789012345"));
        e.insert(S("bairro"), QString(40, u'B'));
        e.insert(S("cep"), S("33010-000-99"));
        // Sent in lower case to check that state and city are still matched; they are saved as MG
        // and SANTA LUZIA.
        e.insert(S("uf"), S("mg"));
        e.insert(S("municipio"), S("santa luzia"));
        // Registered by the bare digits, while the customer holds the same number with its
        // punctuation.
        servico->cadastra(S("11222333000181"), e);
        auto w = Abre([&](TFrmConsultaCNPJ& j) {
            QVERIFY(EsperaCaptcha(j, 1, *servico));
            Consulta(j, servico->captchaAtual());
            j.confirmar->click();
        });
        w->alterarClick();
        w->BtnBuscaSefaz->click();
        w->salvarClick();
        // Out of edit mode means that the save went through with the shortened values.
        QVERIFY(!test::cadastro::editando(*w));
        QCOMPARE(Coluna("nome"), QString(100, u'N'));
        QCOMPARE(Coluna("endereco"), QString(100, u'R'));
        QCOMPARE(Coluna("numero"), S("1234567890"));
        QCOMPARE(Coluna("bairro"), QString(25, u'B'));
        QCOMPARE(Coluna("nome_estado || '/' || nome_cidade"), S("MG/SANTA LUZIA"));
    }

    // A wrong captcha and an answer that cannot be read: no message, a new picture.
    void recusaTrazNovoCaptchaSemMensagem_data() {
        QTest::addColumn<QByteArray>("resposta");
        // An empty answer leaves the fake to its normal behaviour, so it is the wrong captcha that
        // gets refused. The other rows replace the answer itself.
        QTest::newRow("captcha errado") << QByteArray();
        QTest::newRow("resposta ilegivel") << QByteArray("<html>fora do ar</html>");
        // Valid JSON, but with a number where the company's object should be.
        QTest::newRow("json sem empresa") << QByteArray("{\"empresa\": 7}");
    }
    void recusaTrazNovoCaptchaSemMensagem() {
        QFETCH(QByteArray, resposta);
        servico->respondeCom(resposta);
        auto w = Abre([&](TFrmConsultaCNPJ& j) {
            QVERIFY(EsperaCaptcha(j, 1, *servico));
            const qint64 antes = j.Image1->pixmap().cacheKey();
            Consulta(j, S("ERRADO"));
            // One captcha on opening and one after the refusal.
            QCOMPARE(servico->captchasServidos(), 2);
            // The cache key identifies the pixmap's content, so a different key means that the
            // picture was really replaced.
            QVERIFY(j.Image1->pixmap().cacheKey() != antes);
            QVERIFY(j.EditCaptcha->text().isEmpty());
            QVERIFY(j.EditRazaoSocial->text().isEmpty());
            QVERIFY(j.ButBuscar->isEnabled());
            // Confirmar without a company found takes nothing.
            j.confirmar->click();
            QVERIFY(!j.podeAtualizarDados);
        });
        // Nothing is scripted, because the refusal has to pass without a prompt.
        test::ScriptedPrompts p;
        w->alterarClick();
        w->BtnBuscaSefaz->click();
        CONFERE(p);
        QCOMPARE(w->editor(S("nome"))->text(), S("ANTIGO NOME"));
        QCOMPARE(w->editor(S("bairro"))->text(), S("VELHO"));
    }

    void fecharOuNavegandoNaoCopia_data() {
        QTest::addColumn<bool>("editando");
        QTest::addColumn<QString>("saida");
        QTest::newRow("barra de titulo") << true << "fechar";
        QTest::newRow("cancelar") << true << "cancelar";
        // Here the window accepts the confirmation, but the customer is not in edit mode and so
        // the register takes nothing.
        QTest::newRow("confirmar navegando") << false << "confirmar";
    }
    void fecharOuNavegandoNaoCopia() {
        QFETCH(bool, editando);
        QFETCH(QString, saida);
        auto w = Abre([&](TFrmConsultaCNPJ& j) {
            QVERIFY(EsperaCaptcha(j, 1, *servico));
            Consulta(j, servico->captchaAtual());
            QCOMPARE(j.EditRazaoSocial->text(), S("EMPRESA TESTE LTDA"));
            if (saida == u"fechar")
                j.close();
            else if (saida == u"cancelar")
                j.cancelar->click();
            else
                j.confirmar->click();
            // Closing by the title bar counts as cancelling, even with a company already on
            // screen.
            QCOMPARE(j.podeAtualizarDados, saida == u"confirmar");
        });
        if (editando)
            w->alterarClick();
        w->BtnBuscaSefaz->click();
        // The lookup must not change the mode: it neither starts an alteration nor ends one.
        QCOMPARE(test::cadastro::editando(*w), editando);
        QCOMPARE(w->editor(S("nome"))->text(), S("ANTIGO NOME"));
        QCOMPARE(Coluna("nome"), S("ANTIGO NOME"));
    }

    void captchaVazio() {
        auto w = Abre([&](TFrmConsultaCNPJ& j) {
            QVERIFY(EsperaCaptcha(j, 1, *servico));
            j.ButBuscar->click();
            // After the message the focus is back in the captcha box, and no request has left for
            // the service.
            QCOMPARE(QApplication::focusWidget(), j.EditCaptcha);
            QVERIFY(servico->consultas().isEmpty());
        });
        test::ScriptedPrompts p;
        p.expect(S("É necessário digitar o captcha."));
        w->BtnBuscaSefaz->click();
        CONFERE(p);
        QCOMPARE(p.shown().value(0).icon, ui::PromptIcon::None);
    }

    void espacosDuplosMantidosSemAMarca() {
        auto w = Abre([&](TFrmConsultaCNPJ& j) {
            QVERIFY(EsperaCaptcha(j, 1, *servico));
            QVERIFY(j.ckRemoverEspacosDuplos->isChecked());
            j.ckRemoverEspacosDuplos->setChecked(false);
            Consulta(j, servico->captchaAtual());
            // The raw name has two and three spaces; with the mark on, the same answer reads
            // EMPRESA TESTE LTDA.
            QCOMPARE(j.EditRazaoSocial->text(), S("EMPRESA  TESTE   LTDA"));
        });
        w->BtnBuscaSefaz->click();
    }

    // A service that does not answer: a message in Portuguese, the customer as it was.
    void servicoInacessivel() {
        auto w = Abre([&](TFrmConsultaCNPJ& j) {
            QVERIFY(EsperaCaptcha(j, 1, *servico));
            // Read before the service is destroyed on the next line, as the text is still needed
            // for typing.
            const QString captcha = servico->captchaAtual();
            // The window already has its captcha, so what fails is the search itself and not the
            // opening.
            servico.reset();
            Consulta(j, captcha);
            QVERIFY(j.ButBuscar->isEnabled());
            j.confirmar->click();
            QVERIFY(!j.podeAtualizarDados);
        });
        test::ScriptedPrompts p;
        p.expectContaining(S("O serviço de consulta de CNPJ não respondeu."));
        w->alterarClick();
        w->BtnBuscaSefaz->click();
        CONFERE(p);
        QVERIFY(p.shown().value(0).text.contains(S("Não foi possível conectar ao servidor.")));
        QCOMPARE(w->editor(S("nome"))->text(), S("ANTIGO NOME"));
        // Down from the start: no captcha, the same kind of message.
        test::ScriptedPrompts q;
        q.expectContaining(S("Não foi possível obter o captcha"));
        // Replaces the steps given to Abre(), since waiting for a captcha would run into its time
        // limit. The fixed wait lets events run so that the failure can be reported.
        w->ExecutaConsultaCnpj = [](TFrmConsultaCNPJ& j) {
            j.show();
            QTest::qWait(300);
            QVERIFY(j.Image1->pixmap().isNull());
            j.confirmar->click();
        };
        w->BtnBuscaSefaz->click();
        CONFERE(q);
        QCOMPARE(w->editor(S("nome"))->text(), S("ANTIGO NOME"));
    }

    void semEnderecoConfigurado() {
        auto w = Abre([](TFrmConsultaCNPJ&) { QTest::qWait(300); });
        // Has to come after Abre(), which installs the working configuration. The steps merely
        // wait, so the message comes from opening the window and not from a search.
        w->ConfigConsultaCnpj = [] { return net::ConfigConsultaCnpj{}; };
        test::ScriptedPrompts p;
        p.expectContaining(S("O endereço do serviço de consulta de CNPJ não está configurado"));
        w->BtnBuscaSefaz->click();
        CONFERE(p);
    }

    void pessoaFisica() {
        bool abriu = false;
        auto w = Abre([&](TFrmConsultaCNPJ&) { abriu = true; }, S("F"));
        test::ScriptedPrompts p;
        p.expect(S("A Consulta na Sefaz funciona apenas para pessoas Juridicas,\r Informe o CNPJ e clique "
                   "novamente Neste Botão!"));
        w->BtnBuscaSefaz->click();
        CONFERE(p);
        // The refusal comes before the window opens, so no captcha is requested either.
        QVERIFY(!abriu);
        QCOMPARE(servico->captchasServidos(), 0);
    }

    void configuracaoDaInstalacao() {
        QTemporaryDir pasta;
        // A folder without the file gives an empty address and not an error; the lookup reports it
        // later, as in semEnderecoConfigurado().
        QVERIFY(LeConfigConsultaCnpj(pasta.path()).endereco.isEmpty());
        QFile f(QDir(pasta.path()).filePath(S("ConsultaCNPJ.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The spaces around the address and the Windows line ends must not become part of the
        // value.
        f.write("[ConsultaCNPJ]\r\nendereco = https://cnpj.example.com.br/api "
                "\r\nraizes_confiaveis=raizes.pem\r\n");
        f.close();
        const net::ConfigConsultaCnpj cfg = LeConfigConsultaCnpj(pasta.path());
        QCOMPARE(cfg.endereco, S("https://cnpj.example.com.br/api"));
        // A bare file name is taken as relative to the folder of the ini file, not to the current
        // one.
        QCOMPARE(cfg.arquivoRaizesConfiaveis, QDir(pasta.path()).filePath(S("raizes.pem")));
    }
};

QTEST_MAIN(TstConsultaCnpjCliente)
#include "tst_consultacnpjcliente.moc"
