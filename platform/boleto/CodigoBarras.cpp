/*
 * Builds the 44-digit barcode from a title's data, rewrites it as the digitable line and turns a
 * line back into a barcode. Both directions move the same digits between fixed offsets, so a
 * change to one has to be mirrored in the other. Bad input throws a Failure with a message, except
 * in CodigoBarrasValido, which answers false.
 */
#include "platform/boleto/CodigoBarras.h"

#include "platform/boleto/Modulos.h"
#include "platform/core/Failure.h"

namespace tulvar::boleto {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Accepts only "0" to "9", where QChar::isDigit would also take digits of other scripts.
bool SoDigitos(const QString& t, qsizetype tamanho) {
    if (t.size() != tamanho)
        return false;
    for (const QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// A field of the line with its modulo-10 digit, split after its fifth digit.
QString Campo(const QString& digitos) {
    const QString c = digitos + QString::number(Modulo10(digitos));
    return c.left(5) + u'.' + c.mid(5);
}

const QDate kBase(1997, 10, 7);

} // namespace

int FatorVencimento(const QDate& vencimento) {
    if (!vencimento.isValid())
        throw Failure(S("O título não tem data de vencimento."));
    const qint64 dias = kBase.daysTo(vencimento);
    if (dias < 1000)
        throw Failure(S("O vencimento %1 é anterior ao que o código de barras representa.")
                          .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    // Day 9999 gives 8999 % 9000 + 1000 = 9999, and day 10000 gives 0 + 1000, so the factor always
    // has four digits.
    return int((dias - 1000) % 9000 + 1000);
}

// A remainder of 4 gives 7; remainders 0 and 1 give 11 and 10, which do not fit one digit and
// become 1.
int DigitoGeral(const QString& semDigito43) {
    const int d = 11 - RestoModulo11(semDigito43);
    return d == 0 || d > 9 ? 1 : d;
}

QString CodigoBarras(const QString& banco, const QDate& vencimento, const Decimal& valor,
                     const QString& campoLivre) {
    if (!SoDigitos(banco, 3) || !SoDigitos(campoLivre, 25))
        throw Failure(S("Os dados do banco não formam um código de barras válido."));
    const Decimal centavos = valor.rounded(2, Rounding::HalfEven) * Decimal::fromInt(100);
    if (centavos < Decimal())
        throw Failure(S("O valor do título não pode ser negativo."));
    const std::int64_t c = centavos.toInt64();
    // The largest amount is 99,999,999.99; one centavo more would need an eleventh digit and shift
    // the free field.
    if (c > 9999999999LL)
        throw Failure(S("O valor do título passa do que o código de barras representa."));
    const QString fator = QString::number(FatorVencimento(vencimento)).rightJustified(4, u'0');
    const QString valor10 = QString::number(c).rightJustified(10, u'0');
    const QString sem = banco + u'9' + fator + valor10 + campoLivre;
    // The check digit is computed over the other 43 digits and then inserted as the fifth.
    return sem.left(4) + QString::number(DigitoGeral(sem)) + sem.mid(4);
}

QString LinhaDigitavel(const QString& codigo) {
    if (!SoDigitos(codigo, 44))
        throw Failure(S("O código de barras do boleto não tem 44 dígitos."));
    // The free field starts at offset 19: its first five digits join the bank and currency, and
    // the other twenty fill two fields. Factor and amount, 14 digits from offset 5, close the
    // line.
    return Campo(codigo.left(4) + codigo.mid(19, 5)) + u' ' + Campo(codigo.mid(24, 10)) + u' ' +
           Campo(codigo.mid(34, 10)) + u' ' + codigo.at(4) + u' ' + codigo.mid(5, 14);
}

QString CodigoDaLinha(const QString& linha) {
    QString d = linha;
    d.remove(u' ').remove(u'.');
    if (!SoDigitos(d, 47))
        throw Failure(S("A linha digitável deve ter 47 dígitos."));
    const QString c1 = d.left(9), c2 = d.mid(10, 10), c3 = d.mid(21, 10);
    if (Modulo10(c1) != d.at(9).digitValue() || Modulo10(c2) != d.at(20).digitValue() ||
        Modulo10(c3) != d.at(31).digitValue())
        throw Failure(S("Um dígito verificador da linha digitável não confere."));
    // Puts the digits back in barcode order without the three field digits: 4 + 1 + 14 + 5 + 10 +
    // 10 = 44.
    const QString codigo = c1.left(4) + d.at(32) + d.mid(33, 14) + c1.mid(4) + c2 + c3;
    if (!CodigoBarrasValido(codigo))
        throw Failure(S("O dígito verificador geral da linha digitável não confere."));
    return codigo;
}

bool CodigoBarrasValido(const QString& codigo) {
    // The size test runs first, so reading the fifth digit stays within the text.
    return SoDigitos(codigo, 44) && DigitoGeral(codigo.left(4) + codigo.mid(5)) == codigo.at(4).digitValue();
}

} // namespace tulvar::boleto
