#pragma once

#include "parties/AtualizaContas.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// A customer's open installments (`receber` rows with `recebido` "N") as the settlement screen
// works on them: brought up to date with interest, fine and rounding, marked to be settled in full
// or in part, totalled. The work columns live in the rows themselves and every change is written
// at once, so the booking reads the marks as the operator left them.
//
// The up-to-date rule itself is parties::CalculaParcela (with ArredondaUltimaCasaDecimal): the
// customer reports apply it too, and both must show the same amount due.

namespace tulvar::receivables {

using parties::ArredondaUltimaCasaDecimal;
using parties::ParametrosJuros;

// The marks of `tmp_tiporec`.
namespace TipoBaixa {
inline const QString Nenhuma = QStringLiteral(" ");
inline const QString Total = QStringLiteral("T");
inline const QString Parcial = QStringLiteral("P");
} // namespace TipoBaixa

// One open installment with its work columns.
struct TParcelaReceber {
    qint64 lancamento = 0;
    qint64 codigo_cliente = 0;
    QString nome_cliente;
    std::optional<QDate> emissao;
    std::optional<QDate> vencimento;
    std::optional<qint64> documento;
    std::optional<qint64> documento_vendas;
    QString abc;
    std::optional<qint64> numero_protocolo;
    Decimal valor;        // principal still owed
    Decimal valor_t_parc; // principal paid by partial payments
    std::optional<QDate> data_parc;
    QString tmp_tiporec = TipoBaixa::Nenhuma;
    qint64 tmp_dias = 0;
    Decimal tmp_valor; // today's value
    Decimal tmp_juros; // tmp_valor - valor
    Decimal tmp_parcial;
    std::optional<QDate> tmp_venc_parcial;
    std::optional<Decimal> valor_s_juro;
    Decimal tmp_debito_acumulado;
    Decimal tmp_debito_acumulado_juros;
};

// The orders of the list: the account opened by customer lists the oldest due date first; the
// account opened by a document or protocol lists by document. The running sums and the spreading
// of "Baixar Valor" follow the list's order.
enum class TOrdemParcelas { Vencimento, Documento };

// The customer's open installments in that order.
QList<TParcelaReceber> LeParcelasAbertas(db::Connection& c, qint64 cliente, TOrdemParcelas ordem);

// Brings every open installment of the customer up to date for `hoje`: the marks cleared, days
// late, value and interest by the station's rule, the running sums of `valor` and of the value
// down the list. One read and one set-based statement in one transaction; the rows are locked
// while it runs so a booking of another station cannot slip in between. Answers how many
// installments are open (0: nothing written).
int IniciaContas(db::Connection& c, qint64 cliente, const ParametrosJuros& juros, const QDate& hoje,
                 TOrdemParcelas ordem);

// The two totals of the screen.
struct TTotaisContas {
    Decimal total_receber;
    Decimal total_recebido;
};
// Unmarked rows without an earlier partial payment are owed in full; "T" rows are received in
// full; "P" rows, and any other row with an earlier partial payment, are owed their value less the
// amount being paid, which is received.
TTotaisContas TotalizaContas(const QList<TParcelaReceber>& parcelas);

// The marks on one row.
void BaixarTotal(TParcelaReceber& p);
void EstornarBaixa(TParcelaReceber& p);
// A double click: a marked row loses its mark and partial amount (not its new due date); an
// unmarked one is marked in full.
void AlternaBaixa(TParcelaReceber& p);
// A partial amount above 0 and below the row's value; false (the row unchanged) otherwise.
bool BaixarParcial(TParcelaReceber& p, const Decimal& valor_parcial,
                   const std::optional<QDate>& novo_vencimento);

// "Baixar Valor": spreads the amount over the rows in list order. Refused when missing, not above
// 0 or (in centavos) above what is left to receive.
enum class TBaixaValor { Feita, NaoInformado, Invalido };
struct TResultadoBaixaValor {
    TBaixaValor situacao = TBaixaValor::Feita;
    QList<int> alteradas; // indexes of the rows marked
};
TResultadoBaixaValor BaixarValor(QList<TParcelaReceber>& parcelas, const std::optional<Decimal>& valor_baixar,
                                 const Decimal& total_receber);

// Writes the marks of the rows (`tmp_tiporec`, `tmp_parcial`, `tmp_venc_parcial`,
// `valor_s_juro`) in one statement.
void GravaMarcas(db::Connection& c, const QList<TParcelaReceber>& parcelas);

// The customer of the first open installment of a document or of a sale's protocol, or nothing.
std::optional<qint64> ClienteDoDocumento(db::Connection& c, qint64 documento);
std::optional<qint64> ClienteDoProtocolo(db::Connection& c, qint64 protocolo);

} // namespace tulvar::receivables
