/*
 * Shows a frameless splash window with a picture, a caption and a progress bar while the database
 * is being checked. The constructor puts up a drawn picture first and then lets FormCreate replace
 * it with the station's logo; both go through mostraImagem, which also cuts the window to the
 * picture's outline. The caption and bar are repainted directly on each update. InstalaSemeadura
 * links these widgets to the seeding step of the upgrade.
 */
#include "startup/uFrmSplash.h"

#include "platform/ui/Guard.h"

#include "shell/funcoes_sql.h"

#include <QApplication>
#include <QBitmap>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

TFrmSplash* FrmSplash = nullptr;

namespace {

constexpr int kLargura = 665;
constexpr int kAltura = 522;

// The built-in picture: a rounded card with the product's name, on the see-through colour.
QPixmap imagemPadrao() {
    QPixmap p(kLargura, kAltura);
    p.fill(TFrmSplash::corTransparente());
    QPainter g(&p);
    // The mask removes only pixels of exactly the see-through colour, so smoothed edges, blended
    // with it, would stay visible as a fringe.
    g.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient fundo(0, 0, 0, kAltura);
    fundo.setColorAt(0, QColor(20, 60, 110));
    fundo.setColorAt(1, QColor(10, 30, 60));
    g.setPen(Qt::NoPen);
    g.setBrush(fundo);
    g.drawRoundedRect(QRect(8, 8, kLargura - 16, kAltura - 16), 40, 40);
    g.setBrush(QColor(235, 240, 245));
    // The light panel sits behind the progress bar, which the constructor places at 404, 436 with
    // size 202 by 48: that leaves 14 pixels at each side and 16 above and below. Move the two
    // together.
    g.drawRoundedRect(QRect(390, 420, 230, 80), 12, 12);
    g.setPen(Qt::white);
    QFont titulo(QStringLiteral("Times New Roman"));
    titulo.setPixelSize(96);
    titulo.setBold(true);
    g.setFont(titulo);
    g.drawText(QRect(0, 120, kLargura, 140), Qt::AlignCenter, QStringLiteral("Tulvar"));
    QFont sub(QStringLiteral("Times New Roman"));
    sub.setPixelSize(24);
    g.setFont(sub);
    g.drawText(QRect(0, 260, kLargura, 40), Qt::AlignCenter, QStringLiteral("Sistema de Gestão Comercial"));
    return p;
}

} // namespace

// The drawn picture, the window's background and the mask all use this colour, and a logo file
// must use exactly the same one to get a cut-out shape.
QColor TFrmSplash::corTransparente() {
    return QColor(192, 220, 192);
}

TFrmSplash::TFrmSplash(tulvar::db::Connection& conexao, QString estacao, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen),
      conexao_(conexao), estacao_(std::move(estacao)) {
    setObjectName(QStringLiteral("FrmSplash"));
    setWindowTitle(QStringLiteral("Tulvar"));
    setFixedSize(kLargura, kAltura);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, corTransparente());
    setPalette(pal);
    setAutoFillBackground(true);

    cxImage1 = new QLabel(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setGeometry(0, 0, kLargura, kAltura);
    cxImage1->setScaledContents(true);

    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setGeometry(404, 436, 202, 48);
    progresso->setRange(0, 100);
    progresso->setValue(0);
    progresso->setTextVisible(false);
    progresso->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid #404040; background: #202020; }"
        "QProgressBar::chunk { width: 8px; margin: 2px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #b0ffb0, stop:1 #00a000); }"));

    lblinf = new QLabel(this);
    lblinf->setObjectName(QStringLiteral("lblinf"));
    lblinf->move(404, 436);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(12);
    f.setBold(true);
    lblinf->setFont(f);
    lblinf->setAttribute(Qt::WA_TranslucentBackground);
    lblinf->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    lblinf->setText(QStringLiteral("Aguarde...Verificando Banco de Dados"));
    lblinf->adjustSize();

    // Shown before any query, so the window has a picture even when no logo is found.
    mostraImagem(imagemPadrao());

    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());

    // Must come last, since loading a logo needs cxImage1 and the final window size. It queries
    // the database, so the connection has to be usable when the splash is built.
    FormCreate();
}

