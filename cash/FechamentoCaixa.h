#pragma once

#include "cash/ComprovanteCaixa.h"
#include "cash/ValoresCaixa.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// The closing of a station's cash session: the session row as the closing screens show it, the
// closing vouchers, the update that marks it closed and the business date put back afterwards.

// A session row as loaded for a closing: its keys and every amount column by name.
struct TCaixaFechamento {
    int numero = 0;
    QDate data;
    int estacao = 1;
    int turno = 1;
    QMap<QString, tulvar::Decimal> valores;

    // The amount column (0 when null).
    tulvar::Decimal valor(const QString& coluna) const { return valores.value(coluna.toLower()); }
};

// The station's open session of `data` (any shift; the first when there are several), the one
// the simple totals write; nothing when there is none.
std::optional<TCaixaFechamento> LeCaixaAbertoData(tulvar::db::Connection& conexao, int estacao,
                                                  const QDate& data);
// The station's open session of `data` and shift, the one the full totals write.
std::optional<TCaixaFechamento> LeCaixaAbertoTurno(tulvar::db::Connection& conexao, int estacao,
                                                   const QDate& data, int turno);

// Whether the session is still open (another window or station may have closed it).
bool CaixaAindaAberto(tulvar::db::Connection& conexao, int numero);

// Marks the session closed, writing `turno` too when given, in one statement that finds it still
// open. False, and nothing written, when it was closed meanwhile or is gone.
bool FechaCaixa(tulvar::db::Connection& conexao, int numero, std::optional<int> turno);

// The closing voucher of the text (codes "01", "03") and receipt-printer ("02") paths, the same
// for both closings: the company and "FECHAMENTO" as titles, the date line, eight value lines and
// the discount; the feed of `linhasPular`.
// `documento` is the caption of the screen that prints.
TComprovante ComprovanteFechamento(const QString& documento, const TDadosComprovanteCaixa& dados,
                                   const TCaixaFechamento& caixa, const tulvar::Decimal& desconto,
                                   TSaidaComprovante saida, int linhasPular);
// The simple closing's raw voucher (code "04"), 48 columns, ending with ESC w and the feed.
TComprovante ComprovanteFechamentoSimples(const TDadosComprovanteCaixa& dados, const TCaixaFechamento& caixa,
                                          const tulvar::Decimal& desconto, int linhasPular);

// The full closing's raw voucher (code "04"), 48 columns: fifteen value lines, the discount once
// more, the cashier's signature, then ESC m and the feed.
TComprovante ComprovanteFechamentoCompleto(const QString& documento, const TDadosComprovanteCaixa& dados,
                                           const TCaixaFechamento& caixa, const tulvar::Decimal& desconto,
                                           int linhasPular);

// Prints a closing voucher by the printer's code. False only when the printing layer refused the
// job (its message shown): the closing then stops with the session still open, so the cashier
// can confirm again. The receipt printer's port messages do not stop a closing.
bool ImprimeComprovanteFechamento(const TImpressoraCaixa& impressora, const TComprovante& comprovante);

// After a manager's reopening of an earlier day (`voltaData`), the program's business date goes
// back to the real date `atualizaData`, keeping the time of day; the flag is cleared in any case.
// The computer's clock is never touched.
void VoltaDataFechamento(bool& voltaData, const QDateTime& atualizaData);
