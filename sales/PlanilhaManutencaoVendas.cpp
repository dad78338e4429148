/*
 * Streams the sales of a period from a database cursor into a workbook, block by block. One column
 * table drives the widths, the header and the cells of each sale, so the three stay aligned. The
 * query names its fields separately, and the table finds them by name, not by position. The title
 * is in row 1, the headers in row 6 and the sales from row 7 on.
 */
#include "sales/PlanilhaManutencaoVendas.h"

#include "platform/sheet/Show.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tulvar::sales {

namespace {

// Decides how a field is read from the result and which number format its cell gets.
enum class Tipo { Texto, Numero, Dinheiro, Data, Protocolo };

struct Coluna {
    const char* titulo;
    double largura;
    // Must match a column name in the cursor's select list; the order there does not matter.
    const char* campo;
    Tipo tipo;
};

// Position in this table is the sheet column less one: `numero` at index 0 goes to column 1,
// `total` at index 13 to column 14. A new entry also needs its field in the query below.
const Coluna kColunas[] = {
    {"LANÇAMENTO", 22, "numero", Tipo::Numero},
    {"NP", 5, "np", Tipo::Texto},
    {"DOCUMENTO", 12, "documento", Tipo::Numero},
    {"N° PROTOCOLO", 20, "numero_protocolo", Tipo::Protocolo},
    {"EMISSAO", 10, "emissao", Tipo::Data},
    {"HORA", 8, "hora", Tipo::Texto},
    {"VENDA A", 8, "tipo", Tipo::Texto},
    {"CODIGO", 8, "codigo_cliente", Tipo::Numero},
    {"CLIENTE", 24, "nome_cliente", Tipo::Texto},
    {"CODIGO", 8, "codigo_vendedor", Tipo::Numero},
    {"VENDEDOR", 16, "nome_vendedor", Tipo::Texto},
    {"SUBTOTAL", 16, "sub_total", Tipo::Dinheiro},
    {"DESCONTO", 18, "desconto", Tipo::Dinheiro},
    {"TOTAL", 16, "total", Tipo::Dinheiro},
    {"LANÇADO", 16, "lancado", Tipo::Texto},
    {"USUARIO", 16, "nome_usuario", Tipo::Texto},
    {"OBS1", 25, "obs1", Tipo::Texto},
    {"OBS2", 25, "obs2", Tipo::Texto},
    {"OBS3", 25, "obs3", Tipo::Texto},
    {"OBS4", 25, "obs4", Tipo::Texto},
    {"ESPECIFICAÇÕES", 20, "codigo_rastreio", Tipo::Texto},
};

// The second section shows negative amounts in parentheses instead of with a minus sign; `_)` pads
// positive ones by the same width so the digits line up.
const QString kFormatoDinheiro = QStringLiteral("\"R$ \"#,##0.00_);(\"R$ \"#,##0.00)");
// Sales fetched from the cursor a block at a time.
const int kBloco = 2000;

sheet::CellStyle EstiloTitulo() {
    sheet::CellStyle e;
    e.bold = true;
    e.align = sheet::HAlign::Center;
    e.border = sheet::Border::Thin;
    return e;
}

// Writes sale `i` of the fetched block to sheet row `linha`. A null number, amount or date leaves
// the value empty, but the cell is still written with its style.
void Linha(sheet::StreamWriter& s, int linha, const db::Result& r, int i) {
    for (int k = 0; k < int(std::size(kColunas)); ++k) {
        const Coluna& col = kColunas[k];
        const int coluna = k + 1;
        const QString campo = QLatin1String(col.campo);
        sheet::CellStyle estilo;
        sheet::Value valor;
        switch (col.tipo) {
        case Tipo::Texto:
            valor = r.text(i, campo);
            break;
        case Tipo::Numero:
            if (const auto d = r.decimal(i, campo))
                valor = *d;
            break;
        case Tipo::Dinheiro:
            estilo.numberFormat = kFormatoDinheiro;
            if (const auto d = r.decimal(i, campo))
                valor = *d;
            break;
        case Tipo::Protocolo:
            // Every digit shows; a sale without one has 0.
            estilo.numberFormat = QStringLiteral("0");
            // Parsed from text, and a blank or unreadable value becomes 0, unlike the other
            // numeric columns, which stay empty.
            valor = Decimal::parse(r.text(i, campo).trimmed()).value_or(Decimal());
            break;
        case Tipo::Data:
            estilo.numberFormat = QStringLiteral("dd/mm/yyyy");
            if (const auto d = r.date(i, campo))
                valor = *d;
            break;
        }
        s.write(linha, coluna, valor, estilo);
    }
}

} // namespace

QString ArquivoPlanilhaManutencaoVendas() {
    return sheet::documentsFile(QStringLiteral("RELATORIO_DE_MANUTENCAO_VENDAS.xlsx"));
}

void GravaPlanilhaManutencaoVendas(db::Connection& c, const QDate& de, const QDate& ate,
                                   const QString& arquivo) {
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    // The rows go to the file as they are fetched: neither side holds the period whole.
    sheet::StreamWriter s(arquivo, QString::fromUtf8("Relatório Manutenção de Vendas"));
    for (int k = 0; k < int(std::size(kColunas)); ++k)
        s.setColumnWidth(k + 1, kColunas[k].largura);
    s.write(1, 3, QString::fromUtf8("RELATÓRIO MANUTENÇÃO DE VENDAS"), EstiloTitulo());
    sheet::CellStyle cabecalho = EstiloTitulo();
    cabecalho.fill = QColor(0xFF, 0xFF, 0x00);
    for (int k = 0; k < int(std::size(kColunas)); ++k)
        s.write(6, k + 1, QString::fromUtf8(kColunas[k].titulo), cabecalho);
    // The cursor lives only inside a transaction. Read committed is enough, because the cursor
    // keeps the snapshot of its opening: sales stored between two fetches do not appear.
    db::Transaction leitura(c, db::Isolation::ReadCommitted);
    c.exec(
        QStringLiteral("declare planilha_manutencao_vendas no scroll cursor for "
                       "select numero, np, numero_protocolo, documento, emissao, cast(hora as text) as "
                       "hora, tipo, codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor, sub_total, "
                       "desconto, total, lancado, nome_usuario, obs1, obs2, obs3, obs4, codigo_rastreio "
                       "from vendas1 where emissao between :De and :Ate order by numero"),
        {{QStringLiteral("De"), de}, {QStringLiteral("Ate"), ate}});
    int linha = 7;
    for (;;) {
        const db::Result r = c.exec(QStringLiteral("fetch %1 from planilha_manutencao_vendas").arg(kBloco));
        for (int i = 0; i < r.rows(); ++i)
            Linha(s, linha++, r, i);
        // A short block means the end. 4500 sales come as 2000, 2000 and 500; exactly 4000 need a
        // third, empty fetch to stop.
        if (r.rows() < kBloco)
            break;
    }
    // Nothing was changed in the database, so rolling back merely ends the read and drops the
    // cursor. An exception earlier on skips the `close` that completes the workbook.
    leitura.rollback();
    s.close();
}

} // namespace tulvar::sales
