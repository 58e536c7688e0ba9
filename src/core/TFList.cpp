#include "TFList.h"

#include "Errors.h"
#include "Extended.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace borvel {

namespace {

// The high bit of every byte of word that is zero, and no other bit: the low seven bits of a
// byte plus 0x7F reach the high bit unless they are all zero, without a carry into the next
// byte, and the byte's own high bit is added by the OR.
constexpr std::uint64_t zeroBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t Lows = 0x7F7F7F7F7F7F7F7F;
    return ~(((word & Lows) + Lows) | word | Lows);
}

// The first CR or LF in [cursor, end), or end. One pass over the bytes, whatever the line ends:
// searching the rest of the text for an LF before looking for a CR would cost the whole rest of
// the text for every line of a file with CR-only breaks. Eight bytes are tested at a time.
const char* findLineBreak(const char* cursor, const char* const end) noexcept {
    constexpr std::uint64_t Ones = 0x0101010101010101;
    while (end - cursor >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, cursor, sizeof word);
        const std::uint64_t marks =
            zeroBytes(word ^ (Ones * '\n')) | zeroBytes(word ^ (Ones * '\r'));
        if (marks != 0) {
            // The first byte in memory is the lowest of the word on a little-endian machine.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                                       : std::countl_zero(marks);
            return cursor + bit / 8;
        }
        cursor += 8;
    }
    while (cursor != end && *cursor != '\n' && *cursor != '\r')
        ++cursor;
    return cursor;
}

// Calls take(line) for every line of text. A line runs up to the next CR or LF or the end of the
// text; after it one CR and then one LF are passed over. So CR LF, a lone LF and a lone CR each
// end one line, LF CR ends a line and then an empty one, and a break at the very end adds no
// empty line. The lines are views into text: nothing is copied.
template <class Take> void forEachLine(std::string_view text, Take&& take) {
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    while (cursor != end) {
        const char* const lineEnd = findLineBreak(cursor, end);
        take(std::string_view(cursor, static_cast<std::size_t>(lineEnd - cursor)));
        cursor = lineEnd;
        if (cursor != end && *cursor == '\r')
            ++cursor;
        if (cursor != end && *cursor == '\n')
            ++cursor;
    }
}

} // namespace

TFPoint& TFList::AddPoint() {
    // Indices and Count are signed 32-bit.
    if (m_points.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw EListError("List capacity exceeded (" + std::to_string(m_points.size()) + ")");
    return m_points.emplace_back();
}

void TFList::addQuote(std::string_view line, const FormatSettings& settings) {
    // The point is filled where it will stay, so a quote is never copied.
    TFPoint& point = AddPoint();
    bool isQuote = false;
    try {
        isQuote = point.ParseLine(line, settings);
    } catch (...) {
        m_points.pop_back();
        throw;
    }
    if (!isQuote)
        m_points.pop_back();
}

TFPoint& TFList::GetPoint(std::int32_t index) {
    return const_cast<TFPoint&>(std::as_const(*this).GetPoint(index));
}

const TFPoint& TFList::GetPoint(std::int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return m_points[static_cast<std::size_t>(index)];
}

void TFList::resetStats() noexcept {
    MinOpen = MinHigh = MinLow = MinClose = 1e9;
    MaxOpen = MaxHigh = MaxLow = MaxClose = MaxVolume = 0.0;
    AvgChange = -1.0;
}

void TFList::CalcStats() {
    double changeSum = 0.0;
    const std::size_t count = m_points.size();
    // The reset values are bounds no price can pass: a series that lies wholly above 1e9 would
    // keep the minima at 1e9, and one that lies wholly below 0 the maxima at 0, and every reader
    // would take them for prices of the series. So the reset state (AvgChange below 0, which only
    // the reset sets) means "no extreme yet", and the first point gives the eight price extremes
    // their first values; from then on the points fold into what the statistics hold. MaxVolume
    // keeps its floor of 0: a negative volume is no volume, and the histogram scales from 0.
    if (AvgChange < 0.0 && count > 0) {
        const TFPoint& first = m_points[0];
        MinOpen = MaxOpen = first.Open;
        MinHigh = MaxHigh = first.High;
        MinLow = MaxLow = first.Low;
        MinClose = MaxClose = first.Close;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const TFPoint& p = m_points[i];
        // Strict comparisons: an extreme only moves when a value goes beyond it.
        if (MinOpen > p.Open)
            MinOpen = p.Open;
        if (MinHigh > p.High)
            MinHigh = p.High;
        if (MinLow > p.Low)
            MinLow = p.Low;
        if (MinClose > p.Close)
            MinClose = p.Close;
        if (MaxOpen < p.Open)
            MaxOpen = p.Open;
        if (MaxHigh < p.High)
            MaxHigh = p.High;
        if (MaxLow < p.Low)
            MaxLow = p.Low;
        if (MaxClose < p.Close)
            MaxClose = p.Close;
        if (MaxVolume < p.Volume)
            MaxVolume = p.Volume;
        if (i > 0) {
            const Extended change = std::fabs(Extended(m_points[i - 1].Close) - Extended(p.Close));
            changeSum = storeDouble(Extended(changeSum) + change);
        }
    }
    // The divisor is the number of points, not the number of changes summed.
    AvgChange = count > 0 ? storeDouble(Extended(changeSum) / Extended(count)) : 0.0;
}

bool TFList::LoadFromStream(MemoryStream& stream, const FormatSettings& settings) {
    resetStats();
    Clear();
    const std::string_view text = untilNul(stream.remaining());
    stream.seek(stream.size());
    bool firstLine = true;
    forEachLine(text, [&](std::string_view line) {
        // The first line holds the column titles and is skipped unread.
        if (firstLine) {
            firstLine = false;
            return;
        }
        addQuote(line, settings);
    });
    CalcStats();
    return true;
}

} // namespace borvel
