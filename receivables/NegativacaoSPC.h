#pragma once

// The credit-protection registration form of a customer with overdue installments: the
// customer's identification and address, the oldest overdue installment's document and dates, the
// sum overdue and the store's member code, in two copies (the second marked "COPIA"), on the
// dot-matrix printer or as a two-page report. Nothing is written.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tulvar::receivables {

// The credit association's heading: three short lines and its full name, installation text read
// from the program's configuration file (section "SPC"); blank when not set.
struct CabecalhoSPC {
    QString linha1, linha2, linha3, nome;
};
CabecalhoSPC LeCabecalhoSPC(const QString& arquivoIni);

// The customer's open installments due before `hoje` with the customer's columns, oldest first
// (`nome`, `endereco`, `bairro`, `numero`, `complemento`, `cep`, `nome_cidade`, `nome_estado`,
// `cpf`, `rg`, `estado_civil`, `nascimento`, `filiacao1`, `filiacao2`, `nome_conjuge`,
// `nascimento_conjuge`, `sexo` as "MASC", "FEM" or a blank, `documento`, `vencimento`, `valor`,
// `emissao`).
db::Result ConsultaNegativacao(db::Connection& c, qint64 cliente, const QDate& hoje);

// What the form shows: the first row of the query, the sum of its values, the store's member
// code and name, the heading and the day of the communication.
struct FormularioSPC {
    const db::Result* tabela = nullptr;
    Decimal nValor;
    QString codigoEmpresa;
    QString razaoSocial;
    CabecalhoSPC cabecalho;
    QDate hoje;
};

// The sum of `valor` over the rows.
Decimal SomaNegativacao(const db::Result& tabela);

// One item of the form: its text at a 0-based column of a 1-based line.
struct ItemSPC {
    int linha = 0;
    int coluna = 0;
    QString texto;
    bool negrito = false;
    // The page report's city and state are in Arial.
    bool arial = false;
};

// The form's items in printing order. `copia` marks the second copy; `pagina` gives the page
// report's form (the complement line under the address on the first page, the member line
// "code/name" and the value whole).
QList<ItemSPC> ItensFormularioSPC(const FormularioSPC& f, bool copia, bool pagina = false);

// The two dot-matrix copies, the print dialog before the first only. False when the user gave
// up in the dialog (nothing printed).
bool ImprimirFormularioSPC(print::TextPrinter& p, const FormularioSPC& f);

// The two-page report ("Pagina" and "Pagina2"), `pObs` the value and `pCod` the member line.
report::Report RelatorioNegativacaoSPC(const FormularioSPC& f);

} // namespace tulvar::receivables
