// Fuzz target: arbitrary bytes as a number text, converted in a point and in a comma locale, the
// values formatted again, and the text run through the parameter check of the edits. Engine
// errors are outcomes; a crash, a sanitizer report or an exception of another kind is a finding.

#include "ChartParams.h"
#include "Errors.h"
#include "Extended.h"
#include "FormatSettings.h"
#include "NumberText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace borvel;

const FormatSettings Point{'.', ","};
const FormatSettings Comma{',', "\xc2\xa0"};

void formatBoth(Extended value) {
    for (const FormatSettings* settings : {&Point, &Comma}) {
        formatFixed3(value, *settings);
        formatNumber3(value, *settings);
    }
}

void convert(std::string_view text, const FormatSettings& settings) {
    try {
        formatBoth(textToExtended(text, settings));
    } catch (const BorvelError&) {
    }
    try {
        formatBoth(textToDouble(text, settings));
    } catch (const BorvelError&) {
    }
    try {
        checkParamText(text, settings);
    } catch (const BorvelError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    convert(text, Point);
    convert(text, Comma);
    return 0;
}
