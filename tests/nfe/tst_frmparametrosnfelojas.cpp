/*
 * Drives the fiscal settings screen with simulated clicks and keys against a test database, then
 * checks both what the screen shows and what parametros_nota holds. Before each test, init empties
 * that table, makes a fresh temporary folder and installs a new device object; a test then usually
 * fills the table with tresLojas and opens the screen with abre. Questions the screen will ask are
 * queued in ScriptedPrompts before the click that raises them, and CONFERE settles the queue
 * afterwards. Whether a step wrote anything is judged by comparing the station/store list or the
 * row versions with their earlier state.
 */
#include "nfe/uFrmParametrosNFE.h"
#include "platform/core/Segredo.h"
#include "platform/fiscal/SatSoftware.h"
#include "shell/DispositivosEstacao.h"
#include "shell/InstalacaoFiscal.h"
#include "shell/ParametrosEstacao.h"
#include "shell/uFrmMenuLogin.h"
#include "shell/uFrmPesquisaSimples.h"
#include "tests/support/EspiaoPrompts.h"
#include "tests/support/LinhaParametrosNota.h"
#include "tests/support/Literais.h"
#include "tests/support/ParceiroTeste.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {

// Goes into the device identity in init and is expected back as the first fourteen digits of the
// associated CNPJs. The installation file written in parceiro repeats the same digits as text.
const QString kSoftwareHouse = QStringLiteral("16716114000172");
// The first question after a press of either SAT button, so the activation and association tests
// share it and differ only in the message that follows.
const char* const kPerguntaSAT = "Para Efetuar este procedimento o CNPJ da Empresa deve estar configurado "
                                 "corretamente, deseja continuar?";

// The company columns a new store starts without.
const QStringList kEmpresa = {QStringLiteral("codigo_empresa"),        QStringLiteral("emitente_pessoa"),
                              QStringLiteral("emitente_cnpj"),         QStringLiteral("emitente_razaosocial"),
                              QStringLiteral("emitente_nomefantasia"), QStringLiteral("emitente_ie"),
                              QStringLiteral("emitente_im"),           QStringLiteral("emitente_cnae")};

// The thirteen company columns "Importar Configurações" copies, with the values of the row chosen.
const QList<QPair<const char*, const char*>> kImportadas = {{"emitente_cnpj", "44.555.666/0001-99"},
                                                            {"emitente_ie", "123456789"},
                                                            {"emitente_razaosocial", "OUTRA LOJA LTDA"},
                                                            {"emitente_nomefantasia", "OUTRA LOJA"},
                                                            {"emitente_telefone", "(31)3333-4444"},
                                                            {"emitente_cep", "30110-000"},
                                                            {"emitente_logradouro", "RUA DA BAHIA"},
                                                            {"emitente_numero", "1200"},
                                                            {"emitente_complemento", "SALA 2"},
                                                            {"emitente_bairro", "CENTRO"},
                                                            {"emitente_cod_cidade", "3106200"},
                                                            {"emitente_cidade", "Belo Horizonte"},
                                                            {"emitente_uf", "MG"}};

} // namespace

