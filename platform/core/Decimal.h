#pragma once

#include "platform/core/Failure.h"
#include "platform/core/Int128.h"

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace tulvar {

// How a value is brought to fewer decimals. Every rounding names its mode at the call.
enum class Rounding {
    HalfEven, // "RT": exactly half goes to the even neighbour
    HalfUp,   // exactly half goes away from zero
    Truncate, // toward zero
    Abnt5891, // ABNT NBR 5891: on the exact value this is half-to-even
    Ceiling,  // toward +infinity
    Floor,    // toward -infinity
};

class DecimalError : public Failure {
public:
    using Failure::Failure;
};

// Exact fixed-point number: an integer mantissa and a decimal scale.
// There is deliberately no constructor from double: amounts never pass through binary floating point.
class Decimal {
public:
    using Mantissa = Int128;
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // mantissa * 10^-scale, e.g. Decimal(12345, 2) == 123.45
    constexpr Decimal(std::int64_t mantissa, int scale) : m_(mantissa), s_(scale) {}
    static Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }

    // Database form: optional sign, digits, optional "." and digits ("-1234.56", "7", ".5").
    static std::optional<Decimal> parse(const QString& text);
    // Same, throwing DecimalError on malformed input.
    static Decimal fromString(const QString& text);

    // Database form with the value's own scale ("1234.50").
    QString toString() const;

    int scale() const { return s_; }
    Mantissa mantissa() const { return m_; }
    bool isZero() const { return m_ == 0; }
    bool isNegative() const { return m_ < 0; }
    int sign() const { return m_ < 0 ? -1 : (m_ > 0 ? 1 : 0); }

    // Value at `scale` decimals: adds zeros, or rounds by `mode` when fewer decimals are asked.
    Decimal rounded(int scale, Rounding mode) const;
    // Same value with more decimals; throws when that would lose digits.
    Decimal rescaled(int scale) const;
    // Removes trailing zero decimals (1.2300 -> 1.23).
    Decimal normalized() const;

    // Whole part truncated toward zero, as an integer; throws when out of range.
    std::int64_t toInt64(Rounding mode = Rounding::Truncate) const;

    Decimal abs() const { return m_ < 0 ? Decimal(-m_, s_, Raw{}) : *this; }
    Decimal operator-() const { return Decimal(-m_, s_, Raw{}); }
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const; // exact: scales add
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    // Quotient to `scale` decimals, rounded by `mode`. Throws on division by zero.
    Decimal divided(const Decimal& o, int scale, Rounding mode) const;

    std::strong_ordering operator<=>(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return (*this <=> o) == std::strong_ordering::equal; }

private:
    struct Raw {};
    constexpr Decimal(Mantissa m, int s, Raw) : m_(m), s_(s) {}
    static Mantissa pow10(int n);
    static Mantissa checkedMul(Mantissa a, Mantissa b);
    static Mantissa divRound(Mantissa num, Mantissa den, Rounding mode);

    Mantissa m_ = 0;
    int s_ = 0;
};

} // namespace tulvar

Q_DECLARE_METATYPE(tulvar::Decimal)
