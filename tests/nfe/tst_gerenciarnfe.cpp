/*
 * Exercises the NF-e manager in two ways: as plain functions that turn a note's status, cstat and
 * flags into enabled buttons and colours, and as a live window driven by synthetic clicks and
 * keys. Each window test stores its notes in a fresh database, opens the window over them, acts as
 * a clerk would, then compares the model, the buttons, the stock and the recorded seam calls. The
 * seams live in one shared object, filled before each test and emptied after it. A note has to be
 * stored, and its seams set, before the window opens.
 */
#include "nfe/AberturaGerenciadorNFe.h"
#include "nfe/AcoesGerenciadorNFe.h"
#include "nfe/DelegadoAcoesNFe.h"
#include "nfe/EstadoGerenciadorNFe.h"
#include "nfe/GeracaoNFe.h"
#include "nfe/GerenciadorNFe.h"
#include "nfe/uFrmGerenciarNotasFiscais.h"
#include "platform/core/Failure.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TransmissaoNFeTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using nfe::BotaoNFe;

namespace {
// Decodes as UTF-8 so that accented literals such as "Em Digitação" compare equal to the texts the
// window and the database give.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Sends real key events, so upper-casing and character filters of the field take part. The caller
// must have given a widget the focus first.
void Digita(const QString& t) {
    QTest::keyClicks(QApplication::focusWidget(), t);
}

// The buttons of a line, as the letters of their enabled state in BotaoNFe order: T transmit,
// C consult, I print, P preview, S PDF, X XML, K cancel, U void, R cancellation print, L letter;
// a dot for a disabled one.
QString Letras(const nfe::EstadoBotoesNFe& e) {
    // Letter i stands for button i of BotaoNFe, so a button added to or moved in that enum needs
    // the same change here. There are ten letters, and the loop reads one for each of the
    // kBotoesNFe entries.
    const char* const letras = "TCIPSXKURL";
    QString s;
    for (int i = 0; i < nfe::kBotoesNFe; ++i)
        s += e[size_t(i)] ? QChar::fromLatin1(letras[i]) : u'.';
    return s;
}

// These texts serve both the state tables and the transmission tests, where the row's status cell
// must show exactly the same words.
const char* const kAutorizado = "Autorizado o uso da NF-e";
const char* const kDenegado = "Uso Denegado: Irregularidade fiscal do destinatario";
} // namespace

