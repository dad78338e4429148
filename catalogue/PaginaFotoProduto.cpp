/*
 * Shows the product's picture and takes in a new one from a JPEG file or from the webcam. Both
 * sources end in CarregaFoto, which reduces the file into sfStreamFoto and hands the result to
 * fotoNova_, where it waits for the row to be saved. Showing a row through mostra drops that
 * pending picture. Neither button takes a picture until the window's salvar button is enabled,
 * that is, until a row is being edited.
 */
#include "catalogue/PaginaFotoProduto.h"
#include "catalogue/FotoProduto.h"

#include "catalogue/uFrmCadastroProdutos.h"
#include "catalogue/uFrmWebCam.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The same key registers this page's callbacks and is put in AUX before the webcam window opens;
// the two uses must agree for photographs to arrive here.
const QString kModoProduto = QStringLiteral("P");
}

TPaginaFotoProduto::TPaginaFotoProduto(TFrmCadastroProdutos& janela) : QObject(&janela), janela_(janela) {
    imagem = new QLabel(QStringLiteral("(FOTO)"));
    imagem->setObjectName(QStringLiteral("imagem"));
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setFrameShape(QFrame::Box);
    // The reduced picture's box.
    imagem->setFixedSize(206, 166);
    imagem->setEnabled(false);
    WebCam = new QPushButton;
    WebCam->setObjectName(QStringLiteral("WebCam"));
    WebCam->setToolTip(QStringLiteral("Capturar foto da WebCan !"));
    WebCam->setIcon(janela_.style()->standardIcon(QStyle::SP_DesktopIcon));
    // Without focus on click, pressing the button leaves the keyboard in the field being edited.
    WebCam->setFocusPolicy(Qt::NoFocus);
    tulvar::ui::connectGuarded(WebCam, &QPushButton::clicked, this, &TPaginaFotoProduto::WebCamClick);
    FotoP = new QPushButton;
    FotoP->setObjectName(QStringLiteral("FotoP"));
    FotoP->setToolTip(QStringLiteral("Abrir foto salva no computador !"));
    FotoP->setIcon(janela_.style()->standardIcon(QStyle::SP_DirOpenIcon));
    FotoP->setFocusPolicy(Qt::NoFocus);
    tulvar::ui::connectGuarded(FotoP, &QPushButton::clicked, this, &TPaginaFotoProduto::FotoPClick);
    auto* botoes = new QHBoxLayout;
    botoes->setSpacing(2);
    botoes->addWidget(WebCam);
    botoes->addWidget(FotoP);
    auto* caixa = new QVBoxLayout;
    caixa->setSpacing(2);
    caixa->addWidget(imagem);
    caixa->addLayout(botoes);
    caixa->addStretch(1);
    // The window must have built cxTabSheet5 with a QGridLayout before this object is created.
    static_cast<QGridLayout*>(janela_.cxTabSheet5->layout())->addLayout(caixa, 0, 5, 12, 1, Qt::AlignTop);

    // Held as a replaceable function, so the dialog can be exchanged without touching FotoPClick.
    BuscaImagem = [](QWidget* pai) {
        return tulvar::ui::chooseOpenFile(pai, QString(), QString(), QStringLiteral("JPG (*.jpg)"));
    };
    // The webcam window hands this register its photographs while the register lives.
    DestinosWebCam().insert(
        kModoProduto, TDestinoWebCam{QStringLiteral("imagem_cadastroproduto"),
                                     [this](const QImage& quadro) {
                                         // A frame only repaints the label and leaves fotoNova_
                                         // alone. It keeps its proportions inside the box: 640 x
                                         // 480 becomes 206 x 154.
                                         imagem->setPixmap(QPixmap::fromImage(quadro).scaled(
                                             imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
                                     },
                                     [this](const QString& jpeg) { CarregaFoto(jpeg); }});
    // The callbacks capture this object, so their entry must not outlive it. The lambda uses no
    // member, because the signal comes from the QObject destructor, when this class's own fields
    // are already gone.
    tulvar::ui::connectGuarded(this, &QObject::destroyed, [] { DestinosWebCam().remove(kModoProduto); });
}

// On failure fotoNova_ is not touched, so a picture chosen earlier in the same editing is still
// the one to be saved.
bool TPaginaFotoProduto::CarregaFoto(const QString& arquivo) {
    sfStreamFoto.clear();
    if (!RedimensionaFoto(arquivo, sfStreamFoto)) {
        sfStreamFoto.clear();
        FormErro(QStringLiteral("O Arquivo \"%1\" Não É Uma Imagem JPEG Válida !").arg(arquivo),
                 janela_.windowTitle());
        return false;
    }
    fotoNova_ = sfStreamFoto;
    sfStreamFoto.clear();
    mostraFoto(*fotoNova_);
    return true;
}

void TPaginaFotoProduto::mostra(const QByteArray& jpeg) {
    // Without this, a picture chosen for the previous row would be saved with the one now shown.
    fotoNova_.reset();
    mostraFoto(jpeg);
}

void TPaginaFotoProduto::mostraFoto(const QByteArray& jpeg) {
    QImage foto;
    // Empty data and data that does not decode as JPEG end the same way, with the "(FOTO)" text.
    if (!jpeg.isEmpty() && foto.loadFromData(jpeg, "jpeg")) {
        imagem->setPixmap(
            QPixmap::fromImage(foto).scaled(imagem->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        imagem->setPixmap(QPixmap());
        imagem->setText(QStringLiteral("(FOTO)"));
    }
}

void TPaginaFotoProduto::FotoPClick() {
    if (!janela_.salvar->isEnabled()) {
        // The picture belongs to the row being edited: the alteration starts, the user clicks again.
        if (Pergunta(QStringLiteral("Deseja alterar o registro selecionado?")))
            janela_.alterarClick();
        return;
    }
    const QString arquivo = BuscaImagem ? BuscaImagem(&janela_) : QString();
    // An empty name means a cancelled dialog, or no dialog function set, and changes nothing.
    if (!arquivo.isEmpty())
        CarregaFoto(arquivo);
}

void TPaginaFotoProduto::WebCamClick() {
    // Until the alteration starts or the user gives up.
    while (!janela_.salvar->isEnabled()) {
        if (!Pergunta(QStringLiteral("Deseja alterar o registro selecionado?")))
            return;
        janela_.alterarClick();
    }
    // The webcam window is created at the first use and reused while the pointer is set, so AUX
    // has to be set again before each exec.
    if (!FrmWebCam)
        FrmWebCam = new TFrmWebCam(&janela_);
    FrmWebCam->AUX = kModoProduto;
    FrmWebCam->exec();
}
