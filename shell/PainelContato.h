#pragma once

#include "shell/ContatoSuporte.h"

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The contact icons at the bottom right of the main window, their balloons and the small form
// that mails a message to the support. The controls are children of the window they are placed
// on (`host`), so that the balloons sit over it where the icons are.
class TPainelContato : public QObject {
    Q_OBJECT
public:
    // Mail sending of the main window: takes the message and reports the outcome later.
    using EnviaEmail = std::function<void(const TMensagemContato&, std::function<void(bool enviado)>)>;

    TPainelContato(QWidget* host, TContatoSuporte suporte, std::function<TParceiro()> parceiro,
                   EnviaEmail envia);

    // Lays the icons out at the host's bottom right (again after every resize), or hides them all
    // when the settings switch the panel off.
    void Posiciona();
    void setMostraContatos(bool mostrar);

    void facebookClick();
    void siteClick();
    void youtubeClick();
    void skypeClick();
    void telefoneClick();
    void emailClick();
    void enviarClick();
    // A click on the wallpaper hides the balloons.
    void EscondeBaloes();

    QToolButton* ChatOnline;
    QToolButton* facebook;
    QToolButton* skype;
    QToolButton* email;
    QToolButton* telefone;
    QToolButton* youtube;
    QToolButton* site;
    QLabel* balao_telefone;
    QLabel* balao_skype;
    QLabel* balao_envioemail;
    QLineEdit* nome;
    QLineEdit* eemail;
    QLineEdit* assunto;
    QPlainTextEdit* MMmensagem;
    QPushButton* enviar;

    const TContatoSuporte& Suporte() const { return suporte_; }

Q_SIGNALS:
    // The chat window is asked for (`ChatOnlineClick`); the main window opens it.
    void ChatOnlineClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MostraFormulario(bool mostrar);
    void AlternaBalao(QLabel* balao, QLabel* outro, int left);
    QWidget* host_;
    TContatoSuporte suporte_;
    std::function<TParceiro()> parceiro_;
    EnviaEmail envia_;
    bool mostra_ = true;
};
