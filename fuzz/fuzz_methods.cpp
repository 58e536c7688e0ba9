// Fuzz target: a series of bars drawn from the input, charted and analysed by the box method,
// reversal, prices, one-step-back and exact counting that its first three bytes choose. A long
// series is built and read in parts on several threads and must equal the one walk on one
// thread; and where the choice makes the method chart as another (the fixed box of the average
// true range, the table's box of 1 between 21 and 99, exact counting on values binary holds,
// one-step-back without one-box turns, highs and lows of flat bars, the reversal in boxes as a
// price), both charts must be the same.
//
// Input: byte 0 the method's flags, byte 1 the box and the reversal in boxes, byte 2 the percent,
// the atr period and flat bars (optionsOf); then one byte per bar (barsOf).

#include "ChartParams.h"
#include "ChartSession.h"
#include "Errors.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

using namespace borvel;

namespace {

// A series this long is built in parts: the builder takes 100000 points or more in parts.
constexpr std::size_t LongSeriesPoints = 110000;
constexpr unsigned PartThreads = 4;

// Boxes in hundredths: the first five are binary fractions, which binary counting holds as
// exactly as decimal counting does.
constexpr std::array<std::int64_t, 8> BoxHundredths = {100, 50, 25, 200, 500, 10, 1, 30};
constexpr std::size_t BinaryBoxes = 5;
constexpr std::array<const char*, 8> Percents = {"1",  "2",   "0.5",   "10",
                                                 "25", "100", "0.009", "3.3"};

struct Options {
    ChartMethod method;
    std::int64_t boxHundredths = 100;
    std::int32_t boxes = 3; // the reversal in boxes, or as the amount of that many boxes
    bool binaryBox = true;
    bool flatBars = false;
    bool longSeries = false;
    bool wholePrices = false; // whole prices between 21 and 99, where the table's box is 1
};

// Byte 0: bits 0-1 the box method, 2 highs and lows, 3 one-step-back, 4 exact counting, 5 the
// reversal given in boxes, 6 a long series (with bits 6 and 7 of byte 1: a long series takes a
// second or two under the sanitizers, and one input in eight is one), 7 whole prices. Byte 1:
// bits 0-2 the reversal in boxes less 1, bits 3-5 the box. Byte 2: bits 0-2 the percent, bits 3-6
// the atr period less 1, bit 7 flat bars (high and low at the close).
Options optionsOf(const std::uint8_t* data) {
    Options options;
    ChartMethod& method = options.method;
    method.box = static_cast<BoxMethod>(data[0] & 3);
    method.price = (data[0] & 4) != 0 ? PriceSource::HighLow : PriceSource::Close;
    method.oneStepBack = (data[0] & 8) != 0;
    method.exact = (data[0] & 16) != 0;
    options.boxes = 1 + (data[1] & 7);
    if ((data[0] & 32) != 0)
        method.reversalBoxes = options.boxes;
    options.longSeries = (data[0] & 64) != 0 && (data[1] & 0xC0) == 0xC0;
    options.wholePrices = (data[0] & 128) != 0;
    const std::size_t box = (data[1] >> 3) & 7;
    options.boxHundredths = BoxHundredths[box];
    options.binaryBox = box < BinaryBoxes;
    method.boxPercentText = Percents[data[2] & 7];
    method.atrPeriod = 1 + ((data[2] >> 3) & 15);
    options.flatBars = (data[2] & 128) != 0;
    return options;
}

std::string hundredthsText(std::int64_t hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
}

// The reversal text: the amount of the boxes, or 1 where the reversal is given in boxes (the
// amount is then not read).
std::string reversalTextOf(const Options& options) {
    return options.method.reversalBoxes ? "1"
                                        : hundredthsText(options.boxHundredths * options.boxes);
}

// The bars: each byte moves the close by its top five bits as a signed count of ticks (a
// quarter, or 1 for whole prices) and spreads high and low by its low three bits; closes stay
// at 0 or above (21 to 99 for whole prices). A long series repeats the bytes, one tick higher
// each round, until it is long enough. One bar a day, so that months and years change.
TFList barsOf(const std::uint8_t* bytes, std::size_t size, const Options& options) {
    TFList points;
    const double tick = options.wholePrices ? 1.0 : 0.25;
    const double low = options.wholePrices ? 21.0 : 0.0;
    const double high = options.wholePrices ? 99.0 : 1e6;
    const std::size_t count = options.longSeries ? LongSeriesPoints : size;
    double close = options.wholePrices ? 60.0 : 100.0;
    for (std::size_t i = 0; i < count && size > 0; ++i) {
        const std::uint8_t byte = bytes[i % size];
        const int move = static_cast<int>(byte >> 3) - 16 + (i > 0 && i % size == 0 ? 1 : 0);
        close = std::min(high, std::max(low, close + move * tick));
        const double spread = options.flatBars ? 0.0 : (byte & 7) * tick;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04zu%02zu%02zu 100000", 2000 + i / 336 % 8000,
                      1 + i / 28 % 12, 1 + i % 28);
        TFPoint& point = points.AddPoint();
        point.Stamp = std::string_view(stamp);
        point.Close = point.Open = close;
        point.High = std::min(high, close + spread);
        point.Low = std::max(low, close - spread);
        point.Volume = 1 + (byte & 15);
    }
    points.resetStats();
    points.CalcStats();
    return points;
}

