/*
 * Checks that following a growing quote file ends in the same state as reading it whole. The first
 * tests change a real file on disk and ask the follower, through look(), whether there are new
 * whole lines, a reason to read again, a path that is no file, or nothing to do. The later ones
 * skip the disk: they append random quotes to a session or a list and compare it with a second one
 * built from the full text. That comparison covers points, statistics, report, grid and analysis,
 * and they also check what remains after a malformed line.
 */
#include "ChartMethod.h"
#include "ChartSession.h"
#include "Errors.h"
#include "FollowedFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ","};
const std::string Header = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";

// The index gives the date: the day runs from 1 to 28, so that it exists in every month, and the
// month moves on after 28 lines. Index 30 gives 20240203 and volume 12. After 336 lines the dates
// start again at 1 January, so long texts hold repeated dates.
std::string quoteLine(int index, double close) {
    char line[96];
    std::snprintf(line, sizeof line, "2024%02d%02d;100000;%.2f;%.2f;%.2f;%.2f;%d\n",
                  1 + index / 28 % 12, 1 + index % 28, close, close + 0.5, close - 0.5, close,
                  10 + index % 7);
    return line;
}

// A file in a folder of its own in the test's temporary folder, removed at the end.
class TempFile {
public:
    // mkdtemp fills in the X characters in place, so it needs the writable buffer of the string.
    // The quote file itself does not exist until write() is called.
    TempFile() {
        std::string pattern = testing::TempDir() + "borvel-follow-XXXXXX";
        m_dir = ::mkdtemp(pattern.data());
        m_path = m_dir + "/quotes.txt";
    }
    // The order matters, as rmdir removes only an empty folder. The sibling is there in one case
    // only; elsewhere its removal fails and the result is ignored.
    ~TempFile() {
        std::remove(m_path.c_str());
        std::remove(sibling().c_str());
        ::rmdir(m_dir.c_str());
    }
    // A copy would remove the folder in its destructor while the first object still uses it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return m_path; }
    // Lies in the same folder as the quote file, so that it can be renamed over it.
    std::string sibling() const { return m_dir + "/other.txt"; }
    // The stream is a temporary that closes at the end of the statement, so the text has reached
    // the file before the next look(). Binary mode keeps CR and NUL bytes as they are. Without
    // append the same file is emptied and written anew, not replaced by another one.
    void write(const std::string& text, bool append = false) const {
        std::ofstream(m_path, append ? std::ios::app | std::ios::binary : std::ios::binary) << text;
    }

private:
    std::string m_dir;
    std::string m_path;
};

// Loads the file as the programs do, and follows it from there.
FollowedFile followed(const std::string& path, bool appendable = true) {
    // The follower starts from the text that was really loaded, not from the file's state at some
    // later moment, so a change between the two would still be noticed.
    const MemoryStream stream = MemoryStream::loadFromFile(path, 1);
    return FollowedFile(path, LoadedText::of(stream), appendable);
}

// Copies the runs into vectors, which compare by value, so that two grids can be checked with a
// single EXPECT_EQ.
std::vector<std::vector<CellRun>> runsOf(const CellStore& grid) {
    std::vector<std::vector<CellRun>> columns;
    for (std::int32_t c = 0; c < grid.ColCount(); ++c) {
        const auto runs = grid.runs(c);
        columns.emplace_back(runs.begin(), runs.end());
    }
    return columns;
}

} // namespace

TEST(FollowedFile, HandsOutTheWholeLinesAFileGrowsBy) {
    TempFile file;
    file.write(Header + quoteLine(0, 10));
    FollowedFile follower = followed(file.path());
    EXPECT_EQ(follower.look().change, FollowedFile::Change::None);

    file.write(quoteLine(1, 11) + quoteLine(2, 12), true);
    FollowedFile::Look look = follower.look();
    EXPECT_EQ(look.change, FollowedFile::Change::Lines);
    EXPECT_EQ(look.lines, quoteLine(1, 11) + quoteLine(2, 12));
    // Lines that were handed out count as read: with no further write, a second look finds
    // nothing.
    EXPECT_EQ(follower.look().change, FollowedFile::Change::None);

    // A line on its way waits for its break; CR-only breaks end lines too.
    const std::string line = quoteLine(3, 13);
    // These 20 characters hold no break, so they must be held back rather than handed out as a
    // line.
    file.write(line.substr(0, 20), true);
    EXPECT_EQ(follower.look().change, FollowedFile::Change::None);
    // Takes the rest of the line without its final LF, hence size - 21, and ends it with CR
    // instead. The look after it must return the line from its start, with the 20 characters held
    // back before.
    file.write(line.substr(20, line.size() - 21) + "\r", true);
    look = follower.look();
    EXPECT_EQ(look.change, FollowedFile::Change::Lines);
    EXPECT_EQ(look.lines, line.substr(0, line.size() - 1) + "\r");
}

