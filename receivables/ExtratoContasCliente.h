#pragma once

// A customer's statement: the customer's record and every open installment with its interest to
// a date at a monthly rate, as a dot-matrix listing or a page report.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QString>

namespace tulvar::receivables {

// The interest an open installment has earned by `:pData` at `:pJuros` percent a month (a
// thirtieth of it a day, on `valor`, counted from the day after the due date), rounded to the
// cent; nothing before it is overdue. An SQL expression over `receber`.
QString JurosAteAData();

// `lancamento`, `emissao`, `vencimento`, `documento`, `abc`, `valor`, `valor_juros`,
// `valor_com_juros` of the customer's open installments, by `lancamento`.
db::Result ConsultaExtratoCliente(db::Connection& c, qint64 cliente, const Decimal& juros, const QDate& hoje);
// The customer's record, `nome_cidade` read as `cidade`.
db::Result ConsultaCadastroExtrato(db::Connection& c, qint64 cliente);

// "Cliente: NOME Código: 12 - % Juros Ao Mês: 2,00", the line under the title.
QString TextoClienteJuros(const QString& nome, qint64 cliente, const Decimal& juros);

void ImprimirExtratoCliente(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                            const QString& cabecalhoCliente, const db::Result& tabela,
                            const db::Result& cadastro);

// The page report over the views `tabela` (the installments) and `Tabela2` (the record).
report::Report RelatorioExtratoCliente();

} // namespace tulvar::receivables
