#pragma once

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;

// "Observação": the four observation lines of a document being typed, one line edit each of at
// most 40 characters, and the buttons "&Confirmar" and "C&ancelar", which set `Confirma` and
// close. Every change of a line is handed at once to the document (`grava`, with the line 1 to
// 4), so what was typed stays whichever way the dialog closed. Enter moves to the next control
// (on a button it presses it); Esc closes the dialog only where the screen lets it.
class TDialogoObservacoes : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLinhas = 4;
    static constexpr int kTamanho = 40;

    TDialogoObservacoes(const QString& nome, const QStringList& atuais,
                        std::function<void(int linha, const QString& texto)> grava, bool escFecha,
                        QWidget* parent = nullptr);
    ~TDialogoObservacoes() override;

    std::array<QLineEdit*, kLinhas> obs{};
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    bool Confirma = false;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool escFecha_;
};
