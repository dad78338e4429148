#pragma once

// The NF-e editor opened for a screen test on the station 1 and store 1, and a new note typed in
// it as the clerk starts one (F2, the recipient's code, Tab). Header-only: its users link the nfe
// folder.

#include "nfe/PaginasNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>
#include <optional>

namespace tulvar::test {

// `regime`: the store's `geral_regimecrt`.
inline std::unique_ptr<TFrmEmitirNFE> AbreEditorNFe(db::Connection& c, std::optional<int> regime = 2) {
    GravaParametrosNFeTeste(c, 1, 1, 0);
    c.exec(QStringLiteral("update parametros_nota set geral_regimecrt = :r where estacao = 1 and loja = 1"),
           {{QStringLiteral("r"), regime ? QVariant(*regime) : QVariant()}});
    TContextoEditorNFe x;
    x.agora = [] { return QDateTime(QDate(2026, 12, 18), QTime(10, 0)); };
    auto w = std::make_unique<TFrmEmitirNFE>(c, std::move(x));
    MostraAtiva(*w);
    return w;
}

// The tab of the lower (or upper) tab set clicked.
inline void ClicaAba(QTabWidget* t, const QString& titulo) {
    for (int i = 0; i < t->count(); ++i)
        if (t->tabText(i) == titulo)
            QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(i).center());
}

// F2 from the products grid: a new note with its first, empty, line; the recipient typed when
// there is one. The note's number.
inline qint64 NovaNotaNoEditor(TFrmEmitirNFE& w, std::optional<qint64> cliente) {
    w.PaginaProdutos->GridProdutos->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    if (cliente) {
        w.codigo_cliente->setFocus();
        DigitaNoFoco(QString::number(*cliente));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    return w.numero->text().toLongLong();
}

} // namespace tulvar::test
