// The rules every window gets from the application, met as a clerk meets them: keys sent to the
// widget that has the focus, clicks on visible widgets. The application of this test is QtTest's
// own: the rules come with it as they come with every application of the program.

#include "platform/ui/RegrasEntrada.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace tulvar;

namespace {

void mostra(QWidget& w) {
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

enum class Foco { Programa, Tab, Mouse };

// Gives `e` the focus the way `como` says; `antes` is the control the Tab comes from.
void daFoco(QLineEdit& e, QWidget& antes, Foco como) {
    switch (como) {
    case Foco::Programa:
        e.setFocus();
        break;
    case Foco::Tab:
        antes.setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        break;
    case Foco::Mouse:
        // At the far right of the box, past anything typed.
        QTest::mouseClick(&e, Qt::LeftButton, {}, QPoint(e.width() - 4, e.height() / 2));
        break;
    }
    QTRY_COMPARE(QApplication::focusWidget(), &e);
    QTest::qWait(0); // the work a click leaves for after the press
}

// A key filter that takes Alt+P, as a screen's key handler does.
class TeclaDaTela : public QObject {
public:
    int vezes = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_P && k->modifiers() == Qt::AltModifier) {
                ++vezes;
                return true;
            }
        }
        return false;
    }
};

// A main window with a menu bar and a client area, and one screen in it.
struct Principal {
    QMainWindow janela;
    QMenu* pagar = nullptr;
    QMenu* cadastro = nullptr;
    QMenu* caixa = nullptr;
    QMdiArea* area = nullptr;
    QWidget* tela = nullptr;
    QMdiSubWindow* sub = nullptr;
    QLineEdit* campo = nullptr;
    QPushButton* confirmar = nullptr;

    Principal() {
        pagar = janela.menuBar()->addMenu(QStringLiteral("Contas A &Pagar"));
        pagar->addAction(QStringLiteral("Pagamento"));
        cadastro = janela.menuBar()->addMenu(QStringLiteral("&Cadastro"));
        cadastro->addAction(QStringLiteral("Clientes"));
        caixa = janela.menuBar()->addMenu(QStringLiteral("Cai&xa"));
        caixa->addAction(QStringLiteral("Abertura"));
        area = new QMdiArea;
        janela.setCentralWidget(area);
        janela.resize(1000, 700);
        tela = new QWidget;
        tela->setWindowTitle(QStringLiteral("Tela"));
        auto* l = new QVBoxLayout(tela);
        campo = new QLineEdit;
        confirmar = new QPushButton(QStringLiteral("&Confirmar"));
        l->addWidget(campo);
        l->addWidget(confirmar);
        sub = area->addSubWindow(tela);
    }
};

} // namespace

