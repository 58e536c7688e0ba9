// Fuzz target: arbitrary bytes as a quote file, read, given chart parameters and charted
// (ReaderCheck.h). The first byte is the selector of the check; the rest is the file.

#include "ReaderCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    borvel::fuzz::checkQuoteFile(
        data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
        borvel::fuzz::fuzzThreads());
    return 0;
}
