// Qt's own file dialog as the program's users meet it: in Portuguese down to its type column,
// and starting in the user's documents folder when the program names no folder.

#include "platform/ui/Modal.h"
#include "platform/ui/Portuguese.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace tulvar;

namespace {

// The dialog being shown, once it is.
QFileDialog* dialogoAberto() {
    // Null while no modal widget is open, or when it is another kind of widget, so callers can
    // poll it.
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

} // namespace

// Runs against a temporary home folder that initTestCase sets up before the other tests; they rely
// on its translations and on documentos_.
class TstDialogosQt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Without the translations the captions compared later would not be Portuguese. A failure
        // here keeps the other tests from running.
        QVERIFY2(ui::installPortuguese(), "as traduções do Qt não estão instaladas");
        QVERIFY(casa_.isValid());
        // The documents folder of a user of its own.
        qputenv("HOME", QFile::encodeName(casa_.path()));
        // The documents folder can be redirected by a file in the configuration folder, so that is
        // moved as well, away from the real user's settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(casa_.filePath(QStringLiteral(".config"))));
        QStandardPaths::setTestModeEnabled(false);
        QVERIFY(QDir(casa_.path()).mkpath(QStringLiteral("Documents")));
        documentos_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Confirms that the new environment took effect before the tests depend on it.
        QCOMPARE(documentos_, casa_.filePath(QStringLiteral("Documents")));
    }

    // Every caption of the dialog's list, and the type of a folder, in Portuguese.
    void colunasETiposEmPortugues() {
        QTemporaryDir pasta;
        QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("Notas")));
        QFileDialog d(nullptr, QStringLiteral("Salvar Como"), pasta.path());
        // A native dialog would offer no QFileSystemModel to inspect.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setViewMode(QFileDialog::Detail);
        d.show();
        auto* modelo = d.findChild<QFileSystemModel*>();
        QVERIFY(modelo);
        const QModelIndex raiz = modelo->index(pasta.path());
        // The model reads folders in the background, so the row for Notas may take a moment to
        // appear.
        QTRY_COMPARE(modelo->rowCount(raiz), 1);
        QStringList titulos;
        for (int c = 0; c < modelo->columnCount(raiz); ++c)
            titulos << modelo->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList{QStringLiteral("Nome"), QStringLiteral("Tamanho"),
                                       QStringLiteral("Tipo"), QStringLiteral("Data de modificação")}));
        const QModelIndex notas = modelo->index(pasta.filePath(QStringLiteral("Notas")));
        QCOMPARE(modelo->data(notas.siblingAtColumn(2)).toString(), QStringLiteral("Pasta"));
    }

    void comecaNosDocumentos_data() {
        // An empty pasta means the documents folder is expected, and an empty arquivo skips the
        // check of the selected file.
        QTest::addColumn<QString>("sugerido");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("arquivo");
        QTest::addRow("nada") << QString() << QString() << QString();
        QTest::addRow("só o nome") << QStringLiteral("relatorio.pdf") << QString()
                                   << QStringLiteral("relatorio.pdf");
        QTest::addRow("caminho inteiro") << QStringLiteral("/tmp/relatorio.pdf") << QStringLiteral("/tmp")
                                         << QStringLiteral("relatorio.pdf");
    }
    void comecaNosDocumentos() {
        QFETCH(QString, sugerido);
        QFETCH(QString, pasta);
        QFETCH(QString, arquivo);
        const QString esperada = pasta.isEmpty() ? documentos_ : pasta;
        QString vista;
        QStringList escolhidos;
        // chooseSaveFile blocks until its dialog closes, so the inspection is queued first and
        // runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(dialogoAberto());
            // Values are only collected here and compared after the call returns, since a failed
            // QCOMPARE would leave just the lambda.
            vista = dialogoAberto()->directory().absolutePath();
            escolhidos = dialogoAberto()->selectedFiles();
            // Closes the dialog so that the blocked call can return.
            dialogoAberto()->reject();
        });
        ui::chooseSaveFile(nullptr, QStringLiteral("Salvar Como"), sugerido, QStringLiteral("PDF (*.pdf)"));
        QCOMPARE(vista, esperada);
        // A bare relatorio.pdf must be placed in the documents folder, while the full path stays
        // /tmp/relatorio.pdf.
        if (!arquivo.isEmpty())
            QCOMPARE(escolhidos, QStringList{QDir(esperada).filePath(arquivo)});
    }

private:
    // Kept as a member because HOME points into it for the whole run; the folder is removed with
    // the test object.
    QTemporaryDir casa_;
    QString documentos_;
};

// Widgets need the QApplication that this macro creates.
QTEST_MAIN(TstDialogosQt)
#include "tst_dialogosqt.moc"
