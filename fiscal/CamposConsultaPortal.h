#pragma once

// What the two public portal screens share: the masked key field, the captcha field, the
// "Captcha" group with the picture and its reload button, the one-panel status bar, and one
// navigation of the hidden browser with its outcome.

#include "platform/net/NavegadorOculto.h"

#include <QList>
#include <QString>

#include <functional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;

struct TCamposConsultaPortal {
    // Builds the fields on `tela`'s grid: the key in row 0, the captcha in row 1 (the caller's
    // button beside it, column 2), the group in row 2.
    TCamposConsultaPortal(QWidget* tela, QGridLayout* grade, const QString& nomeChave, int tamanhoCaptcha);

    QLineEdit* chave;
    QLineEdit* edtCaptcha;
    QGroupBox* grbCaptcha;
    QLabel* imgCaptcha;
    QToolButton* btnRecarregar;
    QStatusBar* lblProcessando;
    QLabel* painel;
    QPushButton* btnConsultar = nullptr; // the screen's own, which sends the query

    void Status(const QString& texto);
    // The picture shown, stretched; nothing for bytes that are no picture.
    void MostraCaptcha(const QByteArray& imagem);
    // The group, the key and the captcha fields and the query button, enabled or not.
    void Habilita(bool sim);
    // The form's captcha is up: the group and the button shown, the fields usable, the captcha
    // typed cleared when asked; "Captcha Carregado!".
    void FormularioPronto(bool limpaCaptcha);
    // A navigation that brought no page: its box, the fields usable again (the query button only
    // while a form is held), the reload at hand.
    void SemPagina(const QString& mensagem, const QString& titulo, bool temFormulario);
    // The key and captcha checks of "Consultar": false after the box, the field cleared and focused.
    bool ConfereAntesDeEnviar(int tamanhoCaptcha, const QString& titulo);
};

// One navigation of the hidden browser. `SemResposta`: the portal gave no answer in time (or
// none at all); `Inesperada`: it answered with what is no page of it.
enum class DesfechoNavegacao { Paginas, SemResposta, Inesperada };
struct Navegacao {
    DesfechoNavegacao desfecho = DesfechoNavegacao::Paginas;
    QList<tulvar::net::PaginaHtml> paginas;
    QString mensagem;
};
Navegacao Navega(const std::function<QList<tulvar::net::PaginaHtml>()>& carrega);

// The hidden browser of a portal, configured by the installation's roots.
tulvar::net::ConfiguracaoNavegador ConfiguracaoPortal(const QString& raizesConfiaveis);
// How long a portal's answer is awaited (the tests shorten it).
int& TempoLimitePortalMs();

inline const QString kSemRespostaPortal = QStringLiteral("O portal não respondeu, tente novamente");
