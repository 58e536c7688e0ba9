/*
 * Formats a chart session, and the parts of it that other writers reuse, as JSON text. Each
 * function appends its own fragment to a shared JsonWriter through raw, which checks neither
 * nesting nor commas, so every fragment has to fit the text written before it: some open with a
 * comma and a key, others write a bare value or a list without brackets. writeSessionJson fixes
 * the order of the whole object and calls the chart, layout, method, statistics and analysis
 * writers in turn. Long lists go through JsonWriter::pieces, whose callbacks may run on several
 * threads, so these only read the session and work out their commas from the item's index or
 * column.
 */
#include "JsonReport.h"

#include "ChartMethod.h"
#include "JsonParts.h"
#include "JsonWriter.h"
#include "PriceScale.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string_view>

namespace borvel {

void writeStats(JsonWriter& json, const TFList& points) {
    // number writes a whole value without a decimal point (12.0 becomes 12) and an infinite or NaN
    // value as null, so a reader of these keys must accept null.
    json.raw(R"({"AvgChange":)").number(points.AvgChange);
    json.raw(R"(,"MaxClose":)").number(points.MaxClose);
    json.raw(R"(,"MaxHigh":)").number(points.MaxHigh);
    json.raw(R"(,"MaxLow":)").number(points.MaxLow);
    json.raw(R"(,"MaxOpen":)").number(points.MaxOpen);
    json.raw(R"(,"MaxVolume":)").number(points.MaxVolume);
    json.raw(R"(,"MinClose":)").number(points.MinClose);
    json.raw(R"(,"MinHigh":)").number(points.MinHigh);
    json.raw(R"(,"MinLow":)").number(points.MinLow);
    json.raw(R"(,"MinOpen":)").number(points.MinOpen);
    json.raw("}");
}

// One written run: [col, firstRow, lastRow, mark, pointIndex or null].
void writeRun(JsonWriter& json, int col, const CellRun& run) {
    json.raw("[").integer(col).raw(",").integer(run.firstRow).raw(",").integer(run.lastRow);
    // The mark goes out through raw, without escaping, so markText has to give text that can stand
    // between JSON quotes as it is.
    json.raw(",\"").raw(markText(run.mark)).raw("\",");
    if (run.link == NoLink)
        json.raw("null");
    else
        json.integer(run.link);
    json.raw("]");
}

// A column record; with the analysis, the computed extents follow the record's keys, as the
// sorted keys place them.
void writeColumn(JsonWriter& json, const ColumnRecord& c, bool extents) {
    json.raw(R"({"Close":)").number(c.Close);
    json.raw(R"(,"High":)").number(c.High);
    json.raw(R"(,"Low":)").number(c.Low);
    json.raw(R"(,"Open":)").number(c.Open);
    json.raw(R"(,"TrendEnd":)").string(c.TrendEnd.view());
    json.raw(R"(,"TrendStart":)").string(c.TrendStart.view());
    json.raw(R"(,"Volume":)").number(c.Volume);
    // The extents can simply follow because capital letters sort before small ones: "bottomRow"
    // and "topRow" come after "Volume".
    if (extents) {
        json.raw(R"(,"bottomRow":)").integer(c.bottomRow);
        json.raw(R"(,"topRow":)").integer(c.topRow);
    }
    json.raw("}");
}

// An empty column writes nothing, so a column's index alone does not tell whether a comma is due.
// The first column with runs is found before the work is split, and each piece can then decide
// without knowing what the others wrote. With fromColumn 3, column 3 empty, two runs in column 4
// and one in column 5, firstFilled is 4: the runs get no comma, a comma and a comma.
void writeCells(JsonWriter& json, const CellStore& grid, int fromColumn, unsigned threads) {
    // A comma goes before every run but the first one written.
    int firstFilled = fromColumn;
    // If no column from fromColumn on has runs, this stops at ColCount, and nothing is written.
    while (firstFilled < grid.ColCount() && grid.runs(firstFilled).empty())
        ++firstFilled;
    // The difference is held at 0 before the cast; a fromColumn beyond the last column would
    // otherwise become a huge unsigned count.
    const auto columns = static_cast<std::size_t>(std::max(0, grid.ColCount() - fromColumn));
    json.pieces(columns, threads, [&](JsonWriter& piece, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const int col = fromColumn + static_cast<int>(i);
            // Only the first run of firstFilled goes without a comma; after any run the separator
            // is a comma for the rest of the column.
            const char* separator = col == firstFilled ? "" : ",";
            for (const CellRun& run : grid.runs(col)) {
                piece.raw(separator);
                writeRun(piece, col, run);
                separator = ",";
            }
        }
    });
}

