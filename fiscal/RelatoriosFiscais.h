#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QDate>

// The reports of issued fiscal documents for a period: NF-e sales with their CFOP and ICMS
// situation, cancelled NF-e, the NF-e of one customer, and the sales documented by SAT CF-e,
// fiscal-printer coupon or NFC-e (also by CFOP). Read only. A note's items are those of its own
// store (notes are numbered per store).

// The authorised exit NF-e of the period, one row per note, item CFOP and CST (`numero`,
// `emissao`, `codigo_cliente`, `nome_cliente`, `valor_nota`, `cfop`, `cst_icms`, `cnpj`).
tulvar::db::Result ConsultaVendasNFe(tulvar::db::Connection& c, const QDate& de, const QDate& ate);
// The value of the notes of those rows, each note once however many lines it has.
tulvar::Decimal TotalVendasNFe(const tulvar::db::Result& linhas);

// The NF-e cancelled in the period.
tulvar::db::Result ConsultaNFeCanceladas(tulvar::db::Connection& c, const QDate& de, const QDate& ate);
// Every NF-e of the customer in the period, cancelled ones included.
tulvar::db::Result ConsultaNFeCliente(tulvar::db::Connection& c, qint64 cliente, const QDate& de,
                                      const QDate& ate);

// The sales of the period documented by a coupon ("C"), a SAT CF-e ("S") or an NFC-e ("N")
// whose document is not cancelled; an empty date selects nothing.
tulvar::db::Result ConsultaVendasSAT(tulvar::db::Connection& c, const QDate& de, const QDate& ate);
// The same by sale and item CFOP (`numero`, `numero_cfe`, `emissao`, `total`, `cfop`), in CFOP order.
tulvar::db::Result ConsultaVendasSATCfop(tulvar::db::Connection& c, const QDate& de, const QDate& ate);
// Their totals per CFOP (`cfop`, `total`).
tulvar::db::Result ConsultaTotaisCfopSAT(tulvar::db::Connection& c, const QDate& de, const QDate& ate);

// The page reports. Parameters `Pempresa`, `Pcabecalho`, `Pobs` (the SAT ones `pEmpresa`,
// `pCabecalho`, `pObs`); the data view "Tabela" (and "Cfop" for the CFOP totals).
// `PTotal`: the period's value (TotalVendasNFe), printed as "R$ #,##0.00".
tulvar::report::Report RelatorioVendaNFE();
tulvar::report::Report RelatorioNFECanceladas();
// `PCli`: the customer's name, in the header.
tulvar::report::Report RelatorioNFECliente();
tulvar::report::Report RelatorioVendasSAT();
tulvar::report::Report RelatorioVendasSATCfop();
