#pragma once

// What the report screens' tests share: a report screen opened as the clerk sees it, with its
// runs kept instead of previewed, and "&Confirmar" clicked with the report read back from its
// PDF line by line.

#include "platform/db/Connection.h"
#include "platform/report/Render.h"
#include "tests/support/PdfTools.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tulvar::test {

// `extra`: what the screen takes after its connection (the station).
template <class W, class... A>
std::unique_ptr<W> AbreRelatorio(db::Connection& c, QList<report::Report>& rodados, A... extra) {
    auto w = std::make_unique<W>(nullptr, &c, extra...);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->Executa = [&rodados](report::Report& r) { rodados << r; };
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qFatal("window not active");
    return w;
}

// Each printed line as one line of words, so that a total reads with its caption; "<nada>" when
// the click ran no report. `sobrepostas` gets the words printed over one another.
template <class W>
QString ConfirmaRelatorio(W& w, QList<report::Report>& rodados, const QTemporaryDir& dir,
                          QStringList& sobrepostas) {
    const qsizetype antes = rodados.size();
    QTest::mouseClick(w.Confirmar, Qt::LeftButton);
    if (rodados.size() == antes)
        return QStringLiteral("<nada>");
    report::Report& r = rodados.last();
    const QString pdf = dir.filePath(r.name() + QStringLiteral(".pdf"));
    report::writePdf(r, pdf);
    sobrepostas = overlappingWords(pdfWords(pdf));
    QStringList linhas;
    for (const QString& pagina : pdfLayoutPages(pdf))
        for (const QString& l : pagina.split(u'\n'))
            if (!l.trimmed().isEmpty())
                linhas << l.simplified();
    return linhas.join(u'\n');
}

// The first of `partes` that `t` lacks or holds out of order, with the text; empty when all stand
// in order.
inline QString ForaDeOrdem(const QString& t, const QStringList& partes) {
    qsizetype antes = -1;
    for (const QString& parte : partes) {
        const qsizetype p = t.indexOf(parte, antes + 1);
        if (p <= antes)
            return parte + QStringLiteral(" fora de ordem ou ausente: ") + t;
        antes = p;
    }
    return {};
}

} // namespace tulvar::test
