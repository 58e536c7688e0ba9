#include "ExactRatio.h"

#include <cmath>

namespace borvel {

namespace {

using BigInt = ExactRatio::BigInt;

BigInt big(ExactUnits value) {
    return BigInt(value);
}

// An estimate this far from a whole number lies on its side of it whatever the rounding of
// the logarithms of stored prices (some 1e-12 of a box).
constexpr long double Margin = 1e-6L;

} // namespace

ExactRatio::ExactRatio(ExactUnits percent)
    : m_top(big(ExactOne) * 100 + big(percent)), m_bottom(big(ExactOne) * 100),
      m_log(std::log1p(static_cast<long double>(percent) / static_cast<long double>(ExactOne) /
                       100.0L)) {
    const BigInt common = boost::multiprecision::gcd(m_top, m_bottom);
    m_top /= common;
    m_bottom /= common;
}

int ExactRatio::compare(const BigInt& num, const BigInt& den, std::int64_t exponent) const {
    // num / den against (top / bottom)^e: num * bottom^e against den * top^e, and for a
    // negative e the powers change sides.
    const auto power = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    const BigInt& up = exponent >= 0 ? m_bottom : m_top;
    const BigInt& down = exponent >= 0 ? m_top : m_bottom;
    const BigInt left = num * boost::multiprecision::pow(up, power);
    const BigInt right = den * boost::multiprecision::pow(down, power);
    return left < right ? -1 : left > right ? 1 : 0;
}

ExactRatio::Place ExactRatio::place(ExactUnits num, ExactUnits den, long double estimate) const {
    const long double whole = std::floor(estimate);
    const auto guess = static_cast<std::int64_t>(whole);
    if (estimate - whole > Margin && estimate - whole < 1 - Margin)
        return {guess, false};
    // Near a whole number: exact comparisons settle it, a step or two from the guess.
    const BigInt n = big(num);
    const BigInt d = big(den);
    std::int64_t exponent = guess;
    while (compare(n, d, exponent) < 0)
        --exponent;
    while (compare(n, d, exponent + 1) >= 0)
        ++exponent;
    return {exponent, compare(n, d, exponent) == 0};
}

std::int64_t ExactRatio::roundedLog(ExactUnits num, ExactUnits den, long double estimate) const {
    const Place at = place(num, den, estimate);
    if (at.equal)
        return at.exponent;
    const long double fraction = estimate - static_cast<long double>(at.exponent);
    if (fraction < 0.5L - Margin)
        return at.exponent;
    if (fraction > 0.5L + Margin)
        return at.exponent + 1;
    const BigInt n = big(num);
    const BigInt d = big(den);
    const int side = compare(n * n, d * d, 2 * at.exponent + 1);
    return side > 0 || (side == 0 && at.exponent % 2 != 0) ? at.exponent + 1 : at.exponent;
}

} // namespace borvel
