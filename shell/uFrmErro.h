#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The error window of a failed step (sending a fiscal document): a heading, the message in a
// box the user can select and copy, and two buttons that both just close it.
class TFrmErro : public QDialog {
    Q_OBJECT
public:
    explicit TFrmErro(QWidget* parent = nullptr);
    ~TFrmErro() override;

    QLabel* Label1 = nullptr;
    QPlainTextEdit* msgErro = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* cancelar = nullptr;
    QPushButton* confirmar = nullptr;
    // The place where the error happened, as the caller named it; kept with the message, not shown.
    QString telaErro;

    void confirmarClick();
    void cancelarClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The open error window, empty while none is shown.
extern TFrmErro* FrmErro;

// Shows the error window modally with the message (a carriage return starts a new line) and
// the place where it happened, and returns when the user has closed it. While a prompt handler
// stands in for the message boxes (tests) the handler answers it instead, caption
// "Erro No Sistema".
void FormErro(const QString& mensagemerro, const QString& telaocorreuErro);
