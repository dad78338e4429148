#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QColor>
#include <QList>
#include <QString>

// The two bar charts of the product page "Grafico": each series with its title, colour and the
// value of the current product, the bars labelled with its name.

struct TSerieGrafico {
    QString titulo;
    QColor cor;
    QString coluna;
    tulvar::Decimal valor;
};

struct TGraficoProduto {
    QString pagina; // the inner page's caption
    QString rotulo; // the product's name under the bars
    QList<TSerieGrafico> series;
};

// "Estoque X Ponto de Pedido" (shown first) and "Custo x A Vista x A Prazo", over the product's
// row; empty when the product does not exist.
QList<TGraficoProduto> GraficosProduto(tulvar::db::Connection& conexao, qint64 codigo);

// The end colour of the charts' background gradient and of the credit-price bars.
QColor CorGraficoProduto();
