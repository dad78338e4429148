/*
 * Shows finished report pages one image at a time and sends the same pages to a printer or a PDF
 * file. The page buttons go through showPage and the zoom list through setZoom; both end in
 * render, which draws the current page at the resolution zoom_ gives. Printing and saving pass
 * pages_ on and take just the title from report_, so that report must outlive the window.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/ui/Guard.h"

#include "platform/report/OutputDialog.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tulvar::report {

namespace {
QPushButton* button(QWidget* parent, QHBoxLayout* row, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default otherwise, and Enter could press one of these.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}
} // namespace

PreviewWindow::PreviewWindow(Report& report, PageDump pages, QWidget* parent)
    : QDialog(parent), report_(report), pages_(std::move(pages)) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Visualização Da Impressão"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    tulvar::ui::connectGuarded(button(this, bar, QStringLiteral("btnPrimeira"), QStringLiteral("|<")),
                               &QPushButton::clicked, this, &PreviewWindow::btnPrimeiraClick);
    tulvar::ui::connectGuarded(button(this, bar, QStringLiteral("btnAnterior"), QStringLiteral("<")),
                               &QPushButton::clicked, this, &PreviewWindow::btnAnteriorClick);
    lblPagina_ = new QLabel(this);
    lblPagina_->setObjectName(QStringLiteral("lblPagina"));
    bar->addWidget(lblPagina_);
    tulvar::ui::connectGuarded(button(this, bar, QStringLiteral("btnProxima"), QStringLiteral(">")),
                               &QPushButton::clicked, this, &PreviewWindow::btnProximaClick);
    tulvar::ui::connectGuarded(button(this, bar, QStringLiteral("btnUltima"), QStringLiteral(">|")),
                               &QPushButton::clicked, this, &PreviewWindow::btnUltimaClick);
    cbZoom_ = new QComboBox(this);
    cbZoom_->setObjectName(QStringLiteral("cbZoom"));
    for (int z : {50, 75, 100, 125, 150, 200})
        cbZoom_->addItem(QString::number(z) + u'%', z / 100.0);
    // Index 2 is 100%, matching the initial zoom_. It is set before the signal is connected, since
    // setZoom would draw into imagem_, which is created further down.
    cbZoom_->setCurrentIndex(2);
    tulvar::ui::connectGuarded(cbZoom_, &QComboBox::currentIndexChanged, this,
                               [this](int) { setZoom(cbZoom_->currentData().toDouble()); });
    bar->addWidget(cbZoom_);
    bar->addStretch(1);
    tulvar::ui::connectGuarded(button(this, bar, QStringLiteral("btnImprimir"), QStringLiteral("Imprimir")),
                               &QPushButton::clicked, this, &PreviewWindow::btnImprimirClick);
    tulvar::ui::connectGuarded(button(this, bar, QStringLiteral("btnSalvar"), QStringLiteral("Salvar PDF")),
                               &QPushButton::clicked, this, &PreviewWindow::btnSalvarClick);
    tulvar::ui::connectGuarded(button(this, bar, QStringLiteral("btnFechar"), QStringLiteral("Fechar")),
                               &QPushButton::clicked, this, &QDialog::accept);
    lay->addLayout(bar);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scroll"));
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    // No parent is needed: setWidget hands the label to the scroll area, which then owns it.
    imagem_ = new QLabel;
    imagem_->setObjectName(QStringLiteral("imagem"));
    scroll_->setWidget(imagem_);
    lay->addWidget(scroll_, 1);
    showPage(0);
}

// An index outside the range is clamped, so the step buttons need no checks: with 3 pages,
// btnProximaClick on the last asks for 3 and gets 2. The empty case must return first, because
// clamp would have no valid upper bound.
void PreviewWindow::showPage(int index) {
    if (pages_.pages.isEmpty()) {
        current_ = 0;
        lblPagina_->setText(QStringLiteral("Página 0 de 0"));
        return;
    }
    current_ = std::clamp(index, 0, pageCount() - 1);
    lblPagina_->setText(u"Página " + QString::number(current_ + 1) + u" de " + QString::number(pageCount()));
    render();
}

void PreviewWindow::setZoom(double factor) {
    zoom_ = factor > 0 ? factor : 1.0;
    render();
}

void PreviewWindow::render() {
    if (pages_.pages.isEmpty())
        return;
    // 100% means 96 dpi: an A4 page becomes 794 by 1123 pixels, and at 150% (144 dpi) 1191 by
    // 1684.
    const QImage img = painter_.toImage(pages_.pages[current_], 96.0 * zoom_);
    imagem_->setPixmap(QPixmap::fromImage(img));
    // The scroll area does not resize its widget by default, so the label has to take the new size
    // itself.
    imagem_->resize(img.size());
}

void PreviewWindow::btnImprimirClick() {
    ui::Modal<OutputDialog> dlg(this, Destination::Printer);
    if (dlg.exec() != QDialog::Accepted || !dlg)
        return;
    OutputChoice c = dlg->choice();
    if (c.destination == Destination::Preview)
        return;
    try {
        // Prints the stored pages without running the report again. A ReportError is shown and the
        // window stays open.
        output(pages_, c, report_.name());
    } catch (const ReportError& e) {
        ui::ask({ui::PromptIcon::Error, QStringLiteral("Erro"), e.message()}, this);
    }
}

void PreviewWindow::btnSalvarClick() {
    const QString f = ui::chooseSaveFile(this, QStringLiteral("Salvar Como"), QString(),
                                         QStringLiteral("Arquivos PDF (*.pdf)"));
    if (f.isEmpty())
        return;
    try {
        // A path that cannot be opened surfaces as a ReportError, when the sink fails to begin
        // painting.
        writePdf(pages_, f, report_.name());
    } catch (const ReportError& e) {
        ui::ask({ui::PromptIcon::Error, QStringLiteral("Erro"), e.message()}, this);
    }
}

} // namespace tulvar::report
