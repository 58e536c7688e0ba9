/*
 * Charts many quote files in parallel and prints one CSV or JSON line for each. runScan sorts the
 * names and runs one task per file; the task charts in a session of its own, condenses the result
 * into a ScanRow and formats that row as text. The tasks share the read-only request and two
 * result vectors, in which each writes the element of its own index, so no lock is needed and the
 * order of the output does not depend on which thread ends first. The lines go to the stream after
 * the tasks have run.
 */
#include "Scan.h"

#include "ErrorOutput.h"
#include "Errors.h"
#include "JsonWriter.h"
#include "MemoryStream.h"
#include "MessageText.h"
#include "NumberText.h"
#include "ParallelTasks.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <new>
#include <sstream>
#include <system_error>

namespace borvel {

namespace {

// The method comes last, so that readers of the columns before it read them where they were.
constexpr const char* CsvHeader =
    "file,points,box,reversal,signal,pattern,trend,objective,objective_state,message,method\n";

// What one file's line says; texts empty where the file has no chart.
struct ScanRow {
    // The defaults describe a file that gave nothing yet, so scanFile can return early at any step
    // and the row still formats correctly.
    std::string file;
    bool failed = false;
    // The error, the sentence for a file without quotes, or why the method gives no chart.
    std::string message;
    std::optional<std::size_t> line; // of a failed file's error, where it names one
    std::string method;
    int points = 0;
    bool charted = false;
    std::string boxText;
    std::string reversalText;
    double box = 0.0;
    double reversal = 0.0;
    Signal signal = Signal::None;
    std::optional<Pattern> pattern;
    std::optional<bool> trendPositive;
    // The same level twice: this number goes to the JSON, objectiveText with the user's separators
    // to the CSV.
    std::optional<double> objective;
    std::string objectiveText;
    // Read only where objective is set; without one the formatters write an empty field or null.
    bool objectiveReached = false;
};

// Turns a BorvelError into a failed row, so one bad file costs one line and not the scan. A
// std::bad_alloc passes through to runScan, which makes the row itself.
ScanRow scanFile(const std::string& file, const ScanRequest& request,
                 const ParamOverrides& overrides, const FormatSettings& settings) {
    ScanRow row;
    row.file = file;
    ChartSession session;
    try {
        chartScannedFile(session, file, request, overrides, settings);
    } catch (const BorvelError& error) {
        row.failed = true;
        row.message = error.message();
        if (error.line())
            row.line = error.line()->number;
        row.points = session.points.Count();
        return row;
    }
    row.message = session.loaded.warning;
    // The row has room for one message: a warning from loading wins, and the method's refusal is
    // told when there is none.
    if (row.message.empty())
        row.message = refusalSentence(session.methodOutcome.refusal);
    row.points = session.points.Count();
    row.boxText = session.boxText;
    row.reversalText = session.reversalText;
    row.box = session.box;
    row.reversal = session.reversal;
    // Without an analysis the row stays uncharted, but the points, box and reversal copied above
    // are still printed.
    if (!session.analysis)
        return row;
    const ChartAnalysis& analysis = *session.analysis;
    row.charted = true;
    row.signal = analysis.signal;
    if (const AnalysisEvent* named = latestSignal(analysis))
        row.pattern = named->pattern;
    // The last trend line decides the trend; no line at all leaves the optional empty, which is
    // "none" in the CSV and null in the JSON.
    if (!analysis.trendLines.empty())
        row.trendPositive = analysis.trendLines.back().support;
    if (const VerticalCount* count = latestObjective(analysis)) {
        row.objective = static_cast<double>(count->targetLevel);
        row.objectiveText = formatNumber3(count->targetLevel, settings);
        row.objectiveReached = count->reached;
    }
    return row;
}

// A CSV field, quoted when it holds the separator, a quote or a line break (RFC 4180).
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    // A quote inside the field is doubled: a"b,c becomes "a""b,c". A level such as 12,5, written
    // with a decimal comma, is quoted for its comma.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

const char* signalText(Signal signal) {
    return signal == Signal::Buy ? "buy" : signal == Signal::Sell ? "sell" : "none";
}

std::string csvLine(const ScanRow& row) {
    // Every path must write the ten commas that separate the header's eleven columns: one after
    // the file, three for points to reversal, five for signal to objective_state, one after the
    // message.
    std::string line = csvField(row.file) + ",";
    if (!row.failed) {
        line += std::to_string(row.points) + "," + csvField(row.boxText) + "," +
                csvField(row.reversalText) + ",";
    } else {
        line += ",,,";
    }
    if (row.charted) {
        line += std::string(signalText(row.signal)) + ",";
        line += std::string(row.pattern ? patternName(*row.pattern) : "") + ",";
        line += std::string(!row.trendPositive   ? "none"
                            : *row.trendPositive ? "positive"
                                                 : "negative") +
                ",";
        line += csvField(row.objectiveText) + ",";
        line += std::string(!row.objective ? "" : row.objectiveReached ? "reached" : "open") + ",";
    } else {
        line += ",,,,,";
    }
    // The CSV has no column for the line number, so it is handed over together with the message;
    // the JSON gives it a key of its own.
    return line + csvField(displayMessage(messageInLine(row.message, row.line))) + "," +
           csvField(row.method) + "\n";
}

std::string jsonLine(const ScanRow& row) {
    // The writer buffers its text, so flush() has to come before str(), or the end of the line
    // would be missing from the result.
    std::ostringstream text;
    JsonWriter json(text);
    json.raw(R"({"file":)").string(row.file);
    if (row.failed) {
        json.raw(R"(,"error":)").string(row.message);
        if (row.line)
            json.raw(R"(,"line":)").integer(static_cast<std::int64_t>(*row.line));
        json.raw(R"(,"method":)").string(row.method).raw("}\n");
        json.flush();
        return std::move(text).str();
    }
    json.raw(R"(,"points":)").integer(row.points);
    json.raw(R"(,"boxText":)").string(row.boxText).raw(R"(,"box":)").number(row.box);
    json.raw(R"(,"reversalText":)").string(row.reversalText);
    json.raw(R"(,"reversal":)").number(row.reversal).raw(R"(,"charted":)").boolean(row.charted);
    if (row.charted) {
        json.raw(R"(,"signal":)");
        // raw() writes the bare word null; string() would put it in quotes and make it a text.
        row.signal == Signal::None ? json.raw("null") : json.string(signalText(row.signal));
        json.raw(R"(,"pattern":)");
        row.pattern ? json.string(patternName(*row.pattern)) : json.raw("null");
        json.raw(R"(,"trend":)");
        row.trendPositive ? json.string(*row.trendPositive ? "positive" : "negative")
                          : json.raw("null");
        json.raw(R"(,"objective":)");
        row.objective ? json.number(*row.objective) : json.raw("null");
        json.raw(R"(,"objectiveState":)");
        row.objective ? json.string(row.objectiveReached ? "reached" : "open") : json.raw("null");
    }
    if (!row.message.empty())
        json.raw(R"(,"warning":)").string(row.message);
    json.raw(R"(,"method":)").string(row.method).raw("}\n");
    json.flush();
    return std::move(text).str();
}

} // namespace

std::vector<std::string> folderFiles(const std::string& directory) {
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    // increment(error) reports a failure through error instead of throwing, and the check after
    // the loop turns it into EFileError, so a partly read folder is not passed off as a whole one.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        // Kept apart from error: an entry whose type cannot be determined is skipped, and the walk
        // goes on.
        std::error_code typeError;
        if (path.filename().string().starts_with('.') || !entries->is_regular_file(typeError))
            continue;
        files.push_back(path.string());
    }
    if (error)
        throw EFileError("Cannot read folder \"" + directory + "\". " + error.message());
    return files;
}

