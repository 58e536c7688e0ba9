/*
 * Runs a percent series through the ordinary session chart: each value becomes a point with four
 * equal prices, the statistics are formed, and refreshSession reads the fixed box and reversal
 * texts set here.
 */
#include "BreadthChart.h"

#include <string>

namespace borvel {

void chartBreadth(ChartSession& session, std::span<const BreadthPoint> series,
                  const FormatSettings& settings) {
    session.method.reset();
    for (const BreadthPoint& value : series) {
        TFPoint& point = session.points.AddPoint();
        point.Close = point.Open = point.High = point.Low = value.percent;
        point.Stamp = std::to_string(value.date);
    }
    session.points.CalcStats();
    session.boxText = BreadthBoxText;
    session.reversalText = BreadthReversalText;
    refreshSession(session, settings);
}

} // namespace borvel
