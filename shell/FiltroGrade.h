#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QTableView;

// A grid that only shows rows: no editing, whole rows selected one at a time, no row numbers, the
// last column stretched to the grid's edge.
QTableView* GradeSomenteLeitura(QWidget* pai, const QString& nome);

// The operator's own view of a read-only grid: the filter box keeps only the rows in which some
// shown column contains the typed text (capitals or not), and the header's context menu hides and
// shows columns. Rows are only hidden, never removed, so the grid's indexes stay the model's.
class TFiltroGrade : public QObject {
public:
    TFiltroGrade(QTableView* grade, QLineEdit* filtro);

    // Applies `texto` as the filter box does.
    void Filtra(const QString& texto);
    void MostraColuna(int coluna, bool visivel);
    int LinhasVisiveis() const;

private:
    void MenuColunas(const QPoint& onde);
    QTableView* grade_;
    QString texto_;
};