// What a chart made, or the error that stopped it.
struct Charted {
    ChartSession session;
    std::string error;
};

Charted chartOn(unsigned threads, const TFList& points, const std::optional<ChartMethod>& method,
                const std::string& boxText, const std::string& reversalText) {
    Charted charted;
    ChartSession& session = charted.session;
    session.threads = threads;
    session.method = method;
    const FormatSettings settings{'.', ""};
    try {
        session.valid = ReadParams(boxText, reversalText, session.box, session.reversal, settings);
        session.build(points, {session.box, session.reversal, boxText, reversalText}, session.valid,
                      settings, session.grid, session.columns);
    } catch (const BorvelError& error) {
        charted.error = typeid(error).name() + std::string(": ") + error.message();
    }
    return charted;
}

bool sameRecords(const ColumnList& a, const ColumnList& b) {
    if (a.Count() != b.Count() || a.MaxVolume != b.MaxVolume)
        return false;
    for (std::int32_t c = 0; c < a.Count(); ++c) {
        const ColumnRecord& x = a.GetPoint(c);
        const ColumnRecord& y = b.GetPoint(c);
        if (x.TrendStart.view() != y.TrendStart.view() || x.TrendEnd.view() != y.TrendEnd.view() ||
            x.Open != y.Open || x.Close != y.Close || x.High != y.High || x.Low != y.Low ||
            x.Volume != y.Volume || x.topRow != y.topRow || x.bottomRow != y.bottomRow)
            return false;
    }
    return true;
}

bool sameCells(const CellStore& a, const CellStore& b) {
    if (a.RowCount() != b.RowCount() || a.ColCount() != b.ColCount())
        return false;
    for (std::int32_t c = 0; c < a.ColCount(); ++c) {
        const auto x = a.runs(c);
        const auto y = b.runs(c);
        if (!std::equal(x.begin(), x.end(), y.begin(), y.end()))
            return false;
    }
    return true;
}

// The counts of two charts alike, their targets too where both charts have the level: within
// the band where the table's box is 1 when one of them is the table's chart. Beyond it the table
// goes on with its own boxes, and the fixed box with its own.
template <typename Counts> bool sameCounts(const Counts& a, const Counts& b, bool tableBand) {
    using Count = typename Counts::value_type;
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](Count x, const Count& y) {
        const auto inBand = [](Extended level) { return level >= 20 && level <= 100; };
        if (tableBand && !(inBand(x.targetLevel) && inBand(y.targetLevel)))
            x.targetLevel = y.targetLevel;
        return x == y;
    });
}

bool sameAnalysis(const ChartSession& a, const ChartSession& b, bool tableBand) {
    if (!a.analysis || !b.analysis)
        return !a.analysis && !b.analysis;
    const ChartAnalysis& x = *a.analysis;
    const ChartAnalysis& y = *b.analysis;
    return x.events == y.events && x.trendLines == y.trendLines &&
           sameCounts(x.verticalCounts, y.verticalCounts, tableBand) &&
           sameCounts(x.horizontalCounts, y.horizontalCounts, tableBand) && x.months == y.months &&
           x.years == y.years && x.signal == y.signal && (tableBand || x.status == y.status);
}

bool sameMonths(const ChartSession& a, const ChartSession& b) {
    const auto x = a.months.starts();
    const auto y = b.months.starts();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](const MonthStart& p, const MonthStart& q) {
                          return p.column == q.column && p.row == q.row && p.month == q.month;
                      });
}

// The chart and its analysis, cells, records, month starts and first row alike (tableBand: see
// sameCounts).
bool sameChart(const Charted& a, const Charted& b, bool tableBand = false) {
    return a.error == b.error && a.session.charted() == b.session.charted() &&
           sameCells(a.session.grid, b.session.grid) &&
           sameRecords(a.session.columns, b.session.columns) && sameMonths(a.session, b.session) &&
           a.session.firstRow == b.session.firstRow &&
           sameAnalysis(a.session, b.session, tableBand);
}