void writeColumns(JsonWriter& json, const ChartSession& session, int fromColumn, unsigned threads) {
    // The extents are written exactly when the session holds an analysis, so all the records of
    // one call have the same keys.
    const bool extents = static_cast<bool>(session.analysis);
    const auto count = static_cast<std::size_t>(std::max(0, session.columns.Count() - fromColumn));
    json.pieces(count, threads, [&](JsonWriter& piece, std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            // Each record writes something, so the index is enough here. It counts from the start
            // of the list, not of the piece: a later piece starts with i above 0 and so writes the
            // comma that joins it to the one before.
            if (i > 0)
                piece.raw(",");
            writeColumn(piece, session.columns.GetPoint(fromColumn + static_cast<int>(i)), extents);
        }
    });
}

namespace {

// The levels of the rows: base and step of uniform boxes, otherwise each row's level, row 0
// first; null for a series without points.
void writeLevels(JsonWriter& json, const ChartSession& session) {
    json.raw(R"(,"levels":)");
    if (session.points.Count() == 0 || !session.priceScale) {
        json.raw("null");
        return;
    }
    const PriceScale& scale = *session.priceScale;
    // Uniform boxes need two numbers however tall the grid is; any other scale is written out row
    // by row.
    if (const auto* uniform = dynamic_cast<const UniformScale*>(&scale)) {
        json.raw(R"({"base":)").number(uniform->minClose());
        json.raw(R"(,"step":)").number(uniform->box()).raw("}");
        return;
    }
    json.raw("[");
    const auto rows = static_cast<std::size_t>(std::max(0, scale.rowCount()));
    // levelOfRow may be called from several threads at once here, so a scale's implementation must
    // not change shared state in it.
    json.pieces(rows, session.threads, [&](JsonWriter& piece, std::size_t first, std::size_t end) {
        for (std::size_t row = first; row < end; ++row) {
            if (row > 0)
                piece.raw(",");
            piece.number(static_cast<double>(scale.levelOfRow(static_cast<std::int64_t>(row))));
        }
    });
    json.raw("]");
}

// The volume at price of every row, row 0 first, as runs [firstRow, lastRow, volume] of
// neighbouring rows of one volume: a tall grid of few quotes stays as small as its cells.
class VolumeRuns {
public:
    explicit VolumeRuns(JsonWriter& json) : m_json(json) {}
    // Holds one run back until it is known whether the next one extends it. Runs must come in
    // ascending row order, and they join only when they touch and their volumes are exactly equal:
    // (0, 4, 0), (5, 5, 120) and (6, 6, 120) come out as [0,4,0] and [5,6,120].
    void add(std::int64_t first, std::int64_t last, double volume) {
        if (m_open && m_last + 1 == first && m_volume == volume) {
            m_last = last;
            return;
        }
        flush();
        m_first = first;
        m_last = last;
        m_volume = volume;
        m_open = true;
    }
    // Writes the run held back, if there is one. The owner must call it after the last add, since
    // no later add will push that run out; a second call writes nothing.
    void flush() {
        if (!m_open)
            return;
        m_json.raw(m_separator).raw("[").integer(m_first).raw(",").integer(m_last).raw(",");
        m_json.number(m_volume).raw("]");
        m_separator = ",";
        m_open = false;
    }

private:
    JsonWriter& m_json;
    const char* m_separator = "";
    std::int64_t m_first = 0;
    std::int64_t m_last = 0;
    double m_volume = 0.0;
    bool m_open = false;
};

} // namespace