TFrmSplash::~TFrmSplash() {
    tulvar::ui::markClosing(this);
}

void TFrmSplash::FormCreate() {
    // The station's own partner logo, when the settings table has the column.
    if (!CampoExiste(QStringLiteral("parametros_nota"), QStringLiteral("parceiro_logo"), conexao_))
        return;
    const auto r =
        conexao_.exec(QStringLiteral("select parceiro_logo from parametros_nota where estacao = :pEst"),
                      {{QStringLiteral("pEst"), estacao_.toInt()}});
    if (carregaImagemDe(r))
        QCoreApplication::processEvents();
}

// Takes the first logo found for any station, in no set order, where FormCreate asks only for this
// station's.
void TFrmSplash::CarregaLogoInstalacao() {
    if (!CampoExiste(QStringLiteral("parametros_nota"), QStringLiteral("parceiro_logo"), conexao_))
        return;
    const auto r = conexao_.exec(
        QStringLiteral("SELECT parceiro_logo FROM parametros_nota where parceiro_logo is not null limit 1"));
    if (carregaImagemDe(r))
        cxImage1->repaint();
}

// Column 0 of the first row is read as a file path. On no row, a blank path, a missing file or one
// that is not a readable picture it returns false and leaves the current picture in place;
// arquivoImagem_ changes only after a successful load.
bool TFrmSplash::carregaImagemDe(const tulvar::db::Result& r) {
    if (r.rows() == 0)
        return false;
    const QString arquivo = r.text(0, 0).trimmed();
    if (arquivo.isEmpty() || !QFile::exists(arquivo))
        return false;
    QPixmap p;
    if (!p.load(arquivo))
        return false;
    arquivoImagem_ = arquivo;
    mostraImagem(p);
    return true;
}

void TFrmSplash::mostraImagem(const QPixmap& imagem) {
    cxImage1->setPixmap(imagem);
    // The label stretches its picture to the whole window, so the mask is made from a copy
    // stretched the same way, or the outline would not fit. The default scaling does not blend
    // neighbouring pixels, which keeps the see-through colour exact.
    const QPixmap ajustada = imagem.scaled(size());
    const QBitmap mascara = ajustada.createMaskFromColor(corTransparente(), Qt::MaskInColor);
    // A picture without the see-through colour shows whole.
    setMask(mascara);
}

void TFrmSplash::FormShow() {
    // The form paints no background of its own behind the picture.
    setAutoFillBackground(false);
}

void TFrmSplash::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        FormShow();
        QWidget::showEvent(e);
    });
}

void TFrmSplash::mostraLegenda(const QString& legenda) {
    lblinf->setText(legenda);
    lblinf->adjustSize();
    lblinf->repaint();
}

// The range goes first because QProgressBar ignores a value outside its current range: moving from
// 0..100 to 0..250 at position 180 would otherwise lose the position.
void TFrmSplash::mostraBarra(int minimo, int maximo, int posicao) {
    progresso->setRange(minimo, maximo);
    progresso->setValue(posicao);
    progresso->repaint();
}

void InstalaSemeadura(Semeadura semeia) {
    tulvar::startup::SetSeedingStep([semeia = std::move(semeia)](tulvar::startup::AtualizacaoBD& a) {
        // The cast gives null when there is no progress window or it is of another kind; the
        // seeding then runs with null widgets, which `semeia` has to accept.
        auto* splash = dynamic_cast<TFrmSplash*>(a.progresso());
        semeia(a.conexao(), splash ? splash->lblinf : nullptr, splash ? splash->progresso : nullptr);
        // The seeding writes straight to the widgets, so what they show at the end is reported
        // back to the upgrade.
        if (splash)
            a.acompanha(splash->lblinf->text(), splash->progresso->minimum(), splash->progresso->maximum(),
                        splash->progresso->value());
    });
}
