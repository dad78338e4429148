#pragma once

#include "platform/report/Page.h"
#include "platform/report/Render.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;

namespace tulvar::report {

// "Visualização Da Impressão": the laid-out pages one at a time, with page steps, zoom, and
// printing or saving the same report from here.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Printing or saving from here writes these same pages (a hidden element stays hidden).
    PreviewWindow(Report& report, PageDump pages, QWidget* parent = nullptr);

    int currentPage() const { return current_; } // 0-based
    int pageCount() const { return pages_.pageCount(); }
    void showPage(int index);
    void setZoom(double factor);
    const PageDump& pages() const { return pages_; }

    void btnPrimeiraClick() { showPage(0); }
    void btnAnteriorClick() { showPage(current_ - 1); }
    void btnProximaClick() { showPage(current_ + 1); }
    void btnUltimaClick() { showPage(pageCount() - 1); }
    void btnImprimirClick();
    void btnSalvarClick();

private:
    void render();
    Report& report_;
    PageDump pages_;
    int current_ = 0;
    double zoom_ = 1.0;
    PagePainter painter_;
    QLabel* lblPagina_;
    QLabel* imagem_;
    QScrollArea* scroll_;
    QComboBox* cbZoom_;
};

} // namespace tulvar::report