TEST(FollowedFile, ReadsAgainWhatCannotGrowByLines) {
    struct Case {
        const char* name;
        std::string loaded;
        bool appendable;
        // What happens to the file after the load, given its path and a sibling's.
        std::function<void(const TempFile&)> change;
        FollowedFile::Change expected;
    };
    const std::string two = Header + quoteLine(0, 10) + quoteLine(1, 11);
    // A larger size alone does not prove that lines were added: the text rewritten in place is
    // longer too, but what was loaded from it has changed. Where the loaded text ended in the
    // middle of a line, the added "0;1" belongs to a quote that was already read in part, so that
    // too needs a new read. After a NUL the text counts as ended, and lines behind it are no
    // change.
    const std::vector<Case> cases = {
        {"shrinks", two, true, [&](const TempFile& f) { f.write(Header + quoteLine(0, 10)); },
         FollowedFile::Change::Reopen},
        {"replaced by a rename", two, true,
         [&](const TempFile& f) {
             // The temporary stream is closed before the rename, so the file that takes over the
             // path is complete. It starts with the loaded text, so its contents alone would pass
             // for growth.
             std::ofstream(f.sibling()) << two + quoteLine(2, 12);
             std::rename(f.sibling().c_str(), f.path().c_str());
         },
         FollowedFile::Change::Reopen},
        {"rewritten longer in place", two, true,
         [&](const TempFile& f) { f.write(Header + quoteLine(0, 20) + quoteLine(1, 21) + "x\n"); },
         FollowedFile::Change::Reopen},
        {"its last line had no break", Header + quoteLine(0, 10).substr(0, 30), true,
         [&](const TempFile& f) { f.write("0;1\n", true); }, FollowedFile::Change::Reopen},
        {"read by another layout", two, false,
         [&](const TempFile& f) { f.write(quoteLine(2, 12), true); }, FollowedFile::Change::Reopen},
        {"new lines hold a NUL", two, true,
         [&](const TempFile& f) { f.write(std::string("a\0b\n", 4), true); },
         FollowedFile::Change::Reopen},
        {"the text ended at a NUL", two + std::string("\0", 1), true,
         [&](const TempFile& f) { f.write(quoteLine(2, 12), true); }, FollowedFile::Change::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file;
        file.write(c.loaded);
        FollowedFile follower = followed(file.path(), c.appendable);
        // Must come after the follower was made, as the change is measured against what it loaded.
        c.change(file);
        EXPECT_EQ(follower.look().change, c.expected);
    }
}

// A path that names a folder or a FIFO is said once, waited for, and read again once it is a
// file: opening it again at every look recursed without end.
TEST(FollowedFile, APathThatIsNoFileIsSaidOnceUntilItIsAFileAgain) {
    // An ASSERT returns from the function it stands in, here only the lambda, which therefore has
    // to return void.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> kinds = {
        {"folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    const std::string loaded = Header + quoteLine(0, 10);
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        TempFile file;
        file.write(loaded);
        FollowedFile follower = followed(file.path());
        // mkdir and mkfifo fail on a path that exists, so the file has to go first.
        std::remove(file.path().c_str());
        make(file.path());
        EXPECT_EQ(follower.look().change, FollowedFile::Change::NotAFile);
        EXPECT_TRUE(follower.notAFile());
        EXPECT_EQ(follower.look().change, FollowedFile::Change::None);
        EXPECT_EQ(follower.look().change, FollowedFile::Change::None);
        // A load of the path as it is now has said why, so its follower waits in silence.
        FollowedFile reloaded(file.path(), LoadedText{}, false);
        EXPECT_EQ(reloaded.look().change, FollowedFile::Change::None);
        // std::remove takes away an empty folder as well as a FIFO, so one call serves both kinds.
        std::remove(file.path().c_str());
        file.write(loaded);
        // The file is back with the very text loaded at first, and still has to be read again, as
        // the path named something else in between.
        EXPECT_EQ(follower.look().change, FollowedFile::Change::Reopen);
        EXPECT_FALSE(follower.notAFile());
        EXPECT_EQ(reloaded.look().change, FollowedFile::Change::Reopen);
    }
}

// Quotes appended in random pieces, the session following them: points, statistics, report,
// chart and analysis equal those of the whole file read with the same box and reversal.
TEST(FollowedFile, AppendedQuotesEqualTheWholeFile) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> move(-1.5, 1.5);
        std::uniform_int_distribution<int> piece(1, 30);
        std::string text = Header;
        double close = 50;
        int count = 0;
        // Adds the lines to the whole text and returns just the new ones, so that the followed
        // session and the one built afresh see the same quotes. The count and the price are held
        // by reference and run on from call to call.
        const auto grow = [&](int lines) {
            std::string added;
            for (int i = 0; i < lines; ++i, ++count) {
                added += quoteLine(count, close);
                // The floor of 1 keeps the low, which quoteLine sets 0.5 below the close, above
                // zero.
                close = std::max(1.0, close + move(random));
            }
            text += added;
            return added;
        };
        grow(20);
        ChartSession session;
        runSession(session, MemoryStream(text), {"1", "3"}, PointLocale);
        for (int round = 0; round < 15; ++round) {
            // grow() runs as an argument here, so the text already holds the new lines when the
            // whole session reads it below.
            appendToSession(session, grow(piece(random)), PointLocale);
            ChartSession whole;
            runSession(whole, MemoryStream(text), {"1", "3"}, PointLocale);
            ASSERT_EQ(session.points.Count(), whole.points.Count());
            EXPECT_EQ(session.points.AvgChange, whole.points.AvgChange);
            EXPECT_EQ(session.points.MinClose, whole.points.MinClose);
            EXPECT_EQ(session.points.MaxClose, whole.points.MaxClose);
            EXPECT_EQ(session.points.MaxVolume, whole.points.MaxVolume);
            EXPECT_EQ(session.report, whole.report);
            EXPECT_EQ(runsOf(session.grid), runsOf(whole.grid));
            EXPECT_EQ(session.grid.RowCount(), whole.grid.RowCount());
            // Both are optional and dereferenced below, so the test must stop if either is
            // missing.
            ASSERT_TRUE(session.analysis && whole.analysis);
            EXPECT_EQ(session.analysis->status, whole.analysis->status);
            EXPECT_EQ(session.analysis->months, whole.analysis->months);
            EXPECT_EQ(session.analysis->events, whole.analysis->events);
        }
    }
}

