/*
 * Writes a chart session as one line of JSON, partly through Qt's JSON classes and partly straight
 * to the stream. writeSessionJsonWithQt() builds the head as a Qt object, cuts off its closing
 * brace and appends the chart and the analysis before closing it by hand. Qt sorts the keys of the
 * objects it builds, whereas the parts streamed by hand come out in the order of the statements,
 * so moving those changes the output. Doubles and texts that may need escaping go through Qt;
 * integers and fixed words are streamed as they are.
 */
#include "QtJsonReference.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <string_view>

namespace borvel::test {

namespace {

QString text(std::string_view bytes) {
    // The length is passed along, so the bytes need no terminating zero. Bytes that are not valid
    // UTF-8 become replacement characters.
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QJsonObject statsJson(const TFList& points) {
    // The order of the entries here has no effect, because QJsonObject sorts its keys.
    return {
        {"MaxLow", points.MaxLow},       {"MaxClose", points.MaxClose},
        {"MaxHigh", points.MaxHigh},     {"MaxOpen", points.MaxOpen},
        {"MinLow", points.MinLow},       {"MinOpen", points.MinOpen},
        {"MinClose", points.MinClose},   {"MinHigh", points.MinHigh},
        {"AvgChange", points.AvgChange}, {"MaxVolume", points.MaxVolume},
    };
}

QByteArray compact(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A single value as JSON text, written the way the documents write it.
QByteArray valueText(const QJsonValue& value) {
    // QJsonDocument takes only an array or an object at the top, so the value is wrapped and the
    // brackets are cut off again: "[1.5]" gives "1.5".
    const QByteArray array = compact(QJsonArray{value});
    return array.mid(1, array.size() - 2);
}

// One written run: [col, firstRow, lastRow, mark, pointIndex or null]. Integers and the marks
// "x" and "0" need no escaping, so the many runs are written directly.
void writeRun(std::ostream& out, int col, const CellRun& run) {
    // Column 2, rows 5 to 9, mark x and no link come out as [2,5,9,"x",null].
    out << '[' << col << ',' << run.firstRow << ',' << run.lastRow << ",\"" << markText(run.mark)
        << "\",";
    if (run.link == NoLink)
        out << "null";
    else
        out << run.link;
    out << ']';
}

void writeBytes(std::ostream& out, const QByteArray& bytes) {
    out.write(bytes.constData(), bytes.size());
}

// The row extents are left out here; writeChart() adds them when there is an analysis.
QJsonObject columnJson(const ColumnRecord& c) {
    return {
        {"TrendStart", text(c.TrendStart.view())},
        {"TrendEnd", text(c.TrendEnd.view())},
        {"Open", c.Open},
        {"Close", c.Close},
        {"High", c.High},
        {"Low", c.Low},
        {"Volume", c.Volume},
    };
}

// The volume of every row, row 0 first, as runs [firstRow, lastRow, volume] of neighbouring rows
// of one volume, read row by row.
void writeVolumes(std::ostream& out, const ChartSession& session) {
    QJsonArray runs;
    std::int64_t first = 0;
    const std::int64_t rows = session.grid.RowCount();
    // The loop goes one step past the last row to close the final run. Volumes 5, 5, 7 give
    // [0,1,5] at row 2 and [2,2,7] at row 3. Without rows the body never runs and the array stays
    // empty.
    for (std::int64_t row = 1; row <= rows; ++row) {
        const double volume = session.volumes.ofRow(first);
        // The bound is tested first, so that ofRow() is not asked for the row after the last.
        // Volumes are compared exactly, without a tolerance.
        if (row < rows && session.volumes.ofRow(row) == volume)
            continue;
        runs.append(QJsonArray{static_cast<qint64>(first), static_cast<qint64>(row - 1), volume});
        first = row;
    }
    out << R"(,"volumeAtPrice":)";
    writeBytes(out, QJsonDocument(runs).toJson(QJsonDocument::Compact));
}

void writeChart(std::ostream& out, const ChartSession& session) {
    const CellStore& grid = session.grid;
    out << R"({"rowCount":)" << grid.RowCount() << R"(,"colCount":)" << grid.ColCount()
        << R"(,"cells":[)";
    // One separator serves all columns, so a column without runs leaves no stray comma.
    const char* separator = "";
    for (int col = 0; col < grid.ColCount(); ++col) {
        for (const CellRun& run : grid.runs(col)) {
            out << separator;
            writeRun(out, col, run);
            separator = ",";
        }
    }
    out << R"(],"columns":[)";
    // Without an analysis the records are written without bottomRow and topRow.
    const bool extents = static_cast<bool>(session.analysis);
    for (int i = 0; i < session.columns.Count(); ++i) {
        out << (i > 0 ? "," : "");
        const ColumnRecord& record = session.columns.GetPoint(i);
        const QByteArray recordText = compact(columnJson(record));
        if (!extents) {
            writeBytes(out, recordText);
            continue;
        }
        // The computed extents follow the record's keys, as the sorted keys would place them.
        writeBytes(out, recordText.left(recordText.size() - 1));
        // Capitals sort before small letters, so these two keys belong after "Volume". The brace
        // cut off above is put back at the end.
        out << R"(,"bottomRow":)" << record.bottomRow << R"(,"topRow":)" << record.topRow << '}';
    }
    out << R"(],"columnMaxVolume":)";
    // Goes through Qt because the stream would by default round a double to six significant
    // digits.
    writeBytes(out, valueText(session.columns.MaxVolume));
    writeVolumes(out, session);
    out << '}';
}

// The layout the file was read by: the seven ";"-separated fields, or what the detector found
// (column numbers count from 1).
QJsonObject layoutJson(const ChartSession& session) {
    if (!session.loaded.layout)
        return {{"kind", "seven-field"}, {"separator", ";"}, {"header", true}};
    const QuoteLayout& layout = *session.loaded.layout;
    // A Unix time stamp holds the time of day as well, so timeForm below reports it as part of the
    // date field.
    const bool unixTime =
        layout.dateForm == DateForm::UnixSeconds || layout.dateForm == DateForm::UnixMillis;
    QJsonObject columns;
    // A negative column means that the file has none, and its key is left out; column 0 is
    // reported as 1.
    const auto add = [&](const char* name, int column) {
        if (column >= 0)
            columns[name] = column + 1;
    };
    add("date", layout.dateColumn);
    add("time", layout.timeColumn);
    add("open", layout.openColumn);
    add("high", layout.highColumn);
    add("low", layout.lowColumn);
    add("close", layout.closeColumn);
    add("volume", layout.volumeColumn);
    return {
        {"kind", "detected"},
        {"separator", text(std::string(1, layout.separator))},
        {"decimalSeparator", text(std::string(1, layout.decimalSeparator))},
        {"grouping", text(layout.grouping)},
        {"dateForm", text(dateFormName(layout.dateForm, layout.dayOrderKnown))},
        {"timeForm", layout.dateHasTime || unixTime ? "in the date field"
                                                    : text(timeFormName(layout.timeForm))},
        {"columns", columns},
        {"header", layout.header},
        {"reversed", layout.reversed},
        {"encoding", text(encodingName(layout.encoding))},
    };
}

// The quotes are part of the returned text, so callers stream it as a finished JSON string.
const char* countKind(bool bullish) {
    return bullish ? R"("bullish")" : R"("bearish")";
}

// The analysis object; its texts are pattern names, digits and the status line, which alone
// needs escaping.
void writeAnalysis(std::ostream& out, const ChartAnalysis& analysis) {
    // A signal that is neither Buy nor Sell is written as null.
    out << R"({"reversalBoxes":)" << analysis.reversalBoxes << R"(,"signal":)"
        << (analysis.signal == Signal::Buy    ? R"("buy")"
            : analysis.signal == Signal::Sell ? R"("sell")"
                                              : "null");
    // Emptied again before each array, or the next one would begin with a comma.
    const char* separator = "";
    out << R"(,"events":[)";
    for (const AnalysisEvent& event : analysis.events) {
        out << separator << '[' << event.column << ',' << event.row << ",\""
            << patternName(event.pattern) << "\"]";
        separator = ",";
    }
    separator = "";
    out << R"(],"trendLines":[)";
    for (const TrendLine& line : analysis.trendLines) {
        out << separator << R"({"kind":)" << (line.support ? R"("support")" : R"("resistance")")
            << R"(,"anchorColumn":)" << line.anchorColumn << R"(,"anchorRow":)" << line.anchorRow
            << R"(,"startColumn":)" << line.startColumn << R"(,"endColumn":)";
        // The key is present for every line, with null where the line has no end column.
        if (line.endColumn)
            out << *line.endColumn;
        else
            out << "null";
        out << '}';
        separator = ",";
    }
    separator = "";
    out << R"(],"verticalCounts":[)";
    for (const VerticalCount& count : analysis.verticalCounts) {
        out << separator << R"({"kind":)" << countKind(count.bullish) << R"(,"column":)"
            << count.column << R"(,"marks":)" << count.marks << R"(,"baseRow":)" << count.baseRow
            << R"(,"targetRow":)" << count.targetRow << R"(,"complete":)"
            << (count.complete ? "true" : "false") << R"(,"reached":)"
            << (count.reached ? "true" : "false") << '}';
        separator = ",";
    }
    separator = "";
    out << R"(],"horizontalCounts":[)";
    for (const HorizontalCount& count : analysis.horizontalCounts) {
        out << separator << R"({"kind":)" << countKind(count.bullish) << R"(,"column":)"
            << count.column << R"(,"width":)" << count.width << R"(,"firstColumn":)"
            << count.firstColumn << R"(,"baseRow":)" << count.baseRow << R"(,"targetRow":)"
            << count.targetRow << '}';
        separator = ",";
    }
    separator = "";
    out << R"(],"months":[)";
    for (const MonthMarker& marker : analysis.months) {
        out << separator << '[' << marker.column << ',' << marker.row << ",\"" << marker.character
            << "\"]";
        separator = ",";
    }
    separator = "";
    out << R"(],"years":[)";
    for (const YearMarker& year : analysis.years) {
        out << separator << '[' << year.column << ",\"" << year.year << "\"]";
        separator = ",";
    }
    out << R"(],"status":)";
    // valueText() adds the surrounding quotes along with the escapes.
    writeBytes(out, valueText(text(analysis.status)));
    out << '}';
}

} // namespace

void writeSessionJsonWithQt(std::ostream& out, const ChartSession& session) {
    // The report keeps the order of its lines, one array element for each.
    QJsonArray report;
    for (const std::string& line : session.report)
        report.append(text(line));
    QJsonObject head{
        {"points", session.points.Count()},
        {"stats", statsJson(session.points)},
        {"boxText", text(session.boxText)},
        {"reversalText", text(session.reversalText)},
        {"box", session.box},
        {"reversal", session.reversal},
        {"valid", session.valid},
        {"report", report},
        {"layout", layoutJson(session)},
    };
    // The head without its closing brace, then the chart.
    if (!session.loaded.warning.empty())
        head["warning"] = text(session.loaded.warning);
    // Has to come after the warning is set, since the text is a copy of the head at this point.
    // The head always has keys, so the comma that follows continues a non-empty object:
    // {"valid":true} is cut to {"valid":true and goes on with ,"chart":.
    const QByteArray headText = compact(head);
    writeBytes(out, headText.left(headText.size() - 1));
    out << R"(,"chart":)";
    // The chart key is written either way, so a reader finds null rather than a missing key.
    if (session.valid)
        writeChart(out, session);
    else
        out << "null";
    // Left out when the analysis was not asked for; null when there is no chart to analyse.
    if (session.withAnalysis) {
        out << R"(,"analysis":)";
        if (session.analysis)
            writeAnalysis(out, *session.analysis);
        else
            out << "null";
    }
    // Closes the brace cut from the head and ends the line.
    out << "}\n";
}

QByteArray errorJsonWithQt(const std::string& message, int points) {
    return compact(QJsonObject{{"error", text(message)}, {"points", points}});
}

// Infinity and NaN come out as null, as JSON has no number for them.
QByteArray valueTextWithQt(double value) {
    return valueText(QJsonValue(value));
}

// The result includes the quotes, and a quote or backslash inside is escaped: a"b gives "a\"b".
QByteArray stringTextWithQt(std::string_view bytes) {
    return valueText(QJsonValue(text(bytes)));
}

} // namespace borvel::test
