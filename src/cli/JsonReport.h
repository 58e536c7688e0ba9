#pragma once
// The whole computed state of a session as one JSON object.

#include "ChartSession.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace borvel {

// Writes the object straight into a large buffer (JsonWriter): a chart of millions of runs and
// columns never stands in memory as a JSON tree. Objects have their keys in sorted order.
void writeSessionJson(std::ostream& out, const ChartSession& session);

// {"error": message, "line": the file's line that stopped the read, where the message does not
// name it, "points": points loaded before the failure}
std::string errorJson(const std::string& message, int points,
                      std::optional<std::size_t> line = std::nullopt);

} // namespace borvel
