/*
 * Turns the quote files of one folder into a single percent series and writes that series as CSV.
 * The sorted file list gives each file a slot, the tasks fill the slots in whatever order they
 * run, and one pass afterwards splits them into failures and usable signals. The outcome therefore
 * follows file order, not thread timing.
 */
#include "Breadth.h"

#include "ErrorOutput.h"
#include "Errors.h"
#include "ParallelTasks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <optional>

namespace borvel {

namespace {

// One file's signals, or why it is left out.
struct FileSignals {
    InstrumentSignals signals;
    std::optional<std::string> failure;
};

FileSignals fileSignals(const std::string& file, const ScanRequest& request,
                        const ParamOverrides& overrides, const FormatSettings& settings) {
    ChartSession session;
    FileSignals result;
    try {
        chartScannedFile(session, file, request, overrides, settings);
        // Where no error was thrown but the session has no analysis, the signals stay at their
        // defaults and the file still counts in used.
        if (session.analysis)
            result.signals = instrumentSignals(session.points, session.columns, *session.analysis);
    } catch (const BorvelError& error) {
        // Only engine errors end here; std::bad_alloc passes through to the task that called.
        result.failure = file + ": " + messageInLine(error);
    }
    return result;
}

} // namespace

FolderBreadth folderBreadth(const ScanRequest& request, const ParamOverrides& overrides,
                            const FormatSettings& settings) {
    std::vector<std::string> files = folderFiles(*request.directory);
    std::sort(files.begin(), files.end());
    // Sized before the tasks start, so that each one writes only its own element and no lock is
    // needed.
    std::vector<FileSignals> read(files.size());
    // One file per task; a file's memory running out leaves that file alone out.
    runTasks(files.size(), request.jobs > 0 ? request.jobs : request.threads, [&](std::size_t i) {
        try {
            read[i] = fileSignals(files[i], request, overrides, settings);
        } catch (const std::bad_alloc&) {
            // Drops whatever the slot held before the failure is set on it.
            read[i] = FileSignals();
            read[i].failure = EOutOfMemory(files[i]).message();
        }
    });
    FolderBreadth breadth;
    std::vector<InstrumentSignals> instruments;
    for (FileSignals& file : read) {
        if (file.failure) {
            breadth.failures.push_back(std::move(*file.failure));
            continue;
        }
        instruments.push_back(std::move(file.signals));
    }
    breadth.used = instruments.size();
    breadth.series = bullishPercent(instruments);
    return breadth;
}

std::string breadthCsv(std::span<const BreadthPoint> series) {
    std::string csv = "date,percent\n";
    std::array<char, 32> percent{};
    for (const BreadthPoint& point : series) {
        // to_chars writes no terminating zero, so written.ptr marks the end of the text: 62.5
        // becomes the six characters "62.500".
        const auto written = std::to_chars(percent.data(), percent.data() + percent.size(),
                                           point.percent, std::chars_format::fixed, 3);
        csv += std::to_string(point.date) + ',' + std::string(percent.data(), written.ptr) + '\n';
    }
    return csv;
}

} // namespace borvel
