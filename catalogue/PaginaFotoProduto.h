#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;
class TFrmCadastroProdutos;

// The product's picture on the record page: its box, the webcam and open-file buttons, and the
// reduced picture chosen since the editing began (saved with the row).
class TPaginaFotoProduto : public QObject {
public:
    explicit TPaginaFotoProduto(TFrmCadastroProdutos& janela);

    QLabel* imagem = nullptr; // the product's picture, "(FOTO)" when it has none
    QPushButton* WebCam = nullptr;
    QPushButton* FotoP = nullptr;
    // The open-picture dialog: the chosen file, or empty when cancelled.
    std::function<QString(QWidget*)> BuscaImagem;
    // Receives the reduced picture before it becomes the row's.
    QByteArray sfStreamFoto;
    void WebCamClick();
    void FotoPClick();
    // Reduces the JPEG file into the row being edited (saved with it); false, with the message
    // shown, when the file is not a picture that can be read.
    bool CarregaFoto(const QString& arquivo);
    // The picture the row will be saved with, when one was chosen since the editing began.
    const std::optional<QByteArray>& FotoNova() const { return fotoNova_; }
    // The row shown: its stored picture, and no new one.
    void mostra(const QByteArray& jpeg);

private:
    void mostraFoto(const QByteArray& jpeg);
    TFrmCadastroProdutos& janela_;
    std::optional<QByteArray> fotoNova_;
};