// The NF-e manager: its state tables, its list and a clerk's transmission against the fake
// authority.
class TstGerenciarNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // A new folder for each test. NotaGerada and Abre both pass this path on, so the generated
    // note and the transmission settings refer to the same place.
    std::unique_ptr<QTemporaryDir> pastaNFe_;
    // Lives as long as the test object, because the certificates written here by initTestCase are
    // used by the tests that follow.
    QTemporaryDir certificados_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;
    QList<QPair<QString, QList<qint64>>> chamadas_; // the seams called, with their notes

    // Replaces the shared actions with recorders that append to chamadas_, so a test can tell
    // which seam ran and for which notes. duplicarNota and enviarPorEmail stay empty: a test that
    // needs them installs its own before opening the window.
    void InstalaAcoes() {
        auto& x = nfe::AcoesGerenciadorNFe();
        x = {};
        // Builds a recorder for seams that take a list of notes. The name is kept as a pointer,
        // which holds because callers pass string literals, and those live for the whole program.
        const auto varias = [this](const char* nome) {
            return [this, nome](nfe::TContextoGerenciadorNFe&, const QList<nfe::TNotaGerenciada>& l) {
                QList<qint64> n;
                for (const auto& k : l)
                    n << k.numero;
                // One call makes one entry however many notes it carries, so a call with two notes
                // differs from two calls with one.
                chamadas_.append({S(nome), n});
            };
        };
        const auto uma = [this](const char* nome) {
            return [this, nome](nfe::TContextoGerenciadorNFe&, const nfe::TNotaGerenciada& k) {
                chamadas_.append({S(nome), {k.numero}});
            };
        };
        x.imprimirDanfe = varias("danfe");
        x.salvarPdf = varias("pdf");
        x.exportarXml = varias("xml");
        x.preVisualizarDanfe = uma("previa");
        x.cancelarNFe = uma("cancelar");
        x.cartaCorrecao = uma("carta");
        x.imprimirCancelamento = uma("impcanc");
        x.consultaSefaz = uma("consulta");
        // This seam receives no note, so its entry has an empty list.
        x.inutilizarFaixa = [this](nfe::TContextoGerenciadorNFe&) {
            chamadas_.append({S("inutilizar"), {}});
        };
        x.emailAutomatico = uma("email");
    }
    // Opens the manager on the test database with a pinned date and the fake authority. The
    // authority is passed by reference, so the tests declare it before the window and it is
    // destroyed after it.
    std::unique_ptr<TFrmGerenciarNFE> Abre(test::FakeSefaz& sefaz, bool filtroLoja = false, int loja = 1,
                                           std::function<void()> configura = {},
                                           std::function<void(qint64)> abreNota = {}) {
        TAmbienteGerenciadorNFe a;
        a.abreNota = std::move(abreNota);
        a.configuraComponente = std::move(configura);
        a.loja = loja;
        a.filtroLoja = filtroLoja;
        // Pins today, which makes the listed period predictable: 18 December minus 15 days gives 3
        // December, the first day that lista expects.
        a.hoje = [] { return QDate(2026, 12, 18); };
        a.transmissao = test::EntradaTransmissaoNFe(sefaz, ca_, a1_, pastaNFe_->path());
        // Automatic sending is on, which is why transmiteAutorizada expects one "email" entry
        // after an authorization.
        a.enviarAutomaticamente = [] { return true; };
        auto w = std::make_unique<TFrmGerenciarNFE>(db_->conn(), std::move(a));
        // The keyboard tests send keys to QApplication::focusWidget(), which is null unless a
        // window of the application is active.
        test::MostraAtiva(*w);
        return w;
    }
    // Stores a note, sets up the stock and generates its NF-e, leaving it ready to transmit, and
    // returns its number. Entries in "nota" replace the scenario's header fields before the note
    // is stored. The order matters: GeraNFe finds the note in the database by number and store.
    qint64 NotaGerada(int loja = 1, const QVariantMap& nota = {}) {
        test::CenarioNFe55 s = test::CenarioTransmissaoNFe(pastaNFe_->path(), loja);
        for (auto it = nota.begin(); it != nota.end(); ++it)
            s.nota[it.key()] = it.value();
        const qint64 n = test::GravaNotaNFe55(db_->conn(), s);
        test::EstoqueTransmissaoNFe(db_->conn());
        nfe::TAmbienteGeracaoNFe a = test::AmbienteNFe55Teste(a1_, loja == 1 ? S("24681357") : S("13572468"));
        nfe::GeraNFe(db_->conn(), n, loja, a);
        return n;
    }
    // Reads from the model rather than the painted grid, so the result does not depend on
    // scrolling or on which row is current.
    static QVariant Celula(const TFrmGerenciarNFE& w, int l, int c, int papel = Qt::DisplayRole) {
        return w.modelo->index(l, c).data(papel);
    }
    static QString Texto(const TFrmGerenciarNFE& w, int l, int c) { return Celula(w, l, c).toString(); }
    // The model answers the colour roles with brushes, so the brush's colour is what gets
    // compared.
    static QColor Cor(const TFrmGerenciarNFE& w, int l, int c, int papel) {
        return Celula(w, l, c, papel).value<QBrush>().color();
    }
    // Lists the rows as "number/client", for example "1/ANA PEREIRA SOUZA", in the order shown, so
    // a comparison checks the sorting as well as the content.
    static QStringList Numeros(const TFrmGerenciarNFE& w) {
        QStringList l;
        for (int i = 0; i < w.modelo->rowCount(); ++i)
            l << Texto(w, i, 0) + u'/' + Texto(w, i, 4);
        return l;
    }
    // Looks the row up by note number, so tests need not assume where a note sits after a refresh.
    // Gives -1 when the note is not listed, and the model then yields an invalid index.
    static int Linha(const TFrmGerenciarNFE& w, qint64 numero) {
        for (int i = 0; i < w.modelo->rowCount(); ++i)
            if (Texto(w, i, 0).toLongLong() == numero)
                return i;
        return -1;
    }
    // A clerk's click on a row's "Cliente" cell.
    static void ClicaLinha(TFrmGerenciarNFE& w, int l) {
        // An invalid index, such as the one from row -1, has an invalid rectangle, which the check
        // catches before a click lands at a meaningless point. A QVERIFY that fails inside a
        // helper leaves only the helper; the failure is recorded but the calling test goes on.
        const QRect r = w.grade->visualRect(w.modelo->index(l, 4));
        QVERIFY(r.isValid());
        QTest::mouseClick(w.grade->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void FocoNaGrade(TFrmGerenciarNFE& w) {
        w.grade->setFocus();
        // Focus given to the grid may pass to a button inside the current "Ações" cell, so the
        // check accepts the grid or anything within it.
        QVERIFY(w.grade->isAncestorOf(QApplication::focusWidget()));
    }
    // The real buttons over a row's "Ações" cell: only the current row has them.
    static QList<QPushButton*> BotoesDaLinha(const TFrmGerenciarNFE& w, int l) {
        // One widget, acoes, serves whichever row is current, so it belongs to row l only when its
        // geometry equals that row's cell in column 7. For another row the list is empty, and
        // value(0) on it gives a null pointer.
        const QRect celula = w.grade->visualRect(w.modelo->index(l, 7));
        if (!w.acoes->isVisible() || w.acoes->geometry() != celula)
            return {};
        return w.acoes->findChildren<QPushButton*>();
    }
    // Checks first because a disabled or hidden button would swallow the click, and the test would
    // then fail later for a reason hard to trace.
    static void Clica(QWidget* w) {
        QVERIFY(w->isVisible());
        QVERIFY(w->isEnabled());
        QTest::mouseClick(w, Qt::LeftButton);
    }

private Q_SLOTS:
    // Runs once, before the first test. The A1 certificate is issued from ca_, so the authority
    // must be created first.
    void initTestCase() {
        ca_ = test::CertificadosTeste::cria(certificados_.path(), S("127.0.0.1"));
        a1_ = test::CriaA1Teste(ca_, certificados_.filePath(S("a1.pfx")));
    }
    // Qt Test calls this before each test and each data row, so note numbers and recorded calls
    // start over every time.
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pastaNFe_ = std::make_unique<QTemporaryDir>();
        chamadas_.clear();
        InstalaAcoes();
    }
    void cleanup() {
        // Drops the seams because some hold references to locals of the test that has just ended,
        // such as the counter in listaEnchidaDeNovo. The test's windows are locals too, so they
        // are gone before the database is released.
        nfe::AcoesGerenciadorNFe() = {};
        db_.reset();
    }

    // Every line of the two state tables, the first matching one winning.
    void botoes_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("cstat");
        QTest::addColumn<QString>("cancela");
        QTest::addColumn<QString>("inutilizado");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<bool>("pendente");
        // To read an expected string, match positions with Letras: ".C........" has only the
        // second letter, so consulting is the one action left for a voided number.
        QTest::newRow("inutilizada") << S("Inutilizacao de numero homologado") << 102 << S("N") << S("S")
                                     << S(".C........") << false;
        // The status and cstat say authorized, yet the voided flag decides, which shows that its
        // line is tested first.
        QTest::newRow("inutilizada e cancelada")
            << S(kAutorizado) << 100 << S("S") << S("S") << S(".C........") << false;
        // Once cancelled, the note can still be consulted, saved as PDF and exported as XML, and
        // the cancellation print becomes available while the ordinary print goes off.
        QTest::newRow("cancelada") << S("NFe - Cancelada") << 135 << S("S") << S("N") << S(".C..SX.UR.")
                                   << false;
        QTest::newRow("autorizada 100")
            << S(kAutorizado) << 100 << S("N") << S("N") << S(".CI.SXKU.L") << false;
        // A late authorization carries 150 instead of 100 and must give the same buttons as the
        // row above.
        QTest::newRow("autorização tardia 150") << S("Autorizado o uso da NF-e, autorizacao fora de prazo")
                                                << 150 << S("N") << S("N") << S(".CI.SXKU.L") << false;
        QTest::newRow("em digitação")
            << S("Em Digitação") << 0 << S("N") << S("N") << S(".C..S..U..") << false;
        // The generated state offers preview but not print, and it is the first row here that
        // counts as pending.
        QTest::newRow("gerada") << S("Gerada") << 0 << S("N") << S("N") << S("TC.PSX.U..") << true;
        QTest::newRow("denegada 301") << S("Uso Denegado: Irregularidade fiscal do emitente") << 301 << S("N")
                                      << S("N") << S(".C.....URL") << true;
        QTest::newRow("denegada 302") << S(kDenegado) << 302 << S("N") << S("N") << S(".C.....URL") << true;
        QTest::newRow("denegada 110")
            << S("Uso Denegado") << 110 << S("N") << S("N") << S(".C.....URL") << true;
        QTest::newRow("DPEC") << S("DPEC") << 0 << S("N") << S("N") << S("TCIPSXKURL") << true;
        QTest::newRow("FS-DA") << S("FS-DA") << 0 << S("N") << S("N") << S("TCIPSXKURL") << true;
        // The status ends with a space and comes with cstat 539. The result is the full set of
        // buttons, not the shorter set of the "Gerada" row.
        QTest::newRow("rejeitada antes")
            << S("Gerada ") << 539 << S("N") << S("N") << S("TCIPSXKURL") << true;
    }
    void botoes() {
        QFETCH(QString, status);
        QFETCH(int, cstat);
        QFETCH(QString, cancela);
        QFETCH(QString, inutilizado);
        QFETCH(QString, esperado);
        QFETCH(bool, pendente);
        // Starts as the opposite of the expected value, so the last comparison passes only if
        // BotoesNFe really wrote through the pointer.
        bool p = !pendente;
        QCOMPARE(Letras(nfe::BotoesNFe({status, cstat, cancela, inutilizado}, &p)), esperado);
        QCOMPARE(p, pendente);
    }

    void cores_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("cstat");
        QTest::addColumn<QColor>("fundo");
        QTest::addColumn<QColor>("texto");
        QTest::newRow("autorizada") << S(kAutorizado) << 100 << QColor(192, 220, 192) << QColor(Qt::black);
        QTest::newRow("autorização tardia") << S("Autorizado o uso da NF-e, autorizacao fora de prazo") << 150
                                            << QColor(192, 220, 192) << QColor(Qt::black);
        // The cstat is 100, as for an authorized note, but the cancelled status must win and give
        // red instead of green.
        QTest::newRow("cancelada") << S("NFe - Cancelada") << 100 << QColor(255, 128, 128)
                                   << QColor(Qt::white);
        QTest::newRow("denegada 302") << S(kDenegado) << 302 << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("denegada 301") << S("Uso Denegado: Irregularidade fiscal do emitente") << 301
                                      << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("inutilizada") << S("Inutilizacao de numero homologado") << 102 << QColor(Qt::black)
                                     << QColor(Qt::white);
        QTest::newRow("gerada") << S("Gerada") << 0 << QColor(Qt::white) << QColor(Qt::black);
        // A rejection code does not colour the row: it stays white like a generated note, which
        // can still be sent.
        QTest::newRow("rejeitada") << S("Gerada") << 778 << QColor(Qt::white) << QColor(Qt::black);
    }
    void cores() {
        QFETCH(QString, status);
        QFETCH(int, cstat);
        QFETCH(QColor, fundo);
        QFETCH(QColor, texto);
        // Both flags are "N" in every row, so the colours here come from the status and cstat
        // alone, even for the voided note.
        const nfe::TCoresNFe c = nfe::CoresNFe({status, cstat, S("N"), S("N")});
        QCOMPARE(c.fundo, fundo);
        QCOMPARE(c.texto, texto);
    }

    // The period (today − 15 to today) under the store filter, the searches by client and number,
    // and the empty search.
    // Showing: a blank serial number and a certificate not found each give their alert and the
    // window still lists the period; Enter moves on from the period's first day, Esc closes it.
    void mostrar_data() {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<bool>("ausente"); // the certificate is not in the store
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("legenda");
        // With no serial number there is nothing to look for, so the opener below must not be
        // called.
        QTest::newRow("no serial number")
            << QString() << false << S("Nenhum Certificado Configurado Nos Parametros Gerais!")
            << S("Verificar!");
        QTest::newRow("certificate not found")
            << S("1A2B3C") << true
            << S("Não Foi Possivel Localizar o Certificado na Sua Maquina, Verifique se o Mesmo Encontra-se "
                 "Instalado Corretamente")
            << S("ERRO!");
        QTest::newRow("certificate found") << S("1A2B3C") << false << QString() << QString();
    }
    void mostrar() {
        QFETCH(QString, serie);
        QFETCH(bool, ausente);
        QFETCH(QString, mensagem);
        QFETCH(QString, legenda);
        test::FakeSefaz sefaz(ca_);
        test::GravaNotaNFe55(db_->conn(), test::CenarioNFe55{});
        bool aberto = false;
        // Must exist before Abre, because the alert appears while the window is opening.
        test::ScriptedPrompts p;
        if (!mensagem.isEmpty())
            p.expect(mensagem);
        // Wires the certificate set-up as the window's configuration step. The inner function
        // stands in for opening the certificate: it notes that it was called and, for the missing
        // one, throws the failure that has to become an alert.
        auto w = Abre(sefaz, false, 1, [&] {
            ConfiguraCertificadoGerenciadorNFe(serie, [&] {
                aberto = true;
                if (ausente)
                    throw Failure(S("O certificado 1A2B3C não foi encontrado."));
            });
        });
        CONFERE(p);
        if (!mensagem.isEmpty())
            QCOMPARE(p.shown().first().caption, legenda);
        // The opener runs whenever there is a serial number, even in the row where it then throws.
        QCOMPARE(aberto, !serie.isEmpty());
        QCOMPARE(w->modelo->rowCount(), 1);
        // The grid's "Ações" cell in edit mode: its first button holds the focus.
        QCOMPARE(QApplication::focusWidget(), BotoesDaLinha(*w, 0).value(0));
        w->de->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->ate);
        w->grade->setFocus();
        // The grid's focus sits on a button of the action cell, so Esc has to work from there and
        // not just from the window itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    void lista() {
        auto& c = db_->conn();
        test::FakeSefaz sefaz(ca_);
        // Each note tests one edge: 3 December is the first day of the period, 2 December falls a
        // day short, 18 December is today, one belongs to store 2, and the November one matches
        // "SOUZA" only as part of a longer surname.
        const QList<std::tuple<int, QDate, const char*>> notas = {
            {1, QDate(2026, 12, 3), "ANA PEREIRA SOUZA"},
            {1, QDate(2026, 12, 2), "VELHA SOUZA"},
            {1, QDate(2026, 12, 18), "JOSE LIMA"},
            {2, QDate(2026, 12, 10), "OUTRA LOJA SOUZA"},
            {1, QDate(2026, 11, 1), "BRUNO SOUZALVES"}};
        for (const auto& [loja, data, nome] : notas) {
            test::CenarioNFe55 s;
            s.loja = loja;
            s.nota[S("emissao")] = data;
            s.nota[S("nome_cliente")] = S(nome);
            test::GravaNotaNFe55(c, s);
        }
        auto w = Abre(sefaz, true, 1);
        QCOMPARE(w->de->date(), QDate(2026, 12, 3));
        // Of store 1's four notes, two are outside the period, which leaves numbers 1 and 3.
        QCOMPARE(Numeros(*w), (QStringList{S("1/ANA PEREIRA SOUZA"), S("3/JOSE LIMA")}));
        QCOMPARE(w->modelo->headerData(7, Qt::Horizontal).toString(), S("Ações"));
        // By client: part of a surname, typed in lower case, any period.
        w->pesquisapor->setFocus();
        QTest::keyClick(w->pesquisapor, Qt::Key_Down);
        QCOMPARE(w->pesquisapor->currentText(), S("Cliente"));
        w->BuscarNfe->setFocus();
        Digita(S("souza"));
        QCOMPARE(w->BuscarNfe->text(), S("SOUZA"));
        Clica(w->BtnBuscarNFE);
        // The period no longer applies, so 2 December and 1 November appear, but the store filter
        // does. BRUNO SOUZALVES is number 4 although stored fifth, because the note of store 2
        // takes no number from store 1.
        QCOMPARE(Numeros(*w),
                 (QStringList{S("1/ANA PEREIRA SOUZA"), S("2/VELHA SOUZA"), S("4/BRUNO SOUZALVES")}));
        // By number: only digits are taken.
        w->pesquisapor->setFocus();
        QTest::keyClick(w->pesquisapor, Qt::Key_Up);
        // Changing the search kind clears the field, so a client's name is not left behind in a
        // number search.
        QCOMPARE(w->BuscarNfe->text(), QString());
        w->BuscarNfe->setFocus();
        Digita(S("x3'"));
        QCOMPARE(w->BuscarNfe->text(), S("3"));
        Clica(w->BtnBuscarNFE);
        QCOMPARE(Numeros(*w), QStringList{S("3/JOSE LIMA")});
        // Blank: nothing listed, and no note for the buttons.
        w->BuscarNfe->setFocus();
        // The field holds the single character "3", so one Backspace empties it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        Clica(w->BtnBuscarNFE);
        QCOMPARE(w->modelo->rowCount(), 0);
        QVERIFY(!w->botoes[size_t(BotaoNFe::Transmitir)]->isEnabled());
        // Without the store selector, every store's note is listed.
        auto todas = Abre(sefaz, false, 1);
        // The period still applies: of the five notes, those of 2 December and 1 November drop
        // out, leaving three, one of them from store 2.
        QCOMPARE(Numeros(*todas).size(), 3);
    }

    // A clerk transmits a generated note: the row turns green, its buttons follow, the stock
    // lines flagged are taken and the automatic e-mail seam is called once.
    void transmiteAutorizada() {
        test::FakeSefaz sefaz(ca_);
        const qint64 n = NotaGerada();
        auto w = Abre(sefaz);
        w->grade->setFocus();
        QCOMPARE(w->grade->currentIndex().row(), Linha(*w, n));
        // Preview on and print off is the generated state of the button table, checked here on the
        // real buttons.
        QVERIFY(w->botoes[size_t(BotaoNFe::PreVisualizarDanfe)]->isEnabled());
        QVERIFY(!w->botoes[size_t(BotaoNFe::ImprimirDanfe)]->isEnabled());
        test::ScriptedPrompts prompts;
        // The answer is scripted before the click, since the message is shown while the click is
        // still being handled.
        prompts.expect(S("Nota Fiscal Transmitida com Sucesso"));
        Clica(w->botoes[size_t(BotaoNFe::Transmitir)]);
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        const int l = Linha(*w, n);
        QCOMPARE(Texto(*w, l, 5), S(kAutorizado));
        QCOMPARE(Cor(*w, l, 1, Qt::BackgroundRole), QColor(192, 220, 192));
        QVERIFY(!w->botoes[size_t(BotaoNFe::Transmitir)]->isEnabled());
        QVERIFY(w->botoes[size_t(BotaoNFe::ImprimirDanfe)]->isEnabled());
        // Each product starts at 10.00, as the denied case shows, so 2.00 left the first and 2.50
        // the third, while the second was not flagged and keeps its stock.
        QCOMPARE(test::EstoquesTransmissaoNFe(db_->conn()), (QStringList{S("8.00"), S("10.00"), S("7.50")}));
        QCOMPARE(chamadas_, (QList<QPair<QString, QList<qint64>>>{{S("email"), {n}}}));
        // The waiting notice and the busy flag must both be released once the transmission ends.
        QVERIFY(!w->aguarde->isVisible());
        QVERIFY(!w->transmitindo);
    }

    // A denied note: recorded, painted black with white text, and its print, preview, PDF, XML,
    // cancel and transmit buttons disabled.
    void transmiteDenegada() {
        test::FakeSefaz sefaz(ca_);
        const qint64 n = NotaGerada();
        auto w = Abre(sefaz);
        // Prepares the fake authority's next answer, so it has to come before the click that sends
        // the note.
        sefaz.denegaProxima(302, S(kDenegado));
        test::ScriptedPrompts prompts;
        prompts.expect(S("Nota Fiscal Denegada, Está nota não poderá ser impressa nem Cancelada"));
        Clica(w->botoes[size_t(BotaoNFe::Transmitir)]);
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(prompts.shown().first().caption, S("Denegada"));
        const int l = Linha(*w, n);
        QCOMPARE(Texto(*w, l, 5), S(kDenegado));
        QCOMPARE(Cor(*w, l, 4, Qt::BackgroundRole), QColor(Qt::black));
        QCOMPARE(Cor(*w, l, 4, Qt::ForegroundRole), QColor(Qt::white));
        // The button's text is the failure message, so a failing pass through the loop tells which
        // button was left enabled.
        for (BotaoNFe b : {BotaoNFe::ImprimirDanfe, BotaoNFe::PreVisualizarDanfe, BotaoNFe::SalvarPdf,
                           BotaoNFe::ExportarXml, BotaoNFe::CancelarNFe, BotaoNFe::Transmitir})
            QVERIFY2(!w->botoes[size_t(b)]->isEnabled(), qPrintable(w->botoes[size_t(b)]->text()));
        // A denial takes no stock and triggers no automatic e-mail.
        QCOMPARE(test::EstoquesTransmissaoNFe(db_->conn()),
                 (QStringList{S("10.00"), S("10.00"), S("10.00")}));
        QVERIFY(chamadas_.isEmpty());
    }

    // A rejection keeps the row as it was and shows the authority's text.
    void transmiteRejeitada() {
        test::FakeSefaz sefaz(ca_);
        const qint64 n = NotaGerada();
        auto w = Abre(sefaz);
        sefaz.rejeitaProxima(778, S("Rejeição: NCM inexistente"));
        test::ScriptedPrompts prompts;
        // The message joins the code and the authority's text as "778 - " followed by the reason.
        prompts.expect(S("Ocorreu o Seguinte Erro na Transmissão da nota: 778 - Rejeição: NCM inexistente"));
        Clica(w->botoes[size_t(BotaoNFe::Transmitir)]);
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(Texto(*w, Linha(*w, n), 5), S("Gerada"));
        // The row is still "Gerada", so the clerk can transmit the same note again.
        QVERIFY(w->botoes[size_t(BotaoNFe::Transmitir)]->isEnabled());
    }

    // The editor's hand-over: Yes on a normal build is transmitted once the list moves to the
    // note; a contingency build is handed to the print seam with the selected rows.
    void entregaDoEditor() {
        test::FakeSefaz sefaz(ca_);
        const qint64 outra = NotaGerada();
        const qint64 n = NotaGerada();
        auto w = Abre(sefaz);
        // Makes the other note current first, so that the hand-over has to move the list to n by
        // itself.
        ClicaLinha(*w, Linha(*w, outra));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("Nota Fiscal Transmitida com Sucesso"));
            // The last argument selects the route: 0 here for a normal build, 4 below for
            // contingency. The window is reached through GerenciadorNFe(), not through w.
            nfe::EntregaAoGerenciador(nfe::GerenciadorNFe(), true, n, 0);
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        QCOMPARE(Texto(*w, Linha(*w, n), 5), S(kAutorizado));
        QCOMPARE(Texto(*w, Linha(*w, outra), 5), S("Gerada"));
        // The request must be cleared once served; if it stayed set, the next row change could
        // transmit again.
        QVERIFY(!w->transmitirNFe);
        // Moving on runs nothing more.
        ClicaLinha(*w, Linha(*w, outra));
        QCOMPARE(sefaz.autorizadas().size(), 1);
        // Forgets the "email" entry left by the transmission above, so the later comparison sees
        // just the contingency's call.
        chamadas_.clear();
        // Writes the contingency status straight to the table, so the list has to be refreshed
        // before the row shows it.
        db_->conn().exec(S("update nota1 set status = 'FS-DA' where numero = :n"), {{S("n"), outra}});
        w->AtualizaLista();
        ClicaLinha(*w, Linha(*w, n));
        nfe::EntregaAoGerenciador(nfe::GerenciadorNFe(), true, outra, 4);
        // The seam gets the selected rows, and the list holding just this note proves that the
        // selection moved along with the current row.
        QCOMPARE(chamadas_, (QList<QPair<QString, QList<qint64>>>{{S("danfe"), {outra}}}));
        QVERIFY(!w->transmitirContingencia);
        // The contingency note went to print without reaching the authority: there is still one
        // authorization.
        QCOMPARE(sefaz.autorizadas().size(), 1);
    }

    // The "Ações" column as a clerk works it: the current row's buttons hold the focus, the arrows
    // move between rows and buttons (a button without its action is skipped), Space presses; a
    // click on another row's painted button runs it on that row.
    void acoesDaLinha() {
        test::FakeSefaz sefaz(ca_);
        // The notes are created in this order and take rows 0, 1 and 2, which the row numbers
        // below rely on.
        const qint64 a = NotaGerada(), b = NotaGerada(), c = NotaGerada();
        const auto uma = [this](const char* nome) {
            return [this, nome](nfe::TContextoGerenciadorNFe&, const nfe::TNotaGerenciada& k) {
                chamadas_.append({S(nome), {k.numero}});
            };
        };
        // Installed before the window opens. Nothing is set for "Duplicata", so that its button
        // can be seen to be skipped.
        nfe::AcoesGerenciadorNFe().duplicarNota = uma("duplicar");
        nfe::AcoesGerenciadorNFe().enviarPorEmail = uma("enviar");
        QList<qint64> abertas;
        auto w = Abre(sefaz, false, 1, {}, [&](qint64 n) { abertas << n; });
        // Looks the focus up afresh at each use, since arrows move it to other buttons. It gives
        // null when the focus is not on a button.
        const auto foco = [] { return qobject_cast<QPushButton*>(QApplication::focusWidget()); };
        QVERIFY(foco());
        QCOMPARE(foco(), BotoesDaLinha(*w, 0).value(0));
        QCOMPARE(foco()->text(), S("Editar Nota"));
        QTest::keyClick(foco(), Qt::Key_Space);
        QCOMPARE(abertas, QList<qint64>{a});
        QTest::keyClick(foco(), Qt::Key_Down);
        QTest::keyClick(foco(), Qt::Key_Down);
        QTest::keyClick(foco(), Qt::Key_Down); // past the last row: stays
        QCOMPARE(w->grade->currentIndex().row(), 2);
        QCOMPARE(foco(), BotoesDaLinha(*w, 2).value(0));
        QVERIFY(BotoesDaLinha(*w, 0).isEmpty()); // the other rows are painted
        // The buttons run Editar Nota, Duplicar Nota, Enviar Por Email, Duplicata. Three presses
        // go from 0 to 1 to 2 and then stay, as button 3 has no action.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(foco(), Qt::Key_Right);
        QCOMPARE(foco()->text(), S("Enviar Por Email")); // "Duplicata" has no action here
        // Changing rows keeps the button position: the focus lands on the same action one row up.
        QTest::keyClick(foco(), Qt::Key_Up);
        QCOMPARE(w->grade->currentIndex().row(), 1);
        QCOMPARE(foco()->text(), S("Enviar Por Email"));
        QTest::keyClick(foco(), Qt::Key_Space);
        QCOMPARE(chamadas_, (QList<QPair<QString, QList<qint64>>>{{S("enviar"), {b}}}));
        // Row 0's painted "Duplicar Nota", then row 2's painted "Duplicata" without its action.
        const auto clicaPintado = [&](int linha, int botao) {
            const QRect celula = w->grade->visualRect(w->modelo->index(linha, 7));
            const QRect r = nfe::TDelegadoAcoesNFe::AreaBotao(celula, w->grade->fontMetrics(), botao);
            QTest::mouseClick(w->grade->viewport(), Qt::LeftButton, {}, r.center());
        };
        clicaPintado(0, 1);
        QCOMPARE(chamadas_.last(), (QPair<QString, QList<qint64>>{S("duplicar"), {a}}));
        QCOMPARE(w->grade->currentIndex().row(), 0);
        chamadas_.clear();
        clicaPintado(2, 3);
        QVERIFY(chamadas_.isEmpty());
        QCOMPARE(w->NotaAtual()->numero, c); // the click only took the row
        // Esc from a button closes the window.
        FocoNaGrade(*w);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // The list filled again from an action while a later button holds the focus: the grid's focus
    // goes back to the row's first button, and the titles' height follows the grid's font.
    void listaEnchidaDeNovo() {
        test::FakeSefaz sefaz(ca_);
        // Puts one note on each side of b, so a refill that fell back to the first or last row
        // would show.
        NotaGerada();
        const qint64 b = NotaGerada();
        NotaGerada();
        int vezes = 0;
        // Refills the list from inside the button's own press, so the buttons are rearranged while
        // one of them is still handling its event.
        nfe::AcoesGerenciadorNFe().enviarPorEmail = [&](nfe::TContextoGerenciadorNFe& ctx,
                                                        const nfe::TNotaGerenciada&) {
            ++vezes;
            ctx.atualizaLista();
        };
        auto w = Abre(sefaz);
        const auto foco = [] { return qobject_cast<QPushButton*>(QApplication::focusWidget()); };
        // The titles measured as a plain header over the same model and font measures them.
        const auto alturaTitulos = [&] {
            QHeaderView simples(Qt::Horizontal);
            simples.setModel(w->modelo);
            simples.setFont(w->grade->horizontalHeader()->font());
            return simples.sizeHint().height();
        };
        const int antes = w->grade->horizontalHeader()->height();
        QCOMPARE(w->grade->horizontalHeader()->sizeHint().height(), alturaTitulos());
        // The first round refills with the original font and the second with the doubled one set
        // at the end of the first.
        for (int volta = 0; volta < 2; ++volta) {
            QTest::keyClick(foco(), Qt::Key_Down);
            // One press is enough here: "Duplicar Nota" has no action in this test and is skipped.
            QTest::keyClick(foco(), Qt::Key_Right);
            QCOMPARE(foco()->text(), S("Enviar Por Email"));
            QTest::keyClick(foco(), Qt::Key_Space);
            QCOMPARE(vezes, volta + 1);
            QCOMPARE(w->NotaAtual()->numero, b);
            QCOMPARE(foco(), BotoesDaLinha(*w, Linha(*w, b)).value(0));
            QCOMPARE(foco()->text(), S("Editar Nota"));
            QCOMPARE(w->grade->horizontalHeader()->sizeHint().height(), alturaTitulos());
            // Returns to row 0, so that the next round's Down reaches b again.
            QTest::keyClick(foco(), Qt::Key_Up);
            // A larger font, as the station's appearance may set it, before the list is filled again.
            QFont f = w->grade->font();
            f.setPointSize(f.pointSize() * 2);
            w->grade->setFont(f);
            // Lets the pending font and layout events run before the next round measures the
            // header.
            QApplication::processEvents();
        }
        QVERIFY(w->grade->horizontalHeader()->height() > antes);
    }

    // A seam that is not installed keeps its button disabled whatever the note's state.
    void semAcaoBotaoDesligado() {
        test::FakeSefaz sefaz(ca_);
        NotaGerada();
        // A generated note would have both of these buttons enabled, so only the missing seams can
        // explain their being off. They are removed before the window opens.
        nfe::AcoesGerenciadorNFe().preVisualizarDanfe = {};
        nfe::AcoesGerenciadorNFe().consultaSefaz = {};
        auto w = Abre(sefaz);
        QVERIFY(!w->botoes[size_t(BotaoNFe::PreVisualizarDanfe)]->isEnabled());
        QVERIFY(!w->botoes[size_t(BotaoNFe::ConsultaSefaz)]->isEnabled());
        QVERIFY(w->botoes[size_t(BotaoNFe::ExportarXml)]->isEnabled());
        // A button whose seam is present still works beside the disabled ones, and reaches its own
        // seam once.
        Clica(w->botoes[size_t(BotaoNFe::ExportarXml)]);
        QCOMPARE(chamadas_.size(), 1);
        QCOMPARE(chamadas_.first().first, S("xml"));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TstGerenciarNFe)
#include "tst_gerenciarnfe.moc"
