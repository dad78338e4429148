// The fiscal XML mailing windows worked as the clerk does: the period, status and customer typed,
// the main button clicked, the archive and the SAT report received by a mail server on 127.0.0.1.

#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmEnviaXmls.h"
#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/users/UserControl.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/EnvioXmlTeste.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/MensagemRecebida.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/ZipLido.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {

// Literals here hold accented Portuguese, so they are decoded as UTF-8 before being typed or
// compared.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The object name of the menu action, used both to find the action in the main window and to look
// up the window it opened. CT-e leaves the switch and gets the last return, and so would an
// enumerator with no case of its own.
const char* ItemMenu(TTipoEnvioXml t) {
    switch (t) {
    case TTipoEnvioXml::NFe:
        return "CompactareEnviarporEmail1";
    case TTipoEnvioXml::SAT:
        return "CompactarXMLseEnviarporemail1";
    case TTipoEnvioXml::NFCe:
        return "CompactareEnviarXmlsporEmail1";
    case TTipoEnvioXml::CTe:
        break;
    }
    return "CompactareEnviarCTesporEmail1";
}

// The field clicked and its text replaced by the keys, as typed.
void Digita(QWidget* campo, const QString& texto) {
    // The click gives the field the focus, which the next call relies on: it replaces the text of
    // whatever widget is focused.
    QTest::mouseClick(campo, Qt::LeftButton);
    test::SubstituiNoFoco(texto, false);
}

} // namespace

// Drives the mailing windows through the real main window, with a fresh database and temporary
// folder for each test. A test first writes its settings with parametros and inserts its
// documents, then calls abre, which builds the main window over them and returns the window opened
// by the menu item. From there it types, clicks and compares. Prompts are scripted before the
// click that raises them, and cleanup takes everything down in the reverse order of dependence.
class TstFrmEnviaXmls : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb: init sets it again for each test, and it must not be used once cleanup
    // has reset tdb.
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;
    std::unique_ptr<TFrmMenu> menu;
    // The path of pasta, which is also handed to the main window. Archives and reports made by a
    // run are looked for here.
    QDir dir;

    // Creates the folder as well as naming it, so a setting built from it points to a place that
    // exists. Calling it again for an existing folder does no harm.
    QString sub(const char* nome) {
        const QString p = dir.filePath(QLatin1String(nome));
        QDir().mkpath(p);
        return p;
    }
    // Must run before abre. Port 0 serves the tests that mail nothing; the others pass the port of
    // their FakeSmtpServer. The map carries further settings, such as the sat_log and nfce_logs
    // that memberChecks points elsewhere.
    void parametros(int porta, const QVariantMap& outras = {}) {
        test::ParametrosEnvioXml(*c, sub("nfe"), sub("satlog"), sub("nfcelogs"), porta, outras);
    }
    // The main window over the settings written so far, and the window of the menu item.
    TFrmEnviaXmls* abre(TTipoEnvioXml t) {
        menu = std::make_unique<TFrmMenu>(*c, TFrmMenu::Opcoes{pasta->path(), {S("tulvar")}});
        // The unique_ptr owns the main window. If closing deleted it too, the reset in cleanup
        // would free it a second time.
        menu->setAttribute(Qt::WA_DeleteOnClose, false);
        menu->show();
        menu->UserControl().CriaTabelas(); // the menu item's log line
        // An item that is not found gives a null window, which the caller's QVERIFY(w) turns into
        // a failure.
        auto* item = menu->findChild<QAction*>(QLatin1String(ItemMenu(t)));
        if (!item)
            return nullptr;
        ScriptedPrompts p; // opening asks nothing
        ExecutaItemMenu(*menu, *item);
        if (!p.verify()) {
            // QVERIFY cannot be used in a function that returns a pointer, so the problems go to
            // the log and null tells the caller to stop.
            qWarning("%s", qPrintable(p.problems().join(u';')));
            return nullptr;
        }
        // Null both when no window is open for the item and when the open one is of another class.
        auto* w = qobject_cast<TFrmEnviaXmls*>(TelaAbertaItem(QLatin1String(ItemMenu(t))));
        // The keys and clicks that follow need a window already on screen; the result is dropped
        // because the later checks would show a failure.
        if (w)
            (void)QTest::qWaitForWindowExposed(w);
        return w;
    }
    // The period typed and the status chosen by the keys of its box.
    void periodo(TFrmEnviaXmls& w, const QString& de, const QString& ate, int status) {
        // The order of the two dates matters: Tab leaves from the second one and must land on the
        // status box, or the Home and Down keys would go to another field. A comparison that fails
        // here ends this helper and marks the test as failed, but the calling test carries on.
        Digita(w.de, de);
        Digita(w.ate, ate);
        test::TeclaNoFoco(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.status);
        // Home makes the count independent of the item selected before: for status 2 the keys are
        // Home, Down, Down. Index 0 is "Transmitidas", 1 the cancelled ones and 2 "Todas".
        test::TeclaNoFoco(Qt::Key_Home);
        for (int i = 0; i < status; ++i)
            test::TeclaNoFoco(Qt::Key_Down);
        QCOMPARE(w.status->currentIndex(), status);
    }
    // The displayed text of one column, top to bottom, so a comparison checks the rows and their
    // order together.
    QStringList linhas(const TFrmEnviaXmls& w, int coluna) {
        QStringList r;
        const auto* m = w.lista->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, coluna).data().toString();
        return r;
    }

