#include "FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <memory>
#include <type_traits>

namespace borvel {

FormatSettings FormatSettings::fromUserLocale() {
    FormatSettings settings;
    // A locale object of our own leaves the process locale (and every other thread) untouched.
    using LocaleHandle = std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&freelocale)>;
    const LocaleHandle numeric(newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr)),
                               &freelocale);
    if (!numeric) {
        return settings;
    }
    // The quote files and the edits are single-byte text: a decimal point of several bytes
    // could never be typed there, so such a locale reads and writes with ".".
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric.get());
    if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') {
        settings.decimalSeparator = radix[0];
    }
    const char* grouping = nl_langinfo_l(THOUSEP, numeric.get());
    if (grouping != nullptr) {
        settings.thousandsSeparator = grouping;
    }
    return settings;
}

} // namespace borvel
