// The customer's photograph: from a file or from the webcam window, reduced to the photo box.

#include "parties/uFrmCadastroClientes.h"

#include "catalogue/UFrmCadastroCores.h"
#include "catalogue/uFrmWebCam.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
// Both the window's AUX mode and the DestinosWebCam() entry use this value, so they change
// together.
const QString kModoCliente = QStringLiteral("C");
}

// The reduced image goes to a local buffer first, so an ErroImagem leaves imagem_ and imagemMudou_
// as they were and the earlier photo is drawn again.
bool TFrmCadastroClientes::CarregaFoto(const QString& arquivo) {
    QByteArray dados;
    QBuffer sfStreamFoto(&dados);
    sfStreamFoto.open(QIODevice::WriteOnly);
    try {
        RedimensionaFoto(arquivo, sfStreamFoto);
    } catch (const ErroImagem& e) {
        FormErro(e.mensagem(), windowTitle());
        mostraImagem();
        return false;
    }
    imagem_ = dados;
    imagemMudou_ = true;
    mostraImagem();
    return true;
}

// Outside an edit the click only offers to start one, and the user must click again to pick a
// file; an unset BuscaImagem or an empty path changes nothing.
void TFrmCadastroClientes::FotoPClick() {
    if (!editando()) {
        if (Pergunta(QStringLiteral("Deseja alterar o registro selecionado?")))
            alterar->click();
        return;
    }
    const QString arquivo = BuscaImagem ? BuscaImagem(this) : QString();
    if (!arquivo.isEmpty())
        CarregaFoto(arquivo);
}

void TFrmCadastroClientes::WebCamClick() {
    if (!editando()) {
        if (Pergunta(QStringLiteral("Deseja alterar o registro selecionado?"))) {
            alterar->click();
            // The click may not have started an edit; testing again lets the repeated call go
            // straight to the window instead of asking once more.
            if (editando())
                WebCamClick();
        }
        return;
    }
    if (!FrmWebCam)
        FrmWebCam = new TFrmWebCam(this);
    FrmWebCam->AUX = kModoCliente;
    FrmWebCam->exec();
}

// The first callback only previews a frame in the label, while the second goes through
// CarregaFoto() and so replaces imagem_.
void TFrmCadastroClientes::RegistraDestinoWebCam() {
    // The webcam window hands this register its photographs while the register lives.
    DestinosWebCam().insert(
        kModoCliente, TDestinoWebCam{QStringLiteral("imagem_cadastrocliente"),
                                     [this](const QImage& quadro) {
                                         imagem->setPixmap(QPixmap::fromImage(quadro).scaled(
                                             imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
                                     },
                                     [this](const QString& jpeg) { CarregaFoto(jpeg); }});
    // Both callbacks capture this, so the entry must go when the register is destroyed.
    tulvar::ui::connectGuarded(this, &QObject::destroyed, [] { DestinosWebCam().remove(kModoCliente); });
}

void TFrmCadastroClientes::mostraImagem() {
    MostraFotoCadastro(imagem, imagem_);
}
