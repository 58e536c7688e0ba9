// borvel-print's JSON writer against Qt's JSON classes, which wrote it before: the same bytes
// for every session, number and text.

#include "ChartSession.h"
#include "Errors.h"
#include "JsonReport.h"
#include "JsonWriter.h"
#include "OrderedPieces.h"
#include "QtJsonReference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace borvel;

namespace {

// The settings a session is run with unless a test passes its own, so results do not depend on the
// locale of the machine.
const FormatSettings PointLocale{'.', ","};

// The two texts are compared byte for byte, so the order of keys, the spelling of numbers and the
// choice of escapes all count, not just the parsed value.
struct Json {
    std::string ours;
    std::string qt;
};

// The session's JSON by both writers, or the error's when the session fails.
Json sessionJson(const std::string& file, const ParamOverrides& overrides = {},
                 bool analysis = true, const FormatSettings& settings = PointLocale) {
    // The session is declared outside the try so that the catch can still read how many points it
    // held when the error was thrown; both error writers get that same count.
    ChartSession session;
    session.withAnalysis = analysis;
    try {
        runSession(session, MemoryStream(file), overrides, settings);
    } catch (const BorvelError& error) {
        // A failed session leaves here, so the session writers below run only on one that
        // completed, and the failing cases compare the error objects instead.
        return {errorJson(error.message(), session.points.Count()),
                test::errorJsonWithQt(error.message(), session.points.Count()).toStdString()};
    }
    // Both writers read the one session that was run, so a difference comes from the writing and
    // not from a second calculation.
    std::ostringstream ours;
    std::ostringstream qt;
    writeSessionJson(ours, session);
    test::writeSessionJsonWithQt(qt, session);
    return {ours.str(), qt.str()};
}

std::string readFile(const std::string& path) {
    // Binary mode keeps the line breaks as they are stored. A file that cannot be opened gives an
    // empty string and no error, so a caller has to check for that.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string numberText(double value) {
    std::ostringstream out;
    JsonWriter json(out);
    json.number(value);
    // The stream is read only after the flush, which hands over what the writer still holds.
    json.flush();
    return out.str();
}

std::string stringText(std::string_view text) {
    std::ostringstream out;
    JsonWriter json(out);
    json.string(text);
    json.flush();
    return out.str();
}

} // namespace

TEST(JsonReport, SessionsGiveTheBytesOfQtsWriter) {
    using namespace std::string_literals;
    const std::string sample = readFile(BORVEL_SAMPLE);
    ASSERT_FALSE(sample.empty());
    const std::string header = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
    struct Case {
        // The defaults let a case name only what differs from a plain run: the sample with point
        // decimals and the analysis on.
        Case(const char* what, std::string file, ParamOverrides overrides = {},
             bool analysis = true, FormatSettings settings = PointLocale)
            : what(what), file(std::move(file)), overrides(std::move(overrides)),
              analysis(analysis), settings(std::move(settings)) {}
        const char* what;
        std::string file;
        ParamOverrides overrides;
        bool analysis;
        FormatSettings settings;
    };
    // The stamps mix control characters with broken UTF-8: a lead byte without its continuation
    // (c3 before a bracket), a sequence cut short (e2 82), an encoded surrogate (ed a0 80), beside
    // a valid four-byte character. The NUL case needs the s suffix, since a plain literal would
    // end at its first NUL when added to the header.
    const std::vector<Case> cases = {
        {"the sample", sample, {}},
        {"the sample without analysis", sample, {}, false},
        {"the sample in a decimal-comma locale",
         sample,
         {"6,5", "19,5"},
         true,
         FormatSettings{',', "\xc2\xa0"}},
        {"parameters that do not read", sample, {"abc", "3"}},
        {"parameters below the minimum", sample, {"0.001", "3"}},
        {"stamps that need escaping",
         header + "\xEF\xBB\xBF\"d\\\x01;t\x7f\t;1;2;0.5;1.5;7\n" +
             "\xff\xc3(;\xe2\x82;2;3;1;2.5;1e16\nd\xed\xa0\x80;\xf0\x9f\x98\x80;3;4;2;1.25;-0\n"},
        {"a comma file, newest first",
         "Date,Open,High,Low,Close,Adj Close,Volume\n"
         "2024-01-03,184.22,185.88,183.43,184.25,183.73,\"58,414,500\"\n"
         "2024-01-02,187.15,188.44,183.89,185.64,185.12,\"82,488,700\"\n",
         {}},
        {"a tab file with decimal commas", "Datum\tZeit\tSchluss\n02.01.2024\t09:30\t1,5\n"
                                           "02.01.2024\t09:31\t2,5\n"},
        {"no quotes, a first line with bytes to escape", "\"x\"\\\x02\xfe;y\n"},
        {"a malformed number", header + "d;t;1;2;3;4;5\nd;t;1;2;3;'\xff\x01\";5\n"},
        {"a NUL", header + "d;t;1;2;3;4;5\0\nd;t;1;2;3;4;5\n"s},
        {"prices of every size", header + "d;t;1e-7;1e21;0.0001;123456789012345680;4.5e15\n" +
                                     "d;t;0.001;1e6;100000;9.1e15;-2.5e-300\n"},
    };
    for (const Case& c : cases) {
        // Cases whose session fails are compared too, by their error JSON. EXPECT lets the
        // remaining cases run after a mismatch.
        const Json json = sessionJson(c.file, c.overrides, c.analysis, c.settings);
        EXPECT_EQ(json.ours, json.qt) << c.what;
    }
}

