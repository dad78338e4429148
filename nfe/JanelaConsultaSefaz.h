#pragma once

#include <QDialog>

class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The consult window of a fiscal document ("Consulta Situação da NFe na SEFAZ" and the CT-e's):
// the answer's fields in their group, the events box that stays empty, "Sair". The document's
// number and stored key are shown as it opens; the query runs once the window is up. Esc closes,
// Enter moves to the next control.
class TJanelaConsultaSefaz : public QDialog {
    Q_OBJECT
public:
    QLabel* lblNumero = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblDtRecebto = nullptr;
    QLabel* lblChave = nullptr;
    QLabel* lblProtocolo = nullptr;
    QLabel* lblMensagem = nullptr;
    QPlainTextEdit* mEventos = nullptr;
    QPushButton* btnSair = nullptr;
    // The query completed a document whose authorisation was never recorded.
    bool atualizada() const { return atualizada_; }

protected:
    // `documento`: "NFe" or "CTe"; `numero` and `eventos`: the captions of the number and of the
    // events box.
    TJanelaConsultaSefaz(const QString& documento, const QString& grupo, const QString& numero,
                         const QString& eventos, QWidget* parent);
    // What is on the screen before the query: the number and the stored key.
    virtual void MostraDocumento() = 0;
    // The query and its answer on the screen; the answer's own message boxes are shown there.
    virtual void Consulta() = 0;
    // The answer's fields; a completion sets atualizada().
    void MostraResposta(const QString& chave, const QString& status, const QString& mensagem,
                        const QString& protocolo, const QDateTime& dhRecbto);
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    bool atualizada_ = false;

private:
    bool mostrada_ = false;
};
