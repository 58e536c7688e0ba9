#include "TFList.h"

#include "Errors.h"
#include "Extended.h"
#include "LoadProgress.h"
#include "ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace borvel {

namespace {

// The high bit of every byte of word that is zero, and no other bit: the low seven bits of a
// byte plus 0x7F reach the high bit unless they are all zero, without a carry into the next
// byte, and the byte's own high bit is added by the OR.
constexpr std::uint64_t zeroBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t Lows = 0x7F7F7F7F7F7F7F7F;
    return ~(((word & Lows) + Lows) | word | Lows);
}

// The first CR or LF in [cursor, end), or end. One pass over the bytes, whatever the line ends:
// searching the rest of the text for an LF before looking for a CR would cost the whole rest of
// the text for every line of a file with CR-only breaks. Eight bytes are tested at a time.
const char* findLineBreak(const char* cursor, const char* const end) noexcept {
    constexpr std::uint64_t Ones = 0x0101010101010101;
    while (end - cursor >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, cursor, sizeof word);
        const std::uint64_t marks =
            zeroBytes(word ^ (Ones * '\n')) | zeroBytes(word ^ (Ones * '\r'));
        if (marks != 0) {
            // The first byte in memory is the lowest of the word on a little-endian machine.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                                       : std::countl_zero(marks);
            return cursor + bit / 8;
        }
        cursor += 8;
    }
    while (cursor != end && *cursor != '\n' && *cursor != '\r')
        ++cursor;
    return cursor;
}

// The lines of a text, one at a time. A line runs up to the next CR or LF or the end of the
// text; after it one CR and then one LF are passed over. So CR LF, a lone LF and a lone CR each
// end one line, LF CR ends a line and then an empty one, and a break at the very end adds no
// empty line. The lines are views into the text: nothing is copied.
class LineCursor {
public:
    explicit LineCursor(std::string_view text)
        : m_cursor(text.data()), m_end(text.data() + text.size()) {}

    bool next(std::string_view& line) noexcept {
        if (m_cursor == m_end)
            return false;
        const char* const lineEnd = findLineBreak(m_cursor, m_end);
        line = std::string_view(m_cursor, static_cast<std::size_t>(lineEnd - m_cursor));
        m_cursor = lineEnd;
        if (m_cursor != m_end && *m_cursor == '\r')
            ++m_cursor;
        if (m_cursor != m_end && *m_cursor == '\n')
            ++m_cursor;
        return true;
    }

private:
    const char* m_cursor;
    const char* m_end;
};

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

// The first point's prices as the eight price extremes.
template <class Stats> void startExtremes(Stats& stats, const TFPoint& first) noexcept {
    stats.MinOpen = stats.MaxOpen = first.Open;
    stats.MinHigh = stats.MaxHigh = first.High;
    stats.MinLow = stats.MaxLow = first.Low;
    stats.MinClose = stats.MaxClose = first.Close;
}

// How often a load tells its watcher the position: often enough for a progress bar and a prompt
// cancel, rarely enough to cost nothing beside the parse.
constexpr std::size_t ProgressStep = std::size_t{1} << 20;

// Strict comparisons: an extreme only moves when a value goes beyond it, so of equal values
// (0 and -0) the first one stays.
template <class Stats> void foldExtremes(Stats& stats, const TFPoint& p) noexcept {
    if (stats.MinOpen > p.Open)
        stats.MinOpen = p.Open;
    if (stats.MinHigh > p.High)
        stats.MinHigh = p.High;
    if (stats.MinLow > p.Low)
        stats.MinLow = p.Low;
    if (stats.MinClose > p.Close)
        stats.MinClose = p.Close;
    if (stats.MaxOpen < p.Open)
        stats.MaxOpen = p.Open;
    if (stats.MaxHigh < p.High)
        stats.MaxHigh = p.High;
    if (stats.MaxLow < p.Low)
        stats.MaxLow = p.Low;
    if (stats.MaxClose < p.Close)
        stats.MaxClose = p.Close;
    if (stats.MaxVolume < p.Volume)
        stats.MaxVolume = p.Volume;
}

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