TEST(JsonReport, RandomFilesGiveTheBytesOfQtsWriter) {
    // The fixed seed repeats the same draws at each run of a build, so a failing file comes back.
    std::mt19937_64 random(7);
    // Holds neither a semicolon nor a line break, so a random stamp stays one field of one line,
    // while lead and continuation bytes drawn singly make both whole and broken UTF-8.
    const std::string stampBytes =
        "0129 :-\"\\\t\x01\x1f\x7f\x80\xbf\xc2\xa9\xe2\x82\xac\xed\xf0\xf4"
        "\xf5\xff\xef\xbb";
    // Gives the text of a price rather than a double, so that the reader meets integers, decimals,
    // exponents from -20 to 19, and doubles written with 17 digits, enough to read back the same
    // value.
    const auto price = [&]() -> std::string {
        switch (random() % 4) {
        case 0:
            return std::to_string(random() % 100000);
        case 1:
            return std::to_string(random() % 1000000) + "." + std::to_string(random() % 1000);
        case 2:
            return std::to_string(random() % 10) + "e" + std::to_string(int(random() % 40) - 20);
        default: {
            char text[40];
            std::snprintf(text, sizeof text, "%.17g",
                          std::ldexp(double(random() % 1000), int(random() % 120) - 60));
            return text;
        }
        }
    };
    for (int file = 0; file < 60; ++file) {
        std::string text = "H\n";
        const int lines = 1 + static_cast<int>(random() % 60);
        for (int line = 0; line < lines; ++line) {
            // Takes zero to three bytes, so some stamps are empty and longer sequences are cut
            // short.
            for (int i = static_cast<int>(random() % 4); i > 0; --i)
                text += stampBytes[random() % stampBytes.size()];
            text += ";" + std::to_string(line) + ";" + price() + ";" + price() + ";" + price() +
                    ";" + price() + ";" + price() + "\n";
        }
        // About a third of the files get parameters of their own; the box can come out as 0 or
        // huge and the reversal runs from 0 to 4, so unusable parameters are compared as well.
        const ParamOverrides overrides = random() % 3 == 0
                                             ? ParamOverrides{price(), std::to_string(random() % 5)}
                                             : ParamOverrides{};
        const Json json = sessionJson(text, overrides, random() % 4 != 0);
        ASSERT_EQ(json.ours, json.qt) << text;
    }
}

// A zigzag of 30,000 quotes that climbs half a tenth of a box a quote: a column a swing, so that
// the cells, the column records, the analysis' events and the percent levels are several pieces.
std::string zigzagFile() {
    std::string text = "<DATE>;<TIME>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n";
    // The closes run 1000.00, 1005.05, 1000.10, 1005.15: each swing is about 5, more than the
    // three boxes of 1 that the fixed-box cases need to turn a column.
    for (int i = 0; i < 30000; ++i) {
        const double close = 1000.0 + 0.05 * i + (i % 2 == 0 ? 0.0 : 5.0);
        const std::string price = std::to_string(close);
        text += "20240102;" + std::to_string(100000 + i) + ";" + price + ";" + price + ";" + price +
                ";" + price + ";" + std::to_string(i % 7) + "\n";
    }
    return text;
}

// The JSON written on many threads is the JSON of one thread, and, where Qt's writer knew the
// parts (it wrote no method), Qt's.
TEST(JsonReport, ManyThreadsWriteTheBytesOfOne) {
    ChartMethod percent;
    percent.box = BoxMethod::Percent;
    percent.boxPercentText = "0.01";
    const struct {
        const char* what;
        std::optional<ChartMethod> method;
        bool analysis;
    } cases[] = {
        {"a fixed box with the analysis", std::nullopt, true},
        {"a fixed box without it", std::nullopt, false},
        {"percent boxes, whose levels are listed", percent, true},
    };
    const std::string file = zigzagFile();
    for (const auto& c : cases) {
        std::string texts[2];
        // One thread goes first, because its text in texts[0] is the reference for the
        // eight-thread text.
        for (const unsigned threads : {1u, 8u}) {
            ChartSession session;
            session.withAnalysis = c.analysis;
            session.method = c.method;
            session.threads = threads;
            runSession(session, MemoryStream(file), {"1", "3"}, PointLocale);
            // Guards the test itself: with few columns the lists might not be cut at all, and
            // equal texts would say nothing about joining pieces.
            ASSERT_GT(session.columns.Count(), 3 * 4096) << c.what;
            std::ostringstream out;
            writeSessionJson(out, session);
            texts[threads == 1 ? 0 : 1] = out.str();
            // Comparing the one-thread text with Qt's is enough, as the eight-thread text must
            // equal it below.
            if (threads == 1 && !c.method) {
                std::ostringstream qt;
                test::writeSessionJsonWithQt(qt, session);
                EXPECT_EQ(texts[0], qt.str()) << c.what;
            }
        }
        EXPECT_EQ(texts[1], texts[0]) << c.what;
    }
}

