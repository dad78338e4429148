#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The bank's listing of paid boletos as the import reads it: eleven header lines, one payment a
// line at its fixed columns, and a trailer line without dates.

namespace tulvar::test {

// One payment line, its fields at their columns (bank 1, issue 37, name 64, payment 111, amount
// 145, paid 165); `ate` cuts the line after that column (0: the whole line).
inline QString LinhaListagem(const QString& banco, const QString& emissao, const QString& nome,
                             const QString& pagamento, const QString& valor, const QString& pago,
                             int ate = 0) {
    QString l(180, u' ');
    auto poe = [&](int coluna, int largura, const QString& t) {
        l.replace(coluna - 1, largura, t.left(largura).leftJustified(largura, u' '));
    };
    poe(1, 4, banco);
    poe(5, 30, QStringLiteral("COBRANCA SIMPLES"));
    poe(37, 10, emissao);
    poe(48, 14, QStringLiteral("0000123-4"));
    poe(64, 31, nome);
    poe(111, 10, pagamento);
    poe(145, 12, valor.rightJustified(12, u' '));
    poe(165, 12, pago.rightJustified(12, u' '));
    return ate > 0 ? l.left(ate) : l.trimmed().isEmpty() ? QString() : l;
}

// The file: the bank's eleven header lines, the payment lines, the trailer, CR LF.
inline QByteArray ListagemBoletos(const QStringList& pagamentos,
                                  const QString& trailer = QStringLiteral("TOTAL DE TITULOS PAGOS      3")) {
    QStringList l;
    for (int i = 1; i <= 11; ++i)
        l << QStringLiteral("RELATORIO DE TITULOS LIQUIDADOS - CABECALHO %1").arg(i);
    l << pagamentos << trailer;
    return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

} // namespace tulvar::test
