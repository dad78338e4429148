#pragma once

#include "platform/core/Failure.h"
#include "platform/db/Connection.h"

#include <QString>

namespace tulvar::nfe {

// "Essa empresa já foi cadastrada, impossível continuar!": this station has a row with that tax
// number already.
class EmpresaJaCadastrada : public Failure {
public:
    EmpresaJaCadastrada();
};

// The store number proposed for a new row: one more than the largest `loja` of all stations.
int ProximaLoja(db::Connection& conexao);

// The new store's row as "&Empresas" starts it: every column of the station's first row from the
// table's third column on (the station number and the certificate file are not copied), the
// protected texts as stored, with the company data cleared (`codigo_empresa`, `emitente_pessoa`,
// `emitente_cnpj`, `emitente_razaosocial`, `emitente_nomefantasia`, `emitente_ie`, `emitente_im`,
// `emitente_cnae`). Empty when the station has no row.
db::Params LinhaNovaLoja(db::Connection& conexao, int estacao);

// True when station `estacao` has a row with the tax number `cnpj`, compared as shown (with its
// punctuation).
bool EmpresaCadastrada(db::Connection& conexao, int estacao, const QString& cnpj);

// Saves a new settings row of station `estacao` in one transaction, under a transaction-level
// advisory lock on (parametros_nota, stores): the store number is taken again there, the
// duplicate tax-number check runs (throws EmpresaJaCadastrada, nothing saved), and the row is
// inserted with `colunas` (every column of the row but `estacao` and `loja`). Two stations adding
// a store at once get different numbers. Returns the store number given. A database error
// reaches the caller with nothing saved.
int GravaNovaLoja(db::Connection& conexao, int estacao, const QString& cnpj, const db::Params& colunas);

} // namespace tulvar::nfe
