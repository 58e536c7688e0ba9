#include "ReaderCheck.h"

#include "CellStore.h"
#include "ChartParams.h"
#include "ChartSession.h"
#include "ColumnBuilder.h"
#include "Errors.h"
#include "FuzzSupport.h"
#include "MemoryStream.h"
#include "ParallelTasks.h"
#include "TFList.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

namespace borvel::fuzz {

namespace {

constexpr std::size_t MaxParts = 4096;
constexpr unsigned ParallelThreads = 3;

bool hasResetStats(const TFList& list) {
    return list.MinOpen == 1e9 && list.MinHigh == 1e9 && list.MinLow == 1e9 &&
           list.MinClose == 1e9 && list.MaxOpen == 0.0 && list.MaxHigh == 0.0 &&
           list.MaxLow == 0.0 && list.MaxClose == 0.0 && list.MaxVolume == 0.0 &&
           list.AvgChange == -1.0;
}

// A load stopped by a malformed number never reaches the statistics. An overflow may also come
// from the sum of the changes, part way through the statistics, but the mean is written last.
void checkFailedLoad(const TFList& points, bool malformedNumber, std::string_view file) {
    if (malformedNumber)
        require(hasResetStats(points), "a failed load keeps the reset statistics", file);
    require(points.AvgChange == -1.0, "a failed load leaves AvgChange at -1", file);
}

// The builder relies on every close lying between MinClose and MaxClose.
void checkLoaded(const TFList& points, std::string_view file) {
    require(points.AvgChange >= 0.0, "AvgChange is 0 or more after a load", file);
    for (std::int32_t i = 0; i < points.Count(); ++i) {
        const double close = points.GetPoint(i).Close;
        require(points.MinClose <= close && close <= points.MaxClose,
                "every close lies between MinClose and MaxClose", file);
    }
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Column c rises when c is even and falls when it is odd, since the first column rises and every
// further column is a reversal: its cells carry that column's mark only, and its record says so.
// The runs of a column are sorted, maximal (touching runs differ), inside the grid, and link to
// points of the series or to nothing.
void checkChart(const TFList& points, const CellStore& grid, const ColumnList& columns,
                std::string_view file) {
    require(grid.ColCount() == columns.Count(), "one column record per chart column", file);
    for (std::int32_t col = 0; col < grid.ColCount(); ++col) {
        const bool rising = col % 2 == 0;
        require(endsWith(columns.GetPoint(col).TrendEnd.view(), rising ? " - UP" : " - DOWN"),
                "a record's TrendEnd names its column's direction", file);
        const CellRun* previous = nullptr;
        for (const CellRun& run : grid.runs(col)) {
            require(run.mark == (rising ? Mark::Up : Mark::Down),
                    "a column carries its own direction's mark only", file);
            require((previous == nullptr || previous->lastRow < run.firstRow) &&
                        run.firstRow >= 0 && run.firstRow <= run.lastRow &&
                        run.lastRow < grid.RowCount(),
                    "the runs of a column are sorted and inside the grid", file);
            require(previous == nullptr || previous->lastRow + 1 < run.firstRow ||
                        previous->link != run.link,
                    "touching runs of a column differ", file);
            require(run.link == NoLink || (run.link >= 0 && run.link < points.Count()),
                    "a cell links to a point of the series or to nothing", file);
            previous = &run;
        }
    }
}

// The parameter texts as a user may type them: the file's first line, which the reader skips,
// holds "box;reversal". Both go through the check of an edit being left, as typing them would.
void typeParams(ChartSession& session, std::string_view file, const FormatSettings& settings) {
    const std::string_view line = file.substr(0, file.find_first_of("\r\n"));
    const std::size_t semicolon = line.find(';');
    session.boxText = std::string(line.substr(0, semicolon));
    session.reversalText = semicolon == std::string_view::npos
                               ? std::string()
                               : std::string(line.substr(semicolon + 1));
    checkParamText(session.boxText, settings);
    checkParamText(session.reversalText, settings);
}

// A Refresh after a failed load: the edits still hold what the window starts them with, which is
// valid, so a series with points must be refused with the message that names the failed load.
void refreshAfterFailedLoad(ChartSession& session, const FormatSettings& settings,
                            std::string_view file) {
    session.boxText = "1";
    session.reversalText = "3";
    try {
        refreshSession(session, settings);
    } catch (const ERangeError& error) {
        require(session.points.Count() > 0 && error.message() == FailedLoadMessage,
                "a refresh after a failed load names the failed load", file);
        return;
    }
    require(session.points.Count() == 0, "a refresh after a failed load charts no points", file);
}

// What a load leaves: the points, the statistics and the error, doubles by their bits.
struct LoadResult {
    std::vector<std::uint64_t> values;
    std::vector<std::string> stamps;
    std::string error;
    bool operator==(const LoadResult&) const = default;
};

LoadResult loadWith(std::string_view file, const FormatSettings& settings,
                    const TFList::LoadPlan& plan) {
    TFList list;
    MemoryStream stream(file);
    LoadResult result;
    try {
        list.LoadFromStream(stream, settings, plan);
    } catch (const BorvelError& error) {
        result.error = typeid(error).name() + std::string(": ") + error.message();
    }
    const auto add = [&](double value) {
        result.values.push_back(std::bit_cast<std::uint64_t>(value));
    };
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TFPoint& p = list.GetPoint(i);
        result.stamps.emplace_back(p.Stamp.view());
        for (const double value : {p.Open, p.High, p.Low, p.Close, p.Volume})
            add(value);
    }
    for (const double value :
         {list.MaxLow, list.MaxClose, list.MaxHigh, list.MaxOpen, list.MinLow, list.MinOpen,
          list.MinClose, list.MinHigh, list.AvgChange, list.MaxVolume})
        add(value);
    return result;
}

// The parallel reader, with parts so small that their cuts fall on every kind of place (at most
// a few thousand of them), must leave exactly what the sequential reader leaves.
void checkParallelRead(std::uint8_t selector, std::string_view file,
                       const FormatSettings& settings) {
    const std::size_t partBytes =
        std::max<std::size_t>(1 + (selector >> 4), file.size() / MaxParts);
    require(loadWith(file, settings, {ParallelThreads, partBytes}) ==
                loadWith(file, settings, {1, 0}),
            "the parallel reader leaves what the sequential reader leaves", file);
}

} // namespace

void checkQuoteFile(std::uint8_t selector, std::string_view file, unsigned threads) {
    const FormatSettings settings = settingsFromByte(selector);
    checkParallelRead(selector, file, settings);
    ChartSession session;
    session.threads = threads;
    try {
        openSession(session, MemoryStream{file}, settings);
    } catch (const EConvertError&) {
        checkFailedLoad(session.points, true, file);
        refreshAfterFailedLoad(session, settings, file);
        return;
    } catch (const EOverflow&) {
        checkFailedLoad(session.points, false, file);
        refreshAfterFailedLoad(session, settings, file);
        return;
    }
    checkLoaded(session.points, file);
    // Bit 3 of the selector: parameters typed by the user rather than proposed after the load.
    try {
        if ((selector & 8) != 0)
            typeParams(session, file, settings);
        refreshSession(session, settings);
    } catch (const BorvelError&) {
        // A parameter text that does not convert or overflows a double, a range too wide for the
        // grid, an overflowing volume: all reported to the user, none a fault.
        return;
    }
    if (session.valid && session.points.Count() > 0)
        checkChart(session.points, session.grid, session.columns, file);
}

unsigned fuzzThreads() {
    static const unsigned threads = threadsFromSetting(std::getenv(ThreadsVariable));
    return threads;
}

} // namespace borvel::fuzz
