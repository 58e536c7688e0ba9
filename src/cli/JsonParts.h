#pragma once
// The parts of borvel-print's JSON that more than one of its documents writes: the whole
// session's and the follow mode's lines of what changed.

#include "ChartAnalysis.h"
#include "ChartSession.h"
#include "JsonWriter.h"

#include <cstddef>

namespace borvel {

// {"AvgChange": ..., "MaxClose": ..., ...}: the statistics, keys sorted.
void writeStats(JsonWriter& json, const TFList& points);
// One run of cells: [col, firstRow, lastRow, mark, pointIndex or null].
void writeRun(JsonWriter& json, int col, const CellRun& run);
// A column record; with the analysis, the computed extents follow the record's keys, as the
// sorted keys place them.
void writeColumn(JsonWriter& json, const ColumnRecord& c, bool extents);
// The runs of the grid's columns from fromColumn on, and the session's column records from
// fromColumn on, each comma-separated without brackets, formatted on up to `threads` threads.
void writeCells(JsonWriter& json, const CellStore& grid, int fromColumn, unsigned threads = 1);
void writeColumns(JsonWriter& json, const ChartSession& session, int fromColumn,
                  unsigned threads = 1);
// ,"volumeAtPrice":[...]: the volume at price of every row, row 0 first, as runs
// [firstRow, lastRow, volume] of neighbouring rows of one volume.
void writeVolumes(JsonWriter& json, const ChartSession& session);

// The analysis object, its lists formatted on up to `threads` threads, and its pieces.
void writeAnalysis(JsonWriter& json, const ChartAnalysis& analysis, unsigned threads = 1);
void writeSignal(JsonWriter& json, Signal signal);
void writeEvent(JsonWriter& json, const AnalysisEvent& event);
void writeTrendLine(JsonWriter& json, const TrendLine& line);
void writeVerticalCount(JsonWriter& json, const VerticalCount& count);
void writeHorizontalCount(JsonWriter& json, const HorizontalCount& count);
void writeMonth(JsonWriter& json, const MonthMarker& marker);
void writeYear(JsonWriter& json, const YearMarker& year);

// The items of a list from index from on, comma-separated without brackets, formatted on up
// to `threads` threads.
template <class Items, class Write>
void writeItems(JsonWriter& json, const Items& items, std::size_t from, Write write,
                unsigned threads = 1) {
    const std::size_t count = items.size() > from ? items.size() - from : 0;
    json.pieces(count, threads, [&](JsonWriter& piece, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            if (i > 0)
                piece.raw(",");
            write(piece, items[from + i]);
        }
    });
}

// Calls visit(key, member, write) for each list of the analysis object in the order its keys
// are written: member points to the list in a ChartAnalysis, write writes one of its items.
template <class Visit> void forEachAnalysisArray(Visit visit) {
    visit("events", &ChartAnalysis::events, writeEvent);
    visit("trendLines", &ChartAnalysis::trendLines, writeTrendLine);
    visit("verticalCounts", &ChartAnalysis::verticalCounts, writeVerticalCount);
    visit("horizontalCounts", &ChartAnalysis::horizontalCounts, writeHorizontalCount);
    visit("months", &ChartAnalysis::months, writeMonth);
    visit("years", &ChartAnalysis::years, writeYear);
}

} // namespace borvel