// Goes through the held volumes once and fills the rows between them with zero runs, so every row
// of the grid is covered once. With 6 rows and a volume of 50 held at rows 2 and 3, the output is
// [0,1,0], [2,3,50], [4,5,0]. A grid without rows gives an empty list.
void writeVolumes(JsonWriter& json, const ChartSession& session) {
    json.raw(R"(,"volumeAtPrice":[)");
    const std::int64_t rows = session.grid.RowCount();
    VolumeRuns runs(json);
    std::int64_t next = 0; // the first row not written yet
    for (const RowVolume& held : session.volumes.held()) {
        // Skips a row outside the grid or one already covered. This relies on held() giving rows
        // in ascending order: a row that came after a higher one would be left out.
        if (held.row < next || held.row >= rows)
            continue;
        if (held.row > next)
            runs.add(next, held.row - 1, 0.0);
        runs.add(held.row, held.row, held.volume);
        next = held.row + 1;
    }
    // The rows above the last held one, or the whole grid when no volume is held.
    if (next < rows)
        runs.add(next, rows - 1, 0.0);
    runs.flush();
    json.raw("]");
}

namespace {

// Writes only the value, so the caller puts the key first. The write function gets the value
// itself and is not called when there is none.
template <typename Value, typename Write>
void orNull(JsonWriter& json, const std::optional<Value>& value, Write write) {
    if (value)
        write(*value);
    else
        json.raw("null");
}

// The method object, its keys in sorted order: the method, its parameters (null where another
// method's), and its refusal.
void writeMethod(JsonWriter& json, const ChartMethod& method, const MethodOutcome& outcome) {
    // These wrap the writer's overloads as plain callables for orNull, and widen smaller integers
    // to 64 bits on the way.
    const auto number = [&](double value) { json.number(value); };
    const auto integer = [&](std::int64_t value) { json.integer(value); };
    const auto string = [&](std::string_view value) { json.string(value); };
    const std::string_view refusal = refusalName(outcome.refusal);
    json.raw(R"({"atrBox":)");
    orNull(json, outcome.atrBox, number);
    json.raw(R"(,"atrBoxExact":)");
    // An empty text counts as no value and becomes null, not "". The view points into outcome,
    // which outlives the call.
    orNull(json,
           outcome.atrBoxExact.empty() ? std::nullopt
                                       : std::optional<std::string_view>(outcome.atrBoxExact),
           string);
    json.raw(R"(,"atrPeriod":)");
    // The period is given only when the box comes from the Atr method; a period set beside another
    // box method is hidden.
    orNull(json,
           method.box == BoxMethod::Atr ? std::optional<std::int64_t>(method.atrPeriod)
                                        : std::nullopt,
           integer);
    json.raw(R"(,"box":)").string(boxMethodName(method.box));
    json.raw(R"(,"boxPercent":)");
    orNull(json, outcome.boxPercent, number);
    json.raw(R"(,"exact":)").boolean(method.exact);
    json.raw(R"(,"oneStepBack":)").boolean(method.oneStepBack);
    json.raw(R"(,"price":)").string(priceSourceName(method.price));
    json.raw(R"(,"refusal":)");
    orNull(json, refusal.empty() ? std::nullopt : std::optional<std::string_view>(refusal), string);
    json.raw(R"(,"reversalBoxes":)");
    orNull(json,
           method.reversalInBoxes() ? std::optional<std::int64_t>(method.reversalBoxCount())
                                    : std::nullopt,
           integer);
    json.raw("}");
}

// Must be called only for a charted session, as writeSessionJson does; it writes the "chart" value
// without its key.
void writeChart(JsonWriter& json, const ChartSession& session) {
    json.raw(R"({"rowCount":)").integer(session.grid.RowCount());
    json.raw(R"(,"colCount":)").integer(session.grid.ColCount()).raw(R"(,"cells":[)");
    writeCells(json, session.grid, 0, session.threads);
    json.raw(R"(],"columns":[)");
    writeColumns(json, session, 0, session.threads);
    json.raw(R"(],"columnMaxVolume":)").number(session.columns.MaxVolume);
    // The "levels" key is absent, not null, when the session has no method; null is kept for a
    // method whose series has no points or no scale.
    if (session.method)
        writeLevels(json, session);
    writeVolumes(json, session);
    json.raw("}");
}

// The layout the file was read by: the seven ";"-separated fields, or what the detector found
// (column numbers count from 1).
void writeLayout(JsonWriter& json, const ChartSession& session) {
    if (!session.loaded.layout) {
        json.raw(R"({"header":true,"kind":"seven-field","separator":";"})");
        return;
    }
    const QuoteLayout& layout = *session.loaded.layout;
    // A Unix time stamp holds the time of day too, so for "timeForm" below it counts as a date
    // field with time, whatever dateHasTime says.
    const bool unixTime =
        layout.dateForm == DateForm::UnixSeconds || layout.dateForm == DateForm::UnixMillis;
    json.raw(R"({"columns":{)");
    const char* separator = "";
    const auto column = [&](const char* name, int index) {
        // A negative index means that the layout has no such column, and its key is left out. The
        // separator changes only after a key is written, so leaving out the first ones still gives
        // valid JSON. A closeColumn of 4 is written as "close":5.
        if (index < 0)
            return;
        json.raw(separator).raw("\"").raw(name).raw("\":").integer(index + 1);
        separator = ",";
    };
    // In the sorted order of the names.
    column("close", layout.closeColumn);
    column("date", layout.dateColumn);
    column("high", layout.highColumn);
    column("low", layout.lowColumn);
    column("open", layout.openColumn);
    column("time", layout.timeColumn);
    column("volume", layout.volumeColumn);
    json.raw(R"(},"dateForm":)").string(dateFormName(layout.dateForm, layout.dayOrderKnown));
    // A view of one character, as the char has no terminating zero. Going through string also
    // escapes it, which a tab as field separator needs.
    json.raw(R"(,"decimalSeparator":)").string(std::string_view(&layout.decimalSeparator, 1));
    json.raw(R"(,"encoding":)").string(encodingName(layout.encoding));
    json.raw(R"(,"grouping":)").string(layout.grouping);
    json.raw(R"(,"header":)").boolean(layout.header);
    json.raw(R"(,"kind":"detected","reversed":)").boolean(layout.reversed);
    json.raw(R"(,"separator":)").string(std::string_view(&layout.separator, 1));
    json.raw(R"(,"timeForm":)")
        .string(layout.dateHasTime || unixTime ? "in the date field"
                                               : timeFormName(layout.timeForm));
    json.raw("}");
}

// The returned text already has its JSON quotes, so callers pass it to raw; string would quote it
// a second time.
const char* countKind(bool bullish) {
    return bullish ? R"("bullish")" : R"("bearish")";
}

} // namespace

