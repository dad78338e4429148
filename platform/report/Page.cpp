/*
 * Answers queries over laid-out pages by picking one kind of item out of the mixed item list. Row
 * text is built on texts, so hidden items never reach it, and PageDump joins the rows page by
 * page.
 */
#include "platform/report/Page.h"

#include <algorithm>

namespace tulvar::report {

QList<TextItem> Page::texts() const {
    QList<TextItem> out;
    for (const PageItem& item : items)
        if (const auto* t = std::get_if<TextItem>(&item); t && t->visible)
            out.append(*t);
    return out;
}

QStringList Page::lines() const {
    QList<TextItem> t = texts();
    std::stable_sort(t.begin(), t.end(), [](const TextItem& a, const TextItem& b) {
        if (std::abs(a.rect.top() - b.rect.top()) > 0.5)
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    QStringList out;
    double top = -1000;
    for (const TextItem& item : t) {
        if (item.text.isEmpty())
            continue;
        // Heights are compared with the row's first non-empty item, in millimetres: 10.4 joins a
        // row begun at 10.0, while 10.6 starts a new one.
        if (out.isEmpty() || std::abs(item.rect.top() - top) > 0.5) {
            out.append(item.text);
            top = item.rect.top();
        } else {
            out.last() += u' ' + item.text;
        }
    }
    return out;
}

// Hidden items match too. The pointer refers into items, so changing that vector can invalidate
// it.
const TextItem* Page::find(const QString& text, bool contains) const {
    for (const PageItem& item : items)
        if (const auto* t = std::get_if<TextItem>(&item))
            if (contains ? t->text.contains(text) : t->text == text)
                return t;
    return nullptr;
}

QList<BarcodeItem> Page::barcodes() const {
    QList<BarcodeItem> out;
    for (const PageItem& item : items)
        if (const auto* b = std::get_if<BarcodeItem>(&item))
            out.append(*b);
    return out;
}

QStringList PageDump::lines() const {
    QStringList out;
    for (const Page& p : pages)
        out += p.lines();
    return out;
}

} // namespace tulvar::report
