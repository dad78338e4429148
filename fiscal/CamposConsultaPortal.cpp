/*
 * Builds the key and captcha fields of a portal query screen and moves them between their states:
 * form ready, page not obtained, input refused. The query button is not created here; the screen
 * must set `btnConsultar` before FormularioPronto or SemPagina runs. Navega runs a page load and
 * turns the expected network failures into an outcome with a message, while ConfiguracaoPortal
 * supplies the browser settings, with the time limit that TempoLimitePortalMs holds.
 */
#include "fiscal/CamposConsultaPortal.h"

#include "fiscal/ConsultaPortais.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

TCamposConsultaPortal::TCamposConsultaPortal(QWidget* tela, QGridLayout* grade, const QString& nomeChave,
                                             int tamanhoCaptcha) {
    auto* rotuloChave = new QLabel(S("Chave CF-e"), tela);
    chave = new QLineEdit(tela);
    chave->setObjectName(nomeChave);
    // Eleven groups of four digits make the 44-digit key; with the ten hyphens the text is 54
    // characters long, the count used for the width below.
    chave->setInputMask(S("9999-9999-9999-9999-9999-9999-9999-9999-9999-9999-9999;_"));
    QFont negrito = chave->font();
    negrito.setBold(true);
    chave->setFont(negrito);
    // Measured after the bold font is set, since bold digits are wider and the key would otherwise
    // be cut off.
    chave->setMinimumWidth(chave->fontMetrics().horizontalAdvance(QString(54, u'9')) + 16);
    rotuloChave->setBuddy(chave);
    auto* rotuloCaptcha = new QLabel(S("Capctha"), tela);
    edtCaptcha = new QLineEdit(tela);
    edtCaptcha->setObjectName(S("edtCaptcha"));
    edtCaptcha->setMaxLength(tamanhoCaptcha);
    rotuloCaptcha->setBuddy(edtCaptcha);
    grbCaptcha = new QGroupBox(S("Captcha"), tela);
    grbCaptcha->setObjectName(S("grbCaptcha"));
    auto* g = new QHBoxLayout(grbCaptcha);
    imgCaptcha = new QLabel(grbCaptcha);
    imgCaptcha->setObjectName(S("imgCaptcha"));
    imgCaptcha->setScaledContents(true);
    // The fixed size, with scaled contents, keeps the layout still whatever the size of the image
    // received.
    imgCaptcha->setFixedSize(180, 50);
    btnRecarregar = new QToolButton(grbCaptcha);
    btnRecarregar->setObjectName(S("btnRecarregar"));
    btnRecarregar->setIcon(tela->style()->standardIcon(QStyle::SP_BrowserReload));
    btnRecarregar->setToolTip(S("Recarregar Captcha"));
    g->addWidget(imgCaptcha);
    g->addWidget(btnRecarregar);
    g->addStretch();
    lblProcessando = new QStatusBar(tela);
    lblProcessando->setObjectName(S("lblProcessando"));
    lblProcessando->setSizeGripEnabled(false);
    painel = new QLabel(S("Status: Parado!"), lblProcessando);
    // The stretch of 1 gives the label the whole bar. The bar itself is not added to the grid.
    lblProcessando->addWidget(painel, 1);
    grade->addWidget(rotuloChave, 0, 0);
    grade->addWidget(chave, 0, 1, 1, 2);
    grade->addWidget(rotuloCaptcha, 1, 0);
    grade->addWidget(edtCaptcha, 1, 1);
    grade->addWidget(grbCaptcha, 2, 0, 1, 3);
}

void TCamposConsultaPortal::Status(const QString& texto) {
    painel->setText(texto);
    // Painted at once, because a blocking call right after would keep the event loop from showing
    // the new text.
    painel->repaint();
}

// Bytes that are not a readable image clear the label, so that an old captcha is not taken for the
// current one.
void TCamposConsultaPortal::MostraCaptcha(const QByteArray& imagem) {
    QPixmap p;
    if (p.loadFromData(imagem))
        imgCaptcha->setPixmap(p);
    else
        imgCaptcha->clear();
}

