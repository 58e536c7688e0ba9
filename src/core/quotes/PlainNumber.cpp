// Rewrites a number field with its grouping and decimal separator for the number conversion.
#include "QuoteLayout.h"

namespace borvel {

std::string_view plainNumber(std::string_view field, char decimalSeparator,
                             std::string_view grouping, std::string& out) {
    if (out.size() < field.size())
        out.resize(field.size());
    std::size_t length = 0;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (!grouping.empty() && c == grouping[0] && field.substr(i, grouping.size()) == grouping) {
            i += grouping.size() - 1;
            continue;
        }
        out[length++] = c == decimalSeparator ? '.' : c;
    }
    return std::string_view(out.data(), length);
}

} // namespace borvel