void writeEvent(JsonWriter& json, const AnalysisEvent& event) {
    json.raw("[").integer(event.column).raw(",").integer(event.row);
    json.raw(",\"").raw(patternName(event.pattern)).raw("\"]");
}

void writeTrendLine(JsonWriter& json, const TrendLine& line) {
    json.raw(R"({"kind":)");
    json.raw(line.support ? R"("support")" : R"("resistance")");
    json.raw(R"(,"anchorColumn":)").integer(line.anchorColumn);
    json.raw(R"(,"anchorRow":)").integer(line.anchorRow);
    json.raw(R"(,"startColumn":)").integer(line.startColumn).raw(R"(,"endColumn":)");
    // A line without an end column gets null, so the key is present either way.
    if (line.endColumn)
        json.integer(*line.endColumn);
    else
        json.raw("null");
    json.raw("}");
}

void writeVerticalCount(JsonWriter& json, const VerticalCount& count) {
    json.raw(R"({"kind":)").raw(countKind(count.bullish));
    json.raw(R"(,"column":)").integer(count.column);
    json.raw(R"(,"marks":)").integer(count.marks);
    json.raw(R"(,"baseRow":)").integer(count.baseRow);
    json.raw(R"(,"targetRow":)").integer(count.targetRow);
    json.raw(R"(,"complete":)").boolean(count.complete);
    json.raw(R"(,"reached":)").boolean(count.reached).raw("}");
}

