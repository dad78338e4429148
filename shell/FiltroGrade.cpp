/*
 * Hides and shows rows and columns of a table view without changing its model. Text from the
 * filter box and choices from the header menu both end in Filtra, which tests the rows against the
 * columns still shown and then moves the current row if it was hidden. The trimmed text is kept so
 * that a column change can apply the same filter again. Rows are judged only while Filtra runs, so
 * it must be called again after the model or its rows change.
 */
#include "shell/FiltroGrade.h"

#include "platform/ui/Guard.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

using namespace tulvar;

QTableView* GradeSomenteLeitura(QWidget* pai, const QString& nome) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The grid is the parent, so the filter is destroyed with it and needs no other owner.
TFiltroGrade::TFiltroGrade(QTableView* grade, QLineEdit* filtro) : QObject(grade), grade_(grade) {
    filtro->setPlaceholderText(QStringLiteral("Filtrar"));
    filtro->setClearButtonEnabled(true);
    ui::connectGuarded(filtro, &QLineEdit::textChanged, this, [this](const QString& t) { Filtra(t); });
    QHeaderView* h = grade_->horizontalHeader();
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::connectGuarded(h, &QHeaderView::customContextMenuRequested, this,
                       [this](const QPoint& p) { MenuColunas(p); });
}

void TFiltroGrade::Filtra(const QString& texto) {
    texto_ = texto.trimmed();
    QAbstractItemModel* m = grade_->model();
    if (!m)
        return;
    for (int linha = 0; linha < m->rowCount(); ++linha) {
        bool mostra = texto_.isEmpty();
        // One matching cell is enough to keep the row. Hidden columns are skipped, so a row never
        // stays because of text the operator cannot see.
        for (int col = 0; !mostra && col < m->columnCount(); ++col)
            mostra = !grade_->isColumnHidden(col) &&
                     m->index(linha, col).data().toString().contains(texto_, Qt::CaseInsensitive);
        grade_->setRowHidden(linha, !mostra);
    }
    // The cursor never stays on a row the filter hid.
    const QModelIndex atual = grade_->currentIndex();
    if (atual.isValid() && !grade_->isRowHidden(atual.row()))
        return;
    for (int linha = 0; linha < m->rowCount(); ++linha)
        if (!grade_->isRowHidden(linha)) {
            grade_->setCurrentIndex(m->index(linha, 0));
            return;
        }
    // No row is left: the invalid index leaves the grid without a current one.
    grade_->setCurrentIndex(QModelIndex());
}

// With three columns of which two are hidden, `mostradas` is 1 and hiding the third is refused;
// hiding a column already hidden passes and changes nothing.
void TFiltroGrade::MostraColuna(int coluna, bool visivel) {
    const QAbstractItemModel* m = grade_->model();
    int mostradas = 0;
    for (int col = 0; m && col < m->columnCount(); ++col)
        mostradas += grade_->isColumnHidden(col) ? 0 : 1;
    // One column always stays, or the grid would show nothing to choose.
    if (!visivel && mostradas <= 1 && !grade_->isColumnHidden(coluna))
        return;
    grade_->setColumnHidden(coluna, !visivel);
    // The searched columns have changed: rows that matched only in a column now hidden must go,
    // and a column shown again may bring rows back.
    Filtra(texto_);
}

int TFiltroGrade::LinhasVisiveis() const {
    const QAbstractItemModel* m = grade_->model();
    int n = 0;
    for (int linha = 0; m && linha < m->rowCount(); ++linha)
        n += grade_->isRowHidden(linha) ? 0 : 1;
    return n;
}

void TFiltroGrade::MenuColunas(const QPoint& onde) {
    QAbstractItemModel* m = grade_->model();
    if (!m)
        return;
    QMenu menu(grade_);
    for (int col = 0; col < m->columnCount(); ++col) {
        QAction* a = menu.addAction(m->headerData(col, Qt::Horizontal).toString());
        a->setCheckable(true);
        a->setChecked(!grade_->isColumnHidden(col));
        a->setData(col);
    }
    // The click has already toggled the action, so isChecked gives the state wanted, not the one
    // before. A menu closed without a choice gives null.
    QAction* escolhida = menu.exec(grade_->horizontalHeader()->mapToGlobal(onde));
    if (escolhida)
        MostraColuna(escolhida->data().toInt(), escolhida->isChecked());
}
