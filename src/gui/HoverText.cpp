#include "HoverText.h"

#include "NumberText.h"
#include "StripPainter.h"

#include <QStringList>

namespace borvel {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// One "<label><price>" line, the price in the "%.3n" format of the given separators.
QString priceLine(const char* label, double value, const FormatSettings& settings) {
    return QString::fromLatin1(label) + DisplayText(FormatNumber3(value, settings));
}

} // namespace

QString CellText(const TFPoint& point, const FormatSettings& settings) {
    const QStringList lines{
        QStringLiteral("Cell: ") + DisplayText(point.Stamp.view()),
        priceLine("Open: ", point.Open, settings),
        priceLine("High: ", point.High, settings),
        priceLine("Low: ", point.Low, settings),
        priceLine("Close: ", point.Close, settings),
    };
    return lines.join(kLineEnd);
}

QString ColumnText(const TFPoint& column, const FormatSettings& settings) {
    const QStringList lines{
        QStringLiteral("Trend: ") + DisplayText(column.TrendStart.view()) + QStringLiteral("-") +
            DisplayText(column.TrendEnd.view()),
        priceLine("O: ", column.Open, settings),
        priceLine("H: ", column.High, settings),
        priceLine("L: ", column.Low, settings),
        priceLine("C: ", column.Close, settings),
        priceLine("Volume: ", column.Volume, settings),
    };
    // Unlike the cell text, every line of the column text ends with its own line end.
    return lines.join(kLineEnd) + kLineEnd;
}

} // namespace borvel