// "&Empresas", "Importar Configurações", "Ativar SAT", "Associar" and the partner tab's lock,
// worked on the fiscal settings screen as the clerk does: clicks, keys to the focused control,
// scripted questions and lookups.
class TstFrmParametrosNFELojas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Not owned: it points at the connection inside tdb, is set once in initTestCase and stays
    // good as long as tdb lives.
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;
    // Borrowed: ownership moves to InstalaDispositivosFiscais in init. It must be cleared whenever
    // the installed object is replaced, as cleanup and the "sem SAT" case do, or it could be left
    // dangling.
    TDispositivosEstacao* dispositivos = nullptr;

    // Opens the screen for one station and store, with the temporary folder and a fixed printer
    // list set before show(), so a test does not depend on the machine's own printers. The
    // connection is a parameter because the two-station test needs a screen on a second session.
    std::unique_ptr<TFrmParametrosNFE> abre(db::Connection& conexao, int estacao, std::optional<int> loja) {
        auto f = std::make_unique<TFrmParametrosNFE>(conexao, estacao, loja);
        f->PastaPrograma = pasta->path();
        f->PastaCertificados = pasta->filePath(QStringLiteral("certificados"));
        f->ListaImpressoras = [] { return QStringList{QStringLiteral("Balcao")}; };
        f->show();
        f->activateWindow();
        // Focus checks through QApplication::focusWidget() need an active window. A timeout here
        // only warns, so later focus failures in the same run are best read together with this
        // message.
        if (!QTest::qWaitForWindowActive(f.get()))
            qWarning("window not active");
        return f;
    }
    // The usual case: station 1, store 1, on the shared connection.
    std::unique_ptr<TFrmParametrosNFE> abre(int estacao = 1, std::optional<int> loja = 1) {
        return abre(*c, estacao, loja);
    }
    // Looks the control up by object name and by class, so a control of that name with another
    // class also gives the warning and a null result.
    template <class T> static T* controle(const QWidget& f, const char* nome) {
        T* w = f.findChild<T*>(QString::fromLatin1(nome));
        if (!w)
            qWarning("no control %s", nome);
        return w;
    }
    // The tab chosen with a click on its caption.
    static void aba(TFrmParametrosNFE& f, const char* pagina) {
        const int i = f.IndiceAba(QString::fromLatin1(pagina));
        QTabBar* barra = f.Abas->tabBar();
        // The click goes to the middle of the caption, so the tab changes by the same route as for
        // a user; the comparison that follows shows that the click landed on the intended tab.
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
        QCOMPARE(f.Abas->currentIndex(), i);
    }
    // A click into the field, its text selected and typed over.
    static void digita(QWidget* campo, const QString& texto) {
        QTest::mouseClick(campo, Qt::LeftButton);
        // DigitaNoFoco takes no target and types into whatever holds the focus, so the field must
        // have it first.
        QVERIFY(campo->hasFocus());
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        test::DigitaNoFoco(texto);
    }
    static void clica(QPushButton* b) {
        // A button on a page that is not the current one counts as not visible, so a test has to
        // choose the tab with aba before calling this.
        QVERIFY(b && b->isVisible() && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Clicks the button and gives its caption and state at each message box shown meanwhile.
    static QStringList clicaVendo(QPushButton* b) {
        // The spy is called back while the mouse click is still being handled, so the list gets
        // one entry per message box, in order. An activation answered Yes gives two, the question
        // and the result, both "Ativando... off". The caption seen after the return is the
        // restored one and has to be checked separately.
        QStringList estados;
        test::EspiaoPrompts espiao([&](const ui::PromptRequest&) {
            estados << b->text() + (b->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
        });
        QTest::mouseClick(b, Qt::LeftButton);
        return estados;
    }

    // A null column comes back as the text "<nulo>", which keeps it apart from an empty string.
    QString valor(int estacao, int loja, const QString& coluna) {
        return test::ValorParametrosNota(*c, estacao, loja, coluna);
    }
    // Gives the whole table as sorted station/store pairs, for example "1/1 1/2 2/3" after
    // tresLojas, so one comparison catches a row too many, a row missing or a wrong number.
    QString lojas() {
        return c
            ->exec(QStringLiteral("select string_agg(estacao || '/' || loja, ' ' order by estacao, loja) "
                                  "from parametros_nota"))
            .text(0, 0);
    }
    // In PostgreSQL xmin is the transaction that wrote the current version of a row, and an update
    // changes it even when the values stay the same. An equal string before and after therefore
    // shows that no row was rewritten, added or removed, which comparing values could not.
    QString versaoLinhas() {
        return c
            ->exec(QStringLiteral(
                "select string_agg(xmin::text, ' ' order by estacao, loja) from parametros_nota"))
            .text(0, 0);
    }

    // Stores 1 and 2 on station 1, store 3 on station 2; store 1 is the station's model, with
    // settings of its own and a certificate file.
    void tresLojas() {
        // Store 1 carries a value in every group a test looks at: company data and a certificate
        // path that a new store must not inherit, and SAT, mail and path settings that it must.
        // The two secrets are stored in protected form, so a copy has to carry the protected text
        // over as it is.
        c->exec(
            QStringLiteral(
                "insert into parametros_nota (estacao, loja, certificado_caminho, codigo_empresa, "
                "emitente_pessoa, emitente_cnpj, emitente_razaosocial, emitente_nomefantasia, emitente_ie, "
                "emitente_im, emitente_cnae, emitente_uf, utilizar_sat, sat_dll, sat_codigo_ativacao, "
                "geral_pathnfe, email_host, email_pass, webservice_uf, casas_decimais) values "
                "(1, 1, '/certificados/loja1.pfx', 7, 'J', '11.222.333/0001-81', 'MERCADO SOL LTDA', "
                "'MERCADO SOL', '110042490114', '1234', '4711302', 'SP', 'S', '/opt/sat/salva.so', :cod, "
                "'/dados/nfe', 'smtp.sol.com.br', :mail, 'SP', 3)"),
            {{QStringLiteral("cod"), ProtegeSegredo(QStringLiteral("codigo-ativacao"))},
             {QStringLiteral("mail"), ProtegeSegredo(QStringLiteral("senha-mail"))}});
        // Store 2 supplies a tax number already taken on station 1, and store 3 one taken on
        // another station. Store 3 also makes 3 the highest number in the table, which is why the
        // tests expect 4 next although station 1 itself stops at 2.
        c->exec(
            QStringLiteral("insert into parametros_nota (estacao, loja, emitente_cnpj, emitente_razaosocial) "
                           "values (1, 2, '22.333.444/0001-55', 'FILIAL LTDA'), "
                           "(2, 3, '33.444.555/0001-00', 'OUTRA ESTACAO LTDA')"));
    }

private Q_SLOTS:
    // One database serves the whole run; the separation between tests comes from init, which
    // empties the table.
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void init() {
        // A new folder for each test keeps the key file, the installation file and the devices'
        // folder of one test out of the next.
        pasta = std::make_unique<QTemporaryDir>();
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta->filePath(QStringLiteral("chave"))));
        c->exec(QStringLiteral("delete from parametros_nota"));
        TIdentidadeSat id;
        id.cnpjSoftwareHouse = kSoftwareHouse;
        auto d = std::make_unique<TDispositivosEstacao>(pasta->path(), id);
        // The plain pointer has to be taken before the move, because d is empty afterwards.
        dispositivos = d.get();
        InstalaDispositivosFiscais(std::move(d));
    }
    void cleanup() {
        // The devices were built on the temporary folder's path, so they are uninstalled before
        // the folder is removed.
        InstalaDispositivosFiscais(nullptr);
        dispositivos = nullptr;
        pasta.reset();
    }

    // With stores 1 and 2 on station 1 and store 3 on station 2, "&Empresas" on station 1 proposes
    // store 4: the model's settings, no company data, no person type, the focus on the tax number;
    // nothing is written before "&Confirmar", which saves store 4 with what was typed.
    void empresasNovaLojaDoModelo() {
        tresLojas();
        ScriptedPrompts p;
        auto f = abre();
        auto* empresas = controle<QPushButton>(*f, "incluir_empresa");
        aba(*f, "Emitente");
        QCOMPARE(empresas->text(), QStringLiteral("&Empresas"));
        QCOMPARE(empresas->toolTip(), QStringLiteral("Clique aqui para Incluir outras Empresas"));
        clica(empresas);
        QCOMPARE(controle<QLabel>(*f, "LojaNova")->text(), QStringLiteral("Nova loja: 4"));
        QVERIFY(controle<QLabel>(*f, "LojaNova")->isVisible());
        QCOMPARE(f->Abas->currentIndex(), f->IndiceAba(QStringLiteral("Emitente")));
        QCOMPARE(QApplication::focusWidget(), controle<QLineEdit>(*f, "emitente_cnpj"));
        QCOMPARE(controle<QLineEdit>(*f, "emitente_razaosocial")->text(), QString());
        QCOMPARE(controle<QLineEdit>(*f, "emitente_ie")->text(), QString());
        // The proposed store exists on the screen alone at this point: the table still holds the
        // three starting rows.
        QCOMPARE(lojas(), QStringLiteral("1/1 1/2 2/3"));
        // Typed without a click on purpose: it works because "&Empresas" has already put the focus
        // on the tax number. The fourteen digits are saved with the mask, as 44.555.666/0001-99.
        test::DigitaNoFoco(QStringLiteral("44555666000199"));
        // Typed in lower case and expected in upper case in the saved row.
        digita(controle<QLineEdit>(*f, "emitente_razaosocial"), QStringLiteral("loja quatro ltda"));
        clica(f->Confirmar);
        CONFERE(p);
        // A successful confirm closes the screen; a refused one leaves it open, as
        // empresaJaCadastradaNaEstacao checks.
        QVERIFY(!f->isVisible());
        QCOMPARE(lojas(), QStringLiteral("1/1 1/2 1/4 2/3"));
        const QMap<QString, QString> modelo = test::LinhaParametrosNota(*c, 1, 1);
        const QMap<QString, QString> nova = test::LinhaParametrosNota(*c, 1, 4);
        QCOMPARE(nova.value(QStringLiteral("emitente_cnpj")), QStringLiteral("44.555.666/0001-99"));
        QCOMPARE(nova.value(QStringLiteral("emitente_razaosocial")), QStringLiteral("LOJA QUATRO LTDA"));
        // The model has a certificate path, so a null here shows that the certificate is left
        // behind along with the company data.
        QCOMPARE(nova.value(QStringLiteral("certificado_caminho")), QStringLiteral("<nulo>"));
        for (const QString& coluna : kEmpresa)
            if (coluna != QLatin1String("emitente_cnpj") && coluna != QLatin1String("emitente_razaosocial"))
                QVERIFY2(nova.value(coluna) == QStringLiteral("<nulo>"), qPrintable(coluna));
        // every other setting as the model's, the protected texts unchanged
        for (auto it = modelo.cbegin(); it != modelo.cend(); ++it) {
            // These columns are meant to differ from the model: the company data, the store number
            // and the certificate path. A new column that must not be inherited has to be excluded
            // here as well.
            if (kEmpresa.contains(it.key()) || it.key() == QLatin1String("loja") ||
                it.key() == QLatin1String("certificado_caminho"))
                continue;
            QVERIFY2(nova.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        // Two fixed values as an anchor: the loop compares row with row and would pass without
        // checking anything if the model's map came back empty.
        QCOMPARE(nova.value(QStringLiteral("utilizar_sat")), QStringLiteral("S"));
        QCOMPARE(nova.value(QStringLiteral("geral_pathnfe")), QStringLiteral("/dados/nfe"));
    }

    // Two stations on two connections propose the same number; each confirm takes it again under
    // the lock, so the second store gets the next one.
    void duasEstacoesConfirmamLojasDiferentes() {
        tresLojas();
        // A second session is needed, because a lock held by one session does not hold back that
        // same session.
        auto outra = tdb->connect();
        ScriptedPrompts p;
        auto f1 = abre(*c, 1, 1);
        aba(*f1, "Emitente");
        clica(controle<QPushButton>(*f1, "incluir_empresa"));
        test::DigitaNoFoco(QStringLiteral("55666777000188"));
        auto f2 = abre(*outra, 2, 3);
        aba(*f2, "Emitente");
        clica(controle<QPushButton>(*f2, "incluir_empresa"));
        // The first screen has written nothing yet, so the highest stored number is still 3 and
        // both screens propose 4.
        QCOMPARE(controle<QLabel>(*f2, "LojaNova")->text(), QStringLiteral("Nova loja: 4"));
        test::DigitaNoFoco(QStringLiteral("66777888000177"));
        clica(f1->Confirmar);
        // The first screen took the active window and closed on confirming, so the second is
        // brought back to the front before it is clicked.
        f2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f2.get()));
        clica(f2->Confirmar);
        CONFERE(p);
        // Station 1 saved the proposed 4. Station 2 also showed 4 but was saved as 5, since the
        // number is taken again on confirming and counts the stores of both stations.
        QCOMPARE(lojas(), QStringLiteral("1/1 1/2 1/4 2/3 2/5"));
        QCOMPARE(valor(1, 4, QStringLiteral("emitente_cnpj")), QStringLiteral("55.666.777/0001-88"));
        QCOMPARE(valor(2, 5, QStringLiteral("emitente_cnpj")), QStringLiteral("66.777.888/0001-77"));
    }

    // A tax number this station has already is refused on confirming: nothing saved, the screen
    // open on the new row with the focus on the tax number.
    void empresaJaCadastradaNaEstacao() {
        tresLojas();
        ScriptedPrompts p;
        p.expect(S("Essa empresa já foi cadastrada, impossível continuar!"));
        auto f = abre();
        aba(*f, "Emitente");
        clica(controle<QPushButton>(*f, "incluir_empresa"));
        // The digits of store 2's 22.333.444/0001-55: typed without the mask, they must still
        // match the number stored with it.
        test::DigitaNoFoco(QStringLiteral("22333444000155"));
        clica(f->Confirmar);
        CONFERE(p);
        QVERIFY(f->isVisible());
        QCOMPARE(QApplication::focusWidget(), controle<QLineEdit>(*f, "emitente_cnpj"));
        QCOMPARE(lojas(), QStringLiteral("1/1 1/2 2/3"));
        // the tax number of another station's store is this station's to use
        digita(controle<QLineEdit>(*f, "emitente_cnpj"), QStringLiteral("33444555000100"));
        // The queue was settled before this second confirm and holds no further answer, so the
        // confirm is expected to go through without a question.
        clica(f->Confirmar);
        QCOMPARE(lojas(), QStringLiteral("1/1 1/2 1/4 2/3"));
    }

    // "&Empresas" on a further store not confirmed yet saves it first as "&Confirmar" would: refused
    // for a tax number the station has, else numbered under the lock; the next one follows it.
    void empresasDeNovoGravaALojaPendente() {
        tresLojas();
        ScriptedPrompts p;
        p.expect(S("Essa empresa já foi cadastrada, impossível continuar!"));
        auto f = abre();
        aba(*f, "Emitente");
        auto* empresas = controle<QPushButton>(*f, "incluir_empresa");
        clica(empresas);
        test::DigitaNoFoco(QStringLiteral("22333444000155"));
        // The second press meets a pending store with store 2's tax number: the refusal comes
        // before any write, and the screen stays on the same proposal, 4.
        clica(empresas);
        QCOMPARE(lojas(), QStringLiteral("1/1 1/2 2/3"));
        QCOMPARE(QApplication::focusWidget(), controle<QLineEdit>(*f, "emitente_cnpj"));
        QCOMPARE(controle<QLabel>(*f, "LojaNova")->text(), QStringLiteral("Nova loja: 4"));
        digita(controle<QLineEdit>(*f, "emitente_cnpj"), QStringLiteral("77888999000166"));
        // One press does two things here: it saves the pending store as 4, then proposes 5,
        // counted from the row just written.
        clica(empresas);
        CONFERE(p);
        QCOMPARE(lojas(), QStringLiteral("1/1 1/2 1/4 2/3"));
        // Saving by this route leaves the person type empty too, just as "&Confirmar" does.
        QCOMPARE(valor(1, 4, QStringLiteral("emitente_pessoa")), QStringLiteral("<nulo>"));
        QCOMPARE(controle<QLabel>(*f, "LojaNova")->text(), QStringLiteral("Nova loja: 5"));
        // Cancelling drops the proposed store 5 only; store 4 was already saved by the press
        // before and stays.
        clica(f->Cancelar);
        QCOMPARE(lojas(), QStringLiteral("1/1 1/2 1/4 2/3"));
    }

    // "Importar Configurações": the chosen row's thirteen company columns are written into the
    // screen's fields, nothing else changes and nothing is saved before "&Confirmar".
    void importarConfiguracoesCopiaAEmpresa() {
        tresLojas();
        QStringList nomes, valores;
        // The source row is station 5, store 6, a pair that tresLojas does not use, so it cannot
        // be mistaken for one of the rows on station 1.
        db::Params p{{QStringLiteral("e"), 5}, {QStringLiteral("l"), 6}};
        // Builds the column list, the placeholders and the bound values from the same table in one
        // pass, so the three stay in step: "emitente_cnpj" gives the column, ":emitente_cnpj" and
        // its value.
        for (const auto& [coluna, v] : kImportadas) {
            nomes << QString::fromLatin1(coluna);
            valores << QStringLiteral(":") + QString::fromLatin1(coluna);
            p.append({QString::fromLatin1(coluna), S(v)});
        }
        // The source row also gets a mail host that is not among the thirteen columns. If the
        // import copied too much, "smtp.outra" would replace the screen's "smtp.sol.com.br".
        c->exec(QStringLiteral("insert into parametros_nota (estacao, loja, email_host, %1) values (:e, :l, "
                               "'smtp.outra', %2)")
                    .arg(nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))),
                p);
        // Taken after the source row is inserted, so that this insert does not count as a change.
        const QString antes = versaoLinhas();
        ScriptedPrompts prompts;
        auto f = abre();
        aba(*f, "Emitente");
        QString titulo;
        QStringList colunas;
        // The first function presses the button that opens the lookup; the second receives the
        // lookup window and works in it. The title and headings are stored in outer variables and
        // compared after it has returned.
        QVERIFY(test::naPesquisa([&] { clica(controle<QPushButton>(*f, "ImportaConfig")); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     // The search is by the name given to the source row, followed
                                     // by Return; the lookup is then confirmed without picking a
                                     // row by hand.
                                     QTest::keyClicks(j.ChavePesquisa, QStringLiteral("OUTRA LOJA"));
                                     QTest::keyClick(j.ChavePesquisa, Qt::Key_Return);
                                     for (int k = 0; k < j.Grid->model()->columnCount(); ++k)
                                         if (!j.Grid->isColumnHidden(k))
                                             colunas
                                                 << j.Grid->model()->headerData(k, Qt::Horizontal).toString();
                                     j.confirmar->click();
                                 }));
        QCOMPARE(titulo, S("Pesquisa De Estação"));
        // Fourteen visible headings: the station first, then the thirteen imported columns in the
        // order of kImportadas.
        QCOMPARE(colunas,
                 (QStringList{S("Estação"), S("CNPJ"), S("Inscrição Estadual"), S("Razão Social"),
                              S("Nome Fantasia"), S("Telefone"), S("Cep"), S("Endereço"), S("Número"),
                              S("Complemento"), S("Bairro"), S("Cod.Cidade"), S("Cidade"), S("UF")}));
        for (const auto& [coluna, v] : kImportadas) {
            QCOMPARE(f->ParametrosNFE.texto(QString::fromLatin1(coluna)), S(v));
            // The dataset is checked for each imported column, the control only where a line edit
            // carries the column's name. A plain findChild is used because finding none is
            // acceptable here and should not warn.
            if (auto* e = f->findChild<QLineEdit*>(QString::fromLatin1(coluna)))
                QVERIFY2(e->text() == S(v), coluna);
        }
        QCOMPARE(controle<QLineEdit>(*f, "email_host")->text(), QStringLiteral("smtp.sol.com.br"));
        QCOMPARE(versaoLinhas(), antes);
        clica(f->Confirmar);
        CONFERE(prompts);
        for (const auto& [coluna, v] : kImportadas)
            QCOMPARE(valor(1, 1, QString::fromLatin1(coluna)), S(v));
        QCOMPARE(valor(1, 1, QStringLiteral("email_host")), QStringLiteral("smtp.sol.com.br"));
        // The import filled store 1's existing row, so the list shows no new pair and the source
        // row 5/6 is still there.
        QCOMPARE(lojas(), QStringLiteral("1/1 1/2 2/3 5/6"));
    }

    // "Ativar SAT" with the device not running starts it and activates it in the same press, on the
    // saved row's settings: the library path typed on the screen and not saved is not used. The
    // button reads "Ativando..." and is disabled while the question is asked, and is back after.
    void ativarSATIniciaEAtivaComALinhaSalva() {
        tresLojas();
        ScriptedPrompts p;
        // Two boxes in this order: the question, answered Yes, then the success message. Starting
        // the device must not ask anything in between.
        p.expect(S(kPerguntaSAT), PromptAnswer::Yes).expect(QStringLiteral("SAT Ativado Com sucesso"));
        auto f = abre();
        auto* ativar = controle<QPushButton>(*f, "cxButton5");
        aba(*f, "SAT");
        // Differs from the saved "/opt/sat/salva.so" so that the library check at the end can tell
        // which of the two was used.
        digita(controle<QLineEdit>(*f, "sat_dll"), QStringLiteral("/opt/sat/outra.so"));
        const QString antes = versaoLinhas();
        // No device exists until the first press, which makes the later checks proof that this
        // press started it.
        QVERIFY(!dispositivos->sat());
        QVERIFY(ativar->isVisible() && ativar->isEnabled());
        const QStringList estados = clicaVendo(ativar);
        CONFERE(p);
        QCOMPARE(estados,
                 (QStringList{QStringLiteral("Ativando... off"), QStringLiteral("Ativando... off")}));
        QCOMPARE(ativar->text(), QStringLiteral("Ativar SAT"));
        QVERIFY(ativar->isEnabled());
        QVERIFY(dispositivos->sat());
        QVERIFY(dispositivos->sat()->ativado());
        QCOMPARE(dispositivos->bibliotecaSat(), QStringLiteral("/opt/sat/salva.so"));
        QCOMPARE(versaoLinhas(), antes);
    }

    // Every way the SAT buttons end without success: No to the question does nothing; a failure of
    // the set-up (no activation code saved) or of the device seam shows the button's own message.
    // The caption and the enabled state come back and the row is not touched.
    void botoesSATSemSucesso_data() {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("durante");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        // One row per button and way of failing. An empty mensagem means that no second box is
        // expected, which is the case after No.
        const struct {
            const char *linha, *botao, *caption, *durante, *caso, *mensagem;
        } casos[] = {
            {"ativar, nao", "cxButton5", "Ativar SAT", "Ativando...", "nao", ""},
            {"ativar, sem codigo", "cxButton5", "Ativar SAT", "Ativando...", "sem codigo",
             "Erro ao Ativar SAT"},
            {"ativar, sem SAT", "cxButton5", "Ativar SAT", "Ativando...", "sem SAT", "Erro ao Ativar SAT"},
            {"associar, nao", "cxButton6", "Associar", "Associando...", "nao", ""},
            {"associar, sem codigo", "cxButton6", "Associar", "Associando...", "sem codigo",
             "Erro ao Efetuar Associação SAT"},
            {"associar, sem SAT", "cxButton6", "Associar", "Associando...", "sem SAT",
             "Erro ao Efetuar Associação SAT"},
        };
        // Inside this loop c is the table row and hides the member c, the database connection.
        for (const auto& c : casos)
            QTest::newRow(c.linha) << S(c.botao) << S(c.caption) << S(c.durante) << S(c.caso)
                                   << S(c.mensagem);
    }
    void botoesSATSemSucesso() {
        QFETCH(QString, botao);
        QFETCH(QString, caption);
        QFETCH(QString, durante);
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        tresLojas();
        // Clears the code on all rows, before the versions are noted and the screen is opened, so
        // this update is not counted as a write by the button.
        if (caso == QLatin1String("sem codigo"))
            c->exec(QStringLiteral("update parametros_nota set sat_codigo_ativacao = null"));
        // With the installation removed the button has no device object to turn to, and the member
        // is cleared along with it.
        if (caso == QLatin1String("sem SAT")) {
            InstalaDispositivosFiscais(nullptr);
            dispositivos = nullptr;
        }
        const QString antes = versaoLinhas();
        ScriptedPrompts p;
        p.expect(S(kPerguntaSAT), caso == QLatin1String("nao") ? PromptAnswer::No : PromptAnswer::Yes);
        if (!mensagem.isEmpty())
            p.expect(mensagem);
        auto f = abre();
        aba(*f, "SAT");
        auto* b = f->findChild<QPushButton*>(botao);
        QCOMPARE(b->text(), caption);
        QVERIFY(b->isVisible() && b->isEnabled());
        const QStringList estados = clicaVendo(b);
        CONFERE(p);
        // Only the first entry is compared, because the No cases show one box and the others two.
        // value(0) gives an empty text instead of asserting if no box was shown, so the comparison
        // fails cleanly.
        QCOMPARE(estados.value(0), durante + QStringLiteral(" off"));
        QCOMPARE(b->text(), caption);
        QVERIFY(b->isEnabled());
        QCOMPARE(versaoLinhas(), antes);
        // After No the device must not even have been started. The pointer is null in the "sem
        // SAT" rows, hence the check first.
        if (dispositivos && caso == QLatin1String("nao"))
            QVERIFY(!dispositivos->sat());
    }

    // "Associar" sends the software house's and the screen's CNPJ digits and the signature as typed,
    // trimmed; the software SAT keeps them.
    void associarEnviaDigitosEAssinaturaAparada() {
        tresLojas();
        ScriptedPrompts p;
        p.expect(S(kPerguntaSAT), PromptAnswer::Yes).expect(QStringLiteral("SAT Associado Com sucesso"));
        auto f = abre();
        auto* associar = controle<QPushButton>(*f, "cxButton6");
        aba(*f, "Emitente");
        // Typed over the saved 11.222.333/0001-81 and not confirmed, so the number found in the
        // device later can only have come from the screen.
        digita(controle<QLineEdit>(*f, "emitente_cnpj"), QStringLiteral("44555666000199"));
        aba(*f, "SAT");
        // Spaces at both ends make the trimming visible: the device must hold the text without
        // them.
        digita(controle<QPlainTextEdit>(*f, "sat_assinaturasw"), QStringLiteral("  ASSINATURA-DO-AC==  "));
        const QString antes = versaoLinhas();
        QVERIFY(associar->isVisible() && associar->isEnabled());
        const QStringList estados = clicaVendo(associar);
        CONFERE(p);
        QCOMPARE(estados,
                 (QStringList{QStringLiteral("Associando... off"), QStringLiteral("Associando... off")}));
        QCOMPARE(associar->text(), QStringLiteral("Associar"));
        QVERIFY(associar->isEnabled());
        QVERIFY(dispositivos->sat());
        // the device's state file, read by a device of its own
        TParametros salva;
        // Reads the saved row again so that the second device gets its configuration from the same
        // settings of station 1, store 1.
        salva.setSQL(QStringLiteral("select * from parametros_nota where estacao = 1 and loja = 1"));
        salva.open(*c);
        const fiscal::SatSoftware estado(dispositivos->ConfiguracaoSAT(salva, 1));
        // The two numbers follow each other without a separator, software house first:
        // 16716114000172 and 44555666000199 give 28 digits, with the screen's mask removed.
        QCOMPARE(estado.cnpjsAssociados(), kSoftwareHouse + QStringLiteral("44555666000199"));
        QCOMPARE(estado.assinaturaAssociada(), QStringLiteral("ASSINATURA-DO-AC=="));
        QCOMPARE(versaoLinhas(), antes);
    }

    // The partner tab unlocks only for the installation's code and password, both exact; without
    // the file or its partner entry it never unlocks.
    void parceiro_data() {
        // arquivo chooses what parceiro puts in the folder: "parceiro" the complete installation
        // file, "sem parceiro" a file with the software house alone, "nenhum" nothing at all.
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("abre");
        const QString codigo = test::kCodigoParceiro;
        const QString senha = test::kSenhaParceiro;
        QTest::newRow("certos") << "parceiro" << codigo << senha << true;
        QTest::newRow("codigo com espaco no fim") << "parceiro" << codigo + u' ' << senha << false;
        // Shows that case matters; the row works because the code contains letters that toLower
        // changes.
        QTest::newRow("codigo em minusculas") << "parceiro" << codigo.toLower() << senha << false;
        QTest::newRow("senha com espaco no fim") << "parceiro" << codigo << senha + u' ' << false;
        QTest::newRow("sem arquivo") << "nenhum" << codigo << senha << false;
        QTest::newRow("sem parceiro no arquivo") << "sem parceiro" << QString() << QString() << false;
    }
    void parceiro() {
        QFETCH(QString, arquivo);
        QFETCH(QString, codigo);
        QFETCH(QString, senha);
        QFETCH(bool, abre);
        if (arquivo == QLatin1String("parceiro"))
            QVERIFY(test::EscreveParceiroInstalacao(pasta->path()));
        if (arquivo == QLatin1String("sem parceiro")) {
            QFile ini(ArquivoInstalacaoFiscal(pasta->path()));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            // The file exists and can be read but has no partner section, which is a different
            // path from having no file.
            ini.write("[SoftwareHouse]\nCNPJ=16716114000172\n");
        }
        ScriptedPrompts p;
        if (!abre)
            p.expect(S("Código do Parceiro ou Senha Incorreto"));
        // The test column abre hides the method of that name in this function, so the method is
        // called through this.
        auto f = this->abre();
        aba(*f, "Parceiro");
        auto* login = controle<QGroupBox>(*f, "LoginParceiro");
        auto* nome = controle<QLineEdit>(*f, "parceiro_nome");
        QCOMPARE(login->title(), QStringLiteral("Login Parceiro"));
        QVERIFY(login->isVisible());
        QVERIFY(!nome->isEnabled());
        QCOMPARE(controle<QLineEdit>(*f, "SenhaParceiro")->echoMode(), QLineEdit::Password);
        // The helper's result is compared with the column directly: true for the exact pair, false
        // for each of the other rows.
        QCOMPARE(test::DesbloqueiaParceiro(*f, codigo, senha), abre);
        CONFERE(p);
        QCOMPARE(login->isVisible(), !abre);
        // After unlocking, the focus goes to the first thing to edit, the partner's name; after a
        // refusal it returns to the code. The cast gives both branches of the conditional a common
        // pointer type.
        QCOMPARE(QApplication::focusWidget(),
                 abre ? static_cast<QWidget*>(nome) : controle<QLineEdit>(*f, "CodigoParceiro"));
        if (!abre)
            return;
        // unlocked for the life of the screen; the next opening starts locked again
        aba(*f, "Geral");
        aba(*f, "Parceiro");
        QVERIFY(nome->isEnabled());
        f->close();
        // The new screen is built before the assignment destroys the old one, which is why the old
        // one is closed first.
        f = this->abre();
        aba(*f, "Parceiro");
        QVERIFY(!controle<QLineEdit>(*f, "parceiro_nome")->isEnabled());
        QVERIFY(controle<QGroupBox>(*f, "LoginParceiro")->isVisible());
    }

    // "Fechar" leaves the tab locked.
    void parceiroFecharDeixaTravado() {
        ScriptedPrompts p;
        auto f = abre();
        aba(*f, "Parceiro");
        // Something is typed first so that the last check, an empty code field, shows that
        // "Fechar" cleared it.
        digita(controle<QLineEdit>(*f, "CodigoParceiro"), QStringLiteral("PARC01"));
        clica(controle<QPushButton>(*f, "FecharParceiro"));
        // Nothing was queued: leaving by "Fechar" is expected to ask and report nothing, even with
        // a code half entered.
        CONFERE(p);
        // Chosen again by a click, so the checks that follow do not depend on which page "Fechar"
        // left showing.
        aba(*f, "Parceiro");
        QVERIFY(!controle<QLineEdit>(*f, "parceiro_nome")->isEnabled());
        QVERIFY(controle<QGroupBox>(*f, "LoginParceiro")->isVisible());
        QCOMPARE(controle<QLineEdit>(*f, "CodigoParceiro")->text(), QString());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included here, after
// the class, for the slots to be found and run.
QTEST_MAIN(TstFrmParametrosNFELojas)
#include "tst_frmparametrosnfelojas.moc"
