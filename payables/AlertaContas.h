#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

// The picture of the money due on a day: installments to pay and to receive due that day or
// overdue (count and sum), the open ones due in the next days, the active bank accounts and the
// day's cash totals of every station. "Today" is the program's date, handed in, never the
// server's.
namespace tulvar::payables {

struct TSomaContas {
    qint64 quantidade = 0;
    Decimal valor;
};

struct TCaixaDia {
    Decimal dinheiro, cheque_bom, cheque_pre, cartao;
    // What the panel's "Total" shows: the four amounts it lists (the opening float is not one).
    Decimal total() const;
};

struct TResumoContas {
    TSomaContas pagarHoje, pagarVencidas, receberHoje, receberVencidas;
    TCaixaDia caixa;
};

// The labels of the counts and sums.
struct TRotulosAlerta {
    QString contasHoje, totalContasHoje, contasVencidas, totalContasVencidas;
    QString receberHoje, totalReceberHoje, receberVencidas, totalReceberVencidas;
};
TRotulosAlerta RotulosAlerta(const TResumoContas& r);

struct TConsultaAlerta {
    QString sql;
    db::Params params;
};
// Open installments to receive and to pay due today or before (with their amounts).
TConsultaAlerta ConsultaReceberVencidas(const QDate& hoje);
TConsultaAlerta ConsultaPagarVencidas(const QDate& hoje);
// Open installments due after today and no later than `dias` days on.
TConsultaAlerta ConsultaReceberFuturas(const QDate& hoje, int dias);
TConsultaAlerta ConsultaPagarFuturas(const QDate& hoje, int dias);
// The active bank accounts with their balance, limit and both together.
TConsultaAlerta ConsultaSaldosBancarios();
// The day's sums of every station's cash sessions.
TConsultaAlerta ConsultaCaixaDia(const QDate& hoje);

// Everything the window shows, read in one snapshot and one round trip: the counts and sums, the
// due lists, the lists of the next `dias` days and the banks.
struct TAlertaLido {
    TResumoContas resumo;
    db::Result receber, pagar, receberFuturo, pagarFuturo, bancos;
};
TAlertaLido LeAlertaContas(db::Connection& c, const QDate& hoje, int dias);

// Switches the window off at the start of the day for the station and store.
void DesativaAlertaContas(db::Connection& c, int estacao, int loja);

} // namespace tulvar::payables
