#include "MonthStarts.h"

#include <cctype>
#include <cstring>
#include <string_view>

namespace borvel {

namespace {

// The month of a stamp whose first field is a date YYYYMMDD, as year * 12 + month - 1; -1
// without one.
std::int64_t stampMonth(std::string_view stamp) {
    constexpr std::size_t DateSize = 8;
    if (stamp.size() < DateSize || (stamp.size() > DateSize && stamp[DateSize] != ' '))
        return -1;
    std::int64_t digits = 0;
    for (const char c : stamp.substr(0, DateSize)) {
        if (c < '0' || c > '9')
            return -1;
        digits = digits * 10 + (c - '0');
    }
    const std::int64_t month = digits / 100 % 100;
    if (month < 1 || month > 12)
        return -1;
    return digits / 10000 * 12 + month - 1;
}

} // namespace

void MonthStarts::firstNewBox(const TFPoint& point, std::int32_t column, std::int64_t row) {
    const std::string_view stamp = point.Stamp.view();
    // Most points lie in the current month: the same year and month digits, a day.
    if (m_current >= 0 && stamp.size() >= 8 && (stamp.size() == 8 || stamp[8] == ' ') &&
        std::memcmp(stamp.data(), m_currentDigits.data(), m_currentDigits.size()) == 0 &&
        std::isdigit(static_cast<unsigned char>(stamp[6])) != 0 &&
        std::isdigit(static_cast<unsigned char>(stamp[7])) != 0)
        return;
    const std::int64_t month = stampMonth(stamp);
    if (month < 0 || month == m_current)
        return;
    std::memcpy(m_currentDigits.data(), stamp.data(), m_currentDigits.size());
    m_current = month;
    m_starts.push_back({column, row, month});
}

std::unique_ptr<DrawnBoxes> MonthStarts::forLaterStretch() const {
    return std::make_unique<MonthStarts>();
}

// A later stretch starts with no month: its first start is one here too, unless it is in the
// month that this stretch ended in. From there on both are in the same month.
void MonthStarts::join(DrawnBoxes& later) {
    auto& stretch = static_cast<MonthStarts&>(later);
    auto first = stretch.m_starts.begin();
    if (first != stretch.m_starts.end() && first->month == m_current)
        ++first;
    m_starts.insert(m_starts.end(), first, stretch.m_starts.end());
    if (stretch.m_current >= 0) {
        m_current = stretch.m_current;
        m_currentDigits = stretch.m_currentDigits;
    }
}

void MonthStarts::shiftRows(std::int64_t shift) noexcept {
    for (MonthStart& start : m_starts)
        start.row += shift;
}

} // namespace borvel
