#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

// The frame of the catalogue's tool windows: Esc closes, Enter moves to the next control (unless
// the window keeps Enter for a control of its own) and the window frees itself on close. Its
// handlers run through the program's one guard (platform/ui/Guard.h), which shows a failure in
// the error box and leaves the window as the failure found it.
class QHBoxLayout;
class TPesquisaDados;
class QLineEdit;
class QPushButton;
class QToolButton;

class TJanelaCatalogo : public QWidget {
    Q_OBJECT
public:
    TJanelaCatalogo(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);
    // Marks the window closing (platform/ui): the windows built on this one run nothing more once
    // their fields are taken apart; one that has work of its own to undo marks itself first.
    ~TJanelaCatalogo() override;

    tulvar::db::Connection& conexao() const { return *conexao_; }

protected:
    // "&Confirmar" and "C&ancelar" at the right of a row; "C&ancelar" closes the window.
    QHBoxLayout* botoesConfirmaCancela(QPushButton*& confirmar, QPushButton*& cancelar);
    // A line edit taking digits only, at most `tamanho` of them (0: no limit).
    QLineEdit* campoNumerico(const QString& nome, int tamanho);
    // The row of an edit and its "..." lookup button.
    QHBoxLayout* comBotao(QWidget* campo, QToolButton*& botao);
    // A simple search of the lookup over a table (key `codigo`) on this window's connection.
    void preparaPesquisa(TPesquisaDados& p, const QString& tabela, const QString& coluna);
    // Esc: closes the window unless a window does something else first.
    virtual void teclaEsc() { close(); }
    // Whether Enter in `w` moves to the next control (default: everywhere but on a button, which
    // Enter presses).
    virtual bool enterAvanca(QWidget* w) const;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Installs the key handling on every child control made so far.
    void instalaTeclas();

private:
    tulvar::db::Connection* conexao_;
};
