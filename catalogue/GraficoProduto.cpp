/*
 * Turns one product row into the data of two bar charts without drawing anything. A single query
 * feeds both charts, and a small helper reads each bar's value from the column whose name it also
 * stores in the series.
 */
#include "catalogue/GraficoProduto.h"

using namespace tulvar;

QColor CorGraficoProduto() {
    return QColor(255, 128, 64);
}

QList<TGraficoProduto> GraficosProduto(db::Connection& conexao, qint64 codigo) {
    const db::Result r = conexao.exec(QStringLiteral("SELECT * FROM PRODUTOS where codigo= :nCod"),
                                      {{QStringLiteral("nCod"), codigo}});
    if (r.isEmpty())
        return {};
    // A column without a value gives a bar of zero, so both charts keep their full set of bars
    // even for a product whose cost or prices were not filled in.
    const auto serie = [&](const QString& titulo, const QColor& cor, const char* coluna) {
        const QString c = QString::fromLatin1(coluna);
        return TSerieGrafico{titulo, cor, c, r.decimalOr(0, c, Decimal())};
    };
    const QString nome = r.text(0, QStringLiteral("nome"));
    return {TGraficoProduto{QStringLiteral("Estoque X Ponto de Pedido"),
                            nome,
                            {serie(QStringLiteral("Ponto de Pedido"), Qt::red, "ponto_pedido"),
                             serie(QStringLiteral("Estoque"), Qt::green, "estoque")}},
            TGraficoProduto{QStringLiteral("Custo x A Vista x A Prazo"),
                            nome,
                            {serie(QStringLiteral("Custo"), Qt::red, "custo"),
                             serie(QStringLiteral("A Vista"), Qt::green, "preco_vista"),
                             serie(QStringLiteral("A Prazo"), CorGraficoProduto(), "preco_prazo")}}};
}
