/*
 * Supplies the column table, sheet name and file path for the stock movements and leaves the
 * writing to GravaPlanilhaColunas.
 */
#include "stock/PlanilhaMovimentoExtra.h"

#include "platform/sheet/Show.h"
#include "stock/PlanilhaColunas.h"

namespace tulvar::estoque {

namespace {

using enum ValorPlanilha;
// The order here is the column order of the sheet, and each third entry must be a field of the
// result. "#0" shows code 1234 without grouping, while "#,##0.00" shows 1234.5 with grouping and
// two decimals.
const ColunaPlanilha kColunas[] = {
    {"LANCAMENTO", 20, "lancamento", Texto, ""},
    {"DATA", 20, "data", Data, "dd/mm/yyyy"},
    {"CÓD. PRODUTO", 20, "codigo_produto", Numero, "#0"},
    {"PRODUTO", 45, "nome_produto", Texto, ""},
    {"VALOR UN", 20, "valor_un", Numero, "#,##0.00"},
    {"QTD", 20, "qtd", Numero, "#,##0.00"},
    {"VALOR TOTAL", 20, "valor_total", Numero, "#,##0.00"},
    {"MOTIVO", 50, "motivo", Texto, ""},
    {"TIPO", 20, "tipo", Texto, ""},
    {"USUARIO", 20, "nome_usuario", Texto, ""},
};

} // namespace

QString ArquivoMovimentoExtra() {
    return sheet::documentsFile(QStringLiteral("MovimentoExtra.xlsx"));
}

void GravaPlanilhaMovimentoExtra(const db::Result& tabela, const QString& arquivo,
                                 const std::function<void(int feitas)>& avanca) {
    GravaPlanilhaColunas(tabela, kColunas, QString::fromUtf8("Inventário de Produtos"), arquivo, avanca);
}

} // namespace tulvar::estoque
