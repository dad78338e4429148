#pragma once

#include "platform/db/Connection.h"

#include <QtGlobal>

#include <functional>

class QWidget;

// The paper invoice that the NF-e editor's print button opens: the fiscal wing installs it at
// start (the dialog on the pre-printed form, modal over the editor, with the note's number filled
// in). None installed: the button stays disabled.
using TImpressaoPapelNFe =
    std::function<void(tulvar::db::Connection& c, QWidget* editor, qint64 numero, int loja)>;
void DefineImpressaoPapelNFe(TImpressaoPapelNFe impressao);
const TImpressaoPapelNFe& ImpressaoPapelNFe();
