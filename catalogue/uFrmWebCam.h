#pragma once

#include <QDialog>
#include <QImage>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class QPushButton;

// The camera behind the webcam window: the preview shown in `visor`, the frame it shows now, and
// the stop. A computer without a camera (or without a camera backend) answers false to Inicia.
class TCameraWebCam {
public:
    virtual ~TCameraWebCam() = default;
    virtual bool Inicia(QWidget* visor) = 0;
    virtual QImage Captura() = 0;
    virtual void Pausa() = 0;
    virtual void Para() = 0;
};

// Makes the camera of the window: the system's first camera through Qt Multimedia, unless a test
// installs another.
std::function<std::unique_ptr<TCameraWebCam>()>& FabricaCameraWebCam();

// What a register does with the photograph of its mode: shows the frame in its photo control and
// takes the JPEG file (the scratch file's reduced copy becomes the row's picture).
struct TDestinoWebCam {
    QString arquivoBase; // the scratch files' name without extension
    std::function<void(const QImage&)> mostra;
    std::function<void(const QString& jpeg)> carrega;
};
// The registers that take photographs, by mode: "C" the customer register, "P" the product's.
QMap<QString, TDestinoWebCam>& DestinosWebCam();

// "CAPTURAR IMAGEM DA WEBCAM": the preview, and the photograph handed to the register of `AUX`.
class TFrmWebCam : public QDialog {
    Q_OBJECT
public:
    explicit TFrmWebCam(QWidget* parent = nullptr);
    ~TFrmWebCam() override;

    QString AUX;
    QWidget* Camera = nullptr;
    QPushButton* BtnFotografar = nullptr;

    // Converts "base.bmp" into "base.jpeg"; false (and nothing written) when there is no such file.
    static bool BmpToJpg(const QString& base);
    // The folder of the scratch files: the one that contains the working folder, when it can be
    // written, else the system's temporary folder.
    static QString PastaArquivosFoto();

public Q_SLOTS:
    void BtnFotografarClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void FormShow();

private:
    std::unique_ptr<TCameraWebCam> camera_;
    bool mostrado_ = false;
};

extern TFrmWebCam* FrmWebCam;
