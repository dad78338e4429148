#pragma once

// The NFS-e editor typed as a clerk types it: a page's tab clicked, the taker's code typed, a
// service line added and its cells typed. Header-only: its users link the fiscal folder.

#include "fiscal/uFrmEmitirNFSE.h"
#include "tests/support/TeclasFoco.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace tulvar::test {

inline void EsperaEventos() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

inline void AbaNFSe(TFrmEmitirNFSE& w, int pagina) {
    QTest::mouseClick(w.paginas->tabBar(), Qt::LeftButton, {}, w.paginas->tabBar()->tabRect(pagina).center());
    EsperaEventos();
}

// Text typed in the cell the grid has open, Return.
inline void DigitaCelulaNFSe(const QString& texto) {
    DigitaNoFoco(texto);
    TeclaNoFoco(Qt::Key_Return);
    EsperaEventos();
}

// The taker's code typed in "Código", Tab.
inline void TomadorNFSe(TFrmEmitirNFSE& w, qint64 codigo) {
    AbaNFSe(w, TFrmEmitirNFSE::PaginaCliente);
    w.codigo_cliente->setFocus();
    DigitaNoFoco(QString::number(codigo));
    TeclaNoFoco(Qt::Key_Tab);
    EsperaEventos();
}

// "[F2] - Incluir", the service's code typed, and the quantity when given.
inline void LinhaNFSe(TFrmEmitirNFSE& w, const QString& codigo, const QString& qtd = QString()) {
    AbaNFSe(w, TFrmEmitirNFSE::PaginaServicos);
    QTest::mouseClick(w.cxButton1, Qt::LeftButton);
    EsperaEventos();
    DigitaCelulaNFSe(codigo);
    if (qtd.isEmpty())
        return;
    // From "Valor Un." to "QTD.".
    TeclaNoFoco(Qt::Key_Right);
    DigitaCelulaNFSe(qtd);
}

} // namespace tulvar::test