// One step of the sum of the absolute close-to-close changes: the difference and the addition
// in extended precision, the sum stored back as a double. The steps depend on each other
// through the rounding, so the sum is formed in list order, one step after the other.
double addChange(double sum, double previousClose, double close) {
    return storeDouble(Extended(sum) + std::fabs(Extended(previousClose) - Extended(close)));
}

// The divisor is the number of points, not the number of changes summed.
double averageChange(double sum, std::size_t count) {
    return count > 0 ? storeDouble(Extended(sum) / Extended(count)) : 0.0;
}

constexpr std::size_t MaxPoints =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

[[noreturn]] void failCapacity(std::size_t count) {
    throw EListError("List capacity exceeded (" + std::to_string(count) + ")");
}

// Indices and Count are signed 32-bit.
template <class Point> Point& appendPoint(StableVector<Point>& points) {
    if (points.size() >= MaxPoints)
        failCapacity(points.size());
    return points.emplace_back();
}

// Fills a new last point from a quote line, and drops it again unless the line is a quote; the
// point, or nothing. The point is filled where it will stay, so a quote is never copied.
const TFPoint* addQuote(StableVector<TFPoint>& points, std::string_view line,
                        const FormatSettings& settings) {
    TFPoint& point = appendPoint(points);
    bool isQuote = false;
    try {
        isQuote = point.ParseLine(line, settings);
    } catch (...) {
        points.pop_back();
        throw;
    }
    if (!isQuote) {
        points.pop_back();
        return nullptr;
    }
    return &point;
}

// Below this size a text is read in one pass on the calling thread: threads would cost more than
// they save.
constexpr std::size_t ParallelTextBytes = std::size_t{1} << 20;
// The parts of a text in a parallel read: about four per thread, so that a thread that the
// system holds back leaves little for the others to wait on, but from 1 MiB to 16 MiB each.
constexpr std::size_t PartsPerThread = 4;
constexpr std::size_t SmallestPart = std::size_t{1} << 20;
constexpr std::size_t LargestPart = std::size_t{16} << 20;
// How often, in lines, a part looks whether an earlier part already ended the text.
constexpr std::size_t EndCheckLines = 4096;

