/*
 * Drives the program's windows from inside its own event loop, as a user with keyboard and mouse
 * would, and checks what they show. The free functions find the window, popup or control in use,
 * send keys and clicks to it and read its texts; a failed check throws Falha. A Roteiro holds a
 * queue of steps, each with a condition and some work. After inicia(), a timer polls the current
 * step's condition and, once it holds, queues the work on the event loop. The journey ends through
 * fim_, with true after the last step or false on the first failure.
 */
#include "tests/journey/Roteiro.h"

#include "platform/ui/Prompt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <memory>

namespace journey {

namespace {
// How long a step waits for the screen before the journey fails.
constexpr int kEsperaMs = 20000;

// Strips the shortcut marks, so "&Salvar" is compared as "Salvar". Every ampersand goes, even a
// doubled one, so the texts a journey looks for are written without them.
QString semEcomercial(QString t) {
    return t.remove(u'&');
}
} // namespace

// Throwing lets a check deep inside a helper abandon the whole step; anda() catches it around both
// the condition and the work.
void confere(bool condicao, const QString& oQue) {
    if (!condicao)
        throw Falha(oQue.toStdString());
}

void confereIgual(const QString& obtido, const QString& esperado, const QString& oQue) {
    if (obtido != esperado)
        throw Falha(QStringLiteral("%1: \"%2\" em vez de \"%3\"").arg(oQue, obtido, esperado).toStdString());
}

QWidget* foco() {
    return QApplication::focusWidget();
}

namespace {
// Where the keyboard's keys go: an open menu or list takes them, else the widget with the focus, else the
// active window itself.
QWidget* destinoTeclas() {
    // The popup comes first because focusWidget() can still name the control beneath an open menu,
    // and the key is sent straight to the widget returned here.
    if (QWidget* menu = QApplication::activePopupWidget()) {
        // A list that pops up (a combo box's) has the focus inside it.
        QWidget* f = foco();
        return f && menu->isAncestorOf(f) ? f : menu;
    }
    if (QWidget* f = foco())
        return f;
    return janelaAtiva();
}
} // namespace

void tecla(int t, Qt::KeyboardModifiers m) {
    QWidget* f = destinoTeclas();
    confere(f != nullptr, QStringLiteral("nenhum controle com o foco para a tecla"));
    QTest::keyClick(f, Qt::Key(t), m);
}

void digita(const QString& texto) {
    for (const QChar c : texto) {
        // Looked up again for each character, since a key may move the focus or open a list that
        // must take the rest.
        QWidget* f = destinoTeclas();
        confere(f != nullptr, QStringLiteral("nenhum controle com o foco para digitar \"%1\"").arg(texto));
        // Only Latin-1 characters can be typed; toLatin1() gives 0 for others.
        QTest::keyClick(f, c.toLatin1());
    }
}

void alt(char letra) {
    // Takes a letter from A to Z in either case: 'c' becomes 'C', 2 past 'A', hence Qt::Key_A + 2,
    // which is Qt::Key_C.
    tecla(Qt::Key_A + (QChar::fromLatin1(letra).toUpper().unicode() - u'A'), Qt::AltModifier);
}

QWidget* janelaAtiva() {
    if (QWidget* m = QApplication::activeModalWidget())
        return m;
    return QApplication::activeWindow();
}

QString tituloAtivo() {
    QWidget* j = janelaAtiva();
    return j ? j->windowTitle() : QString();
}

QMessageBox* caixa() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

QString textoCaixa() {
    QMessageBox* c = caixa();
    return c ? c->text() : QString();
}

QString telaAtiva() {
    // While a dialog is the active window this cast gives null, so the result is empty even with a
    // screen open behind it.
    auto* principal = qobject_cast<QMainWindow*>(QApplication::activeWindow());
    QMdiArea* area = principal ? principal->findChild<QMdiArea*>() : nullptr;
    QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
    return sub && sub->widget() ? sub->widget()->windowTitle() : QString();
}

QString tituloMenu() {
    auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return m ? semEcomercial(m->title()) : QString();
}

// Reads the highlighted entry of the open menu, or the current row of a popup list that holds the
// focus. Empty when no popup is open or nothing is highlighted.
QString aceso() {
    QWidget* popup = QApplication::activePopupWidget();
    if (auto* m = qobject_cast<QMenu*>(popup))
        return m->activeAction() ? semEcomercial(m->activeAction()->text()) : QString();
    auto* lista = popup ? qobject_cast<QAbstractItemView*>(foco()) : nullptr;
    return lista && popup->isAncestorOf(lista) ? lista->currentIndex().data().toString() : QString();
}

QStringList linhasGrade(const QAbstractItemView* v) {
    QStringList t;
    const QAbstractItemModel* m = v->model();
    if (!m)
        return t;
    // Each row becomes one text with its cells joined by a bar, such as "1|Caneta|2,50"; counting
    // under rootIndex() keeps to what the view is rooted at.
    for (int i = 0; i < m->rowCount(v->rootIndex()); ++i) {
        QStringList celulas;
        for (int j = 0; j < m->columnCount(v->rootIndex()); ++j)
            celulas << m->index(i, j, v->rootIndex()).data().toString();
        t << celulas.join(u'|');
    }
    return t;
}

QString textosVisiveis(QWidget* janela) {
    if (!janela)
        janela = janelaAtiva();
    QStringList t;
    if (!janela)
        return {};
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            t << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            t << semEcomercial(b->text());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            t << e->text();
        else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && !w->inherits("QListView"))
            t << linhasGrade(v);
    }
    return t.join(u'\n');
}