class TstRegrasEntrada : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mascaraComecaNaPrimeiraPosicaoLivre_data() {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<int>("como");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("resultado");
        const QString cpf = QStringLiteral("999.999.999-99; ");
        for (auto [nome, como] : {std::pair{"programa", Foco::Programa}, std::pair{"tab", Foco::Tab},
                                  std::pair{"mouse", Foco::Mouse}}) {
            QTest::addRow("cpf vazio, %s", nome)
                << cpf << QString() << int(como) << QStringLiteral("12345678909")
                << QStringLiteral("123.456.789-09");
            QTest::addRow("cpf começado, %s", nome)
                << cpf << QStringLiteral("123") << int(como) << QStringLiteral("45678909")
                << QStringLiteral("123.456.789-09");
            QTest::addRow("telefone, %s", nome)
                << QStringLiteral("(99)9999-9999;_") << QString() << int(como) << QStringLiteral("1132345678")
                << QStringLiteral("(11)3234-5678");
            QTest::addRow("cep, %s", nome) << QStringLiteral("99999-999") << QString() << int(como)
                                           << QStringLiteral("01310100") << QStringLiteral("01310-100");
        }
        QTest::addRow("escapes e maiúsculas")
            << QStringLiteral(">AA\\-999") << QString() << int(Foco::Programa) << QStringLiteral("sp123")
            << QStringLiteral("SP-123");
    }
    void mascaraComecaNaPrimeiraPosicaoLivre() {
        QFETCH(QString, mascara);
        QFETCH(QString, antes);
        QFETCH(int, como);
        QFETCH(QString, digitado);
        QFETCH(QString, resultado);
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* outro = new QLineEdit;
        auto* e = new QLineEdit;
        e->setInputMask(mascara);
        e->setText(antes);
        l->addWidget(outro);
        l->addWidget(e);
        w.resize(300, 100);
        mostra(w);
        e->setCursorPosition(e->displayText().size());
        daFoco(*e, *outro, Foco(como));
        QTest::keyClicks(QApplication::focusWidget(), digitado);
        QCOMPARE(e->displayText(), resultado);
    }

    void campoNumericoTrocaOTextoAoDigitar_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("como");
        QTest::addColumn<QString>("resultado");
        for (auto [nome, como] : {std::pair{"programa", Foco::Programa}, std::pair{"tab", Foco::Tab},
                                  std::pair{"mouse", Foco::Mouse}}) {
            QTest::addRow("dias (só dígitos), %s", nome)
                << QStringLiteral("digitos") << int(como) << QStringLiteral("30");
            QTest::addRow("inteiro, %s", nome)
                << QStringLiteral("inteiro") << int(como) << QStringLiteral("30");
            QTest::addRow("marcado, %s", nome)
                << QStringLiteral("marcado") << int(como) << QStringLiteral("30");
        }
        // A text box keeps what it had: typing goes on after it.
        QTest::addRow("texto, programa")
            << QStringLiteral("texto") << int(Foco::Programa) << QStringLiteral("030");
        QTest::addRow("texto, mouse") << QStringLiteral("texto") << int(Foco::Mouse) << QStringLiteral("030");
        QTest::addRow("letras por validador")
            << QStringLiteral("letras") << int(Foco::Programa) << QStringLiteral("030");
    }
    void campoNumericoTrocaOTextoAoDigitar() {
        QFETCH(QString, tipo);
        QFETCH(int, como);
        QFETCH(QString, resultado);
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* outro = new QLineEdit;
        auto* e = new QLineEdit(QStringLiteral("0"));
        if (tipo == u"digitos")
            e->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), e));
        else if (tipo == u"inteiro")
            e->setValidator(new QIntValidator(0, 999, e));
        else if (tipo == u"marcado")
            e->setProperty(ui::kPropriedadeNumerico, true);
        else if (tipo == u"letras")
            e->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9a-z]*")), e));
        l->addWidget(outro);
        l->addWidget(e);
        w.resize(300, 100);
        mostra(w);
        daFoco(*e, *outro, Foco(como));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30"));
        QCOMPARE(e->text(), resultado);
    }

    // Back from a message, the field goes on from where the clerk was.
    void voltarAJanelaNaoSelecionaDeNovo() {
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* e = new QLineEdit(QStringLiteral("0"));
        e->setValidator(new QIntValidator(0, 999, e));
        l->addWidget(new QLineEdit);
        l->addWidget(e);
        mostra(w);
        e->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        {
            QDialog d(&w);
            mostra(d);
        }
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_COMPARE(QApplication::focusWidget(), e);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0"));
        QCOMPARE(e->text(), QStringLiteral("30"));
    }

    void returnPressionaOBotaoComFoco_data() {
        QTest::addColumn<bool>("dialogo");
        QTest::addColumn<bool>("autoDefault");
        QTest::addRow("diálogo, botão sem auto-padrão") << true << false;
        QTest::addRow("diálogo, botão auto-padrão") << true << true;
        QTest::addRow("janela comum") << false << false;
    }
    void returnPressionaOBotaoComFoco() {
        QFETCH(bool, dialogo);
        QFETCH(bool, autoDefault);
        std::unique_ptr<QWidget> w(dialogo ? new QDialog : new QWidget);
        auto* l = new QHBoxLayout(w.get());
        auto* padrao = new QPushButton(QStringLiteral("OK"));
        auto* gravar = new QPushButton(QStringLiteral("&Gravar"));
        padrao->setDefault(dialogo);
        gravar->setAutoDefault(autoDefault);
        l->addWidget(padrao);
        l->addWidget(gravar);
        QSignalSpy gravou(gravar, &QPushButton::clicked);
        QSignalSpy ok(padrao, &QPushButton::clicked);
        mostra(*w);
        gravar->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(gravou.count(), 1);
        QCOMPARE(ok.count(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(gravou.count(), 2);
        QTest::qWait(20);
        QCOMPARE(gravou.count(), 2);
    }

    // Alt+P in a screen of the client area is the screen's; a letter the screen leaves opens the
    // menu; the screen's own mnemonic wins over the menu's.
    void teclasDaTelaAntesDoMenu() {
        Principal p;
        TeclaDaTela teclas;
        p.campo->installEventFilter(&teclas);
        QSignalSpy confirmou(p.confirmar, &QPushButton::clicked);
        mostra(p.janela);
        p.sub->show();
        p.campo->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), p.campo);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        QCOMPARE(teclas.vezes, 1);
        QVERIFY(!p.pagar->isVisible());
        QCOMPARE(p.campo->text(), QString());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QCOMPARE(confirmou.count(), 1);
        QVERIFY(!p.cadastro->isVisible());

        p.campo->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        QCOMPARE(p.campo->text(), QString());
        QTRY_VERIFY(p.caixa->isVisible());
        QCOMPARE(p.janela.menuBar()->activeAction(), p.caixa->menuAction());
        p.caixa->close();
    }

    // A dialog over a screen answers its own letters, even one the main menu also has and the
    // screen under it does not.
    void dialogoSobreATelaFicaComSuasLetras() {
        Principal p;
        p.confirmar->setText(QStringLiteral("Gravar"));
        mostra(p.janela);
        p.sub->show();
        QDialog dialogo(p.tela);
        auto* l = new QVBoxLayout(&dialogo);
        auto* campo = new QLineEdit;
        auto* confirmar = new QPushButton(QStringLiteral("&Confirmar"));
        auto* cancelar = new QPushButton(QStringLiteral("C&ancelar"));
        l->addWidget(campo);
        l->addWidget(confirmar);
        l->addWidget(cancelar);
        QSignalSpy confirmou(confirmar, &QPushButton::clicked);
        dialogo.show();
        QApplication::setActiveWindow(&dialogo);
        QTRY_COMPARE(QApplication::activeWindow(), &dialogo);
        campo->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), campo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        // Qt's own mnemonic clicks after the button's press is shown
        QTRY_COMPARE(confirmou.count(), 1);
        QVERIFY(!p.cadastro->isVisible());
        QCOMPARE(campo->text(), QString());
    }

    // A hidden menu keeps its letter in the menu bar; the screen's button with that letter is still
    // pressed, not merely focused as an ambiguous key would leave it.
    void menuEscondidoNaoTomaALetraDaTela() {
        Principal p;
        QMenu* escondido = p.janela.menuBar()->addMenu(QStringLiteral("&ECF"));
        escondido->addAction(QStringLiteral("Leitura X"));
        escondido->menuAction()->setVisible(false);
        auto* empresas = new QPushButton(QStringLiteral("&Empresas"));
        p.tela->layout()->addWidget(empresas);
        QSignalSpy clicou(empresas, &QPushButton::clicked);
        mostra(p.janela);
        p.sub->show();
        p.campo->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), p.campo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        QCOMPARE(clicou.count(), 1);
        QCOMPARE(p.campo->text(), QString());
        QVERIFY(!escondido->isVisible());
    }

    // With the focus on the main window itself, the menu keeps its letters.
    void semTelaOMenuAtende() {
        Principal p;
        mostra(p.janela);
        p.sub->close();
        p.janela.setFocus();
        QTest::keyClick(&p.janela, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(p.pagar->isVisible());
        p.pagar->close();
    }

    // A menu-less item of the bar runs on its letter, as its click does, from a screen or from the
    // main window; a hidden menu with the same letter does not take it.
    void itemSemMenuExecutaPelaLetra_data() {
        QTest::addColumn<bool>("naTela");
        QTest::newRow("na tela") << true;
        QTest::newRow("na janela") << false;
    }
    void itemSemMenuExecutaPelaLetra() {
        QFETCH(bool, naTela);
        Principal p;
        p.janela.menuBar()->addMenu(QStringLiteral("&SAT"))->menuAction()->setVisible(false);
        QAction* sair = p.janela.menuBar()->addAction(QStringLiteral("&Sair"));
        QSignalSpy saiu(sair, &QAction::triggered);
        mostra(p.janela);
        if (naTela) {
            p.sub->show();
            p.campo->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), p.campo);
        } else {
            p.sub->close();
            p.janela.setFocus();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QCOMPARE(saiu.count(), 1);
        QCOMPARE(p.campo->text(), QString());
    }

    // The frame of a screen that takes the focus hands it on to the screen's first control.
    void molduraPassaOFocoParaATela() {
        Principal p;
        mostra(p.janela);
        p.sub->show();
        p.sub->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), p.campo);
    }

    void telaAbreNoMeioDaArea() {
        Principal p;
        p.tela->resize(400, 300);
        auto* segunda = new QWidget;
        segunda->resize(300, 200);
        mostra(p.janela);
        p.sub->show();
        const QRect livre = p.area->viewport()->rect();
        QCOMPARE(p.sub->geometry().center(), livre.center());
        // A second screen opens in the middle too, not where the area's own placing would put it.
        QMdiSubWindow* sub2 = p.area->addSubWindow(segunda);
        sub2->show();
        QCOMPARE(sub2->geometry().center(), livre.center());
        // Moved by the clerk, it stays there when shown again.
        sub2->move(5, 5);
        sub2->hide();
        sub2->show();
        QCOMPARE(sub2->pos(), QPoint(5, 5));
    }

    void telaMaximizadaNaoMaximizaAProxima() {
        Principal p;
        mostra(p.janela);
        p.sub->showMaximized();
        auto* outra = new QWidget;
        outra->resize(200, 150);
        QMdiSubWindow* sub2 = p.area->addSubWindow(outra);
        sub2->show();
        p.area->setActiveSubWindow(sub2);
        QVERIFY(!sub2->isMaximized());
    }

    void janelaCabeNaTela() {
        const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget grande;
        grande.resize(livre.width() + 300, livre.height() + 300);
        grande.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grande));
        QVERIFY(livre.contains(grande.geometry()));
        QVERIFY(qAbs(grande.geometry().center().x() - livre.center().x()) <= 2);

        QWidget pequena;
        pequena.resize(200, 100);
        pequena.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pequena));
        QVERIFY(qAbs(pequena.geometry().center().x() - livre.center().x()) <= 2);
        QVERIFY(livre.contains(pequena.geometry()));

        // Placed by its code: where the code put it.
        QWidget posta;
        posta.resize(200, 100);
        posta.move(livre.topLeft() + QPoint(10, 40));
        posta.show();
        QVERIFY(QTest::qWaitForWindowExposed(&posta));
        QCOMPARE(posta.pos(), livre.topLeft() + QPoint(10, 40));
    }

    void posicaoLivre_data() {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("posicao");
        QTest::addRow("vazia") << QStringLiteral("999.999.999-99; ") << QString() << 0;
        QTest::addRow("no meio") << QStringLiteral("999.999.999-99; ") << QStringLiteral("1234") << 5;
        QTest::addRow("cheia") << QStringLiteral("99999-999") << QStringLiteral("01310100") << 9;
        QTest::addRow("literal primeiro") << QStringLiteral("(99)9999-9999;_") << QString() << 1;
        QTest::addRow("sem máscara") << QString() << QStringLiteral("abc") << 3;
    }
    void posicaoLivre() {
        QFETCH(QString, mascara);
        QFETCH(QString, texto);
        QFETCH(int, posicao);
        QLineEdit e;
        e.setInputMask(mascara);
        e.setText(texto);
        QCOMPARE(ui::PrimeiraPosicaoLivre(e), posicao);
    }
};

QTEST_MAIN(TstRegrasEntrada)
#include "tst_regrasentrada.moc"
