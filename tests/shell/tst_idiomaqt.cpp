// Qt's own windows in Portuguese, the application made as the program makes it, and the main
// window's title exactly as the program gives it.
#include "platform/core/Format.h"
#include "shell/funcoes_sistema.h"
#include "startup/Aplicacao.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAbstractItemModel>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <clocale>

using namespace tulvar;

namespace {
// What the environment and the C library said before the application object was made.
bool lcAllAntes = false;
QByteArray localeCAntes;
} // namespace

class TstIdiomaQt : public QObject {
    Q_OBJECT

    // A non-native file dialog on `pasta`, shown, its listing read.
    static std::unique_ptr<QFileDialog> dialogo(const QString& pasta, QFileDialog::AcceptMode modo) {
        auto d = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Salvar Como"), pasta,
                                               QStringLiteral("Arquivos PDF (*.pdf)"));
        d->setOption(QFileDialog::DontUseNativeDialog);
        d->setAcceptMode(modo);
        d->show();
        return d;
    }
    static QString rotulo(QFileDialog& d, const char* nome) {
        auto* l = d.findChild<QLabel*>(QLatin1String(nome));
        return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(nome));
    }

private Q_SLOTS:
    // The "Salvar PDF" dialog's labels, buttons, column titles and a file's date in Portuguese,
    // the date in the program's short form.
    void dialogoDeArquivoEmPortugues() {
        QTemporaryDir pasta;
        QFile arquivo(pasta.filePath(QStringLiteral("relatorio.pdf")));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("%PDF-1.4\n");
        // Written out first: a write left in the buffer would reach the file at close and move
        // its time back to now.
        QVERIFY(arquivo.flush());
        const QDateTime quando(QDate(2024, 3, 5), QTime(9, 7));
        QVERIFY(arquivo.setFileTime(quando, QFileDevice::FileModificationTime));
        arquivo.close();

        auto d = dialogo(pasta.path(), QFileDialog::AcceptSave);
        QCOMPARE(rotulo(*d, "lookInLabel"), QStringLiteral("Procurar em:"));
        QCOMPARE(rotulo(*d, "fileNameLabel"), QStringLiteral("&Nome do arquivo:"));
        QCOMPARE(rotulo(*d, "fileTypeLabel"), QStringLiteral("Arquivos do tipo:"));
        auto* botoes = d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(botoes);
        QCOMPARE(botoes->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Salvar"));
        QCOMPARE(botoes->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));

        auto* lista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(lista);
        QAbstractItemModel* m = lista->model();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Tamanho"));
        QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Data de modificação"));
        // The listing is read in the background.
        QTRY_COMPARE(m->rowCount(lista->rootIndex()), 1);
        const QModelIndex linha = m->index(0, 0, lista->rootIndex());
        QCOMPARE(linha.data().toString(), QStringLiteral("relatorio.pdf"));
        QCOMPARE(linha.siblingAtColumn(3).data().toString(),
                 formatDate(quando.date()) + QStringLiteral(" 09:07"));

        // The opening dialog and the file name field's menu too.
        auto a = dialogo(pasta.path(), QFileDialog::AcceptOpen);
        auto* abrir = a->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(abrir);
        QCOMPARE(abrir->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Abrir"));
        auto* nome = a->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nome);
        std::unique_ptr<QMenu> menu(nome->createStandardContextMenu());
        QStringList itens;
        for (QAction* acao : menu->actions())
            itens << acao->text().section(u'\t', 0, 0); // without the shortcut
        QVERIFY2(itens.contains(QStringLiteral("&Copiar")) && itens.contains(QStringLiteral("C&olar")) &&
                     itens.contains(QStringLiteral("Selecionar tudo")),
                 qPrintable(itens.join(u'|')));
    }

    // pt_BR is the widgets' locale, and its forms are the program's fixed ones.
    void localidadeComAsFormasDoPrograma() {
        const QLocale l;
        QCOMPARE(l.language(), QLocale::Portuguese);
        QCOMPARE(l.territory(), QLocale::Brazil);
        QCOMPARE(QLocale::system().name(), QStringLiteral("pt_BR"));
        QCOMPARE(l.toString(1234567.89, 'f', 2),
                 formatDecimal(Decimal::fromString(QStringLiteral("1234567.89")), 2, Rounding::HalfEven));
        QCOMPARE(l.toString(-0.5, 'f', 2),
                 formatDecimal(Decimal::fromString(QStringLiteral("-0.5")), 2, Rounding::HalfEven));
        const QDate dia(2024, 3, 5);
        QCOMPARE(l.dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(l.toString(dia, QLocale::ShortFormat), formatDate(dia));
        QCOMPARE(QLocale::system().toString(dia, QLocale::ShortFormat), formatDate(dia));
        // What the program reads back from the screen is what pt_BR writes.
        QCOMPARE(parseScreenDecimal(l.toString(1234567.89, 'f', 2)),
                 Decimal::fromString(QStringLiteral("1234567.89")));
        QCOMPARE(parseScreenDate(l.toString(dia, QLocale::ShortFormat)), std::optional<QDate>(dia));
    }

    // Making the application leaves the environment and the C library's locale as they were, so
    // that the programs started from here see the user's own.
    void ambienteComoEstava() {
        QCOMPARE(qEnvironmentVariableIsSet("LC_ALL"), lcAllAntes);
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), localeCAntes);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tulvar"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("0.1.0.0"));
    }

    // The main window's title is the product's name, " - Versão: " and the four-number file
    // version, and nothing is added to it: no display name of the application's of its own.
    void tituloDaJanelaPrincipal() {
        test::ScriptedPrompts prompts;
        test::JanelaTeste j;
        CONFERE(prompts);
        QCOMPARE(GetBuildInfo(), QStringLiteral("0.1.0.0"));
        QCOMPARE(j.f().windowTitle(), QStringLiteral("Tulvar - Versão: 0.1.0.0"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    }
};

int main(int argc, char** argv) {
    lcAllAntes = qEnvironmentVariableIsSet("LC_ALL");
    localeCAntes = std::setlocale(LC_NUMERIC, "");
    const auto app = startup::CriaAplicacao(argc, argv, QStringLiteral("0.1.0.0"));
    TstIdiomaQt t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_idiomaqt.moc"
