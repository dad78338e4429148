// The CT-e manager over the real database: the period's list with a colour per status, the
// buttons each status allows, and the editor opened by "Emitir" and by a double click, its work
// reaching the list.

#include "fiscal/EstadoGerenciadorCte.h"
#include "fiscal/PaginaGeralCte.h"
#include "fiscal/uFrmEmitirCte.h"
#include "fiscal/uFrmGerenciarCte.h"
#include "platform/core/Clock.h"
#include "tests/support/CteTeste.h"
#include "tests/support/EditorCteTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Status texts in full, as stored in the row. CoresCte and BotoesCte receive nothing but this
// text, so its wording decides the colours and the buttons.
const QString kAutorizado = S("Autorizado o uso do CT-e");
const QString kCancelado = S("CTe - Cancelado");
const QString kDenegado = S("Uso Denegado: Irregularidade fiscal do destinatario");
const QString kInutilizado = S("Inutilizacao de numero homologado");

} // namespace

// Each test gets a database of its own, while the certificate and the two temporary folders are
// shared by the whole run. Windows are locals of the tests, so they are destroyed before cleanup()
// drops the database they use.
class TstGerenciarCte : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    QTemporaryDir certificados_;
    QTemporaryDir instalacao_;
    test::A1Teste a1_;

    // Stores a CT-e built from the scenario's defaults with the given date and status, and returns
    // its number, which the tests use to find the row again.
    qint64 Cte(const QDate& emissao, const QString& status) {
        test::CenarioCte s;
        s.cte[S("emissao")] = emissao;
        // An empty status is bound as a null, so the "sem status" row tests a CT-e with no status
        // rather than one with an empty text.
        s.cte[S("status")] = status.isEmpty() ? QVariant() : QVariant(status);
        return test::GravaCte(db_->conn(), s);
    }
    // Opens the manager with today fixed at 18/12/2026, replacing any hoje the caller set, so the
    // initial period does not depend on the day the test runs. The window is shown and made active
    // because the tests send it real clicks and keys.
    std::unique_ptr<TFrmGerenciarCte> Abre(TAmbienteGerenciadorCte a = {}) {
        a.hoje = [] { return QDate(2026, 12, 18); };
        auto w = std::make_unique<TFrmGerenciarCte>(db_->conn(), std::move(a));
        test::MostraAtiva(*w);
        return w;
    }

