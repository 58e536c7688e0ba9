#pragma once
// The load that both programs use: the seven-field reader for its own files, and the layout
// detector with the general reader for the files of other layouts.

#include "FormatSettings.h"
#include "MemoryStream.h"
#include "QuoteLayout.h"
#include "TFList.h"

#include <optional>
#include <string>
#include <string_view>

namespace borvel {

// What a load found besides the points.
struct LoadOutcome {
    // The layout the file was read by, when it was not the seven ";"-separated fields.
    std::optional<QuoteLayout> layout;
    // When the file gave no quotes: one sentence that says why. When it gave quotes but the
    // reader skipped or filled lines with missing values: the sentence that counts them.
    std::string warning;
};

// Loads the stream into points. The seven-field reader (TFList::LoadFromStream) reads the file,
// with its results and errors, unless
//   (a) the first line is a header whose names map the columns in another order than
//       date;time;open;high;low;close;volume, or
//   (b) that reader gives no point and no error;
// then the layout the detector finds reads it (readLayoutQuotes). Seven fields whose prices
// break the order low <= open, close <= high are read by the detector's layout too, where it
// finds one. A file whose every mapping of columns breaks that order is refused (ELayoutError,
// no points), unless the seven-field reader reads it as before. A file that gives no quotes gets
// its warning. Errors propagate as the readers raise them. A large file is read on up to
// `threads` threads. choices are what the user decided of the layout: a chosen column sends the
// file to the detector, which reads that column as the closes (detectLayout).
LoadOutcome loadQuotes(TFList& points, MemoryStream& stream, const FormatSettings& settings,
                       unsigned threads, const ImportChoices& choices = {});

// The sentence for a file that gives no quotes, from its bytes (cutAtNul: the read stopped at a
// NUL byte): a binary file or a web page is named as such, an empty one too; otherwise the
// sentence quotes the first line.
std::string noQuotesSentence(std::string_view bytes, bool cutAtNul);

} // namespace borvel
