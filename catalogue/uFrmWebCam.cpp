/*
 * Previews a webcam in a dialog and hands one still frame to the register selected by AUX. The
 * first show creates the camera through a replaceable factory, and the camera keeps its latest
 * frame until the button asks for it. The click stops the camera, looks up the destination in a
 * shared map, shows it the frame, writes a BMP, converts that to JPEG and passes on the JPEG's
 * path. AUX and the map entry must therefore be set before the photograph is taken. Closing and
 * destruction both stop the camera, so stopping has to tolerate being repeated.
 */
#include "catalogue/uFrmWebCam.h"

#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QCamera>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

TFrmWebCam* FrmWebCam = nullptr;

namespace {

// The system's first camera, previewed in a video widget whose last frame is the photograph.
class CameraSistema : public TCameraWebCam {
public:
    // The input list is checked first, so without a camera no video widget is added to the window.
    // The widget belongs to visor, not to this object.
    bool Inicia(QWidget* visor) override {
        if (QMediaDevices::videoInputs().isEmpty())
            return false;
        camera_ = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
        video_ = new QVideoWidget(visor);
        if (auto* l = visor->layout())
            l->addWidget(video_);
        sessao_.setCamera(camera_.get());
        sessao_.setVideoOutput(video_);
        // Each new frame replaces the last one, and the conversion to an image waits until
        // Captura. Before the first frame ultimo_ is invalid and Captura returns a null image.
        tulvar::ui::connectGuarded(video_->videoSink(), &QVideoSink::videoFrameChanged, video_,
                                   [this](const QVideoFrame& f) { ultimo_ = f; });
        camera_->start();
        // A camera that is not active yet still counts as started while it reports no error; being
        // inactive with an error makes the start fail.
        return camera_->isActive() || camera_->error() == QCamera::NoError;
    }
    QImage Captura() override { return ultimo_.isValid() ? ultimo_.toImage() : QImage(); }
    // Does the same as Para for this camera. The null test covers a call made when Inicia found no
    // input and created nothing.
    void Pausa() override {
        if (camera_)
            camera_->stop();
    }
    void Para() override {
        if (camera_)
            camera_->stop();
    }

private:
    std::unique_ptr<QCamera> camera_;
    QMediaCaptureSession sessao_;
    QVideoWidget* video_ = nullptr;
    QVideoFrame ultimo_;
};

} // namespace

// Returns a reference to the one stored function, so assigning to it changes the camera of windows
// shown afterwards. It may also be left empty, which FormShow treats as having no camera.
std::function<std::unique_ptr<TCameraWebCam>()>& FabricaCameraWebCam() {
    static std::function<std::unique_ptr<TCameraWebCam>()> f = [] {
        return std::make_unique<CameraSistema>();
    };
    return f;
}

QMap<QString, TDestinoWebCam>& DestinosWebCam() {
    static QMap<QString, TDestinoWebCam> m;
    return m;
}

TFrmWebCam::TFrmWebCam(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmWebCam"));
    setWindowTitle(QStringLiteral("CAPTURAR IMAGEM DA WEBCAM"));
    // Above the others and without the title bar's buttons: Esc or the photograph close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // The window deletes itself once closed, so it must be created with new and callers must not
    // delete it again or use it after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(this);
    Camera = new QWidget;
    Camera->setObjectName(QStringLiteral("Camera"));
    Camera->setMinimumSize(320, 240);
    // CameraSistema adds its video widget to the layout it finds here; without one the video would
    // not follow the size of this area.
    new QVBoxLayout(Camera);
    Camera->layout()->setContentsMargins(0, 0, 0, 0);
    l->addWidget(Camera, 1);
    BtnFotografar = new QPushButton(QStringLiteral("Fotografar"));
    BtnFotografar->setObjectName(QStringLiteral("BtnFotografar"));
    BtnFotografar->setToolTip(QStringLiteral("FOTOGRAFAR UTILIZANDO UMA WEBCAM"));
    BtnFotografar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    tulvar::ui::connectGuarded(BtnFotografar, &QPushButton::clicked, this, &TFrmWebCam::BtnFotografarClick);
    l->addWidget(BtnFotografar);
}

