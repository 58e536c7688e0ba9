#include "JsonReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace borvel {

namespace {

QString text(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QJsonObject statsJson(const TFList& points) {
    return {
        {"MaxLow", points.MaxLow},       {"MaxClose", points.MaxClose},
        {"MaxHigh", points.MaxHigh},     {"MaxOpen", points.MaxOpen},
        {"MinLow", points.MinLow},       {"MinOpen", points.MinOpen},
        {"MinClose", points.MinClose},   {"MinHigh", points.MinHigh},
        {"AvgChange", points.AvgChange}, {"MaxVolume", points.MaxVolume},
    };
}

// The written cells as maximal runs: [col, firstRow, lastRow, mark, pointIndex or null].
QJsonArray cellsJson(const CellStore& grid) {
    QJsonArray cells;
    for (int col = 0; col < grid.ColCount(); ++col) {
        for (const CellRun& run : grid.runs(col)) {
            const QJsonValue link = run.link == NoLink ? QJsonValue() : QJsonValue(run.link);
            cells.append(
                QJsonArray{col, run.firstRow, run.lastRow, text(MarkText(run.mark)), link});
        }
    }
    return cells;
}

QJsonArray columnsJson(const TFList& columns) {
    QJsonArray records;
    for (int i = 0; i < columns.Count(); ++i) {
        const TFPoint& c = columns.GetPoint(i);
        records.append(QJsonObject{
            {"TrendStart", text(c.TrendStart.view())},
            {"TrendEnd", text(c.TrendEnd.view())},
            {"Open", c.Open},
            {"Close", c.Close},
            {"High", c.High},
            {"Low", c.Low},
            {"Volume", c.Volume},
        });
    }
    return records;
}

QJsonValue chartJson(const ChartSession& session) {
    if (!session.valid)
        return QJsonValue();
    return QJsonObject{
        {"rowCount", session.grid.RowCount()},
        {"colCount", session.grid.ColCount()},
        {"cells", cellsJson(session.grid)},
        {"columns", columnsJson(session.columns)},
        {"columnMaxVolume", session.columns.MaxVolume},
    };
}

} // namespace

QByteArray SessionJson(const ChartSession& session) {
    QJsonArray report;
    for (const std::string& line : session.report)
        report.append(text(line));
    const QJsonObject root{
        {"points", session.points.Count()},
        {"stats", statsJson(session.points)},
        {"boxText", text(session.boxText)},
        {"reversalText", text(session.reversalText)},
        {"box", session.box},
        {"reversal", session.reversal},
        {"valid", session.valid},
        {"report", report},
        {"chart", chartJson(session)},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray ErrorJson(const std::string& message, int points) {
    const QJsonObject root{{"error", text(message)}, {"points", points}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace borvel