// A chart by another method than the fixed box is not extended but built again: the session
// still equals one of the whole file, analysis included.
TEST(FollowedFile, AppendedQuotesUnderAMethodEqualTheWholeFile) {
    ChartMethod percent;
    percent.box = BoxMethod::Percent;
    percent.boxPercentText = "2";
    ChartMethod table;
    table.box = BoxMethod::Traditional;
    // Leaves the box at its default, so this case differs from a plain chart by its price source
    // and reversal only.
    ChartMethod highLow;
    highLow.price = PriceSource::HighLow;
    highLow.reversalBoxes = 2;
    for (const ChartMethod& method : {percent, table, highLow}) {
        SCOPED_TRACE(std::string(boxMethodName(method.box)));
        std::mt19937 random(7);
        std::uniform_real_distribution<double> move(-2.0, 2.0);
        std::string text = Header;
        double close = 40;
        int count = 0;
        const auto grow = [&](int lines) {
            std::string added;
            for (int i = 0; i < lines; ++i, ++count) {
                added += quoteLine(count, close);
                close = std::max(5.0, close + move(random));
            }
            text += added;
            return added;
        };
        grow(30);
        ChartSession session;
        // Set before runSession, as the chart is built there by the session's method.
        session.method = method;
        runSession(session, MemoryStream(text), {"1", "3"}, PointLocale);
        for (int round = 0; round < 6; ++round) {
            appendToSession(session, grow(12), PointLocale);
            ChartSession whole;
            whole.method = method;
            runSession(whole, MemoryStream(text), {"1", "3"}, PointLocale);
            EXPECT_EQ(session.report, whole.report);
            EXPECT_EQ(runsOf(session.grid), runsOf(whole.grid));
            // Compared as well because a chart built again may begin at another row once new
            // quotes have widened its prices.
            EXPECT_EQ(session.firstRow, whole.firstRow);
            ASSERT_TRUE(session.analysis && whole.analysis);
            EXPECT_EQ(session.analysis->status, whole.analysis->status);
            EXPECT_EQ(session.analysis->months, whole.analysis->months);
        }
    }
}

