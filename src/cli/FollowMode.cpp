#include "FollowMode.h"

#include "ErrorOutput.h"
#include "Errors.h"
#include "FollowedFile.h"
#include "JsonReport.h"
#include "MemoryStream.h"
#include "TextChart.h"

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace borvel {

namespace {

// How often the file is looked at: a quote appended shows within this time.
constexpr std::chrono::milliseconds LookInterval{100};
// The look while the path names no regular file: it waits for one, at little cost.
constexpr std::chrono::milliseconds AwayLookInterval{1000};

// The file loaded from the start, and followed from there.
struct Followed {
    ChartSession session;
    std::unique_ptr<FollowedFile> file;
    bool loaded = false; // the last load read the file and charted it, or said why not
};

// What the session shows in follow mode: the status line, the sentence that says why there is
// no chart (as borvel-print prints in the chart's place), or the analysis as one JSON line. A
// load that failed has said why on stderr, and shows no line of its own.
std::optional<std::string> shownLine(const Followed& followed, bool json) {
    const ChartSession& session = followed.session;
    if (json) {
        std::ostringstream line;
        writeAnalysisJson(line, session);
        return line.str();
    }
    if (session.analysis)
        return session.analysis->status + "\n";
    if (const auto sentence = noChartSentence(session); sentence && followed.loaded)
        return std::string(*sentence) + "\n";
    return std::nullopt;
}

enum class LoadResult { Done, Failed, Unreadable };

// Loads the file into a new session; a load error is printed, and the file is then followed
// for its next change only.
LoadResult load(Followed& followed, const FollowOptions& options) {
    followed.session = ChartSession();
    followed.session.method = options.method;
    followed.session.import = options.import;
    followed.session.threads = options.threads;
    LoadedText text;
    LoadResult result = LoadResult::Done;
    try {
        whileReading(options.file, [&] {
            MemoryStream stream = MemoryStream::loadFromFile(options.file, options.threads);
            text = LoadedText::of(stream);
            runSession(followed.session, std::move(stream), options.overrides, options.settings);
        });
        if (!followed.session.loaded.warning.empty())
            printError(followed.session.loaded.warning);
    } catch (const EFileError& error) {
        printError(error.message());
        result = LoadResult::Unreadable;
    } catch (const BorvelError& error) {
        printError(messageInLine(error));
        result = LoadResult::Failed;
    }
    followed.loaded = result == LoadResult::Done;
    // Lines can be read alone only where the seven-field reader read the file's quotes.
    const bool appendable = result == LoadResult::Done && !followed.session.loaded.layout &&
                            followed.session.points.Count() > 0;
    followed.file = std::make_unique<FollowedFile>(options.file, text, appendable);
    return result;
}

} // namespace

int followFile(std::ostream& out, const FollowOptions& options) {
    Followed followed;
    // A file that is not there to read is no file to follow.
    if (load(followed, options) == LoadResult::Unreadable)
        return 2;
    std::optional<std::string> shown = shownLine(followed, options.json);
    if (shown)
        out << *shown << std::flush;
    for (;;) {
        std::this_thread::sleep_for(followed.file->notAFile() ? AwayLookInterval : LookInterval);
        FollowedFile::Look look = followed.file->look();
        if (look.change == FollowedFile::Change::None)
            continue;
        if (look.change == FollowedFile::Change::NotAFile) {
            // Said once; the file's line shows again once the path names a file.
            printError(notRegularFileMessage(options.file));
            shown.reset();
            continue;
        }
        bool reload = look.change == FollowedFile::Change::Reopen;
        if (!reload) {
            try {
                appendToSession(followed.session, look.lines, options.settings);
            } catch (const BorvelError&) {
                // A line that does not read: the whole file is read again, to say why.
                reload = true;
            }
        }
        if (reload)
            load(followed, options);
        std::optional<std::string> now = shownLine(followed, options.json);
        if (now && now != shown)
            out << *now << std::flush;
        shown = std::move(now);
    }
}

} // namespace borvel
