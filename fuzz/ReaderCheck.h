#pragma once
// The check of the reader targets: a quote file opened and refreshed as the viewer does it.
// Engine errors are outcomes like any other; a crash, a sanitizer report, an exception of
// another kind or a broken invariant is a finding.

#include <cstdint>
#include <string_view>

namespace borvel::fuzz {

// Reads file with the separators the selector picks (FuzzSupport.h) by the parallel reader in
// parts of a few bytes (bits 4-7 of the selector) and by the sequential one, which must agree,
// checks the loaded series,
// and charts it with the proposed parameters, or with the parameters typed in the file's first
// line ("box;reversal") when bit 3 of the selector is set, and checks the chart. The session
// loads, builds and analyses on up to `threads` threads.
void checkQuoteFile(std::uint8_t selector, std::string_view file, unsigned threads);

// The threads of a fuzz target: those of BORVEL_THREADS, read once.
unsigned fuzzThreads();

} // namespace borvel::fuzz
