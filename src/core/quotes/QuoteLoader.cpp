#include "QuoteLoader.h"

#include "Errors.h"
#include "LayoutReader.h"
#include "PriceOrder.h"
#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace borvel {

namespace {

// The characters of the first line that the sentence quotes.
constexpr std::size_t QuotedLineCharacters = 80;

struct Signature {
    std::string_view start;
    const char* what;
};

// What the first bytes of a file say it is, when it is no text.
const char* binaryKind(std::string_view bytes) {
    static constexpr std::array<Signature, 9> Signatures = {{
        {"PK\x03\x04", "a ZIP archive (a spreadsheet workbook such as .xlsx or .ods is one)"},
        {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "an Excel 97-2003 workbook (.xls)"},
        {"\x89PNG", "a PNG image"},
        {"\xFF\xD8\xFF", "a JPEG image"},
        {"GIF8", "a GIF image"},
        {"%PDF", "a PDF document"},
        {"\x1F\x8B", "a gzip archive"},
        {"7z\xBC\xAF\x27\x1C", "a 7-Zip archive"},
        {"Rar!", "a RAR archive"},
    }};
    for (const Signature& signature : Signatures) {
        if (bytes.starts_with(signature.start))
            return signature.what;
    }
    return nullptr;
}

bool isWebPage(std::string_view text) {
    std::string head(text.substr(0, 1024));
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t start = head.find_first_not_of(" \t\r\n");
    return start != std::string::npos &&
           (head.compare(start, 9, "<!doctype") == 0 || head.compare(start, 5, "<html") == 0 ||
            head.find("<html") != std::string::npos);
}

// Control bytes other than tab and the line breaks, counted in the first 4 KiB.
bool mostlyControlBytes(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, 4096);
    const auto controls = std::count_if(head.begin(), head.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\r' && c != '\n';
    });
    return !head.empty() && static_cast<std::size_t>(controls) * 10 > head.size();
}

std::string firstLine(std::string_view text) {
    std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    std::string quoted;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Counts characters, not bytes, so a UTF-8 sequence is never cut.
        if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 &&
            ++characters > QuotedLineCharacters) {
            quoted += "…";
            break;
        }
        quoted += line[i];
    }
    return quoted;
}

// False when the seven-field reader would surely give no point and no error: the text after its
// first line (up to the first NUL, where the text ends) holds fewer than the six ";" of a single
// seven-field line. Much cheaper than a run of that reader over a large comma file: only the
// bytes up to the sixth ";" are looked at.
bool mayHoldSevenFieldLines(std::string_view bytes) {
    const std::size_t lineEnd = bytes.find_first_of("\r\n");
    if (lineEnd == std::string_view::npos)
        return false;
    const char* cursor = bytes.data() + lineEnd;
    const char* const end = bytes.data() + bytes.size();
    for (int found = 0; found < 6; ++found) {
        const void* semicolon = std::memchr(cursor, ';', static_cast<std::size_t>(end - cursor));
        if (semicolon == nullptr)
            return false;
        cursor = static_cast<const char*>(semicolon) + 1;
    }
    return std::memchr(bytes.data(), '\0', static_cast<std::size_t>(cursor - bytes.data())) ==
           nullptr;
}

} // namespace

