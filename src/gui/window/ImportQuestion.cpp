#include "ImportQuestion.h"

#include "Errors.h"
#include "MemoryStream.h"
#include "MessageText.h"
#include "QuoteLoader.h"
#include "TFList.h"
#include "TextEncoding.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

namespace borvel {

namespace {

// The bytes of a file that the question reads: twice the detector's window, as the load decodes
// them to decide a layout, so that the lines past the window show in the table too.
constexpr std::size_t HeadBytes = 2 * LayoutWindow;

// The first lines of text, blank ones left out, cut at the separator, with their numbers.
void splitLines(std::string_view text, char separator, ImportPreview& preview) {
    FieldSplitter splitter(separator);
    std::size_t number = 0;
    for (std::size_t start = 0;
         start < text.size() && preview.lines.size() < ImportQuestion::PreviewLines;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        std::vector<std::string> fields;
        for (const std::string_view field : splitter.split(line))
            fields.emplace_back(field);
        preview.lines.push_back(std::move(fields));
        preview.lineNumbers.push_back(number);
    }
}

} // namespace

bool ImportPreview::assumed() const {
    if (!layout || sevenFields)
        return false;
    const std::size_t headerLines = layout->header ? 1 : 0;
    return !layout->dayOrderKnown || layout->leadingLines > headerLines ||
           layout->intradayLine != 0 || layout->skippedLines.count > 0 ||
           layout->filledLines.count > 0 || layout->shortLines.count > 0;
}

ImportQuestion::ImportQuestion(std::string head, bool wholeFile, FormatSettings settings)
    : m_settings(std::move(settings)) {
    const bool utf16 = startsWithUtf16Mark(head);
    // A cut head ends anywhere: in a UTF-16 code unit, or in a line, which would read as a
    // line of too few fields.
    if (utf16 && !wholeFile)
        head.resize(head.size() & ~std::size_t{1});
    const DecodedText decoded = decodeQuoteText(utf16 ? std::string_view(head) : untilNul(head));
    m_text = decoded.text;
    m_encoding = decoded.encoding;
    if (!wholeFile)
        m_text.resize(m_text.rfind('\n') == std::string::npos ? 0 : m_text.rfind('\n') + 1);
}

ImportQuestion ImportQuestion::ofFile(const std::string& path, FormatSettings settings) {
    std::error_code error;
    std::string head;
    bool wholeFile = true;
    // A FIFO or a device would make the read wait: such a path is the load's to report.
    if (std::filesystem::is_regular_file(path, error)) {
        std::ifstream file(path, std::ios::binary);
        head.resize(HeadBytes);
        file.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
        wholeFile = head.size() < HeadBytes || file.peek() == std::char_traits<char>::eof();
    }
    return ImportQuestion(std::move(head), wholeFile, std::move(settings));
}

ImportPreview ImportQuestion::preview(const ImportChoices& choices) const {
    ImportPreview preview;
    TFList points;
    MemoryStream stream(m_text);
    bool raised = false;
    try {
        const LoadOutcome outcome = loadQuotes(points, stream, m_settings, 1, choices);
        preview.layout = outcome.layout;
        if (preview.layout)
            preview.layout->encoding = m_encoding;
        preview.sevenFields = !outcome.layout && points.Count() > 0;
        if (points.Count() == 0)
            preview.problem = displayMessage(outcome.warning);
        else if (preview.layout)
            preview.readAs = displayMessage(describeLayout(*preview.layout));
    } catch (const ELayoutError& error) {
        preview.problem = displayMessage(error.what());
        preview.layoutProblem = true;
    } catch (const BorvelError& error) {
        // The seven-field reader's error, on a file of its own.
        preview.problem = displayMessage(error.what());
        raised = true;
    }
    if (!preview.layout) {
        const LayoutDetection detection = detectLayout(m_text, choices);
        preview.layout = detection.layout    ? detection.layout
                         : detection.refused ? detection.refused
                                             : detection.unreadableLayout;
        // No quote by a layout the detector found is that layout's problem too.
        if (!raised && !preview.problem.empty() && preview.layout)
            preview.layoutProblem = true;
        if (preview.layout)
            preview.layout->encoding = m_encoding;
    }
    if (!preview.layout)
        return preview;
    splitLines(m_text, preview.layout->separator, preview);
    const auto shown = std::min<std::int32_t>(points.Count(), PreviewLines);
    for (std::int32_t i = 0; i < shown; ++i)
        preview.quotes.push_back(points.GetPoint(i));
    return preview;
}

bool ImportQuestion::needsAsking(const std::optional<ImportChoices>& remembered) const {
    if (m_text.empty())
        return false;
    if (remembered)
        return !preview(*remembered).problem.empty();
    const ImportPreview detected = preview({});
    if (!detected.layout)
        return false;
    if (!detected.problem.empty())
        return detected.layoutProblem;
    return detected.assumed();
}

} // namespace borvel
