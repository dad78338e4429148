#pragma once

#include "platform/ui/ResultModel.h"

#include <QHash>
#include <QPixmap>
#include <QVariant>

// The colours' pictures (`cores.imagem`, a JPEG), decoded once per colour while the colour list
// stays the same; every list and grid that shows a colour shows its picture through it.
using TFigurasCores = QHash<qint64, QPixmap>;

// The picture of the colour whose code is in `campoCor` of the row, read from the row's `imagem`
// field; an invalid value when the row has none or it cannot be read.
QVariant figuraDaCor(TFigurasCores& cache, const tulvar::ui::ResultModel& m, int linha,
                     const QString& campoCor);