void chartScannedFile(ChartSession& session, const std::string& file, const ScanRequest& request,
                      const ParamOverrides& overrides, const FormatSettings& settings) {
    // The files are scanned on threads of their own: a file's work stays on its one thread.
    constexpr unsigned FileThreads = 1;
    session.method = request.method;
    session.import = request.import;
    session.threads = FileThreads;
    whileReading(file, [&] {
        runSession(session, MemoryStream::loadFromFile(file, FileThreads), overrides, settings);
    });
}

std::optional<unsigned> jobCount(const std::string& text) {
    unsigned jobs = 0;
    // from_chars takes no sign or leading blank for an unsigned number and stops at the first
    // other character: "8" gives 8, while "8x" leaves end short of the text and is refused. Zero
    // is refused because ScanRequest uses it for the default.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs == 0)
        return std::nullopt;
    return jobs;
}

int runScan(std::ostream& out, const ScanRequest& request, const ParamOverrides& overrides,
            const FormatSettings& settings, bool json) {
    std::vector<std::string> files = request.files;
    if (request.directory) {
        std::vector<std::string> inFolder = folderFiles(*request.directory);
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    // Sorted by the bytes of the whole path, named files and folder files together. A path given
    // both ways stays in the list twice and gets two lines.
    std::sort(files.begin(), files.end());
    std::vector<std::string> lines(files.size());
    // Chars and not bools: std::vector<bool> packs its elements into shared bytes, and tasks
    // writing neighbouring ones would race.
    std::vector<char> failed(files.size(), 0);
    const std::string method = describeMethod(request.method.value_or(ChartMethod()));
    // One file per task; a file's memory running out fails that file alone.
    runTasks(files.size(), request.jobs > 0 ? request.jobs : request.threads, [&](std::size_t i) {
        ScanRow row;
        try {
            row = scanFile(files[i], request, overrides, settings);
        } catch (const std::bad_alloc&) {
            row.file = files[i];
            row.failed = true;
            row.message = EOutOfMemory(files[i]).message();
        }
        // Set after the try, so that a failed row names the method as well.
        row.method = method;
        failed[i] = row.failed;
        lines[i] = json ? jsonLine(row) : csvLine(row);
    });
    if (!json)
        out << CsvHeader;
    for (const std::string& line : lines)
        out << line;
    return std::find(failed.begin(), failed.end(), 1) == failed.end() ? 0 : 1;
}

} // namespace borvel
