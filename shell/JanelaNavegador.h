#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// A window whose page opens in the desktop's browser when it is shown: it keeps the place the
// page would fill (`navegador`, which names the address) and the window's keys (Esc closes,
// Enter moves to the next control). It frees itself when closed.
class TJanelaNavegador : public QWidget {
    Q_OBJECT
public:
    TJanelaNavegador(QWidget* parent, const QString& titulo, QString endereco);
    ~TJanelaNavegador() override;

    const QString& Endereco() const { return endereco_; }
    QLabel* navegador;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    QVBoxLayout* layout_;

private:
    QString endereco_;
    bool aberto_ = false;
};