void TCamposConsultaPortal::Habilita(bool sim) {
    grbCaptcha->setEnabled(sim);
    chave->setEnabled(sim);
    edtCaptcha->setEnabled(sim);
    // The button may still be unset here, unlike in the two methods below.
    if (btnConsultar)
        btnConsultar->setEnabled(sim);
}

void TCamposConsultaPortal::FormularioPronto(bool limpaCaptcha) {
    Status(QString());
    grbCaptcha->show();
    // Brings back the button that SemPagina may have hidden.
    btnConsultar->show();
    Habilita(true);
    if (limpaCaptcha)
        edtCaptcha->clear();
    Status(S("Captcha Carregado!"));
}

// The captcha group stays visible and enabled even without a form, so the reload button remains
// within reach.
void TCamposConsultaPortal::SemPagina(const QString& mensagem, const QString& titulo, bool temFormulario) {
    Erro(mensagem, titulo);
    Status(QString());
    grbCaptcha->show();
    btnConsultar->setVisible(temFormulario);
    Habilita(true);
    // Must follow Habilita(true), which enables the button regardless of the form.
    btnConsultar->setEnabled(temFormulario);
}

bool TCamposConsultaPortal::ConfereAntesDeEnviar(int tamanhoCaptcha, const QString& titulo) {
    // With an input mask, text() still contains the hyphens, so the check receives the key with
    // them.
    const fiscal::ConferenciaConsulta c =
        fiscal::ConfereChaveCaptcha(chave->text(), edtCaptcha->text(), tamanhoCaptcha);
    if (c.erro.isEmpty())
        return true;
    Erro(c.erro, titulo);
    QLineEdit* campo = c.campoChave ? chave : edtCaptcha;
    // The field at fault always gets the focus but is emptied only when the check asks for it.
    if (c.limpa)
        campo->clear();
    campo->setFocus();
    return false;
}

// On a failure `paginas` keeps its initial state and `desfecho` and `mensagem` tell what happened.
Navegacao Navega(const std::function<QList<net::PaginaHtml>()>& carrega) {
    Navegacao n;
    try {
        n.paginas = carrega();
    } catch (const net::FalhaHttps& f) {
        // Timeout and connection failures become SemResposta, and an exceeded limit becomes
        // Inesperada. Any other kind is rethrown to the caller; the handler below does not catch
        // it.
        if (f.tipo() != net::FalhaHttpsTipo::Tempo && f.tipo() != net::FalhaHttpsTipo::Conexao &&
            f.tipo() != net::FalhaHttpsTipo::Limite)
            throw;
        n.desfecho = f.tipo() == net::FalhaHttpsTipo::Limite ? DesfechoNavegacao::Inesperada
                                                             : DesfechoNavegacao::SemResposta;
        n.mensagem = f.tipo() == net::FalhaHttpsTipo::Limite
                         ? S("O portal respondeu com uma página inesperada.")
                         : kSemRespostaPortal;
    } catch (const net::FalhaPagina& f) {
        n.desfecho = DesfechoNavegacao::Inesperada;
        n.mensagem = f.message();
    }
    return n;
}

net::ConfiguracaoNavegador ConfiguracaoPortal(const QString& raizes) {
    net::ConfiguracaoNavegador c;
    c.arquivoRaizesConfiaveis = raizes;
    c.tempoTotalMs = TempoLimitePortalMs();
    // Connecting may not outlast the whole: with the total lowered to 5000 ms, a longer connection
    // limit also becomes 5000.
    c.tempoConexaoMs = std::min(c.tempoConexaoMs, c.tempoTotalMs);
    return c;
}

// Returns a reference, so assigning to it changes the limit for every configuration built
// afterwards; those already built keep theirs. It starts at 30 seconds.
int& TempoLimitePortalMs() {
    static int ms = 30000;
    return ms;
}
