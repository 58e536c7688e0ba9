// Writes a made-up intraday quote file: one header line, then one-minute quotes of an invented
// instrument as "date;time;open;high;low;close;volume" with CR LF line ends. The price is a random
// walk from a fixed seed, so the same arguments always give the same bytes.
//
//   make-quotes LINES [SEED] > quotes.txt

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// Uniform in (0, 1) and standard normal numbers from the 64-bit Mersenne Twister, computed here
// rather than by the standard distributions, whose output differs between libraries.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : m_engine(seed) {}
    double uniform() { return (static_cast<double>(m_engine() >> 11) + 0.5) * 0x1p-53; }
    double normal() {
        const double radius = std::sqrt(-2.0 * std::log(uniform()));
        return radius * std::cos(6.283185307179586 * uniform());
    }

private:
    std::mt19937_64 m_engine;
};

// A trading calendar of weekdays from 2 January 2024, 10:00 to 18:44 (525 minutes a day).
class Clock {
public:
    void next() {
        if (++m_minute < MinutesPerDay)
            return;
        m_minute = 0;
        do {
            advanceDay();
        } while (m_weekday >= 5);
    }
    int date() const { return m_year * 10000 + m_month * 100 + m_day; }
    int time() const { return (10 + m_minute / 60) * 10000 + (m_minute % 60) * 100; }

private:
    static constexpr int MinutesPerDay = 525;
    void advanceDay() {
        static const int daysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        m_weekday = (m_weekday + 1) % 7;
        const bool leap = m_year % 4 == 0 && (m_year % 100 != 0 || m_year % 400 == 0);
        const int monthDays = m_month == 2 && !leap ? 28 : daysIn[m_month - 1];
        if (++m_day <= monthDays)
            return;
        m_day = 1;
        if (++m_month <= 12)
            return;
        m_month = 1;
        ++m_year;
    }
    int m_year = 2024, m_month = 1, m_day = 2, m_weekday = 1; // Tuesday
    int m_minute = 0;
};

double cents(double price) {
    return std::round(price * 100.0) / 100.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make-quotes LINES [SEED]\n");
        return 2;
    }
    const long lines = std::strtol(argv[1], nullptr, 10);
    const std::uint64_t seed = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 20240102;
    Noise noise(seed);
    Clock clock;
    double close = 12450.0;
    double volatility = 6.0;
    std::printf("<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\r\n");
    for (long i = 0; i < lines; ++i, clock.next()) {
        // Volatility drifts slowly, so that quiet and busy stretches alternate.
        volatility = std::fmin(20.0, std::fmax(2.0, volatility * std::exp(0.05 * noise.normal())));
        const double open = close;
        close = cents(std::fmax(100.0, open + volatility * noise.normal()));
        const double high =
            cents(std::fmax(open, close) + std::fabs(noise.normal()) * volatility * 0.4);
        const double low =
            cents(std::fmin(open, close) - std::fabs(noise.normal()) * volatility * 0.4);
        const long volume = std::lround(std::exp(7.0 + 0.6 * noise.normal()) * volatility / 6.0);
        std::printf("%d;%06d;%.2f;%.2f;%.2f;%.2f;%ld\r\n", clock.date(), clock.time(), open, high,
                    low, close, volume);
    }
    return 0;
}
