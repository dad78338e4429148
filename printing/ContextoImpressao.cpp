/*
 * Turns a sale's values into the short texts that the receipts and the print dispatch share: job
 * titles, line feeds, the padded payment caption, amounts, dates and times.
 */
#include "printing/ContextoImpressao.h"

#include "platform/core/Format.h"

namespace tulvar::printing {

QString TituloImpressao(TCopiaImpressao copia) {
    return copia == TCopiaImpressao::TelaVenda ? QStringLiteral("Inclusão de Vendas")
                                               : QStringLiteral("Manutenção De Vendas");
}

QString Salto(int linhas) {
    QString s = QStringLiteral(" ");
    for (int i = 0; i < linhas; ++i)
        s += QStringLiteral("\r\n");
    return s;
}

QString DescricaoOutros(const QString& descricao_outros) {
    // The position decides each filler character: "Vale" gets nine dots, then ":" and a blank. A
    // text of 14 characters gets just the blank, and a longer one comes back unpadded.
    if (descricao_outros == QLatin1String("Outros"))
        return QStringLiteral("Outros.......: ");
    QString s = descricao_outros;
    for (qsizetype i = descricao_outros.size(); i <= 14; ++i)
        s += i == 13 ? QLatin1Char(':') : (i == 14 ? QLatin1Char(' ') : QLatin1Char('.'));
    return s;
}

QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

QString Quantidade(const Decimal& v) {
    const Decimal n = v.normalized();
    return formatDecimalPlain(n, n.scale(), Rounding::HalfEven);
}

QString ValorGeral(const Decimal& v) {
    // Rounding comes first, so Quantidade drops the zeros it leaves: 1.50004 becomes 1.5000 and
    // prints one decimal.
    return Quantidade(v.rounded(4, Rounding::HalfEven));
}

QString Data(const QDate& d) {
    return formatDate(d);
}

QString Hora(const QTime& t) {
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

} // namespace tulvar::printing
