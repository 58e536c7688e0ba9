#pragma once
// Whether Open asks the user how to read a file: what the file's first bytes read as under a
// choice of its layout, which the import dialog shows as the user changes the choice.

#include "FormatSettings.h"
#include "ImportChoices.h"
#include "QuoteLayout.h"
#include "TFPoint.h"
#include "TextEncoding.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace borvel {

// The columns a choice gives, by the names the layout line uses, in the order of the seven fields.
struct ChosenColumn {
    const char* name;
    int ImportChoices::*column;
};
inline constexpr std::array<ChosenColumn, 7> ChosenColumns = {{
    {"date", &ImportChoices::dateColumn},
    {"time", &ImportChoices::timeColumn},
    {"open", &ImportChoices::openColumn},
    {"high", &ImportChoices::highColumn},
    {"low", &ImportChoices::lowColumn},
    {"close", &ImportChoices::closeColumn},
    {"volume", &ImportChoices::volumeColumn},
}};

// What the head of a file reads as under one choice of its layout.
struct ImportPreview {
    // The layout the detector took, or refused: its separator cuts the lines of the table, and
    // its columns are the ones it reads. None when no separator cuts the lines.
    std::optional<QuoteLayout> layout;
    // The first lines of the head (blank ones left out), cut at the layout's separator, and
    // their numbers from 1; empty without a layout.
    std::vector<std::vector<std::string>> lines;
    std::vector<std::size_t> lineNumbers;
    // The first quotes the choice reads, oldest first.
    std::vector<TFPoint> quotes;
    // The reader's sentence when the choice reads no quote or raises an error; empty when it
    // reads.
    std::string problem;
    // The problem is the imported layouts' (a refused mapping, a field that does not read by a
    // detected layout), not the seven-field reader's.
    bool layoutProblem = false;
    // The seven ";"-separated fields read the file.
    bool sevenFields = false;
    // The layout line of what was read, with the lines the reader skipped or filled:
    // "comma-separated, header, ..."; empty for the seven fields.
    std::string readAs;

    // Read by a detected layout that had to assume or leave out something: the order of day
    // and month, lines before the header, today's intraday line, lines skipped or filled.
    bool assumed() const;
};

class ImportQuestion {
public:
    // The lines the table shows, and the quotes.
    static constexpr std::size_t PreviewLines = 20;

    // head: the first bytes of the file (all of a small one), which the detector decides by.
    ImportQuestion(std::string head, bool wholeFile, FormatSettings settings);
    // The head of the file at path (bytes, as the system names it). A path that is no regular
    // file, or does not open, gives an empty head: Open then reports it as ever.
    static ImportQuestion ofFile(const std::string& path, FormatSettings settings);

    ImportPreview preview(const ImportChoices& choices) const;

    // Open asks when a remembered choice no longer reads the file; without one, when the
    // imported layouts refused the file or read it by assumption. A file of the seven fields,
    // or one no layout cuts into columns, is opened as ever.
    bool needsAsking(const std::optional<ImportChoices>& remembered) const;

private:
    std::string m_text; // the head decoded, cut after its last whole line
    TextEncoding m_encoding = TextEncoding::Utf8;
    FormatSettings m_settings;
};

} // namespace borvel
