#pragma once
// The observer that a chart build tells of each point's new boxes.

#include "TFPoint.h"

#include <cstdint>
#include <memory>

namespace borvel {

// Told, in the order of the walk, of each point that draws new boxes: the point, its column and
// the computed row of the first new box it draws, also where that row lies outside the grid.
// The build has each point at hand, so what follows the points box by box (the month markers)
// costs nothing beyond the walk; the cells' links would tell it only by reading the points again.
// A build in parts walks stretches of the points apart, each telling a fresh object of the
// same kind (forLaterStretch); join then takes in what such an object found, after all that this
// one was told.
class DrawnBoxes {
public:
    virtual ~DrawnBoxes() = default;
    virtual void firstNewBox(const TFPoint& point, std::int32_t column, std::int64_t row) = 0;
    virtual std::unique_ptr<DrawnBoxes> forLaterStretch() const = 0;
    virtual void join(DrawnBoxes& later) = 0;
};

} // namespace borvel
