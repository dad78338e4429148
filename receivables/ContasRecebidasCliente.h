#pragma once

// What a customer owed and paid in a period: the open installments due in it, the ones settled in
// it, or both, each with a text telling how it stands or how it was paid.

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

namespace tulvar::receivables {

// 0 "A Receber", 1 "Recebidas", 2 "Todas".
enum class ContasCliente { AReceber = 0, Recebidas = 1, Todas = 2 };
QString TituloContas(ContasCliente contas);

// `codigo_cliente`, `nome_cliente`, `lancamento`, `emissao`, `vencimento`, `documento`, `abc`,
// `valor`, `data_recebimento`, `valor_recebido` and `situacao` ("PAGTO COM ATRASO 3 DIAS",
// "PAGTO PONTUAL", "PAGTO ANTECIPADO", "A VENCER", "VENCENDO HOJE", "VENCIDO A 4 DIAS"), as of
// `hoje`.
db::Result ConsultaContasRecebidasCliente(db::Connection& c, qint64 cliente, const parties::Periodo& periodo,
                                          ContasCliente contas, const QDate& hoje);

// "Período De: 01/03/2026   Até: 31/03/2026   -   Contas Todas", from the dates as typed.
QString TextoPeriodoContas(const QString& de, const QString& ate, ContasCliente contas);

// The listing; with no rows its heading names the customer given.
void ImprimirContasRecebidasCliente(print::TextPrinter& printer, const QString& nomeEmpresa,
                                    const QString& titulo, const QString& textoPeriodo,
                                    const db::Result& tabela, qint64 cliente, const QString& nomeCliente);

// The page report over the view `Tabela`; an open installment not yet due shows its text in red.
report::Report RelatorioContasRecebidasCliente();

} // namespace tulvar::receivables
