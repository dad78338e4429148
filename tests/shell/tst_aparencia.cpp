/*
 * Checks how a station's skin is chosen, previewed, stored and applied. The skin window writes to
 * the station's row in aparencia, while the look itself comes from SkinController(), which is
 * shared by the whole process and outlives each window. The tests therefore compare both sides:
 * the row read back from the database, and the controller with the application's style and
 * palette. Database and controller carry over from one test to the next, so the tests on station 5
 * depend on running in the order in which they are declared.
 */
#include "shell/Aparencia.h"
#include "shell/ParametrosEstacao.h"
#include "shell/UFrmSkin.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;

// The row of station 5 moves through NENHUMA, Office2007Blue, nenhuma, Seven, Valentine and
// MinhaSkin. A test inserted in between has to leave the row and the controller as the next one
// expects them.
class TstAparencia : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb and valid for the whole run, since the database is made once.
    db::Connection* c = nullptr;

    // Gives one "skin/ativo" text per row of the station, such as "Seven/S". A station without a
    // row gives an empty list, and a duplicate row would show as a second entry.
    QStringList linha(int estacao) {
        const auto r = c->exec(QStringLiteral("SELECT skin, ativo FROM aparencia WHERE estacao = :e"),
                               {{QStringLiteral("e"), estacao}});
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.text(i, 0) + u'/' + r.text(i, 1);
        return l;
    }
    // The window is shown first because later checks ask whether it has closed; on a window that
    // was not shown they would pass without proving it.
    std::unique_ptr<TFrmSkin> janela(int estacao) {
        auto f = std::make_unique<TFrmSkin>(*c, estacao);
        f->show();
        return f;
    }

