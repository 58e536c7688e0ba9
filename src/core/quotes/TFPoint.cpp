#include "TFPoint.h"

#include "NumberText.h"

#include <array>

namespace borvel {

namespace {

constexpr std::size_t QuotePieces = 7;

// Cuts the first seven pieces of a line at ";". Piece 6 ends at the next ";" or the end of the
// line; whatever follows it is not looked at. False when the line has fewer than seven pieces.
// The pieces are short, so a plain byte loop beats a library search call per piece.
bool cutPieces(std::string_view line, std::array<std::string_view, QuotePieces>& pieces) {
    std::size_t piece = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != ';')
            continue;
        pieces[piece++] = line.substr(start, i - start);
        start = i + 1;
        if (piece == QuotePieces)
            return true;
    }
    if (piece + 1 < QuotePieces)
        return false;
    pieces[piece] = line.substr(start);
    return true;
}

} // namespace

bool TFPoint::ParseLine(std::string_view line, const FormatSettings& settings) {
    std::array<std::string_view, QuotePieces> pieces;
    if (!cutPieces(line, pieces))
        return false;
    Stamp.assignJoined(pieces[0], " ", pieces[1]);
    // Each number is assigned before the next piece is looked at, so a failing piece leaves the
    // ones before it in place.
    Open = textToDouble(pieces[2], settings);
    High = textToDouble(pieces[3], settings);
    Low = textToDouble(pieces[4], settings);
    Close = textToDouble(pieces[5], settings);
    Volume = textToDouble(pieces[6], settings);
    return true;
}

} // namespace borvel
