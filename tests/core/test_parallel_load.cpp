// The parallel reader against the sequential one: the same points, statistics and error, with
// the parts cut at every place.

#include "CpuAllowance.h"
#include "Errors.h"
#include "MemoryStream.h"
#include "ParallelTasks.h"
#include "TFList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace borvel;

namespace {

const FormatSettings PointLocale{'.', ","};

// Everything a load leaves, doubles by their bits so that 0 and -0 differ.
struct LoadResult {
    std::vector<std::string> points;
    std::vector<std::uint64_t> stats;
    std::string error;
    bool operator==(const LoadResult&) const = default;
};

std::string bits(double value) {
    return std::to_string(std::bit_cast<std::uint64_t>(value));
}

LoadResult loadWith(const std::string& text, const TFList::LoadPlan& plan) {
    TFList list;
    MemoryStream stream(text);
    LoadResult result;
    try {
        list.LoadFromStream(stream, PointLocale, plan);
    } catch (const BorvelError& error) {
        result.error = typeid(error).name() + std::string(": ") + error.message();
        if (error.line())
            result.error +=
                " | line " + std::to_string(error.line()->number) + ": " + error.line()->text;
    }
    for (int i = 0; i < list.Count(); ++i) {
        const TFPoint& p = list.GetPoint(i);
        result.points.push_back(std::string(p.Stamp.view()) + "|" + bits(p.Open) + "|" +
                                bits(p.High) + "|" + bits(p.Low) + "|" + bits(p.Close) + "|" +
                                bits(p.Volume));
    }
    for (const double value :
         {list.MaxLow, list.MaxClose, list.MaxHigh, list.MaxOpen, list.MinLow, list.MinOpen,
          list.MinClose, list.MinHigh, list.AvgChange, list.MaxVolume})
        result.stats.push_back(std::bit_cast<std::uint64_t>(value));
    return result;
}

// Every part size from one byte to the whole text, on one and on several threads.
void expectSameAsSequential(const std::string& text) {
    SCOPED_TRACE(testing::PrintToString(text));
    const LoadResult sequential = loadWith(text, {1, 0});
    for (std::size_t partBytes = 1; partBytes <= text.size() + 1; ++partBytes) {
        for (const unsigned threads : {1u, 3u}) {
            ASSERT_EQ(loadWith(text, {threads, partBytes}), sequential)
                << "parts of " << partBytes << " bytes on " << threads << " threads";
        }
    }
}

} // namespace

TEST(ParallelLoad, EqualsTheSequentialReadWhereverThePartsAreCut) {
    using namespace std::string_literals;
    const std::vector<std::string> texts = {
        "",
        "H",
        "d;t;1;2;3;4;5",
        "H\nd;t;1;2;3;4;5",
        "H\r\nd;t;1;2;3;4;5\r\nd;t;2;3;4;5;6\r\n",
        "H\rd;t;1;2;3;4;5\rd;t;2;3;4;5;6\r",
        // LF CR ends a line and then an empty one; CR CR LF too.
        "H\n\rd;t;1;2;3;4;5\n\rd;t;2;3;4;-0;6\n\r\r\nd;t;3;4;5;0;7",
        // The first line is skipped even when it is empty or a quote.
        "\nd;t;1;2;3;4;5\nd;t;1;2;3;4;5\n",
        "d;t;9;9;9;9;9\r\nd;t;1;2;3;4;5\n",
        // A NUL ends the text, inside a line or at its start, in the first line too.
        "H\nd;t;1;2;3;4;5\nd;t;2;3;4;5;6\0\nd;t;bad;1;1;1;1\n"s,
        "H\nd;t;1;2;3;4;5\nd;t;2;3;4;5;6\r\0d;t;7;7;7;7;7\n"s,
        "H\0\nd;t;1;2;3;4;5\n"s,
        "\0H\nd;t;1;2;3;4;5\n"s,
        // Skipped lines, an error after them: the points before it stay, the rest goes.
        "H\n\n   \nd;t;1;2\nd;t;1;2;3;4;5\nd;t;2;3;4;5;6;extra\n;;;;;;\nd;t;3;4;5;6;7\n",
        "H\nd;t;1;2;3;4;5\nd;t;2;3;4;1E400;6\nd;t;x;4;5;6;7\n",
        "H\nd;t;1;2;3;4;5\nd;t;2;3;4;5;6\nd;t;3;4;5;6;1,5\n",
        // Closes whose changes overflow the sum: the statistics stop part way.
        "H\nd;t;1;2;3;1.7E308;5\nd;t;1;2;3;-1.7E308;5\nd;t;1;2;3;4;5\n",
        // Equal extremes of both signs of zero: the first stays.
        "H\nd;t;0;-0;0;-0;0\nd;t;-0;0;-0;0;-0\nd;t;-0;0;-0;0;-0\n",
        // Prices beyond the reset bounds of the extremes.
        "H\nd;t;2E9;2E9;2E9;2E9;-1\nd;t;3E9;1E10;2E9;5E9;-2\n",
        "H\nd;t;-5;-4;-3;-2;-1\nd;t;-6;-1;-7;-8;-1\n",
    };
    for (const std::string& text : texts)
        expectSameAsSequential(text);
}

