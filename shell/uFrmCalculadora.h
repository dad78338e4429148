#pragma once

#include "shell/Calculadora.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The desk calculator with its paper tape, shown as a modal dialog from the "&Utilitários" menu
// ("&Calculadora"): the main window creates it into FrmCalculadora when empty and runs exec();
// the window frees itself on close and clears the global.
class TFrmCalculadora : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCalculadora(QWidget* parent = nullptr);
    ~TFrmCalculadora() override;

    TCalculadora Calculadora;

    QLabel* LbVisor = nullptr;
    // Holds the keyboard focus, out of sight, and receives every key.
    QLineEdit* EdVisor = nullptr;
    QPlainTextEdit* Fita = nullptr;
    QPlainTextEdit* FitaDigitos = nullptr;
    QMenu* PopupFita = nullptr;
    // Btn0 … Btn9, BtnVirgula, BtnDiv, …, by object name.
    QHash<QString, QPushButton*> Botoes;

    void BtnClick(const QString& nome);
    void Copiar1Click();
    void Colar1Click();
    void LimparFitaClick();
    void Fechar1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs one step of the calculator and shows the display and the tape; a failed step shows
    // its message and leaves the calculator usable.
    void Passo(const std::function<void()>& f);
    void Mostra();
    bool EdVisorKeyDown(QKeyEvent* key);
};

extern TFrmCalculadora* FrmCalculadora;
