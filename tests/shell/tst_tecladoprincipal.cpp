// The main window's own keys as a clerk meets them: keys sent to the widget with the focus (the
// active window when nothing has it), clicks on visible buttons.

#include "shell/BarraFerramentas.h"
#include "shell/RegistroTelas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;
using test::JanelaTeste;
using test::ScriptedPrompts;
using test::TeclaNoFoco;
using ui::PromptAnswer;

namespace {
// A screen with two fields that Esc closes, as the program's screens do.
class TTelaFalsa : public QWidget {
public:
    TTelaFalsa() {
        auto* l = new QVBoxLayout(this);
        l->addWidget(new QLineEdit(this));
        l->addWidget(new QLineEdit(this));
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(e);
    }
};
TTelaFalsa* FrmClientes = nullptr;
TTelaFalsa* FrmPreco = nullptr;

void Mostra(QWidget& w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Esc in the screen of the clients, and its frame gone from the client area.
void FechaTela(JanelaTeste& j) {
    TeclaNoFoco(Qt::Key_Escape);
    QTRY_VERIFY(!FrmClientes);
    QTRY_COMPARE(j.f().AreaMDI()->subWindowList().size(), qsizetype(0));
}

QToolButton* Botao(TFrmMenu& f, const char* nome) {
    return BarraFerramentas(f)->findChild<QToolButton*>(QLatin1String(nome));
}
} // namespace

class TstTecladoPrincipal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        for (const char* i : {"CadastroDeClientes1", "MnuConsultaPrecoProdutos"})
            RemoveRegistro(QLatin1String(i));
    }

    // Alt+S ends the program as a click on "&Sair" does, asking about the backup first, wherever
    // the clerk stands in the main window; the hidden "&SAT" (a station without SAT, as the login
    // leaves it) shares the letter and must not take it.
    void altSSaiComoOClique_data() {
        QTest::addColumn<QString>("onde");
        QTest::addColumn<bool>("altSolto"); // Alt pressed and let go, then the letter
        QTest::newRow("janela recém-aberta") << QStringLiteral("inicio") << false;
        QTest::newRow("campo de uma tela") << QStringLiteral("tela") << false;
        QTest::newRow("depois de fechar a tela") << QStringLiteral("fechada") << false;
        QTest::newRow("botão da barra") << QStringLiteral("barra") << false;
        QTest::newRow("Alt, depois S") << QStringLiteral("inicio") << true;
    }
    void altSSaiComoOClique() {
        QFETCH(QString, onde);
        QFETCH(bool, altSolto);
        JanelaTeste j;
        RegistraTela(QStringLiteral("CadastroDeClientes1"), FrmClientes);
        HabilitaBarraFerramentas(j.f());
        j.acao(QStringLiteral("MnuSAT"))->setVisible(false);
        j.f().PermiteFecharSemPerguntar = false;
        Mostra(j.f());
        if (onde != QLatin1String("inicio")) {
            QTest::mouseClick(Botao(j.f(), "cxButton3"), Qt::LeftButton);
            QVERIFY(FrmClientes);
            QTRY_VERIFY(FrmClientes->isAncestorOf(QApplication::focusWidget()));
        }
        if (onde == QLatin1String("fechada")) {
            FechaTela(j);
        } else if (onde == QLatin1String("barra")) {
            FechaTela(j);
            QToolButton* clientes = Botao(j.f(), "cxButton3");
            for (int i = 0; i < 40 && QApplication::focusWidget() != clientes; ++i)
                TeclaNoFoco(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), clientes);
        }
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Deseja Efetuar o Backup do Sistema Agora?"), PromptAnswer::No);
        if (altSolto) {
            TeclaNoFoco(Qt::Key_Alt, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), j.f().MainMenu());
            TeclaNoFoco(Qt::Key_S);
        } else {
            TeclaNoFoco(Qt::Key_S, Qt::AltModifier);
        }
        CONFERE(prompts);
        QTRY_VERIFY(!j.f().isVisible());
        QVERIFY(!FrmClientes);
    }

    // A menu the clerk sees still opens by its letter from the main window, and the first item of
    // two with one letter wins: with SAT on, Alt+S opens "&SAT" and leaves the program running.
    void altAbreOMenuVisivel_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("menu");
        QTest::newRow("Cai&xa") << int(Qt::Key_X) << QStringLiteral("Caixa1");
        QTest::newRow("&SAT antes de &Sair") << int(Qt::Key_S) << QStringLiteral("MnuSAT");
    }
    void altAbreOMenuVisivel() {
        QFETCH(int, tecla);
        QFETCH(QString, menu);
        JanelaTeste j;
        j.f().PermiteFecharSemPerguntar = false;
        Mostra(j.f());
        ScriptedPrompts prompts;
        TeclaNoFoco(Qt::Key(tecla), Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), menu);
        TeclaNoFoco(Qt::Key_Escape);
        TeclaNoFoco(Qt::Key_Escape);
        CONFERE(prompts);
        QVERIFY(j.f().isVisible());
    }

    // Neither the main window's first show nor its coming back active after a screen closed puts
    // the focus on a toolbar button, where a stray Return would open "Consulta De Preço Produtos";
    // the focus rests in the client area. A button the clerk moves to with Tab still answers
    // Return, and a click still opens its screen.
    void focoNaoCaiNaBarra() {
        JanelaTeste j;
        RegistraTela(QStringLiteral("CadastroDeClientes1"), FrmClientes);
        RegistraTela(QStringLiteral("MnuConsultaPrecoProdutos"), FrmPreco);
        HabilitaBarraFerramentas(j.f());
        Mostra(j.f());
        QCOMPARE(QApplication::focusWidget(), j.f().AreaMDI());
        TeclaNoFoco(Qt::Key_Return);
        QTest::qWait(20);
        QVERIFY(!FrmPreco);

        QTest::mouseClick(Botao(j.f(), "cxButton3"), Qt::LeftButton);
        QVERIFY(FrmClientes);
        QTRY_VERIFY(FrmClientes->isAncestorOf(QApplication::focusWidget()));
        FechaTela(j);
        // Another window in front and gone (a message, the calculator): the main window comes back.
        {
            QWidget outra;
            outra.resize(200, 100);
            Mostra(outra);
        }
        j.f().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&j.f()));
        QCOMPARE(QApplication::focusWidget(), j.f().AreaMDI());
        TeclaNoFoco(Qt::Key_Return);
        QTest::qWait(20);
        QVERIFY(!FrmPreco);
        QCOMPARE(j.f().AreaMDI()->subWindowList().size(), qsizetype(0));

        // Tab reaches the first button; Return there is the clerk's choice.
        QToolButton* preco = Botao(j.f(), "cxButton1");
        for (int i = 0; i < 40 && QApplication::focusWidget() != preco; ++i)
            TeclaNoFoco(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), preco);
        TeclaNoFoco(Qt::Key_Return);
        QTRY_VERIFY(FrmPreco);
        QCOMPARE(j.log().last(), QStringLiteral("Consulta De Preço Produtos"));
    }
};

QTEST_MAIN(TstTecladoPrincipal)
#include "tst_tecladoprincipal.moc"
