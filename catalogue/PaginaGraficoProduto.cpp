/*
 * Draws the figures of the product on screen as bar charts on two tabs. The constructor builds the
 * tabs with two empty charts; abre() then asks GraficosProduto for the figures of the current
 * product and passes each one to the chart that its page title selects. The chart is emptied
 * before it is filled, so abre() can run again for another product. With no current product, both
 * charts keep what they last showed.
 */
#include "catalogue/PaginaGraficoProduto.h"
#include "catalogue/GraficoProduto.h"

#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Format.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLinearGradient>
#include <QLocale>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace tulvar;

namespace {

QChartView* novoGrafico(const char* nome) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignTop);
    QLinearGradient fundo(0, 0, 0, 1);
    // The gradient runs from 0 to 1 in units of the painted area, so it follows the chart when it
    // is resized.
    fundo.setCoordinateMode(QGradient::ObjectBoundingMode);
    fundo.setColorAt(0, Qt::white);
    fundo.setColorAt(1, CorGraficoProduto());
    chart->setBackgroundBrush(fundo);
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* v = new QChartView(chart);
    v->setObjectName(QString::fromLatin1(nome));
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

// The bars of one chart: a set per series, one category with the product's name. The bar
// lengths and marks are drawing only, taken from the exact values; nothing is computed on them.
void mostraGrafico(QChartView* v, const TGraficoProduto& g) {
    QChart* chart = v->chart();
    // This also deletes the old series with their bar sets.
    chart->removeAllSeries();
    // The chart lets go of an axis it removes: it is deleted here, or it would outlive the chart.
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    auto* serie = new QBarSeries;
    serie->setObjectName(QStringLiteral("Barras"));
    // Both limits start at zero, so the base line stays in view: bars of 10 and 20 give an axis
    // from 0 to 23, and -10 and 20 give -11.5 to 23.
    double menor = 0, maior = 0;
    for (const TSerieGrafico& s : g.series) {
        auto* b = new QBarSet(s.titulo);
        b->setColor(s.cor);
        b->setLabelColor(Qt::black);
        const double altura = s.valor.toString().toDouble();
        b->append(altura);
        serie->append(b);
        menor = std::min(menor, altura);
        maior = std::max(maior, altura);
    }
    serie->setLabelsVisible(true);
    serie->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    serie->setLabelsFormat(QStringLiteral("@value"));
    // Qt's default of six significant digits would cut a mark such as 1234567.89.
    serie->setLabelsPrecision(15);
    chart->addSeries(serie);
    auto* categorias = new QBarCategoryAxis;
    categorias->append(g.rotulo);
    // An axis can be attached only when both it and the series already belong to the chart.
    chart->addAxis(categorias, Qt::AlignBottom);
    serie->attachAxis(categorias);
    auto* valores = new QValueAxis;
    // Room beyond the longest bars for their marks.
    valores->setRange(menor * 1.15, maior > 0 ? maior * 1.15 : 1.0);
    chart->addAxis(valores, Qt::AlignLeft);
    serie->attachAxis(valores);
}

} // namespace

TPaginaGraficoProduto::TPaginaGraficoProduto(QWidget* pagina, TFrmCadastroProdutos& janela)
    : QObject(pagina), janela_(janela) {
    PaginasGrafico = new QTabWidget;
    PaginasGrafico->setObjectName(QStringLiteral("PaginasGrafico"));
    auto* custo = novoGrafico("DBChart1");
    auto* estoque = novoGrafico("DBChart2");
    DBChart1 = custo;
    DBChart2 = estoque;
    PaginasGrafico->addTab(custo, QStringLiteral("Custo x A Vista x A Prazo"));
    PaginasGrafico->addTab(estoque, QStringLiteral("Estoque X Ponto de Pedido"));
    PaginasGrafico->setCurrentWidget(estoque);
    pagina->layout()->addWidget(PaginasGrafico);
}

void TPaginaGraficoProduto::abre() {
    const auto codigo = janela_.CodigoProdutoAtual();
    if (!codigo)
        return;
    for (const TGraficoProduto& g : GraficosProduto(janela_.Conexao(), *codigo)) {
        // The title must match exactly; a figure with another page title goes to DBChart1.
        auto* v = static_cast<QChartView*>(g.pagina == QLatin1String("Estoque X Ponto de Pedido") ? DBChart2
                                                                                                  : DBChart1);
        mostraGrafico(v, g);
    }
}
