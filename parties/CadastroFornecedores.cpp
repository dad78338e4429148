/*
 * Gives the supplier register its search-key formatting and the queries behind its account lists,
 * as plain functions that touch no database.
 */
#include "parties/CadastroFornecedores.h"

// The literals are added whatever the length, as mid gives an empty string past the end: "12345"
// becomes "12.345..-". Characters after the fourteenth are dropped.
QString CnpjPesquisaFornecedor(const QString& chave) {
    return chave.mid(0, 2) + u'.' + chave.mid(2, 3) + u'.' + chave.mid(5, 3) + u'.' + chave.mid(8, 4) + u'-' +
           chave.mid(12, 2);
}

QString SqlContasFornecedor(ContasFornecedor contas) {
    switch (contas) {
    case ContasFornecedor::Pagas:
        return QStringLiteral("select lancamento, numero, data as data_recebimento, total, historico from "
                              "pagamentos1 where codigo_fornecedor = :nCod and estornado = 'N'");
    case ContasFornecedor::APagar:
        return QStringLiteral(
            "select lancamento, emissao, vencimento, documento, valor from pagar where pago "
            "= 'N' and codigo_fornecedor = :nCod");
    // Leaves the switch for the final return, so the function ends with a value on every path.
    case ContasFornecedor::EmAtraso:
        break;
    }
    return QStringLiteral("select lancamento, emissao, vencimento, documento, valor from pagar where pago = "
                          "'N' and vencimento < now() and codigo_fornecedor = :nCod");
}
