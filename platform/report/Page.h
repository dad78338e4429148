#pragma once

#include "platform/report/Report.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

#include <variant>
#include <vector>

namespace tulvar::report {

// A laid-out page: positioned items in millimetres from the page's top left, in drawing order.
struct TextItem {
    QRectF rect;
    QString text;
    FontSpec font;
    QColor colour;
    Align align = Align::Left;
    QString element; // the element's name, when it has one
    bool visible = true;
};
struct LineItem {
    QLineF line;
    double penMm = 0.2;
    Qt::PenStyle style = Qt::SolidLine;
    QColor colour;
};
struct BoxItem {
    QRectF rect;
    double penMm = 0.2;
    QColor colour;
    QColor fill;
};
struct ImageItem {
    QRectF rect;
    QString path;
};
struct BarcodeItem {
    QRectF rect;
    Symbology symbology = Symbology::Code128;
    QString data;
    QList<QRectF> bars; // in mm, already placed on the page
    QString error;      // why nothing could be drawn (data the symbology cannot hold)
};

using PageItem = std::variant<TextItem, LineItem, BoxItem, ImageItem, BarcodeItem>;

struct Page {
    int number = 0; // 1-based, over the whole run
    QString layout; // the page layout it came from
    PageSize size;
    std::vector<PageItem> items;

    // Visible text items, in drawing order.
    QList<TextItem> texts() const;
    // Visible text in reading order (top to bottom, then left to right), one line per row.
    QStringList lines() const;
    // The first text item with this text (or containing it), or nullptr.
    const TextItem* find(const QString& text, bool contains = false) const;
    QList<BarcodeItem> barcodes() const;
};

struct PageDump {
    QList<Page> pages;
    int pageCount() const { return int(pages.size()); }
    // All visible texts of every page, joined page after page.
    QStringList lines() const;
};

// Receives the pages of a run as they are laid out.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void page(const Page& p) = 0;
};

} // namespace tulvar::report