// A list read in parts on several threads keeps what the statistics of appended quotes go on
// from: they equal those of one read of the whole text.
TEST(FollowedFile, AppendsAfterAReadInPartsKeepTheStatistics) {
    std::string text = Header;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> move(-1.0, 1.0);
    double close = 100;
    for (int i = 0; i < 60000; ++i) {
        text += quoteLine(i, close);
        close = std::max(1.0, close + move(random));
    }
    std::string added;
    for (int i = 0; i < 50; ++i) {
        added += quoteLine(i, close);
        close = std::max(1.0, close + move(random));
    }
    // Guards the setup: the load below is planned with 1 MiB, and a text of more than twice that
    // leaves enough to split. At some 40 bytes or more a line, 60000 lines give over 2.3 million
    // bytes.
    ASSERT_GT(text.size(), std::size_t{2} << 20);
    MemoryStream inParts(text);
    TFList grown;
    grown.LoadFromStream(inParts, PointLocale, TFList::LoadPlan{4, std::size_t{1} << 20});
    appendQuotes(grown, added, PointLocale, 1);
    MemoryStream inOne(text + added);
    TFList whole;
    whole.LoadFromStream(inOne, PointLocale, TFList::LoadPlan{1, 0});
    ASSERT_EQ(grown.Count(), whole.Count());
    // Pointers to members let one loop compare the same field of both lists. The equality is exact
    // on purpose: the average change must not differ even by rounding.
    for (const auto field : {&TFList::MaxLow, &TFList::MaxClose, &TFList::MaxHigh, &TFList::MaxOpen,
                             &TFList::MinLow, &TFList::MinOpen, &TFList::MinClose, &TFList::MinHigh,
                             &TFList::AvgChange, &TFList::MaxVolume})
        EXPECT_EQ(grown.*field, whole.*field);
}

TEST(FollowedFile, AMalformedAppendedNumberRaisesTheReadersError) {
    ChartSession session;
    runSession(session, MemoryStream(Header + quoteLine(0, 10) + quoteLine(1, 14)), {"1", "3"},
               PointLocale);
    // One good line stands before the one with 1x, so the append fails halfway.
    EXPECT_THROW(appendToSession(session, quoteLine(2, 9) + "d;t;1;1;1;1x;1\n", PointLocale),
                 EConvertError);
    // The two loaded points and the good line stay in the list; the line that failed leaves no
    // point. The state for extending the chart is no longer built, so it cannot be carried on from
    // points it has not seen.
    EXPECT_EQ(session.points.Count(), 3);
    EXPECT_FALSE(session.extension.built());
}

// The statistics of a list that grew, folded from the new points only, are those of a reset
// and CalcStats over all of them, also for prices beyond the reset's bounds and for a list that
// was empty.
TEST(FollowedFile, AppendedStatisticsEqualAFullComputation) {
    for (const double base : {0.001, 50.0, -40.0, 3e9}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("base " + std::to_string(base) + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> price(base, base * 1.5 + 1);
            // Zero is included, so some rounds append nothing, and the list can still be empty
            // after the first ones.
            std::uniform_int_distribution<int> piece(0, 7);
            TFList grown;
            TFList whole;
            // Done once, on the empty list; from here on this list is kept up by appendStats
            // alone.
            grown.resetStats();
            grown.CalcStats();
            for (int round = 0; round < 30; ++round) {
                // Read before points are added, as it is the index of the first new one. In a
                // round without new points it equals the count.
                const std::int32_t first = grown.Count();
                for (int i = piece(random); i > 0; --i) {
                    TFPoint& point = grown.AddPoint();
                    point.Close = price(random);
                    point.Open = price(random);
                    point.High = price(random);
                    point.Low = price(random);
                    point.Volume = price(random);
                    // Copies the finished point, so both lists hold the very same numbers and a
                    // difference can only come from the way the statistics are computed.
                    whole.AddPoint() = point;
                }
                grown.appendStats(first);
                // Starts over in every round, so the values to compare with owe nothing to earlier
                // rounds.
                whole.resetStats();
                whole.CalcStats();
                for (const auto field :
                     {&TFList::MaxLow, &TFList::MaxClose, &TFList::MaxHigh, &TFList::MaxOpen,
                      &TFList::MinLow, &TFList::MinOpen, &TFList::MinClose, &TFList::MinHigh,
                      &TFList::AvgChange, &TFList::MaxVolume})
                    ASSERT_EQ(grown.*field, whole.*field) << grown.Count() << " points";
            }
        }
    }
}