// A list is cut into pieces for the threads, and they are joined in order, with the commas
// between them and none before the first item: the pieces of lists of every length around a
// piece's.
TEST(JsonWriter, PiecesJoinInTheOrderOfTheItems) {
    // The lengths are an empty list, a single item, exactly one piece, one item over, and five
    // pieces of which the last is one item short, more pieces than the 4 passed to the call.
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, ItemsPerPiece,
                                    ItemsPerPiece + 1, 5 * ItemsPerPiece - 1}) {
        std::string expected = "[";
        for (std::size_t i = 0; i < count; ++i)
            expected += (i > 0 ? "," : "") + std::to_string(i);
        expected += "]";
        std::ostringstream out;
        JsonWriter json(out);
        json.raw("[");
        json.pieces(count, 4, [](JsonWriter& piece, std::size_t first, std::size_t end) {
            for (std::size_t i = first; i < end; ++i) {
                // The test is on the index in the whole list, not in the piece: a piece starting
                // at item 5 opens with ",5", which supplies the comma to the piece before it.
                // Testing against first would lose that comma.
                if (i > 0)
                    piece.raw(",");
                piece.integer(static_cast<std::int64_t>(i));
            }
        });
        json.raw("]");
        json.flush();
        EXPECT_EQ(out.str(), expected) << count;
    }
}

TEST(JsonWriter, NumbersAndTextsAreWrittenAsQtWritesThem) {
    std::mt19937_64 random(3);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1e5,
                                  1e6,
                                  0.001,
                                  0.0001,
                                  0.00012,
                                  9007199254740992.0,
                                  9007199254740994.0,
                                  9.1e15,
                                  8e15,
                                  5e-324,
                                  1.7976931348623157e308,
                                  -1e-320,
                                  66746.74,
                                  1.0 / 3};
    for (int i = 0; i < 6000; ++i) {
        // Random bits reach doubles of any exponent, including infinities and NaN, which the loop
        // below skips because JSON has no number for them.
        values.push_back(std::bit_cast<double>(random()));
        // The random shift of 0 to 63 bits spreads whole numbers of both signs over all
        // magnitudes, not just those near 2^63.
        values.push_back(
            static_cast<double>(static_cast<std::int64_t>(random()) >> (random() % 64)));
        values.push_back(
            std::ldexp(static_cast<double>(random() % 100000), int(random() % 200) - 100));
    }
    for (const double value : values) {
        if (std::isfinite(value)) {
            ASSERT_EQ(numberText(value), test::valueTextWithQt(value).toStdString()) << value;
        }
    }
    // Mostly bytes at the edges of what UTF-8 allows, such as c0 and c1, which are never valid,
    // and the limits of the second byte after e0, ed, f0 and f4.
    const std::string bytes =
        "a\"\\\x01\x1f\x7f\x80\xbf\xc0\xc1\xc2\xa9\xdf\xe0\xa0\xe2\x82\xac\xed"
        "\x9f\xa0\xef\xbb\xbf\xbe\xf0\x90\x9f\xf4\x8f\x90\xf5\xff";
    for (int i = 0; i < 6000; ++i) {
        std::string text;
        for (int length = static_cast<int>(random() % 10); length > 0; --length)
            text += bytes[random() % bytes.size()];
        ASSERT_EQ(stringText(text), test::stringTextWithQt(text).toStdString())
            << testing::PrintToString(text);
    }
    // A long text goes out in pieces: a sequence across the cut between them stays whole.
    std::string longText(100000, 'a');
    // Each four-byte character starts three bytes before a multiple of 16384: the first fills
    // offsets 16381 to 16384, so its last byte lies beyond the boundary. Four bytes replace four,
    // so the length and the later offsets stay put.
    for (std::size_t i = 16381; i < longText.size(); i += 16384)
        longText.replace(i, 4, "\xf0\x9f\x98\x80");
    EXPECT_EQ(stringText(longText), test::stringTextWithQt(longText).toStdString());
}
