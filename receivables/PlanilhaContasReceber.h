#pragma once

// Every installment open in a period of due dates, with its value brought up to date, as a
// workbook: the store's heading, thirteen titled columns and one row per installment.

#include "parties/AtualizaContas.h"
#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"
#include "platform/sheet/Workbook.h"
#include "receivables/ConsultasContasReceber.h"

#include <QDate>
#include <QString>

#include <functional>

namespace tulvar::receivables {

// "RELATORIO_CONTAS_A_RECEBER.xlsx" in the user's documents folder.
QString ArquivoPlanilhaContasReceber();

// The export's rows: `documento_vendas`, `descricao` (the sale's description, "À VISTA" for a
// sale without one, null without a sale), `emissao`, `codigo_cliente`, `nome_cliente`, `cpf`,
// `endereco`, `telefone`, `numero`, `cep`, `abc`, `vencimento`, `valor`, `valor_atual`, in the
// report's order. No other filter of the screen applies.
db::Result ConsultaPlanilhaContas(db::Connection& c, const parties::Periodo& vencimento, OrdemContas ordem,
                                  const parties::ParametrosJuros& j, const QDate& hoje);

struct EmpresaPlanilha {
    QString nome, telefone, cidade, estado;
};

// The exports' store heading: `titulo`, the company's name, "Telefone: " and "Cidade/Estado: " in
// C1 to C4, each bold, centred and bordered, column C 22 wide while they are written.
void CabecalhoPlanilha(sheet::Worksheet& s, const QString& titulo, const EmpresaPlanilha& empresa);
// A heading cell: bold, column `coluna` `largura` wide, centred, bordered.
void DestaquePlanilha(sheet::Worksheet& s, int linha, int coluna, double largura);
// The exports' money: "R$ #.##0,00_);(R$ #.##0,00)" in the file's notation.
QString FormatoReaisPlanilha();

// Writes the rows to `arquivo`, replacing an older file; `avanca` is called after each row with
// the rows written. Throws sheet::SheetError.
void GravaPlanilhaContas(const db::Result& tabela, const EmpresaPlanilha& empresa, const QString& arquivo,
                         const std::function<void(int feitas)>& avanca = {});

} // namespace tulvar::receivables
