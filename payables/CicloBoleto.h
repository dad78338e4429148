#pragma once

#include "payables/ConfiguracaoBoleto.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <vector>

// The life of a boleto and its receivables, for every screen that moves it on: created (its row,
// its receivables linked with their nosso números), pending (not excluded, not sent, with an open
// receivable not yet sent), sent (in a remittance), excluded (its receivables free for another
// boleto, their nosso números kept). Paid is the receivables' own mark, set by the return file.
// Each step runs inside the caller's transaction, under the caller's locks.

namespace tulvar::payables {

// The company's address as the beneficiary's (the store's fiscal settings).
struct TEnderecoEmpresa {
    QString bairro, complemento, logradouro, telefone, cep;
};

struct TNovoBoleto {
    TConfiguracaoBoleto configuracao;
    std::vector<qint64> receber; // the receivables it collects, all of one customer
    // Grouped: one title for the sum, on this due date and issue date, and one nosso número.
    bool agrupado = false;
    QDate vencimento, emissao;
};

struct TBoletoCriado {
    qint64 lancamento = 0;
    std::vector<qint64> nossosNumeros; // one per receivable, in their order (all alike when grouped)
};

// Created: the `boletos` row (the settings, the account as beneficiary with the company's address,
// the first receivable's customer as payer) and the receivables linked.
TBoletoCriado CriaBoleto(db::Connection& c, const TNovoBoleto& b, const TEnderecoEmpresa& empresa);

// The condition of a pending boleto over `boletos b`, for the remittance's lists.
extern const char* const kCondicaoBoletoPendente;
bool BoletoPendente(db::Connection& c, qint64 lancamento);
// Sent in remittance `numeroRemessa`: the boleto and all its receivables marked.
void MarcaBoletoEnviado(db::Connection& c, qint64 lancamento, qint64 numeroRemessa);
// The same for many boletos in two statements.
// "{1,2,3}": boletos or receivables cross as one array parameter, so that one statement serves them all.
QString ListaLancamentos(const std::vector<qint64>& lancamentos);

void MarcaBoletosEnviados(db::Connection& c, const std::vector<qint64>& lancamentos, qint64 numeroRemessa);
// Excluded with the note `historico`: its receivables released.
void ExcluiBoleto(db::Connection& c, qint64 lancamento, const QString& historico);

} // namespace tulvar::payables
