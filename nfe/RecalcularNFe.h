#pragma once

// "Recalcular" of the installments of an NF-e: one installment takes a new date and value and the
// difference is spread over the others, the rounding remainder on the first or the last of them.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QGroupBox>

#include <optional>

class QLineEdit;
class QPushButton;
class TEditorValor;
class TFrmEmitirNFE;

namespace nfe {

// The installments of note `numero` of the store in their grid's order (`pk`); `atual` takes
// `data` and `valor`. False, with nothing written, when there are no other installments to take
// the difference. All in one transaction. An `atual` that is not one of the note's installments
// is refused ("Parcela Não Foi Selecionada !").
bool RecalculaParcelas(tulvar::db::Connection& c, int loja, qint64 numero, qint64 atual, const QDate& data,
                       const tulvar::Decimal& valor);

} // namespace nfe

// The group "Recalcular" of the "Parcelas" tab: the date and value of the installment clicked in
// the grid, and the button.
class TGrupoRecalcularNFe : public QGroupBox {
    Q_OBJECT
public:
    explicit TGrupoRecalcularNFe(TFrmEmitirNFE& janela, QWidget* pai = nullptr);
    // The installment clicked: its key, date and value shown.
    void Preenche(qint64 pk, const QDate& data, const tulvar::Decimal& valor);
    void DefineEdicao(bool edicao);
    void recalcularClick();

    QLineEdit* data_parcela;
    TEditorValor* valor_parcela;
    QPushButton* recalcular;
    std::optional<qint64> parcela; // the current installment

private:
    TFrmEmitirNFE& janela_;
};
