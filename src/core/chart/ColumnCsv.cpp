#include "ColumnCsv.h"

#include "Extended.h"
#include "OrderedPieces.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <ostream>
#include <sstream>

namespace borvel {

namespace {

constexpr std::string_view UpSuffix = " - UP";
constexpr std::string_view DownSuffix = " - DOWN";
constexpr std::string_view LineEnd = "\r\n";
// Room for any double in fixed notation with its decimals.
constexpr std::size_t FixedBytes = 800;

bool needsQuotes(std::string_view text) {
    // A loop of four comparisons: find_first_of would search the set for every byte.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

void appendField(std::string& out, std::string_view text) {
    if (!needsQuotes(text)) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// std::to_chars gives the shortest text that reads back to the same double, with a point and
// without grouping whatever the locale.
void appendNumber(std::string& out, double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The digits after the point of a double's shortest round-trip text: the decimals a price typed
// as that text has.
int decimalsOf(double value) {
    std::array<char, FixedBytes> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    const std::string_view text(buffer.data(), result.ptr);
    const std::size_t point = text.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

// How the CSV writes a price level. Uniform boxes lay their levels at the lowest close plus a
// whole number of boxes, so each level holds no more decimals than those two, and the digits
// beyond them are the noise of the binary sum: the level is written as the shortest text of it
// rounded to those decimals. The table's levels are quarters, exact in binary, and percent boxes
// lay theirs on no decimal grid: both are written by their shortest round-trip text.
class LevelText {
public:
    explicit LevelText(const PriceScale& scale) : m_scale(scale) {
        if (const auto* uniform = dynamic_cast<const UniformScale*>(&scale))
            m_decimals = std::max(decimalsOf(uniform->minClose()), decimalsOf(uniform->box()));
    }

    void append(std::string& out, std::int64_t row) const {
        const double level = storeDouble(m_scale.levelOfRow(row));
        if (m_decimals < 0) {
            appendNumber(out, level);
            return;
        }
        std::array<char, FixedBytes> buffer; // not cleared: to_chars writes what is read
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), level,
                                          std::chars_format::fixed, m_decimals);
        std::string_view text(buffer.data(), result.ptr);
        if (text.find('.') != std::string_view::npos) {
            text.remove_suffix(text.size() - 1 - text.find_last_not_of('0'));
            if (text.back() == '.')
                text.remove_suffix(1);
        }
        // A level rounded to zero from below keeps no sign.
        out += text == "-0" ? std::string_view("0") : text;
    }

private:
    const PriceScale& m_scale;
    int m_decimals = -1; // -1: the shortest round-trip text
};

// The line of column c.
void appendColumnLine(std::string& out, std::int32_t c, const ColumnRecord& record,
                      const CellStore& grid, const LevelText& levels) {
    std::string_view lastStamp = record.TrendEnd.view();
    std::string_view direction;
    // The builder names the direction at the end of TrendEnd; the marks say it as well.
    if (endsWith(lastStamp, UpSuffix)) {
        direction = "UP";
        lastStamp.remove_suffix(UpSuffix.size());
    } else if (endsWith(lastStamp, DownSuffix)) {
        direction = "DOWN";
        lastStamp.remove_suffix(DownSuffix.size());
    }
    std::int64_t marks = 0;
    std::int32_t top = -1;
    std::int32_t bottom = -1;
    if (c < grid.ColCount()) {
        for (const CellRun& run : grid.runs(c)) {
            if (run.mark == Mark::None)
                continue;
            if (direction.empty())
                direction = run.mark == Mark::Up ? "UP" : "DOWN";
            marks += std::int64_t{run.lastRow} - run.firstRow + 1;
            top = top < 0 ? run.firstRow : std::min(top, run.firstRow);
            bottom = std::max(bottom, run.lastRow);
        }
    }
    appendNumber(out, static_cast<double>(c));
    out += ',';
    appendField(out, direction);
    out += ',';
    appendField(out, record.TrendStart.view());
    out += ',';
    appendField(out, lastStamp);
    for (const double value : {record.Open, record.High, record.Low, record.Close, record.Volume}) {
        out += ',';
        appendNumber(out, value);
    }
    out += ',';
    if (top >= 0)
        levels.append(out, top);
    out += ',';
    if (bottom >= 0)
        levels.append(out, bottom);
    out += ',';
    out += std::to_string(marks);
    out += LineEnd;
}

// The header line, then the lines of items [0, count) on threads, each piece's lines written
// by line(out, item).
template <class Line>
void writeLines(std::ostream& out, std::string_view header, std::size_t count, unsigned threads,
                Line line) {
    out << header << LineEnd;
    writeInOrder(
        count, threads,
        [&](std::size_t first, std::size_t end, std::string& text) {
            for (std::size_t item = first; item < end; ++item)
                line(text, item);
        },
        [&](std::string_view text) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        });
}

} // namespace

void writeColumnCsv(std::ostream& out, const ColumnList& columns, const CellStore& grid,
                    const PriceScale& scale, unsigned threads) {
    const LevelText levels(scale);
    writeLines(out, ColumnCsvHeader, static_cast<std::size_t>(columns.Count()), threads,
               [&](std::string& text, std::size_t item) {
                   const auto c = static_cast<std::int32_t>(item);
                   appendColumnLine(text, c, columns.GetPoint(c), grid, levels);
               });
}

std::string columnCsv(const ColumnList& columns, const CellStore& grid, const PriceScale& scale) {
    std::ostringstream out;
    writeColumnCsv(out, columns, grid, scale, 1);
    return std::move(out).str();
}

void writeVolumeCsv(std::ostream& out, const VolumeAtPrice& volumes, std::int32_t rowCount,
                    const PriceScale& scale, unsigned threads) {
    const LevelText levels(scale);
    writeLines(out, VolumeCsvHeader, static_cast<std::size_t>(std::max(rowCount, 0)), threads,
               [&](std::string& text, std::size_t item) {
                   const auto row = static_cast<std::int32_t>(item);
                   text += std::to_string(row);
                   text += ',';
                   levels.append(text, row);
                   text += ',';
                   appendNumber(text, volumes.ofRow(row));
                   text += LineEnd;
               });
}

std::string volumeCsv(const VolumeAtPrice& volumes, std::int32_t rowCount,
                      const PriceScale& scale) {
    std::ostringstream out;
    writeVolumeCsv(out, volumes, rowCount, scale, 1);
    return std::move(out).str();
}

} // namespace borvel
