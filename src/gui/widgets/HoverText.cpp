#include "HoverText.h"

#include "NumberText.h"
#include "StripPainter.h"

#include <QStringList>

namespace borvel {

namespace {

const QString LineEnd = QStringLiteral("\r\n");

// One "<label><price>" line, the price in the "%.3n" format of the given separators.
QString priceLine(const char* label, double value, const FormatSettings& settings) {
    return QString::fromLatin1(label) + displayText(formatNumber3(value, settings));
}

} // namespace

QString cellText(const TFPoint& point, const FormatSettings& settings) {
    const QStringList lines{
        QStringLiteral("Cell: ") + displayText(point.Stamp.view()),
        priceLine("Open: ", point.Open, settings),
        priceLine("High: ", point.High, settings),
        priceLine("Low: ", point.Low, settings),
        priceLine("Close: ", point.Close, settings),
    };
    return lines.join(LineEnd);
}

QString columnText(const ColumnRecord& column, const FormatSettings& settings) {
    const QStringList lines{
        QStringLiteral("Trend: ") + displayText(column.TrendStart.view()) + QStringLiteral("-") +
            displayText(column.TrendEnd.view()),
        priceLine("O: ", column.Open, settings),
        priceLine("H: ", column.High, settings),
        priceLine("L: ", column.Low, settings),
        priceLine("C: ", column.Close, settings),
        priceLine("Volume: ", column.Volume, settings),
    };
    // Unlike the cell text, every line of the column text ends with its own line end.
    return lines.join(LineEnd) + LineEnd;
}

} // namespace borvel
