#include "LoadProgress.h"
#include "MemoryStream.h"
#include "ResetStats.h"
#include "TFList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace borvel {

// A plan stands in the test names as what it does (its bytes hold padding).
void PrintTo(const TFList::LoadPlan& plan, std::ostream* out) {
    *out << (plan.partBytes == 0 ? "OnePass" : "InParts");
}

} // namespace borvel

using namespace borvel;

namespace {

// Some megabytes of seven-field lines, one close per line.
std::string quoteText(int lines) {
    std::string text = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
    for (int i = 0; i < lines; ++i)
        text += "20240102;100000;1.5;2.5;0.5;" + std::to_string(100 + i % 50) + ";10\n";
    return text;
}

class Recorder final : public LoadProgress {
public:
    std::vector<std::uint64_t> done;
    std::uint64_t total = 0;
    std::size_t cancelAt = SIZE_MAX; // the report that cancels

    void advanced(std::uint64_t bytes, std::uint64_t of) override {
        done.push_back(bytes);
        total = of;
        if (done.size() == cancelAt)
            throw ELoadCancelled();
    }
};

// The text read in one pass, and in parts of 1 MiB on four threads, whose reports come at the
// ends of the parts.
class LoadPlans : public testing::TestWithParam<TFList::LoadPlan> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Progress, LoadPlans,
                         testing::Values(TFList::LoadPlan{1, 0},
                                         TFList::LoadPlan{4, std::size_t{1} << 20}));

TEST_P(LoadPlans, ReportsThePositionNowAndThen) {
    const std::string text = quoteText(100000);
    MemoryStream stream(text);
    Recorder recorder;
    stream.watch(&recorder);
    TFList points;
    points.LoadFromStream(stream, FormatSettings{'.', ","}, GetParam());
    EXPECT_EQ(points.Count(), 100000);
    EXPECT_EQ(recorder.total, text.size());
    // One report per mebibyte of text, each at the start of a line, rising.
    ASSERT_EQ(recorder.done.size(), text.size() >> 20);
    for (std::size_t i = 0; i < recorder.done.size(); ++i) {
        EXPECT_GE(recorder.done[i], (i + 1) << 20);
        EXPECT_EQ(text[recorder.done[i] - 1], '\n');
    }
}

TEST_P(LoadPlans, CancelActsAsAMalformedLine) {
    const std::string text = quoteText(100000);
    MemoryStream stream(text);
    Recorder recorder;
    recorder.cancelAt = 2;
    stream.watch(&recorder);
    TFList points;
    EXPECT_THROW(points.LoadFromStream(stream, FormatSettings{'.', ","}, GetParam()),
                 ELoadCancelled);
    // The points of the lines before the report, with the reset statistics.
    const std::uint64_t at = recorder.done.back();
    const std::size_t linesBefore =
        static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n')) - 1;
    EXPECT_EQ(static_cast<std::size_t>(points.Count()), linesBefore);
    expectResetStats(points);
}
