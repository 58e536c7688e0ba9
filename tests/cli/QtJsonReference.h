#pragma once
// The JSON of a session as Qt's JSON classes write it: the reference that borvel-print's own
// writer must match byte for byte.

#include "ChartSession.h"

#include <QByteArray>

#include <ostream>
#include <string>
#include <string_view>

namespace borvel::test {

void writeSessionJsonWithQt(std::ostream& out, const ChartSession& session);
QByteArray errorJsonWithQt(const std::string& message, int points);
// A double and a text (its bytes read as UTF-8) as Qt writes them inside a document.
QByteArray valueTextWithQt(double value);
QByteArray stringTextWithQt(std::string_view bytes);

} // namespace borvel::test
