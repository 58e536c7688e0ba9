#pragma once
// Parallel work: the thread count that BORVEL_THREADS sets, and numbered tasks run on threads.

#include <atomic>
#include <cstddef>
#include <functional>

namespace borvel {

// The environment variable that sets the threads of the programs' parallel work.
inline constexpr const char* ThreadsVariable = "BORVEL_THREADS";

// The threads that parallel work uses, from setting, the text of ThreadsVariable (nullptr when it
// is not set): the number it holds when that is positive (1 makes all the work sequential),
// otherwise the cores the process is given (coresGiven: its CPU set and its cgroup's quota), as
// more threads than those only wait for each other. The programs read the variable once at their
// start and hand the count down to the work, so the engine depends on no environment.
unsigned threadsFromSetting(const char* setting);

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
