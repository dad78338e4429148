#pragma once

#include <QObject>

class QTabWidget;
class QWidget;
class TFrmCadastroProdutos;

// The product register's "Grafico" page: the product's cost and prices, and its stock against the
// reorder point, as bar charts (GraficoProduto's figures).
class TPaginaGraficoProduto : public QObject {
public:
    TPaginaGraficoProduto(QWidget* pagina, TFrmCadastroProdutos& janela);

    QTabWidget* PaginasGrafico = nullptr;
    QWidget* DBChart1 = nullptr; // "Custo x A Vista x A Prazo"
    QWidget* DBChart2 = nullptr; // "Estoque X Ponto de Pedido"

    // The page shown: the charts of the product on screen.
    void abre();

private:
    TFrmCadastroProdutos& janela_;
};