private Q_SLOTS:
    // Done once for the run, before the first menu item is executed.
    void initTestCase() { RegistraTelasFiscal(); }
    void init() {
        // The database comes first because c points into it, and the folder before dir, which
        // takes its path.
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        pasta = std::make_unique<QTemporaryDir>();
        dir = QDir(pasta->path());
        test::ProgramaEnvioXml(pasta->path());
        // 2 December 2018, a Sunday: no update check.
        Clock::setFixed(QDateTime(QDate(2018, 12, 2), QTime(10, 0, 0)));
        // Code 5 is the customer typed in customerCode. Code 99, typed there too, must stay out of
        // this table.
        c->exec(S("insert into clientes (codigo, nome) values (1, 'CONSUMIDOR'), (5, 'MARIA DA SILVA')"));
    }
    void cleanup() {
        // The main window goes first because it holds a reference to the connection, and the
        // database last. The clock is released so that the fixed date does not outlive the test.
        menu.reset();
        Clock::release();
        pasta.reset();
        tdb.reset();
    }

    // Each item opens its window with its caption, main button and columns; the dates start today.
    void eachMemberOpensFromItsItem_data() {
        // The enum travels as int, a type QTest already handles, and is cast back in the tests.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("botao");
        // Headings joined with "|", so one comparison covers their text, number and order.
        QTest::addColumn<QString>("colunas");
        QTest::newRow("NF-e") << int(TTipoEnvioXml::NFe) << S("Envio de XMLs por Email")
                              << S("Envio de Xml NFe por Email")
                              << S("Número|Emissão|Natureza|Entrada/Saída|Código|Cliente|Situação");
        QTest::newRow("SAT") << int(TTipoEnvioXml::SAT) << S("Compactar e Enviar Xmls das NFe Por Email")
                             << S("Envio de Xml SAT por Email") << S("Emissao|Número|Código|Cliente|Lançado");
        QTest::newRow("NFC-e") << int(TTipoEnvioXml::NFCe) << S("Compactar e Enviar Xmls das NFCe Por Email")
                               << S("Envio de Xml NFCe por Email")
                               << S("Emissao|Número|Código|Cliente|Lançado");
        QTest::newRow("CT-e") << int(TTipoEnvioXml::CTe) << S("Compactar e Enviar Xmls dos CTes Por Email")
                              << S("Envio de Xml CTe por Email")
                              << S("Emissao|Número|Código|Destinatário|STATUS");
    }
    void eachMemberOpensFromItsItem() {
        QFETCH(int, tipo);
        QFETCH(QString, titulo);
        QFETCH(QString, botao);
        QFETCH(QString, colunas);
        parametros(0);
        TFrmEnviaXmls* w = abre(TTipoEnvioXml(tipo));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), titulo);
        QCOMPARE(w->Confirmar->text(), botao);
        QStringList cab;
        for (int i = 0; i < w->lista->model()->columnCount(); ++i)
            cab << w->lista->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(cab.join(u'|'), colunas);
        QCOMPARE(w->de->text(), S("02/12/2018"));
        QCOMPARE(w->ate->text(), S("02/12/2018"));
        QCOMPARE(w->status->currentText(), S("Transmitidas"));
        QCOMPARE(w->cliente->nome->text(), S("TODOS"));
        // The export button exists in the SAT window alone; in the other three the pointer is
        // null, so it must not be used there.
        QCOMPARE(w->btnExportar != nullptr, TTipoEnvioXml(tipo) == TTipoEnvioXml::SAT);
        QTest::mouseClick(w->Cancelar, Qt::LeftButton);
        // Closing may finish in a later turn of the event loop, so the lookup is repeated until it
        // finds no window.
        QTRY_VERIFY(!TelaAbertaItem(QLatin1String(ItemMenu(TTipoEnvioXml(tipo)))));
    }

    // The window opens wide enough for its list's columns, with its fields and buttons whole in it.
    void opensWithItsFieldsWhole_data() { eachMemberOpensFromItsItem_data(); }
    void opensWithItsFieldsWhole() {
        QFETCH(int, tipo);
        parametros(0);
        TFrmEnviaXmls* w = abre(TTipoEnvioXml(tipo));
        QVERIFY(w);
        // The width the list needs: the row header, the frame on both sides and the sections. With
        // a header of 20, a frame of 1 and five columns of 100 that is 20 + 2 + 500 = 522.
        int colunas = w->lista->verticalHeader()->width() + 2 * w->lista->frameWidth();
        for (int i = 0; i < w->lista->model()->columnCount(); ++i)
            colunas += w->lista->horizontalHeader()->sectionSize(i);
        QVERIFY2(w->lista->width() >= colunas,
                 qPrintable(QStringLiteral("%1 < %2").arg(w->lista->width()).arg(colunas)));
        // The loop variable c hides the connection of the same name. Hidden widgets are skipped,
        // as are those other than buttons, edits and combo boxes.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisible() || !(qobject_cast<QPushButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                                     qobject_cast<QComboBox*>(c)))
                continue;
            // A field may sit inside a panel, so its corner is mapped to the window's coordinates
            // before the rectangles are compared.
            QVERIFY2(w->rect().contains(QRect(c->mapTo(w, QPoint()), c->size())),
                     qPrintable(c->objectName()));
            // Lying inside the window is not enough: a field squeezed below its minimum hint would
            // have its text cut.
            QVERIFY2(c->width() >= c->minimumSizeHint().width(), qPrintable(c->objectName()));
        }
        QTest::mouseClick(w->Cancelar, Qt::LeftButton);
        QTRY_VERIFY(!TelaAbertaItem(QLatin1String(ItemMenu(TTipoEnvioXml(tipo)))));
    }

    // The SAT window: the period and "Todas" typed, the archive and the period's sales report
    // mailed to the recipients typed with ",", the subject and body from the settings.
    void satMailsArchiveAndReport() {
        // Created before the settings are written, because they need its port.
        test::FakeSmtpServer srv;
        parametros(srv.porta());
        // The accented letter is there on purpose: the entry is later compared byte for byte, so a
        // wrong encoding on the way would show.
        const QString xml = S("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe>Ótica</infCFe></CFe>");
        test::VendaXmlTeste(
            *c, QDate(2018, 11, 2), S("S"), S("S"), 501, 2, xml, std::nullopt,
            {{S("sub_total"), S("1234.50")}, {S("desconto"), S("4.50")}, {S("total"), S("1230.00")}});
        // Not booked and with a cancellation XML beside its own, so this one sale gives two files
        // in the archive and no line in the report.
        const qint64 canc =
            test::VendaXmlTeste(*c, QDate(2018, 11, 3), S("S"), S("N"), 502, 2, S("<v/>"), S("<c/>"));
        // One day after the end of the period typed below, so it must be missing from the list and
        // the archive.
        test::VendaXmlTeste(*c, QDate(2018, 12, 1), S("S"), S("S"), 503, 2, S("<fora/>"));
        TFrmEnviaXmls* w = abre(TTipoEnvioXml::SAT);
        QVERIFY(w);
        periodo(*w, S("01112018"), S("30112018"), 2);
        QCOMPARE(w->linhasLista(), 2);
        Digita(w->edtEmail, S("contador@example.com, socio@example.com"));
        // The field turns what is typed into capitals, and the server therefore receives the
        // addresses in capitals.
        QCOMPARE(w->edtEmail->text(), S("CONTADOR@EXAMPLE.COM, SOCIO@EXAMPLE.COM"));
        ScriptedPrompts p;
        // Expected before the click, since the prompt may appear while the click is still being
        // handled.
        p.expect(S("Email enviado com sucesso!"));
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        // Mailing may go on after the click returns, so events are processed for up to 20 seconds,
        // until a prompt has been shown.
        QVERIFY(QTest::qWaitFor([&] { return p.shown().size() >= 1; }, 20000));
        CONFERE(p);
        QVERIFY(w->Confirmar->isEnabled());

        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        // One message for both: the text is split at the comma and the space after it is dropped.
        QCOMPARE(s[0].destinatarios, (QStringList{S("CONTADOR@EXAMPLE.COM"), S("SOCIO@EXAMPLE.COM")}));
        // The subject has a non-ASCII letter, so it arrives as a MIME encoded word, the base64 of
        // its UTF-8 bytes.
        QVERIFY(
            test::CabecalhoRecebido(s[0].dados)
                .contains(QByteArray("Subject: =?UTF-8?B?" + S("Xmls do mês").toUtf8().toBase64() + "?=")));
        const auto partes = test::PartesRecebidas(s[0].dados);
        // The body, the archive and the report, in this order; the indexes below depend on it.
        QCOMPARE(partes.size(), 3);
        QCOMPARE(test::CorpoParteRecebida(partes[0]), QByteArray("Segue os arquivos."));
        QVERIFY(partes[1].contains("ArquivosSAT_De_01112018ate_30112018.zip"));
        QVERIFY(partes[2].contains("RelatorioVendas_De_01112018ate_30112018.pdf"));

        // The received bytes are saved under a name of their own, so the archive opened is the one
        // that came through the mail and not the one made in the folder.
        const QString zip = dir.filePath(S("recebido.zip"));
        QFile z(zip);
        QVERIFY(z.open(QIODevice::WriteOnly));
        z.write(test::CorpoParteRecebida(partes[1]));
        z.close();
        const auto e = test::EntradasZip(zip);
        const QString per = S("01112018ate_30112018/");
        // Two sales, three entries: 501 once, 502 as the sale and again as its cancellation. The
        // names must match to the character, including the space in "Caixa 2" that "Caixa2" lacks.
        QCOMPARE(e.keys(), (QStringList{S("Canceladas/") + per + S("Caixa2CFeCancelado-502.xml"),
                                        S("Transmitidas/") + per + S("Caixa 2CFe-501.xml"),
                                        S("Transmitidas/") + per + S("Caixa 2CFe-502.xml")}));
        QCOMPARE(e.value(S("Transmitidas/") + per + S("Caixa 2CFe-501.xml")), xml.toUtf8());
        Q_UNUSED(canc);

        // The report: the period's SAT sales whose CF-e was not cancelled, with the totals.
        const QString pdf = dir.filePath(S("RelatorioVendas_De_01112018ate_30112018.pdf"));
        // The mailed part is checked by its PDF signature, while the text is read from the file of
        // the same name in the folder.
        QCOMPARE(test::CorpoParteRecebida(partes[2]).left(5), QByteArray("%PDF-"));
        const QString texto = test::pdfPages(pdf).join(u'\n');
        // The figures are those of sale 501, with 1234.50 - 4.50 = 1230.00 shown in the Brazilian
        // format. Words are looked for without regard to their place on the page.
        for (const char* t : {"Lançamento",
                              "Tipo",
                              "Nº - CFE",
                              "Emissão",
                              "Código",
                              "Cliente",
                              "Sub-Total",
                              "Desc.",
                              "Total",
                              "Vendedor",
                              "Compactar e Enviar Xmls das NFe Por Email",
                              "Mercado Central",
                              "Período De: 01/11/2018",
                              "Até: 30/11/2018",
                              "1.234,50",
                              "4,50",
                              "1.230,00",
                              "501",
                              "CONSUMIDOR",
                              "ANA"})
            QVERIFY2(test::containsAsWords(texto, S(t)), t);
        // A plain substring search, so no other figure put in this report may contain 502.
        QVERIFY(!texto.contains(S("502")));
    }

    // The checks of each member, in their order, each ending the run with its warning; the NF-e's
    // empty list only warns and the run goes on to the archive's error.
    void memberChecks_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("semPasta");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("comDocumento");
        QTest::addColumn<QStringList>("avisos");
        // Two characters long, which is how memberChecks recognises the rows that must end on the
        // address field.
        const QString curto = S("a@");
        const QString bom = S("c@x.com");
        const int NFe = int(TTipoEnvioXml::NFe), SAT = int(TTipoEnvioXml::SAT),
                  NFCe = int(TTipoEnvioXml::NFCe), CTe = int(TTipoEnvioXml::CTe);
        const QString email = S("Favor Insira um Email Válido");
        // In these rows the address is good and a document is listed, so the missing folder is the
        // one thing that can stop the run.
        QTest::newRow("SAT without its folder")
            << SAT << true << bom << true
            << QStringList{S("Verifique se o Caminho Sat Logs está configurado nos Parametros!")};
        QTest::newRow("NFC-e without its folder")
            << NFCe << true << bom << true
            << QStringList{S("Verifique se o Caminho NFCe Logs está configurado nos Parametros!")};
        // The folders exist and a document is listed; the address alone is at fault.
        QTest::newRow("NF-e short address") << NFe << false << curto << true << QStringList{email};
        QTest::newRow("SAT short address") << SAT << false << curto << true << QStringList{email};
        QTest::newRow("NFC-e short address") << NFCe << false << curto << true << QStringList{email};
        QTest::newRow("CT-e short address") << CTe << false << curto << true << QStringList{email};
        QTest::newRow("SAT empty list")
            << SAT << false << bom << false << QStringList{S("Nenhuma Nota Selecionada para envio")};
        QTest::newRow("NFC-e empty list")
            << NFCe << false << bom << false << QStringList{S("Nenhuma Nota Selecionada para envio")};
        QTest::newRow("CT-e empty list")
            << CTe << false << bom << false << QStringList{S("Nenhum CTe Selecionado para envio")};
        // Two warnings from one click, expected in this order.
        QTest::newRow("NF-e empty period: both messages")
            << NFe << false << bom << false
            << QStringList{S("Nenhuma Nota Selecionada para envio"),
                           S("Erro ao Compactar Xmls, Verifique se os Xmls estão na pasta de armazenamento")};
    }
    void memberChecks() {
        QFETCH(int, tipo);
        QFETCH(bool, semPasta);
        QFETCH(QString, email);
        QFETCH(bool, comDocumento);
        QFETCH(QStringList, avisos);
        test::FakeSmtpServer srv;
        // Both settings are changed whatever the row's type. They cover two ways of having no
        // folder: a path that does not exist for SAT and an empty setting for NFC-e.
        parametros(srv.porta(), semPasta ? QVariantMap{{S("sat_log"), dir.filePath(S("naoexiste"))},
                                                       {S("nfce_logs"), QString()}}
                                         : QVariantMap{});
        if (comDocumento) {
            // One document for each window, dated on the fixed today, so the dates the window
            // opens with already list it. The first flag tells the two sales apart: "S" is listed
            // by the SAT window and "N" by the NFC-e one.
            test::VendaXmlTeste(*c, QDate(2018, 12, 2), S("S"), S("S"), 1, 1, S("<s/>"));
            test::VendaXmlTeste(*c, QDate(2018, 12, 2), S("N"), S("S"), 1, 1, S("<n/>"));
            test::NotaXmlTeste(*c, 1, QDate(2018, 12, 2), false, S("1-nfe.xml"), S("<e/>"));
            test::CteXmlTeste(*c, QDate(2018, 12, 2), S("Autorizado o uso do CT-e"), S("<t/>"));
        }
        TFrmEnviaXmls* w = abre(TTipoEnvioXml(tipo));
        QVERIFY(w);
        // With four documents in the database, a count of 1 also shows that the window leaves out
        // those of the other types.
        QCOMPARE(w->linhasLista(), comDocumento ? 1 : 0);
        Digita(w->edtEmail, email);
        ScriptedPrompts p;
        // Queued in the order in which the run must show them.
        for (const QString& a : avisos)
            p.expect(a);
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        CONFERE(p);
        QVERIFY(w->Confirmar->isEnabled());
        // Just the short address rows: the clerk is put back on the field to be corrected.
        if (email.length() <= 2)
            QCOMPARE(QApplication::focusWidget(), w->edtEmail);
        // The name is worked out from the window's own type and period. No archive may be left
        // there, not even after the archive error.
        QVERIFY(!QFile::exists(dir.filePath(NomeArquivoZipXml(w->membro(), w->Periodo()))));
        // Gives a connection started by mistake time to reach the server before the sessions are
        // counted.
        QTest::qWait(100);
        QCOMPARE(srv.sessoes().size(), 0);
    }

    // A typed customer code lists only that customer's documents; a code of nobody is refused and
    // the list is every customer's again. On the SAT window the list after a change of customer
    // goes by the booked flag.
    void customerCode() {
        parametros(0);
        // Three sales not booked, of which 1 and 2 have a cancelled CF-e. Sale 3 has none, so it
        // tells a list chosen by cancellation from one chosen by the booked flag.
        test::VendaXmlTeste(*c, QDate(2018, 11, 3), S("S"), S("N"), 1, 1, S("<a/>"), S("<ac/>"));
        test::VendaXmlTeste(*c, QDate(2018, 11, 4), S("S"), S("N"), 2, 1, S("<b/>"), S("<bc/>"),
                            {{S("codigo_cliente"), 5}, {S("nome_cliente"), S("MARIA DA SILVA")}});
        test::VendaXmlTeste(*c, QDate(2018, 11, 5), S("S"), S("N"), 3, 1, S("<c/>"), std::nullopt,
                            {{S("codigo_cliente"), 5}, {S("nome_cliente"), S("MARIA DA SILVA")}});
        TFrmEnviaXmls* w = abre(TTipoEnvioXml::SAT);
        QVERIFY(w);
        periodo(*w, S("01112018"), S("30112018"), 1);
        // Column 3 is the customer and, further down, column 1 the number, as in the SAT headings.
        // Sale 3 is absent here because its CF-e was not cancelled.
        QCOMPARE(linhas(*w, 3), (QStringList{S("CONSUMIDOR"), S("MARIA DA SILVA")})); // cancelled CF-e

        test::TeclaNoFoco(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->cliente->codigo);
        ScriptedPrompts p;
        test::DigitaNoFoco(S("5"));
        // Leaving the field is what looks the code up and refreshes the list.
        test::TeclaNoFoco(Qt::Key_Tab);
        CONFERE(p);
        QCOMPARE(w->cliente->nome->text(), S("MARIA DA SILVA"));
        // Not booked, whether or not its CF-e was cancelled.
        QCOMPARE(linhas(*w, 1), (QStringList{S("2"), S("3")}));

        p.expect(S("Código não encontrado"));
        // Tab has moved the focus away, so the code field is clicked again before its text is
        // replaced.
        QTest::mouseClick(w->cliente->codigo, Qt::LeftButton);
        test::SubstituiNoFoco(S("99"), false);
        test::TeclaNoFoco(Qt::Key_Tab);
        CONFERE(p);
        QCOMPARE(w->cliente->codigo->text(), QString());
        QCOMPARE(w->cliente->nome->text(), S("TODOS"));
        // Three and not the two listed at first: the customer filter is gone, but the list still
        // goes by the booked flag, which takes in sale 3.
        QCOMPARE(w->linhasLista(), 3);
    }

    // Files named by the NF-e neither stored nor on disk: the list and the question; No mails nothing.
    void nfeMissingFilesQuestion() {
        test::FakeSmtpServer srv;
        parametros(srv.porta());
        // The empty XML means nothing is stored for note 7, and no file is written for it either.
        // Note 8 has its XML stored, so it must not be named in the message.
        test::NotaXmlTeste(*c, 7, QDate(2018, 11, 5), false, S("7-nfe.xml"), QString());
        test::NotaXmlTeste(*c, 8, QDate(2018, 11, 6), false, S("8-nfe.xml"), S("<nfe8/>"));
        TFrmEnviaXmls* w = abre(TTipoEnvioXml::NFe);
        QVERIFY(w);
        periodo(*w, S("01112018"), S("30112018"), 0);
        Digita(w->edtEmail, S("contador@example.com"));
        ScriptedPrompts p;
        // The path is built from the month of issue, 5 November 2018 giving 201811, and uses the
        // platform's separators. A "\r" follows the heading and the file.
        p.expect(S("Arquivos Não Encontrados no destino, Favor Verificar\r") +
                 QDir::toNativeSeparators(dir.filePath(S("nfe/Transmitidas/201811/7-nfe.xml"))) + S("\r"));
        p.expect(S("Continuar assim mesmo?"), PromptAnswer::No);
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        CONFERE(p);
        // Time for a message sent in spite of the answer to arrive and be counted.
        QTest::qWait(200);
        QCOMPARE(srv.sessoes().size(), 0);
        QVERIFY(w->Confirmar->isEnabled());
    }

    // The CT-e window: "Todas" of the period mailed, the cancelled one as its cancellation.
    void cteMailsTheMonth() {
        test::FakeSmtpServer srv;
        parametros(srv.porta());
        // The ids are kept because they form the file names in the archive.
        const qint64 a =
            test::CteXmlTeste(*c, QDate(2018, 11, 10), S("Autorizado o uso do CT-e"), S("<cte/>"));
        const qint64 b =
            test::CteXmlTeste(*c, QDate(2018, 11, 11), S("CTe - Cancelado"), S("<cte/>"), S("<canc/>"));
        // Cancelled too but from October, so the period alone keeps it out.
        test::CteXmlTeste(*c, QDate(2018, 10, 11), S("CTe - Cancelado"), S("<cte/>"), S("<outubro/>"));
        TFrmEnviaXmls* w = abre(TTipoEnvioXml::CTe);
        QVERIFY(w);
        periodo(*w, S("01112018"), S("30112018"), 2);
        Digita(w->edtEmail, S("contador@example.com"));
        ScriptedPrompts p;
        p.expect(S("Email enviado com sucesso!"));
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return p.shown().size() >= 1; }, 20000));
        CONFERE(p);
        const auto e = test::EntradasZip(dir.filePath(S("ArquivosCTe_De_01112018ate_30112018.zip")));
        // Unlike a cancelled SAT sale, which keeps both files, the cancelled CT-e appears just
        // once, as its cancellation.
        QCOMPARE(e.keys(), (QStringList{S("Cancelados/01112018ate_30112018/CTeCancelado-%1.xml").arg(b),
                                        S("Transmitidos/01112018ate_30112018/CTe-%1.xml").arg(a)}));
        QCOMPARE(e.value(S("Cancelados/01112018ate_30112018/CTeCancelado-%1.xml").arg(b)),
                 QByteArray("<canc/>"));
        // The file that went into the archive is also left in its own folder after the run.
        QVERIFY(QFile::exists(dir.filePath(S("CTe/Transmitidos/01112018ate_30112018/CTe-%1.xml").arg(a))));
        QCOMPARE(srv.sessoes(1).size(), 1);
    }

    // "Exportar Xmls": each listed sale's CF-e, and a cancelled one's cancellation, in the folder chosen.
    void satExport() {
        parametros(0);
        // The spaces around the XML must be gone from the exported file, which is compared with
        // "<a/>" at the end.
        test::VendaXmlTeste(*c, QDate(2018, 12, 2), S("S"), S("S"), 11, 4, S(" <a/> "));
        // With no CF-e number, the files take the sale's id instead: "Caixa4CFe-" and
        // "CFeCancelado-" followed by n.
        const qint64 n = test::VendaXmlTeste(*c, QDate(2018, 12, 2), S("S"), S("N"), std::nullopt, 4,
                                             S("<b/>"), S("<bc/>"));
        TFrmEnviaXmls* w = abre(TTipoEnvioXml::SAT);
        QVERIFY(w);
        periodo(*w, S("02122018"), S("02122018"), 2);
        QCOMPARE(w->linhasLista(), 2);
        const QString destino = sub("exportados");
        // Set before the click, because the folder dialog opens during it and the path has to be
        // typed while it is up.
        test::QuandoAbrir([&](QWidget*) { test::SubstituiNoFoco(destino, true); });
        ScriptedPrompts p;
        p.expect(S("Arquivos Gerados co Sucesso"));
        QTest::mouseClick(w->btnExportar, Qt::LeftButton);
        CONFERE(p);
        // The caption and the enabled state must be back once the export is over.
        QCOMPARE(w->btnExportar->text(), S("Exportar Xmls"));
        QVERIFY(w->btnExportar->isEnabled());
        QDir d(destino);
        QStringList escritos = d.entryList(QDir::Files);
        // Both lists are sorted because the order depends on n: 2 comes after 11 as text, 1 before
        // it.
        escritos.sort();
        QStringList esperados{S("Caixa4CFe-11.xml"), S("Caixa4CFe-%1.xml").arg(n),
                              S("CFeCancelado-%1.xml").arg(n)};
        esperados.sort();
        QCOMPARE(escritos, esperados);
        QFile f(d.filePath(S("Caixa4CFe-11.xml")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("<a/>"));
    }
};

// Supplies main with a QApplication, which these widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstFrmEnviaXmls)
#include "tst_frmenviaxmls.moc"
