#pragma once
// Line rules of the hint text: CR LF, a lone CR and a lone LF each end one line; a line end at
// the very end starts no further line; an empty text has no lines.

#include <QString>
#include <QStringList>

#include <functional>

namespace borvel {

// The lines of a text under these rules, without their line ends.
QStringList hintLines(const QString& text);

int HintLineCount(const QString& text);

// The widest line, each line measured on its own; 0 for an empty text.
int HintTextWidth(const QString& text, const std::function<int(const QString& line)>& lineWidth);

} // namespace borvel
