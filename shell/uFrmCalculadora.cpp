/*
 * Ties a calculator engine, Calculadora, to a dialog with a button grid, two tape boxes and an
 * off-window line edit that holds the focus. Clicks arrive in BtnClick and keys arrive through
 * eventFilter in EdVisorKeyDown; both turn the input into one engine call run by Passo. The engine
 * owns the display string and the tape lines, and the widgets are only a picture of them. After a
 * change to the engine, Mostra must therefore run, or the screen keeps the old values.
 */
#include "shell/uFrmCalculadora.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Prompt.h"
#include "shell/funcoes_mensagens.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmCalculadora* FrmCalculadora = nullptr;

namespace {
// One button of the grid. nome serves as the object name, as the key in Botoes and as the string
// BtnClick dispatches on, so renaming a button here needs the same change there.
struct Botao {
    const char* nome;
    const char* texto;
    int linha, coluna;
};
// linha and coluna are zero-based grid cells; row 0 column 4 and row 4 column 2 have no entry and
// stay empty. Digit buttons must keep a name of exactly four characters ending in the digit,
// because BtnClick reads the digit from position 3.
const Botao kBotoes[] = {
    {"BtnBackspace", "Backspace", 0, 0},
    {"BtnCE", "CE", 0, 1},
    {"BtnC", "C", 0, 2},
    {"BtnSinal", "+/-", 0, 3},
    {"Btn7", "7", 1, 0},
    {"Btn8", "8", 1, 1},
    {"Btn9", "9", 1, 2},
    {"BtnDiv", "/", 1, 3},
    {"BtnRaiz", "sqrt", 1, 4},
    {"Btn4", "4", 2, 0},
    {"Btn5", "5", 2, 1},
    {"Btn6", "6", 2, 2},
    {"BtnMult", "*", 2, 3},
    {"BtnPorcentagem", "%", 2, 4},
    {"Btn1", "1", 3, 0},
    {"Btn2", "2", 3, 1},
    {"Btn3", "3", 3, 2},
    {"BtnSub", "-", 3, 3},
    {"BtnReciproca", "1/X", 3, 4},
    {"Btn0", "0", 4, 0},
    {"BtnVirgula", ",", 4, 1},
    {"BtnAdic", "+", 4, 3},
    {"BtnIgual", "=", 4, 4},
};
} // namespace

