/*
 * Builds a row-selecting table view and a heading label, each given a parent widget that owns it.
 */
#include "stock/ControlesEstoque.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

QTableView* GradeLinhas(QWidget* pai, const QString& nome, QAbstractItemModel* modelo) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    // The view does not take ownership of the model, which must be kept alive elsewhere.
    g->setModel(modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

QLabel* TituloTela(QWidget* pai, const QString& texto) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = l->font();
    f.setBold(true);
    // Scales the label's own font, so 10 points become 16.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