// The first line start at or after position (0 < position <= text.size()), or the end of the
// text: a line starts after an LF, and after a CR that no LF follows.
std::size_t lineStartFrom(std::string_view text, std::size_t position) {
    const char* const end = text.data() + text.size();
    const char* cursor = findLineBreak(text.data() + position - 1, end);
    if (cursor == end)
        return text.size();
    if (*cursor++ == '\r' && cursor != end && *cursor == '\n')
        ++cursor;
    return static_cast<std::size_t>(cursor - text.data());
}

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
// part skips the text's first line), up to its first failing line. Stops early once an earlier
// part is known to end the text, since nothing of this part then counts.
void readPart(std::vector<TextPart>& parts, std::size_t index, const FormatSettings& settings,
              std::atomic<std::size_t>& textEnd) {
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
            if (const TFPoint* point = addQuote(part.points, line, settings)) {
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

template <class Point> Point& PointList<Point>::AddPoint() {
    return appendPoint(m_points);
}

template <class Point> Point& PointList<Point>::GetPoint(std::int32_t index) {
    return const_cast<Point&>(std::as_const(*this).GetPoint(index));
}

template <class Point> const Point& PointList<Point>::GetPoint(std::int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return m_points[static_cast<std::size_t>(index)];
}

template <class Point> void PointList<Point>::resetStats() noexcept {
    MinOpen = MinHigh = MinLow = MinClose = 1e9;
    MaxOpen = MaxHigh = MaxLow = MaxClose = MaxVolume = 0.0;
    AvgChange = -1.0;
}

template <class Point> void PointList<Point>::CalcStats() {
    m_changeSum = 0.0;
    foldStats(0);
}

template <class Point> void PointList<Point>::appendStats(std::int32_t first) {
    if (first <= 0 || AvgChange < 0.0) {
        resetStats();
        CalcStats();
        return;
    }
    foldStats(static_cast<std::size_t>(first));
}

template <class Point> void PointList<Point>::foldStats(std::size_t first) {
    double changeSum = m_changeSum;
    const std::size_t count = m_points.size();
    // The reset values are bounds no price can pass: a series that lies wholly above 1e9 would
    // keep the minima at 1e9, and one that lies wholly below 0 the maxima at 0, and every reader
    // would take them for prices of the series. So the reset state (AvgChange below 0, which only
    // the reset sets) means "no extreme yet", and the first point gives the eight price extremes
    // their first values; from then on the points fold into what the statistics hold. MaxVolume
    // keeps its floor of 0: a negative volume is no volume, and the histogram scales from 0.
    if (AvgChange < 0.0 && count > 0)
        startExtremes(*this, m_points[0]);
    for (std::size_t i = first; i < count; ++i) {
        const Point& p = m_points[i];
        foldExtremes(*this, p);
        if (i > 0)
            changeSum = addChange(changeSum, m_points[i - 1].Close, p.Close);
    }
    m_changeSum = changeSum;
    AvgChange = averageChange(changeSum, count);
}

template class PointList<TFPoint>;
template class PointList<ColumnRecord>;

TFList::LoadPlan TFList::planFor(std::size_t textBytes) {
    if (textBytes < ParallelTextBytes)
        return LoadPlan{1, 0};
    const unsigned threads = workerThreads();
    return LoadPlan{threads, std::clamp(textBytes / (std::size_t{threads} * PartsPerThread),
                                        SmallestPart, LargestPart)};
}

bool TFList::LoadFromStream(MemoryStream& stream, const FormatSettings& settings) {
    return LoadFromStream(stream, settings, planFor(stream.remaining().size()));
}

bool TFList::LoadFromStream(MemoryStream& stream, const FormatSettings& settings,
                            const LoadPlan& plan) {
    resetStats();
    Clear();
    const std::string_view bytes = stream.remaining();
    stream.seek(stream.size());
    if (plan.partBytes == 0) {
        readSequential(stream, bytes, settings);
        CalcStats();
    } else {
        readParallel(stream, bytes, settings, plan);
    }
    return true;
}

void TFList::readSequential(const MemoryStream& stream, std::string_view bytes,
                            const FormatSettings& settings) {
    const std::size_t start = stream.size() - bytes.size();
    const std::string_view text = untilNul(bytes);
    LineCursor lines(text);
    std::string_view line;
    // The first line holds the column titles and is skipped unread.
    lines.next(line);
    // The stream's watcher learns the position every ProgressStep bytes of text.
    std::size_t nextReport = ProgressStep;
    while (lines.next(line)) {
        const auto offset = static_cast<std::size_t>(line.data() - text.data());
        if (offset >= nextReport) {
            stream.tellProgress(start + offset);
            nextReport = offset + ProgressStep;
        }
        addQuote(m_points, line, settings);
    }
}

// The parts are read on all threads, each into points of its own, and joined in file order:
// the points of a part follow those of the parts before it, up to the first part that ends the
// text (at a NUL or a failing line), whose error is then raised. So the list ends exactly as the
// sequential read leaves it. The statistics come out as CalcStats makes them: the extremes of
// each part folded in order, the sum of the changes formed in list order. A part's pages of a
// mapped file go back to the system as soon as it is read: the points replace them.
void TFList::readParallel(const MemoryStream& stream, std::string_view bytes,
                          const FormatSettings& settings, const LoadPlan& plan) {
    std::vector<TextPart> parts = cutParts(bytes, plan.partBytes);
    std::atomic<std::size_t> textEnd{parts.size()};
    ChangeSum changes(parts, stream, bytes, textEnd);
    runTasks(parts.size(), plan.threads, [&](std::size_t index) {
        if (textEnd.load(std::memory_order_relaxed) < index)
            return;
        readPart(parts, index, settings, textEnd);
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
            m_points.append(std::move(part.points));
            failCapacity(m_points.size());
        }
        if (part.points.size() > 0) {
            if (anyPoint)
                mergeExtremes(extremes, part.extremes);
            else
                extremes = part.extremes;
            anyPoint = true;
        }
        m_points.append(std::move(part.points));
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