// Buttons are tried before tabs, and the first visible exact match is clicked. A tab is not a
// widget of its own, so its bar is clicked at the centre of that tab's rectangle.
void clica(const QString& texto) {
    QWidget* j = janelaAtiva();
    confere(j != nullptr, QStringLiteral("nenhuma janela ativa para clicar em \"%1\"").arg(texto));
    for (auto* b : j->findChildren<QAbstractButton*>())
        if (b->isVisible() && semEcomercial(b->text()) == texto) {
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            return;
        }
    for (auto* t : j->findChildren<QTabBar*>())
        if (t->isVisible())
            for (int i = 0; i < t->count(); ++i)
                if (semEcomercial(t->tabText(i)) == texto) {
                    QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(i).center());
                    return;
                }
    throw Falha(QStringLiteral("nada visível com o texto \"%1\" em \"%2\"")
                    .arg(texto, j->windowTitle())
                    .toStdString());
}

void clicaEm(QWidget* w, std::optional<QPoint> ponto) {
    confere(w && w->isVisible(), QStringLiteral("clique num controle que não se vê"));
    QTest::mouseClick(w, Qt::LeftButton, {}, ponto.value_or(w->rect().center()));
}

// Finds a field by its caption: a visible label first, then a group box title. The label's buddy
// is taken if usable, otherwise the input nearest to the caption.
QWidget* clicaCampo(const QString& rotulo) {
    QWidget* j = janelaAtiva();
    confere(j != nullptr, QStringLiteral("nenhuma janela ativa para o campo \"%1\"").arg(rotulo));
    QLabel* l = nullptr;
    for (auto* c : j->findChildren<QLabel*>())
        if (c->isVisible() && semEcomercial(c->text()).trimmed() == rotulo) {
            l = c;
            break;
        }
    // A field framed under its caption: the frame's title stands for it.
    QWidget* legenda = l;
    if (!l)
        for (auto* g : j->findChildren<QGroupBox*>())
            if (g->isVisible() && semEcomercial(g->title()).trimmed() == rotulo) {
                legenda = g;
                break;
            }
    confere(legenda != nullptr,
            QStringLiteral("nenhum rótulo \"%1\" em \"%2\"").arg(rotulo, j->windowTitle()));
    const QRect r(legenda->mapTo(j, QPoint()), legenda->size());
    // A label that names its field (as a form's does) stands for that one.
    QWidget* melhor =
        l && l->buddy() && l->buddy()->isVisible() && l->buddy()->isEnabled() ? l->buddy() : nullptr;
    if (melhor) {
        // Hits 4 pixels inside the right edge at mid height: a field of 100 by 20 is clicked at
        // (96, 10).
        clicaEm(melhor, QPoint(melhor->width() - 4, melhor->height() / 2));
        return melhor;
    }
    qreal menor = 1e9;
    for (auto* c : j->findChildren<QWidget*>()) {
        // The editor inside a combo or spin box is passed over, so the outer control is the one
        // measured and returned.
        if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::ClickFocus) ||
            !(c->inherits("QLineEdit") || c->inherits("QComboBox") || c->inherits("QAbstractSpinBox") ||
              c->inherits("QPlainTextEdit")) ||
            c->parentWidget()->inherits("QComboBox") || c->parentWidget()->inherits("QAbstractSpinBox"))
            continue;
        const QPoint p = c->mapTo(j, QPoint());
        // Fields starting above or left of the caption are dropped, with 6 and 12 pixels of slack.
        // For a caption at (100, 50), 15 high, a field at (100, 40) is out. One at (100, 66) lies
        // 2 from the bottom left corner (100, 64) and beats one at (165, 48), about 67 away.
        if (p.y() < r.top() - 6 || p.x() < r.left() - 12)
            continue;
        const QPoint d = p - r.bottomLeft();
        const qreal distancia = std::hypot(qreal(d.x()), qreal(d.y()));
        if (distancia < menor) {
            menor = distancia;
            melhor = c;
        }
    }
    confere(melhor != nullptr, QStringLiteral("nenhum campo junto de \"%1\"").arg(rotulo));
    clicaEm(melhor, QPoint(melhor->width() - 4, melhor->height() / 2));
    return melhor;
}

