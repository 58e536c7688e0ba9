#pragma once
// Powers of an exact ratio r = 1 + p/100 against exact quotients of prices: the arithmetic of
// percent boxes counted exactly.

#include "ExactDecimal.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>

namespace borvel {

class ExactRatio {
public:
    using BigInt = boost::multiprecision::cpp_int;

    // The ratio 1 + percent / 100, percent in units.
    explicit ExactRatio(ExactUnits percent);

    // Where the quotient num / den (both positive, in any common unit) lies among the powers of
    // r: the largest exponent e with r^e <= num / den, and whether it is equal.
    struct Place {
        std::int64_t exponent = 0;
        bool equal = false;
    };
    // The long-double estimate of the exponent, log(num / den) / log(r), decides where it lies
    // far from a whole number; near one, exact comparisons decide.
    Place place(ExactUnits num, ExactUnits den, long double estimate) const;

    // log_r(num / den) rounded to the nearest whole number, halves to even, for a quotient of
    // at least 1: with m its place, m when equal, else m + 1 when (num / den)^2 lies above
    // r^(2m + 1), the even one of both on it. The estimate decides where it is far from a half.
    std::int64_t roundedLog(ExactUnits num, ExactUnits den, long double estimate) const;

    // log(r) in extended precision, for estimates.
    long double logRatio() const noexcept { return m_log; }

private:
    // How num / den compares with r^exponent.
    int compare(const BigInt& num, const BigInt& den, std::int64_t exponent) const;

    BigInt m_top; // r = m_top / m_bottom in lowest terms
    BigInt m_bottom;
    long double m_log;
};

} // namespace borvel
