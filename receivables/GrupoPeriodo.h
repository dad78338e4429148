#pragma once

#include <QString>

class QGroupBox;
class QLineEdit;
class QWidget;

// The group "Periodo de trabalho" of the maintenance grids: "De :", the first date `Ini`, the
// second label and the date `Fim`, both masked dd/mm/yyyy.
namespace tulvar::receivables {

QGroupBox* GrupoPeriodo(QWidget* pai, QLineEdit*& ini, QLineEdit*& fim, const QString& rotuloFim);

} // namespace tulvar::receivables
