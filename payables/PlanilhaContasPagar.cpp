/*
 * Exports a supplier bills report to a spreadsheet. One function turns the filter into a query,
 * and another writes its result as a workbook: heading, title row, then one coloured row per
 * installment. The two are tied by the column names of the select, which the writer looks up, so a
 * name changed in one must change in the other. The file is saved only after the last row.
 */
#include "payables/PlanilhaContasPagar.h"

#include "platform/sheet/Show.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>

namespace tulvar::payables {

namespace {

// Entry k fills sheet column k + 1, so the order here must match the column numbers used for the
// cells below.
const struct {
    const char* titulo;
    double largura;
} kTitulos[] = {{"LANÇAMENTO", 22},   {"FORNECEDOR", 45}, {"DOCUMENTO", 5},
                {"POSSUI NOTA?", 10}, {"EMISSÃO", 16},    {"VENCIMENTO", 16},
                {"VALOR", 16},        {"DATA PAGTO", 16}, {"HISTÓRICO", 16}};
const int kLinhaTitulos = 6;
// The spreadsheet's colour numbers 65535, 32768 and 255 (red + 256 green + 65536 blue).
const QColor kAmarelo(255, 255, 0), kVerde(0, 128, 0), kVermelho(255, 0, 0);

// E, F and H: empty when null, else the date shown "dd/mm/aaaa".
void Data(sheet::Worksheet& s, int linha, int coluna, const std::optional<QDate>& d) {
    if (!d) {
        s.setText(linha, coluna, QString());
        return;
    }
    s.setNumberFormat(linha, coluna, sheet::localFormat(QStringLiteral("dd/mm/aaaa")));
    s.setDate(linha, coluna, *d);
}

} // namespace

QString ArquivoPlanilhaContasPagar() {
    return sheet::documentsFile(QStringLiteral("RELATORIO_CONTAS_A_PAGAR.xlsx"));
}

db::Result ConsultaPlanilhaContasPagar(db::Connection& c, const FiltroContasPagarPagas& f) {
    // Both ends of the period are included. The join drops an installment whose supplier code has
    // no match.
    QString sql = QStringLiteral(
        "select f.codigo, f.nome, p.lancamento, p.pago,  p.emissao, p.vencimento, p.documento, p.valor, "
        "p.data_pagto, p.historico, p.valor_pago, p.possui_nota      from pagar p, fornecedores f       "
        "where "
        "vencimento between :De and :Ate and p.codigo_fornecedor = f.codigo ");
    // With any other choice no condition is added, and paid and open installments both come.
    if (f.escolha == EscolhaContasPagar::Pagas)
        sql += QStringLiteral(" and p.pago = 'S'");
    else if (f.escolha == EscolhaContasPagar::APagar)
        sql += QStringLiteral(" and p.pago = 'N'");
    // The text so far may end right after a quote, so each piece added here must bring its own
    // leading space.
    return c.exec(sql + FiltroNotaPagar(f.nota) + OrdemDasContasPagar(f.ordem),
                  {{QStringLiteral("De"), f.periodo.de}, {QStringLiteral("Ate"), f.periodo.ate}});
}

void GravaPlanilhaContasPagar(const db::Result& tabela, const receivables::EmpresaPlanilha& empresa,
                              const QString& arquivo, const std::function<void(int feitas)>& avanca) {
    sheet::Workbook livro;
    sheet::Worksheet& s = livro.addSheet(QStringLiteral("Relatório de Contas a Pagar"));
    receivables::CabecalhoPlanilha(s, QStringLiteral("Relatório de Contas a Pagar"), empresa);
    for (int k = 0; k < int(std::size(kTitulos)); ++k) {
        s.setText(kLinhaTitulos, k + 1, QString::fromUtf8(kTitulos[k].titulo));
        s.setFill(kLinhaTitulos, k + 1, kAmarelo);
        receivables::DestaquePlanilha(s, kLinhaTitulos, k + 1, kTitulos[k].largura);
    }
    const auto col = [&tabela](const char* nome) { return tabela.column(QLatin1String(nome)); };
    const int lancamento = col("lancamento"), codigo = col("codigo"), nome = col("nome"),
              documento = col("documento"), nota = col("possui_nota"), emissao = col("emissao"),
              vencimento = col("vencimento"), valor = col("valor"), pagto = col("data_pagto"),
              historico = col("historico"), pago = col("pago");
    for (int i = 0; i < tabela.rows(); ++i) {
        // Data starts right under the titles: result row 0 goes to sheet row 7.
        const int linha = kLinhaTitulos + 1 + i;
        const QString situacao = tabela.text(i, pago);
        // Paid rows are green and open ones red across all nine columns; any other value leaves
        // the row unfilled.
        if (situacao == u"S" || situacao == u"N")
            for (int k = 1; k <= 9; ++k)
                s.setFill(linha, k, situacao == u"S" ? kVerde : kVermelho);
        s.setText(linha, 1, tabela.text(i, lancamento));
        s.setText(linha, 2, tabela.text(i, codigo) + QStringLiteral("-") + tabela.text(i, nome));
        s.setText(linha, 3, tabela.text(i, documento));
        s.setText(linha, 4, tabela.text(i, nota));
        Data(s, linha, 5, tabela.date(i, emissao));
        Data(s, linha, 6, tabela.date(i, vencimento));
        s.setNumberFormat(linha, 7, receivables::FormatoReaisPlanilha());
        // Stored as a number with a currency format, not as text, so the sheet can still calculate
        // with it.
        s.setNumber(linha, 7, tabela.decimal(i, valor));
        Data(s, linha, 8, tabela.date(i, pagto));
        s.setText(linha, 9, tabela.text(i, historico));
        // The callback is optional. It gets the count of rows done, from 1 up to the total, and is
        // not called for an empty result.
        if (avanca)
            avanca(i + 1);
    }
    // The target folder may not exist yet, so its whole path is created before saving.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    livro.save(arquivo);
}

} // namespace tulvar::payables