void writeHorizontalCount(JsonWriter& json, const HorizontalCount& count) {
    json.raw(R"({"kind":)").raw(countKind(count.bullish));
    json.raw(R"(,"column":)").integer(count.column);
    json.raw(R"(,"width":)").integer(count.width);
    json.raw(R"(,"firstColumn":)").integer(count.firstColumn);
    json.raw(R"(,"baseRow":)").integer(count.baseRow);
    json.raw(R"(,"targetRow":)").integer(count.targetRow).raw("}");
}

void writeMonth(JsonWriter& json, const MonthMarker& marker) {
    json.raw("[").integer(marker.column).raw(",").integer(marker.row);
    json.raw(",\"").raw(std::string_view(&marker.character, 1)).raw("\"]");
}

void writeYear(JsonWriter& json, const YearMarker& year) {
    json.raw("[").integer(year.column).raw(",\"").raw(year.year).raw("\"]");
}

void writeSignal(JsonWriter& json, Signal signal) {
    // Any signal other than Buy and Sell is written as null.
    json.raw(signal == Signal::Buy ? R"("buy")" : signal == Signal::Sell ? R"("sell")" : "null");
}

// The analysis object; its texts are pattern names, digits and the status line, which alone
// needs escaping.
void writeAnalysis(JsonWriter& json, const ChartAnalysis& analysis, unsigned threads) {
    json.raw(R"({"reversalBoxes":)").integer(analysis.reversalBoxes).raw(R"(,"signal":)");
    writeSignal(json, analysis.signal);
    // The lists and their order come from forEachAnalysisArray, so a list added there appears here
    // too. The lambda is generic because each member pointer and item writer has its own type.
    forEachAnalysisArray([&](const char* key, auto member, auto write) {
        json.raw(",\"").raw(key).raw("\":[");
        writeItems(json, analysis.*member, 0, write, threads);
        json.raw("]");
    });
    json.raw(R"(,"status":)").string(analysis.status).raw("}");
}

void writeSessionJson(std::ostream& out, const ChartSession& session) {
    JsonWriter json(out);
    // The keys of the head in sorted order, then the chart and the analysis.
    json.raw(R"({"box":)").number(session.box);
    json.raw(R"(,"boxText":)").string(session.boxText);
    json.raw(R"(,"layout":)");
    writeLayout(json, session);
    if (session.method) {
        json.raw(R"(,"method":)");
        writeMethod(json, *session.method, session.methodOutcome);
    }
    // The report is a list of free text lines, so each goes through string for escaping.
    json.raw(R"(,"points":)").integer(session.points.Count()).raw(R"(,"report":[)");
    const char* separator = "";
    for (const std::string& line : session.report) {
        json.raw(separator).string(line);
        separator = ",";
    }
    json.raw(R"(],"reversal":)").number(session.reversal);
    json.raw(R"(,"reversalText":)").string(session.reversalText);
    json.raw(R"(,"stats":)");
    writeStats(json, session.points);
    json.raw(R"(,"valid":)").boolean(session.valid);
    // The key is present only when the load left a warning.
    if (!session.loaded.warning.empty())
        json.raw(R"(,"warning":)").string(session.loaded.warning);
    json.raw(R"(,"chart":)");
    if (session.charted())
        writeChart(json, session);
    else
        json.raw("null");
    // Left out when the analysis was not asked for; null when there is no chart to analyse.
    if (session.withAnalysis) {
        json.raw(R"(,"analysis":)");
        if (session.analysis)
            writeAnalysis(json, *session.analysis, session.threads);
        else
            json.raw("null");
    }
    // The line break ends the document, so that it can stand as one line of a JSON Lines stream.
    json.raw("}\n");
    // JsonWriter sends its buffer by itself only when it needs room, so the tail of the document
    // reaches the stream here.
    json.flush();
}

std::string errorJson(const std::string& message, int points, std::optional<std::size_t> line) {
    std::ostringstream out;
    JsonWriter json(out);
    json.raw(R"({"error":)").string(message);
    if (line)
        json.raw(R"(,"line":)").integer(static_cast<std::int64_t>(*line));
    json.raw(R"(,"points":)").integer(points).raw("}");
    // Must come before the text is taken from the stream: a short object is still wholly in the
    // writer's buffer, and the result would be empty.
    json.flush();
    return std::move(out).str();
}

} // namespace borvel