TFrmCalculadora::TFrmCalculadora(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCalculadora"));
    // The window deletes itself once closed, so it has to be created with new, and a pointer to it
    // must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Calculadora"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    // The engine has no widgets of its own and reaches the user through these two callbacks. The
    // second captures this, which holds because the engine is a member and goes away with the
    // dialog.
    Calculadora.Beep = [] { QApplication::beep(); };
    Calculadora.Mensagem = [this](const QString& m) {
        tulvar::ui::PromptRequest r;
        r.icon = tulvar::ui::PromptIcon::None;
        r.caption = windowTitle();
        r.text = m;
        tulvar::ui::ask(r, this);
    };

    auto* principal = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QMenu* editar = menu->addMenu(QStringLiteral("&Editar"));
    QAction* copiar = editar->addAction(QStringLiteral("&Copiar"), this, &TFrmCalculadora::Copiar1Click);
    copiar->setObjectName(QStringLiteral("Copiar1"));
    copiar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QAction* colar = editar->addAction(QStringLiteral("C&olar"), this, &TFrmCalculadora::Colar1Click);
    colar->setObjectName(QStringLiteral("Colar1"));
    colar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    QMenu* limpar = menu->addMenu(QStringLiteral("&Limpar Fita"));
    limpar->addAction(QStringLiteral("Limpar"), this, &TFrmCalculadora::LimparFitaClick)
        ->setObjectName(QStringLiteral("Limpar1"));
    QMenu* sair = menu->addMenu(QStringLiteral("&Sair"));
    sair->addAction(QStringLiteral("&Fechar"), this, &TFrmCalculadora::Fechar1Click)
        ->setObjectName(QStringLiteral("Fechar1"));
    // The actions are added to the dialog as well as to the menu, with window context, so the
    // shortcuts work wherever the focus is inside the window.
    for (QAction* a : {copiar, colar}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    principal->setMenuBar(menu);

    auto* corpo = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    LbVisor = new QLabel(QStringLiteral("0"), this);
    LbVisor->setObjectName(QStringLiteral("LbVisor"));
    LbVisor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbVisor->setFrameShape(QFrame::Panel);
    LbVisor->setFrameShadow(QFrame::Sunken);
    LbVisor->setMinimumHeight(28);
    esquerda->addWidget(LbVisor);
    auto* teclado = new QGridLayout;
    for (const Botao& b : kBotoes) {
        auto* btn = new QPushButton(QString::fromLatin1(b.texto), this);
        const QString nome = QString::fromLatin1(b.nome);
        btn->setObjectName(nome);
        // A clicked button must not take the focus from EdVisor, or the following keystrokes would
        // miss the event filter.
        btn->setFocusPolicy(Qt::NoFocus);
        // Buttons in a QDialog are auto-default unless told otherwise. Enter means "=" here and is
        // also let through to the box, so without this the dialog could press a button on top of
        // it.
        btn->setAutoDefault(false);
        teclado->addWidget(btn, b.linha, b.coluna);
        // nome is captured by value because the loop variable is gone by the time the button is
        // clicked.
        tulvar::ui::connectGuarded(btn, &QPushButton::clicked, this, [this, nome] { BtnClick(nome); });
        Botoes.insert(nome, btn);
    }
    esquerda->addLayout(teclado);
    corpo->addLayout(esquerda);

    // One popup serves both tapes. Its action is also added to the dialog below, so F2 works
    // without the popup being open.
    PopupFita = new QMenu(this);
    QAction* limparFita =
        PopupFita->addAction(QStringLiteral("Limpar Fita"), this, &TFrmCalculadora::LimparFitaClick);
    limparFita->setObjectName(QStringLiteral("LimparFita1"));
    limparFita->setShortcut(QKeySequence(Qt::Key_F2));
    limparFita->setShortcutContext(Qt::WindowShortcut);
    addAction(limparFita);
    auto* fitas = new QHBoxLayout;
    fitas->setSpacing(0);
    Fita = new QPlainTextEdit(this);
    Fita->setObjectName(QStringLiteral("Fita"));
    FitaDigitos = new QPlainTextEdit(this);
    FitaDigitos->setObjectName(QStringLiteral("FitaDigitos"));
    for (QPlainTextEdit* f : {Fita, FitaDigitos}) {
        f->setReadOnly(true);
        // A click on the tape leaves the keyboard with EdVisor.
        f->setFocusPolicy(Qt::NoFocus);
        f->setContextMenuPolicy(Qt::CustomContextMenu);
        f->setLineWrapMode(QPlainTextEdit::NoWrap);
        f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tulvar::ui::connectGuarded(f, &QWidget::customContextMenuRequested, this,
                                   [this, f](const QPoint& p) { PopupFita->popup(f->mapToGlobal(p)); });
    }
    Fita->setFixedWidth(130);
    FitaDigitos->setFixedWidth(40);
    fitas->addWidget(Fita);
    fitas->addWidget(FitaDigitos);
    corpo->addLayout(fitas);
    principal->addLayout(corpo);

    EdVisor = new QLineEdit(QStringLiteral("0"), this);
    EdVisor->setObjectName(QStringLiteral("EdVisor"));
    // The box is in no layout and lies outside the visible area. It is moved away rather than
    // hidden because a hidden widget cannot hold the keyboard focus.
    EdVisor->setGeometry(-500, -500, 100, 20);
    EdVisor->installEventFilter(this);
    setFocusProxy(EdVisor);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The global is cleared only if it still points to this window, so destroying one instance does
// not wipe the pointer to another.
TFrmCalculadora::~TFrmCalculadora() {
    tulvar::ui::markClosing(this);
    if (FrmCalculadora == this)
        FrmCalculadora = nullptr;
}

// Redraws everything from the engine's state and never writes back to it. Each list entry becomes
// one line of its tape.
void TFrmCalculadora::Mostra() {
    LbVisor->setText(Calculadora.Visor);
    Fita->setPlainText(Calculadora.Fita.join(u'\n'));
    FitaDigitos->setPlainText(Calculadora.FitaDigitos.join(u'\n'));
}

void TFrmCalculadora::Passo(const std::function<void()>& f) {
    // The display shows the accumulator as the failure left it before the box tells why.
    tulvar::ui::guarded([&] {
        try {
            f();
        } catch (...) {
            // The exception is caught only to refresh the screen, then rethrown unchanged so that
            // the surrounding guarded call still receives it.
            Mostra();
            throw;
        }
    });
    Mostra();
}

// Maps a button name to one engine call. A name that matches no branch changes nothing, though
// Passo still redraws.
void TFrmCalculadora::BtnClick(const QString& nome) {
    Passo([&] {
        TCalculadora& c = Calculadora;
        // "Btn7" has four characters and '7' at position 3, so it calls Digito('7'). "BtnC" also
        // has four, but 'C' is no digit, so it falls through to the last branch.
        if (nome.size() == 4 && nome[3].isDigit())
            c.Digito(nome[3]);
        else if (nome == u"BtnVirgula")
            c.Virgula();
        else if (nome == u"BtnDiv" || nome == u"BtnMult" || nome == u"BtnSub" || nome == u"BtnAdic" ||
                 nome == u"BtnIgual")
            c.Operacao(nome);
        else if (nome == u"BtnRaiz" || nome == u"BtnReciproca")
            c.Funcao(nome);
        else if (nome == u"BtnPorcentagem")
            c.Porcentagem();
        else if (nome == u"BtnSinal")
            c.Sinal();
        else if (nome == u"BtnBackspace")
            c.Backspace();
        else if (nome == u"BtnCE")
            c.CE();
        else if (nome == u"BtnC")
            c.C();
    });
    EdVisor->setFocus();
}

// Keyboard counterpart of BtnClick. Digits count from either part of the keyboard, while the
// decimal separator and the four operators count only from the keypad; the letters S, X, P, E and
// C stand for functions.
bool TFrmCalculadora::EdVisorKeyDown(QKeyEvent* key) {
    const bool teclado = key->modifiers() & Qt::KeypadModifier;
    const int k = key->key();
    TCalculadora& c = Calculadora;
    // Combinations with Ctrl or Alt belong to shortcuts and menus. Leaving before Passo means that
    // Ctrl+C is not taken for the plain C key.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    bool tratada = true;
    Passo([&] {
        // Qt's digit key codes are consecutive, so Key_7 - Key_0 is 7 and u'0' + 7 gives '7'.
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            c.Digito(QChar(u'0' + (k - Qt::Key_0)));
        else if (teclado && (k == Qt::Key_Period || k == Qt::Key_Comma))
            c.Virgula();
        else if (k == Qt::Key_Return || k == Qt::Key_Enter)
            c.Operacao(QStringLiteral("BtnIgual"), true);
        else if (teclado && k == Qt::Key_Asterisk)
            c.Operacao(QStringLiteral("BtnMult"), true);
        else if (teclado && k == Qt::Key_Plus)
            c.Operacao(QStringLiteral("BtnAdic"), true);
        else if (teclado && k == Qt::Key_Minus)
            c.Operacao(QStringLiteral("BtnSub"), true);
        else if (teclado && k == Qt::Key_Slash)
            c.Operacao(QStringLiteral("BtnDiv"), true);
        else if (k == Qt::Key_S)
            c.Funcao(QStringLiteral("BtnRaiz"));
        else if (k == Qt::Key_X)
            c.Funcao(QStringLiteral("BtnReciproca"));
        else if (k == Qt::Key_P)
            c.Porcentagem();
        else if (k == Qt::Key_E)
            c.CE();
        else if (k == Qt::Key_C || k == Qt::Key_Escape)
            c.C();
        else if (k == Qt::Key_Backspace)
            c.Backspace();
        else if (k == Qt::Key_Backslash)
            c.Sinal();
        else
            tratada = false;
    });
    return tratada;
}

bool TFrmCalculadora::eventFilter(QObject* watched, QEvent* event) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (watched == EdVisor && event->type() == QEvent::ShortcutOverride) {
            // Ctrl+C and Ctrl+V are the menu's copy and paste of the display, not the hidden box's own.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Paste)) {
                // Qt offers a key to the focused widget before trying shortcuts, and a line edit
                // would accept copy and paste for itself. Ignoring the event and returning true
                // keeps the box from seeing it, so the menu action fires.
                event->ignore();
                return true;
            }
        }
        if (watched == EdVisor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The engine handles the key first; the rest only decides whether the box sees it too.
            // A 7 reaches both, while S calls Funcao and is then swallowed.
            EdVisorKeyDown(key);
            if (key->key() == Qt::Key_Escape)
                return true; // presses "C"; the window stays
            // Only these reach the box's own text.
            const QString t = key->text();
            const bool deixa = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Tab ||
                               key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || t == u"," ||
                               t == u"." || (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9') ||
                               (key->modifiers() & Qt::ControlModifier);
            return !deixa;
        }
        return QDialog::eventFilter(watched, event);
    });
}

