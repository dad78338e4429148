#pragma once
// The 128-bit signed integer under Decimal's mantissa. The compiler's own type is used where it
// has one (GCC, Clang); elsewhere (MSVC) two 64-bit words do the same arithmetic. Both forms keep
// the same operations, so nothing outside this header names the compiler's type.

#include <compare>
#include <cstdint>

namespace tulvar {

// Two's complement in two 64-bit words. Always compiled, so that it is tested against the
// compiler's type where that exists.
class Int128Words {
public:
    constexpr Int128Words() = default;
    constexpr Int128Words(std::int64_t v) // NOLINT: converts like a built-in integer
        : hi_(v < 0 ? ~std::uint64_t(0) : 0), lo_(std::uint64_t(v)) {}
    // hi * 2^64 + lo.
    static constexpr Int128Words fromWords(std::int64_t hi, std::uint64_t lo) {
        Int128Words r;
        r.hi_ = std::uint64_t(hi);
        r.lo_ = lo;
        return r;
    }
    static constexpr Int128Words max() { return fromWords(INT64_MAX, ~std::uint64_t(0)); }
    static constexpr Int128Words min() { return fromWords(INT64_MIN, 0); }

    // The low 64 bits, as a cast to a narrower integer keeps them.
    constexpr explicit operator std::int64_t() const { return std::int64_t(lo_); }

    constexpr Int128Words operator-() const { return fromRaw(~hi_ + (lo_ == 0 ? 1 : 0), ~lo_ + 1); }
    friend constexpr Int128Words operator+(Int128Words a, Int128Words b) {
        const std::uint64_t lo = a.lo_ + b.lo_;
        return fromRaw(a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo);
    }
    friend constexpr Int128Words operator-(Int128Words a, Int128Words b) { return a + -b; }
    friend constexpr Int128Words operator*(Int128Words a, Int128Words b) {
        Int128Words r = mulWide(a.lo_, b.lo_);
        r.hi_ += a.hi_ * b.lo_ + a.lo_ * b.hi_;
        return r;
    }
    // Truncates toward zero, as the built-in division does.
    friend constexpr Int128Words operator/(Int128Words a, Int128Words b) {
        Int128Words q, r;
        divMod(a, b, q, r);
        return q;
    }
    // Takes the dividend's sign, as the built-in remainder does.
    friend constexpr Int128Words operator%(Int128Words a, Int128Words b) {
        Int128Words q, r;
        divMod(a, b, q, r);
        return r;
    }
    Int128Words& operator+=(Int128Words o) { return *this = *this + o; }
    Int128Words& operator-=(Int128Words o) { return *this = *this - o; }
    Int128Words& operator*=(Int128Words o) { return *this = *this * o; }
    Int128Words& operator/=(Int128Words o) { return *this = *this / o; }

    friend constexpr bool operator==(Int128Words a, Int128Words b) {
        return a.hi_ == b.hi_ && a.lo_ == b.lo_;
    }
    friend constexpr std::strong_ordering operator<=>(Int128Words a, Int128Words b) {
        if (a.hi_ != b.hi_)
            return std::int64_t(a.hi_) <=> std::int64_t(b.hi_);
        return a.lo_ <=> b.lo_;
    }

    // a + b into `result`; true when the exact sum does not fit (result then wraps).
    static constexpr bool addOverflows(Int128Words a, Int128Words b, Int128Words& result) {
        result = a + b;
        return a.negative() == b.negative() && result.negative() != a.negative();
    }
    // a * b into `result`; true when the exact product does not fit.
    static constexpr bool mulOverflows(Int128Words a, Int128Words b, Int128Words& result) {
        result = a * b;
        const bool negative = a.negative() != b.negative();
        const Int128Words x = a.magnitude(), y = b.magnitude();
        if (x.hi_ != 0 && y.hi_ != 0)
            return true;
        // One factor has a zero high word: the product's magnitude is lo*lo + (cross << 64).
        Int128Words m = mulWide(x.lo_, y.lo_);
        const Int128Words cross = mulWide(x.hi_ | y.hi_, x.hi_ != 0 ? y.lo_ : x.lo_);
        if (cross.hi_ != 0)
            return true;
        const std::uint64_t hi = m.hi_ + cross.lo_;
        if (hi < m.hi_)
            return true;
        m.hi_ = hi;
        // The magnitude fits when below 2^127, or equal to it for a negative product.
        if (m.hi_ >> 63)
            return !(negative && m.hi_ == (std::uint64_t(1) << 63) && m.lo_ == 0);
        return false;
    }

private:
    static constexpr Int128Words fromRaw(std::uint64_t hi, std::uint64_t lo) {
        Int128Words r;
        r.hi_ = hi;
        r.lo_ = lo;
        return r;
    }
    constexpr bool negative() const { return (hi_ >> 63) != 0; }
    // The absolute value as an unsigned 128-bit pattern (2^127 for the minimum).
    constexpr Int128Words magnitude() const { return negative() ? -*this : *this; }

