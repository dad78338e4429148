#pragma once

#include "shell/LinhaParametros.h"
#include "shell/VinculoParametros.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QEvent;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// Builds the controls of a settings screen on one row and binds each to its column: the control
// is named after the column (or the name given) and carries the caption given. The settings
// screens lay their controls out as they like; what a control shows and stores is decided here
// once.
struct TMontadorParametros {
    TVinculosParametros& v;
    TLinhaParametros& l;

    // `marcado`/`desmarcado` empty: true/false on a boolean column, "S"/"N" on a text one.
    QCheckBox* check(const char* coluna, const char* caption, const QString& marcado = {},
                     const QString& desmarcado = {}, const char* nome = nullptr);
    // A group of radio buttons, `colunas` to a row; each item is its caption and the value it stores.
    QGroupBox* radio(const char* coluna, const char* caption,
                     const QList<QPair<const char*, const char*>>& itens, int colunas,
                     const char* proposto = "", const char* nome = nullptr);
    // `editavel`: a box that takes a whole number typed or chosen; `prefixo2`: stores the first two
    // characters of the chosen item.
    QComboBox* lista(const char* coluna, const QStringList& itens, bool editavel = false,
                     bool prefixo2 = false);
    QLineEdit* texto(const char* coluna, int maximo, bool digitos = false);
    QLineEdit* senha(const char* coluna, int maximo);
    QLineEdit* numero(const char* coluna, const QString& prefixo = {}, bool nuncaVazio = false);
    QSpinBox* spin(const char* coluna, int maximo = 9999);
    QPlainTextEdit* memo(const char* coluna, int maximo);
};

// The control with its caption above it.
QWidget* Rotulado(const char* rotulo, QWidget* controle);

// The settings screens' "&Confirmar" and "C&ancelar", added to the end of `rodape` and named
// "Confirmar" and "Cancelar".
void BotoesConfirmarCancelar(QWidget* tela, QHBoxLayout* rodape, QPushButton*& confirmar,
                             QPushButton*& cancelar);

// The keys of a settings screen, from its event filter: Enter moves to the next control, Esc
// presses Confirmar (so Esc saves). True when the key was taken.
bool TeclasTelaParametros(QWidget* tela, QEvent* e, const std::function<void()>& confirmar);
