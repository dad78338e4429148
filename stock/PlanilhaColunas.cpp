/*
 * Writes a result to a workbook from a table of column descriptions and shows the saved file.
 * Field positions and cell styles are worked out once per column, then the headings and the rows
 * go to the stream writer from top to bottom, and closing it ends the file.
 */
#include "stock/PlanilhaColunas.h"

#include "platform/sheet/Show.h"
#include "platform/sheet/Workbook.h"
#include "shell/funcoes_mensagens.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace tulvar::estoque {

void GravaPlanilhaColunas(const db::Result& tabela, std::span<const ColunaPlanilha> colunas,
                          const QString& folha, const QString& arquivo,
                          const std::function<void(int feitas)>& avanca) {
    // The folder has to exist before the writer is given a path in it.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    sheet::StreamWriter s(arquivo, folha);
    sheet::CellStyle titulo;
    titulo.bold = true;
    titulo.align = sheet::HAlign::Center;
    titulo.border = sheet::Border::Thin;
    // `campos` and `estilos` run parallel to `colunas`: index k is the same column in all three.
    std::vector<int> campos;
    std::vector<sheet::CellStyle> estilos;
    for (std::size_t k = 0; k < colunas.size(); ++k) {
        s.setColumnWidth(int(k) + 1, colunas[k].largura);
        campos.push_back(tabela.column(QLatin1String(colunas[k].campo)));
        sheet::CellStyle e;
        e.numberFormat = QString::fromLatin1(colunas[k].formato);
        estilos.push_back(e);
    }
    for (std::size_t k = 0; k < colunas.size(); ++k)
        s.write(1, int(k) + 1, QString::fromUtf8(colunas[k].titulo), titulo);
    for (int i = 0; i < tabela.rows(); ++i) {
        // Sheet rows count from 1 and the headings hold row 1, so result row 0 goes to row 2.
        const int linha = i + 2;
        for (std::size_t k = 0; k < colunas.size(); ++k) {
            sheet::Value v;
            switch (colunas[k].valor) {
            case ValorPlanilha::Numero:
                // A null number leaves `v` as constructed, so it isn't written as a 0.
                if (const auto d = tabela.decimal(i, campos[k]))
                    v = *d;
                break;
            case ValorPlanilha::Data:
                v = tabela.date(i, campos[k]).value_or(QDate());
                break;
            case ValorPlanilha::Texto:
                v = tabela.text(i, campos[k]);
                break;
            }
            s.write(linha, int(k) + 1, v, estilos[k]);
        }
        // Calling an empty std::function would throw.
        if (avanca)
            avanca(i + 1);
    }
    s.close();
}

void AbrePlanilha(const QString& arquivo) {
    if (!sheet::show(arquivo))
        Aviso(QStringLiteral("Nenhum programa de planilhas abriu o arquivo. A planilha foi gravada em:\r\n") +
              QDir::toNativeSeparators(arquivo));
}

} // namespace tulvar::estoque
