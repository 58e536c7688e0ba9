#pragma once
// Work spread over the cores: how many threads to use, and a run of numbered tasks on them.

#include <atomic>
#include <cstddef>
#include <functional>

namespace borvel {

// The threads that parallel work uses: BORVEL_THREADS when it holds a positive number (1 makes
// every load sequential), otherwise the hardware threads of the machine, at least 1; and 1 on a
// thread that runs a task of runTasks, whose work stays on that thread.
unsigned workerThreads();

// Runs task(0) ... task(count - 1) on up to `threads` threads, the calling thread one of them,
// handing the numbers out in increasing order as threads become free, and returns when all are
// done. When a task throws, no further task starts, and the first exception is rethrown here.
void runTasks(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task);

// Lowers value to index unless it is lower already: the earliest of the places that tasks find.
inline void lowerTo(std::atomic<std::size_t>& value, std::size_t index) noexcept {
    std::size_t seen = value.load();
    while (index < seen && !value.compare_exchange_weak(seen, index)) {
    }
}

} // namespace borvel
