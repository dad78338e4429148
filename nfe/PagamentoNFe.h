#pragma once

// How the buyer of an NF-e pays: the installments from a plan, the cash split with its change
// and the payment check of the save. Plain rules over the note's record, without a window.

#include "nfe/RegistroNFe.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nfe {

struct TParcelaNFe {
    QDate vencimento;
    tulvar::Decimal valor;
};

// The plan names in the order of their description.
QStringList PlanosParcelamento(tulvar::db::Connection& c);
// The day offsets `parc1` to `parc12` of the plan of that description (case-insensitive); none
// when no plan has it any more. A null offset counts as 0.
std::optional<QList<int>> DiasDoPlano(tulvar::db::Connection& c, const QString& descricao);

// The installments of a note of `valorNota` emitted on `emissao` over the plan's offsets: one
// plus as many as the offsets 2 to 12 that are not 0, each the value shared to the cent (halves
// to even), due `emissao` + its offset; what the shares miss of the value goes to the first, what
// they pass it by comes off the last.
QList<TParcelaNFe> CalculaParcelas(const tulvar::Decimal& valorNota, const QDate& emissao,
                                   const QList<int>& dias);

// The note's installments replaced by these in one transaction, numbered under the store's
// numbering lock; on a failure the old ones stay.
void GravaParcelas(TRegistroNFe& r, const QList<TParcelaNFe>& parcelas);
// The note's installments deleted, in one statement.
void ApagaParcelas(TRegistroNFe& r);
// The note's installments read again into `nota3`, by key.
void AtualizaParcelas(TRegistroNFe& r);
// The sum of the note's stored installments (0 when none).
tulvar::Decimal SomaParcelas(TRegistroNFe& r);

// The six means of the cash split, in the order of the "A Vista" tab.
const QStringList& MeiosAVista();
// The cash step: for a note at sight `troco` = the six means to the cent, summed, minus the
// note's value to the cent (below 0 a debit); for any other payment type all seven are 0.
void CalculaTroco(TCabecalhoNFe& cab);

// The note is free of charge: one of its lines has CFOP 5910 or 6910, or it is complementary.
bool NotaGratuita(TRegistroNFe& r);

// Where a refused payment sends the operator.
enum class TDestinoPagamento { Cliente, Produtos, Nenhum, AVista, Parcelas };
struct TFalhaPagamento {
    QString mensagem;
    TDestinoPagamento destino;
};
// The payment check on the recomputed note, in its order; none when it passes.
std::optional<TFalhaPagamento> ConferePagamento(TRegistroNFe& r);

} // namespace nfe
