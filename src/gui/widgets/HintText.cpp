#include "HintText.h"

#include <algorithm>

namespace borvel {

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

QStringList hintLines(const QString& text) {
    // CR and LF never occur inside a surrogate pair, so stepping by UTF-16 units splits a text
    // exactly as stepping by whole characters would.
    QStringList lines;
    const qsizetype length = text.size();
    qsizetype pos = 0;
    while (pos < length) {
        qsizetype end = pos;
        while (end < length && !isLineBreak(text[end]))
            ++end;
        lines.append(text.mid(pos, end - pos));
        pos = end;
        // At most one CR and then at most one LF close the line: LF CR therefore closes this line
        // and an empty one behind it.
        if (pos < length && text[pos] == u'\r')
            ++pos;
        if (pos < length && text[pos] == u'\n')
            ++pos;
    }
    return lines;
}

int HintLineCount(const QString& text) {
    return static_cast<int>(hintLines(text).size());
}

int HintTextWidth(const QString& text, const std::function<int(const QString& line)>& lineWidth) {
    int widest = 0;
    for (const QString& line : hintLines(text))
        widest = std::max(widest, lineWidth(line));
    return widest;
}

} // namespace borvel