Roteiro::Roteiro(std::function<void(const QString&, const QString&)> relata, std::function<void(bool)> fim)
    : relata_(std::move(relata)), fim_(std::move(fim)) {
    relogio_.setInterval(40);
    connect(&relogio_, &QTimer::timeout, this, [this] { anda(); });
}

Roteiro& Roteiro::passo(const QString& nome, Pronto pronto, Faz faz) {
    passos_.append({nome, std::move(pronto), std::move(faz)});
    return *this;
}

// The final true marks the step as expecting a message box, which anda() would otherwise treat as
// a failure. Both texts pass through displayText() so that they are compared in the same form.
Roteiro& Roteiro::responde(const QString& texto, int t) {
    passos_.append({QStringLiteral("mensagem \"%1\"").arg(texto), [] { return caixa() != nullptr; },
                    [texto, t] {
                        confereIgual(tulvar::ui::displayText(textoCaixa()), tulvar::ui::displayText(texto),
                                     QStringLiteral("a mensagem"));
                        tecla(t);
                    },
                    true});
    return *this;
}

Roteiro& Roteiro::espera(const QString& nome, Pronto pronto) {
    return passo(nome, std::move(pronto), [] {});
}

// Repeats faz until chegou holds, at most vezes times. The presses happen inside the condition:
// with vezes at 3, ticks one to three press, and the fourth either finds the goal reached or
// throws. The shared counter keeps its value between calls and copies of the condition. All the
// presses share the one time limit of the step.
Roteiro& Roteiro::ate(const QString& nome, Pronto chegou, Faz faz, int vezes) {
    auto feitas = std::make_shared<int>(0);
    // Each press waits for the tick after it, so that what it opened or lit is shown first.
    return passo(
        nome,
        [nome, chegou = std::move(chegou), faz = std::move(faz), vezes, feitas] {
            if (chegou())
                return true;
            confere(++*feitas <= vezes, QStringLiteral("%1: não chegou em %2 vezes").arg(nome).arg(vezes));
            faz();
            return false;
        },
        [] {});
}

void Roteiro::inicia() {
    espera_.start();
    relogio_.start();
}

void Roteiro::anda() {
    // comecou_ is false between queuing a step's work and its start, which stops a tick from
    // judging the next step too early.
    if (acabou_ || !comecou_)
        return;
    if (atual_ >= passos_.size()) {
        acabou_ = true;
        relogio_.stop();
        fim_(true);
        return;
    }
    const Passo& p = passos_.at(atual_);
    // A message the step does not expect ends the journey with its text.
    if (!p.caixa && caixa()) {
        falha(QStringLiteral("mensagem inesperada antes de \"%1\": %2").arg(p.nome, textoCaixa()));
        return;
    }
    bool pronto = false;
    // Conditions may throw as well, as the one built by ate() does when its presses run out.
    try {
        pronto = p.pronto();
    } catch (const std::exception& e) {
        falha(QString::fromStdString(e.what()));
        return;
    }
    if (!pronto) {
        if (espera_.elapsed() > kEsperaMs)
            falha(QStringLiteral("esperou demais por \"%1\" (%2)").arg(p.nome, estado()));
        return;
    }
    // Advanced before the work runs, so that ticks arriving inside a modal window's loop already
    // look at the next step, the one that may close that window. The waiting time restarts here
    // too.
    ++atual_;
    espera_.start();
    comecou_ = false;
    // The work runs from the event loop, not from this tick: a modal window it opens runs its own
    // loop, where the next steps go on.
    QTimer::singleShot(0, this, [this, nome = p.nome, faz = p.faz] {
        // Set before faz(), which may not return until later steps have closed the window it
        // opened. For the same reason such a step is reported after the ones that ran inside it.
        comecou_ = true;
        try {
            faz();
            relata_(QStringLiteral("passo"), nome);
        } catch (const std::exception& e) {
            falha(QStringLiteral("%1: %2").arg(nome, QString::fromStdString(e.what())));
        }
    });
}

void Roteiro::falha(const QString& porque) {
    // Only the first outcome counts: when an inner step has failed, errors from outer steps still
    // unwinding are ignored.
    if (acabou_)
        return;
    acabou_ = true;
    relogio_.stop();
    relata_(QStringLiteral("falha"), porque + QStringLiteral(" [") + estado() + u']');
    fim_(false);
}

QString Roteiro::estado() const {
    QWidget* f = foco();
    // A single arg() call fills all the places, so a percent sign in a title or message is not
    // taken for a marker.
    return QStringLiteral("janela \"%1\", tela \"%2\", foco %3 \"%4\", mensagem \"%5\", menu \"%6\" em "
                          "\"%7\"")
        .arg(tituloAtivo(), telaAtiva(), f ? QString::fromLatin1(f->metaObject()->className()) : QString(),
             f ? f->objectName() : QString(), textoCaixa(), tituloMenu(), aceso());
}

} // namespace journey
