#pragma once

#include "cash/ComprovanteCaixa.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "receivables/ContasReceber.h"
#include "shell/ConfigSistema.h"
#include "shell/ParametrosEstacao.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The customer's statement of open installments: a page report, or a 48-column voucher on the
// station's receipt printer by its printer code. Nothing in the database changes.

namespace tulvar::receivables {

// What the settlement screen hands the statement.
struct TDadosExtrato {
    QString titulo; // the screen's caption: the print job's title
    QString codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor;
    TConfigSistema empresa;
    QString logo; // the company's logo picture, shown when the fiscal settings name one
};

// The station's statement settings (`parametros_caixa`).
struct TOpcoesExtrato {
    bool nominal = false;    // `extrato` "Imprime Valor Nominal": face values instead of today's
    bool endereco = false;   // `extrato_cliente` "I": the customer's address block
    bool parcelas = true;    // `recibo_extrato`: the installment rows on the raw voucher
    bool tornaPadrao = true; // `seta_impressora_padrao`: the other printer is the job's default
};
TOpcoesExtrato LeOpcoesExtrato(db::Connection& c, int estacao);

// The customer's address block.
struct TEnderecoCliente {
    QString endereco, bairro, nome_cidade, telefone;
};
TEnderecoCliente LeEnderecoCliente(db::Connection& c, const QString& codigo);

// The voucher's lines for the printer's path; `endereco` only when the block is printed.
TComprovante ComprovanteExtrato(TSaidaComprovante saida, const TDadosExtrato& dados,
                                const QList<TParcelaReceber>& parcelas, const TOpcoesExtrato& opcoes,
                                const std::optional<TEnderecoCliente>& endereco, const QDateTime& agora,
                                int linhasPular);

// The page report: the store's heading from its fiscal settings (view "ParametrosNFE"), the
// seller and the customer (parameters), the open installments (view "Receber").
report::Report RelatorioExtrato();
// The report with its data and parameters for the customer; `parametrosNFE` the main window's
// settings, or none to read the station's row.
report::Report PreparaRelatorioExtrato(db::Connection& c, int estacao, const TDadosExtrato& dados,
                                       const TParametros* parametrosNFE);

// "&Imprimir Extrato": asks whether to print on the ink or laser printer (the page report) or on
// the receipt printer (the voucher over `parcelas` as the screen holds them).
void ImprimeExtrato(db::Connection& c, int estacao, const TDadosExtrato& dados,
                    const QList<TParcelaReceber>& parcelas, const TParametros* parametrosNFE, QWidget* pai);

} // namespace tulvar::receivables
