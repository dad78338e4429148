// "Consultar SAT na Sefaz" worked as a clerk does against the fake state query: the captcha
// fetched on the form's session, the key sent as typed with its separators, the answer's part of
// the page cut, kept and shown in a window that fetches nothing, "CF-e CANCELADO!" for a cancelled
// receipt, the forced reload while the last answer is kept, and the authority's messages.

#include "fiscal/CamposConsultaPortal.h"
#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmConsultarCFeSat.h"
#include "fiscal/ufrmRespostaCFe.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "shell/ContatoSuporte.h"
#include "shell/RegistroTelas.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/FakePortaisConsulta.h"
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
#include <QTextBrowser>
#include <QToolButton>

using namespace tulvar;
using tulvar::test::FakeConsultaSat;
using tulvar::ui::PromptAnswer;

namespace {

// Literals go through UTF-8 decoding so that accented texts such as "É necessário" compare equal
// to what the widgets hold.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// 44 digits, the length the form demands. The last one is 1, which mensagens_data() changes to 2
// to get a key the fake does not know.
const QString kChave = S("35260112345678000190590001234560000123456781");

// Cuts the key into groups of four joined by hyphens, the form the field shows and the query
// sends: 44 digits give 11 groups and 10 hyphens, 54 characters, from "3526-0112" to "6781". A
// size that is no multiple of four leaves a shorter last group.
QString ComSeparadores(const QString& chave) {
    QStringList g;
    for (qsizetype i = 0; i < chave.size(); i += 4)
        g << chave.mid(i, 4);
    return g.join(u'-');
}

// What the answer window showed, read while it is up, and how it was closed.
struct Resposta {
    // Stays false when no answer window came up, which is how a caller tells a refused query from
    // an answered one.
    bool aberta = false;
    bool cancelado = false;
    QString texto;
};

} // namespace

