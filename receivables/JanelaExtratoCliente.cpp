/*
 * Specialises the report frame for customer statements with a blank empty name and a monthly rate
 * box, whose text is parsed and rewritten when editing ends.
 */
#include "receivables/JanelaExtratoCliente.h"

#include "parties/CampoCodigoNome.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_entrada.h"

#include <QLineEdit>

using namespace tulvar;

TJanelaExtratoCliente::TJanelaExtratoCliente(const QString& caption, QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioReceber(caption, parent, conexao) {
    // An emptied code clears the name.
    campoCodigo->setNomeVazio(QString());
}

// The box is a child of this window but is in no layout yet, so the screen has to place it.
QLineEdit* TJanelaExtratoCliente::campoJuros() {
    auto* e = new QLineEdit(QStringLiteral("0,00"), this);
    e->setObjectName(QStringLiteral("juros"));
    e->setAlignment(Qt::AlignRight);
    InstalaFiltroDecimal(e);
    // Not nullable: an emptied box shows the rate it stands for.
    ui::connectGuarded(e, &QLineEdit::editingFinished, this,
                       [this, e] { e->setText(formatDecimal(taxa(e), 2, Rounding::HalfEven)); });
    return e;
}

// Text that does not parse also gives zero.
Decimal TJanelaExtratoCliente::taxa(QLineEdit* juros) const {
    return parseScreenDecimal(juros->text().trimmed()).value_or(Decimal());
}
