#pragma once

// The page reports of the product labels: one label per row of a data view, filled row by row
// across the columns of a label sheet or strip, the pieces of a label stacked from its top.

#include "platform/report/Report.h"

#include <QList>
#include <QString>

struct PecaEtiqueta {
    enum class Tipo { Texto, Barras };
    Tipo tipo = Tipo::Texto;
    tulvar::report::Expr expr;
    tulvar::report::Symbology simbologia = tulvar::report::Symbology::Interleaved2of5;
    bool negrito = false;
    tulvar::report::Align alinhamento = tulvar::report::Align::Left;
    double alturaMm = 4;
    bool quebra = false; // a text that wraps over its height

    static PecaEtiqueta texto(const tulvar::report::Expr& e, bool negrito = false,
                              tulvar::report::Align a = tulvar::report::Align::Left, double altura = 4);
    static PecaEtiqueta barras(tulvar::report::Symbology s, const tulvar::report::Expr& dados,
                               double altura = 8);
    PecaEtiqueta& quebrando(double altura) {
        quebra = true;
        alturaMm = altura;
        return *this;
    }
};

struct GeometriaEtiqueta {
    tulvar::report::PageSize pagina = tulvar::report::PageSize::letter();
    int colunas = 1;
    double larguraMm = 50;
    double alturaMm = 25;
    double fonte = 7;
};

// The report over the view `visao`; a label whose `nome` is empty prints nothing but its room,
// so that blank rows leave blank labels. `margemEsquerda` and `margemSuperior` (mm) place the
// label area on the page.
tulvar::report::Report RelatorioEtiquetas(const QString& nome, const QString& visao,
                                          const GeometriaEtiqueta& g, const QList<PecaEtiqueta>& pecas,
                                          double margemEsquerda, double margemSuperior);

// "#,##0.00" and "R$ #,##0.00" of a price field.
tulvar::report::Expr precoEtiqueta(const QString& coluna, bool comMoeda);