private Q_SLOTS:
    // Runs once: the certificate is created a single time and then handed to the editor.
    void initTestCase() {
        const auto ca = test::CertificadosTeste::cria(certificados_.path(), S("127.0.0.1"));
        a1_ = test::CriaA1Teste(ca, certificados_.filePath(S("a1.pfx")));
    }
    void init() {
        // A new database per test keeps the rows counted in one list free of those stored by
        // another.
        db_ = std::make_unique<test::TestDatabase>();
        test::GravaQrCodeCte(instalacao_.path());
    }
    void cleanup() { db_.reset(); }

    // "Exportar XML": the authorised document as CTe_<numero>.xml in the folder chosen; nothing is
    // asked for a CT-e that holds none, and nothing is written when no folder is chosen.
    void exportaXml() {
        const qint64 gerado = Cte(QDate(2026, 12, 18), S("Gerado"));
        // With false as the third argument, the next number drawn is 4521 itself and not 4522.
        // This makes the exported file's name known in advance.
        db_->conn().exec(S("select setval('cte_numero_seq', 4521, false)"));
        const qint64 autorizado = Cte(QDate(2026, 12, 18), kAutorizado);
        QCOMPARE(autorizado, 4521);
        // The à makes the text more than plain ASCII, so the byte comparison at the end also
        // detects a wrong encoding on the way through the database and out to the file.
        const QByteArray xml = "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">"
                               "<CTe><infCte Id=\"CTe1\"><xObs>Entrega às 8h</xObs></infCte></CTe></cteProc>";
        db_->conn().exec(S("update cte set arquivo_transmitido = :x where numero = :n"),
                         {{S("x"), QString::fromUtf8(xml)}, {S("n"), autorizado}});
        QTemporaryDir pasta;
        QStringList pedidos;
        // Captured by reference in escolhePasta: changing it later changes what the folder chooser
        // answers, and an empty text stands for a choice given up. It is declared before the
        // window and so outlives it.
        QString resposta = pasta.path();
        TAmbienteGerenciadorCte a;
        a.escolhePasta = [&](const QString& titulo) {
            pedidos << titulo;
            return resposta;
        };
        auto w = Abre(std::move(a));
        QVERIFY(w->ExportarXml->isEnabled());
        // Selects a row by its number in column 0. The click goes to the viewport because
        // visualItemRect gives its coordinates there, and NumeroAtual confirms that the manager
        // took the selection.
        const auto linha = [&](qint64 numero) {
            for (int i = 0; i < w->grade->rowCount(); ++i)
                if (w->grade->item(i, 0)->text() == QString::number(numero))
                    QTest::mouseClick(w->grade->viewport(), Qt::LeftButton, {},
                                      w->grade->visualItemRect(w->grade->item(i, 0)).center());
            QCOMPARE(w->NumeroAtual(), std::optional<qint64>(numero));
        };
        linha(gerado);
        {
            test::ScriptedPrompts prompts;
            // The row in "Gerado" has no transmitted document stored, so the export stops at this
            // message, before the folder is asked for; pedidos must still be empty afterwards.
            prompts.expect(
                S("Arquivo XML não encontrado, Favor Verificar se o mesmo foi gerado corretamente"));
            QTest::mouseClick(w->ExportarXml, Qt::LeftButton);
            CONFERE(prompts);
        }
        QVERIFY(pedidos.isEmpty());
        linha(autorizado);
        // The folder is asked for once but not given. No message is scripted, so the export has to
        // end silently and leave the folder empty.
        resposta.clear();
        {
            test::ScriptedPrompts prompts;
            QTest::mouseClick(w->ExportarXml, Qt::LeftButton);
            CONFERE(prompts);
        }
        QCOMPARE(pedidos, QStringList{S("Selecione A Pasta onde Deseja Salvar o XML")});
        QVERIFY(QDir(pasta.path()).isEmpty());
        resposta = pasta.path();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("XML Gerado Com Sucesso!"));
            QTest::mouseClick(w->ExportarXml, Qt::LeftButton);
            CONFERE(prompts);
        }
        // The entire folder listing is compared, so an extra file would fail the test as well as a
        // wrong name.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList{S("CTe_4521.xml")});
        QFile f(pasta.filePath(S("CTe_4521.xml")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file must hold the stored document byte for byte, with no reformatting.
        QCOMPARE(f.readAll(), xml);
    }

    // The colours and the status-bound buttons, by status.
    void estados_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("fundo");
        QTest::addColumn<QColor>("texto");
        // Imprimir DACTe, Salvar PDF, Cancelar CTe, Pré Visualizar, Transmitir.
        QTest::addColumn<QString>("botoes");
        // The digits follow the order in the comment above: "11100" allows printing, saving the
        // PDF and cancelling, but neither preview nor transmission. "Gerado" is the opposite,
        // "00011", and a cancelled CT-e can still be printed.
        QTest::newRow("autorizado") << kAutorizado << QColor(0xC0, 0xDC, 0xC0) << QColor(Qt::black)
                                    << S("11100");
        QTest::newRow("cancelado") << kCancelado << QColor(0xFF, 0x80, 0x80) << QColor(Qt::white)
                                   << S("10000");
        QTest::newRow("denegado") << kDenegado << QColor(Qt::black) << QColor(Qt::white) << S("00000");
        QTest::newRow("inutilizado") << kInutilizado << QColor(Qt::black) << QColor(Qt::white) << S("00000");
        QTest::newRow("gerado") << S("Gerado") << QColor(Qt::white) << QColor(Qt::blue) << S("00011");
        QTest::newRow("em digitacao")
            << S("Em Digitação") << QColor(Qt::white) << QColor(Qt::black) << S("00000");
        // A CT-e without status must look and behave like one in "Em Digitação".
        QTest::newRow("sem status") << QString() << QColor(Qt::white) << QColor(Qt::black) << S("00000");
    }
    void estados() {
        QFETCH(QString, status);
        QFETCH(QColor, fundo);
        QFETCH(QColor, texto);
        QFETCH(QString, botoes);
        // The rule is checked first on the functions alone and then on the drawn row, so a failure
        // shows whether the choice or the painting is wrong.
        const cte::TCoresCte c = cte::CoresCte(status);
        QCOMPARE(c.fundo, fundo);
        QCOMPARE(c.texto, texto);
        QString b;
        for (bool x : cte::BotoesCte(status))
            b += x ? u'1' : u'0';
        QCOMPARE(b, botoes);

        // The row drawn so, bold.
        Cte(QDate(2026, 12, 18), status);
        auto w = Abre();
        QCOMPARE(w->grade->rowCount(), 1);
        // Colour and weight are set per cell, so each column is checked, not just the first.
        for (int k = 0; k < w->grade->columnCount(); ++k) {
            QTableWidgetItem* it = w->grade->item(0, k);
            QCOMPARE(it->background().color(), fundo);
            QCOMPARE(it->foreground().color(), texto);
            QVERIFY(it->font().bold());
        }
        QCOMPARE(w->grade->item(0, 13)->text(), status);
    }

    // Today's CT-e at first, by emission and number; a date changed reads the period again.
    void periodo() {
        const qint64 a = Cte(QDate(2026, 12, 17), S("Gerado"));
        const qint64 b = Cte(QDate(2026, 12, 18), kAutorizado);
        const qint64 c = Cte(QDate(2026, 12, 18), S("Gerado"));
        const qint64 d = Cte(QDate(2026, 12, 19), S("Gerado"));
        // The CT-e with the highest number gets the earliest date. Ordering by number alone would
        // put it last, whereas the list below expects it first.
        db_->conn().exec(S("update cte set emissao = '2026-12-16' where numero = :n"), {{S("n"), d}});
        auto w = Abre();
        QCOMPARE(w->de->date(), QDate(2026, 12, 18));
        QCOMPARE(w->ate->date(), QDate(2026, 12, 18));
        const auto numeros = [&] {
            QStringList l;
            for (int i = 0; i < w->grade->rowCount(); ++i)
                l << w->grade->item(i, 0)->text();
            return l.join(u',');
        };
        // Of the four, only the two of the 18th fall in the initial period; having the same date,
        // they are ordered by number.
        QCOMPARE(numeros(), QStringList({QString::number(b), QString::number(c)}).join(u','));
        QCOMPARE(w->grade->horizontalHeaderItem(2)->text(), S("Origem da Prestação"));
        QCOMPARE(w->grade->item(0, 1)->text(), S("18/12/2026"));
        QCOMPARE(w->grade->item(0, 2)->text(), S("São Paulo"));
        QCOMPARE(w->grade->item(0, 5)->text(), S("RJ"));
        QCOMPARE(w->grade->item(0, 6)->text(), S("REMETENTE"));
        QCOMPARE(w->grade->item(0, 12)->text(), S("850,00"));
        w->de->setFocus();
        // Moves the cursor to the day, the first section of the field, so that the arrow keys step
        // the day and not the month or year.
        QTest::keyClick(w->de, Qt::Key_Home);
        // The day goes back two: the 16th and the 17th join the list, by emission.
        QTest::keyClick(w->de, Qt::Key_Down);
        QTest::keyClick(w->de, Qt::Key_Down);
        QCOMPARE(w->de->date(), QDate(2026, 12, 16));
        // d of the 16th, a of the 17th, then b and c of the 18th. No search button is pressed: the
        // change of date alone reloads the list.
        QCOMPARE(numeros(),
                 QStringList({QString::number(d), QString::number(a), QString::number(b), QString::number(c)})
                     .join(u','));
        QVERIFY(w->incluir->isEnabled());
        QVERIFY(!w->Transmitir->isEnabled());
    }

    // "Emitir" opens the editor for a new CT-e; what the editor stores reaches the list, and a
    // double click opens the row's CT-e in it.
    void editor() {
        const qint64 n = Cte(QDate(2026, 12, 18), S("Gerado"));
        auto editor = test::AbreEditorCte(db_->conn(), a1_, instalacao_.path());
        // The editor's callback needs the manager, and the manager's environment needs the editor.
        // The pointer is captured by reference and filled in once the window exists, which must
        // happen before the editor stores anything.
        TFrmGerenciarCte* gerenciador = nullptr;
        editor->CteGravado = [&] { gerenciador->AtualizaLista(); };
        QList<qint64> abertos;
        TAmbienteGerenciadorCte a;
        // As the menu's opener does: the editor shown in front.
        a.emitir = [&] {
            editor->AbreCte(std::nullopt);
            test::MostraAtiva(*editor);
        };
        a.abreCte = [&](qint64 numero) {
            // Records the number as well as opening it, so the test can check how many times the
            // manager asked and for which CT-e.
            abertos << numero;
            editor->AbreCte(numero);
        };
        auto w = Abre(std::move(a));
        gerenciador = w.get();
        QTest::mouseClick(w->incluir, Qt::LeftButton);
        QVERIFY(editor->incluir->isEnabled());
        QVERIFY(!editor->alterar->isEnabled());
        // The clock is held on the manager's fixed day while the editor stores, so that the new
        // CT-e falls within the period listed.
        Clock::setFixed(QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
        QCOMPARE(QApplication::focusWidget(), editor->incluir);
        // The key is sent to the focused widget, just checked to be the editor's own button, and
        // stores the new CT-e whose number is read below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        Clock::release();
        const qint64 novo = editor->PaginaGeral->numero->text().toLongLong();
        QCOMPARE(novo, n + 1);
        editor->close();
        // The test never refreshes the list itself; the second row is there because CteGravado
        // called AtualizaLista. It comes second, having the same date and a higher number.
        QCOMPARE(w->grade->rowCount(), 2);
        QCOMPARE(w->grade->item(1, 13)->text(), S("Em Digitação"));

        const QRect r = w->grade->visualItemRect(w->grade->item(0, 0));
        // The single click selects the row and must not open it: after the double click abertos
        // holds n exactly once.
        QTest::mouseClick(w->grade->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(w->grade->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(abertos, QList<qint64>{n});
        QCOMPARE(editor->PaginaGeral->numero->text(), QString::number(n));
        // The reverse of the state for a new CT-e: with a stored one loaded, alterar is available.
        QVERIFY(editor->alterar->isEnabled());
    }
};

// Real widgets are shown, so this test needs the full QApplication.
QTEST_MAIN(TstGerenciarCte)
#include "tst_gerenciarcte.moc"
