#include "ColumnCsv.h"

#include "Extended.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace borvel {

namespace {

constexpr std::string_view UpSuffix = " - UP";
constexpr std::string_view DownSuffix = " - DOWN";
constexpr std::string_view LineEnd = "\r\n";

void appendField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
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

} // namespace

std::string columnCsv(const ColumnList& columns, const CellStore& grid, const PriceScale& scale) {
    std::string out(ColumnCsvHeader);
    out += LineEnd;
    for (std::int32_t c = 0; c < columns.Count(); ++c) {
        const ColumnRecord& record = columns.GetPoint(c);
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
        for (const double value :
             {record.Open, record.High, record.Low, record.Close, record.Volume}) {
            out += ',';
            appendNumber(out, value);
        }
        out += ',';
        if (top >= 0)
            appendNumber(out, storeDouble(scale.levelOfRow(top)));
        out += ',';
        if (bottom >= 0)
            appendNumber(out, storeDouble(scale.levelOfRow(bottom)));
        out += ',';
        out += std::to_string(marks);
        out += LineEnd;
    }
    return out;
}

std::string volumeCsv(const VolumeAtPrice& volumes, std::int32_t rowCount,
                      const PriceScale& scale) {
    std::string out(VolumeCsvHeader);
    out += LineEnd;
    for (std::int32_t row = 0; row < rowCount; ++row) {
        out += std::to_string(row);
        out += ',';
        appendNumber(out, storeDouble(scale.levelOfRow(row)));
        out += ',';
        appendNumber(out, volumes.ofRow(row));
        out += LineEnd;
    }
    return out;
}

} // namespace borvel
