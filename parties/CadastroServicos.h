#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QString>

// The service register's rules, callable without a window.

// The numbers of the sales that hold the service, ascending.
QList<qint64> VendasDoServico(tulvar::db::Connection& conexao, qint64 codigo);
// The refusal of a service that sales hold, with their numbers ("9, 15").
QString MensagemVendasServico(const QList<qint64>& vendas);
// Whether the fiscal printer's tax table has the code.
bool AliquotaExiste(tulvar::db::Connection& conexao, const QString& aliquota);
