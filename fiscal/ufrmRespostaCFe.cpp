/*
 * Shows a stored answer of the receipt query, read from a local file. The constructor builds the
 * window and keeps the path and the address; each showing centres it and runs FormShow, which
 * loads the text into the browser and then lets wbRepostaNavigateComplete2 decide whether the
 * cancelled label appears. A click on that label comes in through eventFilter, as QLabel has no
 * click signal, and opens the address.
 */
#include "fiscal/ufrmRespostaCFe.h"

#include "fiscal/ConsultaPortais.h"
#include "platform/ui/Guard.h"
#include "shell/ContatoSuporte.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The answer is an outside page's fragment: nothing it names is loaded, from the network or the disk.
class DocumentoFechado : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

constexpr qsizetype kLimiteResposta = 2 * 1024 * 1024;

} // namespace

TfrmRespostaCFe::TfrmRespostaCFe(QWidget* parent, QString arquivo, QString enderecoCancelado)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), arquivo_(std::move(arquivo)),
      enderecoCancelado_(std::move(enderecoCancelado)) {
    setObjectName(S("frmRespostaCFe"));
    setWindowTitle(S("Resposta - CF-e"));
    auto* v = new QVBoxLayout(this);
    auto* painel = new QWidget(this);
    painel->setObjectName(S("pnlTitulo"));
    painel->setAutoFillBackground(true);
    auto* h = new QHBoxLayout(painel);
    auto* titulo = new QLabel(S("Resposta - Consulta CF-e (SAT)"), painel);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    lblSite = new QLabel(S("CF-e CANCELADO!"), painel);
    lblSite->setObjectName(S("lblSite"));
    lblSite->setFont(f);
    lblSite->setStyleSheet(S("color: yellow; background: #404040; padding: 2px 6px;"));
    lblSite->setCursor(Qt::PointingHandCursor);
    lblSite->hide();
    lblSite->installEventFilter(this);
    cxButton1 = new QPushButton(S("X"), painel);
    cxButton1->setObjectName(S("cxButton1"));
    cxButton1->setFixedWidth(32);
    h->addWidget(titulo);
    h->addStretch();
    h->addWidget(lblSite);
    h->addWidget(cxButton1);
    v->addWidget(painel);
    wbReposta = new DocumentoFechado(this);
    wbReposta->setObjectName(S("wbReposta"));
    // With both switches off, a clicked link neither replaces the document nor reaches the
    // desktop's browser; only the label opens an address.
    wbReposta->setOpenLinks(false);
    wbReposta->setOpenExternalLinks(false);
    v->addWidget(wbReposta, 1);
    resize(760, 560);
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { close(); });
}

void TfrmRespostaCFe::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::guarded(this, [this] {
        // Half the window's size is taken from the middle of the free screen area: a 760 x 560
        // window on a 1920 x 1040 area goes to (580, 240).
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
        FormShow();
    });
}

void TfrmRespostaCFe::FormShow() {
    QString html;
    try {
        // A Failure while reading leaves `html` empty, so the window shows a blank page instead of
        // an error, and the label is then judged on empty text.
        html = fiscal::LeTextoAnsi(arquivo_, kLimiteResposta);
    } catch (const Failure&) {
    }
    wbReposta->setHtml(html);
    wbRepostaNavigateComplete2();
}

void TfrmRespostaCFe::wbRepostaNavigateComplete2() {
    // The rendered text is searched, not the markup, so tags inside the wording do not matter.
    // setHtml has already filled the document when this runs.
    lblSite->setVisible(fiscal::CfeCancelado(wbReposta->toPlainText()));
}

void TfrmRespostaCFe::lblSiteClick() {
    AbreEndereco(enderecoCancelado_);
}

bool TfrmRespostaCFe::eventFilter(QObject* o, QEvent* e) {
    // The release of whichever mouse button counts as the click, and returning true keeps it from
    // the label's own handling.
    if (o == lblSite && e->type() == QEvent::MouseButtonRelease)
        return ui::guardedOr(this, true, [this] {
            lblSiteClick();
            return true;
        });
    return QDialog::eventFilter(o, e);
}
