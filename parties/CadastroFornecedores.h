#pragma once

#include <QString>

// The supplier register's rules, callable without a window.

// The key of a Cnpj search rewritten with the literals of the register's own mask: characters
// 1-2, ".", 3-5, ".", 6-8, ".", 9-12, "-", 13-14 ("12345678000195" -> "12.345.678.0001-95").
QString CnpjPesquisaFornecedor(const QString& chave);

// The sub-pages of the supplier's "Financeiro" page, in order, and the rows each shows for the
// supplier (parameter nCod).
enum class ContasFornecedor { Pagas, APagar, EmAtraso };
QString SqlContasFornecedor(ContasFornecedor contas);