std::string noQuotesSentence(std::string_view bytes, bool cutAtNul) {
    if (const char* kind = binaryKind(bytes))
        return std::string("No quotes: the file is ") + kind + ", not a text file of quotes";
    const DecodedText decoded = decodeQuoteText(bytes);
    const bool nul =
        !startsWithUtf16Mark(bytes) &&
        (cutAtNul || (!bytes.empty() && std::memchr(bytes.data(), '\0', bytes.size())));
    if (nul || mostlyControlBytes(decoded.text))
        return "No quotes: the file is binary (it holds NUL or control bytes), not a text file "
               "of quotes";
    if (isWebPage(decoded.text))
        return "No quotes: the file is a web page (HTML), not the quote file itself";
    if (decoded.text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return "No quotes: the file is empty";
    return "No quotes: no line has the seven fields date;time;open;high;low;close;volume, and "
           "no other layout was recognised (first line: \"" +
           firstLine(decoded.text.substr(decoded.text.find_first_not_of(" \t\r\n"))) + "\")";
}

namespace {

// True when the points keep low <= open, close <= high on (nearly) every line.
bool pricesInOrder(const TFList& points) {
    PriceOrderCheck check;
    for (std::int32_t i = 0; i < points.Count(); ++i) {
        const TFPoint& point = points.GetPoint(i);
        check.add(point.Open, point.High, point.Low, point.Close, static_cast<std::size_t>(i));
    }
    return check.holds();
}

// A file whose columns break the order of the prices under every mapping is refused: no point
// of it is kept.
[[noreturn]] void refuse(TFList& points, const LayoutDetection& detection) {
    points.resetStats();
    points.Clear();
    throw ELayoutError(detection.refusal);
}

// The warning of a file read with lines left out or filled, "" for one read whole.
std::string missingValuesSentence(const QuoteLayout& layout) {
    const std::string intraday = describeIntradayLine(layout);
    const std::string missing = describeMissingValues(layout);
    std::string sentence;
    if (!intraday.empty())
        sentence = "Daily quotes: " + intraday;
    if (!missing.empty())
        sentence += (sentence.empty() ? "" : "; ") + std::string("Missing values: ") + missing;
    return sentence;
}

void readByLayout(TFList& points, std::string_view bytes, QuoteLayout layout,
                  LoadOutcome& outcome) {
    const DecodedText decoded = decodeQuoteText(bytes);
    layout.encoding = decoded.encoding;
    readLayoutQuotes(decoded.text, layout, points);
    outcome.warning = missingValuesSentence(layout);
    outcome.layout = std::move(layout);
}

// The load of loadQuotes, before the check that the file stayed as it was.
LoadOutcome readQuotes(TFList& points, MemoryStream& stream, const FormatSettings& settings,
                       unsigned threads, const ImportChoices& choices) {
    LoadOutcome outcome;
    const std::string_view bytes = stream.remaining();
    const bool cutAtNul = stream.cutAtNul();
    // UTF-16 can hold no seven-field line, so its text goes to the detector straight away; so
    // does a file whose column the user chose.
    const bool utf16 = startsWithUtf16Mark(bytes);
    if (!utf16 && !choices.choosesColumns()) {
        // Case (a) is decided by the detector's window; twice its bytes are decoded, so that
        // the decoded text still runs past the window (a mark dropped) and the detector knows
        // the window's last line may be cut. Only a file it takes is decoded whole.
        const LayoutDetection detection =
            detectLayout(decodeQuoteText(bytes.substr(0, 2 * LayoutWindow)).text, choices);
        if (detection.layout && isForeignHeaderLayout(*detection.layout)) {
            readByLayout(points, bytes, *detection.layout, outcome);
            stream.seek(stream.size());
            return outcome;
        }
        if (detection.refused && isForeignHeaderLayout(*detection.refused))
            refuse(points, detection);
        if (mayHoldSevenFieldLines(bytes)) {
            points.LoadFromStream(stream, settings, threads);
            // Seven fields read by position whose prices break their order are some other
            // columns (a file without the time, say): the detector's mapping reads it then.
            if (points.Count() > 0 && detection.layout && !pricesInOrder(points)) {
                readByLayout(points, bytes, *detection.layout, outcome);
                stream.seek(stream.size());
                return outcome;
            }
            if (points.Count() > 0)
                return outcome;
        } else {
            points.resetStats();
            points.Clear();
            points.CalcStats();
        }
    }
    const DecodedText decoded = decodeQuoteText(bytes);
    LayoutDetection detection = detectLayout(decoded.text, choices);
    if (detection.layout) {
        detection.layout->encoding = decoded.encoding;
        readLayoutQuotes(decoded.text, *detection.layout, points);
        outcome.layout = std::move(detection.layout);
    } else if (detection.refused) {
        refuse(points, detection);
    } else if (choices.choosesColumns()) {
        points.resetStats();
        points.Clear();
        points.CalcStats();
    } else if (utf16) {
        // No layout fits: the result is the seven-field reader's, as for any other file.
        points.LoadFromStream(stream, settings, threads);
    }
    stream.seek(stream.size());
    if (points.Count() == 0)
        outcome.warning = detection.unreadable.empty() ? noQuotesSentence(bytes, cutAtNul)
                                                       : "No quotes: " + detection.unreadable;
    else if (outcome.layout)
        outcome.warning = missingValuesSentence(*outcome.layout);
    return outcome;
}

} // namespace

LoadOutcome loadQuotes(TFList& points, MemoryStream& stream, const FormatSettings& settings,
                       unsigned threads, const ImportChoices& choices) {
    // What a file that shrank under the reader gave is not the file: that is the error then.
    try {
        LoadOutcome outcome = readQuotes(points, stream, settings, threads, choices);
        stream.checkUnchanged();
        return outcome;
    } catch (const EFileError&) {
        throw;
    } catch (const BorvelError&) {
        stream.checkUnchanged();
        throw;
    }
}

} // namespace borvel