    static constexpr Int128Words mulWide(std::uint64_t a, std::uint64_t b) {
        const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
        return fromRaw(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                       (middle << 32) | (p00 & 0xffffffffu));
    }
    // Unsigned comparison of the bit patterns.
    static constexpr bool lessUnsigned(Int128Words a, Int128Words b) {
        return a.hi_ != b.hi_ ? a.hi_ < b.hi_ : a.lo_ < b.lo_;
    }
    // Long division of the magnitudes, bit by bit; the signs follow the built-in rules.
    static constexpr void divMod(Int128Words a, Int128Words b, Int128Words& q, Int128Words& r) {
        const Int128Words n = a.magnitude(), d = b.magnitude();
        Int128Words quo, rem;
        for (int bit = 127; bit >= 0; --bit) {
            rem = fromRaw((rem.hi_ << 1) | (rem.lo_ >> 63), rem.lo_ << 1);
            const std::uint64_t word = bit >= 64 ? n.hi_ : n.lo_;
            rem.lo_ |= (word >> (bit % 64)) & 1;
            if (!lessUnsigned(rem, d)) {
                rem = rem - d;
                if (bit >= 64)
                    quo.hi_ |= std::uint64_t(1) << (bit - 64);
                else
                    quo.lo_ |= std::uint64_t(1) << bit;
            }
        }
        q = a.negative() != b.negative() ? -quo : quo;
        r = a.negative() ? -rem : rem;
    }

    std::uint64_t hi_ = 0;
    std::uint64_t lo_ = 0;
};

#if defined(__SIZEOF_INT128__)

// The compiler's type; `__extension__` tells the pedantic checks that it is meant.
__extension__ typedef __int128 NativeInt128;

class Int128Native {
public:
    constexpr Int128Native() = default;
    constexpr Int128Native(std::int64_t v) : v_(v) {} // NOLINT: converts like a built-in integer
    static constexpr Int128Native fromWords(std::int64_t hi, std::uint64_t lo) {
        return fromRaw(NativeInt128(hi) * (NativeInt128(1) << 64) + NativeInt128(lo));
    }
    static constexpr Int128Native max() { return fromWords(INT64_MAX, ~std::uint64_t(0)); }
    static constexpr Int128Native min() { return fromWords(INT64_MIN, 0); }

    constexpr explicit operator std::int64_t() const { return std::int64_t(v_); }

    constexpr Int128Native operator-() const { return fromRaw(-v_); }
    friend constexpr Int128Native operator+(Int128Native a, Int128Native b) { return fromRaw(a.v_ + b.v_); }
    friend constexpr Int128Native operator-(Int128Native a, Int128Native b) { return fromRaw(a.v_ - b.v_); }
    friend constexpr Int128Native operator*(Int128Native a, Int128Native b) { return fromRaw(a.v_ * b.v_); }
    friend constexpr Int128Native operator/(Int128Native a, Int128Native b) { return fromRaw(a.v_ / b.v_); }
    friend constexpr Int128Native operator%(Int128Native a, Int128Native b) { return fromRaw(a.v_ % b.v_); }
    Int128Native& operator+=(Int128Native o) { return *this = *this + o; }
    Int128Native& operator-=(Int128Native o) { return *this = *this - o; }
    Int128Native& operator*=(Int128Native o) { return *this = *this * o; }
    Int128Native& operator/=(Int128Native o) { return *this = *this / o; }

    friend constexpr bool operator==(Int128Native a, Int128Native b) { return a.v_ == b.v_; }
    friend constexpr std::strong_ordering operator<=>(Int128Native a, Int128Native b) {
        return a.v_ < b.v_ ? std::strong_ordering::less
                           : (a.v_ > b.v_ ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

    static constexpr bool addOverflows(Int128Native a, Int128Native b, Int128Native& result) {
        return __builtin_add_overflow(a.v_, b.v_, &result.v_);
    }
    static constexpr bool mulOverflows(Int128Native a, Int128Native b, Int128Native& result) {
        return __builtin_mul_overflow(a.v_, b.v_, &result.v_);
    }

private:
    static constexpr Int128Native fromRaw(NativeInt128 v) {
        Int128Native r;
        r.v_ = v;
        return r;
    }
    NativeInt128 v_ = 0;
};

using Int128 = Int128Native;

#else

using Int128 = Int128Words;

#endif

} // namespace tulvar
