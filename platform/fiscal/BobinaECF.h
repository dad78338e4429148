#pragma once

#include "platform/fiscal/ImpressoraFiscalSoftware.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tulvar::fiscal {

// What the software fiscal printer prints on its tape and writes to its report file, from its
// state: the X reading, the Z reduction, the fiscal memory reading and the type-60 master record.

QStringList LinhasLeituraX(const ImpressoraFiscalSoftware::Estado& e, const QDateTime& momento);
QStringList LinhasReducaoZ(const ImpressoraFiscalSoftware::Estado& e, const QDateTime& momento);
// The reductions of the fiscal memory that `periodo` describes (its heading line).
QStringList LinhasMemoriaFiscal(const QList<ImpressoraFiscalSoftware::Reducao>& reducoes,
                                const QString& periodo, const QDateTime& momento);

// The printer's serial number as its records carry it.
QString NumeroSerieECF();
// The type-60 master record (126 characters) of the movement of `data`: the coupons of the open
// day, its reduction counter, gross sales and grand total.
QString RegistroTipo60Mestre(const ImpressoraFiscalSoftware::Estado& e, const QDate& data);

} // namespace tulvar::fiscal
