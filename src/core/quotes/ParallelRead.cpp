// The read of a large text in parts on all threads, joined in file order as one read leaves it.
#include "TFList.h"

#include "Errors.h"
#include "LineCursor.h"
#include "LoadProgress.h"
#include "ParallelTasks.h"
#include "PointListSteps.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace borvel {

namespace {

// The eight price extremes and the largest volume, under the names of the list's statistics,
// of the points of one part of a parallel read.
struct PartExtremes {
    double MaxLow = 0.0;
    double MaxClose = 0.0;
    double MaxHigh = 0.0;
    double MaxOpen = 0.0;
    double MinLow = 1e9;
    double MinOpen = 1e9;
    double MinClose = 1e9;
    double MinHigh = 1e9;
    double MaxVolume = 0.0;
};

// Folds the extremes of a later part into those of the parts before it, by the same strict
// comparisons: each is the first point's value of the extreme, as the fold over all the
// points in order gives it (the reader makes no NaN, so the comparisons order every value).
template <class Stats> void mergeExtremes(Stats& stats, const PartExtremes& later) noexcept {
    const auto lower = [](double& extreme, double value) {
        if (extreme > value)
            extreme = value;
    };
    const auto raise = [](double& extreme, double value) {
        if (extreme < value)
            extreme = value;
    };
    lower(stats.MinOpen, later.MinOpen);
    lower(stats.MinHigh, later.MinHigh);
    lower(stats.MinLow, later.MinLow);
    lower(stats.MinClose, later.MinClose);
    raise(stats.MaxOpen, later.MaxOpen);
    raise(stats.MaxHigh, later.MaxHigh);
    raise(stats.MaxLow, later.MaxLow);
    raise(stats.MaxClose, later.MaxClose);
    raise(stats.MaxVolume, later.MaxVolume);
}

// Below this size a text is read in one pass on the calling thread: threads would cost more than
// they save.
constexpr std::size_t ParallelTextBytes = std::size_t{1} << 20;
// The parts of a text in a parallel read: about four per thread, so that a thread that the
// system holds back leaves little for the others to wait on, but from 1 MiB to 16 MiB each.
constexpr std::size_t PartsPerThread = 4;
constexpr std::size_t SmallestPart = std::size_t{1} << 20;
constexpr std::size_t LargestPart = std::size_t{16} << 20;
// From this many threads on, the parts' points ask for huge pages. On fewer, the fresh memory
// of the points costs less in the system's default pages where fresh huge pages come slowly
// (see StableVector.h); on 8 threads and more, the fewer faults of huge pages came out ahead.
constexpr unsigned HugePageThreads = 8;
// How often, in lines, a part looks whether an earlier part already ended the text.
constexpr std::size_t EndCheckLines = 4096;

// One part of a text, read into points of its own.
struct TextPart {
    std::string_view bytes;
    StableVector<TFPoint> points;
    PartExtremes extremes;
    // The error of the part's first failing line.
    std::exception_ptr error;
    // A NUL or an error ends the text in this part: the parts after it do not count.
    bool endsText = false;
};

// The parts of bytes, cut at line starts, about partBytes each; a part holds at least one
// line, so a line longer than partBytes leaves fewer bytes to the parts after it.
std::vector<TextPart> cutParts(std::string_view bytes, std::size_t partBytes) {
    const std::size_t count = std::max<std::size_t>(1, bytes.size() / partBytes);
    std::vector<TextPart> parts(count);
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t nominal = (i + 1) * (bytes.size() / count);
        const std::size_t stop =
            i + 1 == count
                ? bytes.size()
                : lineStartFrom(bytes, std::min(std::max(nominal, start + 1), bytes.size()));
        parts[i].bytes = bytes.substr(start, stop - start);
        start = stop;
    }
    return parts;
}

// Reads one part: up to its first NUL, line by line as the whole text would be read (the first
// part skips the text's first line), up to its first failing line, whose number is counted in
// whole, the text the parts were cut from. Stops early once an earlier part is known to end the
// text, since nothing of this part then counts.
void readPart(std::vector<TextPart>& parts, std::size_t index, std::string_view whole,
              const FormatSettings& settings, std::atomic<std::size_t>& textEnd) {
    TextPart& part = parts[index];
    const std::string_view text = untilNul(part.bytes);
    part.endsText = text.size() != part.bytes.size();
    LineCursor lines(text);
    std::string_view line;
    if (index == 0)
        lines.next(line); // the column titles
    try {
        for (std::size_t read = 0; lines.next(line); ++read) {
            if (read % EndCheckLines == 0 && textEnd.load(std::memory_order_relaxed) < index)
                return;
            if (const TFPoint* point = addQuote(part.points, whole, line, settings)) {
                if (part.points.size() == 1)
                    startExtremes(part.extremes, *point);
                foldExtremes(part.extremes, *point);
            }
        }
    } catch (const BorvelError&) {
        part.error = std::current_exception();
        part.endsText = true;
    }
    if (part.endsText)
        lowerTo(textEnd, index);
}

// The sum of the close-to-close changes over the parts, formed in file order while the parts are
// still being read: the thread that finishes a part sums every part that is read and next in
// order, unless another thread is at it already. So the sum is done soon after the last part.
// It stops after the part that ends the text, and at an overflow, which the caller then
// reproduces. After each part it tells the stream's watcher the position of the part's end, so
// the reports come in file order and one at a time; a cancel raised there ends the text after
// that part, as a failing line in it would, and the parts after it stop.
class ChangeSum {
public:
    // bytes: the text the parts were cut from, the end of the stream's bytes; textEnd: the part
    // that ends the text, as the parts find it.
    ChangeSum(const std::vector<TextPart>& parts, const MemoryStream& stream,
              std::string_view bytes, std::atomic<std::size_t>& textEnd)
        : m_parts(parts), m_stream(stream), m_text(bytes.data()),
          m_textStart(stream.size() - bytes.size()), m_textEnd(textEnd),
          m_read(parts.size(), false) {}

