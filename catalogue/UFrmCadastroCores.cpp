/*
 * Keeps a register of colours, each with an optional photo. A chosen file is checked, shrunk to
 * fit a box and encoded again as JPEG in memory; it then waits in `imagem_` until the register is
 * saved. The photo is not among the declared fields, so it joins the values to save in
 * `ChecaGravacao` and comes back in `MostraRegistro`. Each change of `imagem_` is followed by a
 * redraw of the preview.
 */
#include "catalogue/UFrmCadastroCores.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"

#include <QBuffer>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

TFrmCadastroCores* FrmCadastroCores = nullptr;

// Fits the photo inside the box with its proportions kept. In a box of 199x158, a 4000x3000 photo
// is wider than the box, so it takes the full width and 199 / 1.333 = 149 of height. A 3000x4000
// one takes the full height, and its width of 118.5 rounds to the even 118. An empty photo size
// gives the box itself, which also avoids a division by zero.
QSize TamanhoFotoNaCaixa(QSize foto, QSize caixa) {
    if (foto.width() <= 0 || foto.height() <= 0)
        return caixa;
    const float aspecto = float(foto.width()) / float(foto.height());
    const float aspectoCaixa = float(caixa.width()) / float(caixa.height());
    // nearbyint follows the default rounding mode, to nearest with halves to even.
    if (aspecto > aspectoCaixa)
        return QSize(caixa.width(), int(std::nearbyint(float(caixa.width()) / aspecto)));
    return QSize(int(std::nearbyint(float(caixa.height()) * aspecto)), caixa.height());
}

// Writes to the stream only after the new JPEG is complete, so an `ErroImagem` leaves the stream
// untouched. The caller must have opened it for writing.
void RedimensionaFoto(const QString& aArquivo, QIODevice& aStreamFoto, QSize caixa) {
    const QString erro = QStringLiteral("O Arquivo \"%1\" Não É Uma Imagem JPEG Válida !").arg(aArquivo);
    QFile arquivo(aArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroImagem(QStringLiteral("Não Foi Possível Abrir O Arquivo \"%1\" !").arg(aArquivo));
    QByteArray dados = arquivo.readAll();
    // Only a JPEG is read, whatever the file's name says.
    if (!dados.startsWith("\xFF\xD8\xFF"))
        throw ErroImagem(erro);
    QBuffer fonte(&dados);
    fonte.open(QIODevice::ReadOnly);
    QImageReader leitor(&fonte, "jpeg");
    // Any orientation mark in the file is ignored, so the size read next and the pixels decoded
    // later agree on which side is the width.
    leitor.setAutoTransform(false);
    const QSize original = leitor.size();
    if (!original.isValid() || original.isEmpty())
        throw ErroImagem(erro);
    const QSize alvo = TamanhoFotoNaCaixa(original, caixa);
    // Decoded at the largest of 1, 1/2, 1/4, 1/8 that still covers the target.
    const int n = int(
        std::floor(qMin(double(original.width()) / alvo.width(), double(original.height()) / alvo.height())));
    const int escala = n < 2 ? 1 : n < 4 ? 2 : n < 8 ? 4 : 8;
    if (escala > 1)
        leitor.setScaledSize(
            QSize((original.width() + escala - 1) / escala, (original.height() + escala - 1) / escala));
    const QImage decodificada = leitor.read();
    if (decodificada.isNull())
        throw ErroImagem(erro);
    QImage bitmap(alvo, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    {
        // The block ends the painter before the bitmap is encoded; it must not be painting any
        // more by then.
        QPainter p(&bitmap);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), alvo), decodificada);
    }
    QByteArray saida;
    QBuffer destino(&saida);
    destino.open(QIODevice::WriteOnly);
    QImageWriter escritor(&destino, "jpeg");
    if (!escritor.write(bitmap))
        throw ErroImagem(erro);
    aStreamFoto.write(saida);
}

namespace {
DeclaracaoCadastro declaracaoRegistro() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De Cores");
    d.tabela = QStringLiteral("cores");
    d.skin = DeclaracaoCadastro::Skin::ComAtualizacao;
    d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                {QStringLiteral("nome"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true, 45}};
    return d;
}

} // namespace

