#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/db/Pipeline.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The settlement marks of the bill selection: each open installment of the opened supplier or
// document is marked to be paid in full ("T"), in part ("P", with the amount and an optional new
// due date) or not at all (empty or a blank); the marks live in `pagar` itself and are written at
// once, each as one statement on the mark columns of one installment, outside any transaction.
namespace tulvar::payables {

// One open installment as the selection screen holds it.
struct TParcelaPagar {
    qint64 lancamento = 0;
    std::optional<qint64> codigo_fornecedor;
    QString nome_fornecedor;
    std::optional<qint64> documento;
    QString abc;
    std::optional<QDate> vencimento, emissao;
    Decimal valor;
    QString historico;
    std::optional<qint64> codigo_despesa;
    QString nome_despesa;
    QString tmp_tiporec; // as stored: every test trims it
    Decimal tmp_parcial;
    std::optional<Decimal> tmp_valor;
    std::optional<QDate> tmp_venc_parcial;
    bool pago = false;

    QString marca() const { return tmp_tiporec.trimmed(); }
};

// The open installments of a supplier, or of every supplier with that document number, in the
// order they are paid: document, due date, letter.
QList<TParcelaPagar> LeParcelasFornecedor(db::Connection& c, qint64 fornecedor);
QList<TParcelaPagar> LeParcelasDocumento(db::Connection& c, qint64 documento);
// One installment as stored, paid or not; nothing when there is none.
std::optional<TParcelaPagar> LeParcela(db::Connection& c, qint64 lancamento);
// The read of those of the keys that exist, paid or not, in one statement, to send with others
// (db::execTogether), and the installments of its answer.
db::Read LeituraParcelas(const QList<qint64>& lancamentos);
QList<TParcelaPagar> ParcelasLidas(const db::Result& r);

// "Total A Pagar" and "Total Pago" of the marks.
struct TTotaisContas {
    Decimal total_pagar, total_pago;
};
TTotaisContas TotalizaContas(const QList<TParcelaPagar>& parcelas);

// A double click: a chosen installment becomes not chosen (a single blank, no partial amount), one
// not chosen is paid in full.
void AlternaMarca(TParcelaPagar& p);
// Why a partial amount cannot be taken for the installment (it must be above 0 and below its
// value), or empty.
QString ConferePagamentoParcial(const Decimal& parcial, const TParcelaPagar& p);

// "Baixar Valor": the typed amount spread over the installments in their order, skipping those paid
// in full: each is paid in full while the amount reaches it, the rest goes to the next one as a
// partial amount. The refusal ("Valor Baixar Não Informado !", "Valor Baixar Inválido !" for an
// amount not above 0, unreadable or above `total_pagar`) leaves every mark as it was.
struct TEspalhamento {
    QString recusa;
    QList<int> alteradas; // the installments whose marks changed, in order
};
TEspalhamento EspalhaValor(QList<TParcelaPagar>& parcelas, const QString& valorBaixar,
                           const Decimal& totalPagar);

// Stores the installment's marks (`tmp_tiporec`, `tmp_parcial`, `tmp_venc_parcial`) in one statement.
void GravaMarca(db::Connection& c, const TParcelaPagar& p);

} // namespace tulvar::payables
