#pragma once
// What the user decides about a file's layout where the file leaves it open.

#include <string>

namespace borvel {

struct ImportChoices {
    // The name of the header's column to read as the closes of a price list: one instrument of
    // a file that holds the closes of several, one column each. Empty: the detector decides.
    std::string column;
};

} // namespace borvel
