#pragma once

#include <QList>
#include <QString>

// The number of day columns of an installment plan (`parc1` … `parc36`).
inline constexpr int kColunasParcelas = 36;

// A plan's description from its day offsets in column order: "ENT" for a first offset of 0, the
// later offsets above 0 joined by "/ " (zeros leave no gap), and " DIAS" unless the plan is only
// the down payment: 0, 30, 60 gives "ENT/ 30/ 60 DIAS"; 30, 0, 90 gives "30/ 90 DIAS".
QString DescricaoParcelas(const QList<int>& dias);