TFrmCadastroCores::TFrmCadastroCores(QWidget* parent, tulvar::db::Connection* conexao)
    : TFrmCadastro(declaracaoRegistro(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroCores"));
    imagem = new QLabel;
    imagem->setObjectName(QStringLiteral("imagem"));
    imagem->setFixedSize(199, 158);
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setFrameShape(QFrame::StyledPanel);
    imagem->setEnabled(false);
    FotoP = new QToolButton;
    FotoP->setObjectName(QStringLiteral("FotoP"));
    FotoP->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    FotoP->setToolTip(QStringLiteral("Abrir foto salva no computador !"));
    FotoP->setFixedSize(199, 28);
    tulvar::ui::connectGuarded(FotoP, &QToolButton::clicked, this, &TFrmCadastroCores::FotoPClick);
    auto* foto = new QVBoxLayout;
    foto->setSpacing(2);
    foto->addWidget(imagem);
    foto->addWidget(FotoP);
    foto->addStretch(1);
    PainelCampos()->setHorizontalSpacing(24);
    // Column 1 spans many rows so that the photo stands beside the fields and its height is not
    // forced into a single row.
    PainelCampos()->addLayout(foto, 0, 1, 101, 1, Qt::AlignTop | Qt::AlignLeft);
    // The file picker is a replaceable function, so the choice can be made without the dialog. An
    // empty answer means that nothing was chosen.
    BuscaImagem = [](QWidget* pai) {
        return tulvar::ui::chooseOpenFile(pai, QString(), QString(), QStringLiteral("JPG (*.jpg *.jpeg)"));
    };
    mostraImagem();
}

void TFrmCadastroCores::FotoPClick() {
    // The enabled save button serves as the sign that the record is being edited. Otherwise the
    // user is offered the change button and the method ends, so the photo button has to be pressed
    // again.
    if (!salvar->isEnabled()) {
        if (Pergunta(QStringLiteral("Deseja alterar o registro selecionado?")))
            alterar->click();
        return;
    }
    const QString arquivo = BuscaImagem ? BuscaImagem(this) : QString();
    if (arquivo.isEmpty())
        return;
    // The result goes to a local buffer first; a file that is refused leaves the current photo in
    // place.
    QByteArray dados;
    QBuffer sfStreamFoto(&dados);
    sfStreamFoto.open(QIODevice::WriteOnly);
    try {
        RedimensionaFoto(arquivo, sfStreamFoto);
    } catch (const ErroImagem& e) {
        FormErro(e.mensagem(), windowTitle());
        return;
    }
    imagem_ = dados;
    mostraImagem();
}

QString TFrmCadastroCores::ChecaGravacao(Valores& valores) {
    // The key is inserted even without a photo, as a null, so that saving does not simply omit the
    // column.
    valores.insert(QStringLiteral("imagem"), imagem_.isEmpty() ? QVariant() : QVariant(imagem_));
    return QString();
}

void TFrmCadastroCores::MostraRegistro(const Valores& valores) {
    const QVariant v = valores.value(QStringLiteral("imagem"));
    // The value arrives as the text form of a bytea and is turned back into bytes. A record
    // without a photo must clear `imagem_`, or the previous record's photo would be shown and
    // saved with this one.
    imagem_ = v.isValid() ? BytesDoTextoBytea(v.toString()) : QByteArray();
    mostraImagem();
}

void MostraFotoCadastro(QLabel* rotulo, const QByteArray& jpeg) {
    QImage foto;
    // Empty bytes and bytes that do not decode as JPEG end the same way, with the placeholder
    // text.
    if (!jpeg.isEmpty() && foto.loadFromData(jpeg, "jpeg")) {
        rotulo->setPixmap(
            QPixmap::fromImage(foto).scaled(rotulo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        rotulo->setPixmap(QPixmap());
        rotulo->setText(QStringLiteral("(FOTO)"));
    }
}

void TFrmCadastroCores::mostraImagem() {
    MostraFotoCadastro(imagem, imagem_);
}
