// "Importar Dados da NFe da Sefaz" worked as a clerk does against the fake national portal: the
// form's captcha shown, the key and captcha typed and checked before anything is sent, the form
// posted back whole, the portal's messages, a portal that does not answer or answers nonsense,
// and the result page saved and rebuilt into the file the dialog hands over.

#include "fiscal/CamposConsultaPortal.h"
#include "fiscal/uFrmConsultaNFeSefaz.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/FakePortaisConsulta.h"
#include "tests/support/PaginaPortalNFeTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

using namespace tulvar;
using tulvar::test::FakePortalNFe;

namespace {

// Decodes UTF-8, so accented literals match the texts of the dialog.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A file that cannot be opened gives empty bytes, so a missing file shows up as a failed
// comparison in the caller.
QByteArray Arquivo(const QString& f) {
    QFile a(f);
    a.open(QIODevice::ReadOnly);
    return a.readAll();
}

} // namespace

// The sample page in pagina_ ties the tests together: the fake serves it, its key is the one
// typed, and its text is what the saved file must hold. init() starts a new fake and writes the
// settings before each test; a fault is switched on after abre() so that the form itself loads
// normally.
class TstConsultaNFeSefaz : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    test::CertificadosTeste ca_;
    test::PaginaPortalTeste pagina_;
    // Replaced before each test or row, so the request counts below start from nothing.
    std::unique_ptr<FakePortalNFe> portal_;
    QString pasta_;

    // Rewrites Fiscal.ini from scratch. It must run before abre() to have an effect on the dialog,
    // and a test may call it again to override what init() wrote, as semConfiguracao() does with
    // an empty TipoConteudo.
    void configura(const QString& endereco, const QString& tipo = S("XbSeqxE8pl8=")) {
        QFile f(QDir(pasta_).filePath(S("Fiscal.ini")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(S("[PortalNFe]\nEndereco=%1\nTipoConteudo=%2\nRaizesConfiaveis=%3\n")
                    .arg(endereco, tipo, ca_.ca)
                    .toUtf8());
    }
    // Waits for the given status text, so a test of a dialog that cannot load its form passes the
    // message it expects instead.
    std::unique_ptr<TFrmImportarNFeSefaz> abre(const char* status = "Captcha Carregado!") {
        auto w = std::make_unique<TFrmImportarNFeSefaz>(nullptr, pasta_);
        test::MostraAtiva(*w);
        // The lambda absorbs the plain return QTRY_COMPARE makes on failure, which a function
        // returning a pointer could not contain. After a timeout the test counts as failed and the
        // dialog is still returned.
        [&] { QTRY_COMPARE(w->campos.painel->text(), S(status)); }();
        return w;
    }
    // Counts the forms sent; each comparison adds 1 for a POST and 0 for anything else. Zero means
    // the dialog's own checks stopped the query.
    int postagens() const {
        int n = 0;
        for (const auto& p : portal_->pedidos())
            n += p.metodo == "POST";
        return n;
    }
    // The key field clicked at its start and the digits typed, then the captcha.
    static void digita(TFrmImportarNFeSefaz& w, const QString& chave, const QString& captcha) {
        // The key field is not emptied first, so this expects a dialog where no key has been typed
        // yet; the tests call it once per dialog.
        QTest::mouseClick(w.edtNFe, Qt::LeftButton, {}, QPoint(3, w.edtNFe->height() / 2));
        test::DigitaNoFoco(chave);
        QTest::mouseClick(w.edtCaptcha, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        test::DigitaNoFoco(captcha);
    }

private Q_SLOTS:
    void initTestCase() {
        QDir().mkpath(dir_.filePath(S("ca")));
        ca_ = test::CertificadosTeste::cria(dir_.filePath(S("ca")), S("127.0.0.1"));
        pagina_ = test::PaginaPortalNFeTeste();
        // Sets the limit for the whole run. The silent portal of portalMudo() is given up after
        // 1.5 seconds instead of holding the test.
        TempoLimitePortalMs() = 1500;
    }
    void init() {
        portal_ = std::make_unique<FakePortalNFe>(
            ca_, test::HtmlPaginaPortal(test::TextoPaginaPortal(pagina_)), pagina_.chave);
        // Named after the function alone, so the rows of one test share a folder; Fiscal.ini is
        // truncated and written again for each of them.
        pasta_ = dir_.filePath(S("programa-%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(pasta_);
        // Comes after the fake is created, because its address is known from then on.
        configura(portal_->base());
    }

    // A whole run: the captcha shown, the form posted back whole, the result saved and rebuilt.
    void importa() {
        auto w = abre();
        QCOMPARE(w->windowTitle(), S("Importar Dados da NFe da Sefaz"));
        QVERIFY(w->campos.grbCaptcha->isVisible());
        QVERIFY(w->btnConsultar->isVisible());
        // The picture is saved byte for byte as the portal gave it.
        QCOMPARE(Arquivo(QDir(pasta_).filePath(S("captcha.png"))), test::ImagemCaptcha(S("AB12CD"), "PNG"));
        QVERIFY(!w->campos.imgCaptcha->pixmap().isNull());
        QCOMPARE(w->edtCaptcha->maxLength(), 6);
        digita(*w, pagina_.chave, S("AB12CD"));
        // No message is expected in a run that succeeds, and the check after the click confirms
        // it.
        test::ScriptedPrompts p;
        QTest::mouseClick(w->btnConsultar, Qt::LeftButton);
        CONFERE(p);
        // The dialog accepts itself once the file is built; the caller then takes the path from
        // ArquivoGerado.
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(w->campos.painel->text(), S("Consulta Finalizada!"));
        QCOMPARE(w->ArquivoGerado, QDir(pasta_).filePath(pagina_.chave + S("-nfe.xml")));
        QVERIFY(QFile::exists(w->ArquivoGerado));
        // The saved page is in CP1252 and must decode to the full text of the sample, with nothing
        // lost on the way.
        QCOMPARE(fiscal::DeCP1252(Arquivo(QDir(pasta_).filePath(S("consultaSefaz.html")))),
                 test::TextoPaginaPortal(pagina_));

        const QList<test::PedidoHttpTeste> pedidos = portal_->pedidos();
        // Form page, post and result page, in that order. The captcha picture takes no request of
        // its own, and the indexes below rely on this order.
        QCOMPARE(pedidos.size(), 3);
        const QUrl pagina(QString::fromUtf8(pedidos[0].caminho));
        QCOMPARE(pagina.path(), S("/portal/consulta.aspx"));
        QCOMPARE(QUrlQuery(pagina).queryItemValue(S("tipoConsulta")), S("completa"));
        // The value ends in "=", which may travel percent-encoded in a query, so it is compared
        // after full decoding.
        QCOMPARE(QUrlQuery(pagina).queryItemValue(S("tipoConteudo"), QUrl::FullyDecoded), S("XbSeqxE8pl8="));
        const QHash<QString, QString> f = test::CamposFormulario(pedidos[1].corpo);
        // The hidden fields must return exactly as the page gave them, next to the two values the
        // clerk typed.
        QCOMPARE(f.value(S("__VIEWSTATE")), FakePortalNFe::kViewState);
        QCOMPARE(f.value(S("__EVENTVALIDATION")), FakePortalNFe::kValidacao);
        QCOMPARE(f.value(S("ctl00$ContentPlaceHolder1$txtChaveAcessoCompleta")), pagina_.chave);
        QCOMPARE(f.value(S("ctl00$ContentPlaceHolder1$txtCaptcha")), S("AB12CD"));
        QCOMPARE(f.value(S("ctl00$ContentPlaceHolder1$btnConsultar")), S("Continuar"));
        // As in a browser, the button pressed is sent and the other submit button of the form is
        // left out.
        QVERIFY(!f.contains(S("ctl00$ContentPlaceHolder1$btnLimpar")));
        // The result is fetched on the session the portal opened, so the cookie has to be carried
        // over to the last request.
        QVERIFY(pedidos[2].cabecalho("Cookie").contains("ASP.NET_SessionId=nfe4711"));
    }

    // The key and captcha rules: nothing reaches the portal until both hold.
    void conferenciaAntesDeEnviar_data() {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("captcha");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("limpaChave");
        QTest::addColumn<QString>("captchaDepois");
        const QString chave = test::PaginaPortalNFeTeste().chave;
        // One digit short. The key is judged first and cleared, while the captcha stays for the
        // next try.
        QTest::newRow("43 dígitos") << chave.left(43) << "AB12CD"
                                    << "A chave deve conter 44 (quarenta e quatro) caracteres!" << true
                                    << "AB12CD";
        // An empty captcha and a short one have separate messages, and in both cases the key is
        // kept and the captcha cleared.
        QTest::newRow("sem captcha") << chave << ""
                                     << "Captcha não informado!" << false << "";
        QTest::newRow("5 caracteres") << chave << "AB12C"
                                      << "Captcha deve conter 6 (seis) caracteres!" << false << "";
    }
    void conferenciaAntesDeEnviar() {
        QFETCH(QString, chave);
        QFETCH(QString, captcha);
        QFETCH(QString, mensagem);
        QFETCH(bool, limpaChave);
        QFETCH(QString, captchaDepois);
        auto w = abre();
        digita(*w, chave, captcha);
        test::ScriptedPrompts p;
        p.expect(mensagem);
        QTest::mouseClick(w->btnConsultar, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(postagens(), 0);
        // The field's text keeps its hyphens even without digits, so they are removed before
        // asking whether it is empty.
        QCOMPARE(w->edtNFe->text().remove(u'-').isEmpty(), limpaChave);
        QCOMPARE(w->edtCaptcha->text(), captchaDepois);
        // The cursor goes to the field that was at fault, ready for typing again.
        QCOMPARE(QApplication::focusWidget(), limpaChave ? w->edtNFe : w->edtCaptcha);
        QCOMPARE(w->campos.painel->text(), S("Captcha Carregado!"));
        // Rejected is also the result a dialog starts with, so this says that nothing was
        // accepted.
        QCOMPARE(w->result(), int(QDialog::Rejected));
    }

    // The limit of six drops the last character: AB12CDE typed leaves AB12CD.
    void captchaDeSeteCaracteres() {
        auto w = abre();
        digita(*w, pagina_.chave, S("AB12CDE"));
        QCOMPARE(w->edtCaptcha->text(), S("AB12CD"));
    }

    // The portal's own messages bring the form back: the box, a new captcha, the fields usable.
    void mensagensDoPortal_data() {
        // The mode travels as an int and is cast back in the test, which spares registering the
        // fake's enum as a Qt meta type.
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("captcha");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("captchaDepois");
        const QString chave = test::PaginaPortalNFeTeste().chave;
        QString outra = chave;
        // Swaps the last of the 44 digits for a different one: 1 becomes 2 and anything else
        // becomes 1. The length still passes the dialog's check, so the refusal comes from the
        // portal.
        outra[43] = outra[43] == u'1' ? u'2' : u'1';
        QTest::newRow("captcha errado")
            << int(FakePortalNFe::Modo::Normal) << "ZZ99ZZ" << chave << "Captcha digitado incorretamente!"
            << "";
        QTest::newRow("chave recusada")
            << int(FakePortalNFe::Modo::Normal) << "AB12CD" << outra << "Chave de acesso inválida!"
            << "";
        // A failure of the portal leaves the typed captcha in place, unlike the two refusals
        // above, which clear it.
        QTest::newRow("falha do portal") << int(FakePortalNFe::Modo::Falha) << "AB12CD" << chave
                                         << "O sistema pode estar momentaneamente indisponível!"
                                         << "AB12CD";
    }
    void mensagensDoPortal() {
        QFETCH(int, modo);
        QFETCH(QString, captcha);
        QFETCH(QString, chave);
        QFETCH(QString, mensagem);
        QFETCH(QString, captchaDepois);
        auto w = abre();
        // Set after abre(), so the form loads as usual and the fault meets the post.
        portal_->defineModo(FakePortalNFe::Modo(modo));
        digita(*w, chave, captcha);
        test::ScriptedPrompts p;
        p.expect(mensagem);
        QTest::mouseClick(w->btnConsultar, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(postagens(), 1);
        // Back at the loaded state by the time the click returns, so the clerk can try again
        // without pressing reload.
        QCOMPARE(w->campos.painel->text(), S("Captcha Carregado!"));
        QCOMPARE(w->edtCaptcha->text(), captchaDepois);
        QVERIFY(w->edtNFe->isEnabled() && w->edtCaptcha->isEnabled() && w->btnConsultar->isEnabled());
        QVERIFY(w->ArquivoGerado.isEmpty());
        QVERIFY(!QFile::exists(QDir(pasta_).filePath(pagina_.chave + S("-nfe.xml"))));
    }

    // No answer in time: the message, the fields usable again, nothing handed over.
    void portalMudo() {
        auto w = abre();
        // The form is already loaded, so it is the post that gets no answer and runs into the
        // limit set in initTestCase().
        portal_->defineModo(FakePortalNFe::Modo::Mudo);
        digita(*w, pagina_.chave, S("AB12CD"));
        test::ScriptedPrompts p;
        p.expect(S("O portal não respondeu, tente novamente"));
        QTest::mouseClick(w->btnConsultar, Qt::LeftButton);
        CONFERE(p);
        QVERIFY(w->edtNFe->isEnabled() && w->edtCaptcha->isEnabled() && w->btnConsultar->isEnabled());
        QVERIFY(w->ArquivoGerado.isEmpty());
    }

    // An answer that is no page: its message and the form loaded again, once.
    void paginaIlegivel() {
        auto w = abre();
        portal_->defineModo(FakePortalNFe::Modo::Ilegivel);
        digita(*w, pagina_.chave, S("AB12CD"));
        test::ScriptedPrompts p;
        // Expected twice: once for the answer to the post and once for the form loaded again after
        // it, which is just as unreadable.
        p.expect(S("O portal respondeu com uma página que não pôde ser lida."));
        p.expect(S("O portal respondeu com uma página que não pôde ser lida."));
        QTest::mouseClick(w->btnConsultar, Qt::LeftButton);
        CONFERE(p);
        // First form, post and one reload make three. A larger number would mean the dialog keeps
        // reloading while the portal answers nonsense.
        QCOMPARE(portal_->pedidos().size(), 3);
        QVERIFY(w->edtNFe->isEnabled());
        QVERIFY(w->campos.btnRecarregar->isEnabled());
    }

    // The reload button loads a new form and clears both fields.
    void recarrega() {
        auto w = abre();
        digita(*w, pagina_.chave, S("AB12"));
        QTest::mouseClick(w->campos.btnRecarregar, Qt::LeftButton);
        // Compared straight after the click with no waiting, so the load has to be finished when
        // the click returns.
        QCOMPARE(w->campos.painel->text(), S("Captcha Carregado!"));
        // One request for opening and one for the reload.
        QCOMPARE(portal_->pedidos().size(), 2);
        QVERIFY(w->edtCaptcha->text().isEmpty());
        QVERIFY(w->edtNFe->text().remove(u'-').isEmpty());
    }

    // Closed before a result: nothing handed over.
    void fechadoAntes() {
        // Both fields are filled in correctly, so it is the Esc alone that keeps the query from
        // being sent.
        auto w = abre();
        digita(*w, pagina_.chave, S("AB12CD"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(w->ArquivoGerado.isEmpty());
        QCOMPARE(postagens(), 0);
    }

    // Without the portal's settings the dialog says which and stays idle.
    void semConfiguracao() {
        // Replaces the settings init() wrote: the address is kept and the content type is empty,
        // so the message must name that key.
        configura(portal_->base(), QString());
        auto w = abre("Portal da NF-e não configurado: [PortalNFe] TipoConteudo no arquivo Fiscal.ini.");
        // Gives a request sent late by the event loop time to arrive before the list is checked
        // for being empty.
        QTest::qWait(50);
        QVERIFY(portal_->pedidos().isEmpty());
        QVERIFY(!w->btnConsultar->isVisible());
    }
};

QTEST_MAIN(TstConsultaNFeSefaz)
#include "tst_consultanfesefaz.moc"