// The seven-field messages do not name the line: the error gives its number, counted over every
// kind of line break with the column titles as line 1, and its text, however the parts are cut.
TEST(ParallelLoad, AnErrorGivesItsLine) {
    struct Case {
        std::string text;
        std::size_t number;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"H\nd;t;1;2;3;4;5\nd;t;1;2;3;x;5\n", 3, "d;t;1;2;3;x;5"},
        {"H\r\n\r\nd;t;1;2;3;4;5\r\nd;t;1;2;3;4;1E400\r\n", 4, "d;t;1;2;3;4;1E400"},
        {"H\rd;t;1;2;3;4;5\r\rd;t;1;2;x;4;5", 4, "d;t;1;2;x;4;5"},
        {"H\n\rd;t;1;2;3;4;5\n\r\r\nd;t;x;2;3;4;5\n", 6, "d;t;x;2;3;4;5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        TFList list;
        MemoryStream stream(c.text);
        try {
            list.LoadFromStream(stream, PointLocale, {1, 0});
            ADD_FAILURE() << "no error";
        } catch (const BorvelError& error) {
            ASSERT_TRUE(error.line());
            EXPECT_EQ(error.line()->number, c.number);
            EXPECT_EQ(error.line()->text, c.line);
            EXPECT_EQ(error.message().find("line"), std::string::npos);
        }
        expectSameAsSequential(c.text);
    }
}

TEST(ParallelLoad, EqualsTheSequentialReadOnRandomFiles) {
    std::mt19937 random(12);
    const std::vector<std::string> pieces = {"1", "-2.5", "0",     "-0",      "3E2",      " 7 ",
                                             "",  "x",    "1E400", "1.7E308", "-1.7E308", ".5"};
    const std::vector<std::string> breaks = {"\n", "\r", "\r\n", "\n\r"};
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    for (int file = 0; file < 120; ++file) {
        std::string text = "H" + pick(breaks);
        const int lines = static_cast<int>(random() % 12);
        for (int line = 0; line < lines; ++line) {
            const int fields = 5 + static_cast<int>(random() % 4);
            text += "d" + std::to_string(line);
            for (int field = 1; field < fields; ++field)
                text +=
                    ";" + (field < 2 || random() % 12 != 0 ? std::to_string(field) : pick(pieces));
            if (random() % 40 == 0)
                text += '\0';
            text += pick(breaks);
        }
        expectSameAsSequential(text);
    }
}

TEST(ParallelLoad, LargeTextsAreReadInPartsOnTheThreadsGiven) {
    EXPECT_EQ(TFList::planFor(1000, 6).partBytes, 0u) << "a small text is read in one pass";
    constexpr std::size_t Large = std::size_t{64} << 20;
    EXPECT_EQ(TFList::planFor(Large, 1).threads, 1u);
    EXPECT_GT(TFList::planFor(Large, 1).partBytes, 0u);
    EXPECT_EQ(TFList::planFor(Large, 6).threads, 6u);
}

// The count of BORVEL_THREADS: a positive number as it stands, anything else (or no variable)
// the cores the process is given, at least 1.
TEST(ThreadsSetting, APositiveNumberOrTheCoresGiven) {
    const unsigned hardware = coresGiven();
    const struct {
        const char* setting;
        unsigned threads;
    } cases[] = {{"1", 1},         {"6", 6},        {"", hardware},   {"0", hardware},
                 {"-2", hardware}, {"x", hardware}, {"3x", hardware}, {nullptr, hardware}};
    for (const auto& c : cases)
        EXPECT_EQ(threadsFromSetting(c.setting), c.threads)
            << (c.setting ? c.setting : "no variable");
}

TEST(ParallelTasks, RunsEveryTaskOnceAndPassesTheFirstError) {
    std::vector<int> runs(100, 0);
    runTasks(runs.size(), 4, [&](std::size_t i) { ++runs[i]; });
    EXPECT_EQ(runs, std::vector<int>(100, 1));
    runTasks(0, 4, [](std::size_t) { FAIL() << "no task to run"; });
    EXPECT_THROW(runTasks(50, 3,
                          [](std::size_t i) {
                              if (i == 7)
                                  throw EOverflow();
                          }),
                 EOverflow);
}
