#pragma once

// The collection notices' data: the station's list of customers to notify (a work table with a
// tick per customer), the notified customers, their overdue installments with the value brought
// up to date and their installments still to fall due. Every value is a named parameter; "today"
// is the program's date.

#include "parties/AtualizaContas.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

namespace tulvar::receivables {

// The station's list, "tmpcobranca_<station>" (quoted; the station as digits only).
QString TabelaCobranca(int estacao);

// Drops and creates the station's list, empty.
void CriaTabelaCobranca(db::Connection& c, int estacao);

// Empties the list and fills it, every customer ticked, with each customer (once) who has an open
// installment due on or before `hoje` minus `diasVencido` days.
void CarregaClientesCobranca(db::Connection& c, int estacao, int diasVencido, const QDate& hoje);

// The list's rows (`gerar`, `codigo_cliente`, `nome`) a search shows: all for an empty text, the
// customer of that code for a number, those whose name holds the text otherwise; by code.
struct PesquisaCobranca {
    QString sql;
    db::Params params;
};
PesquisaCobranca PesquisaClientesCobranca(int estacao, const QString& texto);

// One customer's tick.
void MarcaClienteCobranca(db::Connection& c, int estacao, qint64 codigo, bool gerar);
// Every row's tick, also of rows a search hides.
void MarcaTodosCobranca(db::Connection& c, int estacao, bool gerar);
// True when some row is ticked.
bool HaClienteMarcado(db::Connection& c, int estacao);

// The choices of a run.
struct FiltroCobranca {
    int estacao = 1;
    int diasVencido = 10;
    // Empty: any. The city counts only with a state.
    QString estado;
    QString cidade;
    QString bairro;
};

// The `valor_atual` column of an overdue installment `r`: interest from the due date, or from the
// last partial payment, past the grace days, and the fine past its own days (not with a partial
// payment once the interest runs too), rounded by the database to 1 decimal when `tipo_rec_parc`
// is "N" and to 2 otherwise. Parameters from ParametrosValorAtualCobranca.
QString ExpressaoValorAtualCobranca();
db::Params ParametrosValorAtualCobranca(const parties::ParametrosJuros& j, const QDate& hoje);

// The ticked customers with an overdue installment who pass the filters (`codigo`, `nome`,
// `endereco`, `bairro`, `numero`, `nome_cidade`, `nome_estado`, `cep`, `telefone`, `celular`,
// `telefone_empresa`), by code.
db::Result ConsultaClientesCobranca(db::Connection& c, const FiltroCobranca& f, const QDate& hoje);

// Their installments overdue by at least the days (`dias_atraso`, `lancamento`, `codigo_cliente`,
// `emissao`, `vencimento`, `abc`, `valor`, `valor_atual`), by due date.
db::Result ConsultaVencidasCobranca(db::Connection& c, const FiltroCobranca& f,
                                    const parties::ParametrosJuros& j, const QDate& hoje);

// Their installments due after today (`dias_faltantes`, `lancamento`, `codigo_cliente`, `emissao`,
// `vencimento`, `abc`, `valor`), by due date.
db::Result ConsultaAVencerCobranca(db::Connection& c, const FiltroCobranca& f, const QDate& hoje);

} // namespace tulvar::receivables