TFrmWebCam::~TFrmWebCam() {
    tulvar::ui::markClosing(this);
    if (camera_)
        camera_->Para();
    if (FrmWebCam == this)
        FrmWebCam = nullptr;
}

void TFrmWebCam::showEvent(QShowEvent* event) {
    tulvar::ui::guarded([&] {
        QDialog::showEvent(event);
        // A dialog can receive several show events, for instance when hidden and shown again; the
        // flag keeps the camera from being created twice.
        if (!mostrado_) {
            mostrado_ = true;
            FormShow();
        }
    });
}

void TFrmWebCam::FormShow() {
    camera_ = FabricaCameraWebCam() ? FabricaCameraWebCam()() : nullptr;
    // A failed start drops the object, so the null tests elsewhere in the class are enough to tell
    // that there is no camera. The window stays open with its button disabled.
    if (!camera_ || !camera_->Inicia(Camera)) {
        camera_.reset();
        Alerta(QStringLiteral("Não foi possivel Localizar a WebCam"));
        BtnFotografar->setEnabled(false);
    }
}

// With /dados/app as the working folder the answer is /dados if it is writable. At the root cdUp
// fails, and the temporary folder is used.
QString TFrmWebCam::PastaArquivosFoto() {
    QDir pai(QDir::currentPath());
    if (pai.cdUp() && QFileInfo(pai.absolutePath()).isWritable())
        return pai.absolutePath();
    return QDir::tempPath();
}

// Takes the path without its extension: "x/foto" reads "x/foto.bmp" and writes "x/foto.jpeg". A
// BMP that cannot be decoded gives false before the JPEG is touched.
bool TFrmWebCam::BmpToJpg(const QString& base) {
    const QString bmp = base + QStringLiteral(".bmp");
    if (!QFile::exists(bmp))
        return false;
    const QImage imagem(bmp, "BMP");
    if (imagem.isNull())
        return false;
    QImageWriter w(base + QStringLiteral(".jpeg"), "jpeg");
    return w.write(imagem);
}

void TFrmWebCam::BtnFotografarClick() {
    if (!camera_)
        return;
    const QImage quadro = camera_->Captura();
    if (quadro.isNull())
        return; // no frame has arrived yet: the preview goes on
    camera_->Pausa();
    // An AUX with no registered destination writes nothing, yet the window still closes. The
    // iterator is used again after mostra runs, so that callback must not remove this entry from
    // the map.
    const auto destino = DestinosWebCam().constFind(AUX);
    if (destino != DestinosWebCam().constEnd()) {
        // Runs before any file is written, so the register shows the photograph even if saving it
        // fails. Either callback may be left empty.
        if (destino->mostra)
            destino->mostra(quadro);
        const QString base = QDir(PastaArquivosFoto()).filePath(destino->arquivoBase);
        // The scratch files stay and are overwritten by the next photograph.
        if (quadro.save(base + QStringLiteral(".bmp"), "BMP") && BmpToJpg(base)) {
            if (destino->carrega)
                destino->carrega(base + QStringLiteral(".jpeg"));
        } else {
            Alerta(QStringLiteral("Não Foi Possível Gravar A Foto Em \"%1\" !")
                       .arg(base + QStringLiteral(".jpeg")));
        }
    }
    // close() brings a second Para through closeEvent, and the destructor may add a third. Nothing
    // may follow close() that counts on the window staying alive.
    camera_->Para();
    close();
}

void TFrmWebCam::keyPressEvent(QKeyEvent* event) {
    tulvar::ui::guarded([&] {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

void TFrmWebCam::closeEvent(QCloseEvent* event) {
    tulvar::ui::guarded([&] {
        if (camera_)
            camera_->Para();
        QDialog::closeEvent(event);
    });
}