// QLineEdit copies only its selection, so the display text is first put into the box and selected
// whole.
void TFrmCalculadora::Copiar1Click() {
    EdVisor->setText(LbVisor->text());
    EdVisor->selectAll();
    EdVisor->copy();
}

void TFrmCalculadora::Colar1Click() {
    EdVisor->paste();
    // This sets the display string directly instead of going through an engine call in Passo, so
    // Mostra has to be called here for the label to follow.
    Calculadora.Visor = EdVisor->text();
    Mostra();
}

void TFrmCalculadora::LimparFitaClick() {
    Calculadora.LimpaFita();
    Mostra();
    EdVisor->setFocus();
}

void TFrmCalculadora::Fechar1Click() {
    close();
}

// LimpaFita runs at each show event, before Mostra, so the redraw already reflects it.
void TFrmCalculadora::showEvent(QShowEvent* event) {
    tulvar::ui::guarded([&] {
        QDialog::showEvent(event);
        Calculadora.LimpaFita();
        Mostra();
        EdVisor->setFocus();
    });
}

// The engine's Fechar runs before the base class handles the close, while the dialog and its
// callbacks still exist; deletion comes later.
void TFrmCalculadora::closeEvent(QCloseEvent* event) {
    tulvar::ui::guarded([&] {
        Calculadora.Fechar();
        QDialog::closeEvent(event);
    });
}