    void partRead(std::size_t index) {
        std::unique_lock lock(m_lock);
        m_read[index] = true;
        if (m_busy)
            return;
        m_busy = true;
        while (m_next < m_parts.size() && m_read[m_next] && !m_ended) {
            const TextPart& part = m_parts[m_next];
            lock.unlock();
            add(part);
            tellProgress(part);
            lock.lock();
            ++m_next;
        }
        m_busy = false;
    }

    double sum() const noexcept { return m_sum; }
    bool overflowed() const noexcept { return m_overflowed; }
    // The cancel raised after part index was read, if it was that part's report that raised it.
    std::exception_ptr cancelAfter(std::size_t index) const {
        return index == m_cancelledPart ? m_cancel : nullptr;
    }

private:
    // Only the thread that is busy summing gets here.
    void tellProgress(const TextPart& part) {
        const auto partEnd =
            static_cast<std::size_t>(part.bytes.data() + part.bytes.size() - m_text);
        try {
            m_stream.tellProgress(m_textStart + partEnd);
        } catch (const ELoadCancelled&) {
            m_cancel = std::current_exception();
            m_cancelledPart = m_next;
            m_ended = true;
            lowerTo(m_textEnd, m_next);
        }
    }

    // Only the thread that is busy summing gets here.
    void add(const TextPart& part) {
        try {
            for (std::size_t i = 0; i < part.points.size(); ++i) {
                const double close = part.points[i].Close;
                if (m_any)
                    m_sum = addChange(m_sum, m_lastClose, close);
                m_lastClose = close;
                m_any = true;
            }
        } catch (const EOverflow&) {
            m_overflowed = true;
            m_ended = true;
        }
        if (part.endsText)
            m_ended = true;
    }

    const std::vector<TextPart>& m_parts;
    const MemoryStream& m_stream;
    const char* m_text;
    std::size_t m_textStart; // the position of m_text in the stream
    std::atomic<std::size_t>& m_textEnd;
    std::exception_ptr m_cancel;
    std::size_t m_cancelledPart = SIZE_MAX;
    std::mutex m_lock;
    std::vector<bool> m_read;
    std::size_t m_next = 0;
    bool m_busy = false;
    bool m_ended = false;
    bool m_overflowed = false;
    bool m_any = false;
    double m_lastClose = 0.0;
    double m_sum = 0.0;
};

} // namespace

TFList::LoadPlan TFList::planFor(std::size_t textBytes, unsigned threads) {
    if (textBytes < ParallelTextBytes)
        return LoadPlan{1, 0};
    return LoadPlan{threads, std::clamp(textBytes / (std::size_t{threads} * PartsPerThread),
                                        SmallestPart, LargestPart)};
}

// The parts are read on the plan's threads, each into points of its own, and joined in file order:
// the points of a part follow those of the parts before it, up to the first part that ends the
// text (at a NUL or a failing line), whose error is then raised. So the list ends exactly as the
// sequential read leaves it. The statistics come out as CalcStats makes them: the extremes of
// each part folded in order, the sum of the changes formed in list order. A part's pages of a
// mapped file go back to the system as soon as it is read: the points replace them.
void TFList::readParallel(const MemoryStream& stream, std::string_view bytes,
                          const FormatSettings& settings, const LoadPlan& plan) {
    std::vector<TextPart> parts = cutParts(bytes, plan.partBytes);
    if (plan.threads >= HugePageThreads)
        for (TextPart& part : parts)
            part.points.preferHugePages();
    std::atomic<std::size_t> textEnd{parts.size()};
    ChangeSum changes(parts, stream, bytes, textEnd);
    runTasks(parts.size(), plan.threads, [&](std::size_t index) {
        if (textEnd.load(std::memory_order_relaxed) < index)
            return;
        readPart(parts, index, bytes, settings, textEnd);
        stream.dropPages(parts[index].bytes);
        changes.partRead(index);
    });
    PartExtremes extremes;
    bool anyPoint = false;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        TextPart& part = parts[index];
        // The parts cannot hold more points than the list; a part's points all come before its
        // failing line, so the sequential read would have run out of room first.
        if (m_points.size() + part.points.size() > MaxPoints) {
            while (m_points.size() + part.points.size() > MaxPoints)
                part.points.pop_back();
            m_points.append(std::move(part.points), plan.threads);
            failCapacity(m_points.size());
        }
        if (part.points.size() > 0) {
            if (anyPoint)
                mergeExtremes(extremes, part.extremes);
            else
                extremes = part.extremes;
            anyPoint = true;
        }
        m_points.append(std::move(part.points), plan.threads);
        if (part.error)
            std::rethrow_exception(part.error);
        if (const std::exception_ptr cancel = changes.cancelAfter(index))
            std::rethrow_exception(cancel);
        if (part.endsText)
            break;
    }
    // The overflow leaves the statistics as far as the fold had got: the sequential fold
    // raises it again at the same point.
    if (changes.overflowed())
        CalcStats();
    if (anyPoint) {
        MinOpen = extremes.MinOpen;
        MinHigh = extremes.MinHigh;
        MinLow = extremes.MinLow;
        MinClose = extremes.MinClose;
        MaxOpen = extremes.MaxOpen;
        MaxHigh = extremes.MaxHigh;
        MaxLow = extremes.MaxLow;
        MaxClose = extremes.MaxClose;
        MaxVolume = extremes.MaxVolume;
    }
    m_changeSum = changes.sum();
    AvgChange = averageChange(m_changeSum, m_points.size());
}

} // namespace borvel
