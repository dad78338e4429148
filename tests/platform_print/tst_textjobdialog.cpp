#include "platform/print/TextJobDialog.h"
#include "platform/print/TextPrinter.h"

#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <QTest>
#include <functional>
#include <memory>

using namespace tulvar;
using namespace tulvar::print;

namespace {

QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `acao` on the print dialog once it is open, then lets the caller's exec() return.
void quandoAbrir(const std::function<void(QDialog&)>& acao) {
    QTimer::singleShot(0, [acao] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w);
                d && d->objectName() == QStringLiteral("DialogoImpressaoTexto")) {
                acao(*d);
                return;
            }
        QFAIL("o diálogo de impressão não abriu");
    });
}

} // namespace

class TstTextJobDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<test::PaperFile> balcao;
    QTemporaryDir pasta;
    QString caminhoEscritorio;

private Q_SLOTS:
    void init() {
        balcao = std::make_unique<test::PaperFile>(QStringLiteral("Balcao"));
        caminhoEscritorio = pasta.filePath(QStringLiteral("escritorio.prn"));
        QFile::remove(caminhoEscritorio);
        PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Escritorio"), SinkKind::File, caminhoEscritorio});
    }

    // With the dialog on, the printer chosen there takes the document and the later ones; giving
    // up opens no job and prints nothing; with the dialog off nobody is asked.
    void textPrinterAsksForEachDocument() {
        test::TEscolhaImpressoraTexto escolha({QStringLiteral("Escritorio"), std::nullopt});
        TextPrinter p;
        p.setTitle(QStringLiteral("Relatório De Contas"));
        p.setShowDialog(true);
        QVERIFY(p.beginDoc());
        p.print(0, QStringLiteral("PRIMEIRA"));
        p.endDoc(false);
        QCOMPARE(p.printerName(), QStringLiteral("Escritorio"));
        QVERIFY(conteudo(caminhoEscritorio).contains("PRIMEIRA"));

        QVERIFY(!p.beginDoc());
        QVERIFY(!p.printing());
        QVERIFY_THROWS_EXCEPTION(PrintError, p.print(0, QStringLiteral("NADA")));

        QCOMPARE(escolha.chamadas().size(), 2);
        QCOMPARE(escolha.chamadas()[0].impressoras,
                 QStringList({QStringLiteral("Balcao"), QStringLiteral("Escritorio")}));
        QCOMPARE(escolha.chamadas()[0].preSelecionada, QStringLiteral("Balcao")); // the program's default
        QCOMPARE(escolha.chamadas()[0].titulo, QStringLiteral("Relatório De Contas"));
        QCOMPARE(escolha.chamadas()[1].preSelecionada, QStringLiteral("Escritorio")); // the one kept
        CONFERE(escolha);
        QVERIFY(balcao->bytes().isEmpty());

        p.setShowDialog(false);
        QVERIFY(p.beginDoc());
        p.endDoc(false);
        QCOMPARE(escolha.chamadas().size(), 2);
    }

    // A preselection is found whatever its case and blanks and shown as registered; an unknown
    // one falls back to the program's default.
    void preselection() {
        test::TEscolhaImpressoraTexto escolha({std::nullopt, std::nullopt});
        QVERIFY(!chooseTextPrinter(QStringLiteral("A"), QStringLiteral("  escritorio ")));
        QVERIFY(!chooseTextPrinter(QStringLiteral("B"), QStringLiteral("Garagem")));
        QCOMPARE(escolha.chamadas()[0].preSelecionada, QStringLiteral("Escritorio"));
        QCOMPARE(escolha.chamadas()[1].preSelecionada, QStringLiteral("Balcao"));
        CONFERE(escolha);
    }

    // A call the script did not expect is answered Cancel and reported.
    void unexpectedCallIsReported() {
        test::TEscolhaImpressoraTexto escolha;
        QVERIFY(!chooseTextPrinter(QStringLiteral("Etiquetas")));
        QVERIFY(!escolha.verify());
        QVERIFY(escolha.problems().join(QString()).contains(QStringLiteral("Etiquetas")));
    }

    // The real dialog: the printers listed, the preselected one current, Imprimir gives the one
    // the user picked and Cancelar gives nothing.
    void realDialog() {
        quandoAbrir([](QDialog& d) {
            auto* cb = d.findChild<QComboBox*>(QStringLiteral("cbImpressora"));
            QVERIFY(cb);
            QCOMPARE(cb->count(), 2);
            QCOMPARE(cb->currentText(), QStringLiteral("Escritorio"));
            QCOMPARE(d.findChild<QLabel*>(QStringLiteral("lblDocumento"))->text(),
                     QStringLiteral("Etiquetas"));
            cb->setCurrentIndex(0);
            d.findChild<QPushButton*>(QStringLiteral("btnImprimir"))->click();
        });
        QCOMPARE(chooseTextPrinter(QStringLiteral("Etiquetas"), QStringLiteral("Escritorio")),
                 std::optional<QString>(QStringLiteral("Balcao")));

        quandoAbrir([](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click(); });
        QCOMPARE(chooseTextPrinter(QStringLiteral("Etiquetas")), std::optional<QString>());
    }

    // With no printer known the dialog says so and only Cancelar is possible.
    void realDialogWithoutPrinters() {
        PrinterRegistry::instance().clear();
        quandoAbrir([](QDialog& d) {
            QVERIFY(d.findChild<QLabel*>(QStringLiteral("lblSemImpressora")));
            QVERIFY(!d.findChild<QPushButton*>(QStringLiteral("btnImprimir"))->isEnabled());
            d.reject();
        });
        QCOMPARE(chooseTextPrinter(QStringLiteral("Etiquetas")), std::optional<QString>());
    }
};

QTEST_MAIN(TstTextJobDialog)
#include "tst_textjobdialog.moc"
