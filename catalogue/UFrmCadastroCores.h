#pragma once

#include "platform/core/Failure.h"

#include "catalogue/uFrmCadastro.h"

#include <QByteArray>
#include <QSize>

#include <functional>
#include <stdexcept>

class QIODevice;

// A picture file that cannot be read as JPEG. The text is the message the user sees.
class ErroImagem : public tulvar::Failure {
public:
    explicit ErroImagem(const QString& mensagem) : tulvar::Failure(mensagem) {}
    const QString& mensagem() const { return message(); }
};

// The size a picture takes inside the box: it keeps its proportions and fills the box in one
// direction. The aspects are compared in single precision and the free side taken to the
// nearest integer, halves to even, so 4000x3000 in 206x157 gives 206x154.
QSize TamanhoFotoNaCaixa(QSize foto, QSize caixa);

// Reads the JPEG file, fits it into the box and writes it to the stream as a new JPEG. Throws
// ErroImagem when the file is not a readable JPEG; nothing is written then.
void RedimensionaFoto(const QString& aArquivo, QIODevice& aStreamFoto, QSize caixa = QSize(206, 157));

class QLabel;
class QToolButton;

// Shows a register's JPEG picture in its photo label, fitted to it; "(FOTO)" when there is none.
void MostraFotoCadastro(QLabel* rotulo, const QByteArray& jpeg);

// Register of the colours of the size and colour grade, each with an optional swatch picture.
class TFrmCadastroCores : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroCores(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QLabel* imagem = nullptr; // shows the row's picture, "(FOTO)" when it has none
    QToolButton* FotoP = nullptr;
    // The open-picture dialog; returns the chosen file, empty when cancelled.
    std::function<QString(QWidget*)> BuscaImagem;

    // The picture the row holds now (chosen while editing, or as stored); empty: none.
    const QByteArray& Imagem() const { return imagem_; }

public Q_SLOTS:
    void FotoPClick();

protected:
    QString ChecaGravacao(Valores& valores) override;
    void MostraRegistro(const Valores& valores) override;

private:
    void mostraImagem();
    QByteArray imagem_;
};

extern TFrmCadastroCores* FrmCadastroCores;
inline TFrmCadastroCores* MostraFrmCadastroCores(QWidget* parent) {
    return MostraCadastro(FrmCadastroCores, parent);
}
