#include "FollowMode.h"

#include "ErrorOutput.h"
#include "Errors.h"
#include "FileChangeNotice.h"
#include "FollowAlerts.h"
#include "FollowJson.h"
#include "FollowedFile.h"
#include "JsonReport.h"
#include "MemoryStream.h"
#include "TextChart.h"

#include <chrono>
#include <memory>
#include <optional>

namespace borvel {

namespace {

// How often the file is looked at where no notice of its change comes sooner: a quote appended
// shows within this time.
constexpr std::chrono::milliseconds LookInterval{100};
// The look while the path names no regular file: it waits for one, at little cost.
constexpr std::chrono::milliseconds AwayLookInterval{1000};

// The file loaded from the start, and followed from there.
struct Followed {
    ChartSession session;
    std::unique_ptr<FollowedFile> file;
    bool loaded = false; // the last load read the file and charted it, or said why not
    // The JSON error object of the last load, when it failed, as borvel-print --json writes it.
    std::string failure;
};

// What the session shows in follow mode: the status line, or the sentence that says why there
// is no chart (as borvel-print prints in the chart's place). A load that failed has said why on
// stderr, and shows no line of its own.
std::optional<std::string> statusLine(const Followed& followed) {
    const ChartSession& session = followed.session;
    if (session.analysis)
        return session.analysis->status + "\n";
    if (const auto sentence = noChartSentence(session); sentence && followed.loaded)
        return std::string(*sentence) + "\n";
    return std::nullopt;
}

// The JSON line of the session: after a load, the whole document (or the error object of a
// load that failed); after quotes were appended, what changed.
std::string jsonLine(const Followed& followed, FollowJson& lines, bool loaded,
                     std::int64_t rowsMoved) {
    if (!followed.loaded)
        return followed.failure;
    return loaded ? lines.whole(followed.session) : lines.change(followed.session, rowsMoved);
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
        followed.failure = errorJson(error.message(), followed.session.points.Count()) + "\n";
        result = LoadResult::Unreadable;
    } catch (const BorvelError& error) {
        printError(messageInLine(error));
        followed.failure =
            errorJson(error.message(), followed.session.points.Count(),
                      error.line() ? std::optional(error.line()->number) : std::nullopt) +
            "\n";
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
    FollowJson lines;
    FollowAlerts alerts(options.settings, options.json);
    std::optional<std::string> shown;
    // Each change prints one JSON line; the status line is printed when it changes.
    const auto show = [&](bool loaded, std::int64_t rowsMoved) {
        if (options.alertsOnly) {
            out << alerts.changes(followed.session) << std::flush;
            return;
        }
        if (options.json) {
            out << jsonLine(followed, lines, loaded, rowsMoved) << std::flush;
            return;
        }
        std::optional<std::string> now = statusLine(followed);
        if (now && now != shown)
            out << *now << std::flush;
        shown = std::move(now);
    };
    show(true, 0);
    FileChangeNotice notice(options.file);
    for (;;) {
        notice.wait(followed.file->notAFile() ? AwayLookInterval : LookInterval);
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
        std::int64_t rowsMoved = 0;
        if (!reload) {
            try {
                rowsMoved = appendToSession(followed.session, look.lines, options.settings);
            } catch (const BorvelError&) {
                // A line that does not read: the whole file is read again, to say why.
                reload = true;
            }
        }
        if (reload)
            load(followed, options);
        show(reload, rowsMoved);
    }
}

} // namespace borvel
