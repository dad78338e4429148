#include "stock/PlanilhaMovimentoExtra.h"

#include "platform/sheet/Show.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>

namespace tulvar::estoque {

namespace {

enum class Valor { Texto, Numero, Data };

struct Coluna {
    const char* titulo;
    double largura;
    const char* campo;
    Valor valor;
    const char* formato;
};

const Coluna kColunas[] = {
    {"LANCAMENTO", 20, "lancamento", Valor::Texto, ""},
    {"DATA", 20, "data", Valor::Data, "dd/mm/yyyy"},
    {"CÓD. PRODUTO", 20, "codigo_produto", Valor::Numero, "#0"},
    {"PRODUTO", 45, "nome_produto", Valor::Texto, ""},
    {"VALOR UN", 20, "valor_un", Valor::Numero, "#,##0.00"},
    {"QTD", 20, "qtd", Valor::Numero, "#,##0.00"},
    {"VALOR TOTAL", 20, "valor_total", Valor::Numero, "#,##0.00"},
    {"MOTIVO", 50, "motivo", Valor::Texto, ""},
    {"TIPO", 20, "tipo", Valor::Texto, ""},
    {"USUARIO", 20, "nome_usuario", Valor::Texto, ""},
};

} // namespace

QString ArquivoMovimentoExtra() {
    return sheet::documentsFile(QStringLiteral("MovimentoExtra.xlsx"));
}

void GravaPlanilhaMovimentoExtra(const db::Result& tabela, const QString& arquivo,
                                 const std::function<void(int feitas)>& avanca) {
    sheet::Workbook livro;
    sheet::Worksheet& s = livro.addSheet(QString::fromUtf8("Inventário de Produtos"));
    int colunas[std::size(kColunas)];
    for (int k = 0; k < int(std::size(kColunas)); ++k) {
        const Coluna& c = kColunas[k];
        s.setText(1, k + 1, QString::fromUtf8(c.titulo));
        s.setBold(1, k + 1);
        s.setAlign(1, k + 1, sheet::HAlign::Center);
        s.setBorder(1, k + 1, sheet::Border::Thin);
        s.setColumnWidth(k + 1, c.largura);
        colunas[k] = tabela.column(QLatin1String(c.campo));
    }
    for (int i = 0; i < tabela.rows(); ++i) {
        const int linha = i + 2;
        for (int k = 0; k < int(std::size(kColunas)); ++k) {
            const Coluna& c = kColunas[k];
            switch (c.valor) {
            case Valor::Numero:
                s.setNumber(linha, k + 1, tabela.decimal(i, colunas[k]));
                break;
            case Valor::Data:
                s.setDate(linha, k + 1, tabela.date(i, colunas[k]).value_or(QDate()));
                break;
            case Valor::Texto:
                s.setText(linha, k + 1, tabela.text(i, colunas[k]));
                break;
            }
            if (*c.formato)
                s.setNumberFormat(linha, k + 1, QString::fromLatin1(c.formato));
        }
        if (avanca)
            avanca(i + 1);
    }
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    livro.save(arquivo);
}

} // namespace tulvar::estoque