std::string describe(const Options& options, const TFList& points) {
    return describeMethod(options.method) + ", box " + hundredthsText(options.boxHundredths) +
           ", " + std::to_string(options.boxes) + " boxes, " + std::to_string(points.Count()) +
           " bars";
}

// The method that charts as the given one on these bars, with the box and reversal texts it
// takes; none where no rule makes two methods equal. The fixed box on closes with the reversal
// as a price is the kept build (no method).
struct Equal {
    std::optional<ChartMethod> method;
    std::string boxText;
    std::string reversalText;
    bool tableBand = false; // the table's chart in the band of its box of 1
};

std::optional<Equal> equalChart(const Options& options, const TFList& points,
                                const ChartSession& charted) {
    ChartMethod method = options.method;
    std::string boxText = hundredthsText(options.boxHundredths);
    std::string reversalText = reversalTextOf(options);
    bool changed = false;
    const auto change = [&changed](auto& field, auto value) {
        changed = changed || field != value;
        field = value;
    };
    const bool wholeBand = options.wholePrices && points.MinLow >= 21 && points.MaxHigh <= 99;
    // The reversal in boxes: given, the default of the methods that count in boxes, or the
    // amount of that many fixed boxes.
    const std::int32_t boxes = method.reversalInBoxes() ? method.reversalBoxCount() : options.boxes;
    if (options.flatBars)
        change(method.price, PriceSource::Close);
    // Without one-box turns there is nothing to step back by.
    if (boxes >= 2)
        change(method.oneStepBack, false);
    // Every table level and every binary box sits on a quarter, as every price does.
    if (method.box == BoxMethod::Traditional ||
        (method.box == BoxMethod::Fixed && options.binaryBox))
        change(method.exact, false);
    const bool tableBand = method.box == BoxMethod::Traditional && wholeBand && !method.exact;
    if (tableBand) {
        change(method.box, BoxMethod::Fixed);
        boxText = "1";
        change(method.reversalBoxes, std::optional<std::int32_t>(boxes));
    }
    if (method.box == BoxMethod::Atr && !method.exact && charted.methodOutcome.atrBox) {
        change(method.box, BoxMethod::Fixed);
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", *charted.methodOutcome.atrBox);
        boxText = text;
        change(method.reversalBoxes, std::optional<std::int32_t>(boxes));
    }
    // A reversal of whole binary boxes is the price amount of those boxes.
    if (method.box == BoxMethod::Fixed && method.reversalBoxes && boxText == "1") {
        reversalText = std::to_string(boxes);
        change(method.reversalBoxes, std::optional<std::int32_t>());
    } else if (method.box == BoxMethod::Fixed && method.reversalBoxes && options.binaryBox &&
               boxText == hundredthsText(options.boxHundredths)) {
        reversalText = hundredthsText(options.boxHundredths * boxes);
        change(method.reversalBoxes, std::optional<std::int32_t>());
    }
    // The parameters of the other methods mean nothing to the fixed box.
    if (method.box == BoxMethod::Fixed) {
        method.boxPercentText = ChartMethod().boxPercentText;
        method.atrPeriod = ChartMethod().atrPeriod;
    }
    // The method that is no method is the kept build, which every chart of it must equal.
    if (method == ChartMethod())
        return Equal{std::nullopt, boxText, reversalText, tableBand};
    if (!changed)
        return std::nullopt;
    return Equal{method, boxText, reversalText, tableBand};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const Options options = optionsOf(data);
    const TFList points = barsOf(data + 3, size - 3, options);
    const std::string boxText = hundredthsText(options.boxHundredths);
    const std::string reversalText = reversalTextOf(options);
    const std::string what = describe(options, points);
    const Charted one = chartOn(1, points, options.method, boxText, reversalText);
    if (options.longSeries) {
        const Charted parts = chartOn(PartThreads, points, options.method, boxText, reversalText);
        fuzz::require(sameChart(parts, one),
                      "the build and analysis in parts equal the one walk on one thread", what);
    }
    // The rules of equal methods hold on short series as on long ones, where they cost more.
    if (options.longSeries || !one.error.empty() || !one.session.charted())
        return 0;
    if (const auto equal = equalChart(options, points, one.session)) {
        const Charted other =
            chartOn(1, points, equal->method, equal->boxText, equal->reversalText);
        fuzz::require(sameChart(other, one, equal->tableBand),
                      "a method charts as the method it equals on these bars (" +
                          (equal->method ? describeMethod(*equal->method) : "the kept build") +
                          ", box " + equal->boxText + ", reversal " + equal->reversalText + ")",
                      what);
    }
    return 0;
}
