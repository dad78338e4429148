/*
 * Does exact decimal arithmetic on an integer mantissa and a count of decimals, so 12.50 is 1250
 * with scale 2. Addition and comparison bring both operands to the larger scale, multiplication
 * adds the scales, and division and reduction of scale go through divRound, where the remainder is
 * settled. Results outside the limits raise DecimalError, except in parse, which returns an empty
 * optional that fromString turns into the error.
 */
#include "platform/core/Decimal.h"

#include <algorithm>

namespace tulvar {

namespace {
using M = Decimal::Mantissa;

M absM(M v) {
    return v < 0 ? -v : v;
}
} // namespace

M Decimal::pow10(int n) {
    // The loop's product is not checked for overflow, so this bound has to stay within what
    // Mantissa can hold.
    if (n < 0 || n > 36)
        throw DecimalError("escala decimal fora do limite");
    M r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

M Decimal::checkedMul(M a, M b) {
    M r;
    if (M::mulOverflows(a, b, r))
        throw DecimalError("valor decimal fora do limite");
    return r;
}

// num / den rounded by mode; den > 0.
M Decimal::divRound(M num, M den, Rounding mode) {
    M q = num / den; // truncates toward zero
    M r = num % den; // same sign as num
    if (r == 0)
        return q;
    // Taken from the numerator because the quotient may be 0 and have no sign: -1 / 2 under HalfUp
    // must still give -1.
    const int sign = num < 0 ? -1 : 1;
    // Comparing twice the remainder with the divisor finds the half without fractions.
    const M twiceRem = absM(r) * 2;
    bool awayFromZero = false;
    switch (mode) {
    case Rounding::Truncate:
        awayFromZero = false;
        break;
    case Rounding::HalfUp:
        awayFromZero = twiceRem >= den;
        break;
    // Both modes send a tie to the even neighbour: 25 / 10 gives 2 and 35 / 10 gives 4.
    case Rounding::HalfEven:
    case Rounding::Abnt5891:
        if (twiceRem > den)
            awayFromZero = true;
        else if (twiceRem < den)
            awayFromZero = false;
        else
            awayFromZero = (absM(q) % 2) != 0;
        break;
    case Rounding::Ceiling:
        // The remainder is not zero at this point, so a positive value moves up and a negative one
        // stays: 21 / 10 gives 3, -21 / 10 gives -2.
        awayFromZero = sign > 0;
        break;
    case Rounding::Floor:
        awayFromZero = sign < 0;
        break;
    }
    return awayFromZero ? q + sign : q;
}

// Keeps the scale as typed, so "-12.50" becomes mantissa -1250 with scale 2. Both ".5" and "5."
// are accepted; a comma, an exponent or a sign with no digit is not.
std::optional<Decimal> Decimal::parse(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    M mant = 0;
    int scale = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        if (seenPoint) {
            if (scale >= kMaxScale) {
                // Digits beyond the maximum scale are only accepted as zeros.
                if (c != u'0')
                    return std::nullopt;
                continue;
            }
            ++scale;
        }
        if (M::mulOverflows(mant, M(10), mant) || M::addOverflows(mant, M(c.unicode() - u'0'), mant))
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    return Decimal(negative ? -mant : mant, scale, Raw{});
}

Decimal Decimal::fromString(const QString& text) {
    auto d = parse(text);
    if (!d)
        throw DecimalError(QStringLiteral("valor numérico inválido: \"%1\"").arg(text).toStdString());
    return *d;
}

QString Decimal::toString() const {
    M v = absM(m_);
    QString digits;
    if (v == 0)
        digits = QStringLiteral("0");
    while (v > 0) {
        digits.prepend(QChar(u'0' + int(std::int64_t(v % 10))));
        v /= 10;
    }
    if (s_ > 0) {
        // Pads so that a digit stands before the point: mantissa 5 with scale 2 goes from "5" to
        // "005" and then to "0.05".
        if (digits.size() <= s_)
            digits = QString(s_ - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - s_, u'.');
    }
    if (m_ < 0)
        digits.prepend(u'-');
    return digits;
}

Decimal Decimal::rounded(int scale, Rounding mode) const {
    if (scale < 0 || scale > kMaxScale)
        throw DecimalError("escala decimal fora do limite");
    // Raising the scale only appends zeros, so the mode plays no part, but the larger mantissa may
    // overflow and throw.
    if (scale >= s_)
        return Decimal(checkedMul(m_, pow10(scale - s_)), scale, Raw{});
    return Decimal(divRound(m_, pow10(s_ - scale), mode), scale, Raw{});
}

Decimal Decimal::rescaled(int scale) const {
    if (scale < s_) {
        Decimal r = rounded(scale, Rounding::Truncate);
        // Dropping decimals is allowed only when they are zeros: 1.50 fits one decimal, 1.55
        // throws.
        if (r != *this)
            throw DecimalError("o valor não cabe na escala pedida");
        return r;
    }
    return rounded(scale, Rounding::Truncate);
}

Decimal Decimal::normalized() const {
    M m = m_;
    int s = s_;
    // Zero also ends at scale 0, since its remainder by 10 stays 0 until the scale runs out.
    while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
    }
    return Decimal(m, s, Raw{});
}

std::int64_t Decimal::toInt64(Rounding mode) const {
    const M whole = rounded(0, mode).m_;
    if (whole > M(INT64_MAX) || whole < M(INT64_MIN))
        throw DecimalError("valor inteiro fora do limite");
    return static_cast<std::int64_t>(whole);
}

Decimal Decimal::operator+(const Decimal& o) const {
    // For 1.5 + 0.25 the common scale is 2, so 150 + 25 gives 175, read as 1.75.
    const int s = std::max(s_, o.s_);
    const M a = checkedMul(m_, pow10(s - s_));
    const M b = checkedMul(o.m_, pow10(s - o.s_));
    M r;
    if (M::addOverflows(a, b, r))
        throw DecimalError("valor decimal fora do limite");
    return Decimal(r, s, Raw{});
}

Decimal Decimal::operator-(const Decimal& o) const {
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal& o) const {
    Decimal r(checkedMul(m_, o.m_), s_ + o.s_, Raw{});
    // Keep the scale inside what the type can carry without changing the value.
    if (r.s_ > kMaxScale) {
        // Trailing zeros are the only decimals that can go without changing the product; if too
        // many remain, it throws instead of rounding.
        Decimal n = r.normalized();
        if (n.s_ > kMaxScale)
            throw DecimalError("escala decimal fora do limite");
        return n;
    }
    return r;
}

Decimal Decimal::divided(const Decimal& o, int scale, Rounding mode) const {
    if (o.m_ == 0)
        throw DecimalError("divisão por zero");
    if (scale < 0 || scale > kMaxScale)
        throw DecimalError("escala decimal fora do limite");
    // (m1/10^s1) / (m2/10^s2) = m1 * 10^(s2 - s1 + scale) / m2, at `scale` decimals
    const int shift = o.s_ - s_ + scale;
    M num = m_;
    M den = o.m_;
    // A negative shift enlarges the divisor instead: 1.2345 / 2 at two decimals has shift -2, so
    // 12345 / 200 rounds half-even to 62, or 0.62.
    if (shift >= 0)
        num = checkedMul(num, pow10(shift));
    else
        den = checkedMul(den, pow10(-shift));
    // divRound needs a positive divisor, so the sign moves to the numerator.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return Decimal(divRound(num, den, mode), scale, Raw{});
}

// Compares values and not representations, so 1.5 equals 1.50; aligning the scales may throw on
// very large operands.
std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
    const int s = std::max(s_, o.s_);
    const M a = checkedMul(m_, pow10(s - s_));
    const M b = checkedMul(o.m_, pow10(s - o.s_));
    if (a < b)
        return std::strong_ordering::less;
    if (a > b)
        return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}

} // namespace tulvar
