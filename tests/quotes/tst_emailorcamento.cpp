// "[Ctrl + E] - Enviar Email" of the quote maintenance joined to the main window as the program
// joins it: the key on the list opens the compose window on the customer's address and the
// subject "Orçamento Nº 57"; confirmed, the fake SMTP server on 127.0.0.1 receives the message
// with the quote's PDF, left in the user's data folder, as its one attachment.

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/Segredo.h"
#include "quotes/TelasOrcamentos.h"
#include "quotes/uFrmManutencaoOrcamentos.h"
#include "shell/UFrmEnviarEmail.h"
#include "shell/uFrmMenu.h"
#include "tests/support/ConstrutoresOrcamento.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/Golden.h"
#include "tests/support/MensagemRecebida.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::test;

namespace {
// Decodes the literal as UTF-8, so accented texts such as the subject and the PDF's name compare
// equal whatever the machine's locale.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// One scenario, end to end: rows in the database, a real menu and list window, a key press, and
// then what the server received. The database is created once in initTestCase; the window, the
// menu and the server live inside the test itself.
class TstEmailOrcamento : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Root of the paths the test hands to the program: the data folder, the environment and key
    // files, Email.ini and the folder given to the menu. QTemporaryDir removes it at the end, so
    // nothing touches the real user's files.
    QTemporaryDir pasta;
    db::Connection& c() { return tdb->conn(); }

private Q_SLOTS:
    void initTestCase() {
        // The user's data folder, the program's files and its key, all of this test's own.
        qputenv("XDG_DATA_HOME", QFile::encodeName(pasta.filePath(S("dados"))));
        // These variables are set before the database object is made, so that code which reads
        // them from then on sees the test's own paths and station 1.
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(pasta.filePath(S("environment"))));
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta.filePath(S("chave"))));
        qputenv("ESTACAO", "1");
        tdb = std::make_unique<TestDatabase>();
    }
    // QtTest calls this after the test function even when a QCOMPARE has returned early, so the
    // fixed clock cannot leak out of a failed run.
    void cleanup() { Clock::release(); }

    void enviaPorTeclas() {
        // Fixed before the quote is stored and the PDF is made; anything dated by the real day
        // would differ from the golden text at the end.
        Clock::setFixed(QDateTime(QDate(2026, 12, 18), QTime(10, 5, 7)));
        FakeSmtpServer srv;
        c().exec(S("delete from parametros_nota"));
        c().exec(
            S("insert into parametros_nota (estacao, loja, emitente_nomefantasia, emitente_cidade, "
              "rodape_relatorio, email_host, email_port, email_user, email_pass, email_ssl) values (1, 1, "
              "'MERCEARIA SÃO JOÃO', 'CAMPINAS', 'OBRIGADO PELA PREFERÊNCIA', '127.0.0.1', :p, "
              "'loja@example.com', :s, 1)"),
            {{S("p"), srv.porta()}, {S("s"), ProtegeSegredo(S("s3gr3do"))}});
        // Email.ini goes into the same folder that the menu receives in its Opcoes below, and it
        // is saved before the menu is created.
        IniFile ini(pasta.filePath(S("Email.ini")));
        ini.setValue(S("Email"), S("permite_login_sem_criptografia"), S("S"));
        ini.save();
        // The next quote stored takes number 57. The subject, the PDF's file name and the golden
        // text depend on it, and the comparison after OrcamentoGravado stops the test at once if
        // the number came out different.
        c().exec(S("alter sequence orcamentos1_numero_seq restart with 57"));
        c().exec(S("delete from parametros_orcamento"));
        c().exec(
            S("insert into parametros_orcamento (estacao, qtd_dias_validade_precos, mensagem1) values (1, 7, "
              "'VOLTE SEMPRE')"));
        const qint64 cliente = InsereCliente(c(), S("JOAO DA SILVA"),
                                             {{S("email"), S("joao@example.com")},
                                              {S("endereco"), S("RUA A")},
                                              {S("numero"), S("10")},
                                              {S("telefone"), S("1999")}});
        const qint64 vendedor = InsereVendedor(c(), S("CARLA"));
        InsereProdutoVenda(c(), 12, S("ARROZ"), {{S("ml"), 30}});
        // This code has thirteen digits and does not fit in 32 bits, so the quote carries both a
        // short code and one that needs qint64.
        InsereProdutoVenda(c(), 7891234567890, S("FEIJAO"), {{S("ml"), 40}});
        const qint64 n = OrcamentoGravado(c(), cliente, S("JOAO DA SILVA"), vendedor, S("CARLA"), S("S"),
                                          {{12, S("ARROZ"), S("1"), S("21"), S("26")},
                                           {7891234567890, S("FEIJAO PRETO"), S("3"), S("6.15"), S("6.5")}},
                                          true);
        QCOMPARE(n, qint64(57));

        auto menu = std::make_unique<TFrmMenu>(c(), TFrmMenu::Opcoes{pasta.path(), {S("tulvar")}});
        // The unique_ptr owns the menu. Were it also deleted on closing, it would be destroyed
        // twice.
        menu->setAttribute(Qt::WA_DeleteOnClose, false);
        // QPointer turns null if the window is destroyed by its own closing, so the delete at the
        // end is valid in both cases.
        QPointer<TFrmManutencaoOrcamentos> w = new TFrmManutencaoOrcamentos(c(), 1, S("ANA"));
        LigaManutencaoOrcamentos(*w, *menu);
        MostraAtiva(*w);
        QVERIFY(w->enviar_email->isEnabled());
        // TeclaNoFoco sends the key to whatever has the focus, so the list must hold it, with
        // quote 57 as the current row, before Ctrl+E.
        w->GridOrcamentos1->setFocus();
        QCOMPARE(*w->OrcamentoFocado(), n);

        QString destinatario, assunto;
        // Armed before the key is sent, because a modal dialog may keep control until it is
        // closed. The texts are copied to locals before the click on Enviar, as the dialog need
        // not outlive it; a modal window of another class is left alone.
        QuandoAbrir(
            [&](QWidget* m) {
                auto* d = qobject_cast<TFrmEnviarEmail*>(m);
                if (!d)
                    return;
                destinatario = d->email_destinatario->text();
                assunto = d->assunto->text();
                QTest::mouseClick(d->enviar, Qt::LeftButton);
            },
            200, "TFrmEnviarEmail");
        ScriptedPrompts prompts;
        prompts.expect(S("Email enviado com sucesso!"));
        TeclaNoFoco(Qt::Key_E, Qt::ControlModifier);
        // Waits up to 20 seconds with the event loop running, so the sending can proceed while the
        // test waits for the success message.
        QVERIFY(QTest::qWaitFor([&] { return prompts.shown().size() >= 1; }, 20000));
        CONFERE(prompts);
        QCOMPARE(destinatario, S("joao@example.com"));
        QCOMPARE(assunto, S("Orçamento Nº 57"));

        // "dados" is the folder set as XDG_DATA_HOME in initTestCase.
        const QString arquivo = pasta.filePath(S("dados/tulvar/Orçamento57.pdf"));
        QVERIFY(QFile::exists(arquivo));
        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].destinatarios, QStringList{S("joao@example.com")});
        const auto partes = PartesRecebidas(s[0].dados);
        QCOMPARE(partes.size(), 2); // the empty message, then the one attachment
        // The name holds a "ç", which a plain ASCII header cannot carry, so it is expected as a
        // MIME encoded word: the UTF-8 bytes in base64 between "=?UTF-8?B?" and "?=".
        QVERIFY(partes[1].contains(
            QByteArray("filename=\"=?UTF-8?B?" + S("Orçamento57.pdf").toUtf8().toBase64() + "?=\"")));
        // The decoded attachment is first compared byte for byte with the file left on disk, then
        // written out again because pdfLayoutPages reads from a file name.
        const QByteArray pdf = CorpoParteRecebida(partes[1]);
        QFile recebido(pasta.filePath(S("recebido.pdf")));
        QVERIFY(recebido.open(QIODevice::WriteOnly));
        recebido.write(pdf);
        recebido.close();
        QFile gravado(arquivo);
        QVERIFY(gravado.open(QIODevice::ReadOnly));
        QCOMPARE(pdf, gravado.readAll());
        // The pages are joined with form feeds, so a change in where a page breaks shows up as a
        // difference from the golden text too.
        TULVAR_COMPARE_GOLDEN(pdfLayoutPages(recebido.fileName()).join(u'\f').toUtf8(),
                              S("orcamento_email.txt"));
        w->close();
        delete w;
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it. QTEST_MAIN
// supplies the application object and runs the private slots.
QTEST_MAIN(TstEmailOrcamento)
#include "tst_emailorcamento.moc"
