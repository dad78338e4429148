#pragma once

#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"
#include "shell/DialogoObservacoes.h"

#include <QStringList>

namespace tulvar::pos {

// The sale header holds four free note lines of at most 40 characters each.
constexpr int kLinhasObservacao = 4;
constexpr int kTamanhoObservacao = 40;

// The four note lines of the station's header row, empty texts for empty columns (and all four
// empty when the row is missing).
QStringList LeObservacoesVenda(db::Connection& c, const TTabelasVenda& t);
// Writes note line `linha` (1 to 4) into the header row, cut to 40 characters; an empty text
// clears the column.
void GravaObservacaoVenda(db::Connection& c, const TTabelasVenda& t, int linha, const QString& texto);

} // namespace tulvar::pos

// "Observação": the four note lines of the sale being entered. Every keystroke reaches the header
// row at once, so the notes stay in the sale whichever button closes the dialog; Esc leaves it open.
class TFrmInclusaoVendasObs : public TDialogoObservacoes {
    Q_OBJECT
public:
    TFrmInclusaoVendasObs(tulvar::db::Connection& c, const tulvar::pos::TTabelasVenda& t,
                          QWidget* parent = nullptr);
};
