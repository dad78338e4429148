#pragma once

#include <QString>

class QAbstractItemModel;
class QLabel;
class QTableView;
class QWidget;

// Controls the stock screens build alike.

// A list of whole rows, one chosen at a time, its last column filling the width.
QTableView* GradeLinhas(QWidget* pai, const QString& nome, QAbstractItemModel* modelo);
// The heading over a screen: bold, larger, centred.
QLabel* TituloTela(QWidget* pai, const QString& texto);
