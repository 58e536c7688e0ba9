/*
 * Turns a thread-count text into a number, and runs numbered tasks by letting the threads draw
 * from one shared counter, so a thread held up by a slow task leaves the remaining numbers to the
 * others.
 */
#include "ParallelTasks.h"

#include "CpuAllowance.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace borvel {

unsigned threadsFromSetting(const char* setting) {
    if (setting != nullptr) {
        const std::string_view value(setting);
        unsigned threads = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), threads);
        // The whole text must parse: "8" gives 8, while "8x", "-2", "0" and an empty text fall
        // through to the core count.
        if (error == std::errc() && end == value.data() + value.size() && threads > 0)
            return threads;
    }
    return coresGiven();
}

void runTasks(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr firstError;
    std::mutex errorLock;
    const auto work = [&] {
        for (std::size_t i = next++; i < count && !failed.load(std::memory_order_relaxed);
             i = next++) {
            try {
                task(i);
            } catch (...) {
                const std::lock_guard lock(errorLock);
                // Later exceptions, from tasks already running when the first one failed, are
                // dropped.
                if (!firstError)
                    firstError = std::current_exception();
                failed = true;
            }
        }
    };
    {
        // The caller counts as one helper: 4 threads for 3 tasks start 2 jthreads.
        const std::size_t helpers = std::min<std::size_t>(std::max(threads, 1u), count);
        std::vector<std::jthread> pool;
        pool.reserve(helpers);
        try {
            for (std::size_t i = 1; i < helpers; ++i)
                pool.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads to be had: the ones there are do all the tasks.
        }
        work();
    } // the jthreads join here
    // Every worker has joined by now, so firstError is read without the lock.
    if (firstError)
        std::rethrow_exception(firstError);
}

} // namespace borvel
