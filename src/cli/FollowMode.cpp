#include "FollowMode.h"

#include "Errors.h"
#include "FollowedFile.h"
#include "JsonReport.h"
#include "MemoryStream.h"
#include "MessageText.h"

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace borvel {

namespace {

// How often the file is looked at: a quote appended shows within this time.
constexpr std::chrono::milliseconds LookInterval{100};

void printError(std::string_view message) {
    const std::string line = "borvel-print: " + displayMessage(message) + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

// What the session shows in follow mode: the status line (none without a chart), or the
// analysis as one JSON line.
std::optional<std::string> shownLine(const ChartSession& session, bool json) {
    if (json) {
        std::ostringstream line;
        writeAnalysisJson(line, session);
        return line.str();
    }
    if (!session.analysis)
        return std::nullopt;
    return session.analysis->status + "\n";
}

// The file loaded from the start, and followed from there.
struct Followed {
    ChartSession session;
    std::unique_ptr<FollowedFile> file;
};

enum class LoadResult { Done, Failed, Unreadable };

// Loads the file into a new session; a load error is printed, and the file is then followed
// for its next change only.
LoadResult load(Followed& followed, const FollowOptions& options) {
    followed.session = ChartSession();
    followed.session.method = options.method;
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
        printError(error.message());
        result = LoadResult::Failed;
    }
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
    std::optional<std::string> shown = shownLine(followed.session, options.json);
    if (shown)
        out << *shown << std::flush;
    for (;;) {
        std::this_thread::sleep_for(LookInterval);
        FollowedFile::Look look = followed.file->look();
        if (look.change == FollowedFile::Change::None)
            continue;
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
        std::optional<std::string> now = shownLine(followed.session, options.json);
        if (now && now != shown)
            out << *now << std::flush;
        shown = std::move(now);
    }
}

} // namespace borvel
