#pragma once
// An append-only sequence whose elements never move: it grows in chunks, so references handed
// out stay valid until clear(), and no reallocation copies the elements. Whole sequences filled
// apart (on other threads) are joined to its end without moving an element either.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "HugePages.h"
#include "ParallelTasks.h"

namespace borvel {

// The chunks double from FirstChunk elements up to one huge page of the processor (2 MiB on
// x86-64), and stay at that size from then on, aligned to it. A small list thus takes a few
// kilobytes, and a long one a chunk per 2 MiB. A chunk is raw memory: an element is constructed
// when it is appended, so no element is made only to be overwritten.
//
// The full chunks take the pages the system gives by default unless the sequence prefers huge
// pages. A sequence is filled once, in order, from fresh memory, and fresh memory is where huge
// pages can lose: a fresh huge page needs 2 MiB of free memory in one piece, which a system that
// has run a while finds mostly in memory freed long ago, and on a virtual machine the host hands
// that memory out again only at its first touch, page by page. There, a gigabyte of huge pages
// took 1.8-2.1 s to touch (0.03-0.08 s if freed a moment before), a gigabyte of ordinary pages
// 0.3 s either way. Ordinary pages cost a fault each, though, and many threads that take them at
// once wait for each other in the kernel: the parallel read prefers huge pages from 8 threads on.
//
// A joined sequence keeps its own chunks as a run: the elements are the runs one after the
// other, each run laid out in the chunks above from its own start.
template <class T> class StableVector {
    static_assert(std::is_nothrow_default_constructible_v<T>);

public:
    StableVector() = default;
    StableVector(StableVector&& other) noexcept { *this = std::move(other); }
    StableVector& operator=(StableVector&& other) noexcept {
        if (this != &other) {
            clear();
            m_chunks = std::move(other.m_chunks);
            m_runs = std::move(other.m_runs);
            m_runAt = std::move(other.m_runAt);
            m_size = std::exchange(other.m_size, 0);
            m_freeThreads = std::exchange(other.m_freeThreads, 1u);
            m_hugePages = std::exchange(other.m_hugePages, false);
            other.m_chunks.clear();
            other.m_runs.clear();
            other.m_runAt.clear();
        }
        return *this;
    }
    ~StableVector() { clear(); }

    std::size_t size() const noexcept { return m_size; }

    T& operator[](std::size_t index) noexcept { return *slot(index); }
    const T& operator[](std::size_t index) const noexcept { return *slot(index); }

    // Calls visit(index, element) for the elements from first on, in order. It walks the chunks
    // instead of looking each element up, which a pass over a long sequence would spend most of
    // its time on.
    template <class Visit> void forEachFrom(std::size_t first, Visit visit) const {
        forEachWhile(first, m_size, [&visit](std::size_t index, const T& item) {
            visit(index, item);
            return true;
        });
    }
    // The same for the elements first .. last - 1, up to the first for which visit returns false.
    template <class Visit>
    void forEachWhile(std::size_t first, std::size_t last, Visit visit) const {
        for (std::size_t r = 0; r < m_runs.size() && runStart(r) < last; ++r) {
            const Run& run = m_runs[r];
            const std::size_t end = std::min(last, runEnd(r));
            for (std::size_t index = std::max(first, run.start); index < end;) {
                const std::size_t local = index - run.start;
                const std::size_t k = chunkOf(local);
                const std::size_t chunkEnd = std::min(end, run.start + chunkStart(k + 1));
                const T* item = m_chunks[run.firstChunk + k].get() + (local - chunkStart(k));
                for (; index < chunkEnd; ++index, ++item)
                    if (!visit(index, *item))
                        return;
            }
        }
    }

    // Asks the system to back the full chunks taken from now on by huge pages (see above).
    void preferHugePages() noexcept { m_hugePages = true; }

    // Appends a default element and returns it.
    T& emplace_back() {
        if (m_runs.empty())
            m_runs.push_back(Run{0, 0});
        const Run& run = m_runs.back();
        const std::size_t local = m_size - run.start;
        const std::size_t runChunks = m_chunks.size() - run.firstChunk;
        if (local == chunkStart(runChunks))
            m_chunks.push_back(newChunk(chunkLength(runChunks)));
        if (m_size % TableStep == 0)
            m_runAt.push_back(m_runs.size() - 1);
        T* item = ::new (static_cast<void*>(slotIn(run, local))) T();
        ++m_size;
        return *item;
    }

    // Removes the last element.
    void pop_back() noexcept {
        --m_size;
        std::destroy_at(slot(m_size));
        if (m_size % TableStep == 0)
            m_runAt.pop_back();
        if (m_size == m_runs.back().start && m_runs.size() > 1)
            dropLastRun();
    }

    // Moves the elements of other to the end; other is empty afterwards. Its chunks become a
    // run of this sequence, so not one element is copied or moved. The parts of a sequence are
    // joined by work on `threads` threads, and clear() frees its runs on as many.
    void append(StableVector&& other, unsigned threads) {
        if (other.m_size == 0)
            return;
        if (m_size == 0) {
            *this = std::move(other);
            m_freeThreads = threads;
            return;
        }
        const std::size_t total = m_size + other.m_size;
        m_runs.reserve(m_runs.size() + other.m_runs.size());
        m_chunks.reserve(m_chunks.size() + other.m_chunks.size());
        m_runAt.reserve((total + TableStep - 1) / TableStep);
        std::size_t run = m_runs.size();
        for (const Run& joined : other.m_runs)
            m_runs.push_back(Run{m_size + joined.start, m_chunks.size() + joined.firstChunk});
        for (Chunk& chunk : other.m_chunks)
            m_chunks.push_back(std::move(chunk));
        for (std::size_t first = m_runAt.size() * TableStep; first < total; first += TableStep) {
            while (run + 1 < m_runs.size() && m_runs[run + 1].start <= first)
                ++run;
            m_runAt.push_back(run);
        }
        m_size = total;
        m_freeThreads = threads;
        other.m_size = 0;
        other.m_chunks.clear();
        other.m_runs.clear();
        other.m_runAt.clear();
    }

    void clear() noexcept {
        // A joined sequence is a large one: its runs go at once, each on a thread of those it
        // was joined with, their elements destroyed and their chunks freed. runTasks can fail
        // only before the first run is touched (it finds no memory for its threads), and then
        // they go one by one.
        if (m_runs.size() > 1) {
            try {
                runTasks(m_runs.size(), m_freeThreads, [this](std::size_t r) { freeRun(r); });
            } catch (...) {
                for (std::size_t r = 0; r < m_runs.size(); ++r)
                    freeRun(r);
            }
        } else if (m_runs.size() == 1) {
            freeRun(0);
        }
        m_chunks.clear();
        m_runs.clear();
        m_runAt.clear();
        m_size = 0;
        m_freeThreads = 1;
    }

private:
    static constexpr std::size_t FirstChunk = 64;
    static constexpr std::size_t HugeBytes = HugePageBytes;
    static constexpr std::size_t HugeChunk = HugeBytes / sizeof(T);
    // The doubling chunks 0 .. Growing - 1 hold FirstChunk * (2^k - 1) elements before chunk k;
    // the last of them is cut so that together they hold exactly HugeChunk elements.
    static constexpr std::size_t Growing =
        std::bit_width(HugeChunk / FirstChunk); // chunks below HugeChunk in total

    struct FreeChunk {
        void operator()(T* items) const noexcept { std::free(items); }
    };
    using Chunk = std::unique_ptr<T, FreeChunk>;

    // A run: the elements from start on, held by the chunks from firstChunk on.
    struct Run {
        std::size_t start;
        std::size_t firstChunk;
    };

    // The run of every TableStep-th element: the run of any element is that of the entry before
    // it or one of the next few, as the runs of a joined sequence are long.
    static constexpr std::size_t TableStep = std::size_t{1} << 14;

    static constexpr std::size_t chunkStart(std::size_t k) noexcept {
        return k < Growing ? FirstChunk * ((std::size_t{1} << k) - 1)
                           : HugeChunk * (k - Growing + 1);
    }
    static constexpr std::size_t chunkLength(std::size_t k) noexcept {
        return k + 1 == Growing ? HugeChunk - chunkStart(k) : chunkStart(k + 1) - chunkStart(k);
    }
    static_assert(chunkStart(Growing) == HugeChunk);

    // The chunk of a run's local index, and the index inside it.
    static constexpr std::size_t chunkOf(std::size_t local) noexcept {
        return local >= HugeChunk ? Growing + (local - HugeChunk) / HugeChunk
                                  : std::bit_width(local / FirstChunk + 1) - 1;
    }

    T* slotIn(const Run& run, std::size_t local) const noexcept {
        const std::size_t k = chunkOf(local);
        return m_chunks[run.firstChunk + k].get() + (local - chunkStart(k));
    }

    T* slot(std::size_t index) const noexcept {
        // Most sequences are one run; a joined one has a run per part.
        if (m_runs.size() == 1)
            return slotIn(m_runs.front(), index);
        std::size_t run = m_runAt[index / TableStep];
        while (run + 1 < m_runs.size() && m_runs[run + 1].start <= index)
            ++run;
        return slotIn(m_runs[run], index - m_runs[run].start);
    }

    std::size_t runStart(std::size_t r) const noexcept { return m_runs[r].start; }
    std::size_t runEnd(std::size_t r) const noexcept {
        return r + 1 < m_runs.size() ? m_runs[r + 1].start : m_size;
    }

    // Destroys the elements of run r and frees its chunks.
    void freeRun(std::size_t r) noexcept {
        const Run& run = m_runs[r];
        const std::size_t count = runEnd(r) - run.start;
        const std::size_t chunksEnd =
            r + 1 < m_runs.size() ? m_runs[r + 1].firstChunk : m_chunks.size();
        for (std::size_t local = 0, k = 0; run.firstChunk + k < chunksEnd; ++k) {
            Chunk& chunk = m_chunks[run.firstChunk + k];
            const std::size_t length = std::min(chunkLength(k), count - local);
            if constexpr (!std::is_trivially_destructible_v<T>)
                std::destroy_n(chunk.get(), length);
            local += length;
            chunk.reset();
        }
    }

    // A run that its pop_backs emptied goes with its chunks, so that the next element is
    // appended to the run before it.
    void dropLastRun() noexcept {
        m_chunks.resize(m_runs.back().firstChunk);
        m_runs.pop_back();
    }

    Chunk newChunk(std::size_t length) const {
        if (length == HugeChunk)
            return Chunk(static_cast<T*>(m_hugePages ? allocateHugePages(HugeBytes)
                                                     : allocateHugeAligned(HugeBytes)));
        void* memory = std::malloc(length * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return Chunk(static_cast<T*>(memory));
    }

    std::vector<Chunk> m_chunks;
    std::vector<Run> m_runs;
    std::vector<std::size_t> m_runAt;
    std::size_t m_size = 0;
    unsigned m_freeThreads = 1; // the threads that free the runs of a joined sequence
    bool m_hugePages = false;
};

} // namespace borvel
