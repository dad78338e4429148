/*
 * Builds a spreadsheet that groups customers under their salesperson, and names its file. One
 * query lists the salespeople, a further query for each of them fetches the customers, and a
 * single row counter runs down the sheet through both loops. The target path is used only by the
 * final save, so a query that throws ends the export before that step.
 */
#include "parties/ExportaClientesVendedor.h"

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/core/Format.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QStringList>

namespace tulvar::parties {

namespace {
// Serves both as the headings and as the names looked up in the customer query, so the order here
// is the order on the sheet: entry 0 goes to column 2, entry 18 to column 20.
const QStringList kColunas{QStringLiteral("codigo"),      QStringLiteral("nome"),
                           QStringLiteral("nascimento"),  QStringLiteral("telefone"),
                           QStringLiteral("endereco"),    QStringLiteral("numero"),
                           QStringLiteral("bairro"),      QStringLiteral("codigo_cidade"),
                           QStringLiteral("nome_cidade"), QStringLiteral("codigo_estado"),
                           QStringLiteral("nome_estado"), QStringLiteral("complemento"),
                           QStringLiteral("cep"),         QStringLiteral("email"),
                           QStringLiteral("cpf"),         QStringLiteral("rg"),
                           QStringLiteral("ie"),          QStringLiteral("cnpj"),
                           QStringLiteral("celular")};

constexpr unsigned kOidDate = 1082;

// A value as the customer's register shows it: dates as dd/MM/yyyy, the rest as stored.
QString texto(const db::Result& r, int row, int col) {
    if (r.columnType(col) == kOidDate) {
        const auto d = r.date(row, col);
        return d ? formatDate(*d) : QString();
    }
    return r.text(row, col);
}
} // namespace

QString ArquivoExportacaoClientes(const QString& pasta, const QDateTime& quando) {
    // Hyphens separate the time parts because Windows does not allow colons in file names.
    return QDir(pasta).filePath(QStringLiteral("Relatório De Clientes ") +
                                quando.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) +
                                QStringLiteral(".xlsx"));
}

void ExportaClientesPorVendedor(db::Connection& c, const QString& arquivo) {
    sheet::Workbook wb;
    sheet::Worksheet& s = wb.addSheet(QStringLiteral("Relatório De Clientes"));
    for (int i = 0; i < kColunas.size(); ++i)
        s.setText(1, 2 + i, kColunas[i]);
    const db::Result vendedores = ConsultaVendedoresExportacao(c);
    // If the first salesperson has two customers, row 3 is the salesperson, rows 4 and 5 the
    // customers, and row 6 the next salesperson.
    int linha = 3;
    for (int v = 0; v < vendedores.rows(); ++v) {
        s.setText(linha, 1, vendedores.text(v, 0));
        s.setText(linha, 2, vendedores.text(v, 1));
        ++linha;
        const db::Result clientes = ConsultaClientesDoVendedor(c, vendedores.integer(v, 0).value_or(0));
        // Positions are looked up by name in each result. A negative one is skipped below, which
        // leaves its cell empty without shifting the other columns.
        QList<int> cols;
        for (const QString& n : kColunas)
            cols << clientes.column(n);
        for (int k = 0; k < clientes.rows(); ++k, ++linha)
            for (int i = 0; i < cols.size(); ++i)
                if (cols[i] >= 0)
                    s.setText(linha, 2 + i, texto(clientes, k, cols[i]));
    }
    wb.save(arquivo);
}

} // namespace tulvar::parties
