/*
 * Lays out the software fiscal printer's readings as lines of text for a 48-column tape, and
 * builds its fixed-width type-60 record. The functions work from the state or the list of
 * reductions handed to them, keep nothing between calls and do no printing themselves. The X
 * reading and the Z reduction share one heading and one block of totals; the Z adds its reduction
 * number between them. The fiscal memory reading uses the same helpers but adds up its own total.
 */
#include "platform/fiscal/BobinaECF.h"

#include "platform/core/Format.h"

namespace tulvar::fiscal {

namespace {

constexpr int kColunas = 48;

// The value is pushed to the right edge: an 11-character label such as "COO inicial" leaves it 37
// columns. A value too wide for the rest is not cut, so that line runs past the tape width.
QString Linha(const QString& rotulo, const QString& valor) {
    return rotulo + valor.rightJustified(kColunas - int(rotulo.size()));
}

// An exact half goes to the even cent, so 10.125 shows 12 cents and 10.135 shows 14.
QString Valor(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

// Pads to six digits, 42 giving 000042; a longer number is kept whole.
QString Coo(int n) {
    return QString::number(n).rightJustified(6, u'0');
}

QString Separador() {
    return QString(kColunas, u'-');
}

// Centres the title by right-justifying it to half of tape plus title: "LEITURA X" has 9
// characters, (48 + 9) / 2 is 28, so 19 blanks precede it. Decoding from UTF-8 first makes an
// accented letter count as one column.
QStringList Cabecalho(const char* titulo, const QDateTime& momento) {
    const QString t = QString::fromUtf8(titulo);
    return {Separador(), t.rightJustified((kColunas + int(t.size())) / 2),
            momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), Separador()};
}

QStringList Totais(const ImpressoraFiscalSoftware::Estado& e) {
    return {Linha(QStringLiteral("COO inicial"), Coo(e.cooInicialDia)),
            Linha(QStringLiteral("COO final"), Coo(e.contadorCupom)),
            Linha(QStringLiteral("Abertura"), Valor(e.abertura)),
            Linha(QStringLiteral("Suprimentos"), Valor(e.suprimentos)),
            Linha(QStringLiteral("Sangrias"), Valor(e.sangrias)),
            Linha(QStringLiteral("Venda bruta"), Valor(e.vendaBruta)),
            Linha(QStringLiteral("Cancelamentos"), Valor(e.cancelamentos)),
            Linha(QStringLiteral("Venda líquida"), Valor(e.vendaBruta - e.cancelamentos)),
            Linha(QStringLiteral("Grande total"), Valor(e.grandeTotal)),
            Linha(QStringLiteral("Horário de verão"),
                  e.horarioVerao ? QStringLiteral("S") : QStringLiteral("N"))};
}

// Digits of an amount with two decimals, zeros on the left.
QString Digitos(const Decimal& v, int largura) {
    // With a width of 16, 1234.5 becomes "1234,50", then "123450", then 0000000000123450. An
    // amount too long for the field loses its leading digits, which keeps the fields after it in
    // place.
    QString d = formatDecimalPlain(v, 2, Rounding::HalfEven);
    d.remove(u',');
    return d.right(largura).rightJustified(largura, u'0');
}

} // namespace

QStringList LinhasLeituraX(const ImpressoraFiscalSoftware::Estado& e, const QDateTime& momento) {
    return Cabecalho("LEITURA X", momento) + Totais(e) + QStringList{Separador()};
}

QStringList LinhasReducaoZ(const ImpressoraFiscalSoftware::Estado& e, const QDateTime& momento) {
    return Cabecalho("REDUÇÃO Z", momento) +
           QStringList{Linha(QStringLiteral("CRZ"), QString::number(e.reducoes).rightJustified(4, u'0'))} +
           Totais(e) + QStringList{Separador()};
}

QStringList LinhasMemoriaFiscal(const QList<ImpressoraFiscalSoftware::Reducao>& reducoes,
                                const QString& periodo, const QDateTime& momento) {
    QStringList l = Cabecalho("LEITURA DA MEMÓRIA FISCAL", momento);
    l << periodo << Separador();
    Decimal total;
    for (const auto& r : reducoes) {
        l << QStringLiteral("CRZ %1 %2 COO %3-%4")
                 .arg(QString::number(r.numero).rightJustified(4, u'0'),
                      r.data.toString(QStringLiteral("dd/MM/yyyy")), Coo(r.cooInicial), Coo(r.cooFinal));
        l << Linha(QStringLiteral("  Venda bruta"), Valor(r.vendaBruta));
        l << Linha(QStringLiteral("  Cancelamentos"), Valor(r.cancelamentos));
        // The period total is net of cancellations. An empty list leaves it at zero and prints a
        // notice in place of the reductions.
        total += r.vendaBruta - r.cancelamentos;
    }
    if (reducoes.isEmpty())
        l << QStringLiteral("Nenhuma redução no período");
    l << Separador() << Linha(QStringLiteral("Venda líquida do período"), Valor(total)) << Separador();
    return l;
}

QString NumeroSerieECF() {
    return QStringLiteral("TULVARECF00000000001");
}

QString RegistroTipo60Mestre(const ImpressoraFiscalSoftware::Estado& e, const QDate& data) {
    // A day without coupons has its first number one past the counter. With 101 and 100, both ends
    // of the range come out as 100; once the counter reaches 120 they are 101 and 120.
    const int cooFinal = std::max(e.contadorCupom, e.cooInicialDia - 1);
    QString r = QStringLiteral("60M") + data.toString(QStringLiteral("yyyyMMdd")) +
                NumeroSerieECF().leftJustified(20, u' ', true) + QStringLiteral("001") +
                QStringLiteral("2D") + Coo(std::min(e.cooInicialDia, cooFinal)) + Coo(cooFinal) +
                Coo(e.reducoes) + QStringLiteral("001") + Digitos(e.vendaBruta, 16) +
                Digitos(e.grandeTotal, 16);
    // The fields add up to 89 characters when the numbers fit their widths, and blanks fill the
    // remaining 37. The reduction counter takes six digits here, against four on the tape.
    return r.leftJustified(126, u' ', true);
}

} // namespace tulvar::fiscal
