#pragma once

// A clerk at the program: a list of steps, each waiting until the screen shows what it needs
// (a window, a field with the focus, a message) and then doing what the clerk does there, with
// the keyboard and the mouse only. Keys go to the widget that has the focus, as a keyboard's do;
// a click goes to a visible widget found by its caption. The steps run from a timer, so that a
// step that opens a modal window (a message, a dialog) leaves the next step free to answer it.

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <stdexcept>

class QAbstractItemView;
class QWidget;
class QMessageBox;

namespace journey {

// A check of a step that did not hold: the journey stops there and says why.
struct Falha : std::runtime_error {
    using std::runtime_error::runtime_error;
};
void confere(bool condicao, const QString& oQue);
void confereIgual(const QString& obtido, const QString& esperado, const QString& oQue);

// What the clerk does.
QWidget* foco();
void tecla(int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
void digita(const QString& texto);
// Alt and the caption's underlined letter.
void alt(char letra);
// A left click in the middle of the visible widget whose text (a button's, a tab's) is `texto`,
// in the active window. Fails when there is none.
void clica(const QString& texto);

// A left click at `ponto` of `w` (its middle when not given).
void clicaEm(QWidget* w, std::optional<QPoint> ponto = std::nullopt);
// A click into the field the label `rotulo` stands for (the one it names, else the one beside or
// under it) in the active
// window (or the frame captioned `rotulo` that holds it), at the far right of the field, past
// anything it shows. Returns the field.
QWidget* clicaCampo(const QString& rotulo);

// What the clerk sees.
QWidget* janelaAtiva();
QString tituloAtivo();
// The message box being shown, if any, and its text as shown.
QMessageBox* caixa();
QString textoCaixa();
// The text of every label, button, edit and cell of the active window, for `contem` checks.
QString textosVisiveis(QWidget* janela = nullptr);
// A grid's cells, row by row, each row's cells between bars.
QStringList linhasGrade(const QAbstractItemView* grade);
// The screen of the main window's client area that is active, by its caption.
QString telaAtiva();
// The caption of the menu that is open (empty when none is), and what is lit in it: its active
// item, or the current line of a list that popped up (a combo box's).
QString tituloMenu();
QString aceso();

class Roteiro : public QObject {
public:
    using Pronto = std::function<bool()>;
    using Faz = std::function<void()>;

    // `relata` tells each step done and the failure, if any; `fim` runs once the last step ran or
    // a step failed (true when all went well).
    Roteiro(std::function<void(const QString&, const QString&)> relata, std::function<void(bool)> fim);

    // A step: waits for `pronto`, then `faz`. The name is what a failure names.
    Roteiro& passo(const QString& nome, Pronto pronto, Faz faz);
    // A message box with exactly this text is answered with `tecla` (Return: its default button).
    Roteiro& responde(const QString& texto, int tecla = Qt::Key_Return);
    // Waits for a window of the main window's client area or a dialog with this caption.
    Roteiro& espera(const QString& nome, Pronto pronto);
    // `faz` once a tick, as a clerk presses an arrow until what is wanted is lit, until `chegou`
    // holds (at most `vezes` times).
    Roteiro& ate(const QString& nome, Pronto chegou, Faz faz, int vezes = 40);

    void inicia();

private:
    void anda();
    void falha(const QString& porque);
    QString estado() const;

    struct Passo {
        QString nome;
        Pronto pronto;
        Faz faz;
        bool caixa = false;
    };
    QList<Passo> passos_;
    qsizetype atual_ = 0;
    bool comecou_ = true; // the step before the current one has begun its work
    bool acabou_ = false;
    QTimer relogio_;
    QElapsedTimer espera_;
    std::function<void(const QString&, const QString&)> relata_;
    std::function<void(bool)> fim_;
};

} // namespace journey