private Q_SLOTS:
    // Runs once before the first test, unlike init(), which would give each test a fresh database
    // and break the chain of station 5.
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }

    void nomesDasSkins() {
        QCOMPARE(NomesSkins(),
                 QStringList({"NENHUMA",         "Black",           "Blue",           "Caramel",
                              "Coffee",          "Darkroom",        "DarkSide",       "Foggy",
                              "GlassOceans",     "iMaginary",       "Lilian",         "LiquidSky",
                              "LondonLiquidSky", "McSkin",          "MoneyTwins",     "Office2007Black",
                              "Office2007Blue",  "Office2007Green", "Office2007Pink", "Office2007Silver",
                              "Pumpkin",         "Seven",           "Sharp",          "Silver",
                              "Springtime",      "Stardust",        "Summer2008",     "UserSkin",
                              "Valentine",       "Xmas2008Blue"}));
        // Leaves out the first name, NENHUMA, which stands for no skin and has no palette. A name
        // added to the list without a palette fails here, with the name in the message.
        for (const QString& n : NomesSkins().mid(1))
            QVERIFY2(PaletaSkin(n).has_value(), qPrintable(n));
        QVERIFY(!PaletaSkin(QStringLiteral("NENHUMA")));
        // The comparison ignores case, on which the lower case "nenhuma" typed further down
        // relies.
        QVERIFY(SemSkin(QStringLiteral("nenhuma")));
    }

    // At login the station gets its row when it has none, and the stored choice is applied.
    void linhaDaEstacaoNoLogin() {
        TParametros aparencia(QStringLiteral("Aparencia"));
        AplicaAparenciaEstacao(*c, aparencia, QStringLiteral("5"));
        QCOMPARE(linha(5), QStringList({"NENHUMA/N"}));
        QVERIFY(!SkinController().UseSkins);
        // A second login finds the row and must not add another.
        AplicaAparenciaEstacao(*c, aparencia, QStringLiteral("5"));
        QCOMPARE(linha(5).size(), 1);
        // Closed by whatever closes the data sets, it opens again at once on the same station.
        aparencia.close();
        QVERIFY(aparencia.isOpen());
        QCOMPARE(aparencia.text(QStringLiteral("skin")), QStringLiteral("NENHUMA"));
    }

    void escolheEConfirma() {
        // Taken while no skin is painted, to check later that switching skins off brings this very
        // style back.
        const QString estiloInicial = qApp->style()->name();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Alteração Feita com sucesso!!"));
            auto f = janela(5);
            QCOMPARE(f->windowTitle(), QStringLiteral("Aparencia"));
            QCOMPARE(f->skins->currentText(), QStringLiteral("NENHUMA"));
            QCOMPARE(f->skins->count(), 30);
            f->skins->setCurrentText(QStringLiteral("Office2007Blue"));
            // The preview paints the whole program at once; nothing is stored yet.
            QVERIFY(SkinController().Pintando());
            QCOMPARE(qApp->palette().color(QPalette::Window), QColor(QStringLiteral("#bfdbff")));
            QCOMPARE(linha(5), QStringList({"NENHUMA/N"}));
            // Confirming stores the choice, shows the success message and closes the window.
            QTest::mouseClick(f->Confirmar, Qt::LeftButton);
            QVERIFY(prompts.verify());
            QVERIFY(!f->isVisible());
        }
        QCOMPARE(linha(5), QStringList({"Office2007Blue/S"}));
        // The next start opens with that skin.
        SkinController().UseSkins = false;
        SkinController().Refresh();
        QCOMPARE(qApp->style()->name(), estiloInicial);
        TParametros aparencia(QStringLiteral("Aparencia"));
        AplicaAparenciaEstacao(*c, aparencia, QStringLiteral("5"));
        QVERIFY(SkinController().UseSkins);
        QCOMPARE(SkinController().SkinName, QStringLiteral("Office2007Blue"));
        // A painted skin runs on Qt's Fusion style with the skin's own palette. The name is
        // lowered so that its spelling in capitals does not matter.
        QCOMPARE(qApp->style()->name().toLower(), QStringLiteral("fusion"));
        QCOMPARE(qApp->palette().color(QPalette::Window), QColor(QStringLiteral("#bfdbff")));

        // "NENHUMA" switches skins off and the page controls keep their designed style.
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Alteração Feita com sucesso!!"));
            auto f = janela(5);
            // The box takes free text, so the lower case spelling is stored as typed. It still
            // counts as no skin, which gives ativo N.
            f->skins->setCurrentText(QStringLiteral("nenhuma"));
            f->ConfirmarClick();
            QVERIFY(prompts.verify());
        }
        QCOMPARE(linha(5), QStringList({"nenhuma/N"}));
        QVERIFY(!SkinController().UseSkins);
        QVERIFY(!SkinController().Pintando());
        QCOMPARE(qApp->style()->name(), estiloInicial);
        QWidget tela;
        auto* paginas = new QTabWidget(&tela);
        paginas->setStyleSheet(QStringLiteral("QTabBar::tab { font-weight: bold; }"));
        paginas->setDocumentMode(true);
        // Without a skin the tab pages keep their style sheet and document mode. With a real skin
        // name, in the second call below, the sheet is emptied and document mode is turned off.
        AplicaAparenciaPaginas(&tela, QStringLiteral("NENHUMA"));
        QCOMPARE(paginas->styleSheet(), QStringLiteral("QTabBar::tab { font-weight: bold; }"));
        QVERIFY(paginas->documentMode());
        AplicaAparenciaPaginas(&tela, QStringLiteral("Blue"));
        QCOMPARE(paginas->styleSheet(), QString());
        QVERIFY(!paginas->documentMode());
    }

    void escolheECancela() {
        // Written straight to the table, without a login, so the controller does not know of Seven
        // yet; the window must show it from the row.
        c->exec(QStringLiteral("UPDATE aparencia SET skin = 'Seven', ativo = 'S' WHERE estacao = 5"));
        auto f = janela(5);
        QCOMPARE(f->skins->currentText(), QStringLiteral("Seven"));
        f->skins->setCurrentText(QStringLiteral("Pumpkin"));
        QCOMPARE(SkinController().SkinName, QStringLiteral("Pumpkin"));
        QTest::mouseClick(f->Cancelar, Qt::LeftButton);
        // Cancelling takes the preview of Pumpkin back and returns the controller to the stored
        // skin.
        QCOMPARE(SkinController().SkinName, QStringLiteral("Seven"));
        QCOMPARE(linha(5), QStringList({"Seven/S"}));
        QVERIFY(!f->isVisible());
    }

    // Esc only closes: the preview stays, and the change waits for a Confirmar in the window opened again.
    void escFechaSemGravar() {
        {
            auto f = janela(5);
            f->skins->setCurrentText(QStringLiteral("Valentine"));
            // The key goes to the list, which has the focus in use, and must still close the
            // window around it.
            QTest::keyClick(f->skins, Qt::Key_Escape);
            QVERIFY(!f->isVisible());
        }
        QCOMPARE(SkinController().SkinName, QStringLiteral("Valentine"));
        QCOMPARE(linha(5), QStringList({"Seven/S"}));
        test::ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Alteração Feita com sucesso!!"));
        auto f = janela(5);
        // The new window starts from the preview still in effect and not from the stored Seven, so
        // confirming without a new choice stores Valentine.
        QCOMPARE(f->skins->currentText(), QStringLiteral("Valentine"));
        f->ConfirmarClick();
        QVERIFY(prompts.verify());
        QCOMPARE(linha(5), QStringList({"Valentine/S"}));
    }

    // A name typed that is not in the list is stored as typed.
    void nomeDigitado() {
        test::ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Alteração Feita com sucesso!!"));
        auto f = janela(5);
        f->skins->setEditText(QStringLiteral("MinhaSkin"));
        f->ConfirmarClick();
        QVERIFY(prompts.verify());
        // The row says S although nothing is painted, so an active row alone does not mean that a
        // palette exists for its name.
        QCOMPARE(linha(5), QStringList({"MinhaSkin/S"}));
        QVERIFY(!SkinController().Pintando()); // not one of ours: the designed look
    }

    void modelos() {
        // Station 6 is used so that this test does not touch the chain of station 5.
        auto f = janela(6);
        QStringList botoes;
        // The enabled state goes into the text, so one comparison covers captions, order and
        // state. Saving and abandoning are off in a window just opened. The blanks around some
        // captions are part of them.
        for (QPushButton* b : f->Modelos->findChildren<QPushButton*>())
            botoes << b->text() + (b->isEnabled() ? QString() : QStringLiteral(" (off)"));
        QCOMPARE(botoes, QStringList({" &Incluir - [F2] ", "&Excluir - [F3] ", "&Alterar - [F4]",
                                      "&Salvar - [F7] (off)", "[F8] - A&bandonar (off)"}));
        QCOMPARE(f->Confirmar->text(), QStringLiteral("&Confirmar"));
        QCOMPARE(f->Cancelar->text(), QStringLiteral("C&ancelar"));
        QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lblTitulo"))->text(), QStringLiteral("Aparência"));
        QCOMPARE(f->Modelos->findChild<QGroupBox*>()->title(), QStringLiteral("Gostou?"));
        f->CancelarClick();
    }

    void planoDeFundo() {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("fundo.png"));
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QVERIFY(img.save(arquivo));
        QLabel fundo;
        // Tried while the label is still empty, to show that a missing file reports false and sets
        // no picture.
        QVERIFY(!CarregaPlanoFundo(&fundo, dir.filePath(QStringLiteral("falta.png"))));
        QVERIFY(fundo.pixmap().isNull());
        QVERIFY(CarregaPlanoFundo(&fundo, arquivo));
        QCOMPARE(fundo.pixmap().size(), QSize(40, 30));
        // An empty path also reports false, and the picture loaded before stays at its 40 by 30.
        QVERIFY(!CarregaPlanoFundo(&fundo, QString()));
        QCOMPARE(fundo.pixmap().size(), QSize(40, 30));
    }
};

// The tests need a QApplication for style and palette, which this macro creates before it runs the
// slots in their order of declaration.
QTEST_MAIN(TstAparencia)
#include "tst_aparencia.moc"
