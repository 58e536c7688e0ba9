#pragma once
// The watcher of a load: told how far the reading of a file's text has got, and able to stop it.

#include "Errors.h"

#include <cstdint>

namespace borvel {

// A load that its watcher stopped. It leaves the point list as a malformed line does: the points
// read so far, with the reset statistics.
class ELoadCancelled : public BorvelError {
public:
    ELoadCancelled() : BorvelError("The load was cancelled") {}
};

class LoadProgress {
public:
    // done of the total bytes of the stream are read. Called now and then, one call at a time
    // and rising, on the thread that loads or, in a read in parts, on one of its workers;
    // raising ELoadCancelled stops the load.
    virtual void advanced(std::uint64_t done, std::uint64_t total) = 0;

protected:
    ~LoadProgress() = default;
};

} // namespace borvel
