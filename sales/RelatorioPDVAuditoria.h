#pragma once

#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The POS audit report: the operations the point of sale had a salesperson authorise, for a
// period, chosen kinds of operation and one authorising salesperson or all.

namespace tulvar::sales {

// The name under which an operation code is listed; empty for a code without one.
QString NomeOperacaoAuditoria(int operacao);

// One row of the operation filter.
struct TOperacaoAuditoria {
    bool gerar = true;
    int operacao = 0;
    QString acao_executada;
};

// The codes present in `auditoria`, from the lowest, each ticked.
QList<TOperacaoAuditoria> LeOperacoesAuditoria(db::Connection& c);

struct TFiltroAuditoria {
    QDate de, ate;
    std::optional<qint64> autorizou; // nothing: every authorising salesperson
    QList<int> operacoes;            // the ticked codes
};

// The audit rows by authorising salesperson, day and time; `hora` as the time of day.
db::Result LeAuditoria(db::Connection& c, const TFiltroAuditoria& f);

// The page report over the view "Auditoria" with the parameters `Pcabecalho`, `Pempresa` and
// `Pobs`, one group per authorising salesperson.
report::Report RelatorioPDVAuditoria();

} // namespace tulvar::sales
