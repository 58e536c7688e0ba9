#pragma once
// The whole computed state of a session as one JSON object.

#include "ChartSession.h"

#include <QByteArray>

#include <string>

namespace borvel {

QByteArray SessionJson(const ChartSession& session);

// {"error": message, "points": points loaded before the failure}
QByteArray ErrorJson(const std::string& message, int points);

} // namespace borvel