// init() gives each test, and each row of a data-driven one, its own fake server and program
// folder. A test then opens the form with abre(), types with digita() and presses "Consultar".
// Whatever a test changes on sat_ or in Fiscal.ini has to be done before the step that depends on
// it.
class TstConsultaCfeSat : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Made once in initTestCase(). The fake server is built from it and its authority file goes
    // into Fiscal.ini as the trusted root, so both sides must come from the same object.
    test::CertificadosTeste ca_;
    std::unique_ptr<FakeConsultaSat> sat_;
    // The form's folder: Fiscal.ini is put there before it opens, and captcha.jpg and
    // consulta.html are looked for there afterwards.
    QString pasta_;
    // Addresses the program asked to open, collected by the opener set in initTestCase() and
    // emptied by init().
    QStringList abertos_;

    // Hands over a form that is ready for typing: it returns after the status panel reports the
    // captcha as loaded, so init() must already have written Fiscal.ini and started the fake.
    std::unique_ptr<TFrmConsutarCfeSAT> abre() {
        auto w = std::make_unique<TFrmConsutarCfeSAT>(nullptr, pasta_);
        test::MostraAtiva(*w);
        // QTRY_COMPARE leaves its function with a plain return when it fails, which does not
        // compile in one that returns a pointer. The lambda takes that return, so after a timeout
        // the test is marked failed and the form is still handed back.
        [&] { QTRY_COMPARE(w->campos.painel->text(), S("Captcha Carregado!")); }();
        return w;
    }
    static void digita(TFrmConsutarCfeSAT& w, const QString& chave, const QString& captcha) {
        // The click lands at the left edge and Home puts the cursor at the first position, so a
        // second call types over the key from its start. The digits go in without hyphens; the
        // field adds them.
        QTest::mouseClick(w.edtCFe, Qt::LeftButton, {}, QPoint(3, w.edtCFe->height() / 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        test::DigitaNoFoco(chave);
        QTest::mouseClick(w.edtCaptcha, Qt::LeftButton);
        // Old text is selected and deleted first, because a field already holding its four
        // characters would take no more.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        test::DigitaNoFoco(captcha);
    }
    // "Consultar" pressed; the answer window, when it opens, read and closed with Esc.
    Resposta consulta(TFrmConsutarCfeSAT& w) {
        Resposta r;
        // Set up before the click below, since the handler has to be waiting when the answer
        // window appears. It also closes that window with Esc, letting the click on "Consultar"
        // return.
        test::QuandoAbrir(
            [&](QWidget* m) {
                auto* j = qobject_cast<TfrmRespostaCFe*>(m);
                // A window of another type leaves aberta false and ends the handler without
                // touching it.
                r.aberta = j != nullptr;
                if (!j)
                    return;
                // Has to be read while the window is up: a child of a hidden window reports itself
                // as not visible.
                r.cancelado = j->lblSite->isVisible();
                r.texto = j->wbReposta->toPlainText();
                // A link of the answer clicked: nothing is followed.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            },
            100, "TfrmRespostaCFe");
        QTest::mouseClick(w.btnConsultar, Qt::LeftButton);
        QTest::qWait(30);
        return r;
    }
    // Counts requests by method whose path begins with the query page. The prefix match lets a
    // query string follow, and the banner frame stays out of the count.
    int pedidos(const char* metodo) const {
        int n = 0;
        for (const auto& p : sat_->pedidos())
            n += p.metodo == metodo && p.caminho.startsWith(FakeConsultaSat::PaginaConsulta().toUtf8());
        return n;
    }

private Q_SLOTS:
    void initTestCase() {
        QDir().mkpath(dir_.filePath(S("ca")));
        ca_ = test::CertificadosTeste::cria(dir_.filePath(S("ca")), S("127.0.0.1"));
        // The limit is set through the returned reference and holds for the whole run, keeping a
        // stalled request down to 1.5 seconds.
        TempoLimitePortalMs() = 1500;
        // Stands in for the browser: the address is noted and reported as opened, so a click on
        // the label starts no outside program.
        SetUrlOpener([this](const QUrl& u) {
            abertos_ << u.toString();
            return true;
        });
    }
    void init() {
        sat_ = std::make_unique<FakeConsultaSat>(ca_);
        // Registered with its hyphens because that is how the form posts it; false means not
        // cancelled.
        sat_->cadastra(ComSeparadores(kChave), false);
        // The row's tag is part of the name, so an answer kept by one row cannot force a reload in
        // the next. A test without rows has no tag and its folder ends in a hyphen, as in
        // "programa-consulta-".
        pasta_ =
            dir_.filePath(S("programa-%1-%2")
                              .arg(QTest::currentTestFunction(), QString::fromUtf8(QTest::currentDataTag())));
        QDir().mkpath(pasta_);
        QFile f(QDir(pasta_).filePath(S("Fiscal.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(S("[ConsultaSAT]\nHost=%1\nEnderecoCancelado=https://www.fazenda.sp.gov.br/sat/"
                  "\nRaizesConfiaveis=%2\n")
                    .arg(sat_->host(), ca_.ca)
                    .toUtf8());
        abertos_.clear();
    }

    void consulta() {
        auto w = abre();
        QCOMPARE(w->windowTitle(), S("Consultar SAT na Sefaz"));
        QVERIFY(!w->btnIniciarConsulta->isVisible());
        QCOMPARE(w->edtCaptcha->maxLength(), 4);
        QFile jpg(QDir(pasta_).filePath(S("captcha.jpg")));
        QVERIFY(jpg.open(QIODevice::ReadOnly));
        // The file must hold the very bytes of the picture the fake draws for K7P2, not a
        // re-encoded copy.
        QCOMPARE(jpg.readAll(), test::ImagemCaptcha(S("K7P2"), "JPG"));
        digita(*w, kChave, S("K7P2"));
        // Nothing is expected here, so the check after the query establishes that it went through
        // without a message.
        test::ScriptedPrompts p;
        const Resposta r = consulta(*w);
        CONFERE(p);
        QVERIFY(r.aberta);
        QVERIFY(!r.cancelado);
        QVERIFY(r.texto.contains(S("Emitente CNPJ: 22.333.444/0001-90")));
        QVERIFY(!r.texto.contains(S("Rodapé")));
        QCOMPARE(w->campos.painel->text(), S("Consulta Finalizada!"));

        // The key went as the field shows it; the captcha was fetched on the form's session.
        const QList<test::PedidoHttpTeste> todos = sat_->pedidos();
        const auto post =
            std::find_if(todos.begin(), todos.end(), [](const auto& q) { return q.metodo == "POST"; });
        // Checked before post is used below, as the end iterator must not be dereferenced.
        QVERIFY(post != todos.end());
        const QHash<QString, QString> f = test::CamposFormulario(post->corpo);
        QCOMPARE(f.value(S("ctl00$conteudo$txtChaveAcesso")), ComSeparadores(kChave));
        QCOMPARE(f.value(S("__VIEWSTATE")), S("sat-estado-1"));
        QCOMPARE(f.value(S("ctl00$conteudo$btnConsultar")), S("Consultar"));
        QStringList caminhos;
        for (const auto& q : todos)
            caminhos << QString::fromUtf8(q.caminho);
        QVERIFY(caminhos.contains(S("/COMSAT/Public/ConsultaPublica/~/imagemDinamica.aspx?tmstp=638401")));
        // The frame was loaded and left alone (its text would be a message and an answer).
        QVERIFY(caminhos.contains(S("/COMSAT/Public/Banner/quadro.aspx")));
        // Nothing the answer names was fetched: the logo, the seal, the style sheet, the link.
        for (const QString& c : caminhos)
            QVERIFY2(!c.contains(S("Imagens")) && !c.contains(S("estilo")) && !c.contains(S("Detalhe")),
                     qPrintable(c));

        // The kept answer is stored in CP1252, so the bytes are decoded before the comparison with
        // Unicode text.
        const QString fragmento = fiscal::DeCP1252([&] {
            QFile a(QDir(pasta_).filePath(S("consulta.html")));
            a.open(QIODevice::ReadOnly);
            return a.readAll();
        }());
        // Both edges of the cut are pinned, from the opening table tag to the last line break, so
        // a cut that starts early or runs on into the footer fails.
        QVERIFY(fragmento.startsWith(S("<TABLE cellSpacing=0 cellPadding=0 align=left border=0>\r\n")));
        QVERIFY(fragmento.endsWith(S("<DIV>&nbsp; </DIV><BR>")));
    }

    // "cancela" in any case shows the label; a click on it opens the installation's address.
    void cancelado_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("Cancelamento") << "Cancelamento do CF-e registrado";
        QTest::newRow("CANCELADO") << "CF-E CANCELADO EM 05/01/2026";
        QTest::newRow("cancelada") << "nota cancelada pelo contribuinte";
    }
    void cancelado() {
        QFETCH(QString, texto);
        // The key init() registered as valid is registered again as cancelled, with the row's
        // wording in the answer.
        sat_->cadastra(ComSeparadores(kChave), true, texto);
        auto w = abre();
        digita(*w, kChave, S("K7P2"));
        Resposta r;
        // consulta() is not used because the label has to be clicked while the window is still
        // open, before Esc closes it.
        test::QuandoAbrir(
            [&](QWidget* m) {
                auto* j = qobject_cast<TfrmRespostaCFe*>(m);
                r.aberta = j;
                r.cancelado = j && j->lblSite->isVisible();
                if (j)
                    QTest::mouseClick(j->lblSite, Qt::LeftButton);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            },
            100, "TfrmRespostaCFe");
        QTest::mouseClick(w->btnConsultar, Qt::LeftButton);
        QTest::qWait(30);
        QVERIFY(r.aberta);
        QVERIFY(r.cancelado);
        // Comparing the whole list also proves that one click opens one address, the
        // EnderecoCancelado of Fiscal.ini.
        QCOMPARE(abertos_, QStringList{S("https://www.fazenda.sp.gov.br/sat/")});
    }

    // While the last answer is kept, "Consultar" asks for a reload first; No changes nothing.
    void recargaForcada() {
        auto w = abre();
        digita(*w, kChave, S("K7P2"));
        QVERIFY(consulta(*w).aberta);
        // Taken after the first query, so the later checks measure what the second press adds and
        // do not depend on how many requests the first took.
        const int gets = pedidos("GET"), posts = pedidos("POST");
        QVERIFY(QFile::exists(QDir(pasta_).filePath(S("consulta.html"))));
        digita(*w, kChave, S("K7P2"));
        {
            test::ScriptedPrompts p;
            p.expect(S("É necessário recarregar a página, deseja continuar?"), PromptAnswer::No);
            QTest::mouseClick(w->btnConsultar, Qt::LeftButton);
            CONFERE(p);
        }
        QCOMPARE(pedidos("GET"), gets);
        QCOMPARE(pedidos("POST"), posts);
        QCOMPARE(w->edtCaptcha->text(), S("K7P2"));
        QVERIFY(QFile::exists(QDir(pasta_).filePath(S("consulta.html"))));
        {
            test::ScriptedPrompts p;
            // Two questions in this order: Yes to the reload, then No to clearing the key, which
            // is why the key is still there below and the captcha is not.
            p.expect(S("É necessário recarregar a página, deseja continuar?"), PromptAnswer::Yes);
            p.expect(S("Deseja limpar a chave do CF-e?"), PromptAnswer::No);
            QTest::mouseClick(w->btnConsultar, Qt::LeftButton);
            CONFERE(p);
        }
        // One more page load and no post: the reload does not send the query by itself, and the
        // clerk types the new captcha and presses again.
        QCOMPARE(pedidos("GET"), gets + 1);
        QCOMPARE(pedidos("POST"), posts);
        QVERIFY(!QFile::exists(QDir(pasta_).filePath(S("consulta.html"))));
        QCOMPARE(w->edtCFe->text(), ComSeparadores(kChave));
        QVERIFY(w->edtCaptcha->text().isEmpty());
        QCOMPARE(w->campos.painel->text(), S("Captcha Carregado!"));
    }

    // The checks before anything is sent, and the authority's three messages.
    void mensagens_data() {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("captcha");
        QTest::addColumn<bool>("indisponivel");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("postagens");
        QTest::addColumn<QString>("captchaDepois");
        // The key is checked first, so the captcha is left as typed. In the other rows the captcha
        // field ends up empty.
        QTest::newRow("43 dígitos") << kChave.left(43) << "K7P2" << false
                                    << "A chave deve conter 44 (quarenta e quatro) caracteres!" << 0
                                    << "K7P2";
        QTest::newRow("3 caracteres")
            << kChave << "K7P" << false << "Captcha deve conter 4 (quatro) caracteres!" << 0 << "";
        QTest::newRow("sem captcha") << kChave << "" << false << "Captcha não informado!" << 0 << "";
        QTest::newRow("captcha errado")
            << kChave << "ZZZZ" << false << "Captcha digitado incorretamente!" << 1 << "";
        // Still 44 digits, so it passes the form's own checks and is refused by the server, hence
        // one post.
        QTest::newRow("chave desconhecida")
            << kChave.left(43) + S("2") << "K7P2" << false << "Chave de acesso inválida!" << 1 << "";
        QTest::newRow("cupom indisponível")
            << kChave << "K7P2" << true << "Cupom temporariamente indisponível, consulte mais tarde." << 1
            << "";
    }
    void mensagens() {
        QFETCH(QString, chave);
        QFETCH(QString, captcha);
        QFETCH(bool, indisponivel);
        QFETCH(QString, mensagem);
        QFETCH(int, postagens);
        QFETCH(QString, captchaDepois);
        if (indisponivel)
            sat_->defineModo(FakeConsultaSat::Modo::Indisponivel);
        auto w = abre();
        digita(*w, chave, captcha);
        test::ScriptedPrompts p;
        p.expect(mensagem);
        QTest::mouseClick(w->btnConsultar, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(pedidos("POST"), postagens);
        QCOMPARE(w->edtCaptcha->text(), captchaDepois);
        // No refusal may leave a kept answer behind, or the next press would ask for a reload.
        QVERIFY(!QFile::exists(QDir(pasta_).filePath(S("consulta.html"))));
        QVERIFY(w->edtCFe->isEnabled() && w->btnConsultar->isEnabled());
    }

    // The field's limit of four drops the fifth character: K7P2X typed leaves K7P2.
    void captchaDeCincoCaracteres() {
        auto w = abre();
        digita(*w, kChave, S("K7P2X"));
        QCOMPARE(w->edtCaptcha->text(), S("K7P2"));
    }

    // The menu item "Consultar CFe SAT" opens the screen once the fiscal screens are registered.
    void registro() {
        // Holds while nothing earlier in this process has registered the fiscal screens; the
        // registration below is not undone afterwards.
        QVERIFY(!ItemRegistrado(S("ConsultarCFeSAT1")));
        RegistraTelasFiscal();
        QVERIFY(ItemRegistrado(S("ConsultarCFeSAT1")));
    }

    // Esc closes the screen.
    void escFecha() {
        auto w = abre();
        // Focus is put in a text field so that Esc has to get past it to close the form.
        QTest::mouseClick(w->edtCaptcha, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TstConsultaCfeSat)
#include "tst_consultacfesat.moc"
